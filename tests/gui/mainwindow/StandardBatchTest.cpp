// The standard batch opens its outcome window inside the main window, with the welcome window behind
// it, and "Altra Ricerca" leads on to the operator register.

#include "app/ProgramWindows.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/WelcomeWindow.h"
#include "gui/outcome/BatchMode.h"
#include "support/ProgramWithService.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Runs RunBatch with an operator, a name and an output PDF path as arguments. The context hooks
// showMainWindow to create, show and load an FA kept in frame, and endProgram to record exit codes
// instead of ending the program. FrontChildName reads the objectName of the active MDI subwindow's
// widget, or an empty string when none is active. The test expects FEsito in front with FINI still
// present, then expects that clicking CmAltraRic brings FOPC forward without ending the program.
QString FrontChildName(FA& window)
{
    QMdiSubWindow* active = window.mdiArea()->activeSubWindow();
    return active ? active->widget()->objectName() : QString();
}

TEST(StandardBatch, OutcomeOpensInsideTheMainWindowAndLeadsOnToTheRegister)
{
    ProgramWithService program;
    auto& [dir, dialogs, service, ctx] = program;
    std::vector<int> endCodes;
    ctx.endProgram = [&endCodes](int code) { endCodes.push_back(code); };
    std::unique_ptr<FA> frame;
    ctx.showMainWindow = [&frame](AppContext& c) {
        frame = std::make_unique<FA>(c, ProgramWindowParts());
        frame->show();
        frame->load();
    };
    ctx.app.Arguments = {QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"), dir.filePath(QStringLiteral("esito.pdf"))};

    RunBatch(ctx);

    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(FrontChildName(*frame), QStringLiteral("FEsito"));
    EXPECT_NE(frame->findChild<FINI*>(), nullptr);  // the welcome window stays behind

    auto* otherSearch = frame->findChild<QPushButton*>(QStringLiteral("CmAltraRic"));
    ASSERT_NE(otherSearch, nullptr);
    otherSearch->click();
    // Deferred deletions are delivered so that a window closed by the click is gone before the
    // front child is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrontChildName(*frame), QStringLiteral("FOPC"));
    EXPECT_TRUE(endCodes.empty());
}

}  // namespace
