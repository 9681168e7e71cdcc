#pragma once
// The names of a spreadsheet for the mass verification: first worksheet, column A, from row 2 down
// to the row before the first cell that is empty once blanks are trimmed (row 1 is the heading).
// Values come back untrimmed, as the cell holds them; numbers and dates as an Italian spreadsheet
// shows them (decimal comma, dates dd/MM/yyyy, times HH:mm:ss). Formats: .xls (Excel 97-2003),
// .xlsx, .ods and .csv (first column, ";" or "," between fields, UTF-8 or Windows-1252); the format is
// told from the file's content, the name's extension only tells CSV from other text.

#include <QString>
#include <QStringList>

struct SpreadsheetNames {
    QStringList names;
    QString error;  // empty on success; otherwise an Italian message naming the file
};

SpreadsheetNames ReadSpreadsheetNames(const QString& path);

// The file dialog's filter offering every format the reader accepts.
extern const QString kSpreadsheetFileFilter;
