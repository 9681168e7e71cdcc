/*
 * Reads the names of a spreadsheet within this process. ReadSpreadsheetNamesHere opens the file
 * and tells its format from its first eight bytes, letting the extension decide only for CSV. It
 * passes a ColumnA to the matching reader and turns the result into SpreadsheetNames with finish.
 * Every SheetFailure, and running out of memory, ends as a SpreadsheetNames whose error holds an
 * Italian message built by Describe, never as an exception. The SpreadsheetNames counters derive
 * from rows alone.
 */
#include "spreadsheet/SpreadsheetNames.h"

#include "spreadsheet/SpreadsheetFormats.h"
#include "spreadsheet/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <new>

// Both cases of each extension are listed, so "NOMI.XLSX" and "nomi.xlsx" are both offered.
const QString kSpreadsheetFileFilter = QStringLiteral(
    "Fogli di calcolo (*.xls *.xlsx *.ods *.csv *.XLS *.XLSX *.ODS *.CSV);;"
    "Excel 97-2003 (*.xls *.XLS);;Excel (*.xlsx *.XLSX);;OpenDocument (*.ods *.ODS);;CSV (*.csv *.CSV)");

namespace {

enum class Format { Xls, Zip, Csv, Unknown };

// Compared with the start of the file by FormatOf.
const QByteArray kOle2Magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray kZipMagic("PK\x03\x04", 4);

// An encrypted .xlsx is not a zip but an OLE2 container holding an "EncryptionInfo" stream.
bool IsEncryptedOfficeContainer(const QByteArray& bytes)
{
    // The stream name as stored in UTF-16: 14 characters of 2 bytes each, wrapped without a copy.
    // It is searched anywhere in the whole file, not only in the container's directory.
    static const QByteArray name = QByteArray::fromRawData(
        reinterpret_cast<const char*>(u"EncryptionInfo"), 14 * 2);
    return bytes.contains(name);
}

// The content decides first, so a file named .csv that starts like a zip is read as a zip. A text
// file with any other extension is Unknown, and a suffix of "CSV" also counts as CSV once
// lowercased.
Format FormatOf(const QString& path, const QByteArray& head)
{
    if (head.startsWith(kOle2Magic))
        return Format::Xls;
    if (head.startsWith(kZipMagic))
        return Format::Zip;
    if (QFileInfo(path).suffix().toLower() == QStringLiteral("csv"))
        return Format::Csv;
    return Format::Unknown;
}

QString Describe(const QString& path, const SheetFailure& failure)
{
    switch (failure.problem) {
    case SheetProblem::Encrypted:
        return QStringLiteral("Il file %1 è protetto da password: salvarlo senza password e riprovare.").arg(QuotedFileName(path));
    case SheetProblem::Empty:
        return QStringLiteral("Il file %1 è vuoto: il primo foglio di lavoro non contiene dati.").arg(QuotedFileName(path));
    case SheetProblem::TooLarge:
        return QStringLiteral("Il file %1 è troppo grande per la verifica di massa (%2): dividere i nominativi in più file.")
            .arg(QuotedFileName(path), failure.detail);
    case SheetProblem::Damaged:
        break;
    }
    // Damaged, and any problem not listed above, ends here.
    return QStringLiteral("Il file %1 è danneggiato o non è un foglio di calcolo leggibile (%2).")
        .arg(QuotedFileName(path), failure.detail);
}

// .xlsx and .ods are both zip archives; their table of contents tells them apart.
void ReadZippedColumnA(const QString& path, ColumnA& column, QString& sheet)
{
    const ZipArchive archive(path);
    // Checked before the .xlsx workbook, so an archive holding both is read as .ods.
    if (archive.contains("content.xml"))
        ReadOdsColumnA(archive, column, sheet);
    else if (archive.contains("xl/workbook.xml"))
        ReadXlsxColumnA(archive, column, sheet);
    else
        throw SheetFailure{SheetProblem::Damaged, QStringLiteral("archivio zip senza foglio di lavoro")};
}

// The whole file, for the formats read from memory; a file beyond the bound is refused unread.
QByteArray WholeFile(QFile& file)
{
    // Checked before readAll, so a file over the limit is never loaded. The message reads "oltre
    // 256 MB".
    if (file.size() > kMaxWholeFileBytes)
        throw SheetFailure{SheetProblem::TooLarge, QStringLiteral("oltre %1 MB").arg(kMaxWholeFileBytes / (1024 * 1024))};
    return file.readAll();
}

void ReadColumn(const QString& path, Format format, QFile& file, ColumnA& column, QString& sheet)
{
    switch (format) {
    case Format::Xls:
        // The whole file is loaded only to look for the encryption marker; ReadXlsColumnA then
        // reads the file again by its path.
        if (IsEncryptedOfficeContainer(WholeFile(file)))
            throw SheetFailure{SheetProblem::Encrypted, {}};
        ReadXlsColumnA(path, column, sheet);
        return;
    case Format::Zip: ReadZippedColumnA(path, column, sheet); return;
    case Format::Csv: ReadCsvColumnA(WholeFile(file), column); return;
    // Unreachable from ReadSpreadsheetNamesHere, which returns before calling with Unknown.
    case Format::Unknown: break;
    }
}

}  // namespace

QString QuotedFileName(const QString& path)
{
    return u'"' + QFileInfo(path).fileName() + u'"';
}

SpreadsheetNames FailedRead(const QString& message)
{
    SpreadsheetNames names;
    names.error = message;
    return names;
}

int SpreadsheetNames::nameCount() const
{
    // Rows in error are excluded, so 5 rows with 2 errors give 3 names.
    return int(rows.size()) - errorCount();
}

int SpreadsheetNames::errorCount() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const SpreadsheetRow& row) { return row.isError(); }));
}

QStringList SpreadsheetNames::names() const
{
    QStringList list;
    for (const SpreadsheetRow& row : rows) {
        if (!row.isError())
            list << row.name;
    }
    return list;
}

SpreadsheetNames ReadSpreadsheetNamesHere(const QString& path)
{
    // A folder gets its own message before any attempt to open it.
    if (QFileInfo(path).isDir())
        return FailedRead(QStringLiteral("%1 è una cartella, non un foglio di calcolo.").arg(QDir::toNativeSeparators(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FailedRead(QStringLiteral("Impossibile aprire il file %1: %2.").arg(QuotedFileName(path), file.errorString()));
    // peek does not move the read position, so WholeFile later still reads from the first byte.
    const Format format = FormatOf(path, file.peek(8));
    if (format == Format::Unknown) {
        return FailedRead(QStringLiteral("Il file %1 non è un foglio di calcolo riconosciuto: "
                                     "i formati accettati sono .xls, .xlsx, .ods e .csv.").arg(QuotedFileName(path)));
    }
    ColumnA column;
    QString sheet;
    try {
        ReadColumn(path, format, file, column, sheet);
        // Checked after the reader has run, since only the reader sees whether any cell, in any
        // column, held something.
        if (!column.hasContent())
            throw SheetFailure{SheetProblem::Empty, {}};
        return column.finish(sheet);
    } catch (const SheetFailure& failure) {
        return FailedRead(Describe(path, failure));
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like an oversized file, with "memoria esaurita" as its
        // detail.
        return FailedRead(Describe(path, {SheetProblem::TooLarge, QStringLiteral("memoria esaurita")}));
    }
}
