/*
 * Factory helpers for the widgets the outcome and detail windows share. Each widget is created
 * with `parent`, so Qt's parent ownership deletes it; the layout from OperatorRow has no parent
 * until the caller adds it to one. AskPdfFile keeps the last chosen folder in
 * ctx.app.LastPdfFolder, so later calls in the session propose it again. SortableGrid wires
 * header-click sorting through the grid module.
 */
#include "gui/widgets/WindowParts.h"

#include "gui/widgets/GridModule.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

QLabel* TitleLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label1"));
    QFont font = label->font();
    // The title grows to 1.6 times the inherited size, e.g. 9 pt becomes 14.4 pt.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QHBoxLayout* OperatorRow(QWidget* parent, const QString& labelName, QLineEdit*& field) {
    auto* label = new QLabel(QStringLiteral("Operatore che ricerca:"), parent);
    label->setObjectName(labelName);
    field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("vRag"));
    field->setReadOnly(true);
    // ClickFocus keeps the read-only field out of the Tab chain while still letting a click select
    // its text.
    field->setFocusPolicy(Qt::ClickFocus);  // Tab goes past it to what the user can change
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field, 1);
    return row;
}

QPushButton* NamedButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(true);
    return button;
}

// Returns true only when a button was clicked, so the caller can consume the key. Other keys
// return false at once. Buttons are tried in findChildren order, and the first visible, enabled
// default one wins.
bool PressDefaultButton(QWidget* window, const QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

QString AskPdfFile(AppContext& ctx, const QString& title, const QString& name) {
    // With no folder remembered yet, the bare name is proposed and the dialog opens in its own
    // starting folder.
    const QString proposal = ctx.app.LastPdfFolder.isEmpty() ? name : QDir(ctx.app.LastPdfFolder).filePath(name);
    const QString file = ctx.dialogs->saveFileName({title, proposal, QStringLiteral("PDF Files (*.PDF)"), QStringLiteral("pdf")});
    // The folder is remembered only when a file is chosen; a cancel keeps the previous one.
    if (!file.isEmpty())
        ctx.app.LastPdfFolder = QFileInfo(file).absolutePath();
    return file;
}

// Only the background is changed; the text colour keeps the palette's value.
void SetFieldBackground(QLineEdit* field, const QColor& colour) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, colour);
    field->setPalette(palette);
}

QTreeWidget* SortableGrid(AppContext& ctx, QWidget* parent, const QString& name) {
    auto* grid = new QTreeWidget(parent);
    grid->setObjectName(name);
    grid->setRootIsDecorated(false);
    // Single selection, so exactly one row is the selected row that readers of the grid take.
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    SortOnHeaderClick(ctx, grid);
    return grid;
}
