// Takes a screenshot of the main window with its status bar once the service's state is shown,
// and one of the status bar with the reason of its first red item on hover (not a test).
// Usage: kivo_status_screenshot <output.png> <host:port> [GiorniMassimi]; scripts/screenshots.sh
// runs it under Xvfb with the service up, down, and serving old lists.

#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"
#include "app/ProgramWindows.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/ServiceStatusBar.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString output = QString::fromLocal8Bit(argv[1]);
    TempProgramDir dir;
    ScriptedDialogs dialogs;
    AppContext ctx = dir.context(dialogs);
    ctx.service.host = QString::fromLocal8Bit(argv[2]);
    if (argc > 3) {
        QFile ini(ctx.iniPath);
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
        ini.write(QByteArray("[servizio]\nGiorniMassimi=") + argv[3] + "\n");
    }
    ctx.app.VersionText = QStringLiteral("Versione 1.0 - Monoutente");
    ctx.app.ReleaseText = QStringLiteral("Release 1.2.7 - 9 Novembre 2012");
    FA window(ctx, ProgramWindowParts());
    QSignalSpy shown(window.statusBar()->findChild<ServiceStatusBar*>(), &ServiceStatusBar::shown);
    window.show();
    window.load();
    if (!shown.wait(20000)) return 1;
    QTest::qWait(300);
    window.grab().save(output);

    // The reason of the first red item, as a person sees it on hover.
    for (QLabel* label : window.statusBar()->findChildren<QLabel*>()) {
        if (!label->styleSheet().contains(QStringLiteral("color"))) continue;
        QToolTip::showText(label->mapToGlobal(QPoint(4, 4)), label->toolTip(), label);
        QTest::qWait(500);
        QPixmap screen = window.screen()->grabWindow(0);
        const QRect bar = window.statusBar()->geometry().translated(window.geometry().topLeft());
        screen.copy(QRect(0, bar.top() - 160, screen.width(), bar.height() + 200)).save(QString(output).replace(QStringLiteral(".png"), QStringLiteral("-motivo.png")));
        break;
    }
    return 0;
}
