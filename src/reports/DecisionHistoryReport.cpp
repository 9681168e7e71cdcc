/*
 * Builds the history statements and the report. HistoryRows joins the fixed columns to the
 * filter's condition. The grid sorts those rows newest first, and the report puts the grid's
 * chosen column ahead of that same term. SetUpHistoryReport builds the printed filter text and the
 * statement from one filter, so the text describes the rows.
 */
#include "reports/DecisionHistoryReport.h"

#include "data/HitDecisions.h"

namespace {

// Who decided comes right after when: on a narrow screen the long texts (reason, listed name)
// are the ones scrolled out of view.
QString HistoryColumns()
{
    return QStringLiteral("SELECT ") + ShownDecisionTimeSql(QStringLiteral("dataora"), ShownTime::Seconds) +
           QStringLiteral(" AS [Data], ocod AS [Operatore], utente AS [Utente], soggetto AS [Soggetto], "
                          "decisione AS [Valutazione], motivo AS [Motivo], nomelista AS [Nominativo], lista AS [Lista], "
                          "idlista AS [Id], idric AS [Ricerca] FROM valutazioni");
}

QString HistoryRows(const DecisionFilter& filter) { return HistoryColumns() + DecisionFilterCondition(filter); }

QString OrderTerm(const HistoryOrder& order)
{
    // With no sorted column the report keeps only the grid's newest-first order.
    if (order.caption.isEmpty())
        return {};
    // Data shows formatted text, so it sorts on the stored dataora; other captions are quoted as
    // the [alias] the SELECT gives them.
    const QString column = order.caption == QLatin1String("Data") ? QStringLiteral("dataora")
                                                                  : QLatin1Char('[') + order.caption + QLatin1Char(']');
    // The trailing comma leads into the dataora DESC that HistoryReportSql always appends, which
    // breaks ties newest first: Utente ascending gives ORDER BY [Utente] ASC, dataora DESC.
    return column + (order.descending ? QStringLiteral(" DESC, ") : QStringLiteral(" ASC, "));
}

const QString kReportConnection = QStringLiteral("CONNESSIONE");

}  // namespace

QString HistoryGridSql(const DecisionFilter& filter)
{
    return HistoryRows(filter) + QStringLiteral(" ORDER BY dataora DESC");
}

QString HistoryReportSql(const DecisionFilter& filter, const HistoryOrder& order)
{
    return HistoryRows(filter) + QStringLiteral(" ORDER BY ") + OrderTerm(order) + QStringLiteral("dataora DESC");
}

QString HistoryFilterText(const DecisionFilter& filter, const QString& operatorLabel)
{
    QStringList parts;
    // The label is printed only when an operator is filtered; an empty code reads tutti whatever
    // the label says.
    parts << QStringLiteral("Operatore: ") + (filter.operatorCode.isEmpty() ? QStringLiteral("tutti") : operatorLabel);
    if (!filter.subject.isEmpty())
        parts << QStringLiteral("Soggetto: ") + filter.subject;
    parts << QStringLiteral("Valutazione: ") + (filter.decision.isEmpty() ? QStringLiteral("tutte") : filter.decision);
    // The period appears only with at least one valid bound, and each bound is printed alone when
    // the other is invalid, so a start date alone reads Periodo: dal and that date.
    if (filter.from.isValid() || filter.to.isValid()) {
        QString period = QStringLiteral("Periodo:");
        if (filter.from.isValid())
            period += QStringLiteral(" dal ") + filter.from.toString(QStringLiteral("dd/MM/yyyy"));
        if (filter.to.isValid())
            period += QStringLiteral(" al ") + filter.to.toString(QStringLiteral("dd/MM/yyyy"));
        parts << period;
    }
    parts << (filter.currentOnly ? QStringLiteral("solo la valutazione corrente di ogni corrispondenza")
                                 : QStringLiteral("tutte le valutazioni registrate"));
    return parts.join(QStringLiteral(" - "));
}

void SetUpHistoryReport(ReportEngine& engine, const AppContext& ctx, const DecisionFilter& filter,
                        const HistoryOrder& order, const QString& operatorLabel)
{
    engine.SetTemplate(ctx.programPath(QStringLiteral("stampe/KIVO_STORICO.rep")));
    engine.SetParameter(QStringLiteral("PFILTRI"), HistoryFilterText(filter, operatorLabel));
    engine.SetConnection(kReportConnection, ctx.app.Connection);
    engine.SetDatasetSql(QStringLiteral("DS"), HistoryReportSql(filter, order));
}
