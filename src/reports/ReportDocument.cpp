/*
 * Turns a report's HTML into a flat ReportDocument: a deduplicated list of text styles, a sequence
 * of blocks (paragraphs, rules and tables), and one Windows-1252 text buffer that is cut into
 * styled runs. HtmlTokens drives open(), close() and text(). A stack of open elements carries the
 * style and alignment that each element inherits; these come from the parent, then the style sheet
 * read out of <style>, then the inline style. Text goes to whichever paragraph or cell content()
 * names, and only the outermost table becomes a Table; the rows of tables inside its cells become
 * line breaks. Before <body> only the title and the style sheet are taken.
 */
#include "reports/ReportDocument.h"

#include "pdf/Win1252.h"
#include "reports/HtmlTokens.h"
#include "reports/ReportStyleSheet.h"

#include <algorithm>
#include <cstdlib>

namespace report {
namespace {

// What the templates' HTML means when no rule says otherwise, as a browser shows it.
constexpr float kParagraphMargin = 9;  // points above and below a <p> or an <hr>

// Tags that never enclose anything: open() returns before pushing them, so the stack holds only
// elements that a closing tag can pop.
bool IsVoidTag(std::string_view tag) {
    return tag == "br" || tag == "hr" || tag == "meta" || tag == "img" || tag == "link" || tag == "input" ||
           tag == "col" || tag == "base";
}

// An unknown or empty value, such as "justify", gives `otherwise`; "middle" counts as centred,
// like "center".
Align ReadAlign(std::string_view value, Align otherwise) {
    if (value == "right")
        return Align::Right;
    if (value == "center" || value == "centre" || value == "middle")
        return Align::Centre;
    if (value == "left")
        return Align::Left;
    return otherwise;
}

// Only a value ending in '%' counts: "40%" gives 40, while "200px" and "-5%" give 0. Callers read
// 0 as "no width given".
float ReadPercent(std::string_view value) {
    if (value.empty() || value.back() != '%')
        return 0;
    return std::max(0.0f, std::strtof(std::string(value).c_str(), nullptr));
}

// One open tag on the stack, with the style and alignment that its children start from.
struct Element {
    std::string tag;
    TextStyle style;
    std::optional<Align> align;  // text-align from the style sheet, inherited by the cells below
};

// Meant for a single build(): all of its state starts fresh only in the constructor.
class Builder {
public:
    explicit Builder(std::string_view html) : tokens_(html) {}
    ReportDocument build();

private:
    void open(const HtmlToken& token);
    void close(std::string_view tag);
    void text(std::string_view utf8);
    void lineBreak();

    void startParagraph(Align align, float margin);
    void endParagraph();
    void startTable(const HtmlToken& token, const Declarations& declared);
    void startRow(const HtmlToken& token);
    void startCell(const HtmlToken& token, const Declarations& declared);
    void popTo(std::string_view tag);
    bool inTag(std::string_view tag) const;

    std::uint16_t styleIndex(const TextStyle& style);
    void appendRun(std::string_view cp1252, std::uint16_t style, bool lineBreak);
    const TextStyle& currentStyle() const { return stack_.back().style; }
    RunRange* content();  // where text goes now: the open cell or paragraph; null when none
    Table* openTable() { return tableDepth_ > 0 && tableIndex_ >= 0 ? &doc_.tables[size_t(tableIndex_)] : nullptr; }

