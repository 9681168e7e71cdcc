// The information windows FSiti and FVer: captions from the settings, pages and mails handed to the
// desktop, and the plain message when nothing can open them.

#include "gui/mainwindow/ExternalLinks.h"
#include "gui/mainwindow/InformationWindows.h"
#include "startup/Startup.h"
#include "support/RefusingDesktop.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"
#include "support/UrlRecorder.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Each test gets its own scripted dialogs, context and URL recorder. ctx.dialogs points at the
// scripted dialogs, so every message the windows raise can be read back from dialogs.messages.
class InformationWindows : public ::testing::Test {
protected:
    InformationWindows()
    {
        ctx.dialogs = &dialogs;
        ctx.app.VersionText = QStringLiteral("Versione 1.0 - Client/Server");
        ctx.app.ReleaseText = QStringLiteral("Release 1.2.7 - 9 Novembre 2012");
        ctx.sites.paginaUE = QStringLiteral("https://ue.example/elenco#en");
        ctx.sites.paginaUSA = QStringLiteral("https://usa.example/sdn");
        ctx.sites.paginaONU = QStringLiteral("https://onu.example/1267");
    }

    ScriptedDialogs dialogs;
    AppContext ctx;
    // Tests compare `addresses()` against the pages expected to open. `urls` is cleared between
    // cases so each comparison covers only the clicks just made.
    UrlRecorder desktop;
};

TEST_F(InformationWindows, SitesWindowOpensEachPageFromButtonAndPicture)
{
    FSiti window(ctx);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Siti ufficiali liste Antiterrorismo"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
              QStringLiteral("Security Council Committee  1267 (Talebani e Al Qaida)"));
    // Each row pairs a push button with its picture button and the address both must open.
    // Command1 goes with Picture2 and Command2 with Picture1, so the numbers in the names do not
    // line up.
    const std::tuple<const char*, const char*, const char*> sites[] = {
        {"Command1", "Picture2", "https://ue.example/elenco"},
        {"Command2", "Picture1", "https://usa.example/sdn"},
        {"Command3", "Picture3", "https://onu.example/1267"},
    };
    for (const auto& [button, picture, address] : sites) {
        desktop.urls.clear();
        auto* command = window.findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(command, nullptr) << button;
        // The button caption is the address itself; for Command1 that is the configured page with
        // "#en" removed.
        EXPECT_EQ(command->text(), QLatin1String(address));
        command->click();
        window.findChild<QToolButton*>(QLatin1String(picture))->click();
        EXPECT_EQ(desktop.addresses(), (QStringList{QLatin1String(address), QLatin1String(address)})) << button;
    }
    // When every page opens, no message is shown at all.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(InformationWindows, APageThatCannotBeOpenedIsReported)
{
    // While noBrowser is in scope, clicking the button for an https page is expected to end in
    // exactly one message rather than a recorded address.
    RefusingDesktop noBrowser({QStringLiteral("https")});
    FSiti window(ctx);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The message uses the window caption as its title, and its text names both the failure and
    // the address that was tried.
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Siti ufficiali liste Antiterrorismo"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("nessun browser")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("https://usa.example/sdn")));

    // A page missing from the configuration is said too.
    ctx.sites.paginaONU.clear();
    // The second window is built after the clear, so it starts from a configuration with no ONU
    // page.
    FSiti withoutPage(ctx);
    withoutPage.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    // The count is 2 because the scripted dialogs still hold the first message from above.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("nessun indirizzo")));
}

// The contacts come from the installation's configuration, as read at start-up.
TEST_F(InformationWindows, VersionWindowShowsTheEditionAndStartsMails)
{
    // The ini text gives the [siti] section both a support mail and a separate technical mail, so
    // the test can tell which one a click uses.
    TempProgramDir program(QStringLiteral("[siti]\nMailCommerciale=vendite@kivo.example\n"
                                          "MailAssistenza=assistenza@kivo.example\nMailTecnico=tecnici@kivo.example\n"
                                          "Centralino=+39 02 1234567\n"),
                           TempProgramDir::Database::Missing);
    ctx.iniPath = program.iniPath();
    // ReadSettings fills ctx from the ini file, including the mails and phone number the labels
    // show below.
    ReadSettings(ctx);
    FVer window(ctx);
    // The window is shown here so that the final isVisible check proves Command1 hides it.
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("KIVO - Versione"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Versione"))->text(), ctx.app.VersionText);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Nrel"))->text(), ctx.app.ReleaseText);
    auto* sales = window.findChild<QLabel*>(QStringLiteral("Label11"));
    auto* support = window.findChild<QLabel*>(QStringLiteral("Label14"));
    EXPECT_EQ(support->text(), QStringLiteral("assistenza@kivo.example"));
    EXPECT_EQ(sales->text(), QStringLiteral("vendite@kivo.example"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label13"))->text(), QStringLiteral("+39 02 1234567"));
    QTest::mouseClick(sales, Qt::LeftButton);
    QTest::mouseClick(support, Qt::LeftButton);
    // The support mail goes to the technical address, not to the one shown.
    EXPECT_EQ(desktop.addresses(), (QStringList{MailAddress(QStringLiteral("vendite@kivo.example")),
                                           MailAddress(QStringLiteral("tecnici@kivo.example"))}));
    EXPECT_EQ(MailAddress(QStringLiteral("a@b.it")), QStringLiteral("mailto:a@b.it?subject=Utente%20KIVO:"));

    window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_FALSE(window.isVisible());
}

// The shipped configuration's EU page ends with "#en", so that the detail window's address reads
// "#en" followed by the hit's id; the sites window shows the page without it.
TEST_F(InformationWindows, TheShippedEuPageEndsWithTheEnFragment)
{
    // The program directory starts empty here; only the shipped configurazione.ini is copied in.
    TempProgramDir program;
    program.copyResource(QStringLiteral("configurazione.ini"));
    ctx.iniPath = program.iniPath();
    ReadSettings(ctx);
    EXPECT_TRUE(ctx.sites.paginaUE.endsWith(QStringLiteral("#en"))) << ctx.sites.paginaUE.toStdString();
    // Both the default SiteSettings and the shipped file end the EU page in "#en", and the two
    // values are equal.
    EXPECT_TRUE(SiteSettings{}.paginaUE.endsWith(QStringLiteral("#en")));
    EXPECT_EQ(ctx.sites.paginaUE, SiteSettings{}.paginaUE);
    FSiti window(ctx);
    window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    ASSERT_EQ(desktop.urls.size(), 1);
    // The opened address contains no '#' at all, so the fragment is dropped before the page goes
    // to the desktop.
    EXPECT_FALSE(desktop.addresses()[0].contains(u'#')) << desktop.addresses()[0].toStdString();
    EXPECT_FALSE(ctx.sites.mailAssistenza.isEmpty());
}

TEST_F(InformationWindows, AMailThatCannotStartIsReported)
{
    // With the mailto handler removed and an empty address, StartMail has nothing to hand the mail
    // to and must report it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    StartMail(ctx, QString());  // no address: nothing can take it
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("programma di posta")));
}

}  // namespace
