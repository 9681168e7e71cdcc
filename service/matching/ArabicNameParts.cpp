#include "matching/ArabicNameParts.h"

#include "matching/JaroWinkler.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kivo::service {

namespace {

constexpr std::string_view kAbdAl = "ABDAL";

struct Spelling {
    std::string_view written;
    std::string_view canonical;
};

constexpr auto kWholeWords = std::to_array<Spelling>({
    {"MUHAMMAD", "MUHAMMAD"}, {"MOHAMED", "MUHAMMAD"}, {"MOHAMMED", "MUHAMMAD"}, {"MOHAMMAD", "MUHAMMAD"}, {"MUHAMMED", "MUHAMMAD"},
    {"MOHAMAD", "MUHAMMAD"}, {"MUHAMAD", "MUHAMMAD"}, {"MUHAMED", "MUHAMMAD"}, {"MOHD", "MUHAMMAD"},
    {"MUHD", "MUHAMMAD"}, {"MHD", "MUHAMMAD"}, {"ABOU", "ABU"}, {"ALY", "ALI"}, {"EL", "AL"}, {"UL", "AL"},
    {"ABDUL", kAbdAl}, {"ABDEL", kAbdAl}, {"ABDOUL", kAbdAl}, {"ABDOL", kAbdAl}});

// Prefixes written glued to the rest of a name: ABDULLAH, ABDELKADER, ABOUBAKR.
constexpr auto kPrefixes = std::to_array<Spelling>({
    {"ABDUL", kAbdAl}, {"ABDEL", kAbdAl}, {"ABDAL", kAbdAl}, {"ABDOUL", kAbdAl}, {"ABDOL", kAbdAl}, {"ABOU", "ABU"}});

// A rest this long is a name of its own (ABDUL RAHMAN); a shorter one belongs to the word (ABDULLAH).
constexpr std::size_t kMinSplitRest = 4;

void AddWithGluedPrefix(const std::string& token, std::vector<std::string>& out)
{
    for (const Spelling& p : kPrefixes) {
        if (token.size() < p.written.size() + 2 || !token.starts_with(p.written)) continue;
        const std::string rest = token.substr(p.written.size());
        if (rest.size() >= kMinSplitRest && p.canonical == kAbdAl) {
            out.emplace_back(kAbdAl);
            out.push_back(rest);
        } else {
            out.push_back(std::string(p.canonical) + rest);
        }
        return;
    }
    out.push_back(token);
}

constexpr std::size_t kMinMuhammadTyped = 6;
constexpr std::size_t kMaxMuhammadTyped = 8;

// MUHAMMAD is written in so many ways that a letter dropped, swapped or changed in one of them
// (MOAMMED, MUHMAMED) is still the name; a letter added is not (MOHAMMADI is a surname).
bool IsMuhammadTyped(const std::string& token)
{
    if (token.size() < kMinMuhammadTyped || token.size() > kMaxMuhammadTyped || token.front() != 'M')
        return false;  // every spelling's bounds
    for (const Spelling& s : kWholeWords)
        if (s.canonical == "MUHAMMAD" && s.written.size() >= token.size() && BoundedEditDistance(token, s.written, 1) <= 1)
            return true;
    return false;
}

std::string WholeWord(const std::string& token)
{
    for (const Spelling& s : kWholeWords)
        if (token == s.written) return std::string(s.canonical);
    return IsMuhammadTyped(token) ? "MUHAMMAD" : token;
}

}  // namespace

std::vector<std::string> CanonicalNameParts(const std::vector<std::string>& tokens)
{
    // Most names hold none of these components: they are their own one spelling.
    const auto mayChange = [](const std::string& t) { return t == "ABD" || MayBeWrittenOtherwise(t); };
    if (std::none_of(tokens.begin(), tokens.end(), mayChange)) return tokens;
    std::vector<std::string> split;
    for (const auto& token : tokens) AddWithGluedPrefix(WholeWord(token), split);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < split.size(); ++i) {
        if (split[i] == "ABD" && i + 1 < split.size() && split[i + 1] == "AL") {
            out.emplace_back(kAbdAl);
            ++i;
        } else {
            out.push_back(split[i]);
        }
    }
    return out;
}

bool MayBeWrittenOtherwise(std::string_view token)
{
    const auto written = [&](const Spelling& s) { return token == s.written; };
    const auto gluedPrefix = [&](const Spelling& p) {
        return token.size() >= p.written.size() + 2 && token.starts_with(p.written);
    };
    const bool mayBeMuhammad =
        token.size() >= kMinMuhammadTyped && token.size() <= kMaxMuhammadTyped && token.front() == 'M';
    return mayBeMuhammad || std::any_of(kWholeWords.begin(), kWholeWords.end(), written) ||
           std::any_of(kPrefixes.begin(), kPrefixes.end(), gluedPrefix);
}

}  // namespace kivo::service
