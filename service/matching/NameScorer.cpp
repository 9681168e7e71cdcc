#include "matching/NameScorer.h"

#include "matching/JaroWinkler.h"
#include "matching/NameWords.h"
#include "matching/SoundKey.h"

#include <algorithm>

namespace kivo::service {

namespace {

constexpr double kTokenFloor = 0.84;          // below this two tokens are different names
constexpr double kUnpairedListedWeight = 0.1;  // a missing middle name or patronymic costs little
constexpr double kUnpairedCompanyWordWeight = 0.5;  // GLOBAL UNITED is not GLOBAL UNITED SHIPPING
// A name whose every token differs a little from the searched ones (LUCA MARINO, LUCIA MARIN) is
// less likely the same person than one with a token spelled the same: it needs a higher score.
constexpr double kAllFuzzyFactor = 0.95;
constexpr std::size_t kMaxTokens = 64;         // tokens beyond this are not scored
constexpr std::size_t kMinTypoLength = 6;      // shorter tokens that sound different may still be one typo apart...
constexpr double kShortTypoSimilarity = 0.86;  // ...but then only count with the rest of the name
constexpr double kInitialSimilarity = 0.98;    // G for GORAN: below equal words, never a hit on its own
constexpr double kDoubledSimilarity = 0.96;    // MADUROO for MADURO
constexpr double kDroppedLetterFloor = 0.9;    // MRQUEZ for MARQUEZ, CALAN for OCALAN
constexpr float kOptionalWeight = 0.3f;        // titles, articles and legal forms
constexpr double kShortFormSimilarity = 0.95;  // NIC for NICOLAS: the rest of the name must agree
constexpr std::size_t kMinShortForm = 3;
constexpr std::size_t kMaxShortForm = 4;
constexpr std::size_t kMinCutLetters = 2;       // NICOLA is not a short form of NICOLAS

int AllowedEdits(std::size_t shorterLength)
{
    if (shorterLength <= 5) return 1;
    if (shorterLength <= 9) return 2;
    return 3;
}

bool IsVowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

// RICCI and RICCIO, MARINO and MARINI, FERRARA and FERRARI: Italian surnames that differ only in
// their final vowel are different names, however close Jaro-Winkler finds them.
bool DifferOnlyInFinalVowel(std::string_view a, std::string_view b)
{
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() == a.size() + 1) return IsVowel(b.back()) && b.substr(0, a.size()) == a;
    return a.size() == b.size() && IsVowel(a.back()) && IsVowel(b.back()) &&
           a.substr(0, a.size() - 1) == b.substr(0, b.size() - 1);
}

// Where shorter leaves longer (one letter longer) if shorter is longer less one letter, else npos.
std::size_t DroppedAt(std::string_view shorter, std::string_view longer)
{
    if (longer.size() != shorter.size() + 1) return std::string_view::npos;
    std::size_t i = 0;
    while (i < shorter.size() && shorter[i] == longer[i]) ++i;
    return longer.substr(i + 1) == shorter.substr(i) ? i : std::string_view::npos;
}

// MADUROO and MADURO, INMOBILIARIAA: one of the two is the other with a letter written twice.
bool OneLetterDoubled(std::string_view a, std::string_view b)
{
    if (a.size() < b.size()) std::swap(a, b);
    const std::size_t at = DroppedAt(b, a);
    if (at == std::string_view::npos) return false;
    return (at > 0 && a[at] == a[at - 1]) || (at + 1 < a.size() && a[at] == a[at + 1]);
}

double InitialSimilarity(std::string_view searched, std::string_view listed)
{
    if (searched.size() == 1 && listed.size() == 1) return 0.0;  // equal ones were taken before
    const char initial = searched.size() == 1 ? searched.front() : listed.front();
    const std::string_view word = searched.size() == 1 ? listed : searched;
    return word.front() == initial ? kInitialSimilarity : 0.0;
}

struct Pair {
    double similarity;
    std::uint8_t searched;
    std::uint8_t listed;
};

}  // namespace

namespace {

// How many letters one of two shapes holds that the other does not. By hand: without a
// processor-specific build the standard count is a library call, and it is made for every
// candidate token of a search.
std::uint32_t LettersApart(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t x = a ^ b;
    x -= (x >> 1) & 0x55555555u;
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return (x * 0x01010101u) >> 24;
}

}  // namespace

TokenShape ShapeOf(std::string_view token)
{
    TokenShape shape;
    shape.length = static_cast<std::uint32_t>(token.size());
    for (const char c : token) {
        const auto bit = c >= 'A' && c <= 'Z' ? static_cast<unsigned>(c - 'A')
                                              : 26u + static_cast<unsigned char>(c) % 6u;
        shape.letters |= 1u << bit;
    }
    return shape;
}

bool TokenMatcher::MayPairBeyondOneEdit() const { return AllowedEdits(shape_.length) > 1; }

bool TokenMatcher::MayBeSimilarBeyondOneEdit(TokenShape listed) const
{
    return AllowedEdits(std::min(shape_.length, listed.length)) > 1 && MayBeSimilar(listed);
}

