/*
 * Builds the Italian text that describes a spreadsheet read before the run. It produces a one-line
 * count summary, and a multi-line preview giving the file, the sheet, the unchecked first-row
 * heading, those counts and the first rows of column A. SpreadsheetPreviewText reuses
 * SpreadsheetRowsSummary for its third line, so both show the same counts.
 */
#include "spreadsheet/SpreadsheetPreview.h"

#include <QLocale>

namespace {

// Italian digit grouping, so 12345 shows as "12.345".
QString Count(int n)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(n);
}

}  // namespace

QString SpreadsheetRowsSummary(const SpreadsheetNames& names)
{
    return QStringLiteral("Righe lette: %1 - nominativi: %2 - righe vuote saltate: %3 - righe in errore: %4")
        .arg(Count(names.rowsRead()), Count(names.nameCount()), Count(names.blankRows), Count(names.errorCount()));
}

QString SpreadsheetPreviewText(const QString& fileName, const SpreadsheetNames& names, int firstNames)
{
    QStringList lines;
    QString where = QStringLiteral("File: %1").arg(fileName);
    // The sheet part is added only when the reader reported a sheet name.
    if (!names.sheet.isEmpty())
        where += QStringLiteral(" - foglio \"%1\"").arg(names.sheet);
    lines << where;
    lines << QStringLiteral("Riga 1 (intestazione, non verificata): \"%1\"").arg(names.heading);
    lines << SpreadsheetRowsSummary(names);
    QStringList first;
    for (const SpreadsheetRow& row : names.rows) {
        // Error rows count toward the limit like names. With firstNames 0 the loop breaks at once,
        // and a negative value never matches, so every row is listed.
        if (first.size() == firstNames)
            break;
        first << (row.isError() ? QStringLiteral("riga %1: ERRORE - %2").arg(row.row).arg(row.error)
                                : QStringLiteral("riga %1: %2").arg(row.row).arg(row.name));
    }
    // Empty when there are no rows or when firstNames is 0. Either way one explanatory line
    // replaces the list.
    if (first.isEmpty())
        lines << QStringLiteral("Nessun nominativo da verificare nella colonna A.");
    else
        lines << QStringLiteral("Primi nominativi: ") + first.join(QStringLiteral("; "));
    return lines.join(u'\n');
}
