/*
 * Fills QTreeWidget grids from SQL rows and keeps their sort and selection state in ctx.grid.
 * FillGrid runs ctx.grid.CurrentSql and hands the records to FillGridFromRows. That function
 * resets the shared state and adds columns: an empty column 0, one column per field, and a hidden
 * "XX" column for each field named "Data...". It then adds the rows, sets the widths and makes the
 * first row bold and selected. Date cells show dd/MM/yyyy, while their hidden twin holds yyyyMMdd
 * for SortGridByColumn to sort on.
 */
#include "gui/widgets/GridModule.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QSqlField>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

namespace {

// Widths are in twips, 1440 to the inch, and TwipsToPixels turns them into pixels.
constexpr int kFirstColumnTwips = 300;
constexpr int kEmptyGridColumnTwips = 1000;
constexpr int kMeasureMargin = 300;
// Only this many rows are measured, so longer grids are sized by their first 50 rows.
constexpr int kMeasuredRows = 50;
constexpr int kDetailLineTwips = 13700;
// The header item stores the sort key it shows, "AZ", "ZA" or empty, under this role.
constexpr int kSortIconRole = Qt::UserRole + 1;

// Every field whose name starts with "Data" gets a hidden sort column, whatever its SQL type.
bool IsDateField(const QString& name) { return name.left(4) == QLatin1String("Data"); }

bool IsDateType(QMetaType type)
{
    return type.id() == QMetaType::QDate || type.id() == QMetaType::QDateTime;
}

Qt::Alignment AlignmentOf(QMetaType type)
{
    if (type.id() == QMetaType::Double)
        return Qt::AlignRight | Qt::AlignVCenter;
    if (IsDateType(type))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The value as a date, when it is one or its text reads as one.
std::optional<QDateTime> AsDateTime(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().isValid() ? std::optional(value.toDate().startOfDay()) : std::nullopt;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? std::optional(value.toDateTime()) : std::nullopt;
    case QMetaType::QTime:
        // A bare time is placed on 30/12/1899, a date that FormatDisplayDate shows as empty.
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    default:
        break;
    }
    // Any other value is tried as text against each format in turn, and the first format that
    // parses wins.
    const QString text = value.toString().trimmed();
    static const char* const formats[] = {"yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss",
                                          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss.zzz",
                                          "dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss", "d/M/yyyy"};
    for (const char* format : formats) {
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (time.isValid())
        return QDateTime(QDate(1899, 12, 30), time);
    return std::nullopt;
}

void SetColumnTwips(QTreeWidget* grid, int column, int twips)
{
    // A width of 0 hides the column; any other width shows it at that size.
    grid->setColumnHidden(column, twips == 0);
    if (twips > 0)
        grid->setColumnWidth(column, TwipsToPixels(grid, twips));
}

// The two header icons, drawn once: a small "A" over "Z" (or "Z" over "A") beside an arrow.
QIcon SortIcon(const QString& key)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(7);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(40, 60, 110));
    // "AZ" draws A over Z with the arrow pointing down. Any other key draws Z over A with the
    // arrow pointing up.
    const bool ascending = key == QLatin1String("AZ");
    painter.drawText(QRect(0, 0, 8, 8), Qt::AlignCenter, ascending ? QStringLiteral("A") : QStringLiteral("Z"));
    painter.drawText(QRect(0, 8, 8, 8), Qt::AlignCenter, ascending ? QStringLiteral("Z") : QStringLiteral("A"));
    painter.setPen(QPen(QColor(40, 60, 110), 1.4));
    painter.drawLine(QPointF(12, 2), QPointF(12, 14));
    const qreal tipY = ascending ? 14 : 2;
    const qreal backY = ascending ? 10 : 6;
    painter.drawLine(QPointF(12, tipY), QPointF(9.5, backY));
    painter.drawLine(QPointF(12, tipY), QPointF(14.5, backY));
    return QIcon(pixmap);
}

void SetHeaderSortIcon(QTreeWidget* grid, int column, const QString& key)
{
    QTreeWidgetItem* header = grid->headerItem();
    header->setData(column, kSortIconRole, key);
    header->setIcon(column, key.isEmpty() ? QIcon() : SortIcon(key));
}

GridRows ReadRows(QSqlQuery& query)
{
    GridRows data;
    // The record is taken before any row is read, so field names and types are known even when the
    // query returns no rows.
    data.fields = query.record();
    while (query.next())
        data.rows.push_back(query.record());
    return data;
}

