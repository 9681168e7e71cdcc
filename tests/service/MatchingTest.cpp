// Which entries a search finds: reordered names, transliterations, typos, aliases, document
// numbers, and common Italian names that must find nothing. The index must find what scoring
// every listed name finds.

#include "ListsFixture.h"
#include "text/TextNormalise.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace kivo::service;

namespace {

// Default threshold for every search in this file unless a test passes its own; raising or
// lowering it changes which near misses count as hits in all the cases below.
constexpr double kThreshold = 0.90;  // the service's default

// Runs one search capped at 1000 hits and turns each hit into "list:id". With scan true, the same
// arguments go to ScanSearch instead of Search, so the two results can be compared. A set drops
// order and scores, so two searches compare equal when they reach the same entries.
std::set<std::string> Found(const ListIndex& index, const std::string& searched, bool scan = false)
{
    std::set<std::string> out;
    const auto hits = scan ? index.ScanSearch(searched, kThreshold, 1000) : index.Search(searched, kThreshold, 1000);
    // The hit only carries an entry position; the list name and id come from that entry. For
    // example, an entry of list "USA" with id "2676" becomes "USA:2676", the form written in
    // mustFind.
    for (const Hit& h : hits) out.insert(index.lists().entries[h.entry].list + ":" + index.lists().entries[h.entry].id);
    return out;
}

// One search and the entries it has to reach. Extra hits are allowed, so a case fails only when a
// listed id is absent or the index and the full scan disagree.
struct Case {
    const char* searched;  // as the client sends it: already normalised
    std::set<std::string> mustFind;
    // Printed with the failure to say which way of typing stopped working.
    const char* why;
};

void ExpectFinds(const ListIndex& index, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // The indexed search, compared below with the full scan of the same text.
        const auto found = Found(index, c.searched);
        for (const auto& id : c.mustFind)
            EXPECT_TRUE(found.count(id)) << c.why << ": \"" << c.searched << "\" should find " << id;
        // Every case is also checked against scoring every listed name, so the index can neither
        // lose nor add an entry compared with the scan.
        EXPECT_EQ(found, Found(index, c.searched, true)) << "index and full scan differ for " << c.searched;
    }
}

// Passed to Search as written, mixed case and accents included, unlike the already normalised
// texts in the Case lists.
const std::vector<const char*> kCommonItalianNames = {
    "MARIO ROSSI", "GIUSEPPE RUSSO", "ANTONIO ESPOSITO", "GIOVANNI BIANCHI", "FRANCESCO ROMANO",
    "MARIA COLOMBO", "ANNA RICCI", "LUCA MARINO", "MARCO GRECO", "PAOLO BRUNO", "ANDREA GALLO",
    "ROBERTO CONTI", "STEFANO DE LUCA", "ALESSANDRO MANCINI", "LAURA COSTA", "GIORGIO GIORDANO",
    "SARA RIZZO", "FRANCESCA LOMBARDI", "MATTEO MORETTI", "ANGELA BARBIERI", "SALVATORE FONTANA",
    "VINCENZO SANTORO", "DOMENICO MARIANI", "ROSA RINALDI", "CARLO CARUSO", "GIUSEPPINA FERRARA",
    "MARIO BIANCHI", "ANTONIO RUSSO", "GIUSEPPE ESPOSITO", "MARIA ROSSI", "LUIGI VERDI",
    "PIETRO FERRARI", "NICOLA GALLI", "ALBERTO LEONE", "ELENA LONGO", "FABIO GENTILE",
    "ROBERTA MARTINELLI", "DAVIDE VITALE", "SIMONE LOMBARDO", "CHIARA SERRA", "MASSIMO COPPOLA",
    "RICCARDO DE SANTIS", "EMANUELE DANGELO", "ENRICO MARCHETTI", "GIULIA PARISI", "MARTINA VILLA",
    // Near some listed names, yet other people: final vowels, one consonant, first letters differ.
    "MARIO RICCI", "CATERINA MARINO", "ANTONIO MARINO", "LUCA MARINO", "ALBERTO LEONE", "SERGIO FERRARA",
    "MOHAMED MARINI", "MARIA SERRA", "SERGIO MARIANI", "LUCIANO MARINI",
    // Typed with their accents, and with given names cut short.
    "Niccolò Rossi", "Nicolò Bianchi", "Mattia D'Agostino", "Lucía Fernández", "Jürgen Müller", "François Lefèvre",
    "NIC ROSSI", "ALE BIANCHI", "FRA ESPOSITO", "GIO RUSSO", "MAX FERRARI",
};

