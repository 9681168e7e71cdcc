#pragma once
// The preview window of a report: the PDF's pages with zoom and page navigation, "Stampa" (the
// system's print dialog) and "Salva PDF"; Escape closes it.

#include <QByteArray>
#include <QString>

class Dialogs;
class QPdfDocument;
class QPrinter;
class QWidget;

// Shows the PDF in a new window that deletes itself when closed, and returns it. "Salva PDF" asks
// for the file through `dialogs`, proposing `proposedFile`.
QWidget* ShowPdfPreview(const QByteArray& pdf, const QString& title, Dialogs& dialogs, const QString& proposedFile,
                        QWidget* parent = nullptr);

// Prints the document's pages within the printer's page range (all when none is set), each scaled
// to fit the printable area. False when the printer could not be started.
bool PrintPdfPages(QPdfDocument& document, QPrinter& printer);
