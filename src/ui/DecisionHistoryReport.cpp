/*
 * Wraps the history query in an outer SELECT that gives its columns display aliases and formats
 * the date, then orders the result for a grid or for a printed report. For a report, the engine is
 * given a template, a parameter describing the filter in words, the connection and the dataset
 * SQL. HistoryFilterText turns the same filter into that description.
 */
#include "ui/DecisionHistoryReport.h"

namespace {

// dataora is stored as yyyy-MM-dd HH:mm:ss.zzz text: shown as dd/MM/yyyy HH:mm:ss, with functions
// both engines have.
const QString kShownDate = QStringLiteral(
    "substr(h.dataora, 9, 2) || '/' || substr(h.dataora, 6, 2) || '/' || substr(h.dataora, 1, 4) || ' ' || "
    "substr(h.dataora, 12, 8)");

QString HistoryColumns()
{
    return QStringLiteral("SELECT ") + kShownDate +
           QStringLiteral(" AS [Data], h.soggetto AS [Soggetto], h.decisione AS [Valutazione], h.motivo AS [Motivo], "
                          "h.nomelista AS [Nominativo], h.lista AS [Lista], h.idlista AS [Id], h.utente AS [Utente], "
                          "h.ocod AS [Operatore], h.idric AS [Ricerca] FROM (");
}

QString HistoryRows(const HistoryFilter& filter) { return HistoryColumns() + HistorySql(filter) + QStringLiteral(") h"); }

// Returns the chosen column with its direction and a trailing comma, or nothing when no caption is
// chosen, so the caller can always append h.dataora DESC as the last key. The Data caption sorts
// by the stored yyyy-MM-dd text; sorting by the shown dd/MM/yyyy string would order by day before
// year. Any other caption is used as the bracketed alias.
QString OrderTerm(const HistoryOrder& order)
{
    if (order.caption.isEmpty())
        return {};
    const QString column = order.caption == QLatin1String("Data") ? QStringLiteral("h.dataora")
                                                                  : QLatin1Char('[') + order.caption + QLatin1Char(']');
    return column + (order.descending ? QStringLiteral(" DESC, ") : QStringLiteral(" ASC, "));
}

const QString kReportConnection = QStringLiteral("CONNESSIONE");

}  // namespace

QString HistoryGridSql(const HistoryFilter& filter)
{
    return HistoryRows(filter) + QStringLiteral(" ORDER BY h.dataora DESC");
}

QString HistoryReportSql(const HistoryFilter& filter, const HistoryOrder& order)
{
    return HistoryRows(filter) + QStringLiteral(" ORDER BY ") + OrderTerm(order) + QStringLiteral("h.dataora DESC");
}

QString HistoryFilterText(const HistoryFilter& filter, const QString& operatorLabel)
{
    QStringList parts;
    // The operator label is used only when a code is filtered; otherwise the text reads "tutti".
    parts << QStringLiteral("Operatore: ") + (filter.operatorCode.isEmpty() ? QStringLiteral("tutti") : operatorLabel);
    if (!filter.subject.isEmpty())
        parts << QStringLiteral("Soggetto: ") + filter.subject;
    parts << QStringLiteral("Valutazione: ") + (filter.decision.isEmpty() ? QStringLiteral("tutte") : filter.decision);
    // The period part appears only when at least one bound is set. With only `to` set, it reads
    // "Periodo: al ...".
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

void SetUpHistoryReport(ReportEngine& engine, const AppContext& ctx, const HistoryFilter& filter,
                        const HistoryOrder& order, const QString& operatorLabel)
{
    engine.SetTemplate(ctx.programPath(QStringLiteral("stampe/KIVO_STORICO.rep")));
    engine.SetParameter(QStringLiteral("PFILTRI"), HistoryFilterText(filter, operatorLabel));
    engine.SetConnection(kReportConnection, ctx.app.Connection);
    engine.SetDatasetSql(QStringLiteral("DS"), HistoryReportSql(filter, order));
    engine.SetConnection(kReportConnection, ctx.app.Connection);
}
