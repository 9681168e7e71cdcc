#pragma once
// Lays the pieces of a report out one at a time, each as one tall rich-text page, and flows them
// onto the printed pages: a page ends only between lines of text or between table rows, a row is
// never cut unless it is taller than a page, and a table's header rows repeat at the top of every
// page its rows go on to.

#include "reports/PdfPagesPieces.h"

#include <QFont>
#include <QList>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLength>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

// One piece laid out, with the places where a page may end.
class LaidOutPiece {
public:
    // `columns` (when not empty) fixes the columns of the piece's first table: the rows that go on
    // from an earlier piece keep the columns that piece gave them.
    LaidOutPiece(const HtmlPiece& piece, qreal width, const QFont& font, const QList<QTextLength>& columns);

    // Draws the part from `from` to `to` with its top at the painter's origin. Qt draws a table
    // row beyond each edge of the part too (clipped away, but its text would still be in the
    // file), so the rows outside are hidden while the part is drawn.
    void drawPart(QPainter& painter, qreal from, qreal to, qreal width) const;
    QString title() const;
    // Gives the laid-out document to another thread, for drawing there.
    void handTo(QThread* thread);
    qreal start() const { return start_; }
    qreal end() const { return end_; }
    // The lowest place in (from, limit] where a page may end; `from` when there is none.
    qreal lastBreakUpTo(qreal from, qreal limit) const;
    // The header rows to repeat on a new page that starts at `y`: an empty range when none.
    std::pair<qreal, qreal> headerAt(qreal y) const;
    // The column widths of the last table, for the piece that goes on with its rows.
    QList<QTextLength> lastTableColumns() const { return lastTableColumns_; }

private:
    struct TableBand {
        qreal top, headerBottom, rowsBottom;
    };
    struct RowBand {
        qreal top, bottom;
        QTextBlock first, last;  // the blocks of all its cells
    };
    void setRowsVisible(size_t first, size_t end, qreal from, qreal to, bool onlyInside) const;
    void collectBreaks();

    std::unique_ptr<QTextDocument> document_;
    qreal start_ = 0;
    qreal end_ = 0;
    std::vector<qreal> breaks_;  // ascending
    std::vector<TableBand> tables_;
    std::vector<RowBand> rows_;  // every table row, top to bottom
    QList<QTextLength> lastTableColumns_;
};

// Places pieces one after the other on pages of the given height and hands each visible part to
// the painter callbacks; with no callbacks it only counts the pages.
class PageFlow {
public:
    using NewPage = std::function<void(int page)>;  // page from 0
    using DrawSlice = std::function<void(const LaidOutPiece&, qreal from, qreal to, qreal atY)>;

    PageFlow(qreal pageHeight, NewPage newPage = {}, DrawSlice draw = {});
    void place(const LaidOutPiece& piece);
    int pageCount() const { return page_ + 1; }

private:
    void draw(const LaidOutPiece& piece, qreal from, qreal to);
    void nextPage();

    qreal pageHeight_;
    NewPage newPage_;
    DrawSlice draw_;
    int page_ = 0;
    qreal used_ = 0;          // height already filled on the current page
    bool hasContent_ = false;  // anything beyond a repeated header on the current page
    bool pageFull_ = false;    // the next slice starts a new page
};