    HtmlTokens tokens_;
    ReportDocument doc_;
    StyleSheet sheet_;
    // The bottom element is the root pushed by build(); popTo never removes it, so stack_.back()
    // is always valid.
    std::vector<Element> stack_;
    bool inBody_ = false;
    bool paragraphOpen_ = false;
    int tableDepth_ = 0;     // nested tables are read as lines of their cell
    long tableIndex_ = -1;   // the outermost open table
    bool inHead_ = false;    // <thead>
    bool cellOpen_ = false;
    bool lastWasSpace_ = true;  // blanks collapse to one, and none starts a line
};

// A linear search keeps one entry per distinct style. Index 0 is the default style that build()
// adds first.
std::uint16_t Builder::styleIndex(const TextStyle& style) {
    for (size_t i = 0; i < doc_.styles.size(); ++i)
        if (doc_.styles[i] == style)
            return static_cast<std::uint16_t>(i);
    doc_.styles.push_back(style);
    return static_cast<std::uint16_t>(doc_.styles.size() - 1);
}

// Inside a table, text is taken only while a cell is open, so text between cells or rows has
// nowhere to go and is dropped.
RunRange* Builder::content() {
    if (Table* table = openTable()) {
        if (!cellOpen_ || table->cells.empty())
            return nullptr;
        return &table->cells.back().content;
    }
    if (!paragraphOpen_)
        return nullptr;
    return &doc_.blocks.back().content;
}

// A container's runs are always the last ones: only one paragraph or cell takes text at a time.
void Builder::appendRun(std::string_view cp1252, std::uint16_t style, bool isBreak) {
    // Runs merge only when they have the same style and adjacent bytes, and neither run is a line
    // break. For example, "Total " followed by "12" in one style becomes one run of length 8. A
    // "\n" always stays a run of its own.
    RunRange* range = content();
    if (range == nullptr || cp1252.empty())
        return;
    const auto start = static_cast<std::uint32_t>(doc_.text.size());
    const auto length = static_cast<std::uint32_t>(cp1252.size());
    doc_.text.append(cp1252);
    if (range->count > 0 && !isBreak) {
        Run& last = doc_.runs.back();
        const bool lastIsBreak = last.length == 1 && doc_.text[last.start] == '\n';
        if (last.style == style && last.start + last.length == start && !lastIsBreak) {
            last.length += length;
            return;
        }
    }
    // The container's first run records where its runs begin in doc_.runs; its count then covers
    // the runs that follow.
    if (range->count == 0)
        range->first = static_cast<std::uint32_t>(doc_.runs.size());
    doc_.runs.push_back({start, length, style});
    ++range->count;
}

void Builder::text(std::string_view utf8) {
    if (!inBody_)
        return;
    const TextStyle& style = currentStyle();
    // Stray text outside any paragraph or table opens an implicit left-aligned paragraph with no
    // margin, but whitespace-only text does not.
    if (content() == nullptr) {
        if (openTable() != nullptr || utf8.find_first_not_of(" \t\r\n") == std::string_view::npos)
            return;  // blanks between tags, or text between a table's rows
        startParagraph(Align::Left, 0);
    }
    // The text is converted to bytes before any whitespace handling, so the collapsing below works
    // on Windows-1252 bytes.
    const std::string bytes = pdf::Utf8ToWin1252(utf8);
    const std::uint16_t index = styleIndex(style);
    // Pre-wrapped text keeps its blanks. Each '\n' ends a run and adds a break, and '\r' is
    // stripped, so "a\r\nb" gives "a", "\n", "b". A trailing '\n' leaves an empty last line, which
    // appendRun skips.
    if (style.preWrap) {
        size_t at = 0;
        while (at <= bytes.size()) {
            const size_t end = std::min(bytes.find('\n', at), bytes.size());
            std::string line = bytes.substr(at, end - at);
            line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
            appendRun(line, index, false);
            if (end < bytes.size())
                lineBreak();
            at = end + 1;
        }
        lastWasSpace_ = !bytes.empty() && bytes.back() == ' ';
        return;
    }
    // lastWasSpace_ carries over between tokens, so "a " followed by " b" yields "a b". Because a
    // paragraph or cell starts with it set, its leading blanks are dropped.
    std::string collapsed;
    collapsed.reserve(bytes.size());
    for (char c : bytes) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (space) {
            if (!lastWasSpace_)
                collapsed += ' ';
            lastWasSpace_ = true;
        } else {
            collapsed += c;
            lastWasSpace_ = false;
        }
    }
    appendRun(collapsed, index, false);
}

// A break between a table's cells is dropped. Outside any container, a break opens a paragraph so
// that it has somewhere to go.
void Builder::lineBreak() {
    if (content() == nullptr) {
        if (openTable() != nullptr)
            return;
        startParagraph(Align::Left, 0);
    }
    appendRun("\n", styleIndex(currentStyle()), true);
    lastWasSpace_ = true;
}

// Any open paragraph is ended first. The new block takes the style that is current when it opens.
void Builder::startParagraph(Align align, float margin) {
    endParagraph();
    Block block;
    block.kind = Block::Kind::Paragraph;
    block.align = align;
    block.marginTop = block.marginBottom = margin;
    block.style = styleIndex(currentStyle());
    doc_.blocks.push_back(block);
    paragraphOpen_ = true;
    lastWasSpace_ = true;
}

void Builder::endParagraph() { paragraphOpen_ = false; }

// A cellspacing or cellpadding that cannot be read becomes 0. A missing border reads as 0, giving
// no border. The table is also added as a Block so that it keeps its place among the paragraphs.
void Builder::startTable(const HtmlToken& token, const Declarations& declared) {
    endParagraph();
    Table table;
    if (const float percent = ReadPercent(token.attribute("width")); percent > 0)
        table.widthPercent = percent;
    if (token.has("cellspacing"))
        table.cellSpacing = ReadLength(token.attribute("cellspacing")).value_or(0);
    if (token.has("cellpadding"))
        table.cellPadding = ReadLength(token.attribute("cellpadding")).value_or(0);
    table.border = std::atoi(std::string(token.attribute("border")).c_str()) > 0;
    if (declared.borderColour)
        table.borderColour = *declared.borderColour;
    doc_.tables.push_back(std::move(table));
    Block block;
    block.kind = Block::Kind::Table;
    block.table = static_cast<std::uint32_t>(doc_.tables.size() - 1);
    doc_.blocks.push_back(block);
    tableIndex_ = static_cast<long>(block.table);
}

// Clearing cellOpen_ drops any text between the row's start and its first cell. A row's cells are
// those from firstCell on, because cells are only ever appended to the open table.
void Builder::startRow(const HtmlToken& token) {
    Table* table = openTable();
    cellOpen_ = false;
    Row row;
    row.firstCell = static_cast<std::uint32_t>(table->cells.size());
    row.background = ReadColour(token.attribute("bgcolor")).value_or(kNoColour);
    row.header = inHead_;
    table->rows.push_back(row);
}

// A cell that comes before any <tr> gets an implicit row. The bgcolor and align attributes win
// over the style sheet and inline values. colspan is clamped to 1–255, so a missing one (atoi of
// "" is 0) becomes 1.
void Builder::startCell(const HtmlToken& token, const Declarations& declared) {
    Table* table = openTable();
    if (table->rows.empty())
        startRow(HtmlToken{});
    Cell cell;
    cell.widthPercent = ReadPercent(token.attribute("width"));
    cell.background = ReadColour(token.attribute("bgcolor")).value_or(declared.background.value_or(kNoColour));
    cell.align = ReadAlign(token.attribute("align"), stack_.back().align.value_or(Align::Left));
    cell.colspan = static_cast<std::uint8_t>(std::clamp(std::atoi(std::string(token.attribute("colspan")).c_str()), 1, 255));
    cell.style = styleIndex(currentStyle());
    table->cells.push_back(cell);
    ++table->rows.back().cellCount;
    cellOpen_ = true;
    lastWasSpace_ = true;
}

bool Builder::inTag(std::string_view tag) const {
    return std::any_of(stack_.begin(), stack_.end(), [&](const Element& e) { return e.tag == tag; });
}

// Removes the innermost element with this tag and everything above it. A tag that is not open
// changes nothing.
void Builder::popTo(std::string_view tag) {
    for (size_t i = stack_.size(); i > 1; --i) {
        if (stack_[i - 1].tag == tag) {
            stack_.resize(i - 1);
            return;
        }
    }
}

// <style> and <title> consume their raw text. <br> and <hr> are handled without being pushed, and
// an <hr> inside a table is ignored. Elements are pushed even before <body>, but only elements
// inside the body build blocks.
void Builder::open(const HtmlToken& token) {
    const std::string& tag = token.name;
    if (tag == "style") {
        sheet_.read(tokens_.rawTextUntilClose("style"));
        return;
    }
    if (tag == "title") {
        doc_.title = DecodeEntities(tokens_.rawTextUntilClose("title"));
        return;
    }
    if (tag == "body")
        inBody_ = true;
    if (tag == "br") {
        lineBreak();
        return;
    }
    if (tag == "hr" && tableDepth_ == 0) {
        endParagraph();
        Block rule;
        rule.kind = Block::Kind::Rule;
        rule.marginTop = rule.marginBottom = kParagraphMargin;
        rule.style = styleIndex(currentStyle());
        doc_.blocks.push_back(rule);
        return;
    }
    if (IsVoidTag(tag))
        return;
    // A new paragraph, row or cell ends the one still open.
    if ((tag == "p" && !stack_.empty() && stack_.back().tag == "p") ||
        ((tag == "td" || tag == "th") && tableDepth_ == 1 && (inTag("td") || inTag("th")))) {
        popTo(stack_.back().tag);
        cellOpen_ = false;
    }
    if (tag == "tr" && tableDepth_ == 1) {
        popTo("td");
        popTo("th");
        popTo("tr");
    }

    // Each applyTo overrides what came before, so the order of steps decides who wins: inherited
    // style, then bold tags, then class rules, then the inline style, then <font color>.
    const Declarations declared = sheet_.forElement(tag, token.attribute("class"));
    const Declarations inline_ = ReadDeclarations(token.attribute("style"));
    Element element{tag, stack_.empty() ? TextStyle{} : stack_.back().style,
                    stack_.empty() ? std::nullopt : stack_.back().align};
    if (tag == "b" || tag == "strong" || tag == "th")
        element.style.bold = true;
    if (tag == "td" || tag == "th")
        element.align = std::nullopt;  // alignment is not inherited into the cells from outside them
    declared.applyTo(element.style);
    inline_.applyTo(element.style);
    if (declared.align)
        element.align = declared.align;
    if (inline_.align)
        element.align = inline_.align;
    if (tag == "font" && token.has("color"))
        element.style.colour = ReadColour(token.attribute("color")).value_or(element.style.colour);
    stack_.push_back(element);

    if (!inBody_)
        return;
    if (tag == "table") {
        // Only the first level builds a Table. Deeper tables only raise the depth, so their cells'
        // text flows into the outer cell that is open.
        if (++tableDepth_ == 1) {
            Declarations merged = declared;
            if (inline_.borderColour)
                merged.borderColour = inline_.borderColour;
            startTable(token, merged);
        }
    } else if (tag == "thead" && tableDepth_ == 1) {
        inHead_ = true;
    } else if (tag == "tr" && tableDepth_ == 1) {
        startRow(token);
    } else if ((tag == "td" || tag == "th") && tableDepth_ == 1) {
        Declarations cell = declared;
        if (inline_.background)
            cell.background = inline_.background;
        startCell(token, cell);
    } else if (tag == "tr" && tableDepth_ > 1) {
        // The break is added only when the cell already has text, so a nested table at the top of
        // a cell does not start with an empty line.
        if (const RunRange* range = content(); range != nullptr && range->count > 0)
            lineBreak();  // each row of a table inside a cell on a line of its own
    } else if ((tag == "p" || tag == "div" || tag == "h1" || tag == "h2" || tag == "h3") && tableDepth_ == 0) {
        // The align attribute wins over inherited or declared alignment. A <div> gets no margin,
        // while <p> and headings get kParagraphMargin.
        startParagraph(ReadAlign(token.attribute("align"), element.align.value_or(Align::Left)),
                       tag == "div" ? 0 : kParagraphMargin);
    }
}

void Builder::close(std::string_view tag) {
    // Closing a nested table returns to the outer cell with its state intact. Only the outermost
    // close resets the cell, header and table state.
    if (tag == "table" && tableDepth_ > 0) {
        popTo("table");
        if (--tableDepth_ == 0) {
            cellOpen_ = false;
            inHead_ = false;
            tableIndex_ = -1;
        }
        return;
    }
    if (tag == "thead" && tableDepth_ == 1)
        inHead_ = false;
    if ((tag == "td" || tag == "th") && tableDepth_ == 1)
        cellOpen_ = false;
    if ((tag == "p" || tag == "div" || tag == "h1" || tag == "h2" || tag == "h3") && tableDepth_ == 0)
        endParagraph();
    popTo(tag);
}

// A self-closing non-void tag, such as <td/>, is closed at once, so it never stays open and
// swallows what follows.
ReportDocument Builder::build() {
    doc_.styles.push_back(TextStyle{});
    stack_.push_back({"", TextStyle{}, std::nullopt});
    HtmlToken token;
    while (tokens_.next(token)) {
        switch (token.kind) {
        case HtmlToken::Kind::Text:
            text(token.text);
            break;
        case HtmlToken::Kind::Open:
            open(token);
            if (token.selfClosing && !IsVoidTag(token.name))
                close(token.name);
            break;
        case HtmlToken::Kind::Close:
            close(token.name);
            break;
        }
    }
    return std::move(doc_);
}

}  // namespace

ReportDocument ReadReportHtml(std::string_view html) { return Builder(html).build(); }

}  // namespace report
