#pragma once
// What the history window lists and prints: the columns of its grid and of its report over the
// decisions that pass the filter, the report's order following the grid's, and the report set up on
// the engine.

#include "reports/ReportEngine.h"
#include "startup/AppContext.h"
#include "data/HitDecisions.h"

#include <QString>

// The order a grid header click chose: the caption of the sorted column, or empty.
struct HistoryOrder {
    QString caption;
    bool descending = true;
};

// The grid's statement: one row per decision, newest first, with the captions the user reads.
QString HistoryGridSql(const DecisionFilter& filter);
// The same rows in the grid's order (the date column by its date and time, not its text).
QString HistoryReportSql(const DecisionFilter& filter, const HistoryOrder& order);

// The filters in words, as the report prints them: "Operatore: ... - Periodo: dal ... al ...".
QString HistoryFilterText(const DecisionFilter& filter, const QString& operatorLabel);

// The report KIVO_STORICO with the filters and the rows in the given order.
void SetUpHistoryReport(ReportEngine& engine, const AppContext& ctx, const DecisionFilter& filter,
                        const HistoryOrder& order, const QString& operatorLabel);
