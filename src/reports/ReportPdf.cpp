/*
 * Turns a PageLayout into PDF pages. WriteReportPdf lays the document out first, so the page count
 * is known, then configures the writer and hands the layout to a Painter. Painter walks the
 * placements in page order: it opens each page, draws every placement that belongs to it, then
 * draws the footer with the page number. Paragraph lines, table rows and rules are drawn from the
 * placement's block, and the wrapped text of the current paragraph and the columns of the current
 * table are cached between placements. Pen sits in front of the writer and sends font, colour and
 * line-width changes only when they differ from the last ones sent on the page.
 */
#include "reports/ReportPdf.h"

#include "pdf/PdfWriter.h"
#include "pdf/Win1252.h"
#include "reports/ReportLayout.h"

#include <cstdio>

namespace report {
namespace {

constexpr int kFlate = 2;
constexpr int kCompressionLevel = 1;
constexpr int kAlignLeft = 1, kAlignRight = 2;
constexpr float kFooterRuleGap = 6;     // below the body
constexpr float kFooterTextTop = 8.25f;  // below the body
constexpr float kFooterFontSize = 7.5f;
constexpr std::uint32_t kFooterColour = 0x787878;
constexpr std::uint32_t kRuleColour = 0x808080;

// Formats the low 24 bits as the writer's colour text, e.g. 0x787878 becomes "#787878"; the buffer
// holds the seven characters and the terminator.
std::string Hex(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
    return text;
}

// Sets fonts and colours on the writer only when they change: most lines keep the last ones.
class Pen {
public:
    explicit Pen(PdfWriter& writer) : writer_(writer) {}
    // Each page's content starts from the reader's defaults, so everything is set again on it.
    void forget() {
        hasFont_ = false;
        textColour_ = fillColour_ = lineColour_ = kNoColour;
        lineWidth_ = -1;
    }
    void text(const TextStyle& style) {
        if (!hasFont_ || style.size != size_ || style.bold != bold_) {
            writer_.SetFont("Arial", style.size, style.bold ? 1 : 0, 0);
            size_ = style.size;
            bold_ = style.bold;
            hasFont_ = true;
        }
        if (style.colour != textColour_) {
            writer_.SetColorText(Hex(style.colour));
            textColour_ = style.colour;
        }
    }
    void fill(std::uint32_t rgb) {
        if (rgb != fillColour_) {
            writer_.SetColorFill(Hex(rgb));
            fillColour_ = rgb;
        }
    }
    void line(std::uint32_t rgb, float width) {
        if (rgb != lineColour_) {
            writer_.SetColorLine(Hex(rgb));
            lineColour_ = rgb;
        }
        if (width != lineWidth_) {
            writer_.SetLineWidth(width);
            lineWidth_ = width;
        }
    }

private:
    PdfWriter& writer_;
    // hasFont_ false, kNoColour and a width of -1 mean nothing has been sent yet, so the first
    // request of each kind on a page reaches the writer.
    bool hasFont_ = false;
    float size_ = 0;
    bool bold_ = false;
    std::uint32_t textColour_ = kNoColour;
    std::uint32_t fillColour_ = kNoColour;
    std::uint32_t lineColour_ = kNoColour;
    float lineWidth_ = -1;
};

// Holds the state shared between placements, namely the wrapped text, the table columns and the
// pen, so one Painter draws one layout from its first page on.
class Painter {
public:
    Painter(const ReportDocument& doc, const PageGeometry& geometry, PdfWriter& writer)
        : doc_(doc), geometry_(geometry), writer_(writer), pen_(writer) {}
    void draw(const PageLayout& layout);

private:
    // `opens` and `closes`: the first and the last placement of its block on the page.
    void drawPlacement(const Placement& placement, bool opens, bool closes);
    void drawFrameSides(const Table& table, const Placement& placement, bool opens, bool closes);
    void drawParagraphLine(const Block& block, std::uint32_t line, float top);
    void drawRow(const Table& table, const Row& row, const Placement& placement);
    void drawLine(const WrappedText& wrapped, const Line& line, float left, float top, float width, Align align);
    void drawFooter(std::uint32_t page, std::uint32_t pageCount);

