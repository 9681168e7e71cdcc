// The three loaders on small texts, on the shipped samples and on the published files.

#include "BrokenLists.h"
#include "ListsFixture.h"
#include "lists/CsvReader.h"
#include "lists/EuLoader.h"
#include "lists/ListFolder.h"
#include "lists/ListShrinkCheck.h"
#include "lists/OfacLoader.h"
#include "lists/UnLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace kivo::service;

namespace {

// Totals for one list: entries, plus the aliases and documents summed over them.
struct Counts {
    std::size_t entries = 0;
    std::size_t aliases = 0;
    std::size_t documents = 0;
};

// Scans every entry and counts only those whose list tag matches.
Counts CountList(const ListSet& set, const std::string& list)
{
    Counts c;
    for (const auto& e : set.entries) {
        if (e.list != list) continue;
        ++c.entries;
        c.aliases += e.aliases.size();
        c.documents += e.documents.size();
    }
    return c;
}

// Returns the first entry with both list and id, or nullptr; the pointer is valid only while set
// lives.
const ListEntry* FindEntry(const ListSet& set, const std::string& list, const std::string& id)
{
    for (const auto& e : set.entries)
        if (e.list == list && e.id == id) return &e;
    return nullptr;
}

}  // namespace

TEST(OfacCsv, ReadsTheLegacyDialect)
{
    // The doubled quotes inside a quoted field become one, "-0- " reads as empty, trailing spaces
    // are cut ("x " gives "x"), the blank line and the final Ctrl-Z give no row, and a newline
    // inside quotes stays.
    const auto rows = ParseOfacCsv("1,\"A, \"\"B\"\"\",-0- ,x \r\n\r\n2,\"multi\nline\",-0-\r\n\x1a");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (CsvRow{"1", "A, \"B\"", "", "x"}));
    EXPECT_EQ(rows[1], (CsvRow{"2", "multi\nline", ""}));
    // A Windows-1252 file reads as UTF-8; a UTF-8 one stays as it is.
    EXPECT_EQ(ParseOfacCsv("3,\"Jos\xE9 \x80\"\r\n")[0][1], "José €");
    EXPECT_EQ(ParseOfacCsv("4,\"José\"\r\n")[0][1], "José");
}

TEST(OfacRemarks, SortsEachItemIntoItsField)
{
    ListEntry e;
    // All items accumulate into one entry. "alt. DOB" adds a second birth date, the quoted a.k.a.
    // becomes a weak alias, unrecognised texts go to remarks, and the six document items are kept
    // in the order given.
    for (const char* item : {"DOB 19 Jun 1951", "alt. DOB 1950", "POB Giza, Egypt", "Passport 1084010 (Egypt)",
                             "National ID No. 660000 73767 (Belgium) issued 2001", "nationality Niger",
                             "Gender Male", "a.k.a. 'CHAPORI, Petit'", "Linked To: HIZBALLAH",
                             "Vessel Registration Identification IMO 9187629",
                             "Italian Fiscal Code DAOMMD74T11Z352Z",
                             "Aircraft Manufacturer's Serial Number (MSN) 208B5142",
                             "Matricula Mercantil No 21-573208-02 (Medellin)",
                             "Executive Order 13846 information: BAN ON INVESTMENT"})
        ApplyOfacRemark(item, e);
    EXPECT_EQ(e.birthDates, (std::vector<std::string>{"19 Jun 1951", "1950"}));
    EXPECT_EQ(e.birthPlaces, (std::vector<std::string>{"Giza, Egypt"}));
    EXPECT_EQ(e.nationalities, (std::vector<std::string>{"Niger"}));
    EXPECT_EQ(e.gender, "Maschile");
    EXPECT_EQ(e.weakAliases, (std::vector<std::string>{"CHAPORI, Petit"}));
    EXPECT_EQ(e.remarks, (std::vector<std::string>{"Linked To: HIZBALLAH", "Executive Order 13846 information: BAN ON INVESTMENT"}));
    ASSERT_EQ(e.documents.size(), 6u);
    EXPECT_EQ(e.documents[0].type, "Passport");
    EXPECT_EQ(e.documents[0].number, "1084010");
    EXPECT_EQ(e.documents[0].country, "Egypt");
    EXPECT_EQ(e.documents[1].number, "660000 73767");
    // What follows the country in parentheses goes into note.
    EXPECT_EQ(e.documents[1].note, "issued 2001");
    EXPECT_EQ(e.documents[2].number, "9187629");
    EXPECT_EQ(e.documents[3].type, "Italian Fiscal Code");
    EXPECT_EQ(e.documents[3].number, "DAOMMD74T11Z352Z");
    EXPECT_EQ(e.documents[4].type, "Aircraft Manufacturer's Serial Number (MSN)");
    EXPECT_EQ(e.documents[4].number, "208B5142");
    EXPECT_EQ(e.documents[5].number, "21-573208-02");
    // For this item, the parenthesised city fills country.
    EXPECT_EQ(e.documents[5].country, "Medellin");
}

