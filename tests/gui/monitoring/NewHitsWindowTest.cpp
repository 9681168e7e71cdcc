// The new hits of re-screenings in the desktop, offscreen in the real main window: the notice after
// the welcome window with the count and the list update, the "Nuovi riscontri" window with its
// columns, operator filter and header sorting, the detail opened with Enter and left with Esc, a
// decision through the dialog that removes its row and is stored; nothing when all is decided, and
// a database that cannot be read said as such. The listing and the decision also on PostgreSQL.

#include "NewHitsSubjects.h"

#include "app/ProgramWindows.h"
#include "data/HitDecisions.h"
#include "data/NewHitsList.h"
#include "data/ScreenedSubjects.h"
#include "data/SqlText.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/NewHitsNotice.h"
#include "gui/mainwindow/WelcomeWindow.h"
#include "gui/monitoring/NewHitsWindow.h"
#include "gui/outcome/DecisionDialog.h"
#include "gui/outcome/DetailWindow.h"
#include "gui/widgets/GridModule.h"
#include "platform/LoginName.h"
#include "support/FakeSoapServer.h"
#include "support/GridCells.h"
#include "support/KeyTyping.h"
#include "support/PostgresRunRole.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"
#include "support/TopLevelWindows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the real main window against a temporary program folder, scripted dialogs and the fake SOAP
// server; each test adds the subjects, goes past the welcome window with start(), then works on
// the notice or the "Nuovi riscontri" window.
class NewHitsDesktop : public ::testing::Test {
public:
    // The detail requests the service received (the status bar asks the service for its state too).
    std::vector<RecordedRequest> detailRequests() const
    {
        // The status bar's own requests go to the same server, so only bodies naming
        // "cerca_dettaglio" are kept.
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : server.requests()) {
            if (request.body.find("cerca_dettaglio") != std::string::npos)
                found.push_back(request);
        }
        return found;
    }


protected:
    // ctx is built from dir and dialogs, which works because both are declared before it.
    NewHitsDesktop() : ctx(dir.context(dialogs))
    {
        ctx.app.Connection = Database::Open(dir.connectionString());
        ctx.service.host = server.hostAndPort();
        // Whatever the program would do to end itself is replaced by nothing, so a test cannot end
        // the run that way.
        ctx.endProgram = [](int) {};
    }

    ~NewHitsDesktop() override
    {
        // The main window goes first, then any top-level window still around, such as a dialog
        // left open.
        frame.reset();
        DeleteTopLevelWindows();
    }

    const Database& db() const { return ctx.app.Connection; }

    void addTheSubjects() const { AddNewHitsSubjects(db()); }
    void decide(const char* op, const char* subject, const ScreenedHit& hit, const QString& decision) const
    {
        Decide(db(), op, subject, hit, decision);
    }

    // The main window as the program shows it, past the welcome window.
    void start()
    {
        frame = std::make_unique<FA>(ctx, ProgramWindowParts());
        frame->show();
        frame->load();
        // The notice has to wait for the welcome window; seeing it here means it came too early.
        ASSERT_FALSE(notice()->isVisible()) << "shown over the welcome window";
        auto* welcome = frame->findChild<FINI*>();
        ASSERT_NE(welcome, nullptr);
        QTest::mouseClick(welcome->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        // Pending deferred deletions are delivered, so the welcome window closed by the click is
        // really gone before the test goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    NewHitsNotice* notice() const { return frame->newHitsNotice(); }

    QWidget* frontChild() const
    {
        QMdiSubWindow* active = frame->mdiArea()->activeSubWindow();
        // Null when no child window is active.
        return active ? active->widget() : nullptr;
    }

    FNuovi* openFromMenu()
    {
        frame->menuItem(QStringLiteral("NUOVI"))->trigger();
        // Null if the menu item brought anything other than FNuovi to the front.
        return qobject_cast<FNuovi*>(frontChild());
    }

    static void clickRow(QTreeWidget* grid, const QString& listId)
    {
        // The column is looked up by its caption, so a change in column order does not break the
        // helper.
        const int column = ColumnCaptioned(grid, QStringLiteral("Id"));
        for (int row = 0; row < grid->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = grid->topLevelItem(row);
            if (item->text(column) == listId) {
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(item).center());
                // A fatal assertion here only returns from this helper; the calling test goes on.
                ASSERT_EQ(grid->currentItem(), item);
                return;
            }
        }
        // Reached only when no row has that Id.
        FAIL() << "no row " << listId.toStdString();
    }

    // The dialog is found as the active modal widget; null when none is open or the modal one is
    // another type.
    static DecisionDialog* openDialog() { return qobject_cast<DecisionDialog*>(QApplication::activeModalWidget()); }

    // F2 on the hit's row, the decision clicked, the reason typed, "Conferma" clicked.
    void decideInWindow(FNuovi* window, const QString& listId, QRadioButton* DecisionDialog::*choice, const QString& reason)
    {
        clickRow(window->LVNuovi, listId);
        QTest::keyClick(window->LVNuovi, Qt::Key_F2);
        DecisionDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        // The member pointer picks which of the dialog's choices is clicked.
        QRadioButton* button = dialog->*choice;
        // Clicked near its left edge, at mid height, instead of at the centre.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        TypeKeys(dialog->Reason, reason);
        // A refused confirmation leaves the dialog open, which the false-positive test relies on.
        QTest::mouseClick(dialog->Confirm, Qt::LeftButton);
    }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    FakeSoapServer server;
    AppContext ctx;
    std::unique_ptr<FA> frame;
};

