#include "matching/ListIndex.h"

#include "matching/ArabicNameParts.h"
#include "matching/NameScorer.h"
#include "matching/NameWords.h"
#include "matching/SearchScratch.h"
#include "matching/SoundKey.h"
#include "text/TextNormalise.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <numeric>
#include <unordered_set>

namespace kivo::service {

namespace {

constexpr std::size_t kMaxSearchTokens = 16;
constexpr std::string_view kPersonKind = "Persona fisica";
constexpr std::size_t kMinFuzzyLength = 4;       // shorter listed tokens are matched exactly only
constexpr std::size_t kMinDroppedLength = 3;     // a searched token this long may be a listed one less a letter
constexpr std::size_t kMinIdentifierLength = 5;  // shorter numbers would match by chance

// 32 bits are enough to find the few tokens sharing a key; a collision only adds a candidate
// that the similarity check then drops, and halves the tables of large lists.
std::uint32_t HashText(std::string_view s) { return static_cast<std::uint32_t>(std::hash<std::string_view>{}(s)); }

// Calls use with every text made by deleting one character of token, once each (deleting either
// letter of a doubled one gives the same text). One buffer for all: this runs for every searched
// word.
template <typename Use> void ForEachOneDeletion(std::string_view token, Use&& use)
{
    std::string deleted;
    deleted.reserve(token.size());
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (i > 0 && token[i] == token[i - 1]) continue;
        deleted.assign(token.substr(0, i)).append(token.substr(i + 1));
        use(std::string_view(deleted));
    }
}

bool HasDigit(std::string_view s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The keys under which a document number is found. Lists write numbers with words around them
// ("Provisional passport No.: 28642163", "A 0139243"): the whole number, the part from its first
// word with a digit on, and every word with a digit are keys.
std::vector<std::string> IdentifierKeys(const std::string& number)
{
    std::vector<std::string> keys{IdentifierKey(number)};
    const std::vector<std::string> words = SplitTokens(FoldToAscii(number));
    std::string tail;
    for (const auto& word : words) {
        if (!tail.empty() || HasDigit(word)) tail += word;
        if (HasDigit(word)) keys.push_back(word);
    }
    keys.push_back(tail);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

using SimilarTokens = std::vector<std::pair<std::uint32_t, float>>;

// The similarity of a listed token to a searched one, 0 when it is not among its similar tokens.
float SimilarityOf(const SimilarTokens& similar, std::uint32_t token)
{
    const auto it = std::lower_bound(similar.begin(), similar.end(), std::make_pair(token, 0.0f),
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return it != similar.end() && it->first == token ? it->second : 0.0f;
}

// A token found by more than one way (a typo, a short form) is kept once, with its best similarity,
// in the order of the token ids.
void KeepBestOfEachToken(SimilarTokens& similar)
{
    std::sort(similar.begin(), similar.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    similar.erase(std::unique(similar.begin(), similar.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                  similar.end());
}

// AL ZAWAHIRI -> ALZAWAHIRI, DE LUCA -> DELUCA: how such names are also written.
std::vector<std::string> WithParticlesJoined(const std::vector<std::string>& tokens)
{
    std::vector<std::string> joined;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (IsParticle(tokens[i]) && i + 1 < tokens.size()) {
            joined.push_back(tokens[i] + tokens[i + 1]);
            ++i;
        } else {
            joined.push_back(tokens[i]);
        }
    }
    return joined;
}

// The name forms under which a listed name is found: as the client would send it, folded, and
// each of these with its particles joined to the next word; Arabic name parts in one spelling.
std::vector<std::vector<std::string>> NameForms(const std::string& name)
{
    std::vector<std::vector<std::string>> forms;
    const auto add = [&](std::vector<std::string> tokens) {
        if (!tokens.empty() && std::find(forms.begin(), forms.end(), tokens) == forms.end())
            forms.push_back(std::move(tokens));
    };
    for (const auto& text : {NormaliseLikeClient(name), FoldToAscii(name)}) {
        auto tokens = CanonicalNameParts(SplitTokens(text));
        add(WithParticlesJoined(tokens));
        add(std::move(tokens));
    }
    return forms;
}

// A document number typed with its kind in front (IMO9187629): the part from the first digit.
std::string WithoutLetterPrefix(const std::string& key)
{
    const auto digit = std::find_if(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digit == key.begin() || digit == key.end() ? std::string() : std::string(digit, key.end());
}

// Words that appear in this many company names and more, and more in those than in people's,
// are generic (BANK, TRADING, INTERNATIONAL): they find nothing on their own.
constexpr std::size_t kMinGenericCount = 12;
constexpr double kMinGenericShare = 0.003;

// A listed token paired with a searched one is at most this much heavier (the edit cap).
constexpr double kMaxExtraListedWeight = 3.0;
// A title or an initial may pair with a listed word of any length.
constexpr double kUnboundedListedWeight = 64.0;

constexpr std::size_t kMinGluedLength = 4;   // shorter unknown tokens are not split into words
constexpr std::size_t kMaxGluedPieces = 6;
constexpr std::size_t kMaxJoinedWords = 3;

}  // namespace

struct ListIndex::Query {
    std::vector<std::string> tokens;
    std::vector<TokenMatcher> matchers;  // one per searched token
    std::vector<TokenWeight> weights;
    // Compared with each listed word when scoring rather than through the index: initials,
    // titles, articles and legal forms.
    std::vector<bool> direct;
    // Short words (NIC, NICK, ALEX): the listed words they begin are similar to them too.
    std::vector<bool> shortForm;
    // Per searched token: how much heavier than itself a listed word paired with it may be (the
    // edit cap; more for a short form).
    std::vector<double> maxExtraWeight;
    // Per searched token: the listed tokens similar to it, with their similarity, by token id.
    std::vector<std::vector<std::pair<std::uint32_t, float>>> similar;
};

ListIndex::ListIndex(ListSet lists) : lists_(std::move(lists))
{
    variants_.reserve(lists_.entries.size() * 4);
    for (std::uint32_t i = 0; i < lists_.entries.size(); ++i) {
        AddEntry(i);
        AddIdentifiers(i);
    }
    variants_.shrink_to_fit();
    variantTokens_.shrink_to_fit();
    tokenWeights_.shrink_to_fit();
    vocabulary_.Seal();
    tokenShapes_.reserve(vocabulary_.size());
    for (std::uint32_t t = 0; t < vocabulary_.size(); ++t) {
        if (vocabulary_.Text(t).size() == 1) singleCharacterTokens_.push_back(t);
        tokenShapes_.push_back(ShapeOf(vocabulary_.Text(t)));
    }
    tokensByText_.resize(vocabulary_.size());
    std::iota(tokensByText_.begin(), tokensByText_.end(), 0u);
    std::sort(tokensByText_.begin(), tokensByText_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return vocabulary_.Text(a) < vocabulary_.Text(b); });
    BuildPostings();
    MarkGenericWords();
    BuildFallbacks();
    SortByListAndId();
}

void ListIndex::AddEntry(std::uint32_t entryIndex)
{
    const ListEntry& e = lists_.entries[entryIndex];
    std::vector<std::vector<std::string>> seen;
    const auto addForms = [&](const std::string& name, std::uint16_t nameIndex) {
        for (auto& tokens : NameForms(name)) {
            if (std::find(seen.begin(), seen.end(), tokens) != seen.end()) continue;
            AddName(entryIndex, nameIndex, tokens);
            seen.push_back(std::move(tokens));
        }
    };
    addForms(e.name, 0);
    std::size_t nameIndex = 1;
    for (std::size_t a = 0; a < e.aliases.size() && nameIndex < UINT16_MAX; ++a, ++nameIndex)
        addForms(e.aliases[a].name, static_cast<std::uint16_t>(nameIndex));
    // A name in its own script is indexed by its transliteration, which a query in that script
    // (or the desktop's transliterated text) shares.
    for (std::size_t s = 0; s < e.originalScript.size() && nameIndex < UINT16_MAX; ++s, ++nameIndex)
        addForms(e.originalScript[s], static_cast<std::uint16_t>(nameIndex));
}

std::uint32_t ListIndex::TokenId(const std::string& token)
{
    const std::uint32_t id = vocabulary_.Add(token);
    if (id == tokenWeights_.size()) tokenWeights_.push_back(WeightOf(token));
    return id;
}

void ListIndex::AddName(std::uint32_t entryIndex, std::uint16_t nameIndex, const std::vector<std::string>& tokens)
{
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(tokens.size(), UINT16_MAX));
    const NameOf whose = lists_.entries[entryIndex].kind == kPersonKind ? NameOf::Person : NameOf::Other;
    variants_.push_back({entryIndex, static_cast<std::uint32_t>(variantTokens_.size()), count, nameIndex, whose});
    for (std::size_t t = 0; t < count; ++t) variantTokens_.push_back(TokenId(tokens[t]));
}

// Token -> the names holding it, in one array: counted first, then filled in name order, so that
// each token's names are in increasing order and a word repeated in a name counts once.
void ListIndex::BuildPostings()
{
    const auto eachDistinctToken = [&](auto&& use) {
        for (std::uint32_t v = 0; v < variants_.size(); ++v) {
            const auto tokens = TokensOf(variants_[v]);
            for (std::size_t t = 0; t < tokens.size(); ++t)
                if (std::find(tokens.begin(), tokens.begin() + t, tokens[t]) == tokens.begin() + t) use(tokens[t], v);
        }
    };
    postingStarts_.assign(vocabulary_.size() + 1, 0);
    eachDistinctToken([&](std::uint32_t token, std::uint32_t) { ++postingStarts_[token + 1]; });
    for (std::size_t t = 1; t < postingStarts_.size(); ++t) postingStarts_[t] += postingStarts_[t - 1];
    postingVariants_.resize(postingStarts_.back());
    std::vector<std::uint32_t> filled(postingStarts_.begin(), postingStarts_.end() - 1);
    eachDistinctToken([&](std::uint32_t token, std::uint32_t v) { postingVariants_[filled[token]++] = v; });
}

std::span<const std::uint32_t> ListIndex::TokensOf(const Variant& variant) const
{
    return {variantTokens_.data() + variant.firstToken, variant.tokenCount};
}

std::span<const std::uint32_t> ListIndex::Postings(std::uint32_t token) const
{
    return {postingVariants_.data() + postingStarts_[token], postingStarts_[token + 1] - postingStarts_[token]};
}

// The names of an entry are next to each other: its distinct words are those of that run.
void ListIndex::MarkGenericWords()
{
    std::vector<std::uint32_t> inCompanies(vocabulary_.size(), 0);
    std::vector<std::uint32_t> inPeople(vocabulary_.size(), 0);
    std::size_t companies = 0;
    std::vector<std::uint32_t> tokens;
    for (std::size_t first = 0; first < variants_.size();) {
        const std::uint32_t entry = variants_[first].entry;
        tokens.clear();
        std::size_t v = first;
        for (; v < variants_.size() && variants_[v].entry == entry; ++v) {
            const auto own = TokensOf(variants_[v]);
            tokens.insert(tokens.end(), own.begin(), own.end());
        }
        first = v;
        std::sort(tokens.begin(), tokens.end());
        tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
        const bool person = lists_.entries[entry].kind == kPersonKind;
        companies += person ? 0 : 1;
        for (std::uint32_t t : tokens) ++(person ? inPeople : inCompanies)[t];
    }
    const double minCount = std::max<double>(kMinGenericCount, kMinGenericShare * companies);
    for (std::uint32_t t = 0; t < vocabulary_.size(); ++t)
        if (inCompanies[t] >= minCount && inPeople[t] < inCompanies[t]) tokenWeights_[t].significant = false;
}

void ListIndex::BuildFallbacks()
{
    std::size_t deletionCount = 0;
    for (std::uint32_t id = 0; id < vocabulary_.size(); ++id)
        if (const std::size_t length = vocabulary_.Text(id).size(); length >= kMinFuzzyLength) deletionCount += length;
    HashedTokenTable::Pairs deletions;
    HashedTable<ShapedToken>::Pairs soundKeys;
    deletions.reserve(deletionCount);
    soundKeys.reserve(vocabulary_.size());
    for (std::uint32_t id = 0; id < vocabulary_.size(); ++id) {
        const std::string_view token = vocabulary_.Text(id);
        if (token.size() < kMinFuzzyLength) continue;
        ForEachOneDeletion(token, [&](std::string_view d) { deletions.emplace_back(HashText(d), id); });
        soundKeys.emplace_back(HashText(SoundKey(token)), ShapedToken{id, tokenShapes_[id]});
    }
    deletions_ = HashedTokenTable(std::move(deletions));
    soundKeys_ = HashedTable<ShapedToken>(std::move(soundKeys));
}

// Entry numbers ordered by list and identifier, for Find.
void ListIndex::SortByListAndId()
{
    byListAndId_.resize(lists_.entries.size());
    for (std::uint32_t i = 0; i < byListAndId_.size(); ++i) byListAndId_[i] = i;
    std::stable_sort(byListAndId_.begin(), byListAndId_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return ListAndId(a) < ListAndId(b);
    });
}

std::pair<std::string_view, std::string_view> ListIndex::ListAndId(std::uint32_t entry) const
{
    return {lists_.entries[entry].list, lists_.entries[entry].id};
}

void ListIndex::AddIdentifiers(std::uint32_t entryIndex)
{
    for (const auto& doc : lists_.entries[entryIndex].documents)
        for (const auto& key : IdentifierKeys(doc.number)) {
            if (key.size() < kMinIdentifierLength || !HasDigit(key)) continue;
            auto& owners = identifiers_[key];
            if (owners.empty() || owners.back() != entryIndex) owners.push_back(entryIndex);
        }
}

void ListIndex::CandidateTokens(const std::string& searched, const TokenMatcher& matcher, SearchScratch& scratch,
                                std::vector<std::uint32_t>& found) const
{
    found.clear();
    const ScratchSightingsGuard forgetSightings(scratch);
    // A listed token is reached through several deletions: its similarity is worked out once.
    const auto add = [&](std::uint32_t token) {
        if (scratch.FirstSight(token) && matcher.MayBeSimilar(tokenShapes_[token])) found.push_back(token);
    };
    if (const auto id = vocabulary_.Find(searched)) add(*id);
    if (searched.size() < kMinDroppedLength) return;

    const auto addAll = [&](const HashedTokenTable& table, std::string_view key) { table.ForEach(HashText(key), add); };
    // One listed token longer (a letter dropped or written once where it is doubled).
    addAll(deletions_, searched);
    if (searched.size() >= kMinFuzzyLength) {
        // One character changed or swapped, or one too many.
        ForEachOneDeletion(searched, [&](std::string_view d) {
            if (const auto id = vocabulary_.Find(d)) add(*id);
            addAll(deletions_, d);
        });
        // Transliterations that differ by more than one edit (MOHAMMED, MUHAMMAD); those one edit
        // apart were found above.
        if (matcher.MayPairBeyondOneEdit())
            soundKeys_.ForEach(HashText(SoundKey(searched)), [&](const ShapedToken& t) {
                if (matcher.MayBeSimilarBeyondOneEdit(t.shape) && scratch.FirstSight(t.token)) found.push_back(t.token);
            });
    }
}

// With the search's marks, a listed token not marked for a searched one is known to be unlike it
// without looking through that one's similar tokens.
double ListIndex::ScoreVariant(const Query& query, const Variant& variant, const SearchScratch* marks,
                               std::vector<TokenPair>* pairs) const
{
    const std::size_t ns = query.tokens.size();
    const std::size_t nl = variant.tokenCount;
    thread_local std::vector<float> similarity;
    thread_local std::vector<TokenWeight> listedWeights;
    similarity.assign(ns * nl, 0.0f);
    listedWeights.resize(nl);
    for (std::size_t j = 0; j < nl; ++j) {
        const std::uint32_t token = variantTokens_[variant.firstToken + j];
        listedWeights[j] = tokenWeights_[token];
        const bool listedInitial = vocabulary_.Text(token).size() == 1;
        const std::uint32_t marked = marks ? marks->SimilarMask(token) : ~std::uint32_t{0};
        for (std::size_t i = 0; i < ns; ++i) {
            if (query.direct[i] || listedInitial)
                similarity[i * nl + j] = static_cast<float>(query.matchers[i].Similarity(vocabulary_.Text(token)));
            else if (marked & (1u << i))
                similarity[i * nl + j] = SimilarityOf(query.similar[i], token);
        }
    }
    return ScoreTokens(query.weights, listedWeights, similarity, variant.whose, pairs);
}

void ListIndex::SearchIdentifiers(std::string_view searched, BestHits& best) const
{
    const std::string normalised = NormaliseLikeClient(searched);
    std::vector<std::string> keys{IdentifierKey(normalised)};
    for (const auto& t : SplitTokens(normalised)) keys.push_back(t);
    for (std::size_t i = 0, n = keys.size(); i < n; ++i) keys.push_back(WithoutLetterPrefix(keys[i]));
    for (const auto& key : keys) {
        if (key.size() < kMinIdentifierLength || !HasDigit(key)) continue;
        if (const auto it = identifiers_.find(key); it != identifiers_.end())
            for (std::uint32_t entry : it->second) best[entry] = Hit{entry, 1.0};
    }
}

std::vector<Hit> ListIndex::Rank(const BestHits& best, std::size_t maxHits) const
{
    std::vector<Hit> hits;
    hits.reserve(best.size());
    for (const auto& [entry, hit] : best) hits.push_back(hit);
    std::sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
        if (a.score != b.score) return a.score > b.score;
        const ListEntry& ea = lists_.entries[a.entry];
        const ListEntry& eb = lists_.entries[b.entry];
        return std::tie(ea.list, ea.name, ea.id) < std::tie(eb.list, eb.name, eb.id);
    });
    if (hits.size() > maxHits) hits.resize(maxHits);
    return hits;
}

