#pragma once
// A report as the printer sees it: paragraphs, rules and tables of styled text runs, read from the
// HTML a report template renders to. Only what the templates use is understood: <title>, <style>
// rules on tag names and classes (font-size, font-weight, color, background-color, text-align,
// white-space), <p>, <br>, <hr>, <b>, <span>, and tables with width, cellspacing, cellpadding,
// border, bgcolor, align, colspan, <thead> rows and a border-color in their style. Other tags are
// read through for their text. Text is held in Windows-1252, the code of the PDF's standard fonts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

constexpr std::uint32_t kNoColour = 0xFFFFFFFFu;

enum class Align : std::uint8_t { Left, Right, Centre };

struct TextStyle {
    float size = 9.5f;  // points
    bool bold = false;
    std::uint32_t colour = 0x000000;
    bool preWrap = false;  // blanks and line ends kept as written
    bool operator==(const TextStyle&) const = default;
};

// A piece of text in one style; a run of a single '\n' is a line break.
struct Run {
    std::uint32_t start = 0, length = 0;  // in ReportDocument::text
    std::uint16_t style = 0;              // in ReportDocument::styles
};

struct RunRange {
    std::uint32_t first = 0, count = 0;  // in ReportDocument::runs
};

struct Cell {
    RunRange content;
    float widthPercent = 0;  // 0: shares what the other columns leave
    std::uint32_t background = kNoColour;
    Align align = Align::Left;
    std::uint8_t colspan = 1;
    std::uint16_t style = 0;  // of an empty cell's one line
};

struct Row {
    std::uint32_t firstCell = 0, cellCount = 0;  // in Table::cells
    std::uint32_t background = kNoColour;
    bool header = false;  // in <thead>: repeated on every page the table goes on to
};

struct Table {
    std::vector<Row> rows;
    std::vector<Cell> cells;
    float widthPercent = 100;
    float cellSpacing = 2;  // points
    float cellPadding = 1;  // points
    bool border = false;
    std::uint32_t borderColour = 0x808080;
};

struct Block {
    enum class Kind : std::uint8_t { Paragraph, Rule, Table } kind = Kind::Paragraph;
    RunRange content;      // a paragraph's text
    Align align = Align::Left;
    float marginTop = 0, marginBottom = 0;  // points
    std::uint32_t table = 0;  // in ReportDocument::tables
    std::uint16_t style = 0;  // of an empty paragraph's one line
};

struct ReportDocument {
    std::string title;  // UTF-8
    std::string text;   // Windows-1252
    std::vector<TextStyle> styles;
    std::vector<Run> runs;
    std::vector<Table> tables;
    std::vector<Block> blocks;

    std::string_view runText(const Run& run) const { return std::string_view(text).substr(run.start, run.length); }
};

// Reads the document out of the HTML (UTF-8). Never fails: what it does not know it reads past.
ReportDocument ReadReportHtml(std::string_view html);

}  // namespace report
