/*
 * Measures text with Helvetica width tables, wraps styled runs into lines, sizes table columns and
 * rows, and flows a document's blocks down pages of a given body size. WrapText drives a
 * LineBuilder that fills a WrappedText with lines and their fragments. LayOutColumns and CellBox
 * give each cell its box, and RowHeight wraps every cell of a row to find the row's height. Flow
 * walks the blocks in order, keeping a y position on the current page and a pending bottom margin.
 * It records one placement per line, rule, table row or part of a tall row.
 */
#include "reports/ReportLayout.h"

#include "pdf/FontMetrics.h"

#include <algorithm>

namespace report {
namespace {

// Bold text is measured with the bold table and all other text with the regular one. Widths are in
// thousandths of the font size.
const pdf::WidthTable& Widths(const TextStyle& style) {
    return style.bold ? pdf::widths::kHelveticaBold : pdf::widths::kHelvetica;
}

// A run is a line break only when it is exactly one '\n'. Any other '\n' is measured as an
// ordinary character, because words are cut only at spaces.
bool IsBreak(const ReportDocument& doc, const Run& run) { return run.length == 1 && doc.text[run.start] == '\n'; }

// Builds lines fragment by fragment.
class LineBuilder {
public:
    // Clears the output and opens one line, so lines.back() is valid for the builder's whole life.
    LineBuilder(WrappedText& out, float width) : out_(out), width_(width) {
        out_.fragments.clear();
        out_.lines.clear();
        out_.height = 0;
        startLine();
    }

    // Text that continues the line's last fragment in the same run extends that fragment, so a
    // word and its blanks become one fragment. The line's width ends after wordWidth, while x also
    // moves past spaceWidth, so trailing blanks count toward the next fit but not toward the
    // width.
    void place(std::uint32_t run, std::uint32_t from, std::uint32_t length, float wordWidth, float spaceWidth,
               const TextStyle& style) {
        Line& line = out_.lines.back();
        Fragment* last = line.fragmentCount > 0 ? &out_.fragments.back() : nullptr;
        if (last != nullptr && last->run == run && last->from + last->length == from)
            last->length += length;
        else
            addFragment(run, from, length);
        line.width = x_ + wordWidth;
        x_ += wordWidth + spaceWidth;
        grow(style);
    }
    // The 0.01 point of slack keeps float rounding from pushing on a word that fits exactly.
    bool fits(float wordWidth) const { return x_ + wordWidth <= width_ + 0.01f; }
    bool lineEmpty() const { return out_.lines.back().fragmentCount == 0; }
    void grow(const TextStyle& style) {
        Line& line = out_.lines.back();
        line.height = std::max(line.height, style.size * kLineHeight);
        line.ascent = std::max(line.ascent, style.size * kAscent);
    }
    void endLine() {
        finishLine();
        startLine();
    }
    // A text with no content still yields one line, as tall as emptyStyle. Empty paragraphs and
    // cells therefore keep a height.
    void finish(const TextStyle& emptyStyle) {
        if (out_.lines.back().height == 0)
            grow(emptyStyle);
        finishLine();
    }
    float lineStart() const { return x_; }

private:
    void addFragment(std::uint32_t run, std::uint32_t from, std::uint32_t length) {
        out_.fragments.push_back({run, from, length, x_});
        ++out_.lines.back().fragmentCount;
    }
    void startLine() {
        Line line;
        line.firstFragment = static_cast<std::uint32_t>(out_.fragments.size());
        line.top = out_.height;
        out_.lines.push_back(line);
        x_ = 0;
    }
    void finishLine() { out_.height += out_.lines.back().height; }