ListIndex::Query ListIndex::MakeQuery(std::vector<std::string> tokens) const
{
    Query query;
    if (tokens.size() > kMaxSearchTokens) tokens.resize(kMaxSearchTokens);
    for (const auto& token : tokens) {
        const auto known = vocabulary_.Find(token);
        query.weights.push_back(known ? tokenWeights_[*known] : WeightOf(token));
        query.direct.push_back(token.size() == 1 || query.weights.back().optional);
        query.shortForm.push_back(query.weights.back().significant && MayBeShortForm(token));
        query.maxExtraWeight.push_back(kMaxExtraListedWeight);
    }
    query.tokens = std::move(tokens);
    query.matchers.reserve(query.tokens.size());
    for (const auto& token : query.tokens) query.matchers.emplace_back(token);
    query.similar.resize(query.tokens.size());
    return query;
}

// Whether a piece of a glued word is a listed word (in its one spelling: MOHAMAD is MUHAMMAD).
bool ListIndex::IsListedWord(std::string_view piece) const
{
    if (piece.size() == 1) return piece[0] >= '0' && piece[0] <= '9';  // KUMSONG7; letters would be initials
    if (!MayBeWrittenOtherwise(piece)) return vocabulary_.Contains(piece);
    const auto canonical = CanonicalNameParts({std::string(piece)});
    return std::all_of(canonical.begin(), canonical.end(), [&](const std::string& t) { return vocabulary_.Contains(t); });
}

