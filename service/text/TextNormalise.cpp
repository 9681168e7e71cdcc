/*
 * Normalises search text: FoldScripts first brings letters to Latin, then NormaliseLikeClient
 * drops whatever is not A-Z, 0-9 or blank while FoldToAscii turns it into a blank. SplitTokens,
 * JoinTokens and IdentifierKey work on those results.
 */
#include "text/TextNormalise.h"

#include "text/ScriptFolding.h"

namespace kivo::service {

// Requires pos < s.size(). Bytes C3 A9 give (0x03 << 6) | 0x29 = U+00E9. A bad lead or
// continuation byte advances pos by one only, so decoding resumes at the next byte.
char32_t NextCodePoint(std::string_view s, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) { ++pos; return lead; }
    if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; }
    else { ++pos; return 0xFFFD; }
    for (int i = 1; i <= extra; ++i) {
        if (pos + i >= s.size() || (byte(pos + i) & 0xC0) != 0x80) { ++pos; return 0xFFFD; }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

namespace {

bool IsAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string NormaliseLikeClient(std::string_view utf8)
{
    const std::string latin = FoldScripts(utf8);
    std::string out;
    out.reserve(latin.size());
    // Works byte by byte: bytes of non-ASCII characters left by FoldScripts fail the test and are
    // dropped, as is the apostrophe, so "dell'Aquila" gives "DELLAQUILA".
    for (const char c : latin) {
        const char upper = AsciiUpper(c);
        if (IsAsciiLetterOrDigit(upper) || upper == ' ') out += upper;
    }
    return out;
}

std::string FoldToAscii(std::string_view utf8)
{
    const std::string latin = FoldScripts(utf8);
    std::string out;
    out.reserve(latin.size());
    for (std::size_t pos = 0; pos < latin.size();) {
        const char32_t cp = NextCodePoint(latin, pos);
        // Each non-ASCII code point, whatever its byte count, becomes one blank, and runs of
        // blanks are not collapsed: "dell'Aquila" gives "DELL AQUILA".
        const char upper = cp < 0x80 ? AsciiUpper(static_cast<char>(cp)) : ' ';
        out += IsAsciiLetterOrDigit(upper) ? upper : ' ';
    }
    return out;
}

std::vector<std::string> SplitTokens(std::string_view text)
{
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] != ' ') ++pos;
        if (pos > start) tokens.emplace_back(text.substr(start, pos - start));
    }
    return tokens;
}

std::string JoinTokens(const std::vector<std::string>& tokens)
{
    std::string out;
    for (const auto& t : tokens) {
        if (!out.empty()) out += ' ';
        out += t;
    }
    return out;
}

std::string IdentifierKey(std::string_view utf8)
{
    std::string out;
    // "AB-12 3" folds to "AB 12 3" and gives "AB123".
    for (char c : FoldToAscii(utf8))
        if (c != ' ') out += c;
    return out;
}

}  // namespace kivo::service
