// Decisions on hits in the outcome window offscreen: the three decisions from the context menu and
// from the keyboard, the required reason, a decision carried over to a repeated search, the outcome
// and detail reports read back with pdftotext, and the batch modes that keep no decisions.
#include "reports/ReportsFixture.h"

#include "data/HitDecisions.h"
#include "gui/outcome/DecisionDialog.h"
#include "gui/outcome/DetailWindow.h"
#include "gui/outcome/OutcomeDecisionActions.h"
#include "gui/outcome/OutcomeWindow.h"
#include "gui/widgets/GridModule.h"
#include "platform/LoginName.h"
#include "reports/OutcomeDecisions.h"
#include "support/KeyTyping.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Run identifier for the repeated searches, kept distinct from kRun so that hits, decisions and
// carried-over values of the two runs can be told apart.
const QString kSecondRun = QStringLiteral("10/11/2012 - 09:00:00");

// Each test starts with operator OP1 registered and current, and with three hits of list UE for
// kRun. The helpers drive the window the way a user does, then read decisions back from the
// valutazioni table.
class HitDecisionsWindowTest : public ReportsFixture {
protected:
    HitDecisionsWindowTest() {
        // The tests later look up ROSSI MARIO as id 1002. ROSSI MARIO is the second name in this
        // list and in kSecondRun's list, and both runs give it that id.
        addOperator(QStringLiteral("OP1"), QStringLiteral("STUDIO ROSSI"), QStringLiteral("01234567890"),
                    QStringLiteral("MILANO"), QStringLiteral("MI"));
        useOperator(QStringLiteral("OP1"));
        addHits(kRun, {QStringLiteral("BIANCHI LUIGI"), QStringLiteral("ROSSI MARIO"), QStringLiteral("VERDI ANNA")},
                QStringLiteral("UE"));
    }
    // Sets the application's current operator and the search's operator code in one chained
    // assignment. Stored decisions are keyed by operator, so the two values must always agree.
    void useOperator(const QString& code) { ctx.app.CurrentOperator = ctx.search.OperatorCode = code; }
    // Sets the run identifier before the window is shown, so the grid lists that run's hits.
    // Decisions are saved under the subject "MARIO ROSSI", so the default "Mario Rossi" shows that
    // the typed text is normalised before it keys anything.
    FEsito* showOutcome(const QString& run = kRun, const QString& searched = QStringLiteral("Mario Rossi")) {
        ctx.search.RunId = run;
        ShowOutcomeWindow(ctx, searched);
        return OpenWindow<FEsito>();
    }
    // Finds the column by its header caption instead of its index, so the tests keep working if
    // columns move. The row must exist.
    static QString cell(QTreeWidget* grid, int row, const QString& caption) {
        return grid->topLevelItem(row)->text(ColumnCaptioned(grid, caption));
    }
    // Returns the first row whose Nominativo equals name, or -1 when there is none. Callers guard
    // this with ASSERT_GE before using the row.
    static int rowOf(QTreeWidget* grid, const QString& name) {
        for (int row = 0; row < grid->topLevelItemCount(); ++row)
            if (cell(grid, row, QStringLiteral("Nominativo")) == name)
                return row;
        return -1;
    }
    // A right click on the row, as the window system delivers it.
    static QMenu* rightClick(QTreeWidget* grid, int row) {
        // Aims at the centre of the row in viewport coordinates. The global position in the event
        // is the one a menu would be placed at.
        const QPoint at = grid->visualItemRect(grid->topLevelItem(row)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        // sendEvent delivers the event synchronously. The menu can then be read right away only
        // because the window opens it without a blocking exec.
        QApplication::sendEvent(grid->viewport(), &event);
        // Null when the window shows no menu, as for the no-results row or in batch mode.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static DecisionDialog* openDialog() {
        // Null when no decision dialog is modal. The tests use this both to get the dialog and to
        // check that it has closed.
        return qobject_cast<DecisionDialog*>(QApplication::activeModalWidget());
    }
    std::optional<HitDecision> stored(const QString& id, const QString& op = QStringLiteral("OP1")) const {
        // The key is operator, normalised subject, list and listed id. The result is nullopt when
        // nothing has been recorded for that hit.
        return LatestDecision(ctx.app.Connection,
                              {op, QStringLiteral("MARIO ROSSI"), QStringLiteral("UE"), id});
    }
    int storedRows() const {
        // Counts every stored row. Each confirm adds a row, so deciding the same hit again in a
        // later run gives two rows.
        return ctx.app.Connection.firstRow(QStringLiteral("SELECT count(*) FROM valutazioni"))->value(0).toInt();
    }
    // Decides on a row through its context menu and the dialog, as a user does.
    void decideByMenu(QTreeWidget* grid, int row, const QString& decision, const QString& reason) {
        QMenu* menu = rightClick(grid, row);
        ASSERT_TRUE(menu);
        // Menu actions are found by an object name equal to the decision text.
        QAction* action = menu->findChild<QAction*>(decision);
        ASSERT_TRUE(action);
        action->trigger();
        // The menu is closed first so that the decision dialog is the active modal widget that
        // openDialog finds.
        menu->close();
        DecisionDialog* dialog = openDialog();
        ASSERT_TRUE(dialog);
        // The dialog may open prefilled with the hit's current or carried-over reason, so it is
        // cleared before typing.
        dialog->Reason->clear();
        TypeKeys(dialog->Reason, reason);
        QTest::mouseClick(dialog->Confirm, Qt::LeftButton);
    }
    QString printOutcome(FEsito* window, const QString& name) {
        // The PDF is written into the program folder. Answering the next save dialog with that
        // path lets the CmPDF click go through without a real dialog.
        const QString file = program.filePath(name);
        dialogs.answerNextSave(file);
        QTest::mouseClick(window->CmPDF, Qt::LeftButton);
        EXPECT_TRUE(PdfChecks(file)) << name.toStdString();
        return PdfText(file);
    }
};

// Decision, Reason and Carried-over columns sit after Id, and every undecided hit shows
// kDecisionToVerify with an empty reason.
TEST_F(HitDecisionsWindowTest, EveryHitShowsItsDecisionBesideItStartingFromToVerify) {
    FEsito* window = showOutcome();
    QTreeWidget* grid = window->LVEsito;
    for (const QString& caption : {kDecisionCaption, kReasonCaption, kCarriedOverCaption})
        EXPECT_GT(ColumnCaptioned(grid, caption), ColumnCaptioned(grid, QStringLiteral("Id"))) << caption.toStdString();
    for (int row = 0; row < grid->topLevelItemCount(); ++row) {
        EXPECT_EQ(cell(grid, row, kDecisionCaption), kDecisionToVerify);
        EXPECT_EQ(cell(grid, row, kReasonCaption), QString());
    }
}

// One case per decision. Only To Verify is confirmed with an empty reason, because the other two
// require one. The apostrophe and accented letter check that the reason is stored exactly as
// typed.
TEST_F(HitDecisionsWindowTest, ContextMenuGivesEachOfTheThreeDecisionsAndSavesOnConfirm) {
    FEsito* window = showOutcome();
    QTreeWidget* grid = window->LVEsito;
    const struct {
        const char* name;
        QString decision;
        QString reason;
    } cases[] = {
        {"ROSSI MARIO", kDecisionFalsePositive, QStringLiteral("data di nascita diversa: l'omonimo è del '61")},
        {"VERDI ANNA", kDecisionConfirmedMatch, QStringLiteral("segnalato il 12/03")},
        {"BIANCHI LUIGI", kDecisionToVerify, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = rowOf(grid, QString::fromUtf8(c.name));
        ASSERT_GE(row, 0);
        decideByMenu(grid, row, c.decision, c.reason);
        // Confirming must close the dialog. The failure message says what went wrong when it
        // stays.
        EXPECT_EQ(openDialog(), nullptr) << "the dialog stays open after Conferma";
        const QString id = cell(grid, row, QStringLiteral("Id"));
        const auto decision = stored(id);
        ASSERT_TRUE(decision.has_value());
        EXPECT_EQ(decision->decision, c.decision);
        EXPECT_EQ(decision->reason, c.reason);
        EXPECT_EQ(decision->listedName, QString::fromUtf8(c.name));
        // "N" is the name search kind, which applies here because this test never sets SearchKind.
        EXPECT_EQ(decision->searchKind, QStringLiteral("N"));
        EXPECT_EQ(decision->user, LoginName());
        // The stored run is the search in which the decision was confirmed. The carried-over test
        // depends on this.
        EXPECT_EQ(decision->runId, kRun);
        EXPECT_EQ(cell(grid, row, kDecisionCaption), c.decision);
        EXPECT_EQ(cell(grid, row, kReasonCaption), c.reason);
    }
    // Saved when confirmed: closing the window loses nothing.
    window->close();
    // Three confirms give three rows, one per hit, all already stored before the window closed.
    EXPECT_EQ(storedRows(), 3);
}

TEST_F(HitDecisionsWindowTest, KeyboardOpensTheMenuAndTheDialogAndConfirms) {
    FEsito* window = showOutcome();
    QTreeWidget* grid = window->LVEsito;
    const int row = rowOf(grid, QStringLiteral("VERDI ANNA"));
    // The grid gets focus and a current row because Shift+F10 and F2 act on the current row of the
    // focused grid.
    grid->setFocus();
    grid->setCurrentItem(grid->topLevelItem(row));

    // Shift+F10 opens the menu on the current row, with its current decision checked.
    QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    // VERDI ANNA is still undecided, so the menu marks To Verify.
    EXPECT_TRUE(menu->findChild<QAction*>(kDecisionToVerify)->isChecked());
    menu->close();

    // F2 opens the dialog; the arrow keys choose, the reason is typed, Ctrl+Return confirms.
    QTest::keyClick(grid, Qt::Key_F2);
    DecisionDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->ToVerify->isChecked());
    // The dialog is activated and the test waits for it, so that the arrow keys and focus changes
    // act offscreen.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    dialog->ToVerify->setFocus();
    // The radio buttons go in the order To Verify, False Positive, Confirmed Match, so two Down
    // presses reach Confirmed Match.
    QTest::keyClick(dialog->ToVerify, Qt::Key_Down);
    QTest::keyClick(dialog->FalsePositive, Qt::Key_Down);
    EXPECT_TRUE(dialog->ConfirmedMatch->isChecked());
    dialog->Reason->setFocus();
    QTest::keyClicks(dialog->Reason, QStringLiteral("riga uno"));
    // A plain Return adds a line break to the reason. Only Ctrl+Return confirms.
    QTest::keyClick(dialog->Reason, Qt::Key_Return);
    QTest::keyClicks(dialog->Reason, QStringLiteral("riga due"));
    QTest::keyClick(dialog->Reason, Qt::Key_Return, Qt::ControlModifier);

    EXPECT_EQ(openDialog(), nullptr);
    const auto decision = stored(cell(grid, row, QStringLiteral("Id")));
    ASSERT_TRUE(decision.has_value());
    EXPECT_EQ(decision->decision, kDecisionConfirmedMatch);
    // The line break typed with Return is kept in the stored reason.
    EXPECT_EQ(decision->reason, QStringLiteral("riga uno\nriga due"));
}

TEST_F(HitDecisionsWindowTest, FalsePositiveAndConfirmedMatchNeedAReason) {
    FEsito* window = showOutcome();
    QTreeWidget* grid = window->LVEsito;
    // Row 0 is BIANCHI LUIGI, which is undecided.
    grid->setCurrentItem(grid->topLevelItem(0));
    for (const QString& decision : {kDecisionFalsePositive, kDecisionConfirmedMatch}) {
        // Opens the dialog for the current row with the given decision already chosen, without
        // going through the menu.
        DecisionDialog* dialog = window->Decisions->openDialog(decision);
        ASSERT_TRUE(dialog);
        // The message list is cleared so that the size check counts only this confirm.
        dialogs.messages.clear();
        // A reason of blanks only counts as no reason.
        QTest::keyClicks(dialog->Reason, QStringLiteral("   "));
        QTest::mouseClick(dialog->Confirm, Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text,
                  QStringLiteral("Indicare il motivo della valutazione \"") + decision + QStringLiteral("\"."));
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Valutazione"));
        // The dialog stays open so the user can still add the reason.
        EXPECT_EQ(openDialog(), dialog) << "the dialog closed without a reason";
        QTest::mouseClick(dialog->Cancel, Qt::LeftButton);
    }
    // Both refused confirms left nothing stored and no change in the grid.
    EXPECT_EQ(storedRows(), 0);
    EXPECT_EQ(cell(grid, 0, kDecisionCaption), kDecisionToVerify);

    // Beyond 500 characters the reason is cut where the user sees it.
    DecisionDialog* dialog = window->Decisions->openDialog(kDecisionFalsePositive);
    ASSERT_TRUE(dialog);
    // Sets 20 characters more than the limit. The editor keeps only the first kMaxReasonLength,
    // and the counter then reads "500 / 500".
    dialog->Reason->setPlainText(QString(kMaxReasonLength + 20, u'x'));
    EXPECT_EQ(dialog->Reason->toPlainText().size(), kMaxReasonLength);
    EXPECT_EQ(dialog->ReasonCount->text(), QStringLiteral("500 / 500"));
    QTest::mouseClick(dialog->Confirm, Qt::LeftButton);
    // The cut text is what gets saved, so the stored reason is also kMaxReasonLength long.
    EXPECT_EQ(stored(cell(grid, 0, QStringLiteral("Id")))->reason.size(), kMaxReasonLength);
}

// Esc (like "Annulla" and the close box) does not throw a typed reason away unasked.
TEST_F(HitDecisionsWindowTest, EscAsksBeforeThrowingAwayATypedReason) {
    FEsito* window = showOutcome();
    QTreeWidget* grid = window->LVEsito;
    grid->setFocus();
    grid->setCurrentItem(grid->topLevelItem(0));

    // Nothing typed: Esc closes at once.
    QTest::keyClick(grid, Qt::Key_F2);
    DecisionDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    // With an empty reason there is nothing to lose, so no question is asked.
    QTest::keyClick(dialog->Reason, Qt::Key_Escape);
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_TRUE(dialogs.messages.empty());

    QTest::keyClick(grid, Qt::Key_F2);
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    TypeKeys(dialog->Reason, QStringLiteral("nato nel 1961, l'omonimo nel 1957"));
    QTest::keyClick(dialog->Reason, Qt::Key_Escape);  // answered No, the default button
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The question is Yes/No with No as the default, so a hasty Enter keeps the typed reason.
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(dialogs.messages[0].defaultButton, MessageAnswer::No);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Valutazione"));
    EXPECT_EQ(openDialog(), dialog);
    // After No, the dialog stays open with the reason unchanged.
    EXPECT_EQ(dialog->Reason->toPlainText(), QStringLiteral("nato nel 1961, l'omonimo nel 1957"));

    // With Yes queued, the next Esc throws the reason away and closes the dialog without saving.
    dialogs.answerNextMessage(MessageAnswer::Yes);
    QTest::keyClick(dialog->Reason, Qt::Key_Escape);
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(storedRows(), 0);
    EXPECT_EQ(cell(grid, 0, kDecisionCaption), kDecisionToVerify);
}

TEST_F(HitDecisionsWindowTest, AFailedSaveIsSaidAndTheDialogKeepsWhatWasTyped) {
    FEsito* window = showOutcome();
    QTreeWidget* grid = window->LVEsito;
    grid->setCurrentItem(grid->topLevelItem(0));
    DecisionDialog* dialog = window->Decisions->openDialog(kDecisionFalsePositive);
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->Reason, QStringLiteral("omonimo"));
    // Renaming the table makes the save fail with a real database error while the dialog is open.
    ctx.app.Connection.execute(QStringLiteral("ALTER TABLE valutazioni RENAME TO valutazioni_altrove"));
    QTest::mouseClick(dialog->Confirm, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Only the start of the message is fixed. The rest of the text comes from the failed save.
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("La valutazione non è stata salvata.")));
    EXPECT_EQ(openDialog(), dialog);
    EXPECT_EQ(dialog->Reason->toPlainText(), QStringLiteral("omonimo"));
    // The grid shows a decision only after it is stored, so the row is still To Verify.
    EXPECT_EQ(cell(grid, 0, kDecisionCaption), kDecisionToVerify);

    // With the table name restored, confirming again saves the choice and reason that were kept in
    // the dialog.
    ctx.app.Connection.execute(QStringLiteral("ALTER TABLE valutazioni_altrove RENAME TO valutazioni"));
    QTest::mouseClick(dialog->Confirm, Qt::LeftButton);
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(cell(grid, 0, kDecisionCaption), kDecisionFalsePositive);
}

