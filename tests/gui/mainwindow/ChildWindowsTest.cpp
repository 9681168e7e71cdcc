// The child windows inside the main window as the user drives them: searching, opening a hit,
// going back with the windows' own buttons and with "Annulla", the keyboard, and a main window that
// shrinks. Offscreen, with a fake search service and the dialogs scripted.

#include "app/ProgramWindows.h"
#include "data/Database.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/WelcomeWindow.h"
#include "gui/operators/OperatorRegister.h"
#include "gui/outcome/DetailWindow.h"
#include "gui/outcome/OutcomeWindow.h"
#include "support/FakeSoapServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"
#include "support/UrlRecorder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using State = std::vector<bool>;
// Each toolbar state has one flag per button, in the order toolbarState reads them: ADD, ELI, HEL,
// ANN, ESC. Here all five are enabled, as the tests expect with the register in front.
const State kAllEnabled{true, true, true, true, true};
// Same order, with ADD and ELI (Aggiungi and Elimina) disabled, as the tests expect while the
// outcome or detail window is in front.
const State kNoEditing{false, false, true, true, true};

// Each test starts with a fresh program directory, a database holding one operator, and a fake
// service whose default answer lists two hits. The main window is shown, loaded and active before
// the test body runs.
class ChildWindows : public ::testing::Test {
protected:
    // ctx is built from dir and dialogs, which are declared before it and so are constructed
    // first.
    ChildWindows() : ctx(dir.context(dialogs))
    {
        // The connection is opened and the operator OP1 inserted before the window exists, so
        // load() already sees that row.
        ctx.app.Connection = Database::Open(dir.connectionString());
        ctx.app.Connection.execute(QStringLiteral(
            "INSERT INTO OPE (OCOD, ORAG, OCF, OPIVA, OLOCA, OPR) VALUES ('OP1', 'STUDIO BIANCHI', "
            "'AAAAAA00A00A000I', '12345678901', 'PARMA', 'PR')"));
        // The program talks to the fake server, which gives this default answer to every request
        // not queued with answerNext.
        ctx.service.host = service.hostAndPort();
        service.setDefaultAnswer(PreparedAnswer{200, "application/soap+xml; charset=utf-8",
                                                IndexAnswer(IndexElement("ROSSI MARIO", "UE", "EU.1234") +
                                                            IndexElement("ROSSI MARIA", "USA", "9876") + ListDateElements())});
        // Closing windows calls this no-op instead of ending the program, so the test process
        // keeps running.
        ctx.endProgram = [](int) {};
        window = std::make_unique<FA>(ctx, ProgramWindowParts());
        window->show();
        window->load();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The window goes first, before ctx, service and dialogs are destroyed in reverse declaration
    // order.
    ~ChildWindows() override { window.reset(); }

    // "Command1" in the welcome window FINI brings up the operator register.
    void enter()
    {
        QTest::mouseClick(window->findChild<FINI*>()->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        settle();
    }

    // processEvents alone does not deliver DeferredDelete events. Sending them here removes
    // windows closed with deleteLater before the next check looks at the subwindow list.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns null when no subwindow is active or when its widget is not a Widget.
    template <typename Widget = QWidget>
    Widget* front() const
    {
        QMdiSubWindow* active = window->mdiArea()->activeSubWindow();
        return active ? qobject_cast<Widget*>(active->widget()) : nullptr;
    }

    // The flags are read in the fixed order of kAllEnabled and kNoEditing, so the vectors compare
    // directly with EXPECT_EQ.
    State toolbarState() const
    {
        State state;
        for (const char* key : {"ADD", "ELI", "HEL", "ANN", "ESC"})
            state.push_back(window->toolbarButton(QLatin1String(key))->isEnabled());
        return state;
    }

    // ASSERT_NE inside a void helper leaves only the helper. A missing button fails the test, but
    // the caller keeps going.
    static void click(QWidget* window, const char* button)
    {
        auto* target = window->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(target, nullptr) << button;
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }

    // Types a name in the register and clicks "Cerca Nominativo": the outcome window comes up.
    FEsito* search(const char* name)
    {
        auto* operators = qobject_cast<FOPC*>(window->operatorRegister());
        auto* field = operators->findChild<QLineEdit*>(QStringLiteral("NomeRic"));
        field->setText(QString::fromUtf8(name));
        click(operators, "Cerca");
        return front<FEsito>();
    }

    // A real double click on the first hit: the detail window comes up.
    FDett* openFirstHit(FEsito* outcome)
    {
        // The detail answer is queued before the double click. The detail request is then the next
        // one the server sees and gets this body rather than the two-hit list.
        service.answerNext({.body = DetailAnswer({{"HCOGNOME|NOME", "XROSSI|MARIO"}})});
        QTreeWidget* grid = outcome->LVEsito;
        QTreeWidgetItem* item = grid->topLevelItem(0);
        // The item is made current and single-clicked first, so the viewport gets the press
        // sequence a user's double click would bring.
        grid->setCurrentItem(item);
        const QPoint centre = grid->visualItemRect(item).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
        settle();
        return front<FDett>();
    }

    // The window in front fills the main window's area, maximised, with no title bar of its own.
    void expectFrontFillsTheArea(const char* what) const
    {
        QMdiSubWindow* frame = window->mdiArea()->activeSubWindow();
        ASSERT_NE(frame, nullptr) << what;
        EXPECT_TRUE(frame->isMaximized()) << what;
        EXPECT_TRUE(frame->windowFlags().testFlag(Qt::FramelessWindowHint)) << what;
        // Maximised and frameless, the subwindow's geometry equals the viewport rectangle exactly.
        // Its widget must then cover the whole frame with no margin.
        EXPECT_EQ(frame->geometry(), window->mdiArea()->viewport()->rect()) << what;
        EXPECT_EQ(frame->widget()->geometry().size(), frame->size()) << what;
    }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    FakeSoapServer service;
    UrlRecorder opened{{QStringLiteral("file")}};  // a saved PDF is not handed to a real viewer
    AppContext ctx;
    std::unique_ptr<FA> window;
};

TEST_F(ChildWindows, TheWindowsOwnButtonsGoBackOneStepAndEveryWindowStaysMaximised)
{
    enter();
    expectFrontFillsTheArea("register");
    FEsito* outcome = search("ROSSI");
    ASSERT_NE(outcome, nullptr);
    expectFrontFillsTheArea("outcome");
    EXPECT_EQ(toolbarState(), kNoEditing);

    FDett* detail = openFirstHit(outcome);
    ASSERT_NE(detail, nullptr);
    expectFrontFillsTheArea("detail");
    EXPECT_EQ(window->currentWindow(), QStringLiteral("FDETT"));

    // The detail's back button must bring forward the same outcome object, not a new outcome
    // window.
    click(detail, "Command3");  // "Torna all'Esito"
    EXPECT_EQ(front<FEsito>(), outcome);
    expectFrontFillsTheArea("outcome after the detail");
    EXPECT_EQ(window->currentWindow(), QStringLiteral("FESITO"));
    EXPECT_EQ(toolbarState(), kNoEditing);

    click(outcome, "Command3");  // "Chiudi"
    EXPECT_EQ(front<FOPC>(), window->operatorRegister());
    expectFrontFillsTheArea("register after the outcome");
    EXPECT_EQ(window->currentWindow(), QStringLiteral("FOPC"));
    EXPECT_EQ(toolbarState(), kAllEnabled);
    // Only the register's subwindow remains, so the detail and outcome windows were closed, not
    // just hidden.
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
}

TEST_F(ChildWindows, AnnullaGoesBackOneStepAndLeavesTheToolbarForTheWindowInFront)
{
    enter();
    FEsito* outcome = search("ROSSI");
    ASSERT_NE(openFirstHit(outcome), nullptr);

    // Triggering the QAction runs the Annulla handler without a mouse click. Each trigger closes
    // only the window in front.
    window->toolbarButton(QStringLiteral("ANN"))->trigger();
    settle();
    EXPECT_EQ(front<FEsito>(), outcome);  // not the register
    expectFrontFillsTheArea("outcome after Annulla");
    EXPECT_EQ(window->currentWindow(), QStringLiteral("FESITO"));
    EXPECT_EQ(toolbarState(), kNoEditing);

    window->toolbarButton(QStringLiteral("ANN"))->trigger();
    settle();
    EXPECT_EQ(front<FOPC>(), window->operatorRegister());
    expectFrontFillsTheArea("register after Annulla");
    EXPECT_EQ(toolbarState(), kAllEnabled);  // Aggiungi and Elimina work again

    // With the register in front "Annulla" closes nothing.
    window->toolbarButton(QStringLiteral("ANN"))->trigger();
    settle();
    EXPECT_EQ(front<FOPC>(), window->operatorRegister());
    // The register is never closed by Annulla, so one subwindow stays.
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
}

TEST_F(ChildWindows, NoChildWindowIsCutOffWhenTheMainWindowShrinks)
{
    enter();
    FEsito* outcome = search("ROSSI");
    openFirstHit(outcome);
    // The two triggers close the detail and then the outcome. The settle below deletes them before
    // the resize.
    window->toolbarButton(QStringLiteral("ANN"))->trigger();
    window->toolbarButton(QStringLiteral("ANN"))->trigger();
    settle();

    // At 320x240 the register must still be no smaller than its minimum size hint, and each of its
    // three buttons must lie fully inside it.
    window->resize(320, 240);
    settle();
    QWidget* operators = window->operatorRegister();
    expectFrontFillsTheArea("register in a small main window");
    EXPECT_GE(operators->width(), operators->minimumSizeHint().width());
    EXPECT_GE(operators->height(), operators->minimumSizeHint().height());
    for (const char* button : {"Cerca", "Command3", "Cmd_Conferma"}) {
        auto* target = operators->findChild<QPushButton*>(QLatin1String(button));
        // The button's top-left corner is mapped into register coordinates so that nested layouts
        // are taken into account.
        const QRect shown(target->mapTo(operators, QPoint(0, 0)), target->size());
        EXPECT_TRUE(operators->rect().contains(shown)) << button;
    }
}

TEST_F(ChildWindows, EnterPressesTheButtonInFrontAndTheFirstFocusIsAFieldToTypeIn)
{
    auto* entra = window->findChild<FINI*>()->findChild<QPushButton*>(QStringLiteral("Command1"));
    // At start the welcome button holds focus, so Return goes to it.
    EXPECT_EQ(QApplication::focusWidget(), entra);
    QTest::keyClick(entra, Qt::Key_Return);
    settle();
    FOPC* operators = front<FOPC>();
    ASSERT_NE(operators, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), operators->findChild<QLineEdit*>(QStringLiteral("NomeRic")));

    FEsito* outcome = search("ROSSI");
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), outcome->NomeRic);  // not the read-only operator field
    // Without the TabFocus bit, Tab never stops on the read-only operator field vRag.
    EXPECT_EQ(outcome->vRag->focusPolicy() & Qt::TabFocus, 0);

    // Enter in the outcome window presses "Crea PDF"; the save dialog is cancelled.
    QTest::keyClick(outcome->NomeRic, Qt::Key_Return);
    // ScriptedDialogs records each save request. With no answer queued, the request counts as
    // cancelled and nothing is written.
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("Indica dove salvare la scheda PDF della ricerca"));

    FDett* detail = openFirstHit(outcome);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), detail->LVDett);
    // Key_Enter (the keypad key) is tested here, Return elsewhere. Both must reach the default
    // "Stampa PDF" button.
    QTest::keyClick(detail->LVDett, Qt::Key_Enter);  // "Stampa PDF"
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveRequests[1].title, QStringLiteral("Indica dove salvare la sche PDF della ricerca"));

    // A focused button takes Enter itself.
    detail->Command3->setFocus();
    QTest::keyClick(detail->Command3, Qt::Key_Return);
    settle();
    EXPECT_EQ(front<FEsito>(), outcome);
    // The count is still two, so Return on the focused Command3 went to that button and not to the
    // default one.
    EXPECT_EQ(dialogs.saveRequests.size(), 2u);
}

