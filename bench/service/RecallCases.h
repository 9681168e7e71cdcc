#pragma once
// The cases of the recall benchmark: listed names typed the ways screening users type them (one
// group per kind of variant), and names that are not listed. Generated from the loaded lists with a
// fixed seed, so that every run measures the same queries.

#include "lists/ListEntry.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kivo::bench {

inline constexpr std::uint32_t kNotListed = UINT32_MAX;

struct RecallCase {
    std::string kind;      // the group it is reported in
    std::string query;     // as the client sends it
    std::uint32_t target;  // the entry it must find, or kNotListed
    bool apart = false;    // another path for queries of a kind: reported, not counted with the others
};

// At least perKind variants of each kind, drawn from the entries with the seeded generator.
std::vector<RecallCase> ListedVariants(const std::vector<service::ListEntry>& entries, std::size_t perKind,
                                       std::mt19937& random);

// Listed names typed with accents, given in their own script, and with a given name shortened.
std::vector<RecallCase> ScriptVariants(const std::vector<service::ListEntry>& entries, std::size_t perKind,
                                       std::mt19937& random);

// count names of people and companies (Italian, Spanish, English, Arabic) that no listed name
// contains whole; some share a surname or one word with a listed name, some are only generic words.
std::vector<RecallCase> NotListedNames(const std::vector<service::ListEntry>& entries, std::size_t count,
                                       std::mt19937& random);

// The words of a listed name as a user would type it: accents to their base letters, punctuation
// to blanks, "SURNAME, Given" turned round for people.
std::vector<std::string> TypedTokens(const std::string& listedName, bool person);

// Every searchable name of an entry: the listed one and its aliases.
std::vector<std::string> SearchableNames(const service::ListEntry& entry);

bool IsPerson(const service::ListEntry& entry);

}  // namespace kivo::bench
