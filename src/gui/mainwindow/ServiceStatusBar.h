#pragma once
// The main window's status bar: whether the list search service answers and the date of each
// list, red when the service does not answer or a list is older than [servizio] GiorniMassimi,
// the reason on hover. Checked at start and every few minutes on a pool thread, so that a slow or
// absent service never holds the window.

#include "search/ServiceStatusCheck.h"
#include "startup/AppContext.h"

#include <QObject>
#include <vector>

class QLabel;
class QStatusBar;
class QTimer;

class ServiceStatusBar : public QObject {
    Q_OBJECT
public:
    static constexpr int kCheckMinutes = 5;

    // Child of the bar; the main window finds it there.
    ServiceStatusBar(const ServiceSettings& settings, const ListAgeLimit& ageLimit, QStatusBar* bar);

    // Starts a check now unless one is running; its answer is shown when it arrives.
    void checkNow();
    void show(const ServiceStatusReport& report);

signals:
    void shown();  // after an answer was put on the bar

private:
    QLabel* addLabel(const QString& objectName);

    ServiceSettings settings_;
    ListAgeLimit ageLimit_;
    QLabel* service_ = nullptr;
    std::vector<QLabel*> lists_;  // UE, USA, ONU
    QTimer* timer_ = nullptr;
    bool checking_ = false;
};
