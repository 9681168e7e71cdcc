// Listed names typed with the accents of their language, given in their own script, and with a
// given name shortened (NIC or NICK for NICOLAS). Kept apart from the other kinds, with a generator
// of their own, so that adding them leaves the other cases as they were.

#include "RandomPicks.h"
#include "RecallCases.h"

#include "matching/ArabicNameParts.h"
#include "matching/NameScorer.h"
#include "text/TextNormalise.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace kivo::bench {

using service::ListEntry;
using Tokens = std::vector<std::string>;

namespace {

bool HasNonAscii(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The accented letters users type or paste for a base letter: Italian, Spanish, French, German,
// Turkish and Slavic letters, and those of transliterated Arabic (ā, ḥ, ṣ).
const std::map<char, std::vector<std::string_view>>& Accents()
{
    static const std::map<char, std::vector<std::string_view>> accents = {
        {'a', {"á", "à", "â", "ä", "ā", "ã"}}, {'e', {"é", "è", "ê", "ë", "ē"}}, {'i', {"í", "ì", "î", "ï", "ī"}},
        {'o', {"ó", "ò", "ô", "ö", "ō", "ø"}}, {'u', {"ú", "ù", "û", "ü", "ū"}}, {'n', {"ñ", "ń"}},
        {'c', {"ç", "č", "ć"}}, {'s', {"š", "ş", "ṣ", "ś"}}, {'z', {"ž", "ẓ", "ż"}}, {'h', {"ḥ"}},
        {'d', {"ḍ", "đ"}}, {'t', {"ṭ"}}, {'g', {"ğ"}}, {'r', {"ř"}}, {'l', {"ł"}}, {'y', {"ý"}}};
    return accents;
}

// ABDUL -> Abdul, with accents on some letters after the first; an Arabic word starting with a
// vowel sometimes gets the ʿ of its ayn in front (ʿUmar).
std::string AccentedWord(const std::string& upper, double accentChance, std::mt19937& random)
{
    std::string word;
    if ((upper[0] == 'A' || upper[0] == 'U' || upper[0] == 'I') && Chance(random, 0.15)) word += "ʿ";
    word += upper[0];
    for (std::size_t i = 1; i < upper.size(); ++i) {
        const char lower = static_cast<char>(upper[i] >= 'A' && upper[i] <= 'Z' ? upper[i] - 'A' + 'a' : upper[i]);
        const auto it = Accents().find(lower);
        if (it != Accents().end() && Chance(random, accentChance)) word += it->second[Pick(random, it->second.size())];
        else word += lower;
    }
    return word;
}

std::string Accented(const ListEntry& e, const std::string& name, std::mt19937& random)
{
    // A name listed with its accents is typed with them.
    if (HasNonAscii(name)) {
        if (IsPerson(e))
            if (const auto comma = name.find(','); comma != std::string::npos)
                return name.substr(comma + 1) + " " + name.substr(0, comma);
        return name;
    }
    const Tokens tokens = TypedTokens(name, IsPerson(e));
    std::string typed;
    for (const auto& t : tokens) {
        if (!typed.empty()) typed += ' ';
        typed += AccentedWord(t, 0.2, random);
    }
    return HasNonAscii(typed) ? typed : std::string();
}

// NIC or NICO for NICOLAS, NICK (a C written CK): the first given name of a person shortened to its
// first three or four letters. Not the components of Arabic names, which have short forms of their
// own (MOHD, ABD: the "arabic parts" kind), nor a cut that leaves a particle or article (BEN, AND).
std::string ShortForm(const ListEntry& e, const std::string& name, std::mt19937& random)
{
    if (!IsPerson(e)) return {};
    Tokens tokens = TypedTokens(name, true);
    if (tokens.size() < 2) return {};
    std::string& given = tokens.front();
    const bool letters = std::all_of(given.begin(), given.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (!letters || given.size() < 6 || service::CanonicalNameParts({given}) != Tokens{given}) return {};
    given.resize(3 + Pick(random, 2));
    if (given.back() == 'C' && Chance(random, 0.5)) given += 'K';
    if (!service::WeightOf(given).significant) return {};
    return service::JoinTokens(tokens);
}

std::vector<RecallCase> Generate(const std::vector<ListEntry>& entries, const std::string& kind,
                                 std::string (*make)(const ListEntry&, const std::string&, std::mt19937&),
                                 std::size_t count, std::mt19937& random)
{
    std::vector<RecallCase> cases;
    for (std::size_t attempt = 0; cases.size() < count && attempt < count * 200; ++attempt) {
        const auto entry = static_cast<std::uint32_t>(Pick(random, entries.size()));
        const auto names = SearchableNames(entries[entry]);
        if (names.empty()) continue;
        std::string query = make(entries[entry], names[Pick(random, names.size())], random);
        if (service::SplitTokens(service::FoldToAscii(query)).empty()) continue;
        cases.push_back({kind, std::move(query), entry});
    }
    return cases;
}

// The names the lists give in their own script (Arabic, Cyrillic, Chinese...), as given.
std::vector<RecallCase> OriginalScript(const std::vector<ListEntry>& entries, std::size_t count, std::mt19937& random)
{
    std::vector<RecallCase> cases;
    for (std::uint32_t e = 0; e < entries.size(); ++e)
        for (std::string name : entries[e].originalScript) {
            std::replace_if(name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
            cases.push_back({"original script", name, e});  // some are listed across two lines
        }
    std::shuffle(cases.begin(), cases.end(), random);
    if (cases.size() > count) cases.resize(count);
    return cases;
}

}  // namespace

std::vector<RecallCase> ScriptVariants(const std::vector<ListEntry>& entries, std::size_t perKind, std::mt19937& random)
{
    auto all = Generate(entries, "accented", Accented, perKind, random);
    for (auto more : {OriginalScript(entries, perKind, random), Generate(entries, "short forms", ShortForm, perKind, random)})
        all.insert(all.end(), more.begin(), more.end());
    return all;
}

}  // namespace kivo::bench
