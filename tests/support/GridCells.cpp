/*
 * Finds a QTreeWidget column by its header caption, then either reads that column's text across
 * the top-level rows or clicks the column's header with QTest, as a user would.
 */
#include "support/GridCells.h"

#include <QHeaderView>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Returns the first column whose caption matches exactly, or -1 when none does.
int ColumnOf(const QTreeWidget* grid, const QString& caption)
{
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->headerItem()->text(column) == caption)
            return column;
    }
    return -1;
}

}  // namespace

std::string GridColumnTexts(const QTreeWidget* grid, const QString& caption)
{
    const int column = ColumnOf(grid, caption);
    QStringList texts;
    // An unknown caption (column -1) leaves the loop at once and gives an empty string.
    for (int row = 0; column >= 0 && row < grid->topLevelItemCount(); ++row)
        texts << grid->topLevelItem(row)->text(column);
    return texts.join(u',').toStdString();
}

void ClickGridHeader(QTreeWidget* grid, const QString& caption)
{
    const int column = ColumnOf(grid, caption);
    ASSERT_GE(column, 0) << caption.toStdString();
    QHeaderView* header = grid->header();
    // The centre of the section, in the header viewport's coordinates, where QTest sends the
    // click.
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}
