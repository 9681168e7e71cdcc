#include "matching/JaroWinkler.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace kivo::service {

namespace {
constexpr std::size_t kMaxToken = 64;  // longer tokens are compared on their first 64 characters
}

double JaroWinkler(std::string_view a, std::string_view b)
{
    a = a.substr(0, std::min(a.size(), kMaxToken));
    b = b.substr(0, std::min(b.size(), kMaxToken));
    if (a.empty() || b.empty()) return a.empty() && b.empty() ? 1.0 : 0.0;
    if (a == b) return 1.0;

    const int la = static_cast<int>(a.size());
    const int lb = static_cast<int>(b.size());
    const int window = std::max(0, std::max(la, lb) / 2 - 1);
    std::array<bool, kMaxToken> usedA{};
    std::array<bool, kMaxToken> usedB{};
    int matches = 0;
    for (int i = 0; i < la; ++i) {
        const int from = std::max(0, i - window);
        const int to = std::min(lb - 1, i + window);
        for (int j = from; j <= to; ++j) {
            if (!usedB[j] && a[i] == b[j]) {
                usedA[i] = usedB[j] = true;
                ++matches;
                break;
            }
        }
    }
    if (matches == 0) return 0.0;

    int transpositions = 0;
    for (int i = 0, j = 0; i < la; ++i) {
        if (!usedA[i]) continue;
        while (!usedB[j]) ++j;
        if (a[i] != b[j]) ++transpositions;
        ++j;
    }
    const double m = matches;
    const double jaro = (m / la + m / lb + (m - transpositions / 2.0) / m) / 3.0;

    int prefix = 0;
    while (prefix < 4 && prefix < la && prefix < lb && a[prefix] == b[prefix]) ++prefix;
    return jaro + prefix * 0.1 * (1.0 - jaro);
}

int BoundedEditDistance(std::string_view a, std::string_view b, int limit)
{
    return EditDistancePattern(a).BoundedDistance(b, limit);
}

EditDistancePattern::EditDistancePattern(std::string_view a) : text_(a)
{
    if (a.size() > kMaxToken) return;
    for (std::size_t i = 0; i < a.size(); ++i) positions_[static_cast<unsigned char>(a[i])] |= std::uint64_t{1} << i;
}

// Bit-parallel (Myers, with Hyyro's transposition term): one machine word holds a whole column of
// the distance table of a against b, as vertical deltas, so each character of b costs a handful
// of word operations instead of a row of cells. Same distance as the table where two swapped
// neighbours count as one edit.
int EditDistancePattern::BoundedDistance(std::string_view b, int limit) const
{
    const int la = static_cast<int>(text_.size());
    const int lb = static_cast<int>(b.size());
    if (std::abs(la - lb) > limit) return limit + 1;
    if (la > static_cast<int>(kMaxToken) || lb > static_cast<int>(kMaxToken))
        return text_ == b ? 0 : limit + 1;
    if (la == 0) return lb;
    const std::uint64_t last = std::uint64_t{1} << (la - 1);
    std::uint64_t plus = ~std::uint64_t{0};  // vertical deltas of +1
    std::uint64_t minus = 0;                 // vertical deltas of -1
    std::uint64_t diagonalZero = 0;
    std::uint64_t previousMatches = 0;
    int distance = la;
    for (int j = 0; j < lb; ++j) {
        const std::uint64_t matches = positions_[static_cast<unsigned char>(b[j])];
        const std::uint64_t swapped = ((~diagonalZero & matches) << 1) & previousMatches;
        diagonalZero = swapped | (((matches & plus) + plus) ^ plus) | matches | minus;
        std::uint64_t horizontalPlus = minus | ~(diagonalZero | plus);
        std::uint64_t horizontalMinus = plus & diagonalZero;
        if (horizontalPlus & last) ++distance;
        else if (horizontalMinus & last) --distance;
        // Each remaining character can lower the distance by one at most.
        if (distance - (lb - 1 - j) > limit) return limit + 1;
        horizontalPlus = (horizontalPlus << 1) | 1;
        horizontalMinus <<= 1;
        plus = horizontalMinus | ~(diagonalZero | horizontalPlus);
        minus = horizontalPlus & diagonalZero;
        previousMatches = matches;
    }
    return distance > limit ? limit + 1 : distance;
}

}  // namespace kivo::service
