#pragma once
// Deciding on the hits of the outcome grid: its context menu (right click, the menu key or
// Shift+F10) offers the three decisions, F2 opens the decision dialog on the current one; either
// way the dialog opens for the selected hit, and a confirmed decision shows in its row at once.
// Nothing is offered in the batch modes or for a search that found nothing.

#include "data/HitDecisions.h"
#include "startup/AppContext.h"

#include <QObject>
#include <QPointer>
#include <functional>

class DecisionDialog;
class QMenu;
class QTreeWidget;

class OutcomeDecisionActions : public QObject {
    Q_OBJECT
public:
    // `nameCaption` gives the caption of the grid's name column for the search kind.
    OutcomeDecisionActions(AppContext& ctx, QTreeWidget* grid, std::function<QString()> nameCaption);

    // Opens the context menu over the current row; null when there is nothing to decide on.
    QMenu* openMenu();
    // Opens the dialog for the current row with `decision` chosen (empty: its current decision).
    DecisionDialog* openDialog(const QString& decision = {});
    // Empties the decision cells of a grid whose single row says that nothing was found.
    void clearDecisionCells();
    // After a fill: the reason column within its width, each reason whole on hover.
    void showReasonsInBrief();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool canDecide() const;
    HitDecision currentProposal();
    void showRecorded(const HitDecision& decision);

    AppContext& ctx_;
    QTreeWidget* grid_;
    std::function<QString()> nameCaption_;
    QPointer<DecisionDialog> dialog_;
};
