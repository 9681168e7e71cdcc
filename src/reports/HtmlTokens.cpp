/*
 * Tokenizes HTML held in a string_view that must outlive the HtmlTokens reading it. next() moves
 * at_ forward, returning text runs and open or close tags and skipping comments, doctypes and
 * processing instructions. rawTextUntilClose takes a <style> or <title> body verbatim after next()
 * has returned its open tag. Text and attribute values pass through DecodeEntities, which writes
 * recognised references as UTF-8 and leaves the rest as written.
 */
#include "reports/HtmlTokens.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace report {
namespace {

// The cast to unsigned char keeps bytes above 0x7F, such as UTF-8 lead bytes, within what
// std::tolower accepts.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Encodes one code point in 1 to 4 bytes by range: 0xE8 is below 0x800, so it becomes 0xC3 (0xC0 |
// 0xE8 >> 6) and then 0xA8 (0x80 | 0x28).
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The named references an Italian report is likely to hold.
char32_t NamedReference(std::string_view name) {
    static const std::pair<std::string_view, char32_t> kNames[] = {
        {"amp", u'&'},     {"lt", u'<'},      {"gt", u'>'},      {"quot", u'"'},    {"apos", u'\''},
        {"nbsp", 0xA0},    {"middot", 0xB7},  {"egrave", 0xE8},  {"eacute", 0xE9},  {"agrave", 0xE0},
        {"aacute", 0xE1},  {"igrave", 0xEC},  {"iacute", 0xED},  {"ograve", 0xF2},  {"oacute", 0xF3},
        {"ugrave", 0xF9},  {"uacute", 0xFA},  {"Egrave", 0xC8},  {"Eacute", 0xC9},  {"Agrave", 0xC0},
        {"Igrave", 0xCC},  {"Ograve", 0xD2},  {"Ugrave", 0xD9},  {"euro", 0x20AC},  {"copy", 0xA9},
        {"deg", 0xB0},     {"laquo", 0xAB},   {"raquo", 0xBB},   {"ndash", 0x2013}, {"mdash", 0x2014},
        {"rsquo", 0x2019}, {"lsquo", 0x2018}, {"acute", 0xB4},   {"bull", 0x2022},  {"hellip", 0x2026}};
    // Linear, case-sensitive lookup: Egrave and egrave are separate entries, and any other
    // spelling falls through to 0.
    for (const auto& [key, value] : kNames)
        if (key == name)
            return value;
    return 0;
}

}  // namespace

std::string_view HtmlToken::attribute(std::string_view key) const {
    for (const auto& [name, value] : attributes)
        if (name == key)
            return value;
    // The first attribute of that name wins; a present but empty value also returns an empty view,
    // which has() tells apart.
    return {};
}

bool HtmlToken::has(std::string_view key) const {
    return std::any_of(attributes.begin(), attributes.end(), [&](const auto& a) { return a.first == key; });
}

std::string DecodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        const size_t semicolon = text.find(';', amp);
        char32_t code = 0;
        // The ';' must lie within ten characters of the '&', so a stray ampersand in running text
        // is not paired with a distant semicolon.
        if (semicolon != std::string_view::npos && semicolon - amp <= 10) {
            const std::string_view name = text.substr(amp + 1, semicolon - amp - 1);
            // &#233; is decimal and &#xE9; is hex, both U+00E9. Empty digits, trailing junk, zero,
            // or values past U+10FFFF leave code at 0.
            if (name.size() > 1 && name[0] == '#') {
                const bool hex = name[1] == 'x' || name[1] == 'X';
                const std::string digits(name.substr(hex ? 2 : 1));
                char* end = nullptr;
                const unsigned long value = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
                if (!digits.empty() && *end == '\0' && value > 0 && value < 0x110000)
                    code = static_cast<char32_t>(value);
            } else {
                code = NamedReference(name);
            }
        }
        // Not a reference: only the '&' is copied, and scanning resumes right after it, so the
        // rest is copied as plain text.
        if (code == 0) {
            out += '&';
            i = amp + 1;
        } else {
            AppendUtf8(out, code);
            i = semicolon + 1;
        }
    }
    return out;
}