TEST_F(HitDecisionsWindowTest, ARepeatedSearchCarriesTheDecisionOverUntilConfirmed) {
    FEsito* window = showOutcome();
    const int row = rowOf(window->LVEsito, QStringLiteral("ROSSI MARIO"));
    decideByMenu(window->LVEsito, row, kDecisionFalsePositive, QStringLiteral("codice fiscale diverso"));
    // The stored time is turned into its display form, because the Carried-over column of the next
    // run shows it that way.
    const QString when = DecisionTimeForDisplay(stored(QStringLiteral("1002"))->dateTime);
    window->close();

    // The same operator searches the same subject again (typed otherwise, the same once normalised).
    addHits(kSecondRun, {QStringLiteral("ROSSI MARIA"), QStringLiteral("ROSSI MARIO")}, QStringLiteral("UE"));
    // "MARIO, rossi" normalises to the same subject as "Mario Rossi", so the decision on id 1002
    // carries over.
    window = showOutcome(kSecondRun, QStringLiteral("MARIO, rossi"));
    QTreeWidget* grid = window->LVEsito;
    const int again = rowOf(grid, QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(cell(grid, again, kDecisionCaption), kDecisionFalsePositive);
    EXPECT_EQ(cell(grid, again, kReasonCaption), QStringLiteral("codice fiscale diverso"));
    // A carried-over row shows when the earlier decision was made.
    EXPECT_EQ(cell(grid, again, kCarriedOverCaption), when);
    // Another listed entry (id 1001): nothing to carry over.
    EXPECT_EQ(cell(grid, rowOf(grid, QStringLiteral("ROSSI MARIA")), kDecisionCaption), kDecisionToVerify);

    // Confirmed in this search: a new row, no longer carried over.
    grid->setFocus();
    grid->setCurrentItem(grid->topLevelItem(again));
    QTest::keyClick(grid, Qt::Key_F2);
    DecisionDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    // The dialog opens prefilled with the carried-over decision and reason, so confirming it
    // unchanged is enough.
    EXPECT_TRUE(dialog->FalsePositive->isChecked());
    EXPECT_EQ(dialog->Reason->toPlainText(), QStringLiteral("codice fiscale diverso"));
    QTest::mouseClick(dialog->Confirm, Qt::LeftButton);
    // Once confirmed in this run, the decision is no longer shown as carried over.
    EXPECT_EQ(cell(grid, again, kCarriedOverCaption), QString());
    EXPECT_EQ(stored(QStringLiteral("1002"))->runId, kSecondRun);
    // The first run's row is kept, and the new confirm adds a second one.
    EXPECT_EQ(storedRows(), 2);
    window->close();

    // Another operator's search of the same subject carries nothing over.
    addOperator(QStringLiteral("OP2"), QStringLiteral("STUDIO BIANCHI"), QString(), QString(), QString());
    useOperator(QStringLiteral("OP2"));
    window = showOutcome(kSecondRun, QStringLiteral("ROSSI MARIO"));
    // Decisions are keyed by operator, so OP2 sees ROSSI MARIO as undecided.
    EXPECT_EQ(cell(window->LVEsito, rowOf(window->LVEsito, QStringLiteral("ROSSI MARIO")), kDecisionCaption),
              kDecisionToVerify);
}

// Typed with other blanks or in another case, a subject is the one the search finds the same hits
// for: its decisions come along.
TEST_F(HitDecisionsWindowTest, ASubjectTypedWithOtherBlanksOrCaseKeepsItsDecisions) {
    // The subject is built from the typed text, whatever hits the run lists, so "BIN LADEN" keys
    // the decision on ROSSI MARIO.
    FEsito* window = showOutcome(kRun, QStringLiteral("BIN LADEN"));
    decideByMenu(window->LVEsito, rowOf(window->LVEsito, QStringLiteral("ROSSI MARIO")), kDecisionFalsePositive,
                 QStringLiteral("altra persona"));
    window->close();
    // The same listed entry (UE 1002) found again.
    addHits(kSecondRun, {QStringLiteral("ROSSI MARIA"), QStringLiteral("ROSSI MARIO")}, QStringLiteral("UE"));
    // Extra inner blanks, lower case, and leading or trailing blanks must all give the same
    // subject key.
    for (const char* typed : {"BIN  LADEN", "bin laden", "  Bin   Laden "}) {
        window = showOutcome(kSecondRun, QString::fromUtf8(typed));
        ASSERT_TRUE(window) << typed;
        const int row = rowOf(window->LVEsito, QStringLiteral("ROSSI MARIO"));
        EXPECT_EQ(cell(window->LVEsito, row, kDecisionCaption), kDecisionFalsePositive) << typed;
        EXPECT_EQ(cell(window->LVEsito, row, kReasonCaption), QStringLiteral("altra persona")) << typed;
        window->close();
    }
}

TEST_F(HitDecisionsWindowTest, ALongCarriedOverReasonKeepsItsColumnNarrowAndShowsWholeOnHover) {
    // The decision is recorded directly with an earlier run identifier, so the window shows it as
    // carried over from a previous search.
    HitDecision earlier;
    earlier.hit = {QStringLiteral("OP1"), QStringLiteral("MARIO ROSSI"), QStringLiteral("UE"), QStringLiteral("1002")};
    earlier.decision = kDecisionFalsePositive;
    // Each line is 34 characters with its line break, so 14 of them make 476. That is under
    // kMaxReasonLength, and left() keeps the text whole.
    earlier.reason = QStringLiteral("Omonimo, data di nascita diversa.\n").repeated(14).left(kMaxReasonLength);
    earlier.runId = QStringLiteral("01/10/2012 - 10:00:00");
    RecordDecision(ctx.app.Connection, earlier);

    FEsito* window = showOutcome();
    QTreeWidget* grid = window->LVEsito;
    const int row = rowOf(grid, QStringLiteral("ROSSI MARIO"));
    const int column = ColumnCaptioned(grid, kReasonCaption);
    EXPECT_EQ(cell(grid, row, kReasonCaption), earlier.reason);
    // The cell holds the whole multi-line reason, and its tooltip shows all of it on hover.
    EXPECT_EQ(grid->topLevelItem(row)->toolTip(column), earlier.reason);
    EXPECT_NE(cell(grid, row, kCarriedOverCaption), QString());
    // The column stays under a quarter of the text's width, so it is not widened to fit, yet it is
    // still visible.
    EXPECT_LT(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(earlier.reason) / 4);
    EXPECT_GT(grid->columnWidth(column), 0);
}

TEST_F(HitDecisionsWindowTest, NothingToDecideWhenNothingWasFoundOrInBatchMode) {
    // A single row with the no-results text and no list.
    addHits(kSecondRun, {QStringLiteral("LA RICERCA NON HA PRODOTTO RISULTATI")}, QString());
    FEsito* window = showOutcome(kSecondRun);
    QTreeWidget* grid = window->LVEsito;
    EXPECT_EQ(cell(grid, 0, kDecisionCaption), QString());
    // That row shows no decision and opens no menu.
    EXPECT_EQ(rightClick(grid, 0), nullptr);
    window->close();

    ctx.app.BatchMode = true;
    // In batch mode the arguments are operator, subject and PDF path.
    ctx.app.Arguments = {QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"), program.filePath(QStringLiteral("b.pdf"))};
    window = showOutcome();
    // In batch mode the Decision column is absent (-1), and neither the menu nor openDialog offers
    // a decision.
    EXPECT_EQ(ColumnCaptioned(window->LVEsito, kDecisionCaption), -1);
    window->LVEsito->setCurrentItem(window->LVEsito->topLevelItem(0));
    EXPECT_EQ(rightClick(window->LVEsito, 0), nullptr);
    EXPECT_EQ(window->Decisions->openDialog(), nullptr);
}

TEST_F(HitDecisionsWindowTest, OutcomeReportPrintsEachDecisionWithReasonWhoAndWhen) {
    FEsito* window = showOutcome();
    QTreeWidget* grid = window->LVEsito;
    // Markup-like text and an ampersand check that the reason is printed literally.
    const QString reason = QStringLiteral("<b>nato nel '61</b> & residente altrove");
    decideByMenu(grid, rowOf(grid, QStringLiteral("ROSSI MARIO")), kDecisionFalsePositive, reason);
    decideByMenu(grid, rowOf(grid, QStringLiteral("VERDI ANNA")), kDecisionConfirmedMatch,
                 QStringLiteral("segnalato il 12/03"));
    const QString when = DecisionTimeForDisplay(stored(QStringLiteral("1002"))->dateTime);

    // Long cells wrap: the words are compared, not the line breaks.
    const QString text = printOutcome(window, QStringLiteral("esito.pdf")).simplified();
    const QString summary =
        QStringLiteral("Valutazioni: 1 falsi positivi, 1 corrispondenze confermate, 1 da verificare");
    // Position of each phrase in the text, -1 when absent. Sorted positions mean the summary comes
    // first, and each hit is followed by its own decision and reason, in grid order.
    const auto at = Positions(text, {summary, QStringLiteral("BIANCHI LUIGI"), kDecisionToVerify,
                                     QStringLiteral("ROSSI MARIO"), kDecisionFalsePositive, reason,
                                     QStringLiteral("VERDI ANNA"), kDecisionConfirmedMatch,
                                     QStringLiteral("segnalato il 12/03")});
    for (std::size_t i = 0; i < at.size(); ++i)
        EXPECT_GE(at[i], 0) << i << "\n" << text.toStdString();
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text.toStdString();
    // Each decided hit prints who decided and when, as the login name, a comma, then the displayed
    // time.
    EXPECT_TRUE(text.contains(LoginName() + QStringLiteral(", ") + when)) << text.toStdString();
}

TEST_F(HitDecisionsWindowTest, DetailReportPrintsTheDecisionOfItsHit) {
    FEsito* window = showOutcome();
    QTreeWidget* grid = window->LVEsito;
    const int row = rowOf(grid, QStringLiteral("ROSSI MARIO"));
    decideByMenu(grid, row, kDecisionConfirmedMatch, QStringLiteral("stessa data di nascita"));
    // Queues the answer that the detail request of ROSSI MARIO gets from the test server.
    server.answerNext({.body = DetailAnswer({{"HCOGNOME|NOME", "XROSSI|MARIO"}})});
    grid->setCurrentItem(grid->topLevelItem(row));
    window->OpenSelectedDetail();
    FDett* detail = OpenWindow<FDett>();
    ASSERT_TRUE(detail);
    const QString file = program.filePath(QStringLiteral("scheda.pdf"));
    dialogs.answerNextSave(file);
    QTest::mouseClick(detail->CmPDF, Qt::LeftButton);
    ASSERT_TRUE(PdfChecks(file));
    const QString text = PdfText(file);
    // The detail report prints its hit's decision, reason and the login name of whoever decided.
    EXPECT_TRUE(text.contains(QStringLiteral("Valutazione ") + kDecisionConfirmedMatch)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("stessa data di nascita"))) << text.toStdString();
    EXPECT_TRUE(text.contains(LoginName())) << text.toStdString();
}

TEST_F(HitDecisionsWindowTest, BatchReportSaysToVerifyWhateverWasDecided) {
    FEsito* window = showOutcome();
    decideByMenu(window->LVEsito, rowOf(window->LVEsito, QStringLiteral("ROSSI MARIO")), kDecisionFalsePositive,
                 QStringLiteral("omonimo"));
    window->close();

    ctx.app.BatchMode = true;
    ctx.app.BatchPdfPath = program.filePath(QStringLiteral("batch.pdf"));
    ctx.app.Arguments = {QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"), ctx.app.BatchPdfPath};
    window = showOutcome();
    // In batch mode CmPDF writes straight to BatchPdfPath, without a save dialog.
    QTest::mouseClick(window->CmPDF, Qt::LeftButton);
    ASSERT_TRUE(PdfChecks(ctx.app.BatchPdfPath));
    const QString text = PdfText(ctx.app.BatchPdfPath);
    // Batch output ignores stored decisions. All three hits count and print as To Verify, and
    // neither the reason nor the stored decision appears.
    EXPECT_TRUE(text.contains(QStringLiteral("Valutazioni: 0 falsi positivi, 0 corrispondenze confermate, 3 da verificare")))
        << text.toStdString();
    EXPECT_EQ(text.count(kDecisionToVerify), 3) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("omonimo")));
    EXPECT_FALSE(text.contains(kDecisionFalsePositive));
}

}  // namespace
