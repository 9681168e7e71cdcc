#include "HashedTokenTable.h"

#include <algorithm>
#include <bit>

namespace kivo::service {

HashedTokenTable::HashedTokenTable(Pairs pairs) : pairs_(std::move(pairs))
{
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.shrink_to_fit();
    // About two pairs per bucket: the directory takes a quarter of the pairs' memory.
    const unsigned bits = std::max(1u, static_cast<unsigned>(std::bit_width(pairs_.size() / 2)));
    shift_ = 32 - std::min(bits, 24u);
    starts_.assign((std::size_t{1} << (32 - shift_)) + 1, 0);
    for (const auto& [hash, token] : pairs_) ++starts_[(hash >> shift_) + 1];
    for (std::size_t b = 1; b < starts_.size(); ++b) starts_[b] += starts_[b - 1];
}

}  // namespace kivo::service