TokenMatcher::TokenMatcher(std::string_view searched)
    : searched_(searched), soundKey_(SoundKey(searched)), shape_(ShapeOf(searched)), pattern_(searched)
{
}

// Tokens are similar only when equal, one letter apart (dropped or doubled) or within their
// allowed edits; an edit changes the length by one at most and the set of letters held by two
// at most (a letter replaced by another), a swap of neighbours neither.
bool TokenMatcher::MayBeSimilar(TokenShape listed) const
{
    if (shape_.length <= 1 || listed.length <= 1) return true;  // initials pair by their letter
    const std::uint32_t shorter = std::min(shape_.length, listed.length);
    const std::uint32_t longer = std::max(shape_.length, listed.length);
    const auto edits = static_cast<std::uint32_t>(std::max(1, AllowedEdits(shorter)));
    return longer - shorter <= edits &&
           LettersApart(shape_.letters, listed.letters) <= 2 * edits;
}

double TokenMatcher::Similarity(std::string_view listed) const
{
    const std::string_view searched = searched_;
    if (searched == listed) return 1.0;
    if (searched.empty() || listed.empty()) return 0.0;
    if (searched.size() == 1 || listed.size() == 1) return InitialSimilarity(searched, listed);
    const std::size_t shorter = std::min(searched.size(), listed.size());
    if (shorter >= 3 && OneLetterDoubled(searched, listed)) return kDoubledSimilarity;
    // The client drops accented letters, wherever they stand: MRQUEZ, CALAN, NICOL for NICOLO. A
    // word that still ends in a vowel lost no accented final vowel: RICCI is not RICCIO.
    if (searched.size() >= 3 && DroppedAt(searched, listed) != std::string_view::npos &&
        !(IsVowel(searched.back()) && DifferOnlyInFinalVowel(searched, listed)))
        return std::max(JaroWinkler(searched, listed), kDroppedLetterFloor);
    if (shorter <= 3) return 0.0;
    return EditedSimilarity(listed);
}

// Tokens of four letters or more that differ by a few edits.
double TokenMatcher::EditedSimilarity(std::string_view listed) const
{
    const std::string_view searched = searched_;
    const std::size_t shorter = std::min(searched.size(), listed.size());
    // Transliterations keep the sound of the first letter (OSAMA/USAMA, QADHAFI/GADDAFI); MARINI
    // and ABRINI are not one name, UMHAMMAD is MUHAMMAD typed fast.
    const bool firstTwoSwapped = searched.size() > 1 && listed.size() > 1 && searched[0] == listed[1] &&
                                 searched[1] == listed[0];
    if (SoundGroup(searched.front()) != SoundGroup(listed.front()) && !firstTwoSwapped) return 0.0;
    if (DifferOnlyInFinalVowel(searched, listed)) return 0.0;
    const int allowed = AllowedEdits(shorter);
    const int distance = pattern_.BoundedDistance(listed, allowed);
    if (distance > allowed) return 0.0;
    // Tokens that sound alike (MOHAMMED/MUHAMMAD, LADEN/LADIN) are transliterations and may differ
    // by a few edits; otherwise the difference must be one typo, which in a short token
    // (SERRA/SERNA) counts only together with the rest of the name.
    if (HasSoundKey(listed, soundKey_)) {
        const double jw = JaroWinkler(searched, listed);
        return jw >= kTokenFloor ? jw : 0.0;
    }
    if (distance > 1) return 0.0;
    if (shorter < kMinTypoLength) return kShortTypoSimilarity;
    return std::max(JaroWinkler(searched, listed), kTokenFloor);
}

