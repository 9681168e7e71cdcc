// The main window's status bar offscreen: the service's state and each list's date, red with the
// reason on hover when the service does not answer or a list is older than GiorniMassimi, asked
// for off the window's thread.

#include "support/FakeSoapServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"
#include "app/ProgramWindows.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/ServiceStatusBar.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the main window against a FakeSoapServer whose state answer is built by ListJson, one
// member of "liste" per call with "ricarica_rifiutata" null or an object carrying the refusal
// reason, and StateAnswer, which can hold the answer back by a delay. The StatusBar fixture writes
// the ini file, builds FA and waits on ServiceStatusBar::shown before any label is read; later
// checks are started with checkNow and awaited the same way. Labels are statoServizio and one
// dataLista label per list, and a label counts as red when its style sheet sets any color. The
// last tests time load() against a slow answer and destroy the window while an answer is pending.
std::string ListJson(const char* name, const QDate& date, const char* refused = nullptr)
{
    const std::string refusal = refused ? std::string("{\"ora\":\"2026-12-13T06:00:00Z\",\"motivo\":\"") + refused + "\"}" : "null";
    return std::string("\"") + name + "\":{\"data\":\"" + date.toString(Qt::ISODate).toStdString() +
           "\",\"voci\":100,\"alias\":20,\"nomi\":120,\"caricata\":\"2026-12-13T06:00:00Z\",\"file\":\"x\","
           "\"origine_data\":\"x\",\"ricarica_rifiutata\":" + refusal + "}";
}

// The delay is passed to the fake server, which holds the answer back that long; a zero default
// answers at once.
PreparedAnswer StateAnswer(const std::string& lists, std::chrono::milliseconds delay = {})
{
    return {200, "application/json; charset=utf-8",
            "{\"versione\":\"1.2.7\",\"avviato\":\"2026-12-13T06:00:00Z\",\"liste\":{" + lists + "}}", delay, false};
}

class StatusBar : public ::testing::Test {
protected:
    // ctx is built from dir and dialogs, which works only because those members are declared, and
    // so constructed, before ctx.
    StatusBar() : ctx(dir.context(dialogs)) {}

    // Opens the main window on the given service and waits for the first answer on the bar.
    void open(const QString& host, const char* iniText = "")
    {
        ctx.service.host = host;
        // The ini file is truncated and rewritten before the window is created and loaded, so a
        // GiorniMassimi given here is in place for the first check.
        QFile ini(ctx.iniPath);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(iniText);
        ini.close();
        window = std::make_unique<FA>(ctx, ProgramWindowParts());
        // The spy exists before show and load, so a shown signal emitted during load is still
        // caught.
        QSignalSpy shown(checker(), &ServiceStatusBar::shown);
        window->show();
        window->load();
        // The test fails if no check result reaches the bar within 15 seconds.
        ASSERT_TRUE(shown.wait(15000));
    }

    ServiceStatusBar* checker() const { return window->statusBar()->findChild<ServiceStatusBar*>(); }
    QLabel* label(const char* name) const { return window->statusBar()->findChild<QLabel*>(QLatin1String(name)); }
    // Any color rule in the style sheet counts as red, so an uncoloured label must carry no color
    // rule at all.
    bool red(const char* name) const { return label(name)->styleSheet().contains(QStringLiteral("color")); }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    AppContext ctx;
    std::unique_ptr<FA> window;
    // Read once when the fixture is built, so every list date in a test is relative to the same
    // day.
    const QDate today = QDate::currentDate();
};

}  // namespace

