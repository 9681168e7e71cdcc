/*
 * Stamps page numbers on a finished PDF. The bytes are written into a temporary directory, and
 * PdfWriter reads their page count. Each page is imported into a new document at the spot's size
 * and gets "Pagina n di m" drawn over it. The numbered file is then read back. Any file or writer
 * error throws KivoError through Fail, and both files go with the QTemporaryDir.
 */
#include "reports/PageNumbers.h"

#include "pdf/PdfWriter.h"
#include "platform/KivoError.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kSource = QStringLiteral("ReportEngine");

[[noreturn]] void Fail(const QString& what) {
    throw KivoError(ErrorNumber::Report, QStringLiteral("Impossibile creare il PDF: ") + what, kSource);
}

// encodeName gives the path in the file system's encoding, as the byte string PdfWriter takes.
std::string LocalName(const QString& path) { return QFile::encodeName(path).toStdString(); }

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        Fail(file.errorString());
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(file.errorString());
    return file.readAll();
}

// The writer reports errors through its number rather than by throwing, so it is checked after
// opening, after reading and after finishing.
void CheckWriter(const PdfWriter& writer) {
    if (writer.ErrNumber() != 0)
        Fail(QString::fromStdString(writer.ErrDescription()));
}

}  // namespace

QByteArray NumberPages(const QByteArray& pdf, const QString& title, const PageNumberSpot& spot) {
    QTemporaryDir dir;
    if (!dir.isValid())
        Fail(dir.errorString());
    const std::string pages = LocalName(dir.filePath(QStringLiteral("pagine.pdf")));
    const QString numbered = dir.filePath(QStringLiteral("numerate.pdf"));
    WriteFile(dir.filePath(QStringLiteral("pagine.pdf")), pdf);

    PdfWriter writer;
    writer.SetScale(0, 1);  // points
    writer.SetPaperSize(255, float(spot.page.width()), float(spot.page.height()));
    writer.SetDocProperty(title.toStdString(), {}, {}, "KIVO", "KIVO", {});
    writer.BeginDoc(LocalName(numbered));
    CheckWriter(writer);
    std::string ignoredTitle, subject, author;
    bool encrypted = false;
    const int count = writer.GetInfo(pages, ignoredTitle, subject, author, encrypted);
    CheckWriter(writer);
    const std::string colour = spot.colour.name().toStdString();
    // Pages count from 1, and a count of zero imports nothing. An error inside the loop surfaces
    // only at the check after EndDoc.
    for (int page = 1; page <= count; ++page) {
        writer.BeginPage();
        writer.ImportPage(pages, page, 0, 0, 0, 0);
        writer.SetFont("Arial", float(spot.fontSize), 0, 0);
        writer.SetColorText(colour);
        writer.DrawText(float(spot.rightBaseline.x()), float(spot.rightBaseline.y()),
                        QStringLiteral("Pagina %1 di %2").arg(page).arg(count).toStdString(), 2);
        writer.EndPage();
    }
    writer.EndDoc();
    CheckWriter(writer);
    return ReadFile(numbered);
}
