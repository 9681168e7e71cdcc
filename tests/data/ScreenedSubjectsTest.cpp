// Subjects already screened: one row per operator, subject and kind, replaced by a later search;
// the ones due after a list change; the new hits a re-screening found, until decided or gone; the
// table added to databases made before it existed (SQLite and PostgreSQL) without touching them.

#include "EarlierDatabases.h"
#include "TestDatabaseFiles.h"
#include "data/HitDecisions.h"
#include "data/ScreenedSubjects.h"
#include "data/SqlText.h"
#include "platform/KivoError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// kMarch differs from kJanuary only in its first date, the UE date (the field `ue`): a hit on UE
// gets 2026-01-10 as its date before and 2026-03-02 after, and a subject remembered under kJanuary
// becomes due once kMarch is current.
const ScreeningListDates kJanuary{QStringLiteral("2026-01-10"), QStringLiteral("2026-01-11"), QStringLiteral("2026-01-12")};
const ScreeningListDates kMarch{QStringLiteral("2026-03-02"), QStringLiteral("2026-01-11"), QStringLiteral("2026-01-12")};

// The list and id are taken as Latin-1 but the name as UTF-8, so the accented names used below
// arrive intact.
ScreenedHit Hit(const char* list, const char* id, const char* name)
{
    return {QLatin1String(list), QLatin1String(id), QString::fromUtf8(name)};
}

// The searched text is the subject lowercased, which CheckRememberAndReplace reads back as "rossi
// mario"; by default the kind is "N", the dates are kJanuary and there are no hits.
ScreenedSubject Subject(const QString& op, const QString& subject, const QString& kind = QStringLiteral("N"),
                        const ScreeningListDates& dates = kJanuary, std::vector<ScreenedHit> hits = {})
{
    ScreenedSubject s;
    s.operatorCode = op;
    s.subject = subject;
    s.searchKind = kind;
    s.searchedText = subject.toLower();
    s.listDates = dates;
    s.hits = std::move(hits);
    return s;
}

// The keys in their order, whatever order the rows came in.
QStringList Keys(const std::vector<ScreenedSubject>& subjects)
{
    // Sorting makes the comparison independent of the order in which the rows are returned.
    QStringList keys;
    for (const ScreenedSubject& s : subjects)
        keys << s.operatorCode + u'/' + s.subject + u'/' + s.searchKind;
    keys.sort();
    return keys;
}

QStringList HitIds(const std::vector<NewHit>& hits)
{
    // Unlike Keys, this keeps the given order, so comparing its result also checks the order of
    // the undecided hits.
    QStringList ids;
    for (const NewHit& h : hits)
        ids << h.hit.list + u':' + h.hit.listId;
    return ids;
}

// Remembers a subject and stores a re-screening of it under kMarch that found `found` new.
void RescreenWithNewHits(const Database& db, ScreenedSubject subject, const std::vector<ScreenedHit>& found)
{
    // The subject is taken by value: its first screening is stored as given, then each found hit
    // is added both to its hits and to its new hits, with the before and after dates of that hit's
    // list. The second member of the batch holds the subjects with new hits; the third holds those
    // found again with the same hits.
    RememberScreening(db, subject);
    subject.listDates = kMarch;
    for (const ScreenedHit& hit : found) {
        subject.hits.push_back(hit);
        subject.newHits.push_back({hit, kJanuary.of(hit.list), kMarch.of(hit.list)});
    }
    StoreRescreenings(db, {kMarch, {subject}, {}});
}

HitDecision DecisionOn(const QString& op, const QString& subject, const ScreenedHit& hit, const QString& decision)
{
    // Only "to verify" leaves the reason empty. Every other decision carries a reason, and the
    // search kind is always "N".
    return {{op, subject, hit.list, hit.listId}, QStringLiteral("N"), hit.name, decision,
            decision == kDecisionToVerify ? QString() : QStringLiteral("verificato"), {}, QStringLiteral("mrossi"), {}};
}

