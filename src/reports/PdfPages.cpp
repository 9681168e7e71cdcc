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
#include <memory>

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

// Lays the pieces out in order, each with the columns its table started with. The first run
// (which counts the pages) keeps the first pieces for the second (which draws them): keeping all
// of them would hold the whole report in memory again, laying all of them out twice costs time.
class PieceLayouts {
public:
    using Visit = std::function<void(const LaidOutPiece&)>;
    PieceLayouts(const std::vector<HtmlPiece>& pieces, qreal width) : pieces_(pieces), width_(width) {}

    // The first run: every piece laid out, the first ones kept.
    void firstRun(const Visit& visit) {
        std::unique_ptr<LaidOutPiece> last;
        const LaidOutPiece* previous = nullptr;
        for (size_t i = 0; i < pieces_.size(); ++i) {
            std::unique_ptr<LaidOutPiece> piece = layOut(i, previous);
            visit(*piece);
            if (i < kKeptPieces) {
                kept_.push_back(std::move(piece));
                previous = kept_.back().get();
            } else {
                last = std::move(piece);
                previous = last.get();
            }
        }
    }

    // The second run: the kept pieces, then the others laid out again, each let go once visited.
    void secondRun(const Visit& visit) {
        std::unique_ptr<LaidOutPiece> previous;
        for (size_t i = 0; i < pieces_.size(); ++i) {
            std::unique_ptr<LaidOutPiece> piece = i < kept_.size() ? std::move(kept_[i]) : layOut(i, previous.get());
            visit(*piece);
            previous = std::move(piece);
        }
        kept_.clear();
    }

private:
    std::unique_ptr<LaidOutPiece> layOut(size_t i, const LaidOutPiece* previous) const {
        const bool goesOn = previous && pieces_[i - 1].tableGoesOn;
        return std::make_unique<LaidOutPiece>(pieces_[i], width_, ReportFont(),
                                              goesOn ? previous->lastTableColumns() : QList<QTextLength>());
    }

    // 9,000 table rows: about 60 MB held, and about 0.7 s of a 50,000-row report not spent again.
    static constexpr size_t kKeptPieces = 60;
    const std::vector<HtmlPiece>& pieces_;
    qreal width_;
    std::vector<std::unique_ptr<LaidOutPiece>> kept_;
};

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

    // Every footer prints the page count, so a first run counts the pages and a second draws them.
    const std::vector<HtmlPiece> pieces = SplitIntoPieces(html, kRowsPerPiece);
    PieceLayouts layouts(pieces, body.width());
    QString title;
    PageFlow counter(body.height());
    layouts.firstRun([&](const LaidOutPiece& piece) {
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
    layouts.secondRun([&](const LaidOutPiece& piece) { flow.place(piece); });
    DrawFooter(painter, title, pageCount, pageCount, body);
    painter.end();
    return bytes;
}
