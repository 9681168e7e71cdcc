/*
 * Keeps one scratch per thread that only grows, and clears only what a search set. Marked and seen
 * tokens are remembered in lists, and the caller hands back the taken names, so clearing costs the
 * number of entries set, not the size of the index.
 */
#include "matching/SearchScratch.h"

namespace kivo::service {

SearchScratch& SearchScratch::ForThisThread(std::size_t tokenCount, std::size_t nameCount)
{
    thread_local SearchScratch scratch;
    if (scratch.tokenMasks_.size() < tokenCount) scratch.tokenMasks_.resize(tokenCount, 0);
    // Bit arrays round up to whole 64-bit words, so 130 tokens need 3 words.
    if (scratch.seenTokens_.size() < (tokenCount + 63) / 64) scratch.seenTokens_.resize((tokenCount + 63) / 64, 0);
    const std::size_t words = (nameCount + 63) / 64;
    if (scratch.takenNames_.size() < words) scratch.takenNames_.resize(words, 0);
    return scratch;
}

void SearchScratch::MarkSimilar(std::uint32_t token, std::uint32_t searchedBit)
{
    if (tokenMasks_[token] == 0) markedTokens_.push_back(token);
    tokenMasks_[token] |= searchedBit;
}

void SearchScratch::ClearMarks()
{
    for (std::uint32_t token : markedTokens_) tokenMasks_[token] = 0;
    markedTokens_.clear();
}

void SearchScratch::ClearTaken(const std::vector<std::uint32_t>& takenNames)
{
    for (std::uint32_t name : takenNames) takenNames_[name / 64] = 0;
}

void SearchScratch::ClearSightings()
{
    for (std::uint32_t token : sightings_) seenTokens_[token / 64] = 0;
    sightings_.clear();
}

}  // namespace kivo::service
