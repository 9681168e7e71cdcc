#pragma once
// Subjects screened in January and again in March, with new hits, as the widget tests and the
// screenshot program put them in a database.

#include "data/Database.h"
#include "data/ScreenedSubjects.h"

#include <vector>

extern const ScreeningListDates kJanuaryLists;
extern const ScreeningListDates kMarchLists;

ScreenedHit Hit(const char* list, const char* id, const char* name);

// A subject screened under January's lists, then under March's, which found `found` new.
void Rescreen(const Database& db, const char* op, const char* subject, const char* kind, const char* searched,
              const std::vector<ScreenedHit>& found);

// A decision on the hit of the subject, with a reason.
void Decide(const Database& db, const char* op, const char* subject, const ScreenedHit& hit, const QString& decision);

// Operators OP1 "STUDIO ROSSI" and OP2 "BANCA VERDI"; three subjects with new hits not yet decided
// (UE 101 of MARIO ROSSI, USA 7788 of RSSMRA80A01H501U, TALEB QDi.1 of GIUSEPPE VERDI), one more
// hit of VERDI already decided, and one subject screened again with nothing new.
void AddNewHitsSubjects(const Database& db);
