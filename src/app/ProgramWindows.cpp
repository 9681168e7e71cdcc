#include "app/ProgramWindows.h"

#include "gui/history/DecisionHistoryWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/massverify/FZARVA.h"
#include "gui/operators/OperatorRegister.h"
#include "gui/outcome/OutcomeWindow.h"

#include <QObject>

namespace {

OperatorRegisterWindow OpenOperatorRegister(AppContext& ctx, std::function<void()> exitRequested)
{
    auto* window = new FOPC(ctx);
    QObject::connect(window, &FOPC::exitRequested, window, std::move(exitRequested));
    return {window, [window] { window->Lista(); }, [window] { window->Aggiungi(); }, [window] { window->Elimina(); }};
}

}  // namespace

MainWindowParts ProgramWindowParts()
{
    MainWindowParts parts;
    parts.operatorRegister = OpenOperatorRegister;
    parts.massVerification = [](AppContext& ctx, QWidget* parent) -> QDialog* { return new FZARVA(ctx, parent); };
    parts.decisionHistory = [](AppContext& ctx) { ShowDecisionHistory(ctx); };
    parts.outcome = [](AppContext& ctx, const QString& searchedText) { ShowOutcomeWindow(ctx, searchedText); };
    return parts;
}

void ShowProgramMainWindow(AppContext& ctx)
{
    ShowMainWindow(ctx, ProgramWindowParts());
}
