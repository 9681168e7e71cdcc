#pragma once
// Splits HTML into tags and text, the way a forgiving browser would: comments are skipped,
// attribute values may be quoted or bare, character references are decoded in text and values.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace report {

struct HtmlToken {
    enum class Kind { Text, Open, Close } kind = Kind::Text;
    std::string name;  // tag name in lower case
    std::vector<std::pair<std::string, std::string>> attributes;  // names in lower case
    std::string text;  // Text: decoded, UTF-8
    bool selfClosing = false;

    std::string_view attribute(std::string_view key) const;
    bool has(std::string_view key) const;
};

class HtmlTokens {
public:
    explicit HtmlTokens(std::string_view html) : html_(html) {}
    // The next token into `token`; false at the end.
    bool next(HtmlToken& token);
    // The raw text up to the closing tag of `name` (for <style> and <title>), which is consumed.
    std::string rawTextUntilClose(std::string_view name);

private:
    void readTag(HtmlToken& token);
    std::string_view html_;
    size_t at_ = 0;
};

// Decodes character references (&amp; &egrave; &#233; &#xE9; ...) into UTF-8; unknown ones stay.
std::string DecodeEntities(std::string_view text);

}  // namespace report