// Any hit at the default threshold fails the check.
void ExpectNothingFound(const ListIndex& index)
{
    for (const char* name : kCommonItalianNames) {
        const auto found = Found(index, name);
        // The message names the first id in sort order; the conditional keeps an empty set from
        // being dereferenced.
        EXPECT_TRUE(found.empty()) << name << " found " << (found.empty() ? "" : *found.begin());
    }
}

}  // namespace

// Where mustFind holds several ids, the same person is listed on each of those lists and every one
// must be reached.
TEST(Matching, FindsTheSampleEntriesTheWaysOfficersSearch)
{
    ExpectFinds(test::SampleIndex(), {
        {"AYMAN AL ZAWAHIRI", {"USA:2676", "TALEB:QDi.006", "UE:S001"}, "listed name, all three lists"},
        {"ZAWAHIRI AYMAN", {"USA:2676", "TALEB:QDi.006"}, "surname first, middle names missing"},
        {"OSAMA BIN LADEN", {"USA:6365"}, "transliteration of the listed BIN LADIN, Usama"},
        {"AYMAN ZAWAHRI", {"USA:2676"}, "typo: a letter left out"},
        {"NATIONAL BANK OF CUBA", {"USA:306"}, "alias of BANCO NACIONAL DE CUBA"},
        {"MICHELE ZAGARIA", {"USA:15233"}, "Italian listed person"},
        {"DELLAQUILA GIUSEPPE", {"USA:15229"}, "DELL'AQUILA as the client sends it"},
        {"DELL AQUILA GIUSEPPE", {"USA:15229"}, "DELL'AQUILA typed with a blank"},
        {"1084010", {"USA:2676", "TALEB:QDi.006", "UE:S001"}, "passport number"},
        {"16247821", {"USA:4106"}, "Colombian cedula number"},
        {"SEIF AL ADEL", {"TALEB:QDi.001"}, "alias of a UN entry"},
    });
}

TEST(Matching, CommonItalianNamesFindNothingInTheSamples) { ExpectNothingFound(test::SampleIndex()); }

TEST(Matching, FindsThePublishedEntries)
{
    // A null index means the published lists are not present, and the test is skipped instead of
    // failed.
    const ListIndex* index = test::PublishedIndex();
    if (!index) GTEST_SKIP() << "no published lists";
    ExpectFinds(*index, {
        {"AYMAN AL ZAWAHIRI", {"USA:2676", "TALEB:QDi.006"}, "listed name"},
        {"ZAWAHIRI AYMAN", {"USA:2676", "TALEB:QDi.006"}, "reordered"},
        {"USAMA BIN LADIN", {"USA:6365"}, "listed spelling"},
        {"OSAMA BIN LADEN", {"USA:6365"}, "transliteration"},
        {"AYMAN ZAWAHRI", {"USA:2676"}, "typo"},
        {"SEIF AL ADEL", {"TALEB:QDi.001"}, "alias"},
        {"MOHAMMED SALAHALDIN ZIDANE", {"TALEB:QDi.001"}, "middle names missing"},
        {"MUHAMMAD SALAHALDIN ZIDANE", {"TALEB:QDi.001"}, "transliterated first name"},
        {"MARIO CATERINO", {"USA:15230"}, "Italian listed person"},
        {"1084010", {"USA:2676", "TALEB:QDi.006"}, "passport number"},
        {"28642163", {"TALEB:QDi.080"}, "number written with words around it in the list"},
        {"AIMAN MUHAMMED RABI AL ZAWAHIRI", {"TALEB:QDi.006"}, "full UN name"},
        {"VIKTOR BOUT", {"USA:8279"}, "patronymic missing"},
        {"MOAMMAR GADDAFI", {"USA:12606"}, "transliteration of QADHAFI, Muammar"},
        {"SERGIO FERRARI", {"USA:26402"}, "an Italian name that is listed"},
        {"ALZAWAHIRI AYMAN", {"USA:2676"}, "article joined to the surname, listed apart"},
        {"PAOLO DIMAURO", {"USA:15231"}, "DI MAURO written as one word"},
        {"DAOMMD74T11Z352Z", {"USA:7203"}, "Italian tax code, as the program sends it"},
    });
}