// BANCONACIONALDECUBA -> BANCO NACIONAL DE CUBA: an unknown token split into the fewest listed
// words that make it up exactly.
std::vector<std::string> ListIndex::SplitGluedWords(const std::vector<std::string>& tokens) const
{
    std::vector<std::string> out;
    for (const auto& token : tokens) {
        if (token.size() < kMinGluedLength || vocabulary_.Contains(token)) { out.push_back(token); continue; }
        const std::size_t n = token.size();
        // fewest[k]: the fewest listed words that make up token[0, k); from[k]: where the last starts.
        std::vector<std::size_t> fewest(n + 1, SIZE_MAX);
        std::vector<std::size_t> from(n + 1, 0);
        fewest[0] = 0;
        for (std::size_t end = 1; end <= n; ++end)
            for (std::size_t start = 0; start < end; ++start)
                if (fewest[start] < kMaxGluedPieces && fewest[start] + 1 < fewest[end] &&
                    IsListedWord(std::string_view(token).substr(start, end - start))) {
                    fewest[end] = fewest[start] + 1;
                    from[end] = start;
                }
        if (fewest[n] == SIZE_MAX || fewest[n] < 2) { out.push_back(token); continue; }
        std::vector<std::string> pieces;
        for (std::size_t end = n; end > 0; end = from[end]) pieces.push_back(token.substr(from[end], end - from[end]));
        out.insert(out.end(), pieces.rbegin(), pieces.rend());
    }
    return CanonicalNameParts(out);
}

