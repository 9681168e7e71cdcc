// What the desktop makes of the subjects with undecided new hits: the notice's text (count, the
// latest list update, one subject, rows without list dates) and a row per hit.

#include "data/NewHitsList.h"

#include <gtest/gtest.h>

namespace {

SubjectWithNewHits WithNewHits(const char* subject, std::vector<std::pair<const char*, const char*>> listAndDateAfter)
{
    SubjectWithNewHits entry;
    entry.subject.operatorCode = QStringLiteral("OP1");
    entry.subject.subject = QLatin1String(subject);
    entry.subject.searchKind = QStringLiteral("N");
    int id = 0;
    for (const auto& [list, after] : listAndDateAfter)
        entry.undecided.push_back({{QLatin1String(list), QString::number(++id), QLatin1String(subject)},
                                   QStringLiteral("2026-01-10"), QLatin1String(after)});
    return entry;
}

TEST(NewHitsNotice, SaysHowManySubjectsAndTheLatestListUpdate)
{
    struct Case {
        std::vector<SubjectWithNewHits> subjects;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{WithNewHits("ROSSI MARIO", {{"UE", "2026-03-02"}})},
         "1 soggetto con nuovi riscontri dopo l'aggiornamento delle liste del 02/03/2026"},
        // The latest date among every subject's hits, whichever subject and list it is.
        {{WithNewHits("ROSSI MARIO", {{"UE", "2026-03-02"}, {"TALEB", "2026-03-09"}}),
          WithNewHits("VERDI ANNA", {{"USA", "2026-03-04"}})},
         "2 soggetti con nuovi riscontri dopo l'aggiornamento delle liste del 09/03/2026"},
        // Rows without list dates still count; no day is made up for them.
        {{WithNewHits("ROSSI MARIO", {{"UE", ""}}), WithNewHits("VERDI ANNA", {{"UE", "not a date"}})},
         "2 soggetti con nuovi riscontri dopo l'aggiornamento delle liste"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewHitsNoticeText(c.subjects).toStdString(), c.text);
}

TEST(NewHitsRows, OneRowPerHitKeyedAsDecisionsKeyThem)
{
    const std::vector<SubjectWithNewHits> subjects = {
        WithNewHits("ROSSI MARIO", {{"UE", "2026-03-02"}, {"USA", "2026-03-04"}}),
        WithNewHits("VERDI ANNA", {{"TALEB", "2026-03-05"}})};
    const std::vector<NewHitRow> rows = NewHitRows(subjects);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].subject, QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(rows[1].newHit.hit.list, QStringLiteral("USA"));
    EXPECT_EQ(rows[2].subject, QStringLiteral("VERDI ANNA"));

    const HitDecision proposal = rows[2].proposal();
    EXPECT_EQ(proposal.hit.operatorCode, QStringLiteral("OP1"));
    EXPECT_EQ(proposal.hit.subject, QStringLiteral("VERDI ANNA"));
    EXPECT_EQ(proposal.hit.list, QStringLiteral("TALEB"));
    EXPECT_EQ(proposal.hit.listId, QStringLiteral("1"));
    EXPECT_EQ(proposal.decision, kDecisionToVerify);
    EXPECT_TRUE(proposal.reason.isEmpty());
    EXPECT_EQ(OperatorsOf(rows), QStringList{QStringLiteral("OP1")});
}

}  // namespace
