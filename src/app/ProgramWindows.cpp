/*
 * Fills the MainWindowParts callbacks with the program's windows, so the main window opens the
 * operator register, mass verification, decision history, new hits and outcome windows only
 * through these functions; ShowProgramMainWindow hands the filled parts to ShowMainWindow.
 */
#include "app/ProgramWindows.h"

#include "gui/history/DecisionHistoryWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/massverify/FZARVA.h"
#include "gui/monitoring/NewHitsWindow.h"
#include "gui/operators/OperatorRegister.h"
#include "gui/outcome/DecisionDialog.h"
#include "gui/outcome/DetailWindow.h"
#include "gui/outcome/OutcomeWindow.h"

#include <QObject>

namespace {

OperatorRegisterWindow OpenOperatorRegister(AppContext& ctx, std::function<void()> exitRequested)
{
    auto* window = new FOPC(ctx);
    // With window as context, the connection ends when the window is destroyed.
    QObject::connect(window, &FOPC::exitRequested, window, std::move(exitRequested));
    return {window, [window] { window->Lista(); }, [window] { window->Aggiungi(); }, [window] { window->Elimina(); }};
}

// The new hits' window opens the outcome feature's detail window and decision dialog.
NewHitsActions NewHitsOutcomeActions()
{
    NewHitsActions actions;
    actions.showDetail = [](AppContext& ctx, const QString& operatorText) { return ShowDetailWindow(ctx, operatorText); };
    actions.decide = [](AppContext& ctx, const HitDecision& proposal, QWidget* parent,
                        std::function<void(const HitDecision&)> recorded) -> QDialog* {
        // parent must not be null; the dialog is parented to its top-level window, and the
        // recorded callback, connected with parent as context, stops when parent is destroyed.
        auto* dialog = new DecisionDialog(ctx, proposal, parent->window());
        QObject::connect(dialog, &DecisionDialog::decisionRecorded, parent, std::move(recorded));
        // open() returns at once, so the dialog is handed back while still showing.
        dialog->open();
        return dialog;
    };
    return actions;
}

}  // namespace

MainWindowParts ProgramWindowParts()
{
    MainWindowParts parts;
    parts.operatorRegister = OpenOperatorRegister;
    parts.massVerification = [](AppContext& ctx, QWidget* parent) -> QDialog* { return new FZARVA(ctx, parent); };
    parts.decisionHistory = [](AppContext& ctx) { ShowDecisionHistory(ctx); };
    parts.newHits = [](AppContext& ctx) { ShowNewHitsWindow(ctx, NewHitsOutcomeActions()); };
    parts.outcome = [](AppContext& ctx, const QString& searchedText) { ShowOutcomeWindow(ctx, searchedText); };
    return parts;
}

void ShowProgramMainWindow(AppContext& ctx)
{
    ShowMainWindow(ctx, ProgramWindowParts());
}
