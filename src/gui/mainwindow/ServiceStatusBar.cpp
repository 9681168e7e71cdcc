/*
 * Puts one service label and one label per list name as permanent widgets on the status bar, and
 * repaints them from a ServiceStatusReport that CheckServiceStatus builds on a thread of the
 * global pool. The timer started in the constructor calls checkNow every kCheckMinutes; checking_
 * drops a call while a check is out, and is cleared on the user interface thread when the answer
 * arrives, just before show() paints the labels and emits shown(). Until the first answer the
 * service label says a check is in progress.
 */
#include "gui/mainwindow/ServiceStatusBar.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>

namespace {

// The order of lists_ and the index into report.lists: the i-th report entry is painted on the
// i-th label.
const char* const kListNames[] = {"UE", "USA", "ONU"};

void Paint(QLabel* label, const QString& text, bool alarm, const QString& reason)
{
    label->setText(text);
    label->setToolTip(reason);
    // An empty style sheet when there is no alarm, so a label that was red goes back to normal.
    label->setStyleSheet(alarm ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
}

}  // namespace

ServiceStatusBar::ServiceStatusBar(const ServiceSettings& settings, const ListAgeLimit& ageLimit, QStatusBar* bar)
    : QObject(bar), settings_(settings), ageLimit_(ageLimit)
{
    service_ = addLabel(QStringLiteral("statoServizio"));
    bar->addPermanentWidget(service_);
    for (const char* name : kListNames) {
        QLabel* label = addLabel(QStringLiteral("dataLista") + QLatin1String(name));
        bar->addPermanentWidget(label);
        lists_.push_back(label);
    }
    Paint(service_, QStringLiteral("Servizio: verifica in corso"), false, QString());
    timer_ = new QTimer(this);
    // 5 minutes gives 5 * 60 * 1000 = 300000 ms.
    timer_->setInterval(kCheckMinutes * 60 * 1000);
    connect(timer_, &QTimer::timeout, this, &ServiceStatusBar::checkNow);
    timer_->start();
}

QLabel* ServiceStatusBar::addLabel(const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setContentsMargins(6, 0, 6, 0);
    return label;
}

void ServiceStatusBar::checkNow()
{
    if (checking_)
        return;
    checking_ = true;
    // The pointer is read only on the user interface thread, where the bar may have gone meanwhile.
    QPointer<ServiceStatusBar> self(this);
    // The settings and the day count are captured by value, so the pool thread reads only its own
    // copies, not this object's members.
    QThreadPool::globalInstance()->start([self = std::move(self), settings = settings_, days = ageLimit_.days]() mutable {
        const ServiceStatusReport report = CheckServiceStatus(settings, days);
        // Queued to the application object, so the lambda runs on the user interface thread, where
        // self may be tested.
        QMetaObject::invokeMethod(
            qApp,
            [self = std::move(self), report] {
                if (self) {
                    // If the bar is gone nothing runs at all; otherwise checking_ is cleared so
                    // that the next timer tick starts a new check.
                    self->checking_ = false;
                    self->show(report);
                }
            },
            Qt::QueuedConnection);
    });
}

void ServiceStatusBar::show(const ServiceStatusReport& report)
{
    if (!report.reachable) {
        Paint(service_, QStringLiteral("Servizio: non raggiungibile"), true, report.problem);
    } else {
        Paint(service_, QStringLiteral("Servizio: attivo"), !report.problem.isEmpty(),
              report.problem.isEmpty() ? QStringLiteral("Il servizio delle liste risponde su ") + settings_.host
                                       : report.problem);
    }
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        const QString name = QLatin1String(kListNames[i]);
        const ListAge* age = i < report.lists.size() ? &report.lists[i] : nullptr;
        // The report has fewer entries than labels: that list is painted red with an empty date,
        // and the tooltip is the report's problem or a generic reason.
        if (!age) {
            Paint(lists_[i], name + QStringLiteral(" --/--/----"), true,
                  report.problem.isEmpty() ? QStringLiteral("Data della lista non disponibile") : report.problem);
            continue;
        }
        // An invalid date shows the empty placeholder; the red colour still follows only
        // age->stale.
        const QString date = age->date.isValid() ? age->date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("--/--/----");
        // The label reads the list's name, a space and the date as dd/MM/yyyy; when there is an
        // age limit problem it is added to the tooltip on a new line.
        Paint(lists_[i], age->name + u' ' + date, age->stale,
              ageLimit_.problem.isEmpty() ? age->reason : age->reason + u'\n' + ageLimit_.problem);
    }
    emit shown();
}