TEST_F(NewHitsDesktop, NoticeAfterTheWelcomeWindowCountsTheSubjectsAndOpensTheWindow)
{
    addTheSubjects();
    start();
    // Three subjects: the two of OP1 and VERDI, whose TALEB hit is undecided; 05/03/2026 is the
    // latest March date among the undecided hits (02, 04 and 05 March).
    ASSERT_TRUE(notice()->isVisible());
    // VERDI's latest new hit came with the UN list of 5 March.
    EXPECT_EQ(notice()->text->text(),
              QStringLiteral("3 soggetti con nuovi riscontri dopo l'aggiornamento delle liste del 05/03/2026"));
    // Over the child windows, not in the status bar, and no message box to answer.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(u'|').toStdString();
    // The notice's top lies above the MDI area's top, both measured in the main window's
    // coordinates.
    EXPECT_LT(notice()->mapTo(frame.get(), QPoint(0, 0)).y(), frame->mdiArea()->mapTo(frame.get(), QPoint(0, 0)).y());

    QTest::mouseClick(notice()->open, Qt::LeftButton);
    auto* window = qobject_cast<FNuovi*>(frontChild());
    ASSERT_NE(window, nullptr);
    // Opening the window takes the notice away.
    EXPECT_FALSE(notice()->isVisible());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("KIVO V1.0 - Ricerca in Black List Ue/Usa - [Nuovi riscontri]"));
    // One row per undecided hit: UE 101, USA 7788, TALEB QDi.1.
    EXPECT_EQ(window->LVNuovi->topLevelItemCount(), 3);

    // Esc closes it, as the other child windows; the register comes back to the front.
    QTest::keyClick(window->LVNuovi, Qt::Key_Escape);
    // Esc only schedules the window's deletion; it has to be delivered before the front child is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frontChild(), frame->operatorRegister());
    // The menu opens it any time; the toolbar's "Annulla" closes it too.
    EXPECT_EQ(frame->menuItem(QStringLiteral("NUOVI"))->text(), QStringLiteral("Nuovi riscontri"));
    EXPECT_NE(openFromMenu(), nullptr);
    // The toolbar action "ANN" closes the window just as Esc does.
    frame->toolbarButton(QStringLiteral("ANN"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frontChild(), frame->operatorRegister());
}

TEST_F(NewHitsDesktop, NoticeCanBePutAwayForTheSession)
{
    addTheSubjects();
    start();
    ASSERT_TRUE(notice()->isVisible());
    // Dismissing hides the notice without opening the window.
    QTest::mouseClick(notice()->dismiss, Qt::LeftButton);
    EXPECT_FALSE(notice()->isVisible());
    // Back to the register after another window: it is not said again.
    frame->openOperatorRegister();
    // Showing the register again does not bring the dismissed notice back.
    EXPECT_FALSE(notice()->isVisible());
}

