#include "reports/PdfPages.h"

#include "platform/KivoError.h"
#include "reports/PdfPagesFlow.h"
#include "reports/PdfPagesPieces.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <functional>

namespace {

// The layout works in CSS pixels (96 per inch) like a browser, so templates size things in pt or
// px as they would for the screen; the painter scales up to the writer's resolution.
constexpr qreal kLayoutDpi = 96.0;
constexpr int kPdfDpi = 600;
constexpr qreal kMarginMm = 15.0;
constexpr qreal kFooterHeight = 28.0;  // layout pixels kept free at the foot of each page
// Rows of a long table laid out together: a few pages' worth keeps each piece's layout cheap.
constexpr int kRowsPerPiece = 150;

QFont ReportFont() {
    QFont font(QStringLiteral("Nimbus Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.5);
    return font;
}

void DrawFooter(QPainter& painter, const QString& title, int page, int pageCount, const QSizeF& body) {
    const QRectF area(0, body.height(), body.width(), kFooterHeight);
    // The painter works in layout pixels; a point size would be taken at the writer's resolution.
    QFont font = ReportFont();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(QPen(QColor(120, 120, 120), 0.6));
    painter.drawLine(QPointF(0, area.top() + 8), QPointF(body.width(), area.top() + 8));
    const QRectF text = area.adjusted(0, 11, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, title);
    painter.drawText(text, Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("Pagina %1 di %2").arg(page).arg(pageCount));
}

// Every piece in order, laid out with the columns its table started with.
void ForEachLaidOut(const std::vector<HtmlPiece>& pieces, qreal width,
                    const std::function<void(const LaidOutPiece&)>& visit) {
    QList<QTextLength> columns;
    for (const HtmlPiece& piece : pieces) {
        const LaidOutPiece laidOut(piece, width, ReportFont(), columns);
        visit(laidOut);
        columns = piece.tableGoesOn ? laidOut.lastTableColumns() : QList<QTextLength>();
    }
}

}  // namespace

QByteArray HtmlToPdf(const QString& html) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);

    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("KIVO"));
    const QRectF paintMm = writer.pageLayout().paintRect(QPageLayout::Millimeter);
    const QSizeF body(paintMm.width() / 25.4 * kLayoutDpi, paintMm.height() / 25.4 * kLayoutDpi - kFooterHeight);

    // Every footer prints the page count, so a first run only counts the pages; keeping the laid
    // out pieces for the second would hold the whole report in memory again.
    const std::vector<HtmlPiece> pieces = SplitIntoPieces(html, kRowsPerPiece);
    QString title;
    PageFlow counter(body.height());
    ForEachLaidOut(pieces, body.width(), [&](const LaidOutPiece& piece) {
        if (title.isNull())
            title = piece.title();
        counter.place(piece);
    });
    const int pageCount = counter.pageCount();
    writer.setTitle(title);

    QPainter painter;
    if (!painter.begin(&writer))
        throw KivoError(ErrorNumber::Report, QStringLiteral("Impossibile creare il PDF"),
                        QStringLiteral("ReportEngine"));
    const qreal scale = writer.resolution() / kLayoutDpi;
    painter.scale(scale, scale);
    PageFlow flow(
        body.height(),
        [&](int page) {
            DrawFooter(painter, title, page, pageCount, body);
            writer.newPage();
        },
        [&](const LaidOutPiece& piece, qreal from, qreal to, qreal atY) {
            painter.save();
            painter.translate(0, atY);
            piece.drawPart(painter, from, to, body.width());
            painter.restore();
        });
    ForEachLaidOut(pieces, body.width(), [&](const LaidOutPiece& piece) { flow.place(piece); });
    DrawFooter(painter, title, pageCount, pageCount, body);
    painter.end();
    return bytes;
}
