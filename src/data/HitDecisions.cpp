/*
 * Stores and queries decisions on hits in the table VALUTAZIONI by building SQL text and running
 * it through Database. RecordDecision first validates a decision. Then, inside
 * Database::exclusively, it reads the hit's latest stored time, derives a strictly later one and
 * inserts the row, so concurrent writers are serialised. Reads take a hit's current decision to be
 * its row with the greatest dataora. This works because the fixed-width time format makes text
 * order match time order. The filter and latest-value helpers return SQL fragments for callers to
 * embed in their own statements.
 */
#include "data/HitDecisions.h"

#include "data/AddedTables.h"
#include "data/DecisionOperator.h"
#include "data/SqlText.h"
#include "platform/KivoError.h"


// These are compared as exact text with stored rows, here and in DecisionFilterCondition, so
// changing one no longer matches rows stored with the old wording.
const QString kDecisionToVerify = QStringLiteral("Da verificare");
const QString kDecisionFalsePositive = QStringLiteral("Falso positivo");
const QString kDecisionConfirmedMatch = QStringLiteral("Corrispondenza confermata");

namespace {

const QString kSource = QStringLiteral("HitDecisions");
// Every field is fixed width and zero-padded. Comparing two stored times as text, as MAX, ORDER BY
// and the > in NextDecisionTime do, therefore gives their time order.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// The same table and index as the schema file, for databases made before it had them.
const QStringList kCreateStatements = {
    QStringLiteral("CREATE TABLE valutazioni (ocod TEXT NOT NULL, soggetto TEXT NOT NULL, tipo TEXT, "
                   "lista TEXT NOT NULL, idlista TEXT NOT NULL, nomelista TEXT, decisione TEXT NOT NULL, "
                   "motivo TEXT, dataora TEXT NOT NULL, utente TEXT, idric TEXT)"),
    QStringLiteral("CREATE INDEX valutazioni_hit ON valutazioni (ocod, soggetto, lista, idlista, dataora)"),
};

// This column order fixes the indexes DecisionFromRecord reads and the order of the values
// RecordDecision inserts.
const QString kColumns = QStringLiteral(
    "ocod, soggetto, tipo, lista, idlista, nomelista, decisione, motivo, dataora, utente, idric");

// Takes SQL expressions, not values: callers pass quoted literals or column references, which are
// pasted in as they are.
QString HitCondition(const QString& operatorCode, const QString& subject, const QString& list, const QString& listId)
{
    return QStringLiteral("ocod=") + operatorCode + QStringLiteral(" AND soggetto=") + subject +
           QStringLiteral(" AND lista=") + list + QStringLiteral(" AND idlista=") + listId;
}

// The hit's four fields are passed through SqlQuote so they go in as literals.
QString HitCondition(const HitKey& hit)
{
    return HitCondition(SqlQuote(hit.operatorCode), SqlQuote(hit.subject), SqlQuote(hit.list), SqlQuote(hit.listId));
}

HitDecision DecisionFromRecord(const QSqlRecord& row)
{
    const auto text = [&](int column) { return row.value(column).toString(); };
    // Indexes follow kColumns: 0, 1, 3 and 4 form the HitKey, 2 is tipo, and 5 to 10 fill the
    // remaining fields in declaration order.
    return {{text(0), text(1), text(3), text(4)}, text(2), text(5), text(6), text(7), text(8), text(9), text(10)};
}

// The stored time of a new row of a hit whose latest row is `latest`: now, or the millisecond after
// the latest when the clock does not show a later time (same millisecond, or a clock behind).
QString NextDecisionTime(const QDateTime& now, const QString& latest)
{
    const QString stamp = FormatDecisionTime(now);
    const QDateTime last = ParseDecisionTime(latest);
    // An empty latest (the hit has no row yet) parses as an invalid time, so now is used as it is.
    if (!last.isValid() || stamp > latest)
        return stamp;
    // Arithmetic on the wall-clock text itself, so that a change of daylight saving time cannot
    // move the result back.
    const QDateTime wallClock(last.date(), last.time(), Qt::UTC);
    // Read as UTC, the parsed fields are stepped by exactly one millisecond. For example, a latest
    // of 10:15:30.999 with a clock showing 10:15:30.500 yields 10:15:31.000 on the same day.
    return FormatDecisionTime(wallClock.addMSecs(1));
}

// A LIKE pattern finding `part` anywhere, its own % and _ taken literally (escape character !).
QString ContainsPattern(const QString& part)
{
    QString escaped = part;
    // The escape character is doubled first; done afterwards, it would also double the ! just put
    // before % and _. For example, 5%_x becomes %5!%!_x% before quoting.
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return SqlQuote(QLatin1Char('%') + escaped + QLatin1Char('%'));
}

}  // namespace

