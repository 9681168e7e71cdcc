// Normalisation, token similarity and name scoring: the rules a hit or a miss depends on.

#include "matching/ArabicNameParts.h"
#include "matching/JaroWinkler.h"
#include "matching/NameScorer.h"
#include "matching/SoundKey.h"
#include "text/TextNormalise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace kivo::service;

TEST(Normalise, FoldsLettersAsTheClientDoes)
{
    const struct { const char* in; const char* client; const char* folded; } cases[] = {
        {"d'Angelo-Rossi, Mario", "DANGELOROSSI MARIO", "D ANGELO ROSSI  MARIO"},
        {"Nicolò", "NICOLO", "NICOLO"},
        {"  two  blanks ", "  TWO  BLANKS ", "  TWO  BLANKS "},
        {"Straße ıſ", "STRASSE IS", "STRASSE IS"},
        {"Forces Démocratiques", "FORCES DEMOCRATIQUES", "FORCES DEMOCRATIQUES"},
        {"ŁÓDŹ Ørsted Æther", "LODZ ORSTED AETHER", "LODZ ORSTED AETHER"},
        {"O’BRIEN", "OBRIEN", "O BRIEN"},
        {"Ibrāhīm ʿUmar Saʿīd", "IBRAHIM UMAR SAID", "IBRAHIM UMAR SAID"},  // ʿ dropped: no blank in SAID
        {"Ḥasan Ṣāliḥ Ḍirār", "HASAN SALIH DIRAR", "HASAN SALIH DIRAR"},
        {"Nicola\u0300 e\u0301", "NICOLA E", "NICOLA E"},  // combining accents typed apart
        {"ＡＢＣ１２", "ABC12", "ABC12"},
        {"2×3 ©", "23 ", "2 3  "},  // symbols are not letters
        {"non\u00A0sep", "NONSEP", "NON SEP"},
        {"àèìòù", "AEIOU", "AEIOU"},
        // Other scripts, transliterated.
        {"Владимир Путин", "VLADIMIR PUTIN", "VLADIMIR PUTIN"},
        {"Ὀδυσσεύς", "ODYSSEUS", "ODYSSEUS"},
        {"أيمن الظواهري", "AYMN ALZWAHRY", "AYMN ALZWAHRY"},
        {"张三", "ZHANG SAN", "ZHANG SAN"},
        {"Müller 张三", "MULLER ZHANG SAN", "MULLER ZHANG SAN"},  // Latin and another script in one name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormaliseLikeClient(c.in), c.client) << c.in;
        EXPECT_EQ(JoinTokens(SplitTokens(FoldToAscii(c.in))), JoinTokens(SplitTokens(c.folded))) << c.in;
    }
}

TEST(Normalise, MalformedUtf8NeverBreaksTheText)
{
    EXPECT_EQ(NormaliseLikeClient(std::string("AB\xC3") + "C"), "ABC");
    EXPECT_EQ(NormaliseLikeClient(std::string("\xFF\xFEX\xE2\x82")), "X");
    EXPECT_EQ(IdentifierKey("A-123 456/7"), "A1234567");
}

TEST(Similarity, JaroWinklerMatchesTheReferenceValues)
{
    // The classic values of the Winkler paper.
    EXPECT_NEAR(JaroWinkler("MARTHA", "MARHTA"), 0.961, 0.001);
    EXPECT_NEAR(JaroWinkler("DWAYNE", "DUANE"), 0.840, 0.001);
    EXPECT_NEAR(JaroWinkler("DIXON", "DICKSONX"), 0.813, 0.001);
    EXPECT_EQ(JaroWinkler("ABC", "XYZ"), 0.0);
    EXPECT_EQ(JaroWinkler("SAME", "SAME"), 1.0);
}

TEST(Similarity, EditDistanceStopsAtTheLimit)
{
    EXPECT_EQ(BoundedEditDistance("MUHAMAMD", "MUHAMMAD", 2), 1);  // neighbours swapped: one edit
    EXPECT_EQ(BoundedEditDistance("ABCD", "BADC", 3), 2);
    EXPECT_EQ(BoundedEditDistance("KITTEN", "SITTING", 5), 3);
    EXPECT_EQ(BoundedEditDistance("KITTEN", "SITTING", 2), 3);  // limit + 1
    EXPECT_EQ(BoundedEditDistance("LADEN", "LADIN", 1), 1);
    EXPECT_EQ(BoundedEditDistance("A", "ABCDEF", 2), 3);
    EXPECT_EQ(BoundedEditDistance("", "ABC", 3), 3);
    EXPECT_EQ(BoundedEditDistance("ABC", "", 3), 3);
    EXPECT_EQ(BoundedEditDistance("CA", "ABC", 3), 3);  // a swap is not edited again
}

