/*
 * Collects column A of the first worksheet as a format reader hands it over, rows in strictly
 * increasing order. Every kept row costs its share of kMaxKeptBytes, so an oversized file is
 * refused while it is read. Rows that point to shared texts get their text later, through
 * sharedIndexes and then resolveShared, and finish runs after that. CellText bounds a single cell
 * to one character more than kMaxNameLength.
 */
#include "spreadsheet/SpreadsheetFormats.h"

#include <algorithm>

namespace {

// What one kept row costs besides its text.
constexpr qint64 kEntryBytes = 96;

QString TooLongReason()
{
    return QStringLiteral("testo più lungo di %1 caratteri").arg(kMaxNameLength);
}

// The last row of `repeat` rows from `row`, within the sheet.
int LastOf(int row, int repeat)
{
    // A repeat below 1 counts as 1, and the result is clamped to the sheet. For example, row
    // 1048570 with repeat 100 gives 1048576.
    return static_cast<int>(std::min<qint64>(qint64(row) + std::max(repeat, 1) - 1, kMaxSheetRows));
}

}  // namespace

QString FormulaWithoutValueReason()
{
    return QStringLiteral("formula senza valore calcolato (aprire il file e salvarlo di nuovo con il foglio di calcolo)");
}

void CellText::append(QStringView text)
{
    // Takes only what fits in 1001 characters. Holding 999 characters, an append of 5 keeps 2, and
    // after that nothing more is added.
    text_ += text.left(std::max<qsizetype>(0, room()));
}

void CellText::appendRepeated(QChar c, qint64 count)
{
    // A huge repeat count, such as one taken from a file's attribute, makes at most the remaining
    // room in spaces, never the full count.
    const qsizetype n = static_cast<qsizetype>(std::clamp<qint64>(count, 0, room()));
    text_ += QString(n, c);
}

void ColumnA::refuseBeyondLastRow(int row, int repeat)
{
    // A name there would be left out: the file is refused rather than read in part.
    if (qint64(row) + std::max(repeat, 1) - 1 > kMaxSheetRows)
        throw SheetFailure{SheetProblem::TooLarge, QStringLiteral("righe oltre la %1").arg(kMaxSheetRows)};
}

void ColumnA::advanceTo(int row)
{
    // An equal row is also out of order. Blank rows advance lastRow_ too, so a row that overlaps
    // an earlier blank span is refused.
    if (row <= lastRow_)
        throw SheetFailure{SheetProblem::Damaged, QStringLiteral("riga %1 fuori ordine").arg(row)};
    lastRow_ = row;
}

void ColumnA::take(Entry entry, qsizetype textBytes)
{
    // Counted before the push, so a refused entry leaves entries_ unchanged. The message reads
    // "256 MB".
    keptBytes_ += kEntryBytes + textBytes;
    if (keptBytes_ > kMaxKeptBytes)
        throw SheetFailure{SheetProblem::TooLarge, QStringLiteral("%1 MB").arg(kMaxKeptBytes / (1024 * 1024))};
    entries_.push_back(std::move(entry));
}

void ColumnA::put(int row, const QString& value, int repeat)
{
    if (value.trimmed().isEmpty()) {
        // Counted as blank once a later row is taken; blank rows past a sheet's end change nothing.
        if (row <= kMaxSheetRows)
            advanceTo(LastOf(row, repeat));
        return;
    }
    refuseBeyondLastRow(row, repeat);
    const int last = LastOf(row, repeat);
    advanceTo(last);
    // Checked after advanceTo, so an overlong run still claims its rows and becomes one error
    // entry per row.
    if (value.size() > kMaxNameLength) {
        for (int r = row; r <= last; ++r)
            putErrorAt(r, TooLongReason());
        return;
    }
    // The copies of a repeated row share one text.
    for (int r = row; r <= last; ++r)
        take({r, value, {}}, r == row ? value.size() * 2 : 0);
}

void ColumnA::putError(int row, const QString& reason, int repeat)
{
    refuseBeyondLastRow(row, repeat);
    const int last = LastOf(row, repeat);
    advanceTo(last);
    for (int r = row; r <= last; ++r)
        putErrorAt(r, reason);
}

void ColumnA::putErrorAt(int row, const QString& reason)
{
    take({row, {}, reason}, 0);
}

void ColumnA::putShared(int row, int index)
{
    refuseBeyondLastRow(row, 1);
    advanceTo(row);
    // The entry holds only the index until resolveShared fills it in, so it costs kEntryBytes
    // alone.
    take({row, {}, {}, index}, 0);
}

std::vector<int> ColumnA::sharedIndexes() const
{
    std::vector<int> indexes;
    for (const Entry& entry : entries_) {
        if (entry.shared >= 0)
            indexes.push_back(entry.shared);
    }
    // Sorted and deduplicated, so rows asking for texts 5, 2 and 5 want 2 and 5.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

void ColumnA::resolveShared(const std::function<QString(int)>& text)
{
    for (Entry& entry : entries_) {
        if (entry.shared < 0)
            continue;
        entry.value = text(entry.shared);
        if (entry.value.size() > kMaxNameLength) {
            entry.value.clear();
            entry.error = TooLongReason();
        }
        // Reset to -1, so a later resolveShared call leaves the entry alone.
        entry.shared = -1;
    }
}

SpreadsheetNames ColumnA::finish(const QString& sheet) const
{
    SpreadsheetNames names;
    names.sheet = sheet;
    // Starts at 1 so that a sheet with no rows taken past the heading gives 0 blank rows.
    int lastTaken = 1;
    for (const Entry& entry : entries_) {
        if (entry.error.isEmpty() && entry.value.trimmed().isEmpty())
            continue;  // a shared text that turned out blank
        // Row 1 is the heading. An error there leaves the heading empty and adds no row.
        if (entry.row == 1) {
            names.heading = entry.value;
            continue;
        }
        names.rows.push_back({entry.row, entry.value, entry.error});
        lastTaken = entry.row;
    }
    // Counts only gaps before the last row taken, so trailing blanks are never counted. With rows
    // taken at 2 and 5, the result is 5 − 1 − 2 = 2, for rows 3 and 4.
    names.blankRows = lastTaken - 1 - int(names.rows.size());
    return names;
}
