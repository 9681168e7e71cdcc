/*
 * Adds hit decisions to an outcome grid. It is parented to the grid, so it lives as long as the
 * grid does, and it installs a custom context menu and a key filter on it. The menu and F2 both
 * lead to openDialog, which reads the current row into a HitDecision, checks the operator code and
 * opens a DecisionDialog window-modally. The dialog's decisionRecorded signal returns to
 * showRecorded, which writes the stored decision back into the matching rows. canDecide gates both
 * paths, and columns are looked up by caption on each use, so their order is free.
 */
#include "gui/outcome/OutcomeDecisionActions.h"

#include "data/DecisionOperator.h"
#include "gui/outcome/DecisionDialog.h"
#include "gui/widgets/GridModule.h"
#include "reports/OutcomeDecisions.h"

#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Pixels; a longer reason shows whole in its cell's tooltip.
constexpr int kWidestReasonColumn = 420;

}  // namespace

OutcomeDecisionActions::OutcomeDecisionActions(AppContext& ctx, QTreeWidget* grid, std::function<QString()> nameCaption)
    : QObject(grid), ctx_(ctx), grid_(grid), nameCaption_(std::move(nameCaption))
{
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click on a row makes it current first. A click on empty space keeps the old current
    // row, so the menu opens over that row, or not at all if there is no current row.
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        if (QTreeWidgetItem* row = grid_->itemAt(position))
            grid_->setCurrentItem(row);
        openMenu();
    });
    grid_->installEventFilter(this);
}

// Also requires the decision column. A grid filled without the decision columns offers neither the
// menu nor the dialog.
bool OutcomeDecisionActions::canDecide() const
{
    return !ctx_.app.BatchMode && ctx_.search.Found && grid_->currentItem() &&
           ColumnCaptioned(grid_, kDecisionCaption) >= 0;
}

QMenu* OutcomeDecisionActions::openMenu()
{
    if (!canDecide())
        return nullptr;
    QTreeWidgetItem* row = grid_->currentItem();
    // Ticks the action whose text equals the row's current decision. The "..." is only on the
    // shown label; the plain text goes to openDialog.
    const QString current = row->text(ColumnCaptioned(grid_, kDecisionCaption));
    auto* menu = new QMenu(grid_);
    menu->setObjectName(QStringLiteral("MenuValutazione"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& decision : DecisionTexts()) {
        QAction* action = menu->addAction(decision + QStringLiteral("..."));
        action->setObjectName(decision);
        action->setCheckable(true);
        action->setChecked(decision == current);
        connect(action, &QAction::triggered, this, [this, decision] { openDialog(decision); });
    }
    // Placed at the centre of the row, mapped from the viewport to screen coordinates, so a menu
    // opened by key appears over the row and not at the mouse. popup returns at once, and
    // WA_DeleteOnClose frees the menu when it closes.
    menu->popup(grid_->viewport()->mapToGlobal(grid_->visualItemRect(row).center()));
    return menu;
}

// The caller must have checked canDecide, because the current item is used without a null test.
// Only the current row is left selected, since ReadSelectedRow reads the selection. The five
// captions map to cell indexes 0 to 4, and value() gives an empty string for any index missing.
HitDecision OutcomeDecisionActions::currentProposal()
{
    // The row the user pointed at is the one decided on.
    QTreeWidgetItem* row = grid_->currentItem();
    grid_->clearSelection();
    row->setSelected(true);
    ctx_.grid.ReadColumns = QStringList{QStringLiteral("DataBase"), QStringLiteral("Id"), nameCaption_(),
                                        kDecisionCaption, kReasonCaption};
    ReadSelectedRow(ctx_, grid_);
    const QStringList& cell = ctx_.grid.ReadValues;
    HitDecision proposal;
    proposal.hit = OutcomeHitKey(ctx_, cell.value(0), cell.value(1));
    proposal.listedName = cell.value(2);
    proposal.searchKind = ctx_.search.SearchKind;
    proposal.decision = cell.value(3);
    proposal.reason = cell.value(4);
    proposal.runId = ctx_.search.OutcomeRunId;
    return proposal;
}

// dialog_ turns null when the dialog is deleted. A confirmed dialog that is hidden but not yet
// deleted does not block a new one. An operator code that is empty or only spaces gives a warning
// and no dialog.
DecisionDialog* OutcomeDecisionActions::openDialog(const QString& decision)
{
    // One dialog at a time; a confirmed one may still wait for its deletion.
    if (!canDecide() || (dialog_ && dialog_->isVisible()))
        return nullptr;
    HitDecision proposal = currentProposal();
    if (proposal.hit.operatorCode.trimmed().isEmpty()) {
        ctx_.dialogs->message({MissingOperatorProblem(), QStringLiteral("Valutazione"), MessageIcon::Warning});
        return nullptr;
    }
    if (!decision.isEmpty())
        proposal.decision = decision;
    dialog_ = new DecisionDialog(ctx_, proposal, grid_->window());
    connect(dialog_, &DecisionDialog::decisionRecorded, this, &OutcomeDecisionActions::showRecorded);
    dialog_->open();
    return dialog_;
}

// Every row with the same list and id is updated, not only the first one found.
void OutcomeDecisionActions::showRecorded(const HitDecision& decision)
{
    // Found again by list and id: the grid may have been sorted or filled again meanwhile.
    const int list = ColumnCaptioned(grid_, QStringLiteral("DataBase"));
    const int id = ColumnCaptioned(grid_, QStringLiteral("Id"));
    for (int index = 0; index < grid_->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = grid_->topLevelItem(index);
        if (row->text(list) != decision.hit.list || row->text(id) != decision.hit.listId)
            continue;
        row->setText(ColumnCaptioned(grid_, kDecisionCaption), decision.decision);
        row->setText(ColumnCaptioned(grid_, kReasonCaption), decision.reason);
        row->setToolTip(ColumnCaptioned(grid_, kReasonCaption), decision.reason);
        row->setText(ColumnCaptioned(grid_, kCarriedOverCaption), QString());
    }
    // The columns were sized to the texts of the fill: a new reason gets room, within reason.
    for (const QString& caption : {kDecisionCaption, kReasonCaption}) {
        const int column = ColumnCaptioned(grid_, caption);
        const int before = grid_->columnWidth(column);
        grid_->resizeColumnToContents(column);
        // A column never shrinks and only grows up to the cap. With a width of 150 and contents of
        // 600 the result is 420; with a width of 500 and contents of 300 it stays 500.
        grid_->setColumnWidth(column, std::max(before, std::min(grid_->columnWidth(column), kWidestReasonColumn)));
    }
}

void OutcomeDecisionActions::showReasonsInBrief()
{
    ShowLongTextsInBrief(grid_, kReasonCaption, kWidestReasonColumn);
}

void OutcomeDecisionActions::clearDecisionCells()
{
    // Only a grid of exactly one row is touched. That single row is what Lista reads as nothing
    // found, and any of the three columns that is missing is skipped.
    if (grid_->topLevelItemCount() != 1)
        return;
    for (const QString& caption : {kDecisionCaption, kReasonCaption, kCarriedOverCaption}) {
        const int column = ColumnCaptioned(grid_, caption);
        if (column >= 0)
            grid_->topLevelItem(0)->setText(column, QString());
    }
}

bool OutcomeDecisionActions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            // F2 is consumed even when canDecide refuses, so the grid never receives it.
            openDialog();
            return true;
        }
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            openMenu();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
