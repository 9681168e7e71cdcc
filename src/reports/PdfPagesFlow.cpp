#include "reports/PdfPagesFlow.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTimerEvent>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <limits>

namespace {

// Positions come from Qt's 1/64-pixel arithmetic; anything closer than this is the same place.
constexpr qreal kSamePlace = 0.01;

qreal CellPadding(const QTextTableCell& cell, const QTextTableFormat& table, QTextFormat::Property side) {
    const QTextCharFormat format = cell.format();
    return format.hasProperty(side) ? format.doubleProperty(side) : table.cellPadding();
}

// A cell's first or last block. (Found by position: a text cursor would register itself with the
// document, which costs more than the lookup.)
QTextBlock CellBlock(const QTextDocument& document, const QTextTableCell& cell, bool first) {
    return document.findBlock(first ? cell.firstPosition() : cell.lastPosition());
}

QRectF FirstBlockRect(const QAbstractTextDocumentLayout& layout, const QTextTableCell& cell) {
    return layout.blockBoundingRect(CellBlock(*layout.document(), cell, true));
}

// Where a row begins: the highest of its cells' first blocks less the cell's top padding. (Qt
// reports a cell's blocks without the padding, so this lies the padding above the true edge; the
// same holds for every row and for the end of the last one, so pieces and pages still meet.)
qreal RowTop(const QAbstractTextDocumentLayout& layout, const QTextTable& table, int row) {
    qreal top = std::numeric_limits<qreal>::max();
    const QTextTableFormat format = table.format();
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.isValid() && cell.row() == row && cell.column() == column)
            top = std::min(top, FirstBlockRect(layout, cell).top() -
                                    CellPadding(cell, format, QTextFormat::TableCellTopPadding));
    }
    return top;
}

// Where a row ends, measured the same way as its top.
qreal RowBottom(const QAbstractTextDocumentLayout& layout, const QTextTable& table, int row) {
    qreal bottom = std::numeric_limits<qreal>::lowest();
    const QTextTableFormat format = table.format();
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.isValid() && cell.column() == column)
            bottom = std::max(bottom, layout.blockBoundingRect(CellBlock(*layout.document(), cell, false)).bottom() +
                                          CellPadding(cell, format, QTextFormat::TableCellBottomPadding));
    }
    return bottom;
}

// The top of every row of a table, each measured once, and the end of its last row.
struct RowEdges {
    RowEdges(const QAbstractTextDocumentLayout& layout, const QTextTable& table)
        : rowsBottom(RowBottom(layout, table, table.rows() - 1)) {
        tops.reserve(size_t(table.rows()));
        for (int row = 0; row < table.rows(); ++row)
            tops.push_back(RowTop(layout, table, row));
    }
    qreal top(int row) const { return tops[size_t(row)]; }
    qreal bottom(int row) const { return size_t(row) + 1 < tops.size() ? tops[size_t(row) + 1] : rowsBottom; }

    std::vector<qreal> tops;
    qreal rowsBottom = 0;
};

// Each column's width as laid out, padding included; empty when a column has no cell of its own
// in the first rows.
QList<QTextLength> ColumnWidths(const QAbstractTextDocumentLayout& layout, const QTextTable& table) {
    QList<QTextLength> widths;
    const QTextTableFormat format = table.format();
    for (int column = 0; column < table.columns(); ++column) {
        const int rowsToTry = std::min(table.rows(), 4);
        int row = 0;
        for (; row < rowsToTry; ++row) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.column() == column && cell.columnSpan() == 1) {
                widths << QTextLength(QTextLength::FixedLength,
                                      FirstBlockRect(layout, cell).width() +
                                          CellPadding(cell, format, QTextFormat::TableCellLeftPadding) +
                                          CellPadding(cell, format, QTextFormat::TableCellRightPadding));
                break;
            }
        }
        if (row == rowsToTry)
            return {};
    }
    return widths;
}