// Each case changes one thing in a name that the plain cases above already find, so a failure
// points at the handling of that one change.
TEST(Matching, FindsThePublishedEntriesHoweverTheNameIsTyped)
{
    const ListIndex* index = test::PublishedIndex();
    if (!index) GTEST_SKIP() << "no published lists";
    ExpectFinds(*index, {
        {"NICOLS MADURO MOROS", {"USA:22790"}, "accented letter dropped by the client"},
        {"NICOLAS ADURO MOROS", {"USA:22790"}, "first letter of a word left out"},
        {"NICOLAS MADUROO MOROS", {"USA:22790"}, "letter doubled at the end"},
        {"NICOLAS MADRUO MOROS", {"USA:22790"}, "neighbours swapped"},
        {"NICOLAS MADURO MOROZ", {"USA:22790"}, "one typo in a short word"},
        {"N MADURO MOROS", {"USA:22790"}, "initial of the given name"},
        {"SIG NICOLAS MADURO MOROS", {"USA:22790"}, "title"},
        {"DR PROF AYMAN AL ZAWAHIRI", {"USA:2676"}, "titles"},
        {"ABDEL RAHMAN YASIN", {"USA:6931"}, "ABDUL written ABDEL"},
        {"ABDULRAHMAN YASIN", {"USA:6931"}, "ABDUL glued to the name"},
        {"KHALID ABDELRAHMAN HAMD AL FAWAZ", {"USA:7209"}, "ABD AL written as one word"},
        {"AYMAN ELZAWAHIRI", {"USA:2676"}, "EL for AL, joined"},
        {"BANCONACIONALDECUBA", {"USA:306"}, "words glued by the client"},
        {"BANCO NACIONALDE CUBA", {"USA:306"}, "some words glued"},
        {"THE BANCO NACIONAL DE CUBA SPA", {"USA:306"}, "article and legal form added"},
        {"EX CLE SOLUCIONES BIOMETRICAS", {"USA:30421"}, "legal form left out"},
        {"IMO9187629", {"USA:15036"}, "vessel number with its kind glued in front"},
        {"CAVP590612AD1", {"USA:10321"}, "RFC number without its dashes"},
        {"J407882333", {"USA:30421"}, "RIF number"},
        {"NIC MADURO", {"USA:22790"}, "given name cut short"},
        {"NICK MADURO", {"USA:22790"}, "given name cut short, its C written CK"},
        {"ALEX ZAKHARCHENKO", {"USA:17215"}, "given name cut short"},
        {"MIDCO", {"USA:2831"}, "a company by its own word, the word of its trade left out"},
        {"Nicolás Maduro Moros", {"USA:22790"}, "typed with its accents"},
        {"Ayman al-Ẓawāhirī", {"USA:2676", "TALEB:QDi.006"}, "pasted with the accents of a transliteration"},
        {"أيمن محمد ربيع الظواهري", {"TALEB:QDi.006"}, "in its own script, as the UN list gives it"},
    });
}

// MOHAMED SALEM is not a near miss of SALIM, 'Abd al-Rahman Ould Muhammad...: both lists give that
// person the alias exactly as searched (OFAC "SALEM, Mohamed", the UN "Mohamed Salem"), so the hit
// is the one a screening officer must see, found by the alias with a full score.
TEST(Matching, AliasListedAsSearchedIsFoundThroughThatAlias)
{
    const ListIndex* index = test::PublishedIndex();
    if (!index) GTEST_SKIP() << "no published lists";
    // Each entry's alias exactly as that list writes it, word order and case included, because
    // Explain's matchedName is compared byte for byte.
    const std::map<std::string, std::string> aliasOf = {{"USA:12889", "SALEM, Mohamed"}, {"TALEB:QDi.298", "Mohamed Salem"}};
    std::map<std::string, std::string> matchedBy;
    // Upper case, lower case and surname-first spellings must each reach both entries through the
    // alias, with a score of exactly 1.0.
    for (const char* searched : {"MOHAMED SALEM", "mohamed salem", "SALEM MOHAMED"})
        for (const Hit& hit : index->Search(searched, kThreshold, 1000)) {
            const ListEntry& entry = index->lists().entries[hit.entry];
            const std::string id = entry.list + ":" + entry.id;
            // Hits on other entries are not checked here.
            if (!aliasOf.count(id)) continue;
            EXPECT_EQ(hit.score, 1.0) << searched << " -> " << id;
            // Each spelling overwrites the record for that entry, so the size check below only
            // proves each entry was hit by at least one spelling.
            matchedBy[id] = index->Explain(searched, hit).matchedName;
            EXPECT_EQ(matchedBy[id], aliasOf.at(id)) << searched << " -> " << id;
        }
    EXPECT_EQ(matchedBy.size(), aliasOf.size()) << "the entries listing the alias were not all found";
}

