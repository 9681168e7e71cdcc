/*
 * Answers whether a token is a title, honorific, article, legal form or name particle by looking
 * it up in one of two fixed word lists. Each list is sorted when compiled, so a lookup is a binary
 * search and the words may be written in any order. Matching compares bytes exactly against
 * uppercase entries, so a token must already be uppercase to be found.
 */
#include "matching/NameWords.h"

#include <algorithm>
#include <array>

namespace kivo::service {

namespace {

template <std::size_t N>
bool SortedContains(const std::array<std::string_view, N>& words, std::string_view token)
{
    return std::binary_search(words.begin(), words.end(), token);
}

// std::sort is constexpr here, so the arrays are sorted at compile time, and SortedContains
// depends on that order.
template <std::size_t N>
constexpr std::array<std::string_view, N> Sorted(std::array<std::string_view, N> words)
{
    std::sort(words.begin(), words.end());
    return words;
}

constexpr auto kOptionalWords = Sorted(std::to_array<std::string_view>({
        // Titles and honorifics, in the languages of the lists and of the users.
        "AVV", "AVVOCATO", "CAPT", "CAPTAIN", "COL", "COLONEL", "DOTT", "DOTTOR", "DOTTORE",
        "DOTTORESSA", "DOTTSSA", "DR", "ENG", "GEN", "GENERAL", "HADJ", "HADJI", "HAJ", "HAJI", "HAJJ",
        "HAJJI", "IMAM", "ING", "LT", "MAJ", "MAULANA", "MAULAVI", "MAULVI", "MAWLAWI", "MAWLAVI", "MISS", "MR",
        "MRS", "MS", "MUFTI", "MULLAH", "MULLA", "PROF", "PROFESSOR", "PROFESSORE", "PROFSSA", "QARI", "SHAIKH",
        "SHAYKH", "SHEIK", "SHEIKH", "SIG", "SIGNOR", "SIGNORA", "SIGRA", "SIR",
        // Articles and legal forms.
        "AG", "BV", "CO", "COMPANY", "CORP", "CORPORATION", "GMBH", "INC", "INCORPORATED", "JSC", "LIMITED",
        "LLC", "LLP", "LTD", "LTDA", "NV", "OAO", "OJSC", "OOO", "PJSC", "PLC", "PTE", "PTY", "SA", "SAC", "SAL",
        "SARL", "SAS", "SL", "SNC", "SPA", "SRL", "SRLS", "THE"}));

// Particles are kept apart from optional words: in WeightOf a particle still weighs its length but
// is never significant.
constexpr auto kParticles = Sorted(std::to_array<std::string_view>({
        "AL", "EL", "UL", "BIN", "BEN", "IBN", "ABU", "ABD", "DE", "DI", "DA", "DEL", "DELLA", "DELLO",
        "LA", "LO", "LE", "VAN", "VON", "DOS", "DAS", "DU", "DER", "Y"}));

}  // namespace

bool IsOptionalWord(std::string_view token) { return SortedContains(kOptionalWords, token); }

bool IsParticle(std::string_view token) { return SortedContains(kParticles, token); }

}  // namespace kivo::service