// The first block of a row's first cell, or the last block of its last cell.
QTextBlock RowBlock(const QTextDocument& document, const QTextTable& table, int row, bool first) {
    for (int i = 0; i < table.columns(); ++i) {
        const int column = first ? i : table.columns() - 1 - i;
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.isValid() && cell.row() == row)
            return CellBlock(document, cell, first);
    }
    return {};
}

QTextTable* FirstTable(const QTextDocument& document) {
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    }
    return nullptr;
}

void FixColumns(const QTextDocument& document, const QList<QTextLength>& columns) {
    QTextTable* table = FirstTable(document);
    if (!table || columns.isEmpty() || table->columns() != columns.size())
        return;
    QTextTableFormat format = table->format();
    format.setColumnWidthConstraints(columns);
    table->setFormat(format);
}

}  // namespace

LaidOutPiece::LaidOutPiece(const HtmlPiece& piece, qreal width, const QFont& font, const QList<QTextLength>& columns)
    : document_(std::make_unique<QTextDocument>()) {
    QTextDocument& document = *document_;
    document.setUndoRedoEnabled(false);  // nothing is edited; spares the import its undo records
    document.setUseDesignMetrics(true);
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setHtml(piece.html);
    if (piece.continuesTable)
        FixColumns(document, columns);
    // One tall page: the page breaks are ours, and Qt's own paging of a table costs twice the layout.
    document.setTextWidth(width);
    collectBreaks();
    const bool hasTables = !tables_.empty();
    start_ = piece.continuesTable && hasTables ? tables_.front().headerBottom : 0;
    end_ = piece.tableGoesOn && hasTables ? tables_.back().rowsBottom : document.documentLayout()->documentSize().height();
}

void LaidOutPiece::handTo(QThread* thread) {
    // The layout leaves a zero-time timer behind (it announces the new size); a timer cannot move
    // between threads without the event loop of the thread it goes to, so it is delivered here.
    QObject* layout = document_->documentLayout();
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        for (int round = 0; round < 4 && !dispatcher->registeredTimers(layout).isEmpty(); ++round) {
            for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(layout)) {
                QTimerEvent event(timer.timerId);
                QCoreApplication::sendEvent(layout, &event);
            }
        }
    }
    document_->moveToThread(thread);
}

QString LaidOutPiece::title() const { return document_->metaInformation(QTextDocument::DocumentTitle); }

void LaidOutPiece::collectBreaks() {
    const QAbstractTextDocumentLayout& layout = *document_->documentLayout();
    for (QTextFrame::iterator it = document_->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            const QRectF box = layout.frameBoundingRect(frame);
            breaks_.push_back(box.top());
            breaks_.push_back(box.bottom());
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!table || table->rows() == 0)
                continue;
            const int headerRows = std::min(table->format().headerRowCount(), table->rows());
            const RowEdges rows(layout, *table);
            TableBand band{box.top(), box.top(), rows.rowsBottom};
            if (headerRows > 0) {
                band.top = rows.top(0);
                band.headerBottom = rows.bottom(headerRows - 1);
            }
            // The first row below the header stays with it.
            for (int row = headerRows + 1; row < table->rows(); ++row)
                breaks_.push_back(rows.top(row));
            for (int row = 0; row < table->rows(); ++row)
                rows_.push_back({rows.top(row), rows.bottom(row), RowBlock(*document_, *table, row, true),
                                 RowBlock(*document_, *table, row, false)});
            breaks_.push_back(band.rowsBottom);
            tables_.push_back(band);
            lastTableColumns_ = ColumnWidths(layout, *table);
        } else {
            const QTextBlock block = it.currentBlock();
            const QTextLayout* lines = block.layout();
            const qreal top = layout.blockBoundingRect(block).top();
            for (int i = 0; i < lines->lineCount(); ++i)
                breaks_.push_back(top + lines->lineAt(i).y());
            breaks_.push_back(layout.blockBoundingRect(block).bottom());
        }
    }
    std::sort(breaks_.begin(), breaks_.end());
}

