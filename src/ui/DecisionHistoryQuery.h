#pragma once
// Stand-in for the decisions module's history query, until it lands.

#include <QDate>
#include <QString>

struct HistoryFilter {
    QString operatorCode;  // empty: every operator
    QString subject;       // part of the searched text; empty: any
    QString decision;      // empty: any
    QDate from;            // null: no lower bound
    QDate to;              // null: no upper bound (the day itself included)
    bool currentOnly = false;
};

QString HistorySql(const HistoryFilter& filter);