TEST(Matching, NamesInTheirOwnScriptAreFoundAsGivenAndTransliterated)
{
    const ListIndex& index = test::SampleIndex();
    std::size_t names = 0;
    // Walks every name in its own script on every sample entry; each must find its entry as given
    // and after NormaliseLikeClient, and the raw form must give the same set from index and scan.
    for (const ListEntry& e : index.lists().entries)
        for (const std::string& script : e.originalScript) {
            ++names;
            const std::string id = e.list + ":" + e.id;
            EXPECT_TRUE(Found(index, script).count(id)) << script << " should find " << id;
            EXPECT_TRUE(Found(index, NormaliseLikeClient(script)).count(id))
                << NormaliseLikeClient(script) << " should find " << id;
            EXPECT_EQ(Found(index, script), Found(index, script, true)) << "index and full scan differ for " << script;
        }
    // Keeps the test from passing with nothing checked if the samples ever hold no such name.
    EXPECT_GT(names, 0u) << "the samples hold no name in its own script";
}

TEST(Matching, WordsThatNameNoOneFindNothingInThePublishedLists)
{
    const ListIndex* index = test::PublishedIndex();
    if (!index) GTEST_SKIP() << "no published lists";
    // Generic company words, articles, titles and a single letter; none of them may reach an entry
    // at the default threshold.
    for (const char* searched : {"THE GROUP", "NATIONAL COMPANY", "INTERNATIONAL TRADING LTD",
                                 "DEVELOPMENT BANK", "AL", "ABU", "S A DE C V", "G", "MR DR", "GENERAL TRADING LLC"}) {
        const auto found = Found(*index, searched);
        EXPECT_TRUE(found.empty()) << searched << " found " << (found.empty() ? "" : *found.begin());
    }
}

TEST(Matching, CommonItalianNamesFindNothingInThePublishedLists)
{
    const ListIndex* index = test::PublishedIndex();
    if (!index) GTEST_SKIP() << "no published lists";
    ExpectNothingFound(*index);
}

TEST(Matching, BestHitsComeFirstAndTheCapHolds)
{
    const ListIndex& index = test::SampleIndex();
    // The name is listed on three sample lists, so a cap of 2 must cut the result to exactly two,
    // best score first.
    const auto hits = index.Search("AYMAN AL ZAWAHIRI", kThreshold, 2);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_GE(hits[0].score, hits[1].score);
    // Empty and blank-only searches return nothing rather than matching everything.
    EXPECT_TRUE(index.Search("", kThreshold, 10).empty());
    EXPECT_TRUE(index.Search("   ", kThreshold, 10).empty());
    EXPECT_TRUE(index.Search("1234", kThreshold, 10).empty());  // too short to be a document number
}

TEST(Matching, ThresholdIsRespected)
{
    const ListIndex& index = test::SampleIndex();
    // Every hit returned is at or above the threshold that was asked for.
    for (double threshold : {0.80, 0.90, 0.97})
        for (const Hit& h : index.Search("AYMAN ZAWAHRI", threshold, 100)) EXPECT_GE(h.score, threshold);
    // A lower threshold can only add hits: 0.80 returns at least as many as 0.97.
    EXPECT_GE(index.Search("AYMAN ZAWAHRI", 0.80, 100).size(), index.Search("AYMAN ZAWAHRI", 0.97, 100).size());
}