// HAVA NATUR -> HAVANATUR: neighbouring searched words that together make one listed word; the
// fewest words that do (COLLE CTION S: COLLECTION, S).
std::vector<std::string> ListIndex::JoinSplitWords(const std::vector<std::string>& tokens) const
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < tokens.size();) {
        std::size_t taken = 1;
        std::string joined = tokens[i];
        for (std::size_t count = 2; count <= std::min(kMaxJoinedWords, tokens.size() - i); ++count) {
            joined += tokens[i + count - 1];
            if (IsListedWord(joined)) {
                taken = count;
                break;
            }
        }
        if (taken == 1) out.push_back(tokens[i]);
        else out.push_back(joined);
        i += taken;
    }
    return CanonicalNameParts(out);
}

// The readings of the searched text: as typed, with glued words split and with split words joined.
std::vector<ListIndex::Query> ListIndex::PrepareQueries(std::string_view searched) const
{
    const auto tokens = CanonicalNameParts(SplitTokens(NormaliseLikeClient(searched)));
    std::vector<std::vector<std::string>> readings{tokens};
    for (auto reading : {SplitGluedWords(tokens), JoinSplitWords(tokens)})
        if (std::find(readings.begin(), readings.end(), reading) == readings.end()) readings.push_back(std::move(reading));
    std::vector<Query> queries;
    for (auto& reading : readings) queries.push_back(MakeQuery(std::move(reading)));
    return queries;
}

