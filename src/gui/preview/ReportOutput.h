#pragma once
// The last step of a report printed from a window: a preview window over the window, or a PDF file
// saved and opened with the desktop's viewer.

#include "reports/ReportEngine.h"
#include "startup/AppContext.h"

#include <QString>

class Dialogs;
class QWidget;

// Shows the report in a preview window (zoom, page navigation, printing, "Salva PDF" through
// `dialogs` proposing `proposedFile`) and returns that window, which deletes itself when closed.
// Throws KivoError.
QWidget* ShowReportPreview(ReportEngine& engine, Dialogs& dialogs, const QString& proposedFile, QWidget* parent = nullptr);

// Saves the PDF to `file` and opens it (telling the user when no viewer opens it), or shows the
// preview over `parent`, whose "Salva PDF" proposes the name of `file`.
void SaveOrPreview(ReportEngine& engine, AppContext& ctx, bool toFile, const QString& file, QWidget* parent);
