// The list-grid module on real SQLite statements (and on typed rows for the date and number
// fields that SQLite cannot type): columns, formats, widths, sorting, reading and selecting.

#include "gui/widgets/GridModule.h"
#include "platform/KivoError.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"

#include <QDate>
#include <QHeaderView>
#include <QLocale>
#include <QSqlField>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class Grid : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir and dialogs exist before ctx is made from
    // them; reordering the fields would break this.
    Grid() : ctx(dir.context(dialogs))
    {
        // The Italian locale gives "1.234,50" numbers and dd/MM/yyyy dates; the destructor
        // restores the system locale for later tests.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        // Each test gets its own fresh database inside its temporary program directory.
        ctx.app.Connection = Database::Open(dir.connectionString());
        ctx.app.Connection.execute(QStringLiteral("CREATE TABLE prova (nome TEXT, importo REAL, lista TEXT, prog INTEGER)"));
        // The object name decides behaviour: a grid named LVOL runs on the sibling connection and
        // keeps its first column shown, as later tests check.
        grid.setObjectName(QStringLiteral("LVProva"));
        grid.resize(900, 400);
        // Sorting is attached once here; a later test shows it still works after the grid is
        // refilled.
        SortOnHeaderClick(ctx, &grid);
        // Shown so the header has real geometry, which clickHeader needs to compute click
        // positions.
        grid.show();
    }
    ~Grid() override { QLocale::setDefault(QLocale::system()); }

    void addRow(const QString& name, double amount, const QString& list, int prog)
    {
        // QString::arg on a double ignores the default locale, so the amount is written with a dot
        // even under the Italian locale, e.g. 1234567.891 stays "1234567.891".
        ctx.app.Connection.execute(QStringLiteral("INSERT INTO prova VALUES ('%1', %2, '%3', %4)").arg(name).arg(amount, 0, 'f', 3).arg(list).arg(prog));
    }

    void fill(const QString& sql)
    {
        ctx.grid.CurrentSql = sql;
        // One empty read name, so after a fill ReadValues holds one entry as well, as the first
        // test checks.
        ctx.grid.ReadColumns = QStringList{QString()};
        FillGrid(ctx, &grid);
    }

    QStringList captions() const
    {
        QStringList result;
        // Reads every column, hidden ones included, so the hidden sort columns appear in the list.
        for (int c = 0; c < grid.columnCount(); ++c)
            result << grid.headerItem()->text(c);
        return result;
    }

    QStringList column(int c) const
    {
        QStringList result;
        for (int row = 0; row < grid.topLevelItemCount(); ++row)
            result << grid.topLevelItem(row)->text(c);
        return result;
    }

    // A mouse click in the middle of the header section, as the user sorts.
    void clickHeader(int c)
    {
        QHeaderView* header = grid.header();
        // A hidden section has no area to click, so the helper stops there instead of clicking the
        // wrong place.
        ASSERT_FALSE(grid.isColumnHidden(c));
        // For example, a section starting at 120 with width 100 is clicked at x 170, halfway down
        // the header.
        const QPoint middle(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
    }

    // Expected widths are given in twips and turned into pixels with the grid's own conversion.
    int widthOf(int twips) const { return TwipsToPixels(&grid, twips); }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    AppContext ctx;
    QTreeWidget grid;
};

// The alias DataBase begins with "Data", which gives it a hidden XX sort column even though its
// field is text.
const char* const kProvaSql = "SELECT nome AS Nome, importo AS Importo, lista AS [DataBase] FROM prova ORDER BY nome";

// Fields of a typed statement, as a server with real date types returns them.
GridRows TypedRows(const std::vector<std::tuple<QString, QVariant>>& rows)
{
    GridRows data;
    data.fields.append(QSqlField(QStringLiteral("Nome"), QMetaType(QMetaType::QString)));
    data.fields.append(QSqlField(QStringLiteral("DataNascita"), QMetaType(QMetaType::QDate)));
    for (const auto& [name, date] : rows) {
        // Each record is a copy of the field list, so every row carries the same names and the
        // QDate type.
        QSqlRecord record = data.fields;
        record.setValue(0, name);
        record.setValue(1, date);
        data.rows.push_back(record);
    }
    return data;
}

