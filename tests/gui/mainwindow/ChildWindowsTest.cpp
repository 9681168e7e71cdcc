// The child windows inside the main window as the user drives them: searching, opening a hit,
// going back with the windows' own buttons and with "Annulla", the keyboard, and a main window that
// shrinks. Offscreen, with a fake search service and the dialogs scripted.

#include "app/ProgramWindows.h"
#include "data/Database.h"
#include "data/DecisionOperator.h"
#include "data/HitDecisions.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/WelcomeWindow.h"
#include "gui/operators/OperatorRegister.h"
#include "gui/outcome/DecisionDialog.h"
#include "gui/outcome/DetailWindow.h"
#include "gui/outcome/OutcomeWindow.h"
#include "support/FakeSoapServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"
#include "startup/UserPlaces.h"
#include "support/UrlRecorder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using State = std::vector<bool>;
const State kAllEnabled{true, true, true, true, true};
const State kNoEditing{false, false, true, true, true};

class ChildWindows : public ::testing::Test {
protected:
    ChildWindows() : ctx(dir.context(dialogs))
    {
        ctx.app.Connection = Database::Open(dir.connectionString());
        ctx.app.Connection.execute(QStringLiteral(
            "INSERT INTO OPE (OCOD, ORAG, OCF, OPIVA, OLOCA, OPR) VALUES ('OP1', 'STUDIO BIANCHI', "
            "'AAAAAA00A00A000I', '12345678901', 'PARMA', 'PR')"));
        ctx.service.host = service.hostAndPort();
        service.setDefaultAnswer(PreparedAnswer{200, "application/soap+xml; charset=utf-8",
                                                IndexAnswer(IndexElement("ROSSI MARIO", "UE", "EU.1234") +
                                                            IndexElement("ROSSI MARIA", "USA", "9876") + ListDateElements())});
        ctx.endProgram = [](int) {};
        window = std::make_unique<FA>(ctx, ProgramWindowParts());
        window->show();
        window->load();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    ~ChildWindows() override { window.reset(); }

    void enter()
    {
        QTest::mouseClick(window->findChild<FINI*>()->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        settle();
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename Widget = QWidget>
    Widget* front() const
    {
        QMdiSubWindow* active = window->mdiArea()->activeSubWindow();
        return active ? qobject_cast<Widget*>(active->widget()) : nullptr;
    }

    State toolbarState() const
    {
        State state;
        for (const char* key : {"ADD", "ELI", "HEL", "ANN", "ESC"})
            state.push_back(window->toolbarButton(QLatin1String(key))->isEnabled());
        return state;
    }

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
        service.answerNext({.body = DetailAnswer({{"HCOGNOME|NOME", "XROSSI|MARIO"}})});
        QTreeWidget* grid = outcome->LVEsito;
        QTreeWidgetItem* item = grid->topLevelItem(0);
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
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
}

TEST_F(ChildWindows, AnnullaGoesBackOneStepAndLeavesTheToolbarForTheWindowInFront)
{
    enter();
    FEsito* outcome = search("ROSSI");
    ASSERT_NE(openFirstHit(outcome), nullptr);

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
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
}

TEST_F(ChildWindows, NoChildWindowIsCutOffWhenTheMainWindowShrinks)
{
    enter();
    FEsito* outcome = search("ROSSI");
    openFirstHit(outcome);
    window->toolbarButton(QStringLiteral("ANN"))->trigger();
    window->toolbarButton(QStringLiteral("ANN"))->trigger();
    settle();

    window->resize(320, 240);
    settle();
    QWidget* operators = window->operatorRegister();
    expectFrontFillsTheArea("register in a small main window");
    EXPECT_GE(operators->width(), operators->minimumSizeHint().width());
    EXPECT_GE(operators->height(), operators->minimumSizeHint().height());
    for (const char* button : {"Cerca", "Command3", "Cmd_Conferma"}) {
        auto* target = operators->findChild<QPushButton*>(QLatin1String(button));
        const QRect shown(target->mapTo(operators, QPoint(0, 0)), target->size());
        EXPECT_TRUE(operators->rect().contains(shown)) << button;
    }
}

TEST_F(ChildWindows, EnterPressesTheButtonInFrontAndTheFirstFocusIsAFieldToTypeIn)
{
    auto* entra = window->findChild<FINI*>()->findChild<QPushButton*>(QStringLiteral("Command1"));
    EXPECT_EQ(QApplication::focusWidget(), entra);
    QTest::keyClick(entra, Qt::Key_Return);
    settle();
    FOPC* operators = front<FOPC>();
    ASSERT_NE(operators, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), operators->findChild<QLineEdit*>(QStringLiteral("NomeRic")));

    FEsito* outcome = search("ROSSI");
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), outcome->LVEsito);  // the hits, not the read-only operator field
    EXPECT_EQ(outcome->vRag->focusPolicy() & Qt::TabFocus, 0);

    // Enter in the outcome window presses "Crea PDF"; the save dialog is cancelled.
    QTest::keyClick(outcome->NomeRic, Qt::Key_Return);
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("Indica dove salvare la scheda PDF della ricerca"));

    FDett* detail = openFirstHit(outcome);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), detail->LVDett);
    QTest::keyClick(detail->LVDett, Qt::Key_Enter);  // "Stampa PDF"
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveRequests[1].title, QStringLiteral("Indica dove salvare la sche PDF della ricerca"));

    // A focused button takes Enter itself.
    detail->Command3->setFocus();
    QTest::keyClick(detail->Command3, Qt::Key_Return);
    settle();
    EXPECT_EQ(front<FEsito>(), outcome);
    EXPECT_EQ(dialogs.saveRequests.size(), 2u);
}