// The readings of a search share most of their words: a word that an earlier reading looked up
// has its similar tokens copied from there.
void ListIndex::FillSimilarFromIndex(Query& query, SearchScratch& scratch, std::span<const Query> earlier) const
{
    const auto lookedUp = [&](const std::string& word) -> const SimilarTokens* {
        for (const Query& q : earlier)
            for (std::size_t k = 0; k < q.tokens.size(); ++k)
                if (!q.direct[k] && q.tokens[k] == word) return &q.similar[k];
        return nullptr;
    };
    for (std::size_t i = 0; i < query.tokens.size(); ++i) {
        if (query.direct[i]) continue;
        auto& similar = query.similar[i];
        if (const SimilarTokens* known = lookedUp(query.tokens[i])) {
            similar = *known;
            continue;
        }
        const TokenMatcher& matcher = query.matchers[i];
        thread_local std::vector<std::uint32_t> candidates;  // kept: no allocation per search
        CandidateTokens(query.tokens[i], matcher, scratch, candidates);
        for (std::uint32_t token : candidates)
            if (const double s = matcher.Similarity(vocabulary_.Text(token)); s > 0.0)
                similar.emplace_back(token, static_cast<float>(s));
        if (query.shortForm[i]) AddShortFormTokens(query.tokens[i], similar);
        KeepBestOfEachToken(similar);
    }
    SetMaxExtraWeights(query);
}

