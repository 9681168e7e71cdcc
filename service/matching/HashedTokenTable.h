#pragma once
// Tokens filed under 32-bit hashes of keys (a one-deletion of the token, its sound key): the pairs
// sorted by hash, with a directory from the hash's top bits to where those hashes start, so that
// a lookup reads one directory entry and a few neighbouring pairs instead of searching the whole
// array (a million pairs on large lists, a cache miss per step). What is filed may carry more than
// the token's number (what lets a lookup drop a token without reading it elsewhere).

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace kivo::service {

template <typename Value> class HashedTable {
public:
    using Pairs = std::vector<std::pair<std::uint32_t, Value>>;  // hash, what is filed under it

    HashedTable() = default;
    explicit HashedTable(Pairs pairs) : pairs_(std::move(pairs))
    {
        // Those of one hash stay in the order given.
        std::stable_sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        pairs_.shrink_to_fit();
        // About two pairs per bucket: the directory takes a quarter of the pairs' memory.
        const unsigned bits = std::max(1u, static_cast<unsigned>(std::bit_width(pairs_.size() / 2)));
        shift_ = 32 - std::min(bits, 24u);
        starts_.assign((std::size_t{1} << (32 - shift_)) + 1, 0);
        for (const auto& pair : pairs_) ++starts_[(pair.first >> shift_) + 1];
        for (std::size_t b = 1; b < starts_.size(); ++b) starts_[b] += starts_[b - 1];
    }

    // Calls use(value) for everything filed under hash.
    template <typename F> void ForEach(std::uint32_t hash, F&& use) const
    {
        if (pairs_.empty()) return;
        const std::uint32_t bucket = hash >> shift_;
        for (std::uint32_t i = starts_[bucket]; i < starts_[bucket + 1] && pairs_[i].first <= hash; ++i)
            if (pairs_[i].first == hash) use(pairs_[i].second);
    }

private:
    Pairs pairs_;
    std::vector<std::uint32_t> starts_;  // bucket b holds pairs_[starts_[b], starts_[b + 1])
    unsigned shift_ = 32;
};

// Token numbers alone.
using HashedTokenTable = HashedTable<std::uint32_t>;

}  // namespace kivo::service