TEST_F(StatusBar, CurrentListsAreShownWithTheirDates)
{
    FakeSoapServer service;
    // UE is one day old, USA seven and ONU current, so none of them exceeds the default limit.
    service.setDefaultAnswer(StateAnswer(ListJson("UE", today.addDays(-1)) + "," + ListJson("USA", today.addDays(-7)) + "," +
                                          ListJson("ONU", today)));
    open(service.hostAndPort());
    EXPECT_EQ(label("statoServizio")->text(), QStringLiteral("Servizio: attivo"));
    EXPECT_FALSE(red("statoServizio"));
    EXPECT_EQ(label("dataListaUE")->text(), QStringLiteral("UE ") + today.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(label("dataListaUSA")->text(), QStringLiteral("USA ") + today.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
    for (const char* name : {"dataListaUE", "dataListaUSA", "dataListaONU"}) {
        EXPECT_FALSE(red(name)) << name;  // seven days old is still within GiorniMassimi=7
        EXPECT_TRUE(label(name)->toolTip().contains(QStringLiteral("100 voci"))) << label(name)->toolTip().toStdString();
    }
    ASSERT_FALSE(service.requests().empty());
    // The first request the bar sends must be for the path /stato.
    EXPECT_EQ(service.requests().front().path, "/stato");
}

TEST_F(StatusBar, OldListsAreRedWithTheirAgeOnHover)
{
    FakeSoapServer service;
    // With GiorniMassimi=3, UE (today) stays plain, ONU at four days is red since 4 is more than
    // 3, and USA is red both for its age and for the refusal reason it carries.
    service.setDefaultAnswer(StateAnswer(ListJson("UE", today) + "," + ListJson("USA", QDate(2021, 7, 1), "USA 9000 -> 4500 entries") +
                                          "," + ListJson("ONU", today.addDays(-4))));
    open(service.hostAndPort(), "[servizio]\nGiorniMassimi=3\n");
    EXPECT_FALSE(red("statoServizio"));
    EXPECT_FALSE(red("dataListaUE"));
    EXPECT_TRUE(red("dataListaUSA"));
    EXPECT_TRUE(red("dataListaONU"));
    EXPECT_EQ(label("dataListaUSA")->text(), QStringLiteral("USA 01/07/2021"));
    const QString usa = label("dataListaUSA")->toolTip();
    EXPECT_TRUE(usa.contains(QStringLiteral("più vecchia di 3 giorni"))) << usa.toStdString();
    EXPECT_TRUE(usa.contains(QStringLiteral("rifiutato"))) << usa.toStdString();
    EXPECT_TRUE(usa.contains(QStringLiteral("9000 -> 4500"))) << usa.toStdString();
    // The tooltip gives the list's age in days alongside the limit it went over.
    EXPECT_TRUE(label("dataListaONU")->toolTip().contains(QStringLiteral("ha 4 giorni"))) << label("dataListaONU")->toolTip().toStdString();
}

TEST_F(StatusBar, ABadAgeLimitIsSaidOnHoverAndTheDefaultUsed)
{
    FakeSoapServer service;
    service.setDefaultAnswer(StateAnswer(ListJson("UE", today.addDays(-7)) + "," + ListJson("USA", today.addDays(-8)) + "," +
                                          ListJson("ONU", today)));
    // The value is not a number, so the default limit applies: UE at seven days stays plain and
    // USA at eight turns red, while the bad setting is reported in the tooltips.
    open(service.hostAndPort(), "[servizio]\nGiorniMassimi=una settimana\n");
    EXPECT_FALSE(red("dataListaUE"));
    EXPECT_TRUE(red("dataListaUSA"));
    EXPECT_TRUE(label("dataListaONU")->toolTip().contains(QStringLiteral("GiorniMassimi=una settimana non è un numero")))
        << label("dataListaONU")->toolTip().toStdString();
}

TEST_F(StatusBar, AServiceThatDoesNotAnswerIsRed)
{
    // Nothing listens on the port UnusedLocalPort gives, so the connection fails and the bar must
    // report an unreachable service.
    open(QStringLiteral("127.0.0.1:") + QString::number(UnusedLocalPort()));
    EXPECT_EQ(label("statoServizio")->text(), QStringLiteral("Servizio: non raggiungibile"));
    EXPECT_TRUE(red("statoServizio"));
    EXPECT_TRUE(label("statoServizio")->toolTip().startsWith(QStringLiteral("Il servizio delle liste non risponde")));
    for (const char* name : {"dataListaUE", "dataListaUSA", "dataListaONU"}) {
        EXPECT_TRUE(red(name)) << name;
        // With no answer there are no dates, so each list label ends in the placeholder date.
        EXPECT_TRUE(label(name)->text().endsWith(QStringLiteral("--/--/----"))) << name;
    }
}

TEST_F(StatusBar, AServiceWithoutStateOrWithAListMissingIsRed)
{
    FakeSoapServer service;
    // answerNext serves the 404 only to the next request; the service answered, so the bar shows
    // it as active yet red with the HTTP status in the tooltip.
    service.answerNext({404, "text/plain", "indirizzo sconosciuto\n", {}, false});
    open(service.hostAndPort());
    EXPECT_EQ(label("statoServizio")->text(), QStringLiteral("Servizio: attivo"));
    EXPECT_TRUE(red("statoServizio"));
    EXPECT_TRUE(label("statoServizio")->toolTip().contains(QStringLiteral("HTTP 404")));
    EXPECT_TRUE(red("dataListaUE"));

    // From now on every request gets this answer, in which ONU is missing.
    service.setDefaultAnswer(StateAnswer(ListJson("UE", today) + "," + ListJson("USA", today)));
    QSignalSpy shown(checker(), &ServiceStatusBar::shown);
    // The spy is made before checkNow so that the result of this second check is not missed.
    checker()->checkNow();
    ASSERT_TRUE(shown.wait(15000));
    EXPECT_FALSE(red("statoServizio"));
    EXPECT_FALSE(red("dataListaUSA"));
    // A list absent from the answer turns red, with a tooltip saying the service does not give it.
    EXPECT_TRUE(red("dataListaONU"));
    EXPECT_TRUE(label("dataListaONU")->toolTip().contains(QStringLiteral("non la indica")));
}

TEST_F(StatusBar, ASlowServiceNeverHoldsTheWindow)
{
    FakeSoapServer service;
    const std::chrono::milliseconds delay(2000);
    // Each answer is held back two seconds, which load() must not wait for.
    service.setDefaultAnswer(StateAnswer(ListJson("UE", today) + "," + ListJson("USA", today) + "," + ListJson("ONU", today), delay));
    ctx.service.host = service.hostAndPort();
    window = std::make_unique<FA>(ctx, ProgramWindowParts());
    QSignalSpy shown(checker(), &ServiceStatusBar::shown);
    window->show();
    const auto started = std::chrono::steady_clock::now();
    window->load();
    // load() asked the service and came back long before the answer was sent.
    EXPECT_LT(std::chrono::steady_clock::now() - started, delay);
    // Until the answer comes, the bar shows that a check is in progress.
    EXPECT_EQ(label("statoServizio")->text(), QStringLiteral("Servizio: verifica in corso"));
    checker()->checkNow();  // one check at a time: this one is not sent
    ASSERT_TRUE(shown.wait(15000));
    EXPECT_EQ(label("statoServizio")->text(), QStringLiteral("Servizio: attivo"));
    // Exactly one request reached the server, so the checkNow made while the first check was
    // pending sent nothing.
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST_F(StatusBar, TheWindowMayCloseWhileACheckIsUnderWay)
{
    FakeSoapServer service;
    service.setDefaultAnswer(StateAnswer(ListJson("UE", today), std::chrono::milliseconds(500)));
    ctx.service.host = service.hostAndPort();
    window = std::make_unique<FA>(ctx, ProgramWindowParts());
    // The window is loaded without being shown, then destroyed while the 500 ms answer is still on
    // its way.
    window->load();
    window.reset();
    // The answer arrives for a bar that is gone and is dropped (the sanitizer build would see a
    // late answer reach the freed bar).
    QTest::qWait(1200);
    // The single request was sent before the window was destroyed, and waiting past the answer's
    // delay must not crash.
    EXPECT_EQ(service.requests().size(), 1u);
}