namespace {

// The whole table, where two swapped neighbours count as one edit: the definition that the fast
// computation must agree with.
int TableEditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

TEST(Similarity, EditDistanceAgreesWithTheWholeTable)
{
    // Few letters, so that repeats, swaps and shared letters are frequent; lengths up to the 64
    // characters compared.
    std::mt19937 random(7);
    const auto word = [&](std::size_t maxLength) {
        std::string w(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), 'A');
        for (char& c : w) c = static_cast<char>('A' + std::uniform_int_distribution<int>(0, 3)(random));
        return w;
    };
    for (int n = 0; n < 20000; ++n) {
        const std::string a = word(n % 10 == 0 ? 64 : 10);
        std::string b = n % 2 ? word(n % 10 == 1 ? 64 : 10) : a;
        if (n % 2 == 0 && !b.empty()) b[std::uniform_int_distribution<std::size_t>(0, b.size() - 1)(random)] = 'B';
        const int expected = TableEditDistance(a, b);
        for (int limit : {1, 3, 70}) {
            const int got = BoundedEditDistance(a, b, limit);
            ASSERT_EQ(got, expected <= limit ? expected : limit + 1) << a << " / " << b << " limit " << limit;
        }
    }
}

TEST(Similarity, TokensPairOnlyWhenTheyCanBeTheSameName)
{
    const struct { const char* a; const char* b; bool pair; } cases[] = {
        {"LADEN", "LADIN", true},        // transliteration, one letter
        {"OSAMA", "USAMA", true},
        {"MOHAMMED", "MUHAMMAD", true},  // two letters in a long name
        {"ZAWAHIRI", "ZAWAHRI", true},   // typo: a letter left out
        {"ROSSI", "ROSSINI", false},     // a different surname despite the common prefix
        {"ALI", "ALE", false},           // short tokens must be equal
        {"BIN", "BIN", true},
        {"GIUSEPPE", "JOSEPH", false},
        {"RICCI", "RICCIO", false},      // Italian surnames differing in the final vowel
        {"RICCIO", "RICCI", false},
        {"MARINO", "MARINI", false},
        {"MARINO", "MARIN", false},
        {"MARIN", "MARINO", true},       // the searched one less a letter: NICOLO sent as NICOL
        {"CALAN", "OCALAN", true},       // ... even the first one
        {"MRQUEZ", "MARQUEZ", true},
        {"JOS", "JOSE", true},
        {"MADUROO", "MADURO", true},     // a letter doubled is not another final vowel
        {"INMOBILIARIAA", "INMOBILIARIA", true},
        {"MUHAMAMD", "MUHAMMAD", true},  // neighbours swapped
        {"UMHAMMAD", "MUHAMMAD", true},
        {"G", "GORAN", true},            // an initial
        {"GORAN", "G", true},
        {"G", "MILAN", false},
        {"ALI", "ALE", false},
        {"SOAR", "STAR", true},          // one typo in a short word
        {"DARIO", "MARIO", false},       // another first letter: another name
        {"FERRARA", "FERRARI", false},
        {"MARINI", "ABRINI", false},     // first letters of different sound
        {"QADHAFI", "GADHAFI", true},    // first letters of the same sound
        {"HUSSEIN", "HUSSAIN", true},
        {"MARIANI", "MARTINI", false},   // two edits that change the sound
        {"ZAGARIA", "ZAGABIA", true},    // one typo in a long name
        {"ZAGARIA", "ZAGRAIA", true},    // letters swapped
    };
    for (const auto& c : cases) EXPECT_EQ(TokenSimilarity(c.a, c.b) > 0.0, c.pair) << c.a << " / " << c.b;
}

TEST(Similarity, ShortFormsBeginTheNameTheyStandFor)
{
    const struct { const char* searched; const char* listed; bool pairs; } cases[] = {
        {"NIC", "NICOLAS", true},       {"NICO", "NICOLAS", true},   {"NICK", "NICOLAS", true},
        {"RICK", "RICARDO", true},      {"ALEX", "ALEXANDER", true}, {"NICOLA", "NICOLAS", false},  // a name of its own
        {"NICO", "NICOL", false},       // one letter short: a dropped letter, not a short form
        {"NI", "NICOLAS", false},       {"NIK", "NICOLAS", false},   {"MARK", "MARCO", false},
        {"ICO", "NICOLAS", false},      {"NICOLAS", "NIC", false},   // the listed word is never the short one
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortFormSimilarity(c.searched, c.listed) > 0.0, c.pairs) << c.searched << " / " << c.listed;
}

