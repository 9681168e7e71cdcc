// Takes screenshots of the new hits for people to look at (not a test): the main window with the
// notice after the welcome window, the "Nuovi riscontri" window, and the decision dialog over it.
// Usage: kivo_newhits_screenshot <folder>; scripts/screenshots.sh runs it under Xvfb with openbox.

#include "NewHitsSubjects.h"

#include "app/ProgramWindows.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/NewHitsNotice.h"
#include "gui/mainwindow/WelcomeWindow.h"
#include "gui/monitoring/NewHitsWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

namespace {

void Settle()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents();
        QTest::qWait(40);
    }
}

// The whole screen, window manager's frames included.
void Save(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    qInfo("%s", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    const QSize screen = app.primaryScreen()->size();
    const QString suffix = QStringLiteral("-%1x%2").arg(screen.width()).arg(screen.height());

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    AppContext ctx = dir.context(dialogs);
    ctx.app.Connection = Database::Open(dir.connectionString());
    ctx.app.VersionText = QStringLiteral("Versione 1.0 - Monoutente");
    ctx.app.ReleaseText = QStringLiteral("Release 1.2.7 - 9 Novembre 2012");
    AddNewHitsSubjects(ctx.app.Connection);

    FA window(ctx, ProgramWindowParts());
    window.load();
    window.show();
    Settle();
    window.findChild<FINI*>()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    Settle();
    Save(folder, QStringLiteral("nuovi-avviso") + suffix);

    window.newHitsNotice()->open->click();
    Settle();
    Save(folder, QStringLiteral("nuovi-riscontri") + suffix);

    auto* list = qobject_cast<FNuovi*>(window.mdiArea()->activeSubWindow()->widget());
    if (!list)
        return 1;
    QDialog* dialog = list->DecideSelected();
    if (!dialog)
        return 1;
    Settle();
    Save(folder, QStringLiteral("nuovi-valutazione") + suffix);
    dialog->done(QDialog::Rejected);
    return 0;
}
