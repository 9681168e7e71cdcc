/*
 * Indexes every searchable name of the list entries as vocabulary ids, then scores a query by
 * computing the Jaro-Winkler similarity of each query token with each vocabulary word once and
 * reusing that table for every name, keeping per entry the best score of its names.
 */
#include "JaroWinklerBaseline.h"

#include "RecallCases.h"
#include "matching/JaroWinkler.h"
#include "text/TextNormalise.h"

#include <algorithm>

namespace kivo::bench {

JaroWinklerBaseline::JaroWinklerBaseline(const std::vector<service::ListEntry>& entries) : entryCount_(entries.size())
{
    for (std::uint32_t e = 0; e < entries.size(); ++e) {
        // Names in their own script too, transliterated as the service indexes them.
        auto names = SearchableNames(entries[e]);
        names.insert(names.end(), entries[e].originalScript.begin(), entries[e].originalScript.end());
        for (const auto& name : names) {
            std::vector<std::uint32_t> ids;
            for (const auto& token : service::SplitTokens(service::FoldToAscii(name))) {
                // emplace inserts only an unseen token, giving it the next vocabulary index; a
                // repeated token, in this or any other name, reuses its first id, so vocabulary_
                // holds each distinct token once.
                const auto [it, added] = ids_.emplace(token, static_cast<std::uint32_t>(vocabulary_.size()));
                if (added) vocabulary_.push_back(token);
                ids.push_back(it->second);
            }
            // A name that folds to no tokens is skipped, which keeps names_ and nameEntry_
            // parallel and every stored name non-empty for the division by its size below.
            if (ids.empty()) continue;
            names_.push_back(std::move(ids));
            nameEntry_.push_back(e);
        }
    }
}

std::vector<float> JaroWinklerBaseline::EntryScores(const std::string& query) const
{
    const auto tokens = service::SplitTokens(service::NormaliseLikeClient(query));
    std::vector<float> best(entryCount_, 0.0f);
    if (tokens.empty()) return best;
    std::vector<std::vector<float>> similarity(tokens.size(), std::vector<float>(vocabulary_.size()));
    for (std::size_t i = 0; i < tokens.size(); ++i)
        for (std::size_t v = 0; v < vocabulary_.size(); ++v)
            similarity[i][v] = static_cast<float>(service::JaroWinkler(tokens[i], vocabulary_[v]));
    // Both ways, so that a listed name with words the searched one has not scores less.
    for (std::size_t n = 0; n < names_.size(); ++n) {
        float searchedSum = 0.0f;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            float top = 0.0f;
            for (std::uint32_t id : names_[n]) top = std::max(top, similarity[i][id]);
            searchedSum += top;
        }
        float listedSum = 0.0f;
        for (std::uint32_t id : names_[n]) {
            float top = 0.0f;
            for (std::size_t i = 0; i < tokens.size(); ++i) top = std::max(top, similarity[i][id]);
            listedSum += top;
        }
        // Example: query ABC DEF against a one-word name whose word scores 1.0 with ABC and 0.6
        // with DEF gives searched mean (1.0 + 0.6) / 2 = 0.8, listed mean 1.0 and score 0.9.
        const float score = (searchedSum / static_cast<float>(tokens.size()) +
                             listedSum / static_cast<float>(names_[n].size())) / 2.0f;
        float& slot = best[nameEntry_[n]];
        slot = std::max(slot, score);
    }
    return best;
}

}  // namespace kivo::bench
