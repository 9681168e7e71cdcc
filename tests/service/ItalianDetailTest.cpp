// The detail in Italian: the lists' dates, field names and document kinds converted, what they list
// about the entry left as it is; then the lines of real entries of the published lists.

#include "ListsFixture.h"
#include "lists/DetailLines.h"
#include "lists/ItalianDetail.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kivo::service;

namespace {

// A text as the list writes it, and as the detail shows it.
struct Case {
    const char* listed;
    const char* shown;
};

TEST(ItalianDetail, DatesAndRangesAsTheProgramWritesThem)
{
    const Case cases[] = {
        {"30 Jul 1957", "30/07/1957"},
        {"1 Feb 1960", "01/02/1960"},
        {"Jul 1957", "07/1957"},
        {"12 September 2002", "12/09/2002"},
        {"1958", "1958"},
        {"circa 1957", "circa 1957"},
        {"circa 15 Mar 1970", "circa 15/03/1970"},
        {"01 Jan 1989 to 31 Dec 1989", "dal 01/01/1989 al 31/12/1989"},
        {"1960 to 1962", "dal 1960 al 1962"},
        // Not dates, or not dates we can read: as listed.
        {"tra il 1960 e il 1962", "tra il 1960 e il 1962"},
        {"30/07/1957", "30/07/1957"},
        {"30 Foo 1957", "30 Foo 1957"},
        {"Jeddah, Saudi Arabia", "Jeddah, Saudi Arabia"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ItalianListedDate(c.listed), c.shown) << c.listed;
}

TEST(ItalianDetail, DocumentKindsNotesAndFieldNamesTranslatedValuesKept)
{
    EXPECT_EQ(ItalianDocumentKind("Passport"), "Passaporto");
    EXPECT_EQ(ItalianDocumentKind("national passport"), "Passaporto nazionale");
    EXPECT_EQ(ItalianDocumentKind("National ID No."), "Documento d'identità nazionale");
    EXPECT_EQ(ItalianDocumentKind("R.F.C."), "R.F.C.");  // a country's own identifier keeps its name

    const Case notes[] = {
        {"issued 05 Mar 2003 expires 04 Mar 2008", "rilasciato il 05/03/2003 scadenza 04/03/2008"},
        {"issued 1990", "rilasciato nel 1990"},
        {"expires Jun 2021", "scadenza 06/2021"},
        {"issued in Sarajevo, Bosnia-Herzegovina", "issued in Sarajevo, Bosnia-Herzegovina"},
        {"diplomatico, scaduto", "diplomatico, scaduto"},
    };
    for (const auto& c : notes) EXPECT_EQ(ItalianDocumentNote(c.listed), c.shown) << c.listed;

    const Case remarks[] = {
        {"Nationality of Registration Korea, North", "Nazionalità di registrazione: Korea, North"},
        {"Organization Established Date 12 Mar 2002", "Data di costituzione: 12/03/2002"},
        {"Linked To: ISLAMIC REVOLUTIONARY GUARD CORPS", "Collegato a: ISLAMIC REVOLUTIONARY GUARD CORPS"},
        {"Website www.example.com", "Sito web: www.example.com"},
        {"Websites are listed elsewhere", "Websites are listed elsewhere"},
        {"ICTY indictee at large", "ICTY indictee at large"},
    };
    for (const auto& c : remarks) EXPECT_EQ(ItalianRemark(c.listed), c.shown) << c.listed;
}

// Entries of the published US list as the detail request answers them: no English date, document
// kind or field name is left; the names, numbers and places are those of the list.
TEST(ItalianDetail, RealEntriesOfTheUsListReadInItalian)
{
    if (!test::PublishedIndex()) GTEST_SKIP() << "no published lists at " << test::PublishedListsFolder();
    const ListIndex& index = *test::PublishedIndex();
    const struct {
        const char* id;
        std::vector<std::string> lines;
    } cases[] = {
        {"6365", {"DData di nascita:|30/07/1957", "DData di nascita:|1958", "DLuogo di nascita:|Jeddah, Saudi Arabia"}},
        {"11378", {"DDocumento:|Passaporto n. 520951 (Sudan)", "DNazionalità:|Saudi Arabia"}},
        {"21286", {"DData di nascita:|dal 01/01/1989 al 31/12/1989", "DSesso:|Maschile"}},
    };
    for (const auto& c : cases) {
        const ListEntry* e = index.Find("USA", c.id);
        ASSERT_NE(e, nullptr) << c.id;
        const auto lines = DetailLines(*e, "2021-07-01");
        for (const auto& expected : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << c.id << ": " << expected;
        for (const auto& line : lines)
            for (const char* english : {" Jan ", " Jul ", " Dec ", " to ", "Passport", "Nationality"})
                EXPECT_EQ(line.find(english), std::string::npos) << c.id << ": " << line;
    }
}

}  // namespace
