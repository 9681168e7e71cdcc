#pragma once
// Subjects already screened, kept in the table SOGGETTI_CONTROLLATI so that they can be screened
// again when the lists change: one row per operator, subject (the searched text as normalised, as
// decisions key it) and kind of search. A subject searched again replaces its row's search, its
// list dates and its hits; only a search that gave an outcome is remembered, so a row always says
// what the lists held on the dates it carries.
//
// A re-screening after a list change also notes the hits it found new (entries hit now and not at
// the previous screening). They stay new until the user decides on them or they no longer hit.

#include "data/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One listed entry hit by a search.
struct ScreenedHit {
    QString list;    // the list's code as the service names it (INDICE.db)
    QString listId;  // the entry's id in that list (INDICE.dbid)
    QString name;    // the listed name as stored (INDICE.nome)

    bool sameEntry(const ScreenedHit& other) const { return list == other.list && listId == other.listId; }
    bool operator==(const ScreenedHit&) const = default;
};

// The publication dates ("yyyy-MM-dd") of the three lists a search was answered from.
struct ScreeningListDates {
    QString ue;
    QString usa;
    QString taleb;

    // The date of `list` ("UE", "USA", "TALEB"); empty for any other code.
    QString of(const QString& list) const;
    // Some list is dated later here than in `earlier` (or `earlier` lacks a date).
    bool laterThan(const ScreeningListDates& earlier) const;
    bool operator==(const ScreeningListDates&) const = default;
};

// A hit that a re-screening found new, with the date of its list at the screening before and at
// the one that found it.
struct NewHit {
    ScreenedHit hit;
    QString listDateBefore;
    QString listDateAfter;
};

struct ScreenedSubject {
    QString operatorCode;  // ocod
    QString subject;       // soggetto: the searched text as normalised (DecisionSubject)
    QString searchKind;    // tipo: "N" name, "C" tax code or VAT number, "D" document
    QString searchedText;  // testo: as the user or the sibling gave it
    QString dateTime;      // dataora: when it was last screened, "yyyy-MM-dd HH:mm:ss.zzz"
    ScreeningListDates listDates;
    std::vector<ScreenedHit> hits;   // riscontri: every entry it hit then
    std::vector<NewHit> newHits;     // nuovi: found new by re-screenings and not yet cleared
};

// Creates SOGGETTI_CONTROLLATI and its key when the database has no such table (a database made
// before subjects were remembered); nothing else is touched. Throws KivoError when it cannot.
void EnsureScreenedSubjectsTable(const Database& db);

// Remembers a search that gave an outcome: adds the subject's row, or replaces the search, dates
// and hits of the row it has (its new hits are kept; those it no longer hits are not shown).
// dateTime empty: now. Throws KivoError when the database refuses it.
void RememberScreening(const Database& db, ScreenedSubject subject);

// The subject's row, or nothing when it was never screened.
std::optional<ScreenedSubject> FindScreenedSubject(const Database& db, const QString& operatorCode,
                                                   const QString& subject, const QString& searchKind);

// Every remembered subject screened under lists older than `current` (any of the three dated
// earlier, or not dated), or every one when `all`; in the order they are quickest to update in.
std::vector<ScreenedSubject> SubjectsDue(const Database& db, const ScreeningListDates& current, bool all);

// The outcome of re-screening some subjects under lists of `listDates`.
struct Rescreenings {
    ScreeningListDates listDates;
    std::vector<ScreenedSubject> changed;    // stored whole: dates, hits and new hits as given
    std::vector<ScreenedSubject> unchanged;  // the same hits as before: only their dates and time change
};

// Stores a re-screening, its time now. Every subject in one transaction, so that a run stopped
// halfway leaves each row either screened again or due. Throws KivoError when the database refuses it.
void StoreRescreenings(const Database& db, const Rescreenings& screened);

// What the desktop lists after a list change: a subject with the new hits nobody decided on yet
// (no decision, or still "Da verificare") and that it still hits.
struct SubjectWithNewHits {
    ScreenedSubject subject;
    std::vector<NewHit> undecided;
    // The latest list date among its new hits: the list update that brought them.
    QDate listUpdate() const;
};

// The subjects with undecided new hits, of one operator (whatever the case) or of all when
// `operatorCode` is empty; by operator, then subject.
std::vector<SubjectWithNewHits> SubjectsWithNewHits(const Database& db, const QString& operatorCode = {});
