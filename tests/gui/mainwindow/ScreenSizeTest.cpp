// The main window on the screen it runs on (CTest runs this program once for each screen size of
// tests/ui/screens): the whole screen the first time, then where the user left it, every child
// window shown whole inside it, and the windows of the menus within the screen.

#include "app/ProgramWindows.h"
#include "gui/mainwindow/InformationWindows.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/WelcomeWindow.h"
#include "gui/massverify/FZARVA.h"
#include "gui/operators/OperatorRegister.h"
#include "gui/outcome/DetailWindow.h"
#include "gui/outcome/OutcomeWindow.h"
#include "support/ProgramWithService.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// A window manager's frame around a window (offscreen draws none): title bar above, border below.
constexpr int kTitleBar = 30;
constexpr int kBorder = 5;

void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main window as start-up shows it.
void Open(FA& window)
{
    window.show();
    window.load();
    Settle();
}

QWidget* Front(FA& window)
{
    QMdiSubWindow* active = window.mdiArea()->activeSubWindow();
    return active ? active->widget() : nullptr;
}

// Every control the user works with lies whole inside the part of the main window's area one sees.
void ExpectShownWhole(FA& window, const char* what)
{
    QWidget* child = Front(window);
    ASSERT_NE(child, nullptr) << what;
    QWidget* viewport = window.mdiArea()->viewport();
    const QRect seen = viewport->rect();
    EXPECT_GE(child->width(), child->minimumSizeHint().width()) << what;
    EXPECT_GE(child->height(), child->minimumSizeHint().height()) << what;
    int controls = 0;
    for (QWidget* control : child->findChildren<QWidget*>()) {
        if (!control->isVisible() || !(qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                                       qobject_cast<QTreeWidget*>(control)))
            continue;
        ++controls;
        const QRect place(control->mapTo(viewport, QPoint(0, 0)), control->size());
        EXPECT_TRUE(seen.contains(place)) << what << ": " << control->objectName().toStdString() << " at "
                                          << place.x() << "," << place.y() << " " << place.width() << "x"
                                          << place.height() << " in " << seen.width() << "x" << seen.height();
    }
    EXPECT_GT(controls, 3) << what;
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << what << ": the main window runs off the screen";
}

TEST(MainWindowOnThisScreen, OpensOnTheWholeScreenAndCutsOffNoChildWindow)
{
    ProgramWithService program;
    auto& [dir, dialogs, service, ctx] = program;
    FA window(ctx, ProgramWindowParts());
    Open(window);

    const QRect screen = window.screen()->availableGeometry();
    std::cout << "screen " << screen.width() << "x" << screen.height() << "\n";
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.frameGeometry(), screen);

    window.findChild<FINI*>()->findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
    Settle();
    ExpectShownWhole(window, "register");

    window.operatorRegister()->findChild<QLineEdit*>(QStringLiteral("NomeRic"))->setText(QStringLiteral("ROSSI"));
    window.operatorRegister()->findChild<QAbstractButton*>(QStringLiteral("Cerca"))->click();
    Settle();
    auto* outcome = qobject_cast<FEsito*>(Front(window));
    ASSERT_NE(outcome, nullptr);
    ExpectShownWhole(window, "outcome");

    service.answerNext({.body = DetailAnswer({{"HCOGNOME|NOME", "XROSSI|MARIO"}})});
    outcome->LVEsito->setCurrentItem(outcome->LVEsito->topLevelItem(0));
    outcome->OpenSelectedDetail();
    Settle();
    ASSERT_NE(qobject_cast<FDett*>(Front(window)), nullptr);
    ExpectShownWhole(window, "detail");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
}

// Made smaller and moved, the main window opens there at the next start; maximised, maximised.
TEST(MainWindowOnThisScreen, OpensWhereTheUserLeftIt)
{
    ProgramWithService program;
    AppContext& ctx = program.ctx;
    QRect left;
    {
        FA window(ctx, ProgramWindowParts());
        Open(window);
        window.showNormal();
        window.setGeometry(window.screen()->availableGeometry().adjusted(40, 30, -120, -20));
        Settle();
        left = window.geometry();  // as far as the window's least size allows
        window.close();
    }
    ASSERT_NE(left, QRect());
    {
        FA window(ctx, ProgramWindowParts());
        Open(window);
        EXPECT_FALSE(window.isMaximized());
        EXPECT_EQ(window.geometry(), left);
        window.showMaximized();
        Settle();
        window.close();
    }
    FA window(ctx, ProgramWindowParts());
    Open(window);
    EXPECT_TRUE(window.isMaximized());
}

// The help opens within the screen, with room for the window manager's frame.
TEST(MainWindowOnThisScreen, TheHelpFitsTheScreenWithItsFrame)
{
    ProgramWithService program;
    AppContext& ctx = program.ctx;
    program.dir.copyResource(QStringLiteral("help"));
    ctx.helpFile = ctx.programPath(QStringLiteral("help/index.html"));
    FA window(ctx, ProgramWindowParts());
    Open(window);
    window.menuItem(QStringLiteral("helpDoc"))->trigger();
    Settle();
    auto* help = window.findChild<QWidget*>(QStringLiteral("GuidaInLinea"));
    ASSERT_NE(help, nullptr);
    const QRect screen = window.screen()->availableGeometry();
    const QRect framed = help->geometry().adjusted(-kBorder, -kTitleBar, kBorder, kBorder);
    EXPECT_TRUE(screen.contains(framed)) << "help at " << help->x() << "," << help->y() << " " << help->width() << "x"
                                         << help->height() << " on " << screen.width() << "x" << screen.height();
}

// The modal windows of the menus open whole on the screen, none needing more room than it has.
TEST(MainWindowOnThisScreen, TheMenusModalWindowsFitTheScreen)
{
    ProgramWithService program;
    AppContext& ctx = program.ctx;
    FA window(ctx, ProgramWindowParts());
    Open(window);
    const QRect screen = window.screen()->availableGeometry();
    const std::pair<const char*, std::unique_ptr<QDialog>> dialogsToShow[] = {
        {"FZARVA", std::make_unique<FZARVA>(ctx, &window)},
        {"FSiti", std::make_unique<FSiti>(ctx, &window)},
    };
    for (const auto& [name, dialog] : dialogsToShow) {
        dialog->show();
        Settle();
        EXPECT_LE(dialog->minimumSizeHint().height(), screen.height()) << name;
        EXPECT_LE(dialog->minimumSizeHint().width(), screen.width()) << name;
        EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << name << " at " << dialog->frameGeometry().x() << ","
                                                              << dialog->frameGeometry().y() << " "
                                                              << dialog->width() << "x" << dialog->height();
        // Every caption is shown whole: the addresses of the official sites are not cut off.
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (!button->isVisible())
                continue;
            EXPECT_GE(button->width(), button->sizeHint().width()) << name << ": " << button->text().toStdString();
        }
        dialog->hide();
    }
}

}  // namespace
