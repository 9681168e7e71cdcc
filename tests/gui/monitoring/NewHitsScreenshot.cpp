// Takes screenshots of the new hits for people to look at (not a test): the main window with the
// notice after the welcome window, the "Nuovi riscontri" window, and the decision dialog over it.
// Usage: kivo_newhits_screenshot <folder>; scripts/screenshots.sh runs it under Xvfb with openbox.

#include "NewHitsSubjects.h"

#include "app/ProgramWindows.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/NewHitsNotice.h"
#include "gui/mainwindow/WelcomeWindow.h"
#include "gui/monitoring/NewHitsWindow.h"
#include "support/ScreenshotFiles.h"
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

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto [folder, suffix] = ScreenshotPlaceFromArguments(argc, argv);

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
    SaveScreen(folder, QStringLiteral("nuovi-avviso") + suffix);

    window.newHitsNotice()->open->click();
    Settle();
    SaveScreen(folder, QStringLiteral("nuovi-riscontri") + suffix);

    auto* list = qobject_cast<FNuovi*>(window.mdiArea()->activeSubWindow()->widget());
    if (!list)
        return 1;
    QDialog* dialog = list->DecideSelected();
    if (!dialog)
        return 1;
    Settle();
    SaveScreen(folder, QStringLiteral("nuovi-valutazione") + suffix);
    dialog->done(QDialog::Rejected);
    return 0;
}
