#pragma once
// How close a searched name is to a listed name, token by token.
//
// Each searched token is paired with at most one listed token and vice versa, taking the most
// similar pairs first (Jaro-Winkler, with an edit-distance cap so that ROSSI does not pair with
// ROSSINI). The score is the weighted mean similarity of the pairs, where a searched token left
// unpaired counts fully against the match (the searched person has a name the listed one has not)
// and a listed token left unpaired counts only a little (middle names are often missing). A word
// weighs its length; titles, articles and legal forms weigh little. A name with no token spelled
// exactly as searched is marked down, and a name is found only through a word that names someone:
// generic words, particles and initials alone (THE GROUP, AL, G) find nothing unless they are the
// whole listed name.

#include "matching/JaroWinkler.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::service {

// Similarity of two tokens in [0, 1]: 1 when equal, 0 when too different to be the same name.
// Tokens pair when the searched one is the listed one less a letter (an accented letter the
// client dropped), when a letter is doubled or two neighbours are swapped, when a one-letter token
// is the other's initial, and when longer tokens starting with a letter of the same sound differ
// by a few edits that keep their sound or by one typo; never when they differ only in a final
// vowel (RICCI searched, RICCIO listed: another name).
double TokenSimilarity(std::string_view searched, std::string_view listed);

// NIC or NICO for NICOLAS, NICK (a C written CK): a searched word of three or four letters that
// begins a listed word at least two letters longer; 0 otherwise.
double ShortFormSimilarity(std::string_view searched, std::string_view listed);

// Whether a searched word is short enough to be a short form of a longer name.
bool MayBeShortForm(std::string_view searched);

// What bounds a token's similarity to another without reading its text: its length and the
// letters it holds (a bit per letter; digits and other characters share the remaining bits).
struct TokenShape {
    std::uint32_t letters = 0;
    std::uint32_t length = 0;
};
TokenShape ShapeOf(std::string_view token);

// A searched token prepared once (its sound key, where its letters stand) for comparing it with
// many listed tokens: Similarity(listed) is TokenSimilarity(searched, listed).
class TokenMatcher {
public:
    explicit TokenMatcher(std::string_view searched);
    double Similarity(std::string_view listed) const;
    // False when no listed token of this shape can be similar: too many letters or too great a
    // length apart for the edits that similar tokens may differ by.
    bool MayBeSimilar(TokenShape listed) const;
    // Tokens one edit apart are found through their one-deletions; only tokens that sound alike
    // and are both long enough may be similar while more edits apart. Whether this searched token
    // is long enough, and whether a listed token of this shape may be such a one.
    bool MayPairBeyondOneEdit() const;
    bool MayBeSimilarBeyondOneEdit(TokenShape listed) const;

private:
    double EditedSimilarity(std::string_view listed) const;

    std::string searched_;
    std::string soundKey_;
    TokenShape shape_;
    EditDistancePattern pattern_;
};

// What a token counts for in a name.
struct TokenWeight {
    float weight = 0.0f;       // its length; little for titles, articles and legal forms
    bool significant = false;  // names someone on its own (not a particle, generic word or initial)
    bool optional = false;     // a title, article or legal form: the name is whole without it
    bool initial = false;      // one letter: pairs with a word starting with it, for that letter only
    bool particle = false;     // AL, BIN, DE: part of a name, never a name
};

// The weight of a token from its text alone (significant unless a particle, initial or optional
// word; the index also marks words common in company names as not significant).
TokenWeight WeightOf(std::string_view token);

struct TokenPair {
    std::uint8_t searched;
    std::uint8_t listed;
    float similarity;
};

// Whose name is scored: a person's name is often given without middle names and patronymics, a
// company's words all belong to it.
enum class NameOf { Person, Other };

// similarity[i * listed.size() + j] is that of searched token i and listed token j (computed by
// the caller, who usually caches it per token). The pairs that made the score go to pairs when
// given.
double ScoreTokens(std::span<const TokenWeight> searched, std::span<const TokenWeight> listed,
                   std::span<const float> similarity, NameOf whose, std::vector<TokenPair>* pairs = nullptr);

// Convenience for plain strings (tests, tools).
double ScoreNames(const std::vector<std::string>& searched, const std::vector<std::string>& listed,
                  NameOf whose = NameOf::Person);

}  // namespace kivo::service