QStringList DecisionTexts()
{
    return {kDecisionToVerify, kDecisionFalsePositive, kDecisionConfirmedMatch};
}

bool ReasonRequired(const QString& decision)
{
    return decision == kDecisionFalsePositive || decision == kDecisionConfirmedMatch;
}

QString DecisionProblem(const QString& decision, const QString& reason)
{
    if (!DecisionTexts().contains(decision))
        return QStringLiteral("Valutazione non riconosciuta: ") + decision;
    // A reason of only blanks counts as missing. The length check below uses the untrimmed text,
    // so 501 characters fail even when some are spaces.
    if (ReasonRequired(decision) && reason.trimmed().isEmpty())
        return QStringLiteral("Indicare il motivo della valutazione \"") + decision + QStringLiteral("\".");
    if (reason.size() > kMaxReasonLength)
        return QStringLiteral("Il motivo supera i %1 caratteri.").arg(kMaxReasonLength);
    return {};
}

QString FormatDecisionTime(const QDateTime& time)
{
    return time.toString(kTimeFormat);
}

QDateTime ParseDecisionTime(const QString& text)
{
    return QDateTime::fromString(text, kTimeFormat);
}

QString ShownDecisionTimeSql(const QString& column, ShownTime shown)
{
    // Positions follow the stored format: the year starts at 1, the month at 6, the day at 9 and
    // the time at 12. Five characters give HH:mm and eight give HH:mm:ss.
    const int timeLength = shown == ShownTime::Seconds ? 8 : 5;
    return QStringLiteral("substr(%1,9,2)||'/'||substr(%1,6,2)||'/'||substr(%1,1,4)||' '||substr(%1,12,%2)")
        .arg(column)
        .arg(timeLength);
}

void EnsureDecisionTable(const Database& db)
{
    EnsureTable(db, QStringLiteral("valutazioni"), kCreateStatements);
}

HitDecision RecordDecision(const Database& db, HitDecision decision, const QDateTime& now)
{
    // This is checked before the decision text, so a decision without an operator always gets
    // MissingOperatorProblem, whatever else is wrong with it.
    if (decision.hit.operatorCode.trimmed().isEmpty())
        throw KivoError(ErrorNumber::InvalidProcedureCall, MissingOperatorProblem(), kSource);
    const QString problem = DecisionProblem(decision.decision, decision.reason);
    if (!problem.isEmpty())
        throw KivoError(ErrorNumber::InvalidProcedureCall, problem, kSource);
    // Reading the latest time and inserting happen under the write lock, so no other workstation
    // can insert between them. This keeps each hit's times unique and makes the row recorded last
    // the current one.
    db.exclusively([&] {
        const auto latest = db.firstRow(QStringLiteral("SELECT MAX(dataora) FROM valutazioni WHERE ") +
                                        HitCondition(decision.hit));
        // MAX over no rows still returns one row holding NULL, read as empty text, so a hit's
        // first decision takes now.
        decision.dateTime = NextDecisionTime(now, latest ? latest->value(0).toString() : QString());
        // Values are listed in kColumns order and each goes in quoted by SqlQuote.
        const QStringList values = {decision.hit.operatorCode, decision.hit.subject, decision.searchKind,
                                    decision.hit.list,         decision.hit.listId,  decision.listedName,
                                    decision.decision,         decision.reason,      decision.dateTime,
                                    decision.user,             decision.runId};
        QStringList quoted;
        for (const QString& value : values)
            quoted << SqlQuote(value);
        db.execute(QStringLiteral("INSERT INTO valutazioni (") + kColumns + QStringLiteral(") VALUES (") +
                   quoted.join(QLatin1Char(',')) + QLatin1Char(')'));
    });
    // Returns the copy passed in, now carrying the dateTime that was stored.
    return decision;
}