void ListIndex::FillSimilarByScan(Query& query) const
{
    for (std::size_t i = 0; i < query.tokens.size(); ++i) {
        if (query.direct[i]) continue;
        for (std::uint32_t token = 0; token < vocabulary_.size(); ++token) {
            double s = query.matchers[i].Similarity(vocabulary_.Text(token));
            if (query.shortForm[i]) s = std::max(s, ShortFormSimilarity(query.tokens[i], vocabulary_.Text(token)));
            if (s > 0.0) query.similar[i].emplace_back(token, static_cast<float>(s));
        }
    }
    SetMaxExtraWeights(query);
}

// NIC, NICK: the listed words they begin (NICOLAS), found in the words sorted by their text.
void ListIndex::AddShortFormTokens(const std::string& shortForm, SimilarTokens& similar) const
{
    std::vector<std::string_view> prefixes{shortForm};
    if (shortForm.ends_with("CK")) prefixes.push_back(std::string_view(shortForm).substr(0, shortForm.size() - 1));
    for (const std::string_view prefix : prefixes) {
        auto it = std::lower_bound(tokensByText_.begin(), tokensByText_.end(), prefix,
                                   [&](std::uint32_t token, std::string_view p) { return vocabulary_.Text(token) < p; });
        for (; it != tokensByText_.end() && vocabulary_.Text(*it).starts_with(prefix); ++it)
            if (const double s = ShortFormSimilarity(shortForm, vocabulary_.Text(*it)); s > 0.0)
                similar.emplace_back(*it, static_cast<float>(s));
    }
}

