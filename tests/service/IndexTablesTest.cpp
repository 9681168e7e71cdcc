// The flat tables under the list index: the word table across its growth, and the hash-bucket
// directory of the typo and sound tables at the edges of the hash range.

#include "matching/HashedTokenTable.h"
#include "matching/Vocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace kivo::service;

TEST(Vocabulary, NumbersEachWordOnceAndFindsItAfterGrowing)
{
    Vocabulary vocabulary;
    EXPECT_FALSE(vocabulary.Find("ROSSI"));
    std::vector<std::string> words;
    for (int i = 0; i < 5000; ++i) words.push_back("W" + std::to_string(i * 7919));
    words.push_back("A");  // one letter, and a prefix of nothing else
    for (std::size_t i = 0; i < words.size(); ++i) ASSERT_EQ(vocabulary.Add(words[i]), i);
    vocabulary.Seal();
    EXPECT_EQ(vocabulary.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        ASSERT_EQ(vocabulary.Add(words[i]), i) << words[i];  // adding again gives the same number
        ASSERT_EQ(vocabulary.Text(static_cast<std::uint32_t>(i)), words[i]);
        ASSERT_EQ(vocabulary.Find(words[i]), std::optional<std::uint32_t>(i));
    }
    EXPECT_EQ(vocabulary.size(), words.size());
    EXPECT_FALSE(vocabulary.Contains("W7"));  // a prefix of listed words is not one
    EXPECT_FALSE(vocabulary.Contains("W79191"));
    EXPECT_FALSE(vocabulary.Contains(""));
}

TEST(HashedTokenTable, FindsExactlyTheTokensOfAHashAcrossTheWholeRange)
{
    std::mt19937 random(11);
    HashedTokenTable::Pairs pairs;
    for (std::uint32_t token = 0; token < 3000; ++token) pairs.emplace_back(random(), token);
    // The edges of the range and hashes shared by several tokens.
    for (std::uint32_t hash : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu})
        for (std::uint32_t token = 5000; token < 5003; ++token) pairs.emplace_back(hash, token + hash % 7);
    const HashedTokenTable table(pairs);

    std::vector<std::uint32_t> asked{0u, 1u, 2u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu, 12345u};
    for (int i = 0; i < 500; ++i) asked.push_back(pairs[static_cast<std::size_t>(random() % pairs.size())].first);
    for (std::uint32_t hash : asked) {
        std::vector<std::uint32_t> expected;
        for (const auto& [h, token] : pairs)
            if (h == hash) expected.push_back(token);
        std::vector<std::uint32_t> found;
        table.ForEach(hash, [&](std::uint32_t token) { found.push_back(token); });
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected) << "hash " << hash;
    }
}

TEST(HashedTokenTable, AnEmptyTableFindsNothing)
{
    for (const HashedTokenTable& table : {HashedTokenTable(), HashedTokenTable(HashedTokenTable::Pairs{})}) {
        int calls = 0;
        table.ForEach(0, [&](std::uint32_t) { ++calls; });
        table.ForEach(0xFFFFFFFFu, [&](std::uint32_t) { ++calls; });
        EXPECT_EQ(calls, 0);
    }
}
