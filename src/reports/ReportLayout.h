#pragma once
// Lays a report out on A4 pages: text wrapped at blanks in the standard Helvetica metrics, tables
// in columns, and every paragraph line and table row given its page and place. A page ends only
// between lines or rows; a row is never cut, and a table's header rows repeat at the top of every
// page its rows go on to. Laying out is measuring only, so the page count is known before a page is
// drawn.

#include "reports/ReportDocument.h"

#include <cstdint>
#include <vector>

namespace report {

// Sizes in points. A4 with margins of 15 mm; the foot of each page keeps room for its footer.
struct PageGeometry {
    float pageWidth = 595.276f, pageHeight = 841.89f;
    float margin = 42.52f;
    float footerHeight = 21;
    float bodyWidth() const { return pageWidth - 2 * margin; }
    float bodyHeight() const { return pageHeight - 2 * margin - footerHeight; }
};

// Line pitch and baseline of the text, as fractions of the font size: the pitch the reports had when
// they were laid out for the screen (13.5 points at the body's 9.5).
constexpr float kLineHeight = 13.5f / 9.5f;
constexpr float kAscent = 1.0f;

// Part of one run on one line.
struct Fragment {
    std::uint32_t run = 0;
    std::uint32_t from = 0, length = 0;  // bytes of the run's text
    float x = 0;                         // from the line's left end
};

struct Line {
    std::uint32_t firstFragment = 0, fragmentCount = 0;
    float width = 0;  // without the blanks at its end
    float height = 0, ascent = 0;
    float top = 0;  // from the top of the text
};

struct WrappedText {
    std::vector<Fragment> fragments;
    std::vector<Line> lines;
    float height = 0;
};

// Wraps a run range into lines of at most `width`; an empty range is one line in `emptyStyle`.
void WrapText(const ReportDocument& doc, RunRange range, std::uint16_t emptyStyle, float width, WrappedText& out);
// The width of Windows-1252 text in a style.
float TextWidth(std::string_view cp1252, const TextStyle& style);

// Where the cells of a table go.
struct TableColumns {
    std::vector<float> left, width;  // of each column's cell box, from the table's left edge
    float tableWidth = 0;
};
TableColumns LayOutColumns(const Table& table, float available);
// A cell's box: from the left edge of its first column to the right edge of its last.
void CellBox(const TableColumns& columns, const Table& table, std::uint32_t column, const Cell& cell, float& left,
             float& width);
// The space inside a cell box left and right of its text, and above and below it: the padding and,
// in a bordered table, the room its frame takes.
float CellInsetX(const Table& table);
float CellInsetY(const Table& table);

// One line of a paragraph, one table row or one rule, in its place.
struct Placement {
    std::uint32_t page = 0;
    float top = 0;  // from the top of the page body
    float height = 0;
    std::uint32_t block = 0;
    std::uint32_t item = 0;  // the line or the row
    float from = 0;          // a row taller than a page goes on several: where this part starts in it
};

struct PageLayout {
    std::vector<Placement> placements;  // in page order
    std::uint32_t pageCount = 1;
};

PageLayout LayOutPages(const ReportDocument& doc, const PageGeometry& geometry);

}  // namespace report