TEST(OfacLoader, JoinsAliasesAndAddressesToTheirEntries)
{
    // The three arguments are the sdn, alt and add texts. Alias 999 has no entry and is dropped,
    // so two entries remain.
    const auto entries = ParseOfac(
        "306,\"BANCO NACIONAL DE CUBA\",-0- ,\"CUBA\",-0- ,-0- ,-0- ,-0- ,-0- ,-0- ,-0- ,\"a.k.a. 'BNC'.\"\r\n"
        "4234,\"HERMANN\",\"vessel\",\"CUBA] [SDGT\",-0- ,\"CL2685\",\"General Cargo\",\"2597\",\"1098\",\"Cuba\",-0- ,-0- \r\n",
        "306,220,\"aka\",\"NATIONAL BANK OF CUBA\",-0- \r\n999,1,\"aka\",\"ORPHAN\",-0- \r\n",
        "306,199,\"Zweierstrasse 35\",\"Zurich CH-8022\",\"Switzerland\",-0- \r\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].list, "USA");
    // A "-0- " type gives "Entità", and "vessel" gives "Nave".
    EXPECT_EQ(entries[0].kind, "Entità");
    ASSERT_EQ(entries[0].aliases.size(), 1u);
    EXPECT_EQ(entries[0].aliases[0].name, "NATIONAL BANK OF CUBA");
    EXPECT_EQ(entries[0].weakAliases, (std::vector<std::string>{"BNC"}));
    // The address parts are joined with ", ", and the trailing "-0-" is left out.
    EXPECT_EQ(entries[0].addresses, (std::vector<std::string>{"Zweierstrasse 35, Zurich CH-8022, Switzerland"}));
    EXPECT_EQ(entries[1].kind, "Nave");
    // "CUBA] [SDGT" is split into two programmes.
    EXPECT_EQ(entries[1].programmes, (std::vector<std::string>{"CUBA", "SDGT"}));
    EXPECT_FALSE(entries[1].otherFields.empty());
}

TEST(UnLoader, KeepsOnlyTheTalibanAndAlQaidaRecords)
{
    // Only Al-Qaida and Taliban records are kept, so the DRC one is dropped; the date comes from
    // dateGenerated.
    const DatedList un = ParseUnConsolidated(R"XML(<CONSOLIDATED_LIST dateGenerated="2026-02-27T00:00:09.554Z">
<INDIVIDUALS>
<INDIVIDUAL><DATAID>1</DATAID><FIRST_NAME>A</FIRST_NAME><SECOND_NAME>B</SECOND_NAME><UN_LIST_TYPE>Al-Qaida</UN_LIST_TYPE><REFERENCE_NUMBER>QDi.1</REFERENCE_NUMBER>
<INDIVIDUAL_ALIAS><QUALITY>Good</QUALITY><ALIAS_NAME>AB ALIAS</ALIAS_NAME></INDIVIDUAL_ALIAS><INDIVIDUAL_ALIAS><QUALITY/><ALIAS_NAME/></INDIVIDUAL_ALIAS>
<INDIVIDUAL_DOCUMENT><TYPE_OF_DOCUMENT>Passport</TYPE_OF_DOCUMENT><NUMBER>X123</NUMBER><ISSUING_COUNTRY>Egypt</ISSUING_COUNTRY></INDIVIDUAL_DOCUMENT>
<INDIVIDUAL_DATE_OF_BIRTH><TYPE_OF_DATE>EXACT</TYPE_OF_DATE><DATE>1963-04-11</DATE></INDIVIDUAL_DATE_OF_BIRTH></INDIVIDUAL>
<INDIVIDUAL><DATAID>2</DATAID><FIRST_NAME>C</FIRST_NAME><UN_LIST_TYPE>DRC</UN_LIST_TYPE><REFERENCE_NUMBER>CDi.1</REFERENCE_NUMBER></INDIVIDUAL>
<INDIVIDUAL><DATAID>3</DATAID><FIRST_NAME>D</FIRST_NAME><UN_LIST_TYPE>Taliban</UN_LIST_TYPE><REFERENCE_NUMBER></REFERENCE_NUMBER></INDIVIDUAL>
</INDIVIDUALS>
<ENTITIES><ENTITY><DATAID>4</DATAID><FIRST_NAME>E ORG</FIRST_NAME><UN_LIST_TYPE>Taliban</UN_LIST_TYPE><REFERENCE_NUMBER>TAe.1</REFERENCE_NUMBER></ENTITY></ENTITIES>
</CONSOLIDATED_LIST>)XML");
    EXPECT_EQ(un.date, "2026-02-27");
    ASSERT_EQ(un.entries.size(), 3u);
    // First and second names are joined with a space.
    EXPECT_EQ(un.entries[0].name, "A B");
    EXPECT_EQ(un.entries[0].id, "QDi.1");
    ASSERT_EQ(un.entries[0].aliases.size(), 1u);  // the empty alias is dropped
    EXPECT_EQ(un.entries[0].documents.at(0).number, "X123");
    // ISO dates are rewritten as dd/mm/yyyy: 1963-04-11 becomes 11/04/1963.
    EXPECT_EQ(un.entries[0].birthDates, (std::vector<std::string>{"11/04/1963"}));
    EXPECT_EQ(un.entries[1].id, "3");  // no reference number: the DATAID
    EXPECT_EQ(un.entries[2].kind, "Entità");
    // Another root element and text that is not XML both throw.
    EXPECT_THROW(ParseUnConsolidated("<other/>"), std::runtime_error);
    EXPECT_THROW(ParseUnConsolidated("not xml"), std::runtime_error);
}

TEST(EuLoader, ReadsTheFinancialSanctionsFileFormat)
{
    // The entry without a logicalId is dropped, so one entry remains.
    const DatedList eu = ParseEuExport(R"XML(<?xml version="1.0" encoding="UTF-8"?>
<export xmlns="http://eu.europa.ec/fpi/fsd/export" generationDate="2025-10-01T10:00:00.000+02:00">
<sanctionEntity logicalId="13" euReferenceNumber="EU.27.28" unitedNationId="">
<regulation programme="IRQ" numberTitle="1210/2003 (OJ L169)" publicationDate="2003-07-08" entryIntoForceDate="2003-07-09"/>
<subjectType code="person"/>
<nameAlias wholeName="Saddam Hussein Al-Tikriti" gender="M" strong="true"/>
<nameAlias firstName="Abu" lastName="Ali" wholeName="" strong="true"/>
<nameAlias wholeName="Weak One" strong="false"/>
<identification number="A1234" identificationTypeDescription="National passport" countryDescription="IRAQ" knownExpired="true"/>
<birthdate birthdate="1937-04-28" city="al-Awja" countryDescription="IRAQ"/>
<citizenship countryDescription="IRAQ"/>
<remark>Some remark.</remark>
</sanctionEntity>
<sanctionEntity logicalId=""><nameAlias wholeName="No id"/></sanctionEntity>
</export>)XML");
    EXPECT_EQ(eu.date, "2025-10-01");
    ASSERT_EQ(eu.entries.size(), 1u);
    const ListEntry& e = eu.entries[0];
    EXPECT_EQ(e.id, "13");
    // The strong whole name becomes the name; a strong alias with an empty wholeName is built from
    // firstName and lastName, and strong="false" makes a weak alias.
    EXPECT_EQ(e.name, "Saddam Hussein Al-Tikriti");
    ASSERT_EQ(e.aliases.size(), 1u);
    EXPECT_EQ(e.aliases[0].name, "Abu Ali");
    EXPECT_EQ(e.weakAliases, (std::vector<std::string>{"Weak One"}));
    // knownExpired="true" gives the note "scaduto".
    EXPECT_EQ(e.documents.at(0).note, "scaduto");
    EXPECT_EQ(e.birthDates, (std::vector<std::string>{"28/04/1937"}));
    EXPECT_EQ(e.birthPlaces, (std::vector<std::string>{"al-Awja, IRAQ"}));
    EXPECT_EQ(e.gender, "Maschile");
    // listedOn comes from entryIntoForceDate (2003-07-09), not publicationDate (2003-07-08).
    EXPECT_EQ(e.listedOn, (std::vector<std::string>{"09/07/2003"}));
}

TEST(ListFolder, LoadsTheShippedSamples)
{
    const ListSet& set = test::SampleIndex().lists();
    // The counts follow the shipped sample files and must change with them.
    const struct { const char* list; std::size_t entries, aliases; } expected[] = {
        {"USA", 25, 41}, {"TALEB", 12, 82}, {"UE", 30, 136}};
    for (const auto& x : expected) {
        const Counts c = CountList(set, x.list);
        EXPECT_EQ(c.entries, x.entries) << x.list;
        EXPECT_EQ(c.aliases, x.aliases) << x.list;
    }
    EXPECT_EQ(CountList(set, "UE").documents, 61u);
    EXPECT_EQ(set.dates.at("USA"), "2021-07-01");  // ofac/DATE
    EXPECT_EQ(set.dates.at("TALEB"), "2026-02-27");
    EXPECT_EQ(set.dates.at("UE"), "2026-02-27");
    EXPECT_EQ(FindEntry(set, "TALEB", "CDi.001"), nullptr);  // a DRC record of the UN file
    ASSERT_NE(FindEntry(set, "USA", "2676"), nullptr);
    EXPECT_EQ(FindEntry(set, "USA", "2676")->name, "AL ZAWAHIRI, Dr. Ayman");
}

TEST(ListFolder, LoadsThePublishedFiles)
{
    // Skipped when the published files are absent; the counts below hold only for that one
    // publication.
    if (!test::PublishedIndex()) GTEST_SKIP() << "no published lists at " << test::PublishedListsFolder();
    const ListSet& set = test::PublishedIndex()->lists();
    const Counts usa = CountList(set, "USA");
    const Counts taleb = CountList(set, "TALEB");
    EXPECT_EQ(usa.entries, 8976u);
    EXPECT_EQ(usa.aliases, 11910u);
    EXPECT_EQ(taleb.entries, 481u);  // 341 Al-Qaida + 140 Taliban records
    EXPECT_EQ(taleb.aliases, 1902u);
    EXPECT_EQ(CountList(set, "UE").entries, 30u);  // the EU sample fills the missing EU file
    EXPECT_EQ(set.dates.at("TALEB"), "2026-02-27");
}

TEST(ListFolder, RefusesWhatIsNotAWholeList)
{
    // ScratchLists is a copy of the samples, and it must load cleanly before any damage.
    test::ScratchLists lists(SampleListsFolder());
    ASSERT_NO_THROW(LoadListFolder({lists.path().string(), {}}));
    // Each damage is applied to a freshly restored copy. Loading must throw a runtime_error
    // holding the damage's refusal text, and an accepted load is reported with its entry count.
    for (const test::ListDamage& damage : test::ListDamages()) {
        lists.Restore();
        damage.apply(lists.path());
        try {
            const LoadedLists loaded = LoadListFolder({lists.path().string(), {}});
            ADD_FAILURE() << damage.name << ": accepted, " << loaded.lists.entries.size() << " entries";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(damage.refusal), std::string::npos) << damage.name << ": " << e.what();
        }
    }
    EXPECT_THROW(LoadListFolder({(lists.path() / "nowhere").string(), {}}), std::runtime_error);
}