TEST(Similarity, ShapeBoundNeverDropsASimilarPair)
{
    // Words and the same words after a few random edits (letters replaced, added, dropped,
    // neighbours swapped), from few letters so that many pairs are similar: the cheap bound that
    // the index checks first must let every similar pair through, and those more than one edit
    // apart (which only the sound-key lookup finds) through its narrower bound too.
    std::mt19937 random(11);
    const std::string letters = "AEIMNORSDH2";
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const auto letter = [&] { return letters[pick(letters.size())]; };
    std::size_t similar = 0;
    std::size_t beyondOneEdit = 0;
    for (int n = 0; n < 30000; ++n) {
        std::string a(1 + pick(14), 'A');
        for (char& c : a) c = letter();
        std::string b = a;
        for (std::size_t edits = pick(5); edits > 0 && !b.empty(); --edits) {
            const std::size_t at = pick(b.size());
            switch (pick(4)) {
            case 0: b[at] = letter(); break;
            case 1: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), letter()); break;
            case 2: if (b.size() > 1) b.erase(at, 1); break;
            default: if (at + 1 < b.size()) std::swap(b[at], b[at + 1]);
            }
        }
        const TokenMatcher matcher(a);
        if (TokenSimilarity(a, b) > 0.0) {
            ++similar;
            ASSERT_TRUE(matcher.MayBeSimilar(ShapeOf(b))) << a << " / " << b;
            if (a.size() > 1 && b.size() > 1 && BoundedEditDistance(a, b, 1) > 1) {
                ++beyondOneEdit;
                ASSERT_TRUE(matcher.MayPairBeyondOneEdit() && matcher.MayBeSimilarBeyondOneEdit(ShapeOf(b)))
                    << a << " / " << b;
            }
        }
    }
    EXPECT_GT(similar, 5000u);
    EXPECT_GT(beyondOneEdit, 100u);
    // And it does keep apart what cannot pair.
    const struct { const char* a; const char* b; } apart[] = {
        {"OSAMA", "OSMANOVIC"},   // lengths too far apart
        {"ZAWAHIRI", "ZAKHAROV"}, // too many letters that the other has not
        {"MARIO", "MUNDT"},
    };
    for (const auto& c : apart) EXPECT_FALSE(TokenMatcher(c.a).MayBeSimilar(ShapeOf(c.b))) << c.a << " / " << c.b;
    EXPECT_FALSE(TokenMatcher("OSAMA").MayPairBeyondOneEdit());  // USAMA is one edit away
    EXPECT_FALSE(TokenMatcher("MOHAMMED").MayBeSimilarBeyondOneEdit(ShapeOf("MAHMD")));
}

TEST(NameParts, OnlyWordsThatMayBeWrittenOtherwiseAreRespelled)
{
    // The pieces of glued words are looked up as they are unless they may be a component of an
    // Arabic name in another spelling: that shortcut must never skip a word the full rule respells.
    for (const char* word : {"MOHAMED", "MOAMMED", "ABDULLAH", "ABDELKADER", "ABOUBAKR", "EL", "UL", "ALY", "MHD"})
        EXPECT_TRUE(MayBeWrittenOtherwise(word)) << word;
    std::mt19937 random(29);
    const std::string letters = "ABDULEMOHWY";
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::size_t respelled = 0;
    for (int n = 0; n < 50000; ++n) {
        std::string word(1 + pick(10), 'A');
        for (char& c : word) c = letters[pick(letters.size())];
        const char* starts[] = {"ABD", "ABDUL", "ABDEL", "ABOU", "MOH", "MUHAM"};
        if (pick(3) == 0) word.insert(0, starts[pick(std::size(starts))]);
        const bool changed = CanonicalNameParts({word}) != std::vector<std::string>{word};
        respelled += changed;
        if (changed) {
            ASSERT_TRUE(MayBeWrittenOtherwise(word)) << word;
        }
    }
    EXPECT_GT(respelled, 500u);
}

