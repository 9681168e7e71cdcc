#pragma once
// Reading and clicking a list grid as a test does: a column's cells by its caption, a header click.

#include <QString>
#include <string>

class QTreeWidget;

// The column's cells from the top row down, joined by ","; empty when no column has the caption.
std::string GridColumnTexts(const QTreeWidget* grid, const QString& caption);

// A left click in the middle of the header of the column with the caption (a failed expectation
// when there is none).
void ClickGridHeader(QTreeWidget* grid, const QString& caption);