// A short form pairs with listed words longer than the edit cap allows: the longest it pairs with
// bounds what a name may gain from it.
void ListIndex::SetMaxExtraWeights(Query& query) const
{
    for (std::size_t i = 0; i < query.tokens.size(); ++i) {
        query.maxExtraWeight[i] = kMaxExtraListedWeight;
        if (!query.shortForm[i]) continue;
        for (const auto& [token, s] : query.similar[i])
            query.maxExtraWeight[i] =
                std::max(query.maxExtraWeight[i], static_cast<double>(tokenWeights_[token].weight - query.weights[i].weight));
    }
}

namespace {

// The best score that a name could get when only the searched tokens of possiblyPaired pair: a
// paired listed token is at most a few characters longer than its searched one (the edit cap),
// titles and initials may pair with anything, a short form with the longest word it begins, and
// every other searched token counts against it.
double BestPossibleScore(std::uint32_t possiblyPaired, const std::vector<TokenWeight>& weights,
                         const std::vector<bool>& direct, const std::vector<double>& maxExtraWeight)
{
    double paired = 0.0;
    double unpaired = 0.0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double w = weights[i].weight;
        if (direct[i]) paired += w + kUnboundedListedWeight;
        else if (possiblyPaired & (1u << i)) paired += 2.0 * w + maxExtraWeight[i];
        else unpaired += 2.0 * w;
    }
    return paired + unpaired > 0.0 ? paired / (paired + unpaired) : 0.0;
}

}  // namespace

// The names worth scoring. A name can reach the threshold only if some searched tokens pair with
// its own; the rarest searched tokens whose absence alone would keep any name below it are enough
// to reach every name that can, so common words (AL, DE, ALI) need not walk their long postings.
// Each name once, in the order found.
void ListIndex::CandidateVariants(const Query& query, double threshold, SearchScratch& scratch,
                                  std::vector<std::uint32_t>& variants) const
{
    std::vector<std::pair<std::size_t, std::size_t>> byCost;  // postings to walk, searched token
    for (std::size_t i = 0; i < query.tokens.size(); ++i) {
        if (query.direct[i]) continue;
        std::size_t cost = 0;
        for (const auto& [token, s] : query.similar[i]) cost += Postings(token).size();
        byCost.emplace_back(cost, i);
    }
    std::sort(byCost.begin(), byCost.end());
    std::uint32_t rest = 0;
    for (const auto& [cost, i] : byCost) rest |= 1u << i;
    variants.clear();
    try {
        for (const auto& [cost, i] : byCost) {
            if (BestPossibleScore(rest, query.weights, query.direct, query.maxExtraWeight) < threshold) break;
            rest &= ~(1u << i);
            for (const auto& [token, s] : query.similar[i])
                for (std::uint32_t v : Postings(token))
                    if (!scratch.Taken(v)) {
                        variants.push_back(v);
                        scratch.Take(v);
                    }
        }
    } catch (...) {
        scratch.ClearTaken(variants);
        throw;
    }
    scratch.ClearTaken(variants);
}

// A listed initial may pair with any searched token: it is marked with all of them.
void ListIndex::MarkSimilarTokens(const Query& query, SearchScratch& scratch) const
{
    for (std::size_t i = 0; i < query.tokens.size(); ++i)
        for (const auto& [token, s] : query.similar[i]) scratch.MarkSimilar(token, 1u << i);
    const std::uint32_t all = (1u << query.tokens.size()) - 1;
    for (std::uint32_t initial : singleCharacterTokens_) scratch.MarkSimilar(initial, all);
}

// The searched tokens that pair with some word of the name, as bits.
std::uint32_t ListIndex::PossiblyPaired(const Variant& variant, const SearchScratch& scratch) const
{
    std::uint32_t mask = 0;
    for (std::uint32_t token : TokensOf(variant)) mask |= scratch.SimilarMask(token);
    return mask;
}

