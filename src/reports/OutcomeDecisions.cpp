/*
 * Builds SQL pieces that set each INDICE hit's current decision beside the outcome grid and
 * report. The current decision is the latest one recorded for the search's operator and subject.
 * OutcomeDecisionsOf gives no context in batch mode, and the builders then fall back to the
 * to-verify constant. DecisionSummaryLine runs its own count query; the other builders only return
 * statement text.
 */
#include "reports/OutcomeDecisions.h"

#include "data/SqlText.h"

const QString kDecisionCaption = QStringLiteral("Valutazione");
const QString kReasonCaption = QStringLiteral("Motivo");
const QString kCarriedOverCaption = QStringLiteral("Riportata dal");

namespace {

// The operator the search was made for, never one selected since: a search made without an
// operator has no one to attribute its decisions to.
QString OutcomeOperator(const AppContext& ctx)
{
    return ctx.search.OperatorCode;
}

QString Latest(const QString& column, const OutcomeDecisionContext& decisions)
{
    // The subquery is tied to each INDICE row through its db and dbid columns, so `column` may be
    // any expression over the decision row.
    return LatestDecisionValueSql(column, decisions.operatorCode, decisions.subject, QStringLiteral("INDICE.db"),
                                  QStringLiteral("INDICE.dbid"));
}

QString CurrentDecisionSql(const std::optional<OutcomeDecisionContext>& decisions)
{
    const QString toVerify = SqlQuote(kDecisionToVerify);
    // Without a context every hit reads as the quoted to-verify value; with one, COALESCE gives
    // that value to hits never decided.
    if (!decisions)
        return toVerify;
    return QStringLiteral("COALESCE(") + Latest(QStringLiteral("decisione"), *decisions) + u',' + toVerify + u')';
}

QString RunCondition(const QString& runId)
{
    return QStringLiteral(" FROM INDICE WHERE IDRIC= ") + SqlQuote(runId);
}

}  // namespace

std::optional<OutcomeDecisionContext> OutcomeDecisionsOf(const AppContext& ctx)
{
    if (ctx.app.BatchMode)
        return std::nullopt;
    return OutcomeDecisionContext{OutcomeOperator(ctx), ctx.search.OutcomeSubject};
}

HitKey OutcomeHitKey(const AppContext& ctx, const QString& list, const QString& listId)
{
    return {OutcomeOperator(ctx), ctx.search.OutcomeSubject, list, listId};
}

QString OutcomeGridDecisionColumns(const AppContext& ctx)
{
    const auto decisions = OutcomeDecisionsOf(ctx);
    // The text starts with a comma so it can follow existing columns; batch mode adds nothing.
    if (!decisions)
        return {};
    // This is evaluated inside the latest-decision subquery. It is empty when the decision belongs
    // to this run and otherwise holds its time, so Riportata dal is filled only for decisions
    // carried over from an earlier search.
    const QString carriedOver = QStringLiteral("CASE WHEN idric=") + SqlQuote(ctx.search.OutcomeRunId) +
                                QStringLiteral(" THEN '' ELSE ") + ShownDecisionTimeSql(QStringLiteral("dataora"), ShownTime::Minutes) +
                                QStringLiteral(" END");
    // The reason last: it is the one long text.
    return QStringLiteral(", ") + CurrentDecisionSql(decisions) + QStringLiteral(" AS [") + kDecisionCaption +
           QStringLiteral("], ") + Latest(carriedOver, *decisions) + QStringLiteral(" AS [") + kCarriedOverCaption +
           QStringLiteral("], ") + Latest(QStringLiteral("motivo"), *decisions) + QStringLiteral(" AS [") +
           kReasonCaption + u']';
}

QString OutcomeReportSql(const QString& runId, const std::optional<OutcomeDecisionContext>& decisions)
{
    // ": <reason> (<user>, <date>)", or " (<user>, <date>)" without a reason.
    const QString note = QStringLiteral("CASE WHEN motivo='' THEN ' (' ELSE ': '||motivo||' (' END||utente||', '||") +
                         ShownDecisionTimeSql(QStringLiteral("dataora"), ShownTime::Minutes) + QStringLiteral("||')'");
    // The note is joined with SQL ||: reason omonimo by user op1 gives ': omonimo (op1, <time>)'.
    // A hit with no decision gets an empty note through COALESCE.
    return QStringLiteral("SELECT *, ") + CurrentDecisionSql(decisions) + QStringLiteral(" AS valutazione, ") +
           (decisions ? QStringLiteral("COALESCE(") + Latest(note, *decisions) + QStringLiteral(",'')")
                      : QStringLiteral("''")) +
           QStringLiteral(" AS nota_valutazione") + RunCondition(runId) + QStringLiteral(" ORDER BY NOME");
}

QString DecisionSummaryLine(const Database& db, const QString& runId,
                            const std::optional<OutcomeDecisionContext>& decisions)
{
    // Groups the run's hits by current decision, so undecided hits are counted as to verify.
    QSqlQuery counts = db.select(QStringLiteral("SELECT d, count(*) FROM (SELECT ") + CurrentDecisionSql(decisions) +
                                 QStringLiteral(" AS d") + RunCondition(runId) + QStringLiteral(") t GROUP BY d"));
    // A decision missing from the counts reads 0 through QMap::value; values other than the three
    // constants are counted but never printed.
    QMap<QString, qint64> byDecision;
    while (counts.next())
        byDecision[counts.value(0).toString()] = counts.value(1).toLongLong();
    return QStringLiteral("Valutazioni: %1 falsi positivi, %2 corrispondenze confermate, %3 da verificare")
        .arg(byDecision.value(kDecisionFalsePositive))
        .arg(byDecision.value(kDecisionConfirmedMatch))
        .arg(byDecision.value(kDecisionToVerify));
}

HitDecision DetailHitDecision(const AppContext& ctx)
{
    const HitKey hit = OutcomeHitKey(ctx, ctx.search.SelectedList, ctx.search.SelectedId);
    std::optional<HitDecision> latest;
    // Batch mode keeps no decisions, so no lookup is made.
    if (!ctx.app.BatchMode)
        latest = LatestDecision(ctx.app.Connection, hit);
    if (latest)
        return *latest;
    // A hit never decided gets its hit key and the to-verify decision; every other field keeps its
    // default.
    HitDecision undecided;
    undecided.hit = hit;
    undecided.decision = kDecisionToVerify;
    return undecided;
}

QString DecisionTimeForDisplay(const QString& storedTime)
{
    const QDateTime time = ParseDecisionTime(storedTime);
    // A stored time that does not parse is shown as empty text.
    return time.isValid() ? time.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}