    WrappedText& out_;
    float width_;
    float x_ = 0;
};

// Lays a word longer than the line out over as many lines as it needs, a character at a time.
void PlaceLongWord(LineBuilder& lines, std::uint32_t runIndex, std::string_view text, std::uint32_t from,
                   std::uint32_t length, const TextStyle& style, const pdf::WidthTable& widths) {
    // The i > start test gives every line at least one character, so even a character wider than
    // the line makes progress. With a 20-point line and 6-point characters, the fourth character
    // brings the width to 24, so three characters (18 points) stay and the fourth starts the next
    // line.
    std::uint32_t start = from;
    float width = 0;
    for (std::uint32_t i = from; i < from + length; ++i) {
        const float w = widths[static_cast<unsigned char>(text[i])] * style.size / 1000;
        if (i > start && !lines.fits(width + w)) {
            lines.place(runIndex, start, i - start, width, 0, style);
            lines.endLine();
            start = i;
            width = 0;
        }
        width += w;
    }
    lines.place(runIndex, start, from + length - start, width, 0, style);
}

}  // namespace

// Sums the integer widths first and scales once: a total of 500 at 10 points gives 5 points.
float TextWidth(std::string_view cp1252, const TextStyle& style) {
    const pdf::WidthTable& widths = Widths(style);
    unsigned sum = 0;
    for (char c : cp1252)
        sum += widths[static_cast<unsigned char>(c)];
    return static_cast<float>(sum) * style.size / 1000;
}

// Words end only at spaces. A word that does not fit ends the current line if anything is already
// on it. A word too long even for an empty line is split by PlaceLongWord. Blanks at the start of
// a line are dropped unless the style keeps white space.
void WrapText(const ReportDocument& doc, RunRange range, std::uint16_t emptyStyle, float width, WrappedText& out) {
    LineBuilder lines(out, width);
    for (std::uint32_t r = range.first; r < range.first + range.count; ++r) {
        const Run& run = doc.runs[r];
        const TextStyle& style = doc.styles[run.style];
        // The break's style sizes the line it ends, so an empty line between two breaks is as tall
        // as the break's text.
        if (IsBreak(doc, run)) {
            lines.grow(style);
            lines.endLine();
            continue;
        }
        const pdf::WidthTable& widths = Widths(style);
        const std::string_view text = doc.text;
        const float spaceWidth = widths[' '] * style.size / 1000;
        std::uint32_t at = run.start;
        const std::uint32_t end = run.start + run.length;
        while (at < end) {
            // A word and the blanks after it: a line may end after the blanks.
            std::uint32_t wordEnd = at;
            unsigned sum = 0;
            while (wordEnd < end && text[wordEnd] != ' ')
                sum += widths[static_cast<unsigned char>(text[wordEnd++])];
            std::uint32_t blanksEnd = wordEnd;
            while (blanksEnd < end && text[blanksEnd] == ' ')
                ++blanksEnd;
            const float wordWidth = static_cast<float>(sum) * style.size / 1000;
            const float blanks = static_cast<float>(blanksEnd - wordEnd) * spaceWidth;
            if (!lines.fits(wordWidth) && !lines.lineEmpty())
                lines.endLine();
            if (lines.lineEmpty() && wordEnd == at && !style.preWrap) {
                at = blanksEnd;  // no line starts with a blank
                continue;
            }
            // lineStart() is 0 only on a line that has nothing on it yet, so a long word is split
            // only once it has a line to itself.
            if (!lines.fits(wordWidth) && lines.lineStart() == 0)
                PlaceLongWord(lines, r, text, at, wordEnd - at, style, widths);
            else
                lines.place(r, at, wordEnd - at, wordWidth, 0, style);
            // The blanks add nothing to the line's width but move x on, so the next word is placed
            // after them.
            if (blanksEnd > wordEnd)
                lines.place(r, wordEnd, blanksEnd - wordEnd, 0, blanks, style);
            at = blanksEnd;
        }
    }
    lines.finish(doc.styles[emptyStyle]);
}

// The column count is the widest row, counted in colspans. For a 500-point table of three columns
// with spacing 2, inner is 500 - 4 x 2 = 492. With widths of 20%, 0 and 0, the first column is 100
// points, the other two are (492 - 100) / 2 = 196 each, and the columns start at 2, 104 and 302.
TableColumns LayOutColumns(const Table& table, float available) {
    size_t count = 0;
    for (const Row& row : table.rows) {
        size_t span = 0;
        for (std::uint32_t c = 0; c < row.cellCount; ++c)
            span += table.cells[row.firstCell + c].colspan;
        count = std::max(count, span);
    }
    TableColumns columns;
    columns.tableWidth = available * table.widthPercent / 100;
    if (count == 0)
        return columns;
    // The first width given for a column holds; the columns without one share what is left.
    std::vector<float> percent(count, 0);
    for (const Row& row : table.rows) {
        size_t column = 0;
        for (std::uint32_t c = 0; c < row.cellCount; ++c) {
            const Cell& cell = table.cells[row.firstCell + c];
            // Only single-column cells give a column its width, and a cell that spans columns
            // gives none.
            if (cell.colspan == 1 && percent[column] == 0)
                percent[column] = cell.widthPercent;
            column += cell.colspan;
        }
    }
    const float inner = columns.tableWidth - table.cellSpacing * static_cast<float>(count + 1);
    float given = 0;
    size_t open = 0;
    for (float p : percent) {
        given += p * columns.tableWidth / 100;
        open += p == 0;
    }
    // Given widths are scaled down together when they ask for more than inner. For example, 60%
    // and 60% of 500 ask for 600 of 494, so each becomes about 247 and the open columns get no
    // width.
    const float scale = given > inner ? inner / given : 1;
    const float share = open > 0 ? std::max(0.0f, inner - given * scale) / static_cast<float>(open) : 0;
    float x = table.cellSpacing;
    for (float p : percent) {
        const float w = p > 0 ? p * columns.tableWidth / 100 * scale : share;
        columns.left.push_back(x);
        columns.width.push_back(w);
        x += w + table.cellSpacing;
    }
    return columns;
}

// A spanning cell runs from the left of its first column to the right of its last, the spacing
// between them included. Columns past the last one are clamped to it.
void CellBox(const TableColumns& columns, const Table& table, std::uint32_t column, const Cell& cell, float& left,
             float& width) {
    const size_t first = std::min<size_t>(column, columns.left.size() - 1);
    const size_t last = std::min<size_t>(column + cell.colspan - 1, columns.left.size() - 1);
    left = columns.left[first];
    width = columns.left[last] + columns.width[last] - left;
    (void)table;
}

// The border adds to the padding. The insets are taken on both sides of a cell's text.
float CellInsetX(const Table& table) { return table.cellPadding + (table.border ? 1.875f : 0); }
float CellInsetY(const Table& table) { return table.cellPadding + (table.border ? 0.375f : 0); }

namespace {

// The height of a row: its tallest cell, with the padding around the text.
float RowHeight(const ReportDocument& doc, const Table& table, const TableColumns& columns, const Row& row,
                WrappedText& scratch) {
    float height = 0;
    std::uint32_t column = 0;
    for (std::uint32_t c = 0; c < row.cellCount; ++c) {
        const Cell& cell = table.cells[row.firstCell + c];
        float left = 0, width = 0;
        CellBox(columns, table, column, cell, left, width);
        // WrapText clears scratch on each call, so only the height is kept from each cell.
        WrapText(doc, cell.content, cell.style, width - 2 * CellInsetX(table), scratch);
        height = std::max(height, scratch.height + 2 * CellInsetY(table));
        column += cell.colspan;
    }
    return height;
}

class Flow {
public:
    // y_ is measured from the top of the current page's body. Placements take pageCount - 1 as
    // their page, so newPage sends the placements that follow to the next page.
    Flow(const ReportDocument& doc, const PageGeometry& geometry) : doc_(doc), bodyHeight_(geometry.bodyHeight()),
                                                                     bodyWidth_(geometry.bodyWidth()) {}
    PageLayout run();

private:
    void paragraph(std::uint32_t index, const Block& block);
    void rule(std::uint32_t index, const Block& block);
    void table(std::uint32_t index, const Block& block);
    struct TableRows {
        std::uint32_t block;
        const Table& table;
        std::vector<std::pair<std::uint32_t, float>> header;  // rows repeated on each page, with their heights
        float headerHeight;
    };
    void tablePage(const TableRows& rows, bool withHeader);
    void placeHeader(const TableRows& rows);
    void placeTallRow(const TableRows& rows, const TableColumns& columns, std::uint32_t r, float height);
    void gap(float margin);
    void newPage();
    bool fits(float height) const { return y_ + height <= bodyHeight_ + 0.01f; }
    void place(std::uint32_t block, std::uint32_t item, float height);

