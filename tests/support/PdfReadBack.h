#pragma once
// A written PDF read back with the poppler and qpdf tools, as a person's viewer would see it.

#include <QString>

// The text of a PDF as pdftotext reads it (blank runs folded to one blank); empty when unreadable.
QString PdfText(const QString& path);
// qpdf --check found no fault.
bool PdfChecks(const QString& path);
int PdfPageCount(const QString& path);