TEST_F(NewHitsDesktop, NothingIsShownWhenEveryNewHitIsDecided)
{
    addTheSubjects();
    // With these three decisions no hit is left undecided.
    decide("OP1", "MARIO ROSSI", Hit("UE", "101", "ROSSI MARIO"), kDecisionConfirmedMatch);
    decide("OP1", "RSSMRA80A01H501U", Hit("USA", "7788", "ROSSI, MARIO"), kDecisionFalsePositive);
    decide("OP2", "GIUSEPPE VERDI", Hit("TALEB", "QDi.1", "VERDI GIUSEPPE"), kDecisionFalsePositive);
    start();
    // No notice at all when nothing is left to decide.
    EXPECT_FALSE(notice()->isVisible());

    FNuovi* window = openFromMenu();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->LVNuovi->topLevelItemCount(), 0);
    EXPECT_EQ(window->lbConteggio->text(), QStringLiteral("Nessun nuovo riscontro da valutare"));
    EXPECT_FALSE(window->CmDettaglio->isEnabled());
    // With no rows, both the detail and the decision buttons are disabled.
    EXPECT_FALSE(window->CmValuta->isEnabled());
    QTest::keyClick(window->LVNuovi, Qt::Key_Return);
    QTest::keyClick(window->LVNuovi, Qt::Key_F2);
    // Enter and F2 on the empty list start no detail request and open no dialog.
    EXPECT_TRUE(detailRequests().empty());
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(NewHitsDesktop, ADatabaseThatCannotBeReadIsSaidNotTakenForNothingNew)
{
    addTheSubjects();
    // Dropping the subjects' table makes the check fail instead of finding nothing.
    db().execute(QStringLiteral("DROP TABLE soggetti_controllati"));
    start();
    ASSERT_TRUE(notice()->isVisible());
    EXPECT_TRUE(notice()->text->text().startsWith(QStringLiteral("Non è stato possibile controllare se ci sono nuovi riscontri")))
        << notice()->text->text().toStdString();
    // There is nothing to open, so the notice offers no button for it.
    EXPECT_FALSE(notice()->open->isVisible());

    // The window says so too, and lists nothing.
    openFromMenu();
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().title, QStringLiteral("Nuovi riscontri"));
    // The failure comes as a critical message titled after the window.
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Critical);
}

TEST_F(NewHitsDesktop, WindowListsEachUndecidedHitWithItsSubjectAndListDates)
{
    addTheSubjects();
    start();
    FNuovi* window = openFromMenu();
    ASSERT_NE(window, nullptr);
    QTreeWidget* grid = window->LVNuovi;
    // The screenings are stored as the test runs, so the check date is today's; it is only
    // compared on the first row.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Each row lists only the captions it checks; the subject is shown as it was searched ("Mario
    // Rossi", "rssmra80a01h501u"), the kind N or C as its words, and both list dates as
    // dd/MM/yyyy.
    const std::vector<std::vector<std::pair<const char*, QString>>> rows = {
        {{"Operatore", "OP1"}, {"Soggetto", "Mario Rossi"}, {"Tipo", "Nominativo"}, {"Lista", "UE"}, {"Id", "101"},
         {"Nominativo in lista", "ROSSI MARIO"}, {"Data lista precedente", "10/01/2026"},
         {"Data lista attuale", "02/03/2026"}, {"Data controllo", today}},
        {{"Operatore", "OP1"}, {"Soggetto", "rssmra80a01h501u"}, {"Tipo", "Codice fiscale / P.IVA"}, {"Lista", "USA"},
         {"Id", "7788"}, {"Nominativo in lista", "ROSSI, MARIO"}, {"Data lista precedente", "11/01/2026"},
         {"Data lista attuale", "04/03/2026"}},
        {{"Operatore", "OP2"}, {"Soggetto", "Giuseppe Verdi"}, {"Lista", "TALEB"}, {"Id", "QDi.1"},
         {"Data lista precedente", "12/01/2026"}, {"Data lista attuale", "05/03/2026"}},
    };
    // Checked first so that the loop below never indexes a row that is not there.
    ASSERT_EQ(grid->topLevelItemCount(), static_cast<int>(rows.size()));
    for (size_t row = 0; row < rows.size(); ++row) {
        for (const auto& [caption, text] : rows[row]) {
            const int column = ColumnCaptioned(grid, QLatin1String(caption));
            // A caption missing from the header stops the test instead of reading column -1.
            ASSERT_GE(column, 0) << caption;
            EXPECT_EQ(grid->topLevelItem(static_cast<int>(row))->text(column), text) << row << " " << caption;
        }
    }
    // The counting label follows the number of listed rows.
    EXPECT_EQ(window->lbConteggio->text(), QStringLiteral("Nuovi riscontri da valutare: 3"));
    // The hit already decided and the subject with nothing new are not there.
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Id")), "101,7788,QDi.1");
}

