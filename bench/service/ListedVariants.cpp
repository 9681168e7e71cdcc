// Listed names typed the ways screening users type them. Every kind changes a listed name in one
// way only, so that a miss says which rule failed.

#include "RandomPicks.h"
#include "RecallCases.h"

#include "text/TextNormalise.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace kivo::bench {

using service::JoinTokens;
using service::ListEntry;
using Tokens = std::vector<std::string>;

namespace {

char RandomLetter(std::mt19937& random) { return static_cast<char>('A' + Pick(random, 26)); }

bool IsLetters(std::string_view t)
{
    // An empty token counts as not letters, and so does any token with a digit or a byte outside A
    // to Z, which keeps the edits below to plain words.
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A random token whose length lies in [minLength, maxLength], if any.
std::optional<std::size_t> TokenOfLength(const Tokens& tokens, std::size_t minLength, std::size_t maxLength,
                                         std::mt19937& random)
{
    std::vector<std::size_t> fit;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].size() >= minLength && tokens[i].size() <= maxLength && IsLetters(tokens[i])) fit.push_back(i);
    if (fit.empty()) return std::nullopt;
    return fit[Pick(random, fit.size())];
}

bool HasNonAsciiLetter(const std::string& name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The client drops accented letters; a letter left out by the user looks the same.
std::string DroppedLetter(const ListEntry& e, const std::string& name, std::mt19937& random)
{
    // Half the time, for a name with any byte from 0x80 up, the query is the whole name as the
    // client normalises it, with a person's name turned round at its first comma so the given
    // names come first.
    if (HasNonAsciiLetter(name) && Chance(random, 0.5)) {
        std::string typed = name;
        if (IsPerson(e))
            if (const auto comma = name.find(','); comma != std::string::npos)
                typed = name.substr(comma + 1) + " " + name.substr(0, comma);
        return service::NormaliseLikeClient(typed);
    }
    // Otherwise one letter is erased from a letters-only word of at least four letters; with no
    // such word the empty string is returned and no case is made.
    Tokens tokens = TypedTokens(name, IsPerson(e));
    const auto at = TokenOfLength(tokens, 4, 64, random);
    if (!at) return {};
    std::string& t = tokens[*at];
    t.erase(Pick(random, t.size()), 1);
    return JoinTokens(tokens);
}

// One typo in a short word, two neighbouring letters swapped, or a letter doubled.
std::string Slip(const ListEntry& e, const std::string& name, std::mt19937& random)
{
    Tokens tokens = TypedTokens(name, IsPerson(e));
    // Each call makes just one of three changes; a change that cannot apply returns the empty
    // string rather than trying another.
    switch (Pick(random, 3)) {
    case 0: {
        const auto at = TokenOfLength(tokens, 4, 5, random);
        if (!at) return {};
        std::string& t = tokens[*at];
        const std::size_t pos = Pick(random, t.size());
        char c = RandomLetter(random);
        while (c == t[pos]) c = RandomLetter(random);
        t[pos] = c;
        break;
    }
    case 1: {
        const auto at = TokenOfLength(tokens, 4, 64, random);
        if (!at) return {};
        std::string& t = tokens[*at];
        const std::size_t pos = Pick(random, t.size() - 1);
        // Swapping two equal letters would leave the name as listed, so no case is made.
        if (t[pos] == t[pos + 1]) return {};
        std::swap(t[pos], t[pos + 1]);
        break;
    }
    default: {
        const auto at = TokenOfLength(tokens, 4, 64, random);
        if (!at) return {};
        std::string& t = tokens[*at];
        const std::size_t pos = Pick(random, t.size());
        // The letter at pos is inserted before itself, so WORD with pos 1 becomes WOORD.
        t.insert(pos, 1, t[pos]);
    }
    }
    return JoinTokens(tokens);
}

// "G JANKOVIC", "W J SANTOSO": given names shortened to their initial.
std::string Initials(const ListEntry& e, const std::string& name, std::mt19937& random)
{
    if (!IsPerson(e)) return {};
    Tokens tokens = TypedTokens(name, true);
    // Needs at least two tokens and a last one of at least four characters; only tokens before the
    // last are cut to one letter, the last stays whole.
    if (tokens.size() < 2 || tokens.back().size() < 4) return {};
    // With chance 0.4 every earlier letters-only token is cut, otherwise only the one at index
    // one; if that token is already a single letter or not letters, nothing changes and no case is
    // made.
    const bool all = Chance(random, 0.4);
    const std::size_t one = Pick(random, tokens.size() - 1);
    bool changed = false;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
        if ((all || i == one) && tokens[i].size() > 1 && IsLetters(tokens[i])) {
            tokens[i].resize(1);
            changed = true;
        }
    return changed ? JoinTokens(tokens) : std::string();
}

std::string Title(const ListEntry& e, const std::string& name, std::mt19937& random)
{
    static constexpr std::array<const char*, 17> kTitles = {
        "SHEIKH", "MULLAH", "HAJI", "HAJJI", "MAULAVI", "DR", "MR", "MRS", "SIG", "SIGRA",
        "DOTT", "AVV", "ING", "PROF", "GEN", "COL", "SIGNOR"};
    if (!IsPerson(e)) return {};
    Tokens tokens = TypedTokens(name, true);
    // One of the titles is put in front of the typed name, so every person name gives a case.
    tokens.insert(tokens.begin(), kTitles[Pick(random, kTitles.size())]);
    return JoinTokens(tokens);
}

// The other ways of writing the Arabic name components of a name; one of them, chosen at random.
std::vector<Tokens> ArabicRewrites(const Tokens& tokens)
{
    static const std::vector<std::vector<std::string>> kClasses = {
        {"MOHAMED", "MOHAMMED", "MUHAMMAD", "MOHD", "MOHAMMAD", "MUHAMMED", "MOHAMAD"},
        {"ABU", "ABOU"}, {"ALI", "ALY"}, {"AL", "EL", "UL"}, {"ABDUL", "ABDEL", "ABD AL", "ABD EL"}};
    std::vector<Tokens> out;
    const auto rewrite = [&](std::size_t at, std::size_t span, const std::string& with) {
        Tokens t(tokens.begin(), tokens.begin() + at);
        for (const auto& w : service::SplitTokens(with)) t.push_back(w);
        t.insert(t.end(), tokens.begin() + at + span, tokens.end());
        out.push_back(std::move(t));
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        for (const auto& cls : kClasses)
            for (const auto& member : cls) {
                const Tokens parts = service::SplitTokens(member);
                // Members such as ABD AL span two tokens and match only where all their words
                // stand in order from i; every other member of the class becomes one rewrite, so
                // ABD AL KARIM yields ABDUL KARIM, ABDEL KARIM and ABD EL KARIM among others.
                if (i + parts.size() > tokens.size() || !std::equal(parts.begin(), parts.end(), tokens.begin() + i))
                    continue;
                for (const auto& other : cls)
                    if (other != member) rewrite(i, parts.size(), other);
            }
        const bool particle = tokens[i] == "AL" || tokens[i] == "EL" || tokens[i] == "ABU" || tokens[i] == "ABD";
        // A particle is joined with the word after it, AL RASHID to ALRASHID; a word that begins
        // with a particle and has at least four more letters is split, ALRASHID to AL RASHID, but
        // never as the first token.
        if (particle && i + 1 < tokens.size()) rewrite(i, 2, tokens[i] + tokens[i + 1]);  // joined
        for (std::string_view p : {"AL", "EL", "ABU", "ABDUL", "ABDEL"})
            if (tokens[i].size() >= p.size() + 4 && tokens[i].starts_with(p) && i > 0)  // split
                rewrite(i, 1, std::string(p) + " " + tokens[i].substr(p.size()));
    }
    return out;
}

std::string Arabic(const ListEntry& e, const std::string& name, std::mt19937& random)
{
    const auto rewrites = ArabicRewrites(TypedTokens(name, IsPerson(e)));
    if (rewrites.empty()) return {};
    Tokens chosen = rewrites[Pick(random, rewrites.size())];
    // The second pass searches the already rewritten tokens, so it may change another component or
    // the same one again.
    if (Chance(random, 0.3)) {  // sometimes a second component written another way too
        const auto again = ArabicRewrites(chosen);
        if (!again.empty()) chosen = again[Pick(random, again.size())];
    }
    return JoinTokens(chosen);
}

// Words glued together (the client drops dots, hyphens and symbols), or a long word split.
std::string GluedOrSplit(const ListEntry& e, const std::string& name, std::mt19937& random)
{
    Tokens tokens = TypedTokens(name, IsPerson(e));
    // With chance 0.65 a multi-word name gets a run of at least two neighbouring tokens, starting
    // at from, glued into one, ALFA BETA GAMMA to ALFABETA GAMMA.
    if (tokens.size() >= 2 && Chance(random, 0.65)) {
        const std::size_t from = Pick(random, tokens.size() - 1);
        const std::size_t count = 2 + Pick(random, tokens.size() - from - 1);
        std::string glued;
        for (std::size_t i = from; i < from + count; ++i) glued += tokens[i];
        tokens.erase(tokens.begin() + from + 1, tokens.begin() + from + count);
        tokens[from] = glued;
        return JoinTokens(tokens);
    }
    const auto at = TokenOfLength(tokens, 8, 64, random);
    if (!at) return {};
    const std::string t = tokens[*at];
    // The cut falls at least three letters in, so a word of eight letters or more never loses a
    // lone first letter.
    const std::size_t cut = 3 + Pick(random, t.size() - 5);
    tokens[*at] = t.substr(0, cut) + " " + t.substr(cut);
    return JoinTokens(tokens);
}

// Articles and legal forms added, dropped or written another way.
std::string EntityForm(const ListEntry& e, const std::string& name, std::mt19937& random)
{
    static constexpr std::array<std::string_view, 12> kForms = {
        "THE", "COMPANY", "CO", "LTD", "LLC", "SA", "SPA", "SRL", "GMBH", "INC", "LIMITED", "CORPORATION"};
    // Only entities are changed, and not those of kind Nave or Aeromobile.
    if (IsPerson(e) || e.kind == "Nave" || e.kind == "Aeromobile") return {};
    Tokens tokens = TypedTokens(name, false);
    std::vector<std::size_t> present;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (std::find(kForms.begin(), kForms.end(), tokens[i]) != kForms.end()) present.push_back(i);
    const std::string form(kForms[Pick(random, kForms.size())]);
    // A present form is dropped or replaced only when at least two tokens that are not forms
    // remain; ALFA LTD has one, so a form is added instead.
    if (!present.empty() && tokens.size() > present.size() + 1 && Chance(random, 0.5)) {
        const std::size_t at = present[Pick(random, present.size())];
        if (Chance(random, 0.5)) tokens.erase(tokens.begin() + at);
        else tokens[at] = form;
    } else if (form == "THE") {
        tokens.insert(tokens.begin(), form);
    } else {
        tokens.push_back(form);
    }
    return JoinTokens(tokens);
}

using Generator = std::function<std::string(const ListEntry&, const std::string&, std::mt19937&)>;

std::vector<RecallCase> Generate(const std::vector<ListEntry>& entries, const std::string& kind, const Generator& make,
                                 std::size_t count, std::mt19937& random)
{
    std::vector<RecallCase> cases;
    // Attempts are capped at 200 per wanted case, so a kind that seldom applies, such as initials
    // on a list of entities, returns fewer than count cases instead of looping.
    for (std::size_t attempt = 0; cases.size() < count && attempt < count * 200; ++attempt) {
        const auto entry = static_cast<std::uint32_t>(Pick(random, entries.size()));
        const auto names = SearchableNames(entries[entry]);
        if (names.empty()) continue;
        std::string query = make(entries[entry], names[Pick(random, names.size())], random);
        // Generators return the empty string when their change does not apply; such a query, and
        // any other that splits into no tokens, is skipped.
        if (service::SplitTokens(query).empty()) continue;
        cases.push_back({kind, std::move(query), entry});
    }
    return cases;
}

// Document numbers typed without their inner blanks, dashes and dots, vessel numbers with their
// kind glued in front (IMO9187629), and the numbers that the lists call RFC in their remarks.
std::vector<RecallCase> Identifiers(const std::vector<ListEntry>& entries, std::size_t count, std::mt19937& random)
{
    std::vector<RecallCase> rare;
    std::vector<RecallCase> common;
    const auto add = [&](std::uint32_t entry, const std::string& type, const std::string& number, bool fromRemark) {
        const std::string key = service::IdentifierKey(number);
        // Keys under six characters make no case.
        if (key.size() < 6) return;
        const Tokens typeWords = service::SplitTokens(service::FoldToAscii(type));
        const bool imo = !typeWords.empty() && typeWords.back() == "IMO";
        const bool rfc = !typeWords.empty() && typeWords.back() == "RFC";
        (fromRemark || imo || rfc ? rare : common).push_back({"identifiers", imo ? "IMO" + key : key, entry});
    };
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        for (const auto& doc : entries[i].documents) add(i, doc.type, doc.number, false);
        for (const auto& remark : entries[i].remarks)
            if (remark.starts_with("RFC ")) add(i, "RFC", remark.substr(4, remark.find(' ', 4) - 4), true);
    }
    std::shuffle(rare.begin(), rare.end(), random);
    std::shuffle(common.begin(), common.end(), random);
    // A fifth at most from the rarer sorts, the rest from every other number.
    if (rare.size() > count / 5) rare.resize(count / 5);
    for (std::size_t i = 0; rare.size() < count && i < common.size(); ++i) rare.push_back(common[i]);
    return rare;
}

}  // namespace

std::vector<RecallCase> ListedVariants(const std::vector<ListEntry>& entries, std::size_t perKind, std::mt19937& random)
{
    // The kinds run in this order on one shared engine, so reordering or adding a kind changes the
    // cases of every later kind for the same seed.
    const std::vector<std::pair<std::string, Generator>> kinds = {
        {"dropped letter", DroppedLetter}, {"short typo/slip", Slip}, {"initials", Initials},
        {"titles", Title}, {"arabic parts", Arabic}, {"glued/split", GluedOrSplit}, {"entities", EntityForm}};
    std::vector<RecallCase> all;
    for (const auto& [kind, make] : kinds) {
        auto cases = Generate(entries, kind, make, perKind, random);
        all.insert(all.end(), cases.begin(), cases.end());
    }
    auto ids = Identifiers(entries, perKind, random);
    all.insert(all.end(), ids.begin(), ids.end());
    return all;
}

}  // namespace kivo::bench
