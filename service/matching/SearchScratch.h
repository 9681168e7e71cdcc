#pragma once
// Per-thread working memory of one search, sized to the index it runs on: which searched tokens
// each listed token is similar to (a bit per searched token), and which names were already taken
// as candidates. Lookups are one array access instead of a search through each searched token's
// similar list, and nothing is allocated or sorted per candidate. Whatever is set is cleared
// again when the search ends, also when it ends by an exception.

#include <cstdint>
#include <vector>

namespace kivo::service {

class SearchScratch {
public:
    // This thread's scratch, large enough for tokenCount tokens and nameCount names, all clear.
    static SearchScratch& ForThisThread(std::size_t tokenCount, std::size_t nameCount);

    void MarkSimilar(std::uint32_t token, std::uint32_t searchedBit);
    std::uint32_t SimilarMask(std::uint32_t token) const { return tokenMasks_[token]; }
    void ClearMarks();

    // Names taken as candidates; ClearTaken is given every name taken since the last clearing.
    bool Taken(std::uint32_t name) const { return (takenNames_[name / 64] >> (name % 64)) & 1u; }
    void Take(std::uint32_t name) { takenNames_[name / 64] |= std::uint64_t{1} << (name % 64); }
    void ClearTaken(const std::vector<std::uint32_t>& takenNames);

    // True the first time a token is met since the sightings were last cleared.
    bool FirstSight(std::uint32_t token)
    {
        std::uint64_t& word = seenTokens_[token / 64];
        const std::uint64_t bit = std::uint64_t{1} << (token % 64);
        if (word & bit) return false;
        word |= bit;
        sightings_.push_back(token);
        return true;
    }
    void ClearSightings();

private:
    std::vector<std::uint32_t> tokenMasks_;
    std::vector<std::uint32_t> markedTokens_;
    std::vector<std::uint64_t> takenNames_;  // a bit per name
    std::vector<std::uint64_t> seenTokens_;  // a bit per token
    std::vector<std::uint32_t> sightings_;
};

// Calls one of the scratch's clearing functions when it goes out of scope, also when the search
// ends by an exception.
template <void (SearchScratch::*Clear)()> class ScratchClearing {
public:
    explicit ScratchClearing(SearchScratch& scratch) : scratch_(scratch) {}
    ~ScratchClearing() { (scratch_.*Clear)(); }
    ScratchClearing(const ScratchClearing&) = delete;
    ScratchClearing& operator=(const ScratchClearing&) = delete;

private:
    SearchScratch& scratch_;
};

using ScratchMarksGuard = ScratchClearing<&SearchScratch::ClearMarks>;
using ScratchSightingsGuard = ScratchClearing<&SearchScratch::ClearSightings>;

}  // namespace kivo::service
