#pragma once
// The parts the outcome and detail windows share: title, operator row, buttons, coloured fields and
// the sortable list grid.

#include "startup/AppContext.h"

#include <QColor>
#include <QString>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

// The window's big title, named "Label1".
QLabel* TitleLabel(QWidget* parent, const QString& text);
// "Operatore che ricerca:" (a label named `labelName`) beside the read-only field vRag, returned in `field`.
QHBoxLayout* OperatorRow(QWidget* parent, const QString& labelName, QLineEdit*& field);
// A button that Enter presses while it has the focus.
QPushButton* NamedButton(QWidget* parent, const QString& name, const QString& caption);
// Enter or Return that no control of `window` took presses its default button, as in a dialog.
bool PressDefaultButton(QWidget* window, const QKeyEvent* event);
// Asks where to save a PDF, proposing `name` in the folder of the last PDF saved this session;
// empty when the user cancels.
QString AskPdfFile(AppContext& ctx, const QString& title, const QString& name);
void SetFieldBackground(QLineEdit* field, const QColor& colour);
// A list grid whose header click sorts it (SortGridByColumn).
QTreeWidget* SortableGrid(AppContext& ctx, QWidget* parent, const QString& name);