TEST(ListFolder, SaysWhereEachDateComesFrom)
{
    test::ScratchLists lists(SampleListsFolder());
    // Loads the folder with the given date options and returns the USA source, or an empty
    // ListSource when there is none.
    const auto usa = [&](const std::map<std::string, std::string>& dates) {
        for (const ListSource& s : LoadListFolder({lists.path().string(), dates}).sources)
            if (s.list == "USA") return s;
        return ListSource{};
    };
    EXPECT_EQ(usa({}).date, "2021-07-01");
    EXPECT_EQ(usa({}).dateFrom, "ofac/DATE");
    // A date option wins over ofac/DATE, and dateFrom then names the option.
    EXPECT_EQ(usa({{"USA", "2020-01-31"}}).date, "2020-01-31");
    EXPECT_EQ(usa({{"USA", "2020-01-31"}}).dateFrom, "--date-usa");
    // A date file that holds no date is refused, unless an option gives the date.
    for (const char* bad : {"yesterday\n", "2026-02-30\n", "xx\n"}) {
        std::ofstream(lists.path() / "ofac" / "DATE", std::ios::trunc) << bad;
        // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the
        // exception.
        EXPECT_THROW(
            try { usa({}); } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("(ofac/DATE) is not a date"), std::string::npos) << e.what();
                throw;
            },
            std::runtime_error)
            << bad;
        // With a date option, the bad DATE file no longer matters.
        EXPECT_EQ(usa({{"USA", "2020-01-31"}}).date, "2020-01-31");
    }
    std::filesystem::remove(lists.path() / "ofac" / "DATE");
    // Without ofac/DATE, the date falls back to the modification day of sdn.csv.
    EXPECT_NE(usa({}).dateFrom.find("modification day of sdn.csv"), std::string::npos);
    const LoadedLists loaded = LoadListFolder({lists.path().string(), {{"TALEB", "2026-03-01"}}});
    EXPECT_EQ(loaded.lists.dates.at("TALEB"), "2026-03-01");
    EXPECT_EQ(loaded.lists.dates.at("UE"), "2026-02-27");
    // Three sources; the second one is TALEB, and DescribeSource shows the option as the date's
    // origin.
    ASSERT_EQ(loaded.sources.size(), 3u);
    EXPECT_EQ(DescribeSource(loaded.sources[1]),
              "TALEB: 12 entries, 82 aliases, list of 2026-03-01 (--date-taleb), from " +
                  (lists.path() / "un" / "consolidated.xml").string());
}