std::optional<HitDecision> LatestDecision(const Database& db, const HitKey& hit)
{
    // Relies on times being unique within a hit, so the first row by descending dataora is the
    // single current one.
    const auto row = db.firstRow(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM valutazioni WHERE ") +
                                 HitCondition(hit) + QStringLiteral(" ORDER BY dataora DESC LIMIT 1"));
    if (!row)
        return std::nullopt;
    return DecisionFromRecord(*row);
}

QString LatestDecisionValueSql(const QString& column, const QString& operatorCode, const QString& subject,
                               const QString& listExpression, const QString& idExpression)
{
    // Builds a correlated scalar subquery. The list and id expressions go in unquoted so they can
    // name the outer statement's columns, while operator and subject are quoted as values.
    return QStringLiteral("(SELECT ") + column + QStringLiteral(" FROM valutazioni WHERE ") +
           HitCondition(SqlQuote(operatorCode), SqlQuote(subject), listExpression, idExpression) +
           QStringLiteral(" ORDER BY dataora DESC LIMIT 1)");
}

QString DecisionFilterCondition(const DecisionFilter& filter)
{
    QStringList conditions;
    // Blank fields add no condition. Operator and subject are trimmed, and upper is applied on
    // both sides, so case is ignored.
    if (!filter.operatorCode.trimmed().isEmpty())
        conditions << QStringLiteral("upper(ocod)=upper(") + SqlQuote(filter.operatorCode.trimmed()) + u')';
    if (!filter.subject.trimmed().isEmpty())
        conditions << QStringLiteral("upper(soggetto) LIKE upper(") + ContainsPattern(filter.subject.trimmed()) +
                          QStringLiteral(") ESCAPE '!'");
    if (!filter.decision.isEmpty())
        conditions << QStringLiteral("decisione=") + SqlQuote(filter.decision);
    // Whole days: the stored text of a day's first moment sorts before every time of that day.
    if (filter.from.isValid())
        conditions << QStringLiteral("dataora>=") + SqlQuote(filter.from.toString(QStringLiteral("yyyy-MM-dd")));
    // Compares with the day after the last one. Every time of that last day sorts before that
    // day's text, and every time of the following day sorts at or after it.
    if (filter.to.isValid())
        conditions << QStringLiteral("dataora<") + SqlQuote(filter.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    // No later row of the same hit: no two rows of a hit share a time.
    if (filter.currentOnly)
        conditions << QStringLiteral("NOT EXISTS (SELECT 1 FROM valutazioni later WHERE ") +
                          HitCondition(QStringLiteral("valutazioni.ocod"), QStringLiteral("valutazioni.soggetto"),
                                       QStringLiteral("valutazioni.lista"), QStringLiteral("valutazioni.idlista")) +
                          QStringLiteral(" AND dataora>valutazioni.dataora)");
    // The parts are joined with AND. In the currentOnly subquery, the bare dataora binds to the
    // alias later and the valutazioni. prefixes bind to the outer table, so the outer statement
    // must not alias it.
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

std::vector<HitDecision> FindDecisions(const Database& db, const DecisionFilter& filter)
{
    // Rows sharing a time are ordered by their hit, which keeps the listing in a fixed order.
    QSqlQuery query = db.select(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM valutazioni") +
                                DecisionFilterCondition(filter) +
                                QStringLiteral(" ORDER BY dataora DESC, ocod, soggetto, lista, idlista"));
    std::vector<HitDecision> decisions;
    while (query.next())
        decisions.push_back(DecisionFromRecord(query.record()));
    return decisions;
}
