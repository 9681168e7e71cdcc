#pragma once
// What the per-format readers of SpreadsheetNames share: how they hand over column A and how they
// report a file they cannot read.

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class SheetProblem { Damaged, Encrypted, Empty };

// Thrown by a reader; `detail` says what was wrong, for the message.
struct SheetFailure {
    SheetProblem problem;
    QString detail;
};

// Column A of the first worksheet as a reader meets it, rows in increasing order.
class ColumnA {
public:
    // Row `row` (from 1) of column A holds `value`; rows not given are empty. Returns false once the
    // list has ended (an empty cell at row 2 or below), after which the reader may stop.
    bool put(int row, const QString& value);
    bool ended() const { return ended_; }
    // Some cell of the sheet (any column) holds something: the workbook is not empty.
    void noteContent() { hasContent_ = true; }
    bool hasContent() const { return hasContent_; }
    const QStringList& names() const { return names_; }

private:
    QStringList names_;
    bool ended_ = false;
    bool hasContent_ = false;
};

void ReadXlsColumnA(const QString& path, ColumnA& column);
class ZipArchive;
void ReadXlsxColumnA(const ZipArchive& archive, ColumnA& column);
void ReadOdsColumnA(const ZipArchive& archive, ColumnA& column);
void ReadCsvColumnA(const QByteArray& bytes, ColumnA& column);

// Cell values shown as an Italian spreadsheet shows them.
QString ShowNumber(double value);                                     // 12345, 3,5, 1,5E+20
QString ShowSerialDate(double serial, bool date1904 = false);         // 09/11/2012, 09/11/2012 15:30:12, 15:30:12
QString ShowIsoDate(const QString& iso);                              // "2012-11-09[ T]15:30:12" -> 09/11/2012 15:30:12
QString ShowBoolean(bool value);                                      // VERO, FALSO
