/*
 * Scores two name tokens by Jaro-Winkler similarity and by an edit distance that stops past a
 * limit; both work in fixed arrays of kMaxToken entries, so neither allocates.
 */
#include "JaroWinkler.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kivo::service {

namespace {
constexpr std::size_t kMaxToken = 64;  // longer tokens are compared on their first 64 characters
}

double JaroWinkler(std::string_view a, std::string_view b)
{
    // Truncating here is what lets the fixed usedA and usedB arrays below hold every index.
    a = a.substr(0, std::min(a.size(), kMaxToken));
    b = b.substr(0, std::min(b.size(), kMaxToken));
    // Two empty tokens count as identical, one empty token as nothing alike.
    if (a.empty() || b.empty()) return a.empty() && b.empty() ? 1.0 : 0.0;
    if (a == b) return 1.0;

    const int la = static_cast<int>(a.size());
    const int lb = static_cast<int>(b.size());
    // Characters match only within this distance of each other's position: for lengths 6 and 8 it
    // is 8 / 2 - 1 = 3; the max keeps it from going negative.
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
    // Walks the matched characters of both tokens in order; each pair that differs is half a
    // transposition. For MARTHA and MARHTA, six matches and two differing pairs give (1 + 1 + 5/6)
    // / 3 = 0.944.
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
    // Three common leading letters (MAR) lift 0.944 by 3 * 0.1 * 0.056 to about 0.961.
    return jaro + prefix * 0.1 * (1.0 - jaro);
}

int BoundedEditDistance(std::string_view a, std::string_view b, int limit)
{
    const int la = static_cast<int>(a.size());
    const int lb = static_cast<int>(b.size());
    // A length gap already costs that many insertions, so the limit is exceeded without filling
    // the table.
    if (std::abs(la - lb) > limit) return limit + 1;
    if (la > static_cast<int>(kMaxToken) || lb > static_cast<int>(kMaxToken))
        return a == b ? 0 : limit + 1;
    // Three rows in turn (two before, previous, current); only lb + 1 entries of each are used.
    std::array<std::array<int, kMaxToken + 1>, 3> rows;
    int* before = rows[0].data();
    int* prev = rows[1].data();
    int* cur = rows[2].data();
    for (int j = 0; j <= lb; ++j) prev[j] = j;
    for (int i = 1; i <= la; ++i) {
        cur[0] = i;
        int rowMin = cur[0];
        for (int j = 1; j <= lb; ++j) {
            const int substitute = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, substitute});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) cur[j] = std::min(cur[j], before[j - 2] + 1);
            rowMin = std::min(rowMin, cur[j]);
        }
        // A row's smallest value can only stay or rise in the rows after it, so once a whole row
        // exceeds limit the distance does too.
        if (rowMin > limit) return limit + 1;
        int* const oldest = before;
        before = prev;
        prev = cur;
        cur = oldest;
    }
    return prev[lb] > limit ? limit + 1 : prev[lb];
}

}  // namespace kivo::service