QTreeWidgetItem* SelectedItem(QTreeWidget* grid)
{
    // The current row counts only if it is selected. Otherwise the first selected row is used, and
    // failing both the current row, which may be null or unselected.
    QTreeWidgetItem* current = grid->currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = grid->selectedItems();
    if (!selected.isEmpty())
        return selected.first();
    return current;
}

void AddColumns(AppContext& ctx, QTreeWidget* grid, const GridRows& data)
{
    const QSqlRecord& fields = data.fields;
    const int n = fields.count();
    QStringList captions{QStringLiteral(" ")};
    for (int k = 0; k < n; ++k)
        captions << fields.fieldName(k);
    for (int k = 0; k < n; ++k) {
        if (!IsDateField(fields.fieldName(k)))
            continue;
        captions << QStringLiteral("XX") + fields.fieldName(k);
        // Hidden date columns follow the fields in order. For fields Nome, DataA and DataB (n =
        // 3), they go to columns 4 and 5 as XXDataA and XXDataB. Counting from DateColumns.size()
        // needs the list to be cleared first.
        const int position = n + static_cast<int>(ctx.grid.DateColumns.size()) + 1;
        ctx.grid.DateColumns.push_back(DateColumn{fields.fieldName(k), position});
    }
    grid->setColumnCount(captions.size());
    grid->setHeaderItem(new QTreeWidgetItem(captions));

    const bool empty = data.rows.empty();
    SetColumnTwips(grid, 0, kFirstColumnTwips);
    for (int k = 0; k < n; ++k) {
        // An empty grid shows every field 1000 twips wide and left aligned. With rows, the fields
        // start hidden until AutoSizeColumns gives them widths.
        const Qt::Alignment alignment = empty ? (Qt::AlignLeft | Qt::AlignVCenter) : AlignmentOf(fields.field(k).metaType());
        grid->headerItem()->setTextAlignment(k + 1, alignment);
        SetColumnTwips(grid, k + 1, empty ? kEmptyGridColumnTwips : 0);
    }
    for (int column = n + 1; column < captions.size(); ++column)
        SetColumnTwips(grid, column, 0);
}

void AddRows(AppContext& ctx, QTreeWidget* grid, const GridRows& data)
{
    const QSqlRecord& fields = data.fields;
    const int n = fields.count();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<int>(data.rows.size()));
    for (const QSqlRecord& row : data.rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, QString());
        for (int k = 0; k < n; ++k) {
            const QMetaType type = fields.field(k).metaType();
            item->setText(k + 1, FormatGridCell(row.value(k), type));
            item->setTextAlignment(k + 1, AlignmentOf(type));
            // The date field's sort twin gets the same value, written as yyyyMMdd.
            const int sortColumn = IsDateField(fields.fieldName(k)) ? DateSortColumn(ctx, fields.fieldName(k)) : 0;
            if (sortColumn > 0)
                item->setText(sortColumn, FormatSortDate(row.value(k)));
        }
        items.append(item);
    }
    grid->addTopLevelItems(items);
}

// The row becomes the current one on its first visible cell: the arrow keys do not move from a
// cell of a hidden column.
void SetCurrentRow(QTreeWidget* grid, QTreeWidgetItem* item)
{
    int column = 0;
    // The loop stops at the last column even when that column is hidden, so a grid of only hidden
    // columns still gets a current cell.
    while (column < grid->columnCount() - 1 && grid->isColumnHidden(column))
        ++column;
    grid->setCurrentItem(item, column);
}

void ShowFirstRowBold(QTreeWidget* grid)
{
    QTreeWidgetItem* first = grid->topLevelItem(0);
    QFont bold = grid->font();
    bold.setBold(true);
    for (int column = 0; column < grid->columnCount(); ++column)
        first->setFont(column, bold);
    // The first row becomes current and selected, so reads and arrow keys start from it.
    SetCurrentRow(grid, first);
    first->setSelected(true);
}

}  // namespace

void ShowLongTextsInBrief(QTreeWidget* grid, const QString& caption, int widestPixels)
{
    const int column = ColumnCaptioned(grid, caption);
    if (column < 0)
        return;
    for (int row = 0; row < grid->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = grid->topLevelItem(row);
        item->setToolTip(column, item->text(column));
    }
    // The width can only shrink, down to widestPixels; a later AutoSizeColumns call would set it
    // again. The full text stays available in the tooltip.
    grid->setColumnWidth(column, std::min(grid->columnWidth(column), widestPixels));
}