TEST(Scoring, MissingMiddleNamesCostLittleExtraSearchedNamesCostMuch)
{
    const auto tokens = [](const char* s) { return SplitTokens(s); };
    const double reordered = ScoreNames(tokens("AYMAN ZAWAHIRI"), tokens("AL ZAWAHIRI DR AYMAN"));
    const double exact = ScoreNames(tokens("AYMAN AL ZAWAHIRI"), tokens("AYMAN AL ZAWAHIRI"));
    const double extraSearched = ScoreNames(tokens("MARIO ALI"), tokens("ALI"));
    const double oneOfTwo = ScoreNames(tokens("MARIO ROSSI"), tokens("RICCIO MARIO"));
    EXPECT_EQ(exact, 1.0);
    EXPECT_GT(reordered, 0.95);
    EXPECT_LT(extraSearched, 0.5);
    EXPECT_LT(oneOfTwo, 0.6);
    EXPECT_EQ(ScoreNames({}, tokens("ANY NAME")), 0.0);
}

TEST(Scoring, ShortTyposCountOnlyWithTheRestOfTheName)
{
    // SERRA/SERNA, MARIO/MARCO: one typo in a short word pairs, but weakly.
    EXPECT_GT(TokenSimilarity("SERNA", "SERRA"), 0.0);
    EXPECT_LT(TokenSimilarity("SERNA", "SERRA"), 0.9);
    EXPECT_LT(ScoreNames(SplitTokens("SERNA"), SplitTokens("SERRA")), 0.9);
    EXPECT_GE(ScoreNames(SplitTokens("MARIA SERNA"), SplitTokens("MARIA SERRA")), 0.9);
    // Only part of the listed name, and that spelled another way: two doubts, no hit.
    EXPECT_LT(ScoreNames(SplitTokens("AMIR NAJJAR"), SplitTokens("NAJJAR MUHAMMAD AMIN")), 0.9);
}

TEST(Scoring, WordsThatNameNoOneFindNothingAlone)
{
    const auto score = [](const char* s, const char* l, NameOf whose = NameOf::Person) {
        return ScoreNames(SplitTokens(s), SplitTokens(l), whose);
    };
    const struct { const char* searched; const char* listed; NameOf whose; bool hit; } cases[] = {
        {"G JANKOVIC", "GORAN JANKOVIC", NameOf::Person, true},
        {"W J SANTOSO", "WILLIAM JOHN SANTOSO", NameOf::Person, true},
        {"G", "GORAN", NameOf::Person, false},             // an initial alone
        {"SARAH GREEN", "GREEN ISLAND S A", NameOf::Other, false},  // S is no SARAH
        {"SHEIKH MULLAH DR AYMAN ZAWAHIRI", "AYMAN ZAWAHIRI", NameOf::Person, true},
        {"MR", "MR", NameOf::Person, false},
        {"AL", "AL", NameOf::Person, false},               // a particle alone
        {"THE LANA TV", "LANA TV", NameOf::Other, true},
        {"MAHAN AIR SPA", "MAHAN AIR LTD", NameOf::Other, true},
        {"GLOBAL UNITED", "GLOBAL UNITED SHIPPING LIMITED", NameOf::Other, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(score(c.searched, c.listed, c.whose) >= 0.9, c.hit) << c.searched << " / " << c.listed;
}

TEST(Scoring, EachTokenPairsOnce)
{
    // "ALI ALI" must not score as if both searched tokens matched the one listed ALI.
    EXPECT_LT(ScoreNames(SplitTokens("ALI ALI"), SplitTokens("ALI HASSAN")), 0.6);
    EXPECT_EQ(ScoreNames(SplitTokens("ALI ALI"), SplitTokens("ALI ALI")), 1.0);
}

TEST(Scoring, SoundKeyGroupsTransliterations)
{
    EXPECT_EQ(SoundKey("MOHAMMED"), "553");
    EXPECT_EQ(SoundKey("MOHAMMED"), SoundKey("MUHAMMAD"));
    EXPECT_EQ(SoundKey("OSAMA"), SoundKey("USAMA"));
    EXPECT_EQ(SoundKey("QADHAFI"), SoundKey("GADDAFI"));
    EXPECT_NE(SoundKey("ROSSI"), SoundKey("BIANCHI"));
    // The key compared without building it: equal, a prefix of it, longer than it, empty.
    const struct { const char* token; const char* key; bool has; } cases[] = {
        {"MUHAMMAD", "553", true}, {"MUHAMMAD", "55", false}, {"MUHAMMAD", "5535", false},
        {"MUHAMMADI", "553", true}, {"OSAMA", "A25", true}, {"USAMA", "125", false},
        {"", "", true}, {"A", "", false}, {"", "A", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasSoundKey(c.token, c.key), c.has) << c.token << " / " << c.key;
        EXPECT_EQ(HasSoundKey(c.token, c.key), SoundKey(c.token) == c.key) << c.token << " / " << c.key;
    }
}