qreal LaidOutPiece::lastBreakUpTo(qreal from, qreal limit) const {
    auto after = std::upper_bound(breaks_.begin(), breaks_.end(), limit + kSamePlace);
    if (after == breaks_.begin())
        return from;
    const qreal last = *std::prev(after);
    return last > from + kSamePlace ? last : from;
}

std::pair<qreal, qreal> LaidOutPiece::headerAt(qreal y) const {
    for (const TableBand& table : tables_) {
        if (table.headerBottom > table.top && y > table.headerBottom - kSamePlace && y < table.rowsBottom - kSamePlace)
            return {table.top, table.headerBottom};
    }
    return {0, 0};
}

void LaidOutPiece::setRowsVisible(size_t first, size_t end, qreal from, qreal to, bool onlyInside) const {
    for (size_t i = first; i < end; ++i) {
        const RowBand& row = rows_[i];
        const bool inside = row.bottom > from + kSamePlace && row.top < to - kSamePlace;
        if (!row.first.isValid() || !row.last.isValid())
            continue;
        for (QTextBlock block = row.first;; block = block.next()) {
            block.setVisible(inside || !onlyInside);
            if (block == row.last || !block.isValid())
                break;
        }
    }
}

void LaidOutPiece::drawPart(QPainter& painter, qreal from, qreal to, qreal width) const {
    // Only the rows next to the part can be drawn by mistake; the rest are left alone.
    const auto firstInside = std::partition_point(rows_.begin(), rows_.end(),
                                                  [&](const RowBand& row) { return row.bottom <= from + kSamePlace; });
    const auto endInside = std::partition_point(firstInside, rows_.end(),
                                                [&](const RowBand& row) { return row.top < to - kSamePlace; });
    const size_t first = size_t(std::max<std::ptrdiff_t>(firstInside - rows_.begin() - 2, 0));
    const size_t end = std::min(size_t(endInside - rows_.begin()) + 2, rows_.size());
    setRowsVisible(first, end, from, to, true);
    painter.save();
    painter.translate(0, -from);
    const QRectF part(0, from, width, to - from);
    painter.setClipRect(part);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = part.adjusted(0, 0.5, 0, -0.5);  // a block that only touches the part is not drawn
    document_->documentLayout()->draw(&painter, context);
    painter.restore();
    setRowsVisible(first, end, from, to, false);
}

PageFlow::PageFlow(qreal pageHeight, NewPage newPage, DrawSlice draw)
    : pageHeight_(pageHeight), newPage_(std::move(newPage)), draw_(std::move(draw)) {}

void PageFlow::place(const LaidOutPiece& piece) {
    qreal y = piece.start();
    while (y < piece.end() - kSamePlace) {
        if (pageFull_)
            nextPage();
        if (used_ == 0) {
            const auto [headerTop, headerBottom] = piece.headerAt(y);
            if (headerBottom > headerTop)
                draw(piece, headerTop, headerBottom);
        }
        const qreal limit = y + (pageHeight_ - used_);
        if (piece.end() <= limit + kSamePlace) {
            draw(piece, y, piece.end());
            hasContent_ = true;
            return;
        }
        qreal cut = piece.lastBreakUpTo(y, limit);
        if (cut <= y) {
            if (hasContent_) {  // what comes next fits on a page of its own
                pageFull_ = true;
                continue;
            }
            cut = limit;  // taller than a page: it has to be cut somewhere
        }
        draw(piece, y, cut);
        hasContent_ = true;
        pageFull_ = true;
        y = cut;
    }
}

void PageFlow::draw(const LaidOutPiece& piece, qreal from, qreal to) {
    if (draw_)
        draw_(piece, from, to, used_);
    used_ += to - from;
}

void PageFlow::nextPage() {
    ++page_;
    used_ = 0;
    hasContent_ = false;
    pageFull_ = false;
    if (newPage_)
        newPage_(page_);
}