int TwipsToPixels(const QWidget* widget, int twips)
{
    // The result is rounded to the nearest pixel: 1000 twips at 96 dpi is 66.67, and (96000 + 720)
    // / 1440 gives 67.
    return (twips * widget->logicalDpiX() + 720) / 1440;
}

int MeasuredColumnTwips(const QTreeWidget* grid, const QString& text, bool bold)
{
    QFont font = grid->font();
    font.setBold(bold);
    const int pixels = QFontMetrics(font).horizontalAdvance(text);
    // Pixels are turned back into twips, plus a 300-twip margin: 100 pixels at 96 dpi gives 1500 +
    // 300 = 1800.
    return pixels * 1440 / grid->logicalDpiX() + kMeasureMargin;
}

void FillGrid(AppContext& ctx, QTreeWidget* grid)
{
    grid->clear();
    grid->setColumnCount(0);
    ctx.grid.DateColumns.clear();
    ctx.grid.wideFirstColumn = false;
    // The grid named LVOL reads from the sibling connection; any other grid reads from the
    // application's connection.
    const bool sibling = grid->objectName() == QLatin1String("LVOL");
    const Database& connection = sibling ? ctx.sibling.connection : ctx.app.Connection;
    QSqlQuery query = connection.select(ctx.grid.CurrentSql);
    const GridRows data = ReadRows(query);
    FillGridFromRows(ctx, grid, data);
}

void FillGridFromRows(AppContext& ctx, QTreeWidget* grid, const GridRows& data)
{
    grid->clear();
    ctx.grid.DateColumns.clear();
    ctx.grid.wideFirstColumn = grid->objectName() == QLatin1String("LVOL");
    // Built without repainting; shown again at the end.
    grid->setUpdatesEnabled(false);
    // Qt's own sorting stays off (rows keep the statement's order until a header click), but
    // turning it off also makes the header unclickable: clicks must still reach SortGridByColumn.
    grid->setSortingEnabled(false);
    grid->header()->setSectionsClickable(true);
    grid->header()->setSortIndicatorShown(false);  // the "AZ"/"ZA" header icons show the order
    // Widths are exactly those of the rules below: no stretching, no style minimum.
    grid->header()->setStretchLastSection(false);
    grid->header()->setMinimumSectionSize(1);
    // No header shows a sort icon yet, because AddColumns makes new header items.
    ctx.grid.LastSortColumn = 0;
    // ReadValues holds a single empty string until a row is read.
    ctx.grid.ReadValues = QStringList{QString()};

    AddColumns(ctx, grid, data);
    // An empty result keeps only the headers: no sizing, no bold row and no selection.
    if (!data.rows.empty()) {
        AddRows(ctx, grid, data);
        AutoSizeColumns(ctx, grid);
        ShowFirstRowBold(grid);
    }
    grid->setUpdatesEnabled(true);
}

void AutoSizeColumns(AppContext& ctx, QTreeWidget* grid)
{
    const int rows = grid->topLevelItemCount();
    if (rows == 0)
        return;
    const int measured = std::min(rows, kMeasuredRows);
    // The XX sort columns at the end are left out here, so they stay hidden.
    const int lastColumn = grid->columnCount() - static_cast<int>(ctx.grid.DateColumns.size());
    for (int column = 0; column < lastColumn; ++column) {
        const QString caption = grid->headerItem()->text(column);
        int twips = MeasuredColumnTwips(grid, caption);
        // Each column gets the width of the widest of its caption and its first rows' texts.
        // Column 0 is measured by a blank only.
        for (int row = 0; row < measured; ++row) {
            const QString text = column == 0 ? QStringLiteral(" ") : grid->topLevelItem(row)->text(column);
            // The first row is shown in bold: measured so, its text is never cut short.
            twips = std::max(twips, MeasuredColumnTwips(grid, text, row == 0));
        }
        // Fixed rules then override the measure. Column 0 is 300 twips in the LVOL grid and hidden
        // elsewhere, "Riga di dettaglio" is 13700 twips, and Prog and TR are hidden.
        if (column == 0)
            twips = ctx.grid.wideFirstColumn ? kFirstColumnTwips : 0;
        else if (caption == QLatin1String("Riga di dettaglio"))
            twips = kDetailLineTwips;
        else if (caption == QLatin1String("Prog") || caption == QLatin1String("TR"))
            twips = 0;
        SetColumnTwips(grid, column, twips);
    }
}

QString FormatGridCell(const QVariant& value, QMetaType type)
{
    if (value.isNull())
        return {};
    if (type.id() == QMetaType::Double)
        return QLocale().toString(value.toDouble(), 'f', 2);
    if (IsDateType(type))
        return FormatDisplayDate(value);
    return value.toString();
}

