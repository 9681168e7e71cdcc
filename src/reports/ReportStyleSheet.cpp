/*
 * Reads a small subset of CSS into rules and works out the declarations that apply to one element.
 * StyleSheet::read strips comments, splits the text into selector lists and blocks, and stores one
 * rule per selector in source order. forElement merges tag rules first and class rules after them,
 * and each merge lets a present value replace an earlier one, so class rules win over tag rules
 * and later rules win over earlier ones of the same kind. Values that cannot be read stay absent
 * and leave earlier values in place.
 */
#include "reports/ReportStyleSheet.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace report {
namespace {

std::string_view Trimmed(std::string_view text) {
    // Only blanks, tabs and line breaks are trimmed, and an all-blank text gives an empty view.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Each char goes through unsigned char because std::tolower is undefined for negative values
    // other than EOF, which bytes above 127 would otherwise be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

template <typename T>
void Merge(std::optional<T>& into, const std::optional<T>& from) {
    // An absent value never clears a present one, which is why a later rule overrides only the
    // properties it sets.
    if (from)
        into = from;
}

void MergeInto(Declarations& into, const Declarations& from) {
    Merge(into.fontSize, from.fontSize);
    Merge(into.bold, from.bold);
    Merge(into.colour, from.colour);
    Merge(into.background, from.background);
    Merge(into.borderColour, from.borderColour);
    Merge(into.align, from.align);
    Merge(into.preWrap, from.preWrap);
}

// Strips /* comments */, which a firm editing its template may well add.
std::string WithoutComments(std::string_view css) {
    std::string out;
    size_t at = 0;
    while (at < css.size()) {
        const size_t open = css.find("/*", at);
        if (open == std::string_view::npos) {
            out.append(css.substr(at));
            break;
        }
        out.append(css.substr(at, open - at));
        const size_t close = css.find("*/", open + 2);
        at = close == std::string_view::npos ? css.size() : close + 2;
    }
    return out;
}

}  // namespace

void Declarations::applyTo(TextStyle& style) const {
    // Only the text properties are applied; background, border colour and alignment are not used
    // here.
    if (fontSize)
        style.size = *fontSize;
    if (bold)
        style.bold = *bold;
    if (colour)
        style.colour = *colour;
    if (preWrap)
        style.preWrap = *preWrap;
}

std::optional<std::uint32_t> ReadColour(std::string_view text) {
    const std::string value = Lower(Trimmed(text));
    // Six hex digits after '#' are read as they are, so "#1A2B3C" gives 0x1A2B3C; the letters were
    // lowered first.
    if (value.size() == 7 && value[0] == '#' && value.find_first_not_of("0123456789abcdef", 1) == std::string::npos)
        return static_cast<std::uint32_t>(std::strtoul(value.c_str() + 1, nullptr, 16));
    if (value.size() == 4 && value[0] == '#' && value.find_first_not_of("0123456789abcdef", 1) == std::string::npos) {
        std::uint32_t rgb = 0;
        for (int i = 1; i < 4; ++i) {
            const auto digit = static_cast<std::uint32_t>(std::strtoul(std::string(1, value[i]).c_str(), nullptr, 16));
            // In the three-digit form each digit is doubled by multiplying it by 17, so "#abc"
            // gives 0xAABBCC.
            rgb = (rgb << 8) | (digit * 17);
        }
        return rgb;
    }
    // Otherwise the value must match a name in this fixed list; anything else, such as rgb() or an
    // unknown name, is absent.
    static const std::pair<std::string_view, std::uint32_t> kNames[] = {
        {"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0xFF0000},  {"green", 0x008000}, {"blue", 0x0000FF},
        {"gray", 0x808080},  {"grey", 0x808080},  {"navy", 0x000080}, {"silver", 0xC0C0C0}, {"maroon", 0x800000}};
    for (const auto& [name, rgb] : kNames)
        if (value == name)
            return rgb;
    return std::nullopt;
}

std::optional<float> ReadLength(std::string_view text) {
    const std::string value = Lower(Trimmed(text));
    char* end = nullptr;
    const float number = std::strtof(value.c_str(), &end);
    if (end == value.c_str())
        return std::nullopt;
    // The unit is whatever follows the number: "10pt" gives 10 points, while "12px" and a bare
    // "12" give 9 points at 0.75 points per pixel; any other unit is absent.
    const std::string_view unit = Trimmed(end);
    if (unit == "pt")
        return number;
    if (unit == "px" || unit.empty())
        return number * 0.75f;
    return std::nullopt;
}

Declarations ReadDeclarations(std::string_view text) {
    Declarations d;
    size_t at = 0;
    while (at < text.size()) {
        // A last item with no closing ';' runs to the end of the text, and items without a colon
        // are skipped.
        const size_t end = std::min(text.find(';', at), text.size());
        const std::string_view item = text.substr(at, end - at);
        at = end + 1;
        const size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string name = Lower(Trimmed(item.substr(0, colon)));
        const std::string_view value = Trimmed(item.substr(colon + 1));
        const std::string lower = Lower(value);
        if (name == "font-size")
            d.fontSize = ReadLength(value);
        else if (name == "font-weight")
            d.bold = lower == "bold" || lower == "bolder" || std::atoi(lower.c_str()) >= 600;
        else if (name == "color")
            d.colour = ReadColour(value);
        else if (name == "background-color" || name == "background")
            d.background = ReadColour(value);
        else if (name == "border-color")
            d.borderColour = ReadColour(value);
        else if (name == "text-align")
            d.align = lower == "right" ? Align::Right : lower == "center" ? Align::Centre : Align::Left;
        else if (name == "white-space")
            d.preWrap = lower == "pre-wrap" || lower == "pre";
    }
    return d;
}

void StyleSheet::read(std::string_view css) {
    const std::string text = WithoutComments(css);
    size_t at = 0;
    while (true) {
        const size_t open = text.find('{', at);
        if (open == std::string::npos)
            return;
        // A block with no closing brace runs to the end of the text, and the loop ends there.
        const size_t close = std::min(text.find('}', open), text.size());
        const Declarations declarations = ReadDeclarations(std::string_view(text).substr(open + 1, close - open - 1));
        // "th, td { ... }" sets both.
        const std::string_view selectors = std::string_view(text).substr(at, open - at);
        size_t from = 0;
        // The <= makes sure the part after the last comma is read too; empty parts are dropped.
        while (from <= selectors.size()) {
            const size_t comma = std::min(selectors.find(',', from), selectors.size());
            const std::string selector = Lower(Trimmed(selectors.substr(from, comma - from)));
            if (!selector.empty())
                rules_.push_back({selector, declarations});
            from = comma + 1;
        }
        at = close + 1;
    }
}

Declarations StyleSheet::forElement(std::string_view tag, std::string_view classes) const {
    Declarations merged;
    // The tag is compared as given against lowercased selectors, so only a lowercase tag matches.
    for (const Rule& rule : rules_)
        if (rule.selector == tag)
            MergeInto(merged, rule.declarations);
    size_t at = 0;
    // Classes are split at single blanks, and repeated blanks give empty names that the size check
    // skips. Each class applies both ".name" and "tag.name" rules, so "td" with "num" takes the td
    // rules, then .num and td.num.
    while (at < classes.size()) {
        const size_t end = std::min(classes.find(' ', at), classes.size());
        const std::string name = "." + Lower(classes.substr(at, end - at));
        if (name.size() > 1)
            for (const Rule& rule : rules_)
                if (rule.selector == name || rule.selector == std::string(tag) + name)
                    MergeInto(merged, rule.declarations);
        at = end + 1;
    }
    return merged;
}

}  // namespace report