    const ReportDocument& doc_;
    const PageGeometry& geometry_;
    PdfWriter& writer_;
    Pen pen_;
    // Shared by paragraph lines and table cells: drawRow wraps cell text into it and then resets
    // wrappedBlock_, so the next paragraph line wraps its block again.
    WrappedText wrapped_;
    std::uint32_t wrappedBlock_ = UINT32_MAX;  // the paragraph whose lines wrapped_ holds
    std::uint32_t columnsTable_ = UINT32_MAX;  // the table whose columns columns_ holds
    TableColumns columns_;
};

void Painter::drawLine(const WrappedText& wrapped, const Line& line, float left, float top, float width, Align align) {
    // Alignment moves the whole line inside `width` by the room its text leaves: width 100 and a
    // line of 60 give a shift of 40 when right aligned, 20 when centred and 0 otherwise.
    float shift = 0;
    if (align == Align::Right)
        shift = width - line.width;
    else if (align == Align::Centre)
        shift = (width - line.width) / 2;
    // Line tops are relative to the top of the wrapped text, and the baseline sits one ascent
    // below the line's top.
    const float baseline = top + line.top + line.ascent;
    for (std::uint32_t f = line.firstFragment; f < line.firstFragment + line.fragmentCount; ++f) {
        const Fragment& fragment = wrapped.fragments[f];
        const Run& run = doc_.runs[fragment.run];
        const std::string_view bytes = std::string_view(doc_.text).substr(fragment.from, fragment.length);
        // A fragment of blanks only draws nothing, so no font or text call is made for it.
        if (bytes.find_first_not_of(' ') == std::string_view::npos)
            continue;
        pen_.text(doc_.styles[run.style]);
        // The document holds Windows-1252 bytes, which are converted to UTF-8 for the writer; each
        // fragment is placed left aligned at its own x, so alignment comes only from the shared
        // shift.
        writer_.DrawText(left + shift + fragment.x, baseline, pdf::Win1252ToUtf8(bytes), kAlignLeft);
    }
}

void Painter::drawParagraphLine(const Block& block, std::uint32_t line, float top) {
    // The block's index is recovered from its address, which requires `block` to be an element of
    // doc_.blocks.
    const auto index = static_cast<std::uint32_t>(&block - doc_.blocks.data());
    // Lines of one paragraph arrive one after another, so the paragraph is wrapped at its first
    // line and reused for the rest.
    if (wrappedBlock_ != index) {
        WrapText(doc_, block.content, block.style, geometry_.bodyWidth(), wrapped_);
        wrappedBlock_ = index;
    }
    const Line& l = wrapped_.lines[line];
    // placement.top is where this line starts, while drawLine adds the line's own top again, so
    // that top is taken off here.
    drawLine(wrapped_, l, 0, top - l.top, geometry_.bodyWidth(), block.align);
}

// Draws the row, or the part of it the placement holds: the lines that start in that part.
void Painter::drawRow(const Table& table, const Row& row, const Placement& placement) {
    const float top = placement.top, height = placement.height;
    const float insetX = CellInsetX(table), insetY = CellInsetY(table);
    // column counts grid columns and advances by each cell's colspan, so a cell spanning two
    // columns puts the next cell two columns further on.
    std::uint32_t column = 0;
    for (std::uint32_t c = 0; c < row.cellCount; ++c) {
        const Cell& cell = table.cells[row.firstCell + c];
        float left = 0, width = 0;
        CellBox(columns_, table, column, cell, left, width);
        column += cell.colspan;
        // A cell's own background wins over the row's, and with neither set nothing is filled; the
        // fill covers only this placement's part of the row.
        const std::uint32_t background = cell.background != kNoColour ? cell.background : row.background;
        if (background != kNoColour) {
            pen_.fill(background);
            writer_.DrawRectangle(left, top, width, height, "F");
        }
        WrapText(doc_, cell.content, cell.style, width - 2 * insetX, wrapped_);
        wrappedBlock_ = UINT32_MAX;
        for (const Line& line : wrapped_.lines) {
            const float lineTop = insetY + line.top;
            // A line is drawn in the part its top falls in, [from, from + height), with 0.01 point
            // of slack against rounding; with from 700, a line starting 710 points into the row is
            // drawn 10 points below the placement's top.
            if (lineTop >= placement.from - 0.01f && lineTop < placement.from + height - 0.01f)
                drawLine(wrapped_, line, left + insetX, top + insetY - placement.from, width - 2 * insetX, cell.align);
        }
    }
}

// A bordered table is framed on each page it goes on: its sides along every row, its top above the
// first row and its bottom below the last one there.
void Painter::drawFrameSides(const Table& table, const Placement& placement, bool opens, bool closes) {
    const float right = columns_.tableWidth;
    // The frame's top and bottom edges sit cellSpacing outside the first and last row on the page,
    // and the sides run over that extra height too.
    const float top = placement.top - (opens ? table.cellSpacing : 0);
    const float bottom = placement.top + placement.height + (closes ? table.cellSpacing : 0);
    pen_.line(table.borderColour, 0.75f);
    writer_.DrawLine(0, top, 0, bottom);
    writer_.DrawLine(right, top, right, bottom);
    if (opens)
        writer_.DrawLine(0, top, right, top);
    if (closes)
        writer_.DrawLine(0, bottom, right, bottom);
}

void Painter::drawPlacement(const Placement& placement, bool opens, bool closes) {
    const Block& block = doc_.blocks[placement.block];
    switch (block.kind) {
    case Block::Kind::Paragraph:
        drawParagraphLine(block, placement.item, placement.top);
        break;
    case Block::Kind::Rule:
        pen_.line(kRuleColour, 0.75f);
        writer_.DrawLine(0, placement.top + placement.height / 2, geometry_.bodyWidth(),
                         placement.top + placement.height / 2);
        break;
    case Block::Kind::Table: {
        const Table& table = doc_.tables[block.table];
        // Rows of one table come one after another, so its columns are laid out once per table
        // rather than once per row.
        if (columnsTable_ != block.table) {
            columns_ = LayOutColumns(table, geometry_.bodyWidth());
            columnsTable_ = block.table;
        }
        drawRow(table, table.rows[placement.item], placement);
        // The frame is drawn after the row, so the cell backgrounds do not cover it.
        if (table.border)
            drawFrameSides(table, placement, opens, closes);
        break;
    }
    }
}

void Painter::drawFooter(std::uint32_t page, std::uint32_t pageCount) {
    // The footer sits in the room bodyHeight leaves below the body: the rule 6 points below it,
    // and the text baseline 8.25 + 7.5 = 15.75 points below it.
    const float ruleY = geometry_.bodyHeight() + kFooterRuleGap;
    pen_.line(kFooterColour, 0.45f);
    writer_.DrawLine(0, ruleY, geometry_.bodyWidth(), ruleY);
    TextStyle footer;
    footer.size = kFooterFontSize;
    footer.colour = kFooterColour;
    pen_.text(footer);
    const float baseline = geometry_.bodyHeight() + kFooterTextTop + kFooterFontSize * kAscent;
    writer_.DrawText(0, baseline, doc_.title, kAlignLeft);
    // The page number shown is 1-based and is drawn right aligned at the body's right edge.
    writer_.DrawText(geometry_.bodyWidth(), baseline,
                     "Pagina " + std::to_string(page + 1) + " di " + std::to_string(pageCount), kAlignRight);
}

void Painter::draw(const PageLayout& layout) {
    // next is not reset for each page: placements are sorted by page, so each page picks up where
    // the previous one stopped, and a page with no placements gets only its footer.
    size_t next = 0;
    for (std::uint32_t page = 0; page < layout.pageCount; ++page) {
        writer_.BeginPage();
        pen_.forget();
        const auto& all = layout.placements;
        for (; next < all.size() && all[next].page == page; ++next) {
            // A placement opens its block on this page when it is the first placement, the first
            // on the page, or follows another block; closes is the mirror case, and both decide a
            // table's top and bottom frame lines.
            const bool opens = next == 0 || all[next - 1].page != page || all[next - 1].block != all[next].block;
            const bool closes = next + 1 == all.size() || all[next + 1].page != page || all[next + 1].block != all[next].block;
            drawPlacement(all[next], opens, closes);
        }
        drawFooter(page, layout.pageCount);
        writer_.EndPage();
    }
}

}  // namespace

std::string WriteReportPdf(const ReportDocument& doc, const std::string& path) {
    const PageGeometry geometry;
    // Layout runs before the writer opens anything, so pageCount is ready for the footer of the
    // first page.
    const PageLayout layout = LayOutPages(doc, geometry);
    PdfWriter writer;
    writer.SetScale(0, 1);  // points
    writer.SetPaperSize(255, geometry.pageWidth, geometry.pageHeight);
    writer.SetMargins(geometry.margin, geometry.margin, geometry.margin, geometry.margin, false);
    writer.SetCompression(kFlate, kCompressionLevel);
    writer.SetDocProperty(doc.title, {}, {}, "KIVO", "KIVO", {});
    writer.BeginDoc(path);
    // A failure to open the file ends the call here, before anything is drawn, and returns the
    // writer's description.
    if (writer.ErrNumber() != 0)
        return writer.ErrDescription();
    Painter(doc, geometry, writer).draw(layout);
    writer.EndDoc();
    // Errors raised while drawing or closing are checked only once, after EndDoc.
    return writer.ErrNumber() != 0 ? writer.ErrDescription() : std::string();
}

}  // namespace report