QString FormatDisplayDate(const QVariant& value)
{
    if (value.isNull() || value.toString().isEmpty())
        return {};
    const std::optional<QDateTime> date = AsDateTime(value);
    // Unreadable values show nothing, and so do dates in 1899, such as bare times.
    if (!date || date->date().year() == 1899)
        return {};
    return date->toString(QStringLiteral("dd/MM/yyyy"));
}

QString FormatSortDate(const QVariant& value)
{
    if (value.isNull() || value.toString().isEmpty())
        return {};
    const std::optional<QDateTime> date = AsDateTime(value);
    // yyyyMMdd text sorts in date order. 05/03/2021 gives 20210305, which comes after 20200112 for
    // 12/01/2020, although the dd/MM texts would sort the other way. An unreadable value keeps its
    // own text.
    return date ? date->toString(QStringLiteral("yyyyMMdd")) : value.toString();
}

int DateSortColumn(const AppContext& ctx, const QString& name)
{
    int position = 0;
    // The last entry with that name wins, and 0 means the field has no sort column.
    for (const DateColumn& entry : ctx.grid.DateColumns) {
        if (entry.name == name)
            position = entry.position;
    }
    return position;
}

QString HeaderSortIcon(QTreeWidget* grid, int column)
{
    return grid->headerItem()->data(column, kSortIconRole).toString();
}

void SortOnHeaderClick(AppContext& ctx, QTreeWidget* grid)
{
    grid->header()->setSectionsClickable(true);
    QObject::connect(grid->header(), &QHeaderView::sectionClicked, grid,
                     [&ctx, grid](int column) { SortGridByColumn(ctx, grid, column); });
}

void SortGridByColumn(AppContext& ctx, QTreeWidget* grid, int column)
{
    // A date column sorts on its hidden yyyyMMdd twin, found through the header caption. Any other
    // column sorts on itself.
    int key = DateSortColumn(ctx, grid->headerItem()->text(column));
    if (key <= 0)
        key = column;
    // A column that does not show "ZA" sorts descending. So the first click gives Z to A, the next
    // A to Z, and so on.
    const bool descending = HeaderSortIcon(grid, column) != QLatin1String("ZA");
    SetHeaderSortIcon(grid, column, descending ? QStringLiteral("ZA") : QStringLiteral("AZ"));
    grid->sortItems(key, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    const int clicked = column + 1;  // LastSortColumn counts headers from 1
    // The previous column's icon is cleared when a different column is clicked, provided that
    // column still exists.
    if (ctx.grid.LastSortColumn != 0 && ctx.grid.LastSortColumn != clicked && ctx.grid.LastSortColumn <= grid->columnCount())
        SetHeaderSortIcon(grid, ctx.grid.LastSortColumn - 1, QString());
    ctx.grid.LastSortColumn = clicked;
}

void ReadSelectedRow(AppContext& ctx, QTreeWidget* grid)
{
    // ReadValues is rebuilt with one empty string per ReadColumns entry, so it keeps that size
    // even when no row can be read.
    ctx.grid.ReadValues = QStringList();
    for (int j = 0; j < ctx.grid.ReadColumns.size(); ++j)
        ctx.grid.ReadValues << QString();
    if (grid->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* row = SelectedItem(grid);
    if (!row)
        return;
    for (int j = 0; j < ctx.grid.ReadColumns.size(); ++j) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            if (grid->headerItem()->text(column) == ctx.grid.ReadColumns[j])
                ctx.grid.ReadValues[j] = row->text(column);
        }
    }
}

int ColumnCaptioned(const QTreeWidget* grid, const QString& caption)
{
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->headerItem()->text(column) == caption)
            return column;
    }
    // Returns -1 when no column has the caption, and the first match otherwise.
    return -1;
}

void SelectGridRow(QTreeWidget* grid, const QString& key, const QString& caption)
{
    if (grid->topLevelItemCount() == 0)
        return;
    const int column = ColumnCaptioned(grid, caption);
    if (column < 0)
        return;
    // The old selection is cleared only once a match is found; without one, the grid stays as it
    // was.
    bool first = true;
    for (int row = 0; row < grid->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = grid->topLevelItem(row);
        if (item->text(column) != key)
            continue;
        if (first) {
            grid->clearSelection();
            SetCurrentRow(grid, item);
            first = false;
        }
        // Every matching row is selected and scrolled to, so the last match ends up in view while
        // the first stays current.
        item->setSelected(true);
        grid->scrollToItem(item);
    }
}