bool MayBeShortForm(std::string_view searched)
{
    return searched.size() >= kMinShortForm && searched.size() <= kMaxShortForm &&
           std::all_of(searched.begin(), searched.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

double ShortFormSimilarity(std::string_view searched, std::string_view listed)
{
    if (!MayBeShortForm(searched) || listed.size() < searched.size() + kMinCutLetters) return 0.0;
    if (listed.starts_with(searched)) return kShortFormSimilarity;
    const bool cWrittenCk = searched.ends_with("CK") && listed.starts_with(searched.substr(0, searched.size() - 1));
    return cWrittenCk ? kShortFormSimilarity : 0.0;
}

double TokenSimilarity(std::string_view searched, std::string_view listed)
{
    return TokenMatcher(searched).Similarity(listed);
}

TokenWeight WeightOf(std::string_view token)
{
    if (IsOptionalWord(token)) return {kOptionalWeight, false, true};
    const auto length = static_cast<float>(token.size());
    const bool particle = IsParticle(token);
    return {length, token.size() > 1 && !particle, false, token.size() == 1, particle};
}

namespace {

// A pair of words that are both names, maybe generic ones (not an initial, particle, title or
// legal form).
bool IsNamePair(const TokenWeight& s, const TokenWeight& l)
{
    const auto isName = [](const TokenWeight& t) { return !t.optional && !t.initial && !t.particle; };
    return isName(s) && isName(l);
}

// A word common in company names (BANK, FINANCE, TRADING): a name, but not one that names anybody.
bool IsGenericWord(const TokenWeight& t) { return !t.significant && !t.optional && !t.initial && !t.particle; }

}  // namespace

double ScoreTokens(std::span<const TokenWeight> searched, std::span<const TokenWeight> listed,
                   std::span<const float> similarity, NameOf whose, std::vector<TokenPair>* chosen)
{
    const double unpairedListedWeight = whose == NameOf::Person ? kUnpairedListedWeight : kUnpairedCompanyWordWeight;
    const std::size_t ns = std::min(searched.size(), kMaxTokens);
    const std::size_t nl = std::min(listed.size(), kMaxTokens);
    if (ns == 0 || nl == 0) return 0.0;

    thread_local std::vector<Pair> pairs;  // scored for every candidate name: no allocation each time
    pairs.clear();
    for (std::size_t i = 0; i < ns; ++i)
        for (std::size_t j = 0; j < nl; ++j)
            if (const double s = similarity[i * listed.size() + j]; s > 0.0)
                pairs.push_back({s, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j)});
    if (pairs.empty()) return 0.0;
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.similarity > b.similarity; });

    std::uint64_t searchedUsed = 0;
    std::uint64_t listedUsed = 0;
    std::uint64_t listedByInitial = 0;
    thread_local std::vector<std::pair<Pair, double>> kept;  // with its weight
    kept.clear();
    double total = 0.0;
    bool anyExact = false;
    bool anyDistinctiveExact = false;
    bool anySignificant = false;
    bool anyNamePair = false;
    for (const Pair& p : pairs) {
        const std::uint64_t sBit = std::uint64_t{1} << p.searched;
        const std::uint64_t lBit = std::uint64_t{1} << p.listed;
        if ((searchedUsed & sBit) || (listedUsed & lBit)) continue;
        searchedUsed |= sBit;
        listedUsed |= lBit;
        const TokenWeight& s = searched[p.searched];
        const TokenWeight& l = listed[p.listed];
        double weight = s.weight + l.weight;
        if (s.initial || l.initial) {
            // An initial vouches for one letter. Searched, it stands for the listed word (G for
            // GORAN); listed, the rest of the searched word is unconfirmed (SARAH for S).
            weight = 2.0;
            if (l.initial) total += 2.0 * (s.weight - 1.0);
            listedByInitial |= lBit;
        }
        kept.emplace_back(p, weight);
        anyExact = anyExact || (p.similarity >= 1.0 && IsNamePair(s, l));
        anyDistinctiveExact = anyDistinctiveExact || (p.similarity >= 1.0 && s.significant && l.significant);
        anySignificant = anySignificant || (s.significant && l.significant);
        anyNamePair = anyNamePair || IsNamePair(s, l);
        total += weight;
        if (chosen) chosen->push_back({p.searched, p.listed, static_cast<float>(p.similarity)});
    }
    for (std::size_t i = 0; i < ns; ++i)
        if (!(searchedUsed & (std::uint64_t{1} << i))) total += 2.0 * searched[i].weight;
    bool wholeListedName = true;  // every word of it paired, its names not only by initials
    bool partName = false;
    for (std::size_t j = 0; j < nl; ++j) {
        const std::uint64_t lBit = std::uint64_t{1} << j;
        if (!(listedUsed & lBit)) {
            // MIDCO for MIDCO FINANCE: a company is named by its own word; the words of its trade
            // that follow it are often left out.
            const bool tradeWord = whose == NameOf::Other && anyDistinctiveExact && IsGenericWord(listed[j]);
            total += (tradeWord ? kUnpairedListedWeight : unpairedListedWeight) * listed[j].weight;
            wholeListedName = wholeListedName && listed[j].optional;
            partName = partName || listed[j].significant;
        } else if ((listedByInitial & lBit) && listed[j].significant) {
            wholeListedName = false;
        }
    }
    // Generic words, particles and initials find a name only when they are the whole of it.
    if (!anySignificant && !(anyNamePair && wholeListedName)) return 0.0;
    // Part of a name spelled another way is two doubts at once (AHMED TAHA for RIFAI AHMAD TAHA
    // MUSA): words that differ count their similarity twice.
    double matched = 0.0;
    for (const auto& [p, weight] : kept)
        matched += (partName && p.similarity < 1.0 ? p.similarity * p.similarity : p.similarity) * weight;
    return anyExact ? matched / total : kAllFuzzyFactor * matched / total;
}

double ScoreNames(const std::vector<std::string>& searched, const std::vector<std::string>& listed, NameOf whose)
{
    std::vector<TokenWeight> sw;
    std::vector<TokenWeight> lw;
    for (const auto& t : searched) sw.push_back(WeightOf(t));
    for (const auto& t : listed) lw.push_back(WeightOf(t));
    std::vector<float> similarity;
    for (const auto& s : searched)
        for (const auto& l : listed) similarity.push_back(static_cast<float>(TokenSimilarity(s, l)));
    return ScoreTokens(sw, lw, similarity, whose);
}

}  // namespace kivo::service
