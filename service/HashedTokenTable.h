#pragma once
// Tokens filed under 32-bit hashes of keys (a one-deletion of the token, its sound key): the pairs
// sorted by hash, with a directory from the hash's top bits to where those hashes start, so that
// a lookup reads one directory entry and a few neighbouring pairs instead of searching the whole
// array (a million pairs on large lists, a cache miss per step).

#include <cstdint>
#include <utility>
#include <vector>

namespace kivo::service {

class HashedTokenTable {
public:
    using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // hash, token

    HashedTokenTable() = default;
    explicit HashedTokenTable(Pairs pairs);

    // Calls use(token) for every token filed under hash.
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

}  // namespace kivo::service