TEST_F(Grid, AnEmptyStatementGivesVisibleLeftAlignedColumnsAndNoRows)
{
    fill(QString::fromLatin1(kProvaSql));
    EXPECT_EQ(captions(), (QStringList{QStringLiteral(" "), QStringLiteral("Nome"), QStringLiteral("Importo"),
                                       QStringLiteral("DataBase"), QStringLiteral("XXDataBase")}));
    EXPECT_EQ(grid.topLevelItemCount(), 0);
    EXPECT_FALSE(grid.isColumnHidden(0));
    // With no rows the first column is 300 twips wide and each data column 1000.
    EXPECT_EQ(grid.columnWidth(0), widthOf(300));
    for (int c = 1; c <= 3; ++c) {
        EXPECT_FALSE(grid.isColumnHidden(c)) << c;
        EXPECT_EQ(grid.columnWidth(c), widthOf(1000)) << c;
        EXPECT_EQ(grid.headerItem()->textAlignment(c) & Qt::AlignHorizontal_Mask, Qt::AlignLeft) << c;
    }
    EXPECT_TRUE(grid.isColumnHidden(4));
    EXPECT_TRUE(grid.isVisible());
    EXPECT_TRUE(grid.updatesEnabled());
    // ReadValues has one empty entry for the one empty name that fill set in ReadColumns.
    EXPECT_EQ(ctx.grid.ReadValues, QStringList{QString()});
    // The date sort column for DataBase is the hidden column at index 4.
    EXPECT_EQ(DateSortColumn(ctx, QStringLiteral("DataBase")), 4);
}

TEST_F(Grid, AFullStatementFormatsCellsAndBoldsTheFirstRow)
{
    addRow(QStringLiteral("ROSSI"), 1234567.891, QStringLiteral("UE"), 1);
    addRow(QStringLiteral("BIANCHI"), -0.5, QStringLiteral("USA"), 2);
    fill(QString::fromLatin1(kProvaSql));
    ASSERT_EQ(grid.topLevelItemCount(), 2);
    EXPECT_TRUE(grid.isColumnHidden(0));  // only LVOL shows the row's own column
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("BIANCHI"), QStringLiteral("ROSSI")}));
    // Worked numbers: 1234567.891 rounds to two decimals with dot grouping and comma decimals;
    // -0.5 becomes "-0,50". BIANCHI comes first through ORDER BY nome.
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("-0,50"), QStringLiteral("1.234.567,89")}));
    EXPECT_EQ(grid.topLevelItem(0)->textAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(grid.topLevelItem(0)->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // A text field whose name begins with "Data" still gets its hidden sort column, same text.
    EXPECT_EQ(column(4), column(3));
    EXPECT_TRUE(grid.isColumnHidden(4));
    // Only the first row is bold, and it is also the current and selected row.
    EXPECT_TRUE(grid.topLevelItem(0)->font(1).bold());
    EXPECT_FALSE(grid.topLevelItem(1)->font(1).bold());
    EXPECT_EQ(grid.currentItem(), grid.topLevelItem(0));
    EXPECT_TRUE(grid.topLevelItem(0)->isSelected());
}

TEST_F(Grid, TheSiblingGridRunsOnTheSiblingConnectionWithAWideFirstColumn)
{
    TempProgramDir sibling;
    // The table exists only in the sibling database, so a returned row proves the sibling
    // connection was used.
    ctx.sibling.connection = Database::Open(sibling.connectionString());
    ctx.sibling.connection.execute(QStringLiteral("CREATE TABLE clienti (ragsoc TEXT)"));
    ctx.sibling.connection.execute(QStringLiteral("INSERT INTO clienti VALUES ('CLIENTE UNO')"));
    grid.setObjectName(QStringLiteral("LVOL"));
    fill(QStringLiteral("SELECT ragsoc AS Cliente FROM clienti"));
    EXPECT_EQ(column(1), QStringList{QStringLiteral("CLIENTE UNO")});
    EXPECT_TRUE(ctx.grid.wideFirstColumn);
    EXPECT_FALSE(grid.isColumnHidden(0));
    // The wide first column flag is set, and column 0 is shown at 300 twips.
    EXPECT_EQ(grid.columnWidth(0), widthOf(300));
}

TEST_F(Grid, AFailingStatementRisesAndLeavesTheGridCleared)
{
    addRow(QStringLiteral("ROSSI"), 1, QStringLiteral("UE"), 1);
    fill(QString::fromLatin1(kProvaSql));
    // The first fill left one row; the failing statement must raise KivoError and still leave no
    // rows behind.
    ctx.grid.CurrentSql = QStringLiteral("SELECT nothing FROM nowhere");
    EXPECT_THROW(FillGrid(ctx, &grid), KivoError);
    EXPECT_EQ(grid.topLevelItemCount(), 0);
}

TEST_F(Grid, DateFieldsShowCentredAndSortChronologically)
{
    // Row D has a null date, which must show and sort as empty.
    FillGridFromRows(ctx, &grid, TypedRows({{QStringLiteral("A"), QDate(2012, 1, 5)},
                                            {QStringLiteral("B"), QDate(2011, 12, 20)},
                                            {QStringLiteral("C"), QDate(2012, 3, 10)},
                                            {QStringLiteral("D"), QVariant()}}));
    EXPECT_EQ(captions(), (QStringList{QStringLiteral(" "), QStringLiteral("Nome"), QStringLiteral("DataNascita"),
                                       QStringLiteral("XXDataNascita")}));
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("05/01/2012"), QStringLiteral("20/12/2011"), QStringLiteral("10/03/2012"), QString()}));
    // The hidden sort column holds yyyyMMdd, e.g. 05/01/2012 becomes 20120105, so text order
    // matches date order.
    EXPECT_EQ(column(3), (QStringList{QStringLiteral("20120105"), QStringLiteral("20111220"), QStringLiteral("20120310"), QString()}));
    EXPECT_EQ(grid.topLevelItem(0)->textAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(grid.isColumnHidden(3));

    clickHeader(2);  // first click: descending
    // Descending by date: C (March 2012), A (January 2012), B (December 2011), then the empty D
    // last.
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
    clickHeader(2);  // second click: ascending, by date and not by day number
    // Ascending puts the empty D first; sorting the shown dd/MM/yyyy text would give A, C, B
    // instead.
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
}

