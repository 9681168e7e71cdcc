#pragma once
// The searchable form of the loaded lists: every listed name and alias as token ids, an inverted
// index from token to names, a typo and transliteration fallback (one-deletion neighbours and a
// sound key of every token) and an index of identity-document numbers.
//
// Immutable once built, so any number of request threads can search it at once.

#include "lists/ListEntry.h"
#include "matching/HashedTokenTable.h"
#include "matching/NameScorer.h"
#include "matching/Vocabulary.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kivo::service {

class SearchScratch;

inline constexpr std::uint32_t kNoVariant = UINT32_MAX;

struct Hit {
    std::uint32_t entry;  // index into lists().entries
    double score;         // 1 for an identifier found exactly
    std::uint32_t variant = kNoVariant;  // the listed name form that scored it (none for an identifier)
    std::uint32_t reading = 0;           // which reading of the searched text (words glued or split)
};

// Why an entry was found: the listed name or alias and the pairs of words that made the score.
struct MatchExplanation {
    std::string matchedName;  // empty when a document number was found
    struct WordPair {
        std::string searched;
        std::string listed;
        double similarity;
    };
    std::vector<WordPair> pairs;
};

class ListIndex {
public:
    explicit ListIndex(ListSet lists);

    const ListSet& lists() const { return lists_; }

    // The entries whose names reach the threshold, or whose identity-document number is the
    // searched element; best first, at most maxHits.
    std::vector<Hit> Search(std::string_view searched, double threshold, std::size_t maxHits) const;

    // The same result found by scoring every listed name (no index): the reference for tests and
    // benchmarks.
    std::vector<Hit> ScanSearch(std::string_view searched, double threshold, std::size_t maxHits) const;

    // The name and word pairs behind a hit of Search(searched, ...).
    MatchExplanation Explain(std::string_view searched, const Hit& hit) const;

    // The entry of a list with this identifier, or nullptr.
    const ListEntry* Find(std::string_view list, std::string_view id) const;

    std::size_t nameCount() const { return variants_.size(); }
    std::size_t tokenCount() const { return vocabulary_.size(); }

private:
    struct Variant {
        std::uint32_t entry;
        std::uint32_t firstToken;  // into variantTokens_
        std::uint16_t tokenCount;
        std::uint16_t nameIndex;   // 0 the listed name, k the alias k - 1, then the original-script names
        NameOf whose;
    };
    struct Query;
    using BestHits = std::unordered_map<std::uint32_t, Hit>;  // entry -> its best hit

    void AddEntry(std::uint32_t entryIndex);
    void AddName(std::uint32_t entryIndex, std::uint16_t nameIndex, const std::vector<std::string>& tokens);
    std::uint32_t TokenId(const std::string& token);
    void BuildFallbacks();
    void BuildPostings();
    void MarkGenericWords();
    void SortByListAndId();
    std::pair<std::string_view, std::string_view> ListAndId(std::uint32_t entry) const;
    std::span<const std::uint32_t> TokensOf(const Variant& variant) const;
    std::span<const std::uint32_t> Postings(std::uint32_t token) const;
    void AddIdentifiers(std::uint32_t entryIndex);

    std::vector<Query> PrepareQueries(std::string_view searched) const;
    Query MakeQuery(std::vector<std::string> tokens) const;
    bool IsListedWord(std::string_view piece) const;
    std::vector<std::string> SplitGluedWords(const std::vector<std::string>& tokens) const;
    std::vector<std::string> JoinSplitWords(const std::vector<std::string>& tokens) const;
    // The listed tokens that the index finds for a searched one, less those whose shape rules them
    // out; each once.
    void CandidateTokens(const std::string& searchedToken, const TokenMatcher& matcher, SearchScratch& scratch,
                         std::vector<std::uint32_t>& found) const;
    void FillSimilarFromIndex(Query& query, SearchScratch& scratch, std::span<const Query> earlier = {}) const;
    void FillSimilarByScan(Query& query) const;
    void AddShortFormTokens(const std::string& shortForm, std::vector<std::pair<std::uint32_t, float>>& similar) const;
    void SetMaxExtraWeights(Query& query) const;
    void CandidateVariants(const Query& query, double threshold, SearchScratch& scratch,
                           std::vector<std::uint32_t>& variants) const;
    void MarkSimilarTokens(const Query& query, SearchScratch& scratch) const;
    std::uint32_t PossiblyPaired(const Variant& variant, const SearchScratch& scratch) const;
    void KeepIfAbove(const Query& query, std::uint32_t variantId, std::uint32_t reading, double threshold,
                     const SearchScratch& scratch, BestHits& best) const;
    void SearchIdentifiers(std::string_view searched, BestHits& best) const;
    double ScoreVariant(const Query& query, const Variant& variant, const SearchScratch* marks,
                        std::vector<TokenPair>* pairs = nullptr) const;
    std::vector<Hit> Rank(const BestHits& best, std::size_t maxHits) const;
    const std::string& VariantName(const Variant& variant) const;

    ListSet lists_;
    std::vector<Variant> variants_;
    std::vector<std::uint32_t> variantTokens_;
    Vocabulary vocabulary_;
    std::vector<std::uint32_t> singleCharacterTokens_;  // initials and lone digits
    std::vector<std::uint32_t> tokensByText_;  // every token, in the order of their texts (for short forms)
    std::vector<TokenWeight> tokenWeights_;
    std::vector<TokenShape> tokenShapes_;  // checked before a candidate token's text is read
    // The variants holding token t are postingVariants_[postingStarts_[t], postingStarts_[t + 1]).
    std::vector<std::uint32_t> postingStarts_;
    std::vector<std::uint32_t> postingVariants_;
    // Listed tokens by the hash of each of their one-deletions, and by the hash of their sound key.
    // A sound key is shared by many more tokens than a deletion: its tokens carry their shape, so
    // that those too far from the searched one are dropped without a read elsewhere.
    struct ShapedToken {
        std::uint32_t token;
        TokenShape shape;
    };
    HashedTokenTable deletions_;
    HashedTable<ShapedToken> soundKeys_;
    std::unordered_map<std::string, std::vector<std::uint32_t>> identifiers_;  // document number -> entries
    std::vector<std::uint32_t> byListAndId_;  // entry numbers ordered by list and identifier
};

}  // namespace kivo::service