TEST_F(NewHitsDesktop, OperatorFilterAndHeaderClicksOrderTheRows)
{
    addTheSubjects();
    start();
    FNuovi* window = openFromMenu();
    ASSERT_NE(window, nullptr);
    QTreeWidget* grid = window->LVNuovi;
    QComboBox* operators = window->cbOperatore;
    QStringList items;
    for (int index = 0; index < operators->count(); ++index)
        items << operators->itemText(index);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Tutti gli operatori"), QStringLiteral("OP1 - STUDIO ROSSI"),
                                  QStringLiteral("OP2 - BANCA VERDI")}));

    // Chosen with the keys, as a user does on the focused box.
    operators->setFocus();
    // Down goes to OP1 (its two hits), Down again to OP2 (QDi.1 only), Home back to all operators.
    const std::pair<Qt::Key, const char*> steps[] = {
        {Qt::Key_Down, "101,7788"}, {Qt::Key_Down, "QDi.1"}, {Qt::Key_Home, "101,7788,QDi.1"}};
    for (const auto& [key, ids] : steps) {
        QTest::keyClick(operators, key);
        EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Id")), ids) << operators->currentText().toStdString();
    }

    // A date column sorts by the date, latest first at the first click.
    ClickGridHeader(grid, QStringLiteral("Data lista attuale"));
    // Latest first: TALEB 05/03, USA 04/03, UE 02/03.
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Id")), "QDi.1,7788,101");
    ClickGridHeader(grid, QStringLiteral("Data lista attuale"));
    // The second click on the same header reverses the order.
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Id")), "101,7788,QDi.1");
    ClickGridHeader(grid, QStringLiteral("Lista"));
    // A text column is also ordered descending at its first click.
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Lista")), "USA,UE,TALEB");
}

TEST_F(NewHitsDesktop, EnterOpensTheHitsDetailAndEscComesBackToTheList)
{
    addTheSubjects();
    start();
    // A search made before in the register: its outcome's operator and subject.
    ctx.search.OperatorCode = QStringLiteral("OP9");
    ctx.search.OutcomeSubject = QStringLiteral("LUIGI BIANCHI");
    FNuovi* window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // Only the next request gets this detail answer.
    server.answerNext({.body = DetailAnswer({{"HCOGNOME|NOME", "XROSSI|MARIO"}})});
    clickRow(window->LVNuovi, QStringLiteral("7788"));
    // Enter on the current row opens its detail.
    QTest::keyClick(window->LVNuovi, Qt::Key_Return);

    auto* detail = qobject_cast<FDett*>(frontChild());
    ASSERT_NE(detail, nullptr) << dialogs.texts().join(u'|').toStdString();
    const std::vector<RecordedRequest> requests = detailRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The request names the hit's id and its list.
    EXPECT_NE(requests[0].body.find("7788"), std::string::npos) << requests[0].body;
    EXPECT_NE(requests[0].body.find("USA"), std::string::npos) << requests[0].body;
    // d1 shows the row's listed name, which differs from the names in the prepared answer.
    EXPECT_EQ(detail->d1->text(), QStringLiteral("ROSSI, MARIO"));
    EXPECT_EQ(detail->d3->text(), QStringLiteral("7788"));
    // The operator's code and its name from OPE.
    EXPECT_EQ(detail->vRag->text(), QStringLiteral("OP1 - STUDIO ROSSI"));
    EXPECT_GT(detail->LVDett->topLevelItemCount(), 0);
    // Its report and decision are the subject's while it shows this hit.
    EXPECT_EQ(ctx.search.OperatorCode, QStringLiteral("OP1"));
    EXPECT_EQ(ctx.search.OutcomeSubject, QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_EQ(ctx.search.ListDateUSA, QStringLiteral("2026-03-04"));

    QTest::keyClick(detail->LVDett, Qt::Key_Escape);
    // Esc schedules the detail's deletion; delivering it brings the list back to the front.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frontChild(), window);
    EXPECT_EQ(ctx.search.OperatorCode, QStringLiteral("OP9"));
    // The earlier search context is given back as it was.
    EXPECT_EQ(ctx.search.OutcomeSubject, QStringLiteral("LUIGI BIANCHI"));

    // A double click does the same.
    server.answerNext({.body = DetailAnswer({{"HCOGNOME|NOME", "XVERDI|GIUSEPPE"}})});
    clickRow(window->LVNuovi, QStringLiteral("QDi.1"));
    QTreeWidgetItem* item = window->LVNuovi->currentItem();
    // The first click of the double click lands on the row already current, so the same row's
    // detail opens.
    QTest::mouseDClick(window->LVNuovi->viewport(), Qt::LeftButton, {}, window->LVNuovi->visualItemRect(item).center());
    detail = qobject_cast<FDett*>(frontChild());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->d3->text(), QStringLiteral("QDi.1"));
}

