#pragma once
// The plain matcher that the service is compared with: every searched word takes its most similar
// word of a listed name (Jaro-Winkler) and every listed word its most similar searched word; the
// name scores the mean of the two mean similarities.

#include "lists/ListEntry.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kivo::bench {

class JaroWinklerBaseline {
public:
    explicit JaroWinklerBaseline(const std::vector<service::ListEntry>& entries);

    // The best score of each entry's names for this query, by entry index.
    std::vector<float> EntryScores(const std::string& query) const;

private:
    std::vector<std::string> vocabulary_;
    std::unordered_map<std::string, std::uint32_t> ids_;
    std::vector<std::vector<std::uint32_t>> names_;  // token ids of each searchable name
    std::vector<std::uint32_t> nameEntry_;
    std::size_t entryCount_ = 0;
};

}  // namespace kivo::bench
