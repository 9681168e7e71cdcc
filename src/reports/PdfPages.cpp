#include "reports/PdfPages.h"

#include "platform/KivoError.h"
#include "reports/PdfPagesFlow.h"
#include "reports/PdfPagesPieces.h"
#include "reports/PageNumbers.h"
#include "reports/PieceLayoutThread.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <memory>

namespace {

// The layout works in CSS pixels (96 per inch) like a browser, so templates size things in pt or
// px as they would for the screen; the painter scales up to the writer's resolution.
constexpr qreal kLayoutDpi = 96.0;
constexpr int kPdfDpi = 600;
constexpr qreal kMarginMm = 15.0;
constexpr qreal kFooterHeight = 28.0;  // layout pixels kept free at the foot of each page
constexpr qreal kFooterTextTop = 11.0;  // below the top of that space
constexpr int kFooterPixels = 10;
const QColor kFooterColour(120, 120, 120);
// Rows of a long table laid out together: a few pages' worth keeps each piece's layout cheap.
constexpr int kRowsPerPiece = 150;

QFont ReportFont() {
    QFont font(QStringLiteral("Nimbus Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.5);
    return font;
}

// The painter works in layout pixels; a point size would be taken at the writer's resolution.
QFont FooterFont() {
    QFont font = ReportFont();
    font.setPixelSize(kFooterPixels);
    return font;
}

// The rule and the title at the foot of a page; the page numbers are added once the count is known.
void DrawFooter(QPainter& painter, const QString& title, const QSizeF& body) {
    const QRectF area(0, body.height(), body.width(), kFooterHeight);
    painter.setFont(FooterFont());
    painter.setPen(QPen(kFooterColour, 0.6));
    painter.drawLine(QPointF(0, area.top() + 8), QPointF(body.width(), area.top() + 8));
    painter.drawText(area.adjusted(0, kFooterTextTop, 0, 0), Qt::AlignLeft | Qt::AlignTop, title);
}

// Where "Pagina n di m" goes: right-aligned on the title's baseline, in points from the page's corner.
PageNumberSpot NumberSpot(const QPageLayout& layout, const QSizeF& body) {
    constexpr qreal kPointsPerPixel = 72.0 / kLayoutDpi;
    const QRectF paint = layout.paintRectPoints();
    const qreal baseline = body.height() + kFooterTextTop + QFontMetricsF(FooterFont()).ascent();
    PageNumberSpot spot;
    spot.page = layout.fullRectPoints().size();
    spot.rightBaseline = QPointF(paint.left() + body.width() * kPointsPerPixel, paint.top() + baseline * kPointsPerPixel);
    spot.fontSize = kFooterPixels * kPointsPerPixel;
    spot.colour = kFooterColour;
    return spot;
}

}  // namespace

QByteArray HtmlToPdf(const QString& html) {
    const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                           QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    const QRectF paintMm = page.paintRect(QPageLayout::Millimeter);
    const QSizeF body(paintMm.width() / 25.4 * kLayoutDpi, paintMm.height() / 25.4 * kLayoutDpi - kFooterHeight);
    const std::vector<HtmlPiece> pieces = SplitIntoPieces(html, kRowsPerPiece);
    // Declared before the writer, so that it outlives it (see PieceLayoutThread).
    PieceLayoutThread layouts(pieces, body.width(), ReportFont);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString title;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfDpi);
        writer.setPageLayout(page);
        QPainter painter;
        if (!painter.begin(&writer))
            throw KivoError(ErrorNumber::Report, QStringLiteral("Impossibile creare il PDF"),
                            QStringLiteral("ReportEngine"));
        const qreal scale = writer.resolution() / kLayoutDpi;
        painter.scale(scale, scale);
        PageFlow flow(
            body.height(),
            [&](int) {
                DrawFooter(painter, title, body);
                writer.newPage();
            },
            [&](const LaidOutPiece& piece, qreal from, qreal to, qreal atY) {
                painter.save();
                painter.translate(0, atY);
                piece.drawPart(painter, from, to, body.width());
                painter.restore();
            });
        while (std::unique_ptr<LaidOutPiece> piece = layouts.next()) {
            if (title.isNull())
                title = piece->title();
            flow.place(*piece);
            layouts.giveBack(std::move(piece));
        }
        DrawFooter(painter, title, body);
        painter.end();
    }
    // The numbered file is the one handed on: its title and creator are set there.
    return NumberPages(bytes, title, NumberSpot(page, body));
}
