#include "reports/PdfPages.h"

#include "platform/FileErrors.h"
#include "platform/KivoError.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cstdio>
#include <sys/stat.h>

namespace {

const QString kSource = QStringLiteral("ReportEngine");

// Writes the report into a new file beside `path`, still named aside.
void WriteAside(std::string_view html, QTemporaryFile& aside, const QString& path) {
    aside.setFileTemplate(path + QStringLiteral(".XXXXXX"));
    if (!aside.open())
        throw FileWriteError(path, kSource);
    aside.close();
    const std::string error =
        report::WriteReportPdf(report::ReadReportHtml(html), QFile::encodeName(aside.fileName()).toStdString());
    if (!error.empty())
        throw KivoError(ErrorNumber::Report, QStringLiteral("Impossibile creare il PDF: ") + QString::fromStdString(error),
                        kSource);
}

}  // namespace

void HtmlToPdfFile(std::string_view html, const QString& path) {
    QTemporaryFile aside;
    WriteAside(html, aside, path);
    // A temporary file is private to its owner; the report takes the rights of the file it replaces,
    // or those of any new file, so that whoever read the reports before still can.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat replaced {};
    const mode_t mode = ::stat(QFile::encodeName(path).constData(), &replaced) == 0 ? replaced.st_mode & 07777
                                                                                      : 0666 & ~mask;
    ::chmod(QFile::encodeName(aside.fileName()).constData(), mode);
    // The rename replaces the old file in one step; a flush to disk per report would cost more than
    // a report takes, and a file lost to a power cut is printed again.
    if (std::rename(QFile::encodeName(aside.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw FileWriteError(path, kSource);
    aside.setAutoRemove(false);
}

QByteArray HtmlToPdf(const QString& html) {
    QTemporaryFile aside;
    const QByteArray utf8 = html.toUtf8();
    WriteAside(std::string_view(utf8.constData(), size_t(utf8.size())), aside, QDir::temp().filePath(QStringLiteral("kivo-stampa.pdf")));
    if (!aside.open())
        throw KivoError(ErrorNumber::Report, QStringLiteral("Impossibile creare il PDF: ") + aside.errorString(), kSource);
    return aside.readAll();
}
