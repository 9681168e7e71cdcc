/*
 * Fills a database with two operators and four subjects that were screened under January's lists
 * and again under March's, for the new-hits widget tests and screenshot program. Rescreen stores a
 * January screening that found nothing, then a March re-screening whose hits are all recorded as
 * new, each with its list's January and March dates. Decide stores a decision on one hit, which
 * takes that hit out of the undecided ones. AddNewHitsSubjects uses both and leaves three subjects
 * with an undecided new hit.
 */
#include "NewHitsSubjects.h"

#include "data/HitDecisions.h"
#include "data/SqlText.h"

// One date per list; the tests read UE, USA and TALEB as the first, second and third dates here
// (UE 10/01, USA 11/01, TALEB 12/01).
const ScreeningListDates kJanuaryLists{QStringLiteral("2026-01-10"), QStringLiteral("2026-01-11"),
                                       QStringLiteral("2026-01-12")};
const ScreeningListDates kMarchLists{QStringLiteral("2026-03-02"), QStringLiteral("2026-03-04"),
                                     QStringLiteral("2026-03-05")};

ScreenedHit Hit(const char* list, const char* id, const char* name)
{
    return {QLatin1String(list), QLatin1String(id), QString::fromUtf8(name)};
}

void Rescreen(const Database& db, const char* op, const char* subject, const char* kind, const char* searched,
              const std::vector<ScreenedHit>& found)
{
    ScreenedSubject s;
    s.operatorCode = QLatin1String(op);
    s.subject = QLatin1String(subject);
    s.searchKind = QLatin1String(kind);
    s.searchedText = QLatin1String(searched);
    s.listDates = kJanuaryLists;
    // Stored before any hit is pushed, so the January screening has nothing found and every March
    // hit counts as new.
    RememberScreening(db, s);
    s.listDates = kMarchLists;
    for (const ScreenedHit& hit : found) {
        s.hits.push_back(hit);
        // Each hit is paired with its list's dates in both months, e.g. USA 7788 gets 2026-01-11
        // and 2026-03-04.
        s.newHits.push_back({hit, kJanuaryLists.of(hit.list), kMarchLists.of(hit.list)});
    }
    StoreRescreenings(db, {kMarchLists, {s}, {}});
}

void Decide(const Database& db, const char* op, const char* subject, const ScreenedHit& hit, const QString& decision)
{
    // Always records the kind "N" and the same reason, whatever the subject's search kind; the
    // hit's name becomes the listed name.
    RecordDecision(db, {{QLatin1String(op), QLatin1String(subject), hit.list, hit.listId}, QStringLiteral("N"), hit.name,
                        decision, QStringLiteral("già visto"), {}, QStringLiteral("anna"), {}});
}

void AddNewHitsSubjects(const Database& db)
{
    for (const auto& [code, name] : {std::pair{"OP1", "STUDIO ROSSI"}, std::pair{"OP2", "BANCA VERDI"}})
        db.execute(QStringLiteral("INSERT INTO OPE (ocod, orag) VALUES (%1, %2)")
                       .arg(SqlQuote(QLatin1String(code)), SqlQuote(QLatin1String(name))));
    // The same operator OP1 gets a name subject and a tax-code subject ("C"), each with one new
    // hit.
    Rescreen(db, "OP1", "MARIO ROSSI", "N", "Mario Rossi", {Hit("UE", "101", "ROSSI MARIO")});
    Rescreen(db, "OP1", "RSSMRA80A01H501U", "C", "rssmra80a01h501u", {Hit("USA", "7788", "ROSSI, MARIO")});
    Rescreen(db, "OP2", "GIUSEPPE VERDI", "N", "Giuseppe Verdi",
             {Hit("TALEB", "QDi.1", "VERDI GIUSEPPE"), Hit("UE", "202", "VERDI GIUSEPPE")});
    // Deciding UE 202 leaves only TALEB QDi.1 of VERDI undecided.
    Decide(db, "OP2", "GIUSEPPE VERDI", Hit("UE", "202", "VERDI GIUSEPPE"), kDecisionFalsePositive);
    // Screened again with no hits, so it never shows among the new ones.
    Rescreen(db, "OP2", "ANNA BIANCHI", "N", "Anna Bianchi", {});
}
