#pragma once
// The declarations of a template's <style> block and of style attributes: rules on one tag name
// or one class, applied in the order written (a class after its tag), each setting only what it names.

#include "reports/ReportDocument.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// What a rule may set; the fields it leaves empty come from the enclosing element.
struct Declarations {
    std::optional<float> fontSize;  // points
    std::optional<bool> bold;
    std::optional<std::uint32_t> colour, background, borderColour;
    std::optional<Align> align;
    std::optional<bool> preWrap;

    void applyTo(TextStyle& style) const;
};

// Reads "name: value; ..." (a style attribute or the inside of a rule).
Declarations ReadDeclarations(std::string_view text);
// "#rrggbb", "#rgb" or a few colour names; nullopt otherwise.
std::optional<std::uint32_t> ReadColour(std::string_view text);
// "9.5pt", "12px" (a CSS pixel is 3/4 of a point) or a bare number of pixels.
std::optional<float> ReadLength(std::string_view text);

class StyleSheet {
public:
    void read(std::string_view css);
    // The rules for the tag, then those for each of its classes, merged.
    Declarations forElement(std::string_view tag, std::string_view classes) const;

private:
    struct Rule {
        std::string selector;  // "th" or ".motivo"
        Declarations declarations;
    };
    std::vector<Rule> rules_;
};

}  // namespace report