    const ReportDocument& doc_;
    float bodyHeight_, bodyWidth_;
    PageLayout layout_;
    float y_ = 0;
    float pendingMargin_ = 0;  // the bottom margin of the block above, not yet added
    WrappedText scratch_;
};

void Flow::newPage() {
    ++layout_.pageCount;
    y_ = 0;
    pendingMargin_ = 0;
}

// Touching margins of paragraphs and rules collapse into the larger; none is kept at the top of a page.
void Flow::gap(float marginTop) {
    // At y 0, the top of a page, neither margin is added.
    if (y_ > 0)
        y_ += std::max(pendingMargin_, marginTop);
    pendingMargin_ = 0;
}

void Flow::place(std::uint32_t block, std::uint32_t item, float height) {
    layout_.placements.push_back({layout_.pageCount - 1, y_, height, block, item});
    y_ += height;
}

// A paragraph may break between any two lines. A line too tall for what is left moves to a new
// page only when the page already holds something, so a line taller than the body is still placed
// instead of opening pages without end.
void Flow::paragraph(std::uint32_t index, const Block& block) {
    gap(block.marginTop);
    WrapText(doc_, block.content, block.style, bodyWidth_, scratch_);
    for (std::uint32_t i = 0; i < scratch_.lines.size(); ++i) {
        const float height = scratch_.lines[i].height;
        if (!fits(height) && y_ > 0)
            newPage();
        place(index, i, height);
    }
    pendingMargin_ = block.marginBottom;
}

// A rule takes a line of its own and is drawn across the middle of it.
void Flow::rule(std::uint32_t index, const Block& block) {
    gap(block.marginTop);
    const float height = doc_.styles[block.style].size * kLineHeight;
    if (!fits(height) && y_ > 0)
        newPage();
    place(index, 0, height);
    pendingMargin_ = block.marginBottom;
}

// The bottom margin of a paragraph above a table is not kept: a heading sits on its table.
void Flow::table(std::uint32_t index, const Block& block) {
    // The block's own margins are not read, and the table starts one cellSpacing below y_.
    pendingMargin_ = 0;
    const Table& t = doc_.tables[block.table];
    const TableColumns columns = LayOutColumns(t, bodyWidth_);
    TableRows rows{index, t, {}, 0};
    bool bodyStarted = false;
    y_ += t.cellSpacing;
    for (std::uint32_t r = 0; r < t.rows.size(); ++r) {
        const Row& row = t.rows[r];
        const float height = RowHeight(doc_, t, columns, row, scratch_);
        // Only header rows that come before the first body row repeat. A header row further down
        // is placed as a body row.
        if (row.header && !bodyStarted) {
            rows.header.emplace_back(r, height);
            rows.headerHeight += height + t.cellSpacing;
            continue;
        }
        const bool first = !bodyStarted;
        bodyStarted = true;
        // The header goes with the first row; on a new page it comes again above the next one.
        const float needed = (first ? rows.headerHeight : 0) + height;
        // A y_ of cellSpacing means the table starts at the top of a page, where a new page would
        // not help. The first body row moves to a new page without a header, because placeHeader
        // follows below. Later rows take a new page with the header repeated.
        if (!fits(needed) && (y_ > t.cellSpacing || !first))
            tablePage(rows, !first);
        if (first)
            placeHeader(rows);
        // A row that cannot fit under the header on an empty page is cut. With a body of 700, a
        // header of 40 and spacing 2, that is any row over 656.
        if (height > bodyHeight_ - rows.headerHeight - 2 * t.cellSpacing)
            placeTallRow(rows, columns, r, height);
        else
            place(index, r, height);
        y_ += t.cellSpacing;
    }
    // The rows of a header-only table are placed once, like body rows, and nothing repeats on the
    // pages after.
    if (!bodyStarted)  // a table of header rows only
        for (const auto& [headerRow, headerRowHeight] : rows.header) {
            if (!fits(headerRowHeight) && y_ > t.cellSpacing)
                tablePage(rows, false);
            place(index, headerRow, headerRowHeight);
            y_ += t.cellSpacing;
        }
}

void Flow::tablePage(const TableRows& rows, bool withHeader) {
    newPage();
    y_ = rows.table.cellSpacing;
    if (withHeader)
        placeHeader(rows);
}

void Flow::placeHeader(const TableRows& rows) {
    for (const auto& [headerRow, headerRowHeight] : rows.header) {
        place(rows.block, headerRow, headerRowHeight);
        y_ += rows.table.cellSpacing;
    }
}

// A row taller than a page is cut between lines of its cells, so that none of it is lost; it starts
// on the page where it comes unless less than this is left there.
constexpr float kTallRowLeast = 24;

// Every line bottom of every cell is a possible cut. Each page takes the room left, then draws
// back to the lowest cut within it that lies past from, so no line is split. When no cut lies in
// that span, the room is taken whole and a line is cut. With room 300 and cuts at 290 and 305, the
// first part ends at 290 and the next part starts there.
void Flow::placeTallRow(const TableRows& rows, const TableColumns& columns, std::uint32_t r, float height) {
    std::vector<float> cuts;  // the bottoms of the lines of every cell, from the top of the row
    std::uint32_t column = 0;
    const Row& row = rows.table.rows[r];
    for (std::uint32_t c = 0; c < row.cellCount; ++c) {
        const Cell& cell = rows.table.cells[row.firstCell + c];
        float left = 0, width = 0;
        CellBox(columns, rows.table, column, cell, left, width);
        column += cell.colspan;
        WrapText(doc_, cell.content, cell.style, width - 2 * CellInsetX(rows.table), scratch_);
        for (const Line& line : scratch_.lines)
            cuts.push_back(CellInsetY(rows.table) + line.top + line.height);
    }
    std::sort(cuts.begin(), cuts.end());
    float from = 0;
    while (true) {
        // A fresh page holds only the header, so moving to another page would gain nothing.
        const bool freshPage = y_ <= rows.table.cellSpacing + rows.headerHeight + 0.01f;
        if (bodyHeight_ - y_ < kTallRowLeast && !freshPage) {
            tablePage(rows, true);
            continue;
        }
        // Some of it goes on every page, even under a header that leaves no room: the layout ends.
        const float room = std::max(bodyHeight_ - y_, kTallRowLeast);
        float to = std::min(height, from + room);
        if (to < height) {
            const auto below = std::upper_bound(cuts.begin(), cuts.end(), to + 0.01f);
            if (below != cuts.begin() && *(below - 1) > from + 0.01f)
                to = *(below - 1);
        }
        // The part's offset into the row, from, goes with the placement so that the part can be
        // drawn from that point.
        layout_.placements.push_back({layout_.pageCount - 1, y_, to - from, rows.block, r, from});
        y_ += to - from;
        from = to;
        if (from >= height - 0.01f)
            return;
        tablePage(rows, true);
    }
}

// Blocks are laid out in document order, each starting from the y_ and pending margin the one
// before left.
PageLayout Flow::run() {
    for (std::uint32_t i = 0; i < doc_.blocks.size(); ++i) {
        const Block& block = doc_.blocks[i];
        switch (block.kind) {
        case Block::Kind::Paragraph:
            paragraph(i, block);
            break;
        case Block::Kind::Rule:
            rule(i, block);
            break;
        case Block::Kind::Table:
            table(i, block);
            break;
        }
    }
    // layout_ is moved out, so run is called only once per Flow, as LayOutPages does.
    return std::move(layout_);
}

}  // namespace

PageLayout LayOutPages(const ReportDocument& doc, const PageGeometry& geometry) { return Flow(doc, geometry).run(); }

}  // namespace report
