#pragma once
// Decisions on hits, kept in the table VALUTAZIONI: what the user decided about a hit of a search
// and why. Append-only: a changed decision is a new row, so the history of a subject stays
// readable, and the current decision of a hit is its latest row.
//
// Who wins when two workstations decide on the same hit at once: a decision is recorded under the
// database's write lock, and its time is made later than every row the hit already has (the
// millisecond after the latest one when the clock does not show a later time). Both rows are kept,
// no two rows of a hit share a time, and the one recorded last is the current decision, whatever
// the two workstations' clocks say.

#include "data/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The three decisions, as stored, shown and printed.
extern const QString kDecisionToVerify;       // the default, until the user decides
extern const QString kDecisionFalsePositive;
extern const QString kDecisionConfirmedMatch;
// The three, in the order the user is offered them.
QStringList DecisionTexts();

// The longest reason kept, in characters.
constexpr qsizetype kMaxReasonLength = 500;

// False positives and confirmed matches must say why; a hit still to verify need not.
bool ReasonRequired(const QString& decision);
// What keeps a decision from being recorded, in words for the user; empty when it can be.
QString DecisionProblem(const QString& decision, const QString& reason);

// A hit as decisions know it: the same operator, the same searched text, the same listed entry.
struct HitKey {
    QString operatorCode;  // ocod
    QString subject;       // soggetto: the searched text as normalised
    QString list;          // lista: the hit's list code (INDICE.db)
    QString listId;        // idlista: the entry's id in that list (INDICE.dbid)
};

struct HitDecision {
    HitKey hit;
    QString searchKind;  // tipo: "N", "C" or "D"
    QString listedName;  // nomelista
    QString decision;    // decisione: one of DecisionTexts()
    QString reason;      // motivo, as typed
    QString dateTime;    // dataora, "yyyy-MM-dd HH:mm:ss.zzz"; set when recorded
    QString user;        // utente: the login name
    QString runId;       // idric: the search run where the decision was made
};

// The stored form of a decision's date and time, and back (invalid when the text is not one).
QString FormatDecisionTime(const QDateTime& time);
QDateTime ParseDecisionTime(const QString& text);
// An SQL expression showing the stored time `column` as "dd/MM/yyyy HH:mm" (or with ":ss"), with
// functions both engines have, for the statements that list decisions.
enum class ShownTime { Minutes, Seconds };
QString ShownDecisionTimeSql(const QString& column, ShownTime shown);

// Creates VALUTAZIONI and its index when the database has no such table (a database made before
// decisions were kept); nothing else is touched. Throws KivoError when it cannot.
void EnsureDecisionTable(const Database& db);

// Appends the decision (its dateTime is set from `now`, made later than the hit's latest row when
// needed) and returns it as stored. Throws KivoError when DecisionProblem finds a problem or the
// database refuses the row.
HitDecision RecordDecision(const Database& db, HitDecision decision,
                           const QDateTime& now = QDateTime::currentDateTime());

// The current decision of a hit, or nothing when it was never decided.
std::optional<HitDecision> LatestDecision(const Database& db, const HitKey& hit);

// An SQL expression giving `column` of the current decision of the hit of `operatorCode` and
// `subject` whose list and id are the SQL expressions `listExpression` and `idExpression` (e.g.
// INDICE.db, INDICE.dbid); NULL when the hit was never decided. For statements that list hits.
QString LatestDecisionValueSql(const QString& column, const QString& operatorCode, const QString& subject,
                               const QString& listExpression, const QString& idExpression);

// Which decisions the history shows. Empty fields do not filter.
struct DecisionFilter {
    QString operatorCode;  // the operator, whatever the case
    QString subject;       // a part of the searched text, whatever the case
    QString decision;      // one of DecisionTexts()
    QDate from;            // first day, included
    QDate to;              // last day, included
    bool currentOnly = false;  // only the rows that are their hit's current decision
};

// " WHERE ..." selecting the rows of VALUTAZIONI that pass the filter; empty when none filters.
// The statement names the table VALUTAZIONI without an alias.
QString DecisionFilterCondition(const DecisionFilter& filter);

// Every decision that passes the filter, newest first.
std::vector<HitDecision> FindDecisions(const Database& db, const DecisionFilter& filter);
