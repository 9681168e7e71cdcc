#pragma once
// Re-screening the remembered subjects after a list change (kivo-verifica --riverifica): every
// subject screened under lists older than the service's current ones (or every one) is searched
// again, many at a time (SearchBatch: each gets exactly the hits of a name search), and compared
// with its last screening:
// - new hits: entries it hits now and did not then (a new listing, an added alias, a changed name);
// - hits gone: entries it hit then and no longer does (a delisting), listed apart;
// - hits it had already are not reported again, and no decision is touched.
// Its row then holds the new screening; its new hits stay listed for the desktop until decided.
//
// A subject whose search failed is never "nothing new": its row is left as it was (it stays due for
// the next run) and the run is incomplete. The service out of reach, or a stop asked for, ends the
// run there; the subjects not reached stay due as well.
//
// One run at a time per program directory, shared with the mass verification (MassaRunLock).

#include "data/ScreenedSubjects.h"
#include "massa/MassaRun.h"
#include "startup/AppContext.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

struct RescreenRequest {
    bool all = false;  // every remembered subject, not only those screened under older lists
    QString pdfPath;   // the report; empty: "Nuovi riscontri <time>.pdf" in the program directory
};

// A subject whose hits changed, as the report and the log tell it.
struct RescreenChange {
    ScreenedSubject subject;            // as it was screened before
    ScreeningListDates listDatesAfter;  // of this screening
    std::vector<NewHit> found;          // new hits
    std::vector<ScreenedHit> gone;      // hits gone
    std::vector<QString> decisions;     // the current decision of each new hit ("" when none)
};

enum class RescreenEnding {
    Completed,
    Busy,            // another run holds the program directory
    NoListDates,     // the service did not say how old its lists are: nothing was searched
    Interrupted,     // stopped on request; the subjects left stay due
    ServiceDown,     // the service went out of reach; the subjects left stay due
};

struct RescreenOutcome {
    RescreenEnding ending = RescreenEnding::Completed;
    QString problem;                  // why the run ended early, or the busy message
    ScreeningListDates listDates;     // the service's current lists at the start
    int due = 0;                      // subjects to screen again
    int rescreened = 0;               // screened again, rows updated
    std::vector<RescreenChange> changes;
    QStringList failures;             // "<operator> - <subject>: <reason>", rows left due
    int notReached = 0;               // subjects left due by a stop
    QString logPath;
    QString pdfPath;                  // written when there is a change; empty otherwise
    QString reportProblem;            // why the report could not be written

    int newHitCount() const;
    int goneHitCount() const;
    // Some subject was not screened again or the report is missing: the run is incomplete.
    bool incomplete() const;
};

RescreenOutcome RescreenSubjects(AppContext& ctx, const RescreenRequest& request, MassaProgress& progress,
                                 const QDateTime& now = QDateTime::currentDateTime());

// How a subject's screening changed between `before` and the hits `now` of lists dated `after`:
// the new and gone hits, and the row to store (its new hits: those still unanswered and hit, and
// the ones found now).
struct ScreeningComparison {
    std::vector<NewHit> found;
    std::vector<ScreenedHit> gone;
    ScreenedSubject updated;
};
ScreeningComparison CompareScreenings(const ScreenedSubject& before, const std::vector<ScreenedHit>& now,
                                      const ScreeningListDates& after);
