#pragma once
// Whether the list search service answers and how old its lists are, for the main window's status
// bar: GET /stato on the service, judged against [servizio] GiorniMassimi. No widgets; the HTTP
// request blocks, so callers run it off the user interface thread.

#include "startup/AppContext.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

// One list as the status bar shows it.
struct ListAge {
    QString name;    // "UE", "USA", "ONU"
    QDate date;      // invalid when the service did not say
    bool stale = false;  // older than the limit, or with no date
    QString reason;  // for the tooltip: the date, its age, a refused update
};

struct ServiceStatusReport {
    bool reachable = false;
    QString problem;  // why the service or its state could not be read ("" when it was)
    std::vector<ListAge> lists;
};

// [servizio] GiorniMassimi: a list older than this many days is shown as stale.
struct ListAgeLimit {
    static constexpr int kDefaultDays = 7;
    int days = kDefaultDays;
    QString problem;  // a value that is not a number of days from 1 to 3650 (the default is used)
};
ListAgeLimit ReadListAgeLimit(const QString& iniPath);

// What GET /stato returned: the HTTP status and body, or a transport error.
struct StatusAnswer {
    long httpStatus = 0;
    QByteArray body;
    QString transportError;  // "" when an answer arrived
};

// Asks the service at settings.host (short time-outs: the status bar must not wait long).
StatusAnswer FetchServiceStatus(const ServiceSettings& settings);

// The lists UE, USA, ONU as the answer gives them, each stale when older than maxAgeDays on `today`.
ServiceStatusReport JudgeServiceStatus(const StatusAnswer& answer, const QDate& today, int maxAgeDays);

// FetchServiceStatus and JudgeServiceStatus, for today.
ServiceStatusReport CheckServiceStatus(const ServiceSettings& settings, int maxAgeDays);
