/*
 * Turns rows of strings into CSV bytes. Each cell goes through CsvField, cells are joined by ";"
 * and each row ends with CR LF. WriteCsvFile stores the result through QSaveFile, and
 * VisibleGridRows takes the rows from a tree grid.
 */
#include "gui/widgets/GridCsv.h"

#include "platform/FileErrors.h"

#include <QSaveFile>
#include <QTreeWidget>

namespace {

bool StartsAsFormula(const QString& text)
{
    // A carriage return at the start of a field is also treated as the start of a formula.
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starts.contains(text.front());
}

bool NeedsQuotes(const QString& text)
{
    for (const QChar c : text) {
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    // Blanks at either end would be dropped by a reader that trims unquoted fields.
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

}  // namespace

QString CsvField(const QString& text)
{
    // The apostrophe goes in before quoting is decided. So -3;x first becomes '-3;x, and its ";"
    // then puts the whole field in quotes.
    QString field = StartsAsFormula(text) ? QLatin1Char('\'') + text : text;
    if (!NeedsQuotes(field))
        return field;
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QByteArray CsvText(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString& cell : row)
            fields << CsvField(cell);
        text += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    // The UTF-8 byte order mark is put in front as raw bytes, ahead of the converted text.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QList<QStringList> VisibleGridRows(const QTreeWidget* grid)
{
    QList<int> columns;
    QStringList captions;
    // Column 0 is the row's own text, empty in every grid; the hidden ones are sort keys.
    for (int column = 1; column < grid->columnCount(); ++column) {
        if (grid->isColumnHidden(column))
            continue;
        columns << column;
        captions << grid->headerItem()->text(column);
    }
    // The captions form the first row, so the file has a header line even when the grid is empty.
    QList<QStringList> rows{captions};
    for (int row = 0; row < grid->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = grid->topLevelItem(row);
        QStringList cells;
        for (const int column : columns)
            cells << item->text(column);
        rows << cells;
    }
    return rows;
}

void WriteCsvFile(const QString& path, const QList<QStringList>& rows, const QString& source)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileWriteError(path, source);
    file.write(CsvText(rows));
    if (!file.commit())
        throw FileWriteError(path, source);
}