// Ties keep the hit found first: the earlier reading, and within one reading the name listed first.
void ListIndex::KeepIfAbove(const Query& query, std::uint32_t variantId, std::uint32_t reading, double threshold,
                            const SearchScratch& scratch, BestHits& best) const
{
    const Variant& variant = variants_[variantId];
    if (BestPossibleScore(PossiblyPaired(variant, scratch), query.weights, query.direct, query.maxExtraWeight) < threshold) return;
    const double score = ScoreVariant(query, variant, &scratch);
    if (score < threshold) return;
    const Hit hit{variant.entry, score, variantId, reading};
    const auto [it, added] = best.try_emplace(variant.entry, hit);
    if (added) return;
    const Hit& kept = it->second;
    const bool earlierOfSameReading = score == kept.score && reading == kept.reading && kept.variant != kNoVariant &&
                                      variantId < kept.variant;
    if (score > kept.score || earlierOfSameReading) it->second = hit;
}

std::vector<Hit> ListIndex::Search(std::string_view searched, double threshold, std::size_t maxHits) const
{
    BestHits best;
    SearchIdentifiers(searched, best);
    auto queries = PrepareQueries(searched);
    SearchScratch& scratch = SearchScratch::ForThisThread(vocabulary_.size(), variants_.size());
    for (std::uint32_t r = 0; r < queries.size(); ++r) {
        FillSimilarFromIndex(queries[r], scratch, std::span(queries.data(), r));
        const ScratchMarksGuard clearMarks(scratch);
        MarkSimilarTokens(queries[r], scratch);
        thread_local std::vector<std::uint32_t> candidates;  // kept: no allocation per search
        CandidateVariants(queries[r], threshold, scratch, candidates);
        for (std::uint32_t variantId : candidates)
            KeepIfAbove(queries[r], variantId, r, threshold, scratch, best);
    }
    return Rank(best, maxHits);
}

std::vector<Hit> ListIndex::ScanSearch(std::string_view searched, double threshold, std::size_t maxHits) const
{
    BestHits best;
    SearchIdentifiers(searched, best);
    auto queries = PrepareQueries(searched);
    SearchScratch& scratch = SearchScratch::ForThisThread(vocabulary_.size(), variants_.size());
    // Every listed token is compared with every searched one: no index, no fallback.
    for (std::uint32_t r = 0; r < queries.size(); ++r) {
        FillSimilarByScan(queries[r]);
        const ScratchMarksGuard clearMarks(scratch);
        MarkSimilarTokens(queries[r], scratch);
        for (std::uint32_t v = 0; v < variants_.size(); ++v) KeepIfAbove(queries[r], v, r, threshold, scratch, best);
    }
    return Rank(best, maxHits);
}

const std::string& ListIndex::VariantName(const Variant& variant) const
{
    const ListEntry& e = lists_.entries[variant.entry];
    if (variant.nameIndex == 0) return e.name;
    if (variant.nameIndex <= e.aliases.size()) return e.aliases[variant.nameIndex - 1].name;
    return e.originalScript[variant.nameIndex - 1 - e.aliases.size()];
}

MatchExplanation ListIndex::Explain(std::string_view searched, const Hit& hit) const
{
    MatchExplanation explanation;
    auto queries = PrepareQueries(searched);
    if (hit.variant >= variants_.size() || hit.reading >= queries.size()) return explanation;
    Query& query = queries[hit.reading];
    const Variant& variant = variants_[hit.variant];
    FillSimilarFromIndex(query, SearchScratch::ForThisThread(vocabulary_.size(), variants_.size()));
    std::vector<TokenPair> pairs;
    ScoreVariant(query, variant, nullptr, &pairs);
    explanation.matchedName = VariantName(variant);
    for (const TokenPair& p : pairs)
        explanation.pairs.push_back({query.tokens[p.searched], std::string(vocabulary_.Text(variantTokens_[variant.firstToken + p.listed])),
                                     p.similarity});
    return explanation;
}

const ListEntry* ListIndex::Find(std::string_view list, std::string_view id) const
{
    const std::pair wanted{list, id};
    const auto it = std::lower_bound(byListAndId_.begin(), byListAndId_.end(), wanted,
                                     [&](std::uint32_t entry, const auto& key) { return ListAndId(entry) < key; });
    return it != byListAndId_.end() && ListAndId(*it) == wanted ? &lists_.entries[*it] : nullptr;
}

}  // namespace kivo::service