TEST_F(ChildWindows, TheSaveDialogOpensInTheFolderUsedLast)
{
    enter();
    FEsito* outcome = search("ROSSI");
    const QString folder = dir.filePath(QStringLiteral("pratiche"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The queued answer saves the outcome PDF in the new folder, making it the folder used last.
    dialogs.answerNextSave(folder + QStringLiteral("/esito rossi.pdf"));
    click(outcome, "CmPDF");
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    // No folder has been used yet, so the outcome's proposal is a bare file name.
    EXPECT_EQ(dialogs.saveRequests[0].proposal.toStdString(), "KIVO_RICERCA_ROSSI.pdf");

    FDett* detail = openFirstHit(outcome);
    ASSERT_NE(detail, nullptr);
    click(detail, "CmPDF");  // cancelled: the folder stays the one used last
    click(detail, "CmPDF");
    ASSERT_EQ(dialogs.saveRequests.size(), 3u);
    // Requests 1 and 2 come from the detail window. Both, including the one right after a cancel,
    // propose a path inside the folder chosen for the outcome PDF.
    for (size_t request : {1u, 2u})
        EXPECT_EQ(dialogs.saveRequests[request].proposal.toStdString(),
                  (folder + QStringLiteral("/KIVO_SCHEDA_ROSSI MARIA.pdf")).toStdString()) << request;
}

}  // namespace