TEST_F(NewHitsDesktop, AFailedDetailRequestIsSaidAndTheListStays)
{
    addTheSubjects();
    start();
    // A local port nothing listens on, so the detail request fails.
    ctx.service.host = QStringLiteral("127.0.0.1:%1").arg(UnusedLocalPort());
    ctx.search.OperatorCode = QStringLiteral("OP9");
    FNuovi* window = openFromMenu();
    ASSERT_NE(window, nullptr);
    clickRow(window->LVNuovi, QStringLiteral("101"));
    // The detail button does the same as Enter.
    QTest::mouseClick(window->CmDettaglio, Qt::LeftButton);
    // Exactly one message, and it is the failure.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Dettaglio ricerca"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("La ricerca non è stata eseguita")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(frontChild(), window);
    // The list stays in front and the search context is not switched to the hit.
    EXPECT_EQ(ctx.search.OperatorCode, QStringLiteral("OP9"));
}

TEST_F(NewHitsDesktop, ADecisionThroughTheDialogRemovesItsRowAndIsStored)
{
    addTheSubjects();
    start();
    // The outcome of an earlier search in the register: its run is not where these were found.
    ctx.search.OutcomeRunId = QStringLiteral("10/11/2012 - 09:00:00");
    FNuovi* window = openFromMenu();
    ASSERT_NE(window, nullptr);
    QTreeWidget* grid = window->LVNuovi;

    // Same rules as in the outcome window: a false positive needs its reason.
    decideInWindow(window, QStringLiteral("QDi.1"), &DecisionDialog::FalsePositive, QString());
    // The empty reason gives a single "Valutazione" message, while the dialog stays open and all
    // three rows stay.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Valutazione"));
    DecisionDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(grid->topLevelItemCount(), 3);
    TypeKeys(dialog->Reason, QStringLiteral("nato nel 1950, il cliente nel 1980"));
    QTest::mouseClick(dialog->Confirm, Qt::LeftButton);
    // The accepted dialog is no longer the active modal widget.
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Id")), "101,7788");
    // The removed row is also taken off the count.
    EXPECT_EQ(window->lbConteggio->text(), QStringLiteral("Nuovi riscontri da valutare: 2"));

    // Decisions are looked up by operator, subject, list and list Id.
    const auto stored = LatestDecision(db(), {QStringLiteral("OP2"), QStringLiteral("GIUSEPPE VERDI"),
                                              QStringLiteral("TALEB"), QStringLiteral("QDi.1")});
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->decision, kDecisionFalsePositive);
    EXPECT_EQ(stored->reason, QStringLiteral("nato nel 1950, il cliente nel 1980"));
    EXPECT_EQ(stored->listedName, QStringLiteral("VERDI GIUSEPPE"));
    // The search kind is the subject's own, "N" for VERDI.
    EXPECT_EQ(stored->searchKind, QStringLiteral("N"));
    // The user saved is the login name of whoever runs the tests.
    EXPECT_EQ(stored->user, LoginName());
    // The earlier run's id in the search context is not stored with the decision.
    EXPECT_TRUE(stored->runId.isEmpty()) << stored->runId.toStdString();

    // "Da verificare" decides nothing: the hit stays new.
    decideInWindow(window, QStringLiteral("101"), &DecisionDialog::ToVerify, QString());
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Id")), "101,7788");
    // A decision is stored for 101 all the same, yet its row stays listed.
    ASSERT_TRUE(LatestDecision(db(), {QStringLiteral("OP1"), QStringLiteral("MARIO ROSSI"), QStringLiteral("UE"),
                                      QStringLiteral("101")}).has_value());

    decideInWindow(window, QStringLiteral("7788"), &DecisionDialog::ConfirmedMatch, QStringLiteral("stesso codice fiscale"));
    // A confirmed match with a reason removes the row as well.
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("Id")), "101");

    // Opened again, the list is read from the database: the decided hits stay out.
    QTest::mouseClick(window->CmChiudi, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // Read again from the database: only the hit whose last decision was "Da verificare" comes
    // back.
    EXPECT_EQ(GridColumnTexts(window->LVNuovi, QStringLiteral("Id")), "101");
    // Still only the first message: nothing after it asked anything.
    EXPECT_EQ(dialogs.messages.size(), 1u) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(NewHitsDesktop, TabGoesFromTheListToTheButtonsAndBackToTheFilter)
{
    addTheSubjects();
    start();
    frame->activateWindow();
    // Focus is only tracked in an active window, so the main window is activated and awaited
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    FNuovi* window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // Opening the window puts the focus on the list.
    EXPECT_EQ(QApplication::focusWidget(), window->LVNuovi);
    // The buttons in turn, then the operator filter, then round to the list.
    const std::vector<QWidget*> order = {window->CmDettaglio, window->CmValuta, window->CmChiudi, window->cbOperatore,
                                         window->LVNuovi};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

// The same listing and decision on the client/server edition's engine.
class NewHitsDesktopOnPostgres : public NewHitsDesktop {
protected:
    void SetUp() override
    {
        // Without an ODBC data source the tests are skipped, not failed.
        if (!PostgresRunRole::Available())
            GTEST_SKIP() << "no ODBC data source (KIVO_ODBC_CONNECTION unset; see scripts/start-postgres.sh)";
        role = std::make_unique<PostgresRunRole>(QStringLiteral("nuovi"), 8);
        ctx.app.Connection = Database::Open(role->connectionString());
        // Only the columns of OPE are created here; the decision and subject tables come from the
        // program's own functions.
        db().execute(QStringLiteral("CREATE TABLE ope (ocod TEXT NOT NULL PRIMARY KEY, orag TEXT, opiva TEXT, ocf TEXT, "
                                    "oindi TEXT, ocap TEXT, oloca TEXT, opr TEXT)"));
        EnsureDecisionTable(db());
        EnsureScreenedSubjectsTable(db());
    }
    void TearDown() override
    {
        frame.reset();
        DeleteTopLevelWindows();
        // The connection is dropped here, before the role member is destroyed along with the
        // fixture.
        ctx.app.Connection = Database();
    }
    std::unique_ptr<PostgresRunRole> role;
};

TEST_F(NewHitsDesktopOnPostgres, ListsTheUndecidedHitsAndADecisionRemovesOne)
{
    addTheSubjects();
    start();
    ASSERT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->text->text(),
              QStringLiteral("3 soggetti con nuovi riscontri dopo l'aggiornamento delle liste del 05/03/2026"));
    QTest::mouseClick(notice()->open, Qt::LeftButton);
    auto* window = qobject_cast<FNuovi*>(frontChild());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GridColumnTexts(window->LVNuovi, QStringLiteral("Id")), "101,7788,QDi.1");
    window->cbOperatore->setFocus();
    // End picks the last operator, OP2, which has only QDi.1.
    QTest::keyClick(window->cbOperatore, Qt::Key_End);
    EXPECT_EQ(GridColumnTexts(window->LVNuovi, QStringLiteral("Id")), "QDi.1");

    decideInWindow(window, QStringLiteral("QDi.1"), &DecisionDialog::ConfirmedMatch, QStringLiteral("stessa persona"));
    // The only row left is taken away by the decision.
    EXPECT_EQ(window->LVNuovi->topLevelItemCount(), 0);
    const auto stored = LatestDecision(db(), {QStringLiteral("OP2"), QStringLiteral("GIUSEPPE VERDI"),
                                              QStringLiteral("TALEB"), QStringLiteral("QDi.1")});
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->decision, kDecisionConfirmedMatch);
    // Neither the listing nor the decision shows any message on this engine.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(u'|').toStdString();
}

}  // namespace
