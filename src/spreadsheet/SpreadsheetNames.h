#pragma once
// The names of a spreadsheet for the mass verification: first worksheet, column A, from row 2 (row 1
// is the heading) down to the last cell that is not empty once blanks are trimmed. A blank cell in
// between is skipped and counted; a cell that cannot give a name (a formula without a stored value,
// a text longer than a name can be) is a row in error, handed on with its reason so that the run
// reports it as not verified. Values come back untrimmed, as the cell holds them; numbers and dates
// as an Italian spreadsheet shows them (decimal comma, dates dd/MM/yyyy, times HH:mm:ss). Formats:
// .xls (Excel 97-2003), .xlsx, .ods and .csv (first column, ";" or "," between fields, UTF-8,
// UTF-16 with byte order mark or Windows-1252); the format is told from the file's content, the
// name's extension only tells CSV from other text.

#include <QString>
#include <QStringList>
#include <vector>

// One row of column A that the run takes: a name, or a row in error.
struct SpreadsheetRow {
    int row = 0;    // the sheet's row number, from 1
    QString name;   // the cell's value, untrimmed; empty for a row in error
    QString error;  // why the row gives no name; empty for a name

    bool isError() const { return !error.isEmpty(); }
    bool operator==(const SpreadsheetRow&) const = default;
};

struct SpreadsheetNames {
    QString sheet;                     // the name of the worksheet read (empty for .csv)
    QString heading;                   // row 1 of column A, not searched
    std::vector<SpreadsheetRow> rows;  // names and rows in error, in row order
    int blankRows = 0;                 // blank cells skipped between row 2 and the last row taken
    QString error;                     // empty on success; otherwise an Italian message naming the file

    int nameCount() const;
    int errorCount() const;
    // The rows of column A read: from row 2 to the last row taken, blank ones included.
    int rowsRead() const { return int(rows.size()) + blankRows; }
    QStringList names() const;
};

// A name is at most this long; a longer cell is a row in error.
constexpr int kMaxNameLength = 1000;

// Reads the file in a separate process with memory and time limits, so that a damaged or hostile
// file (or a fault in a reading library) ends that process with a message, never the caller.
SpreadsheetNames ReadSpreadsheetNames(const QString& path);

// Reads the file in this process; the separate process above runs it. Bounded in memory except
// for faults of the libraries it calls.
SpreadsheetNames ReadSpreadsheetNamesHere(const QString& path);

// The file dialog's filter offering every format the reader accepts.
extern const QString kSpreadsheetFileFilter;
