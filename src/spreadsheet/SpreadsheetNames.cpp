#include "spreadsheet/SpreadsheetNames.h"

#include "spreadsheet/SpreadsheetFormats.h"
#include "spreadsheet/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

const QString kSpreadsheetFileFilter = QStringLiteral(
    "Fogli di calcolo (*.xls *.xlsx *.ods *.csv *.XLS *.XLSX *.ODS *.CSV);;"
    "Excel 97-2003 (*.xls *.XLS);;Excel (*.xlsx *.XLSX);;OpenDocument (*.ods *.ODS);;CSV (*.csv *.CSV)");

namespace {

enum class Format { Xls, Zip, Csv, Unknown };

const QByteArray kOle2Magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray kZipMagic("PK\x03\x04", 4);

// An encrypted .xlsx is not a zip but an OLE2 container holding an "EncryptionInfo" stream.
bool IsEncryptedOfficeContainer(const QByteArray& bytes)
{
    static const QByteArray name = QByteArray::fromRawData(
        reinterpret_cast<const char*>(u"EncryptionInfo"), 14 * 2);
    return bytes.contains(name);
}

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

QString Quoted(const QString& path)
{
    return u'"' + QFileInfo(path).fileName() + u'"';
}

QString Describe(const QString& path, const SheetFailure& failure)
{
    switch (failure.problem) {
    case SheetProblem::Encrypted:
        return QStringLiteral("Il file %1 è protetto da password: salvarlo senza password e riprovare.").arg(Quoted(path));
    case SheetProblem::Empty:
        return QStringLiteral("Il file %1 è vuoto: il primo foglio di lavoro non contiene dati.").arg(Quoted(path));
    case SheetProblem::Damaged:
        break;
    }
    return QStringLiteral("Il file %1 è danneggiato o non è un foglio di calcolo leggibile (%2).")
        .arg(Quoted(path), failure.detail);
}

// .xlsx and .ods are both zip archives; their table of contents tells them apart.
void ReadZippedColumnA(const QString& path, ColumnA& column)
{
    const ZipArchive archive(path);
    if (archive.contains("content.xml"))
        ReadOdsColumnA(archive, column);
    else if (archive.contains("xl/workbook.xml"))
        ReadXlsxColumnA(archive, column);
    else
        throw SheetFailure{SheetProblem::Damaged, QStringLiteral("archivio zip senza foglio di lavoro")};
}

void ReadColumn(const QString& path, Format format, const QByteArray& bytes, ColumnA& column)
{
    switch (format) {
    case Format::Xls:
        if (IsEncryptedOfficeContainer(bytes))
            throw SheetFailure{SheetProblem::Encrypted, {}};
        ReadXlsColumnA(path, column);
        return;
    case Format::Zip: ReadZippedColumnA(path, column); return;
    case Format::Csv: ReadCsvColumnA(bytes, column); return;
    case Format::Unknown: break;
    }
}

}  // namespace

bool ColumnA::put(int row, const QString& value)
{
    if (ended_ || row < 2)
        return !ended_;
    const int expected = static_cast<int>(names_.size()) + 2;
    if (row != expected || value.trimmed().isEmpty()) {
        ended_ = true;
        return false;
    }
    names_ << value;
    return true;
}

SpreadsheetNames ReadSpreadsheetNames(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("Impossibile aprire il file %1: %2.").arg(Quoted(path), file.errorString())};
    const QByteArray bytes = file.readAll();
    file.close();

    const Format format = FormatOf(path, bytes.left(8));
    if (format == Format::Unknown) {
        return {{}, QStringLiteral("Il file %1 non è un foglio di calcolo riconosciuto: "
                                   "i formati accettati sono .xls, .xlsx, .ods e .csv.").arg(Quoted(path))};
    }
    ColumnA column;
    try {
        ReadColumn(path, format, bytes, column);
        if (!column.hasContent())
            throw SheetFailure{SheetProblem::Empty, {}};
    } catch (const SheetFailure& failure) {
        return {{}, Describe(path, failure)};
    }
    return {column.names(), {}};
}
