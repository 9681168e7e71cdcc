/*
 * Builds the SELECT over valutazioni for a history filter. Each field that is set adds one
 * condition, the conditions are joined with AND, and rows come back newest first.
 */
#include "ui/DecisionHistoryQuery.h"

#include "data/SqlText.h"

QString HistorySql(const HistoryFilter& filter)
{
    QStringList where;
    if (!filter.operatorCode.isEmpty())
        where << QStringLiteral("v.ocod = ") + SqlQuote(filter.operatorCode);
    if (!filter.subject.isEmpty())
        where << QStringLiteral("upper(v.soggetto) LIKE ") + SqlQuote(QLatin1Char('%') + filter.subject.toUpper() + QLatin1Char('%'));
    if (!filter.decision.isEmpty())
        where << QStringLiteral("v.decisione = ") + SqlQuote(filter.decision);
    if (filter.from.isValid())
        where << QStringLiteral("v.dataora >= ") + SqlQuote(filter.from.toString(Qt::ISODate));
    // The bound is the start of the following day and is exclusive, so a `to` of day D keeps every
    // time on D.
    if (filter.to.isValid())
        where << QStringLiteral("v.dataora < ") + SqlQuote(filter.to.addDays(1).toString(Qt::ISODate));
    // Keeps a row only when no later decision exists for the same operator, subject, list and list
    // id.
    if (filter.currentOnly)
        where << QStringLiteral("NOT EXISTS (SELECT 1 FROM valutazioni w WHERE w.ocod = v.ocod AND w.soggetto = v.soggetto "
                                "AND w.lista = v.lista AND w.idlista = v.idlista AND w.dataora > v.dataora)");
    QString sql = QStringLiteral("SELECT * FROM valutazioni v");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY v.dataora DESC");
}
