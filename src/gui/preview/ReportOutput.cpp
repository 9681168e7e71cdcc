/*
 * Finishes a report in one of two ways. It can show the engine's rendered PDF in a preview window,
 * or save the PDF to a file and open it on the desktop.
 */
#include "gui/preview/ReportOutput.h"

#include "gui/preview/ReportPreview.h"
#include "platform/DesktopOpen.h"

#include <QFileInfo>

QWidget* ShowReportPreview(ReportEngine& engine, Dialogs& dialogs, const QString& proposedFile, QWidget* parent) {
    const QByteArray pdf = engine.RenderPdf();
    return ShowPdfPreview(pdf, engine.TemplateName(), dialogs, proposedFile, parent);
}

void SaveOrPreview(ReportEngine& engine, AppContext& ctx, bool toFile, const QString& file, QWidget* parent) {
    if (!toFile) {
        // The preview's save dialog gets only the file name, not the whole path.
        ShowReportPreview(engine, *ctx.dialogs, QFileInfo(file).fileName(), parent);
        return;
    }
    engine.SaveAsPdf(file);
    DesktopOpenOrTell(*ctx.dialogs, file, QStringLiteral("Stampa"));
}