// The user's documents folder, as the desktop names it (XDG user dirs), for the length of a test.
class DocumentsFolder {
public:
    DocumentsFolder()
        : previous_(qgetenv("XDG_CONFIG_HOME")), hadPrevious_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        path_ = config_.filePath(QStringLiteral("Documenti"));
        QDir().mkpath(path_);
        QFile dirs(config_.filePath(QStringLiteral("user-dirs.dirs")));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DOCUMENTS_DIR=\"" + path_.toUtf8() + "\"\n");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    ~DocumentsFolder()
    {
        if (hadPrevious_)
            qputenv("XDG_CONFIG_HOME", previous_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString path() const { return path_; }

private:
    QTemporaryDir config_;
    QString path_;
    QByteArray previous_;
    bool hadPrevious_;
};

TEST_F(ChildWindows, SaveDialogsProposeTheDocumentsFolderThenTheOneUsedLastAlsoAtTheNextStart)
{
    const DocumentsFolder documents;
    enter();
    FEsito* outcome = search("ROSSI");
    const QString folder = dir.filePath(QStringLiteral("pratiche"));
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogs.answerNextSave(folder + QStringLiteral("/esito rossi.pdf"));
    click(outcome, "CmPDF");
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].proposal.toStdString(),
              (documents.path() + QStringLiteral("/KIVO_RICERCA_ROSSI.pdf")).toStdString());

    FDett* detail = openFirstHit(outcome);
    ASSERT_NE(detail, nullptr);
    click(detail, "CmPDF");  // cancelled: the folder stays the one used last
    click(detail, "CmPDF");
    ASSERT_EQ(dialogs.saveRequests.size(), 3u);
    for (size_t request : {1u, 2u})
        EXPECT_EQ(dialogs.saveRequests[request].proposal.toStdString(),
                  (folder + QStringLiteral("/KIVO_SCHEDA_ROSSI MARIA.pdf")).toStdString()) << request;

    // The next start of the program, on the same user's settings.
    ScriptedDialogs nextDialogs;
    const AppContext nextStart = dir.context(nextDialogs);
    EXPECT_EQ(SaveFolder(nextStart).toStdString(), folder.toStdString());
}

TEST_F(ChildWindows, AggiungiPutsWhatIsTypedNextIntoTheNewOperatorsCode)
{
    enter();
    QWidget* operators = window->operatorRegister();
    QWidget* add = window->toolbar()->widgetForAction(window->toolbarButton(QStringLiteral("ADD")));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    settle();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("OP9"));
    EXPECT_EQ(operators->findChild<QLineEdit*>(QStringLiteral("tocod"))->text(), QStringLiteral("OP9"));
    for (const char* search : {"NomeRic", "CFRic", "DocRic"})
        EXPECT_EQ(operators->findChild<QLineEdit*>(QLatin1String(search))->text(), QStringLiteral(" ")) << search;
}

TEST_F(ChildWindows, TabReachesTheHitsWhichHaveTheFocusWhenTheOutcomeOpens)
{
    enter();
    FEsito* outcome = search("ROSSI");
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), outcome->LVEsito);

    // From the searched name, Tab goes down the window as it is laid out and reaches the hits.
    QTest::mouseClick(outcome->NomeRic, Qt::LeftButton);
    QStringList visited;
    for (int press = 0; press < 4 && QApplication::focusWidget() != outcome->LVEsito; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        ASSERT_TRUE(outcome->isAncestorOf(now)) << "Tab left the outcome window for " << now->objectName().toStdString();
        visited << now->objectName();
    }
    EXPECT_EQ(visited, (QStringList{QStringLiteral("CFRic"), QStringLiteral("DocRic"), QStringLiteral("LVEsito")}));

    // The arrow keys keep their work: Down moves to the next hit and opens its detail.
    service.answerNext({.body = DetailAnswer({{"HCOGNOME|NOME", "XROSSI|MARIO"}})});
    QTest::keyClick(outcome->LVEsito, Qt::Key_Down);
    settle();
    EXPECT_NE(front<FDett>(), nullptr);
}

TEST_F(ChildWindows, EscInTheDetailGoesBackToTheOutcome)
{
    enter();
    FEsito* outcome = search("ROSSI");
    FDett* detail = openFirstHit(outcome);
    ASSERT_NE(detail, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(front<FEsito>(), outcome);
    EXPECT_EQ(window->currentWindow(), QStringLiteral("FESITO"));
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);  // the register and the outcome
}

// Nobody could say later on whose behalf a decision was taken: without the search's operator none
// is taken, whether asked for by F2 or by the menu.
TEST_F(ChildWindows, NoDecisionOnAHitOfASearchMadeWithoutAnOperator)
{
    ctx.app.Connection.execute(QStringLiteral("DELETE FROM OPE"));
    enter();
    FEsito* outcome = search("ROSSI");
    ASSERT_NE(outcome, nullptr);
    ASSERT_GT(outcome->LVEsito->topLevelItemCount(), 0);

    QTest::keyClick(outcome->LVEsito, Qt::Key_F2);
    settle();
    QTest::keyClick(outcome->LVEsito, Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = outcome->LVEsito->findChild<QMenu*>(QStringLiteral("MenuValutazione"));
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction*>(kDecisionFalsePositive)->trigger();
    menu->close();
    settle();
    EXPECT_EQ(window->findChild<DecisionDialog*>(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    for (const MessageRequest& message : dialogs.messages) {
        EXPECT_EQ(message.text, MissingOperatorProblem());
        EXPECT_EQ(message.title, QStringLiteral("Valutazione"));
    }
    EXPECT_EQ(ctx.app.Connection.firstRow(QStringLiteral("SELECT count(*) FROM valutazioni"))->value(0).toInt(), 0);
}

}  // namespace
