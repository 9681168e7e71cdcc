#pragma once
// String similarity of single name tokens.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kivo::service {

// Jaro-Winkler similarity in [0, 1]: prefix scale 0.1 over at most four common leading characters.
double JaroWinkler(std::string_view a, std::string_view b);

// Edit distance where two swapped neighbours count as one edit (MUHAMAMD, MUHAMMAD), or limit + 1
// as soon as it is known to exceed limit.
int BoundedEditDistance(std::string_view a, std::string_view b, int limit);

// The first text of BoundedEditDistance prepared once (where each character stands in it), for
// comparing one searched token with the many listed tokens of the index.
class EditDistancePattern {
public:
    explicit EditDistancePattern(std::string_view a);
    // BoundedEditDistance(a, b, limit).
    int BoundedDistance(std::string_view b, int limit) const;

private:
    std::string text_;
    std::array<std::uint64_t, 256> positions_{};  // bit i set where text_[i] is the character
};

}  // namespace kivo::service