TEST_F(Grid, HeaderClicksSortCycleTheIconsAndMoveThemToTheClickedColumn)
{
    addRow(QStringLiteral("ROSSI"), 1, QStringLiteral("UE"), 1);
    addRow(QStringLiteral("BIANCHI"), 2, QStringLiteral("USA"), 2);
    addRow(QStringLiteral("VERDI"), 3, QStringLiteral("ONU"), 3);
    fill(QString::fromLatin1(kProvaSql));

    // Clicks on one column go descending, ascending, descending, shown as ZA, AZ, ZA.
    const QString expectedIcons[] = {QStringLiteral("ZA"), QStringLiteral("AZ"), QStringLiteral("ZA")};
    const QStringList expectedOrder[] = {
        {QStringLiteral("VERDI"), QStringLiteral("ROSSI"), QStringLiteral("BIANCHI")},
        {QStringLiteral("BIANCHI"), QStringLiteral("ROSSI"), QStringLiteral("VERDI")},
        {QStringLiteral("VERDI"), QStringLiteral("ROSSI"), QStringLiteral("BIANCHI")},
    };
    for (int click = 0; click < 3; ++click) {
        clickHeader(1);
        EXPECT_EQ(HeaderSortIcon(&grid, 1), expectedIcons[click]) << click;
        EXPECT_FALSE(grid.headerItem()->icon(1).isNull()) << click;
        EXPECT_EQ(column(1), expectedOrder[click]) << click;
        // LastSortColumn reads 2, not 1, after every click on column 1.
        EXPECT_EQ(ctx.grid.LastSortColumn, 2);
    }
    // A click on another column clears the icon on column 1 and starts that column descending.
    clickHeader(3);
    EXPECT_EQ(HeaderSortIcon(&grid, 1), QString());
    EXPECT_TRUE(grid.headerItem()->icon(1).isNull());
    EXPECT_EQ(HeaderSortIcon(&grid, 3), QStringLiteral("ZA"));
    EXPECT_EQ(column(3), (QStringList{QStringLiteral("USA"), QStringLiteral("UE"), QStringLiteral("ONU")}));

    fill(QString::fromLatin1(kProvaSql));  // a fill forgets the sort column and its icons
    // The refill resets LastSortColumn to 0 and clears the icons, and the next click starts
    // descending again.
    EXPECT_EQ(ctx.grid.LastSortColumn, 0);
    EXPECT_EQ(HeaderSortIcon(&grid, 3), QString());
    clickHeader(1);  // and the refilled grid still sorts on a click
    EXPECT_EQ(column(1), expectedOrder[0]);
}