bool HtmlTokens::next(HtmlToken& token) {
    token.name.clear();
    token.attributes.clear();
    token.text.clear();
    token.selfClosing = false;
    while (at_ < html_.size()) {
        if (html_[at_] != '<') {
            // find returns npos when no '<' follows, hence the min with the end.
            const size_t end = std::min(html_.find('<', at_), html_.size());
            token.kind = HtmlToken::Kind::Text;
            token.text = DecodeEntities(html_.substr(at_, end - at_));
            at_ = end;
            return true;
        }
        if (html_.compare(at_, 4, "<!--") == 0) {
            const size_t end = html_.find("-->", at_ + 4);
            // An unclosed comment swallows the rest of the document.
            at_ = end == std::string_view::npos ? html_.size() : end + 3;
            continue;
        }
        const char after = at_ + 1 < html_.size() ? html_[at_ + 1] : '\0';
        if (after == '!' || after == '?') {  // doctype, processing instruction
            const size_t end = html_.find('>', at_);
            at_ = end == std::string_view::npos ? html_.size() : end + 1;
            continue;
        }
        // A '<' without a letter or '/' after it becomes its own one-character text token, so a <
        // b yields three text tokens.
        if (!std::isalpha(static_cast<unsigned char>(after)) && after != '/') {  // a lone '<' is text
            token.kind = HtmlToken::Kind::Text;
            token.text = "<";
            ++at_;
            return true;
        }
        readTag(token);
        return true;
    }
    return false;
}

void HtmlTokens::readTag(HtmlToken& token) {
    size_t i = at_ + 1;
    token.kind = HtmlToken::Kind::Open;
    // Only next() calls this, after checking that a letter or '/' follows the '<', so html_[i] is
    // in range.
    if (html_[i] == '/') {
        token.kind = HtmlToken::Kind::Close;
        ++i;
    }
    const size_t nameStart = i;
    // The name stops at whitespace, '>' or '/', so <br/> is named br and the '/' then sets
    // selfClosing.
    while (i < html_.size() && !IsSpace(html_[i]) && html_[i] != '>' && html_[i] != '/')
        ++i;
    token.name = LowerCase(html_.substr(nameStart, i - nameStart));
    while (i < html_.size() && html_[i] != '>') {
        if (IsSpace(html_[i])) {
            ++i;
            continue;
        }
        if (html_[i] == '/') {
            token.selfClosing = true;
            ++i;
            continue;
        }
        const size_t keyStart = i;
        while (i < html_.size() && !IsSpace(html_[i]) && html_[i] != '=' && html_[i] != '>' && html_[i] != '/')
            ++i;
        std::string key = LowerCase(html_.substr(keyStart, i - keyStart));
        std::string value;
        while (i < html_.size() && IsSpace(html_[i]))
            ++i;
        if (i < html_.size() && html_[i] == '=') {
            ++i;
            while (i < html_.size() && IsSpace(html_[i]))
                ++i;
            if (i < html_.size() && (html_[i] == '"' || html_[i] == '\'')) {
                const char quote = html_[i];
                // An unclosed quote takes the value to the end of the input.
                const size_t end = std::min(html_.find(quote, i + 1), html_.size());
                value = DecodeEntities(html_.substr(i + 1, end - i - 1));
                i = std::min(end + 1, html_.size());
            } else {
                const size_t valueStart = i;
                // A bare value runs up to whitespace or '>', so <a href=x/> gives href the value
                // x/ and no self-closing mark.
                while (i < html_.size() && !IsSpace(html_[i]) && html_[i] != '>')
                    ++i;
                value = DecodeEntities(html_.substr(valueStart, i - valueStart));
            }
        }
        // A stray '=' gives an empty key, and that key and its value are dropped.
        if (!key.empty())
            token.attributes.emplace_back(std::move(key), std::move(value));
    }
    at_ = std::min(i + 1, html_.size());
}

std::string HtmlTokens::rawTextUntilClose(std::string_view name) {
    const std::string close = "</" + std::string(name);
    size_t end = at_;
    while (true) {
        end = html_.find("</", end);
        // The lowered slice is compared with a tag built from `name` as given, so `name` must be
        // lower case, as token names are.
        if (end == std::string_view::npos || LowerCase(html_.substr(end, close.size())) == close)
            break;
        end += 2;
    }
    if (end == std::string_view::npos)
        end = html_.size();
    std::string raw(html_.substr(at_, end - at_));
    const size_t closeEnd = html_.find('>', end);
    at_ = closeEnd == std::string_view::npos ? html_.size() : closeEnd + 1;
    return raw;
}

}  // namespace report
