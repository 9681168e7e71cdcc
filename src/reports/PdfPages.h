#pragma once
// Turns a report's HTML into a PDF drawn by our own writer, with "Pagina n di m" at the foot of
// every page (see ReportDocument.h for the HTML understood).

#include <QByteArray>
#include <QString>
#include <string_view>

// Writes the PDF to `path`: aside first, then renamed into place once complete, so a failed or
// interrupted print never leaves half a file nor replaces a good one. Throws KivoError.
void HtmlToPdfFile(std::string_view html, const QString& path);
// The same PDF as bytes (for the preview). Throws KivoError.
QByteArray HtmlToPdf(const QString& html);
