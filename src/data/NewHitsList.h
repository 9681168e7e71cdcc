#pragma once
// What the desktop shows of the new hits that re-screenings found and nobody decided yet: the
// notice of the main window and the rows of the "Nuovi riscontri" window, one per hit.

#include "data/HitDecisions.h"
#include "data/ScreenedSubjects.h"

#include <QString>
#include <QStringList>
#include <vector>

// One undecided new hit with the subject it belongs to.
struct NewHitRow {
    QString operatorCode;
    QString subject;       // as normalised: with the operator and the entry, the hit's key for decisions
    QString searchKind;    // "N", "C" or "D"
    QString searchedText;  // as the user or the sibling gave it
    QString screenedAt;    // when it was last screened, as stored
    ScreeningListDates listDates;  // of that screening
    NewHit newHit;

    HitKey key() const;
    // What the decision dialog opens with: the hit, still to verify, no reason.
    HitDecision proposal() const;
};

// The subjects' undecided new hits, a row each, in the subjects' order.
std::vector<NewHitRow> NewHitRows(const std::vector<SubjectWithNewHits>& subjects);

// The codes of the operators that have rows, each once, sorted.
QStringList OperatorsOf(const std::vector<NewHitRow>& rows);

// The kind of search in words: "Nominativo", "Codice fiscale / P.IVA", "Documento".
QString SearchKindText(const QString& searchKind);

// "N soggetti con nuovi riscontri dopo l'aggiornamento delle liste del dd/MM/yyyy" (the latest
// list update among them); empty when there is none.
QString NewHitsNoticeText(const std::vector<SubjectWithNewHits>& subjects);
