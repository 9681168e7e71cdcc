/*
 * Gives handlers a case-blind header lookup and a decoded view of the raw query string, splitting
 * it on '&' and '=' and undoing '+' and %XX escapes in names and values alike.
 */
#include "http/HttpExchange.h"

#include <algorithm>
#include <string_view>
#include <strings.h>

namespace kivo::service {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A malformed escape stays as it was written.
std::string Decoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') { out += ' '; continue; }
        // Both digits must be present and valid: "%4" at the end and "%zz" are copied literally,
        // while "%41" gives 'A' and skips the two digits.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

std::string HttpRequest::Header(const std::string& name) const
{
    // When a request repeats a header, the first field with that name wins.
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

std::vector<std::pair<std::string, std::string>> HttpRequest::QueryParameters() const
{
    std::vector<std::pair<std::string, std::string>> out;
    const std::string_view all(query);
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = std::min(all.find('&', start), all.size());
        const std::string_view pair = all.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // Empty pieces such as the middle of "a=1&&b" are skipped, and a name without '=' gets an
        // empty value, so "a=1&WSDL" gives (a,1) and (WSDL,"").
        if (!pair.empty())
            out.emplace_back(Decoded(pair.substr(0, equals)),
                             equals == std::string_view::npos ? std::string() : Decoded(pair.substr(equals + 1)));
        start = end + 1;
    }
    return out;
}

}  // namespace kivo::service