TEST(ListShrinkCheck, RefusesASuddenFallOfEntriesOrAliases)
{
    // The in-use counts for USA and TALEB; the empty fields play no part in the check.
    const std::vector<ListSource> inUse = {{"USA", "", 8976, 11910, "", ""}, {"TALEB", "", 481, 1902, "", ""}};
    // A fall of up to a tenth is accepted: 11910 × 0.9 = 10719 passes, and 8079 is above 8078.4. A
    // refused list reads "LIST old -> new entries, old -> new aliases", with lists joined by "; ".
    const struct { const char* name; std::vector<ListSource> loaded; const char* reasons; } cases[] = {
        {"same", inUse, ""},
        {"a tenth fewer is still fine", {{"USA", "", 8079, 10719, "", ""}}, ""},
        {"grown", {{"USA", "", 9500, 12000, "", ""}}, ""},
        {"entries cut", {{"USA", "", 5001, 11910, "", ""}}, "USA 8976 -> 5001 entries"},
        {"aliases gone", {{"USA", "", 8976, 0, "", ""}}, "USA 11910 -> 0 aliases"},
        {"two lists", {{"USA", "", 100, 100, "", ""}, {"TALEB", "", 0, 0, "", ""}},
         "USA 8976 -> 100 entries, 11910 -> 100 aliases; TALEB 481 -> 0 entries, 1902 -> 0 aliases"},
        {"a list not in use yet", {{"UE", "", 1, 1, "", ""}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SuddenFall(inUse, c.loaded), c.reasons) << c.name;
    EXPECT_EQ(SuddenFall({}, inUse), "");  // at start nothing to compare with
}