TEST_F(Grid, OnlyTheFirstFiftyRowsSetTheWidths)
{
    const QString longName(80, QLatin1Char('W'));
    // Names are N000 to N119, zero padded to three digits, except row 60 which is 80 W characters.
    for (int row = 0; row < 120; ++row)
        addRow(row == 60 ? longName : QStringLiteral("N%1").arg(row, 3, 10, QLatin1Char('0')), row, QStringLiteral("UE"), row);
    fill(QStringLiteral("SELECT nome AS Nome FROM prova ORDER BY prog"));
    EXPECT_EQ(grid.topLevelItem(60)->text(1), longName);
    // Only rows 0 to 49 count: the width is the widest of the caption, N000 measured bold as the
    // first row, and N049; the long name at row 60 is ignored.
    const int expected = std::max({MeasuredColumnTwips(&grid, QStringLiteral("Nome")), MeasuredColumnTwips(&grid, QStringLiteral("N000"), true),
                                   MeasuredColumnTwips(&grid, QStringLiteral("N049"))});
    EXPECT_EQ(grid.columnWidth(1), widthOf(expected));

    // Moving the long name into row 49 brings it within the first fifty, so it now sets the width.
    ctx.app.Connection.execute(QStringLiteral("UPDATE prova SET nome='%1' WHERE prog=49").arg(longName));
    fill(QStringLiteral("SELECT nome AS Nome FROM prova ORDER BY prog"));
    EXPECT_EQ(grid.columnWidth(1), widthOf(MeasuredColumnTwips(&grid, longName)));
}

TEST_F(Grid, TheBoldFirstRowIsNeverCutShort)
{
    const QString longest = QStringLiteral("LA RICERCA NON HA PRODOTTO RISULTATI");
    addRow(longest, 1, QStringLiteral("UE"), 1);
    addRow(QStringLiteral("X"), 2, QStringLiteral("UE"), 2);
    fill(QStringLiteral("SELECT nome AS Nome FROM prova ORDER BY prog"));
    QFont bold = grid.font();
    bold.setBold(true);
    // The width must fit the first row's text in bold, which is wider than the normal font.
    EXPECT_GE(grid.columnWidth(1), QFontMetrics(bold).horizontalAdvance(longest));
}

TEST_F(Grid, SpecialCaptionsGetTheirOwnWidths)
{
    addRow(QStringLiteral("UNA RIGA"), 1, QStringLiteral("UE"), 1);
    // Prog and TR columns are hidden, and the "Riga di dettaglio" column is 13700 twips wide.
    fill(QStringLiteral("SELECT prog AS Prog, lista AS TR, nome AS [Riga di dettaglio] FROM prova"));
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.columnWidth(3), widthOf(13700));
}

TEST_F(Grid, ReadSelectedRowReadsByCaption)
{
    addRow(QStringLiteral("ROSSI"), 1, QStringLiteral("UE"), 1);
    addRow(QStringLiteral("VERDI"), 2, QStringLiteral("ONU"), 2);
    fill(QStringLiteral("SELECT nome AS Nome, lista AS Lista, prog AS Lista FROM prova ORDER BY nome"));
    // Ordered by name, row 1 is VERDI.
    grid.setCurrentItem(grid.topLevelItem(1));
    ctx.grid.ReadColumns = QStringList{QStringLiteral("Nome"), QStringLiteral("Lista"), QStringLiteral("Nessuna"), QStringLiteral(" ")};
    ReadSelectedRow(ctx, &grid);
    // Two columns captioned "Lista": the last one wins.
    EXPECT_EQ(ctx.grid.ReadValues, (QStringList{QStringLiteral("VERDI"), QStringLiteral("2"), QString(), QString()}));

    // WHERE 0 returns no rows, so every requested value reads back empty.
    fill(QStringLiteral("SELECT nome AS Nome FROM prova WHERE 0"));
    ctx.grid.ReadColumns = QStringList{QStringLiteral("Nome"), QStringLiteral("Lista")};
    ReadSelectedRow(ctx, &grid);
    EXPECT_EQ(ctx.grid.ReadValues, (QStringList{QString(), QString()}));
}

