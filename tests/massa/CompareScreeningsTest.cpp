// How a subject's screening after a list change compares with the one before: new hits, hits gone,
// known hits left out, and which new hits its row keeps for the desktop.

#include "massa/Rescreening.h"

#include <gtest/gtest.h>

namespace {

// Only the first date differs between the two sets; the expected strings show that it is the date
// UE hits carry, while TALEB hits carry 2026-01-12 both before and after.
const ScreeningListDates kBefore{QStringLiteral("2026-01-10"), QStringLiteral("2026-01-11"), QStringLiteral("2026-01-12")};
const ScreeningListDates kAfter{QStringLiteral("2026-03-02"), QStringLiteral("2026-01-11"), QStringLiteral("2026-01-12")};

ScreenedHit Hit(const char* list, const char* id)
{
    // The name is built from the id so that every hit is distinct; hits are matched by list and
    // id, as the TALEB row shows.
    return {QLatin1String(list), QLatin1String(id), QStringLiteral("NOME ") + QLatin1String(id)};
}

QStringList Ids(const std::vector<ScreenedHit>& hits)
{
    QStringList ids;
    for (const ScreenedHit& h : hits)
        ids << h.list + u':' + h.listId;
    return ids;
}

// Appending both list dates lets the table check which before and after dates each new hit was
// given.
QStringList Ids(const std::vector<NewHit>& hits)
{
    QStringList ids;
    for (const NewHit& h : hits)
        ids << h.hit.list + u':' + h.hit.listId + u' ' + h.listDateBefore + u'>' + h.listDateAfter;
    return ids;
}

// found holds hits present now but absent from before.hits, and gone holds the reverse; the kept
// new hits are earlier ones still present, keeping their first dates, plus the ones found now.
TEST(CompareScreenings, NewGoneAndKnownHitsAndTheNewHitsKept)
{
    ScreenedSubject before;
    before.operatorCode = QStringLiteral("OP1");
    before.subject = QStringLiteral("ROSSI MARIO");
    before.searchKind = QStringLiteral("N");
    before.listDates = kBefore;
    before.hits = {Hit("UE", "1"), Hit("USA", "2"), Hit("UE", "3")};
    // UE 1 was found new by an earlier re-screening; UE 9 too, but a search since no longer found it.
    before.newHits = {{Hit("UE", "1"), QStringLiteral("2025-12-01"), kBefore.ue},
                      {Hit("UE", "9"), QStringLiteral("2025-12-01"), kBefore.ue}};

    struct Case {
        const char* what;
        std::vector<ScreenedHit> now;
        QStringList found;
        QStringList gone;
        QStringList kept;
    };
    // In the fourth row UE 9, which is absent from before.hits, counts as found again and gets
    // fresh dates 2026-01-10>2026-03-02 in place of its 2025-12-01 entry; in the first row it
    // drops out because no search finds it.
    const Case cases[] = {
        {"nothing changed", {Hit("UE", "1"), Hit("USA", "2"), Hit("UE", "3")}, {}, {},
         {QStringLiteral("UE:1 2025-12-01>2026-01-10")}},
        {"one listed, one delisted",
         {Hit("UE", "1"), Hit("USA", "2"), Hit("UE", "4")},
         {QStringLiteral("UE:4 2026-01-10>2026-03-02")},
         {QStringLiteral("UE:3")},
         {QStringLiteral("UE:1 2025-12-01>2026-01-10"), QStringLiteral("UE:4 2026-01-10>2026-03-02")}},
        {"the same id on another list is another entry",
         {Hit("UE", "1"), Hit("USA", "2"), Hit("UE", "3"), Hit("TALEB", "3")},
         {QStringLiteral("TALEB:3 2026-01-12>2026-01-12")},
         {},
         {QStringLiteral("UE:1 2025-12-01>2026-01-10"), QStringLiteral("TALEB:3 2026-01-12>2026-01-12")}},
        {"an earlier new hit gone, and one found again", {Hit("USA", "2"), Hit("UE", "9")},
         {QStringLiteral("UE:9 2026-01-10>2026-03-02")}, {QStringLiteral("UE:1"), QStringLiteral("UE:3")},
         {QStringLiteral("UE:9 2026-01-10>2026-03-02")}},
        {"no hit any more", {}, {}, {QStringLiteral("UE:1"), QStringLiteral("USA:2"), QStringLiteral("UE:3")}, {}},
    };
    // Whatever the row, the updated record takes the current hits and the new list dates, and it
    // keeps the subject.
    for (const Case& c : cases) {
        const ScreeningComparison compared = CompareScreenings(before, c.now, kAfter);
        EXPECT_EQ(Ids(compared.found), c.found) << c.what;
        EXPECT_EQ(Ids(compared.gone), c.gone) << c.what;
        EXPECT_EQ(Ids(compared.updated.newHits), c.kept) << c.what;
        EXPECT_EQ(Ids(compared.updated.hits), Ids(c.now)) << c.what;
        EXPECT_EQ(compared.updated.listDates, kAfter) << c.what;
        EXPECT_EQ(compared.updated.subject, before.subject) << c.what;
    }
}

}  // namespace