// The whole life of a row, on whichever engine `db` is.
void CheckRememberAndReplace(const Database& db)
{
    // An apostrophe, a tab, a newline and non-ASCII letters together test how the stored form of
    // the hits survives its own separators.
    const QString awkward = QString::fromUtf8("D'ANGELO\tSALVATORE\nDETTO «TOTÒ»");
    RememberScreening(db, Subject(QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"), QStringLiteral("N"), kJanuary,
                                  {Hit("UE", "42", "ROSSI MARIO"), Hit("USA", "7", awkward.toUtf8().constData())}));
    // The same subject under kind C, and under another operator on the next line, must give
    // separate rows: the key is operator, subject and kind.
    RememberScreening(db, Subject(QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"), QStringLiteral("C")));
    RememberScreening(db, Subject(QStringLiteral("OP2"), QStringLiteral("ROSSI MARIO")));
    const auto first = FindScreenedSubject(db, QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"), QStringLiteral("N"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->searchedText, QStringLiteral("rossi mario"));
    EXPECT_EQ(first->listDates, kJanuary);
    // RememberScreening stamps the row with a time that ParseDecisionTime must be able to read.
    EXPECT_FALSE(ParseDecisionTime(first->dateTime).isNull()) << first->dateTime.toStdString();
    ASSERT_EQ(first->hits.size(), 2u);
    EXPECT_EQ(first->hits[0].name, QStringLiteral("ROSSI MARIO"));
    // A name that holds the separators of the stored form comes back as one hit, blanks for them.
    EXPECT_EQ(first->hits[1].listId, QStringLiteral("7"));
    EXPECT_EQ(first->hits[1].name, QString::fromUtf8("D'ANGELO SALVATORE DETTO «TOTÒ»"));

    // Searched again: the same row, now with the later search's dates and hits.
    RememberScreening(db, Subject(QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"), QStringLiteral("N"), kMarch,
                                  {Hit("UE", "99", "ROSSI MARIO ANTONIO")}));
    // With `all` true every row is returned whatever its dates. Three keys therefore show that the
    // second search replaced the N row rather than adding one.
    const std::vector<ScreenedSubject> all = SubjectsDue(db, kMarch, true);
    EXPECT_EQ(Keys(all), (QStringList{QStringLiteral("OP1/ROSSI MARIO/C"), QStringLiteral("OP1/ROSSI MARIO/N"),
                                      QStringLiteral("OP2/ROSSI MARIO/N")}));
    const auto again = FindScreenedSubject(db, QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"), QStringLiteral("N"));
    EXPECT_EQ(again->listDates, kMarch);
    ASSERT_EQ(again->hits.size(), 1u);
    EXPECT_EQ(again->hits[0].listId, QStringLiteral("99"));
    // An operator with no row yields an empty optional, not an error.
    EXPECT_FALSE(FindScreenedSubject(db, QStringLiteral("OP3"), QStringLiteral("ROSSI MARIO"), QStringLiteral("N")));
}

// The file is declared before the connection, so it exists when `db` is opened on it.
class RememberedSubjects : public ::testing::Test {
protected:
    FreshDatabase file;
    Database db = Database::Open(file.connectionString());
};

TEST_F(RememberedSubjects, OneRowPerOperatorSubjectAndKindReplacedByALaterSearch)
{
    CheckRememberAndReplace(db);
}

TEST_F(RememberedSubjects, DueAreThoseScreenedUnderAnOlderListOrUndated)
{
    // `undated` lacks its second date; `later` has 2026-02-01 there, later than the 2026-01-11 in
    // kJanuary and kMarch.
    const ScreeningListDates undated{QStringLiteral("2026-03-02"), {}, QStringLiteral("2026-01-12")};
    const ScreeningListDates later{QStringLiteral("2026-03-02"), QStringLiteral("2026-02-01"), QStringLiteral("2026-01-12")};
    RememberScreening(db, Subject(QStringLiteral("OP1"), QStringLiteral("JANUARY"), QStringLiteral("N"), kJanuary));
    RememberScreening(db, Subject(QStringLiteral("OP1"), QStringLiteral("MARCH"), QStringLiteral("N"), kMarch));
    RememberScreening(db, Subject(QStringLiteral("OP1"), QStringLiteral("UNDATED"), QStringLiteral("N"), undated));
    RememberScreening(db, Subject(QStringLiteral("OP1"), QStringLiteral("LATER"), QStringLiteral("N"), later));

    struct Case {
        ScreeningListDates current;
        bool all;
        QStringList due;
    };
    // Traced: under kJanuary only UNDATED is due, since a missing date always counts as older.
    // Under kMarch, JANUARY's UE date is older, while MARCH and LATER match or exceed every date.
    // Under `later`, MARCH's 2026-01-11 is older than 2026-02-01. With `all` true, every row is
    // returned.
    const Case cases[] = {
        {kJanuary, false, {QStringLiteral("OP1/UNDATED/N")}},
        {kMarch, false, {QStringLiteral("OP1/JANUARY/N"), QStringLiteral("OP1/UNDATED/N")}},
        {later, false, {QStringLiteral("OP1/JANUARY/N"), QStringLiteral("OP1/MARCH/N"), QStringLiteral("OP1/UNDATED/N")}},
        {kJanuary, true,
         {QStringLiteral("OP1/JANUARY/N"), QStringLiteral("OP1/LATER/N"), QStringLiteral("OP1/MARCH/N"),
          QStringLiteral("OP1/UNDATED/N")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keys(SubjectsDue(db, c.current, c.all)), c.due) << c.current.ue.toStdString() << ' ' << c.all;

    // Screened again with the same hits: only the dates move, and the subject is no longer due.
    StoreRescreenings(db, {kMarch, {}, {Subject(QStringLiteral("OP1"), QStringLiteral("JANUARY"))}});
    // The subject passed still carries kJanuary, yet it stops being due under kMarch, so the
    // stored dates are the batch's current ones.
    EXPECT_EQ(Keys(SubjectsDue(db, kMarch, false)), QStringList{QStringLiteral("OP1/UNDATED/N")});
    // laterThan is strict: equal dates are not later.
    EXPECT_TRUE(kMarch.laterThan(kJanuary));
    EXPECT_FALSE(kJanuary.laterThan(kMarch));
    EXPECT_FALSE(kMarch.laterThan(kMarch));
}

TEST_F(RememberedSubjects, NewHitsAreListedUntilDecidedOrNoLongerHit)
{
    // `known` was hit by the first screening and is never new; `listed` and `alias` appear only in
    // the re-screening.
    const ScreenedHit listed = Hit("UE", "500", "BIANCHI LUCA");
    const ScreenedHit alias = Hit("UE", "501", "BIANCHI LUCIANO");
    const ScreenedHit known = Hit("USA", "7", "BIANCHI");
    RescreenWithNewHits(db, Subject(QStringLiteral("OP1"), QStringLiteral("BIANCHI LUCA"), QStringLiteral("N"), kJanuary, {known}),
                        {listed, alias});
    // The operator is stored in lower case here and found below as "OP2".
    RescreenWithNewHits(db, Subject(QStringLiteral("op2"), QStringLiteral("VERDI ANNA")), {Hit("UE", "600", "VERDI ANNA")});
    // A subject with no new hits is never listed.
    RememberScreening(db, Subject(QStringLiteral("OP1"), QStringLiteral("NESSUNO")));

    std::vector<SubjectWithNewHits> listedNow = SubjectsWithNewHits(db);
    // BIANCHI LUCA comes first and VERDI ANNA second.
    ASSERT_EQ(listedNow.size(), 2u);
    EXPECT_EQ(listedNow[0].subject.subject, QStringLiteral("BIANCHI LUCA"));
    EXPECT_EQ(HitIds(listedNow[0].undecided), (QStringList{QStringLiteral("UE:500"), QStringLiteral("UE:501")}));
    EXPECT_EQ(listedNow[0].undecided[0].listDateBefore, QStringLiteral("2026-01-10"));
    EXPECT_EQ(listedNow[0].undecided[0].listDateAfter, QStringLiteral("2026-03-02"));
    // listUpdate gives the latest after date as a QDate.
    EXPECT_EQ(listedNow[0].listUpdate(), QDate(2026, 3, 2));
    EXPECT_EQ(SubjectsWithNewHits(db, QStringLiteral("OP2")).size(), 1u);  // the operator whatever the case
    EXPECT_TRUE(SubjectsWithNewHits(db, QStringLiteral("OP9")).empty());

    // "Da verificare" is no decision yet; a false positive is.
    RecordDecision(db, DecisionOn(QStringLiteral("OP1"), QStringLiteral("BIANCHI LUCA"), listed, kDecisionToVerify));
    // A "to verify" decision leaves both hits undecided.
    EXPECT_EQ(HitIds(SubjectsWithNewHits(db, QStringLiteral("OP1"))[0].undecided),
              (QStringList{QStringLiteral("UE:500"), QStringLiteral("UE:501")}));
    RecordDecision(db, DecisionOn(QStringLiteral("OP1"), QStringLiteral("BIANCHI LUCA"), listed, kDecisionFalsePositive));
    // A false positive removes that hit alone from the undecided ones.
    EXPECT_EQ(HitIds(SubjectsWithNewHits(db, QStringLiteral("OP1"))[0].undecided), QStringList{QStringLiteral("UE:501")});

    // Searched again and the alias no longer hits: nothing new is left for the subject.
    RememberScreening(db, Subject(QStringLiteral("OP1"), QStringLiteral("BIANCHI LUCA"), QStringLiteral("N"), kMarch,
                                  {known, listed}));
    // The new search no longer finds `alias`, and `listed` is already decided, so nothing is left
    // for OP1.
    EXPECT_TRUE(SubjectsWithNewHits(db, QStringLiteral("OP1")).empty());
    // VERDI ANNA, under the other operator, is still listed.
    EXPECT_EQ(SubjectsWithNewHits(db).size(), 1u);
}

TEST(ScreenedSubjectsTable, IsAddedToAnEarlierSqliteDatabaseLeavingItsRowsAlone)
{
    SqliteEarlierDatabase earlier;
    const Database db = Database::Open(earlier.connectionString());
    // EarlierRows is taken before the table is added and compared afterwards: adding it must leave
    // the existing rows as they were.
    const QString before = EarlierRows(db);
    EnsureScreenedSubjectsTable(db);
    // Ensuring twice must be harmless.
    EnsureScreenedSubjectsTable(db);  // a second start finds it and changes nothing
    EXPECT_EQ(EarlierRows(db), before);

    // The same table and key as a database made from the schema file.
    FreshDatabase fresh;
    const Database made = Database::Open(fresh.connectionString());
    // The shape is each column's name, type and not-null flag, then the columns of the key index,
    // so that an added table and a table from the schema can be compared.
    const auto shape = [](const Database& d) {
        return d.firstRow(QStringLiteral("SELECT group_concat(name || ' ' || type || ' ' || \"notnull\", ',') "
                                         "FROM pragma_table_info('soggetti_controllati')"))->value(0).toString() +
               u'|' +
               d.firstRow(QStringLiteral("SELECT group_concat(name) FROM pragma_index_info('soggetti_controllati_chiave')"))
                   ->value(0).toString();
    };
    EXPECT_EQ(shape(db), shape(made));
    // The key is on operator, subject and kind, in that order.
    EXPECT_TRUE(shape(db).endsWith(QStringLiteral("|ocod,soggetto,tipo"))) << shape(db).toStdString();
    // The upgraded file must go through the same life as a fresh one.
    CheckRememberAndReplace(db);
}

TEST(ScreenedSubjectsTable, OnPostgresIsAddedToAnEarlierDatabaseAndKeepsOneRowPerSubject)
{
    if (qEnvironmentVariable("KIVO_ODBC_CONNECTION").isEmpty())
        GTEST_SKIP() << "no ODBC data source (KIVO_ODBC_CONNECTION unset)";
    PostgresEarlierDatabase earlier;
    const Database db = Database::Open(earlier.connectionString());
    const QString before = EarlierRows(db);
    // On the earlier PostgreSQL database the table is absent until it is ensured.
    EXPECT_THROW(db.select(QStringLiteral("SELECT 1 FROM soggetti_controllati")), KivoError);
    EnsureScreenedSubjectsTable(db);
    EnsureScreenedSubjectsTable(db);
    EXPECT_EQ(EarlierRows(db), before);
    CheckRememberAndReplace(db);

    // Every due subject is stored as screened again with the same hits; afterwards none is due.
    StoreRescreenings(db, {kMarch, {}, SubjectsDue(db, kMarch, false)});
    EXPECT_TRUE(SubjectsDue(db, kMarch, false).empty());
    // The decision table is ensured as well, before any decision is recorded on this earlier
    // database.
    EnsureDecisionTable(db);
    RescreenWithNewHits(db, Subject(QStringLiteral("OP1"), QStringLiteral("BIANCHI LUCA")), {Hit("UE", "500", "BIANCHI LUCA")});
    // Looking up "op1" finds the row stored under "OP1".
    ASSERT_EQ(SubjectsWithNewHits(db, QStringLiteral("op1")).size(), 1u);
    // The hit is given with an empty name and still settles the new hit, since decisions are
    // matched by operator, subject, list and list id. A confirmed match counts as decided.
    RecordDecision(db, DecisionOn(QStringLiteral("OP1"), QStringLiteral("BIANCHI LUCA"), Hit("UE", "500", ""),
                                  kDecisionConfirmedMatch));
    EXPECT_TRUE(SubjectsWithNewHits(db, QStringLiteral("op1")).empty());
}

}  // namespace
