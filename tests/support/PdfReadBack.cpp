/*
 * Runs the poppler and qpdf command-line tools on a PDF and turns their output into text, a
 * pass-or-fail check or a page count, all through one helper that starts a process and waits for
 * it.
 */
#include "support/PdfReadBack.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString Run(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(program, arguments);
    // Waits at most a minute. An abnormal exit gives exit code -1, and only standard output is
    // kept.
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

QString PdfText(const QString& path) {
    QString text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // "-" sends the text to standard output. Runs of blanks and tabs become one blank, so layout
    // spacing does not decide a match.
    return text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

bool PdfChecks(const QString& path) {
    int exitCode = -1;
    Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &exitCode);
    return exitCode == 0;
}

int PdfPageCount(const QString& path) {
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Output without a "Pages:" line gives 0.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}
