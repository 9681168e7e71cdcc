// The main window on the screen it runs on (CTest runs this program once for each screen size of
// tests/ui/screens): the design size when the screen holds it, maximised otherwise, and every
// child window shown whole inside it.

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

// Opens the main window on a fake service and checks its size against kDesignSize on the screen it
// is shown on. It then opens the register, outcome and detail child windows in turn, and checks
// that the visible buttons, line edits and tree widgets of each lie inside the MDI viewport.
// Settle runs after every click so that queued events and deferred deletions are done before any
// check, and Front reads whichever subwindow that step brought forward. A second test shows FZARVA
// and FSiti, both parented to the main window, and checks that each fits the available screen
// area.
const QSize kDesignSize(969, 679);  // 14535 x 10185 twips

// processEvents does not run the deletions queued by deleteLater, so they are sent explicitly;
// without this a closed child window could still be found by findChild or stay the active
// subwindow.
void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* Front(FA& window)
{
    // Returns null when no subwindow is active, which ExpectShownWhole turns into a failed
    // assertion.
    QMdiSubWindow* active = window.mdiArea()->activeSubWindow();
    return active ? active->widget() : nullptr;
}

// Every control the user works with lies whole inside the part of the main window's area one sees.
void ExpectShownWhole(FA& window, const char* what)
{
    QWidget* child = Front(window);
    // ASSERT_NE in a void helper returns only from the helper, so the calling test goes on to its
    // next step.
    ASSERT_NE(child, nullptr) << what;
    QWidget* viewport = window.mdiArea()->viewport();
    // The viewport's rect starts at 0,0, so control positions mapped into the viewport can be
    // compared with it directly.
    const QRect seen = viewport->rect();
    // The child must not be squeezed below the size its layout asks for, even when it sits inside
    // the viewport.
    EXPECT_GE(child->width(), child->minimumSizeHint().width()) << what;
    EXPECT_GE(child->height(), child->minimumSizeHint().height()) << what;
    int controls = 0;
    for (QWidget* control : child->findChildren<QWidget*>()) {
        // Only visible buttons, line edits and tree widgets count; labels, frames and hidden
        // controls are skipped.
        if (!control->isVisible() || !(qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                                       qobject_cast<QTreeWidget*>(control)))
            continue;
        ++controls;
        // A control mapped to 10,600 with size 80x30 ends at y 630, so in a 900x620 viewport it
        // fails here.
        const QRect place(control->mapTo(viewport, QPoint(0, 0)), control->size());
        EXPECT_TRUE(seen.contains(place)) << what << ": " << control->objectName().toStdString() << " at "
                                          << place.x() << "," << place.y() << " " << place.width() << "x"
                                          << place.height() << " in " << seen.width() << "x" << seen.height();
    }
    // Needing more than three controls keeps a child whose controls were hidden or not found from
    // passing with nothing checked.
    EXPECT_GT(controls, 3) << what;
    const QRect screen = window.screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, so the whole window, not just its client
    // area, must fit the available area.
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << what << ": the main window runs off the screen";
}

TEST(MainWindowOnThisScreen, OpensAtTheDesignSizeWhenItFitsAndCutsOffNoChildWindow)
{
    ProgramWithService program;
    auto& [dir, dialogs, service, ctx] = program;
    FA window(ctx, ProgramWindowParts());
    window.show();
    window.load();
    Settle();

    const QRect screen = window.screen()->availableGeometry();
    std::cout << "screen " << screen.width() << "x" << screen.height() << "\n";
    // On a 1024x768 screen whose available area still holds 969x679, the window must be
    // unmaximised, exactly that size and centred; on 800x600 it must be maximised.
    if (screen.width() >= kDesignSize.width() && screen.height() >= kDesignSize.height()) {
        EXPECT_FALSE(window.isMaximized());
        EXPECT_EQ(window.frameGeometry().size(), kDesignSize);
        EXPECT_EQ(window.frameGeometry().center(), screen.center());
    } else {
        EXPECT_TRUE(window.isMaximized());
    }

    // Command1 on the welcome window FINI opens the operator register, which must then be the
    // child in front.
    window.findChild<FINI*>()->findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
    Settle();
    ExpectShownWhole(window, "register");

    window.operatorRegister()->findChild<QLineEdit*>(QStringLiteral("NomeRic"))->setText(QStringLiteral("ROSSI"));
    window.operatorRegister()->findChild<QAbstractButton*>(QStringLiteral("Cerca"))->click();
    Settle();
    // The search must bring an FEsito forward, and it is kept so that its list can be used below.
    auto* outcome = qobject_cast<FEsito*>(Front(window));
    ASSERT_NE(outcome, nullptr);
    ExpectShownWhole(window, "outcome");

    // The answer is queued before the detail is opened, so the detail request receives it.
    service.answerNext({.body = DetailAnswer({{"HCOGNOME|NOME", "XROSSI|MARIO"}})});
    outcome->LVEsito->setCurrentItem(outcome->LVEsito->topLevelItem(0));
    outcome->OpenSelectedDetail();
    Settle();
    ASSERT_NE(qobject_cast<FDett*>(Front(window)), nullptr);
    ExpectShownWhole(window, "detail");
    // Any message recorded by the scripted dialogs fails the test, and their texts are printed.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
}

// The modal windows of the menus open whole on the screen, none needing more room than it has.
TEST(MainWindowOnThisScreen, TheMenusModalWindowsFitTheScreen)
{
    ProgramWithService program;
    AppContext& ctx = program.ctx;
    FA window(ctx, ProgramWindowParts());
    window.show();
    window.load();
    const QRect screen = window.screen()->availableGeometry();
    // Each dialog is owned by its unique_ptr and has the main window as its parent.
    const std::pair<const char*, std::unique_ptr<QDialog>> dialogsToShow[] = {
        {"FZARVA", std::make_unique<FZARVA>(ctx, &window)},
        {"FSiti", std::make_unique<FSiti>(ctx, &window)},
    };
    for (const auto& [name, dialog] : dialogsToShow) {
        dialog->show();
        Settle();
        // A minimum size hint within the available area means the dialog could be shrunk to fit
        // even if its shown size were larger.
        EXPECT_LE(dialog->minimumSizeHint().height(), screen.height()) << name;
        EXPECT_LE(dialog->minimumSizeHint().width(), screen.width()) << name;
        EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << name << " at " << dialog->frameGeometry().x() << ","
                                                              << dialog->frameGeometry().y() << " "
                                                              << dialog->width() << "x" << dialog->height();
        // Each dialog is hidden before the next is shown, so only one is on screen at a time.
        dialog->hide();
    }
}

}  // namespace