TEST_F(Grid, SelectGridRowSelectsMatchesAndIgnoresMisses)
{
    for (const char* name : {"ROSSI", "VERDI", "BIANCHI"})
        addRow(QLatin1String(name), 1, QStringLiteral("UE"), 1);
    fill(QStringLiteral("SELECT nome AS Codice FROM prova ORDER BY nome"));
    ASSERT_EQ(grid.currentItem(), grid.topLevelItem(0));

    // None of these three calls may move the selection: unknown column, unknown value, and a value
    // that differs only in case.
    SelectGridRow(&grid, QStringLiteral("VERDI"), QStringLiteral("Nessuna colonna"));
    SelectGridRow(&grid, QStringLiteral("NESSUNO"), QStringLiteral("Codice"));
    SelectGridRow(&grid, QStringLiteral("verdi"), QStringLiteral("Codice"));  // exact comparison
    EXPECT_EQ(grid.currentItem(), grid.topLevelItem(0));
    EXPECT_EQ(grid.selectedItems().size(), 1);

    SelectGridRow(&grid, QStringLiteral("VERDI"), QStringLiteral("Codice"));
    // Sorted by name the rows are BIANCHI, ROSSI, VERDI, so VERDI is at index 2 and is the only
    // selected row.
    EXPECT_EQ(grid.currentItem(), grid.topLevelItem(2));
    ASSERT_EQ(grid.selectedItems().size(), 1);
    EXPECT_EQ(grid.selectedItems()[0]->text(1), QStringLiteral("VERDI"));

    QTreeWidget empty;
    // A tree with no rows or columns leaves nothing current.
    SelectGridRow(&empty, QStringLiteral("VERDI"), QStringLiteral("Codice"));
    EXPECT_EQ(empty.currentItem(), nullptr);
}

TEST(GridFormats, CellsByFieldType)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QMetaType doubleType(QMetaType::Double);
    const QMetaType dateType(QMetaType::QDate);
    const QMetaType dateTimeType(QMetaType::QDateTime);
    const QMetaType textType(QMetaType::QString);
    EXPECT_EQ(FormatGridCell(QVariant(), doubleType), QString());
    EXPECT_EQ(FormatGridCell(0.0, doubleType), QStringLiteral("0,00"));
    // Worked rounding: 999.999 to two decimals carries over into "1.000,00".
    EXPECT_EQ(FormatGridCell(999.999, doubleType), QStringLiteral("1.000,00"));
    EXPECT_EQ(FormatGridCell(-1234.5, doubleType), QStringLiteral("-1.234,50"));
    EXPECT_EQ(FormatGridCell(QDate(2012, 11, 9), dateType), QStringLiteral("09/11/2012"));
    EXPECT_EQ(FormatGridCell(QDateTime(QDate(2012, 11, 9), QTime(15, 30)), dateTimeType), QStringLiteral("09/11/2012"));
    // A date time on 30/12/1899 is treated as a time of day only and shows empty.
    EXPECT_EQ(FormatGridCell(QDateTime(QDate(1899, 12, 30), QTime(15, 30)), dateTimeType), QString());  // a time of day only
    EXPECT_EQ(FormatGridCell(QStringLiteral("testo"), textType), QStringLiteral("testo"));
    // Integers are written plainly, with no decimals added.
    EXPECT_EQ(FormatGridCell(42, QMetaType(QMetaType::Int)), QStringLiteral("42"));

    EXPECT_EQ(FormatDisplayDate(QStringLiteral("2012-05-25")), QStringLiteral("25/05/2012"));
    // Text that is not an ISO date, and an empty string, give an empty display date.
    EXPECT_EQ(FormatDisplayDate(QStringLiteral("non una data")), QString());
    EXPECT_EQ(FormatDisplayDate(QString()), QString());
    EXPECT_EQ(FormatSortDate(QStringLiteral("25/05/2012")), QStringLiteral("20120525"));
    // Text that is not a dd/MM/yyyy date passes through unchanged.
    EXPECT_EQ(FormatSortDate(QStringLiteral("UE")), QStringLiteral("UE"));
    // Restored by hand because this plain test has no fixture destructor to do it.
    QLocale::setDefault(QLocale::system());
}

}  // namespace
