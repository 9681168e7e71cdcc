#pragma once
// What the per-format readers of SpreadsheetNames share: how they hand over column A, how they keep
// a cell's text within a name's length, and how they report a file they cannot read.

#include "spreadsheet/SpreadsheetNames.h"

#include <QByteArray>
#include <QString>
#include <functional>

enum class SheetProblem { Damaged, Encrypted, Empty, TooLarge };

// Thrown by a reader; `detail` says what was wrong, for the message.
struct SheetFailure {
    SheetProblem problem;
    QString detail;
};

// A worksheet has at most this many rows; a file with something to read beyond is refused.
constexpr int kMaxSheetRows = 1048576;
// What the reader keeps of column A (rows taken and their texts); beyond it the file is refused.
constexpr qint64 kMaxKeptBytes = 256LL * 1024 * 1024;
// A zipped sheet inflated beyond this is refused (it is read as a stream, so this bounds time).
constexpr qint64 kMaxSheetXmlBytes = 1024LL * 1024 * 1024;
// A file read whole (.csv, .xls) or a small zip member (workbook, styles) beyond this is refused.
constexpr qint64 kMaxWholeFileBytes = 256LL * 1024 * 1024;

// The file's name without its folder, in double quotes, as the messages name it.
QString QuotedFileName(const QString& path);
// A read that ended with `message` and no names.
SpreadsheetNames FailedRead(const QString& message);

// Why a formula cell gives no name.
QString FormulaWithoutValueReason();

// The text of one cell as it is put together, kept to one character more than a name may have: a
// longer cell is told apart without a huge one ever being made.
class CellText {
public:
    void append(QStringView text);
    void appendRepeated(QChar c, qint64 count);
    const QString& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    qsizetype room() const { return kMaxNameLength + 1 - text_.size(); }
    QString text_;
};

// Column A of the first worksheet as a reader meets it, rows in increasing order.
class ColumnA {
public:
    // Rows `row` to `row` + `repeat` - 1 (from 1) of column A hold `value`; rows not given are empty.
    // Blank values are counted, never made. Throws SheetFailure for rows out of order or beyond the
    // memory the reader may keep.
    void put(int row, const QString& value, int repeat = 1);
    // Rows `row` to `row` + `repeat` - 1 give no name, for `reason`.
    void putError(int row, const QString& reason, int repeat = 1);
    // Row `row` holds shared text number `index`, resolved once the reader has the shared texts.
    void putShared(int row, int index);
    // The shared texts wanted so far, and their resolution (throws Damaged for an index not there).
    std::vector<int> sharedIndexes() const;
    void resolveShared(const std::function<QString(int)>& text);
    // Some cell of the sheet (any column) holds something: the workbook is not empty.
    void noteContent() { hasContent_ = true; }
    bool hasContent() const { return hasContent_; }
    // The rows taken, with the blank ones dropped and counted.
    SpreadsheetNames finish(const QString& sheet) const;

private:
    struct Entry {
        int row;
        QString value;
        QString error;
        int shared = -1;
    };
    void take(Entry entry, qsizetype textBytes);
    void putErrorAt(int row, const QString& reason);
    void advanceTo(int row);
    static void refuseBeyondLastRow(int row, int repeat);

    std::vector<Entry> entries_;
    int lastRow_ = 0;
    qint64 keptBytes_ = 0;
    bool hasContent_ = false;
};

void ReadXlsColumnA(const QString& path, ColumnA& column, QString& sheet);
class ZipArchive;
void ReadXlsxColumnA(const ZipArchive& archive, ColumnA& column, QString& sheet);
void ReadOdsColumnA(const ZipArchive& archive, ColumnA& column, QString& sheet);
void ReadCsvColumnA(const QByteArray& bytes, ColumnA& column);

// Cell values shown as an Italian spreadsheet shows them.
QString ShowNumber(double value);                                     // 12345, 3,5, 1,5E+20
QString ShowSerialDate(double serial, bool date1904 = false);         // 09/11/2012, 09/11/2012 15:30:12, 15:30:12
QString ShowIsoDate(const QString& iso);                              // "2012-11-09[ T]15:30:12" -> 09/11/2012 15:30:12
QString ShowBoolean(bool value);                                      // VERO, FALSO
