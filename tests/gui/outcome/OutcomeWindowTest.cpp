// The outcome window offscreen: Found rules, captions by search kind, buttons by mode, opening a
// hit's detail (double click and arrow keys), printing with its dialogs and messages.
#include "reports/ReportsFixture.h"

#include "gui/outcome/DetailWindow.h"
#include "gui/outcome/OutcomeWindow.h"
#include "gui/preview/ReportPreview.h"
#include "reports/ReportSetup.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QBuffer>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Helpers for the outcome window: showing it for the run already in ctx.search, reading the header
// captions, double clicking a row, and queuing the test server's answer to a detail request.
class OutcomeWindowTest : public ReportsFixture {
protected:
    // Unlike the decision tests, this helper keeps whatever RunId ctx.search already holds.
    FEsito* showOutcome(const QString& searched = QStringLiteral("MARIO ROSSI")) {
        ShowOutcomeWindow(ctx, searched);
        return OpenWindow<FEsito>();
    }
    static QStringList headers(const QTreeWidget* grid) {
        // Captions are collected in column order, so tests can compare slices of them.
        QStringList captions;
        for (int column = 0; column < grid->columnCount(); ++column)
            captions << grid->headerItem()->text(column);
        return captions;
    }
    static void doubleClickRow(QTreeWidget* grid, int row) {
        QTreeWidgetItem* item = grid->topLevelItem(row);
        grid->setCurrentItem(item);
        const QRect rect = grid->visualItemRect(item);
        // A real double click starts with a press, which the view needs to accept the second one.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void answerDetailWith(const std::vector<std::vector<std::string>>& groups) {
        // Only the next request to the test server gets this answer.
        server.answerNext({.body = DetailAnswer(groups)});
    }
};

TEST_F(OutcomeWindowTest, FoundFollowsTheRowsAndTheLaRicercaRule) {
    struct Case {
        QStringList names;
        bool found;
    };
    // The cases give Found as false for no rows, or for a lone row starting with "LA RICERCA".
    // Found is true when the name falls short of that prefix, or when a second row is present.
    const Case cases[] = {
        {{}, false},
        {{QStringLiteral("LA RICERCA NON HA PRODOTTO RISULTATI")}, false},
        {{QStringLiteral("LA RICERCA")}, false},
        {{QStringLiteral("LA RICERC")}, true},
        {{QStringLiteral("MARIO ROSSI")}, true},
        {{QStringLiteral("LA RICERCA NON HA PRODOTTO RISULTATI"), QStringLiteral("MARIO ROSSI")}, true},
    };
    int runNumber = 0;
    for (const Case& c : cases) {
        // A fresh run identifier per case keeps earlier cases' hits out of the grid.
        ctx.search.RunId = QStringLiteral("run %1").arg(++runNumber);
        addHits(ctx.search.RunId, c.names);
        // Found is preset to the wrong value, so the check proves that showing the window assigns
        // it.
        ctx.search.Found = !c.found;
        FEsito* window = showOutcome();
        ASSERT_TRUE(window);
        EXPECT_EQ(ctx.search.Found, c.found) << c.names.join(u'/').toStdString();
        EXPECT_EQ(window->LVEsito->topLevelItemCount(), c.names.size());
    }
}

TEST_F(OutcomeWindowTest, NameColumnCaptionFollowsTheSearchKind) {
    addHits(kRun, {QStringLiteral("MARIO ROSSI")});
    // Each case pairs a search kind with the caption of the name column and the line edit that
    // must hold the searched text.
    for (const auto& [kind, caption, field] :
         {std::tuple{"N", "Nominativo", "NomeRic"}, std::tuple{"C", "Codice Fiscale", "CFRic"},
          std::tuple{"D", "Documento", "DocRic"}}) {
        ctx.search.SearchKind = QString::fromLatin1(kind);
        // The blanks around X123 are kept so the field can be checked for the exact text.
        FEsito* window = showOutcome(QStringLiteral(" X123 "));
        ASSERT_TRUE(window);
        // Columns 1 to 3 are DataBase, the kind's caption, and Id.
        EXPECT_EQ(headers(window->LVEsito).mid(1, 3),
                  (QStringList{QStringLiteral("DataBase"), QString::fromLatin1(caption), QStringLiteral("Id")}));
        EXPECT_EQ(window->findChild<QLineEdit*>(QString::fromLatin1(field))->text(), QStringLiteral(" X123 "));
        // Only the kind's own field holds the searched text. The other two stay empty.
        for (QLineEdit* other : {window->NomeRic, window->CFRic, window->DocRic}) {
            if (other->objectName() != QLatin1String(field)) {
                EXPECT_TRUE(other->text().isEmpty());
            }
        }
    }
}

TEST_F(OutcomeWindowTest, ButtonsAndOperatorByMode) {
    addOperator(QStringLiteral("OP1"), QStringLiteral("STUDIO ROSSI"), QStringLiteral("01234567890"),
                QStringLiteral("MILANO"), QStringLiteral("MI"));
    ctx.app.CurrentOperator = QStringLiteral("OP1");
    ctx.app.CurrentOperatorName = QStringLiteral("NOME DAL REGISTRO");

    // Interactive mode shows preview and hides the other-search button. The operator line takes
    // CurrentOperatorName, not the registered name.
    FEsito* window = showOutcome();
    EXPECT_FALSE(window->CmAnteprima->isHidden());
    EXPECT_TRUE(window->CmAltraRic->isHidden());
    EXPECT_EQ(window->CmPDF->text(), QStringLiteral("Crea PDF"));
    EXPECT_TRUE(window->CmPDF->isDefault());
    EXPECT_EQ(window->vRag->text(), QStringLiteral("NOME DAL REGISTRO"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Esito Ricerca"));
    window->close();

    ctx.app.BatchMode = true;
    ctx.app.Arguments = {QStringLiteral("OP1"), QStringLiteral("NAME FROM COMMAND LINE"), QStringLiteral("/tmp/x.pdf")};
    // Batch mode swaps the buttons, takes the searched name from Arguments[1], and shows the
    // operator's registered name.
    window = showOutcome();
    EXPECT_TRUE(window->CmAnteprima->isHidden());
    EXPECT_FALSE(window->CmAltraRic->isHidden());
    EXPECT_EQ(window->CmPDF->text(), QStringLiteral("Crea allegato PDF"));
    EXPECT_EQ(window->NomeRic->text(), QStringLiteral("NAME FROM COMMAND LINE"));
    EXPECT_EQ(window->vRag->text(), QStringLiteral("STUDIO ROSSI"));
    window->close();

    ctx.app.CurrentOperator = QStringLiteral("NOPE");
    window = showOutcome();
    // An unknown operator code is reported in the operator line itself, leading blank included.
    EXPECT_EQ(window->vRag->text(), QStringLiteral(" Codice operatore NOPE NON registrato"));
    window->close();

    ctx.app.ReportOperatorLabel = QStringLiteral("LABEL FROM COMMAND LINE");
    // A set ReportOperatorLabel wins over both the registry and the unknown-code message.
    window = showOutcome();
    EXPECT_EQ(window->vRag->text(), QStringLiteral("LABEL FROM COMMAND LINE"));
}

TEST_F(OutcomeWindowTest, DoubleClickWithoutHitsIsRefused) {
    addHits(kRun, {QStringLiteral("LA RICERCA NON HA PRODOTTO RISULTATI")}, QString());
    FEsito* window = showOutcome();
    // Double clicking the no-results row must not reach the service or open a detail window.
    doubleClickRow(window->LVEsito, 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Il nominativo non è stato trovato nelle liste: nessun dettaglio disponibile."));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Dettaglio ricerca"));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(OpenWindow<FDett>(), nullptr);
}

TEST_F(OutcomeWindowTest, DoubleClickOpensTheDetailOfTheHit) {
    ctx.search.SearchKind = QStringLiteral("C");
    addHits(kRun, {QStringLiteral("BIANCHI LUIGI"), QStringLiteral("ROSSI MARIO")}, QStringLiteral("UE"));
    FEsito* window = showOutcome(QStringLiteral("RSSMRA80A01H501U"));
    // Set by hand to check that the detail window copies the outcome window's operator line.
    window->vRag->setText(QStringLiteral("STUDIO ROSSI"));
    answerDetailWith({{"HCOGNOME|NOME", "XROSSI|MARIO"}, {"HINDIRIZZO", "XVIA D'AMORE 1"}});

    // Row 1 is ROSSI MARIO, the second hit of list UE.
    doubleClickRow(window->LVEsito, 1);

    ASSERT_EQ(server.requests().size(), 1u);
    const std::string body = server.requests()[0].body;
    // The request names the list and the listed id of the clicked hit.
    EXPECT_NE(body.find("<dborigine>UE</dborigine>"), std::string::npos);
    EXPECT_NE(body.find("<id_db_origine>1002</id_db_origine>"), std::string::npos);
    EXPECT_EQ(ctx.search.SelectedName, QStringLiteral("ROSSI MARIO"));
    // The detail request runs under its own identifier, and the outcome's run is kept in
    // OutcomeRunId.
    EXPECT_NE(ctx.search.RunId, kRun);
    EXPECT_EQ(ctx.search.OutcomeRunId, kRun);

    FDett* detail = OpenWindow<FDett>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->vRag->text(), QStringLiteral("STUDIO ROSSI"));
    EXPECT_EQ(detail->d1->text(), QStringLiteral("ROSSI MARIO"));
    // The list code UE is shown by its full name, and CmdUe is visible for hits of that list.
    EXPECT_EQ(detail->d2->text(), QStringLiteral("Unione Europea"));
    EXPECT_EQ(detail->d3->text(), QStringLiteral("1002"));
    EXPECT_FALSE(detail->CmdUe->isHidden());
}

TEST_F(OutcomeWindowTest, ArrowKeyOpensTheDetailOfTheRowItMovedTo) {
    addHits(kRun, {QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("CCC")});
    FEsito* window = showOutcome();
    window->LVEsito->setFocus();
    window->LVEsito->setCurrentItem(window->LVEsito->topLevelItem(0));
    answerDetailWith({{"XRIGA"}});

    // Moving the current row with Down opens the detail of the new row without a double click.
    QTest::keyClick(window->LVEsito, Qt::Key_Down);

    EXPECT_EQ(ctx.search.SelectedName, QStringLiteral("BBB"));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(OpenWindow<FDett>());
}

TEST_F(OutcomeWindowTest, UnreachableServiceOnDetailIsReportedAndTheWindowStays) {
    // A port with nothing listening makes the detail request fail to connect.
    ctx.service.host = QStringLiteral("127.0.0.1:%1").arg(UnusedLocalPort());
    addHits(kRun, {QStringLiteral("ROSSI MARIO")});
    FEsito* window = showOutcome();
    window->OpenSelectedDetail();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Dettaglio ricerca"));
    EXPECT_EQ(OpenWindow<FDett>(), nullptr);
    // The failure is told in a message, and the outcome window stays open.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(OutcomeWindowTest, FailedDetailRequestSaysSoAndOpensNoDetail) {
    addHits(kRun, {QStringLiteral("ROSSI MARIO")});
    FEsito* window = showOutcome();
    // The server answers status 500 with a fault. Its reason text must end up in the message shown
    // to the user.
    server.answerNext({.status = 500, .body = "<Envelope><Body><Fault><Reason><Text>id sconosciuto</Text></Reason></Fault></Body></Envelope>"});
    doubleClickRow(window->LVEsito, 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QString::fromUtf8("La ricerca non è stata eseguita: Il servizio di ricerca ha risposto con un errore: id sconosciuto"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Dettaglio ricerca"));
    EXPECT_EQ(OpenWindow<FDett>(), nullptr);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(OutcomeWindowTest, CreaPdfProposesTheUntrimmedNameAndWritesTheChosenFile) {
    addOperator(QStringLiteral("OP1"), QStringLiteral(" STUDIO ROSSI "), QStringLiteral("01234567890"),
                QStringLiteral("MILANO "), QStringLiteral("MI"));
    ctx.app.CurrentOperator = QStringLiteral("OP1");
    addHits(kRun, {QStringLiteral("ROSSI MARIO")});
    FEsito* window = showOutcome(QStringLiteral(" ROSSI MARIO "));

    // Nothing is queued for the save dialog here.
    window->CmPDF->click();  // cancelled: nothing written, nothing opened
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("Indica dove salvare la scheda PDF della ricerca"));
    // The proposed file name keeps the blanks of the searched text as typed.
    EXPECT_EQ(dialogs.saveRequests[0].proposal, QStringLiteral("KIVO_RICERCA_ ROSSI MARIO .pdf"));
    EXPECT_TRUE(opened.urls.isEmpty());

    const QString chosen = program.filePath(QStringLiteral("scelto.pdf"));
    dialogs.answerNextSave(chosen);
    window->CmPDF->click();
    ASSERT_TRUE(PdfChecks(chosen));
    EXPECT_EQ(ctx.app.ReportOperatorVat, QStringLiteral("01234567890"));
    // The label combines the operator's name, city and province from the registry, as the expected
    // string shows.
    EXPECT_EQ(ctx.app.ReportOperatorLabel, QStringLiteral("STUDIO ROSSI /  MILANO (MI)"));
    const QString text = PdfText(chosen);
    // The report's search line has the searched name without its blanks.
    EXPECT_TRUE(text.contains(QStringLiteral("Nome = ROSSI MARIO")));
    EXPECT_TRUE(text.contains(QStringLiteral("ROSSI MARIO")));
    // List dates read the Italian way, like every other date of the print.
    for (const char* date : {"05/11/2012", "06/11/2012", "07/11/2012"})
        EXPECT_TRUE(text.contains(QLatin1String(date))) << date;
    // No ISO-style year-month text may appear in the print.
    EXPECT_FALSE(text.contains(QStringLiteral("2012-11"))) << text.toStdString();
    ASSERT_EQ(opened.urls.size(), 1);
    // After a successful write the chosen file is opened once.
    EXPECT_EQ(opened.urls[0].toLocalFile(), chosen);
}

TEST_F(OutcomeWindowTest, CreaPdfProposesNoPathForANameWithSlashes) {
    addOperator(QStringLiteral("OP1"), QStringLiteral("STUDIO ROSSI"), QStringLiteral("01234567890"),
                QStringLiteral("MILANO"), QStringLiteral("MI"));
    ctx.app.CurrentOperator = QStringLiteral("OP1");
    addHits(kRun, {QStringLiteral("MAKHTAB AL-KHIDAMAT/AL KIFAH")});
    const struct {
        const char* searched;
        const char* proposal;
    } cases[] = {
        {"MAKHTAB AL-KHIDAMAT/AL KIFAH", "KIVO_RICERCA_MAKHTAB AL-KHIDAMAT AL KIFAH.pdf"},
        {"..\\A:B*C?D\"E<F>G|H", "KIVO_RICERCA_.. A B C D E F G H.pdf"},
    };
    for (const auto& c : cases) {
        // Cleared per case so index 0 is always this case's save request.
        dialogs.saveRequests.clear();
        FEsito* window = showOutcome(QString::fromUtf8(c.searched));
        QTest::mouseClick(window->CmPDF, Qt::LeftButton);  // cancelled
        ASSERT_EQ(dialogs.saveRequests.size(), 1u) << c.searched;
        EXPECT_EQ(dialogs.saveRequests[0].proposal, QString::fromUtf8(c.proposal)) << c.searched;
    }
}

TEST_F(OutcomeWindowTest, OutcomeReportStillListsTheHitsAfterADetailRequest) {
    ctx.app.BatchMode = true;
    ctx.app.Arguments = {QStringLiteral("OP1"), QStringLiteral("ROSSI"), program.filePath(QStringLiteral("batch.pdf")),
                         QStringLiteral("01234567890"), QStringLiteral("STUDIO ROSSI")};
    // Arguments 3 and 4 carry the VAT number and operator label that the batch report prints.
    ctx.app.ReportOperatorVat = ctx.app.Arguments[3];
    ctx.app.ReportOperatorLabel = ctx.app.Arguments[4];
    ctx.app.BatchPdfPath = ctx.app.Arguments[2];
    addHits(kRun, {QStringLiteral("ROSSI MARIO"), QStringLiteral("ROSSI PAOLO")});
    FEsito* window = showOutcome();
    answerDetailWith({{"XRIGA"}});
    window->OpenSelectedDetail();
    // The detail request has replaced RunId. The report must still list the outcome's run.
    ASSERT_NE(ctx.search.RunId, kRun);

    window->CmPDF->click();  // batch mode: no dialog, the command line's path
    EXPECT_TRUE(dialogs.saveRequests.empty());
    const QString text = PdfText(ctx.app.BatchPdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("ROSSI PAOLO")));
    EXPECT_TRUE(text.contains(QStringLiteral("STUDIO ROSSI")));
    EXPECT_TRUE(text.contains(QStringLiteral("01234567890")));
    EXPECT_TRUE(text.contains(kRun)) << "the search's run identifier, not the detail request's";
    // The batch PDF is opened once after it is written.
    EXPECT_EQ(opened.urls.size(), 1);
}

TEST_F(OutcomeWindowTest, PrintingForAnUnregisteredOperatorShowsTheMessageAndPrintsNothing) {
    ctx.app.CurrentOperator = QStringLiteral("GHOST");
    addHits(kRun, {QStringLiteral("ROSSI MARIO")});
    FEsito* window = showOutcome();
    const QString chosen = program.filePath(QStringLiteral("mai.pdf"));
    // A save path is answered, yet the operator check stops the print first, so no file appears.
    dialogs.answerNextSave(chosen);
    window->CmPDF->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Stampa Esito"));
    // The message is shown with a critical icon.
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Il codice operatore GHOST non risulta registrato in KIVO. Registrare l'operatore per "
                             "creare la stampa\nE' possibile utilizzara la voce CARICA OPERATORI da ZARVA o MOVIK "
                             "nel menù Funzioni"));
    EXPECT_FALSE(QFile::exists(chosen));
}

TEST_F(OutcomeWindowTest, CreaPdfThatCannotBeWrittenIsToldAndLeavesNoFile) {
    addOperator(QStringLiteral("OP1"), QStringLiteral("STUDIO"), QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("Y"));
    ctx.app.CurrentOperator = QStringLiteral("OP1");
    addHits(kRun, {QStringLiteral("ROSSI MARIO")});
    FEsito* window = showOutcome();

    // A file in a folder that does not exist cannot be written, so the first print fails.
    const QString inMissingFolder = program.filePath(QStringLiteral("manca/esito.pdf"));
    dialogs.answerNextSave(inMissingFolder);
    QTest::mouseClick(window->CmPDF, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(inMissingFolder));

    // Removing the report template makes the second print fail for a different reason.
    ASSERT_TRUE(QFile::remove(program.filePath(QStringLiteral("stampe/KIVO_INDICE.rep"))));
    const QString withoutTemplate = program.filePath(QStringLiteral("esito.pdf"));
    dialogs.answerNextSave(withoutTemplate);
    QTest::mouseClick(window->CmPDF, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(withoutTemplate));

    ASSERT_EQ(dialogs.messages.size(), 2u);
    // Both failures use the same title, icon and "Errore num. " prefix.
    for (const auto& message : dialogs.messages) {
        EXPECT_EQ(message.title, QStringLiteral("Stampa Esito"));
        EXPECT_EQ(message.icon, MessageIcon::Critical);
        EXPECT_TRUE(message.text.startsWith(QStringLiteral("Errore num. "))) << message.text.toStdString();
    }
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("Modello di stampa non trovato")));
    // Neither failed print opens anything.
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(OutcomeWindowTest, PreviewShowsThePagesWithNavigationAndZoomWithoutAskingForAFile) {
    addOperator(QStringLiteral("OP1"), QStringLiteral("STUDIO"), QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("Y"));
    ctx.app.CurrentOperator = QStringLiteral("OP1");
    QStringList names;
    // 120 rows give the report at least three pages, so every navigation action can be checked.
    for (int i = 0; i < 120; ++i)
        names << QStringLiteral("NOMINATIVO %1").arg(i);
    addHits(kRun, names);
    FEsito* window = showOutcome();
    window->CmAnteprima->click();
    EXPECT_TRUE(dialogs.saveRequests.empty());
    QWidget* preview = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("AnteprimaStampa") && widget->isVisible())
            preview = widget;
    ASSERT_TRUE(preview);
    // The page label is read through its "text" property, whatever widget shows it.
    const auto pageLabel = [&] { return preview->findChild<QWidget*>(QStringLiteral("NumeroPagina"))->property("text").toString(); };
    const auto trigger = [&](const char* action) { preview->findChild<QAction*>(QString::fromUtf8(action))->trigger(); };
    const QString first = pageLabel();
    ASSERT_TRUE(first.startsWith(QStringLiteral("Pagina 1 di "))) << first.toStdString();
    // In "Pagina 1 di N" the total is word 3.
    const int pages = first.section(u' ', 3).toInt();
    ASSERT_GE(pages, 3);
    const auto at = [&](int page) { return QStringLiteral("Pagina %1 di %2").arg(page).arg(pages); };
    trigger("Pagina successiva");
    EXPECT_EQ(pageLabel(), at(2));
    trigger("Ultima pagina");
    EXPECT_EQ(pageLabel(), at(pages));
    trigger("Pagina successiva");  // stays on the last page
    EXPECT_EQ(pageLabel(), at(pages));
    trigger("Pagina precedente");
    EXPECT_EQ(pageLabel(), at(pages - 1));
    trigger("Prima pagina");
    EXPECT_EQ(pageLabel(), at(1));

    QWidget* view = preview->findChild<QWidget*>(QStringLiteral("Pagine"));
    // Zoom is read from the page view's zoomFactor property before and after Ingrandisci.
    const qreal before = view->property("zoomFactor").toReal();
    trigger("Ingrandisci");
    EXPECT_GT(view->property("zoomFactor").toReal(), before);
}

// The preview as the user meets it: it fits the screen, "Salva PDF" writes the report shown,
// "Stampa" opens the print dialog, Escape closes it.
class PreviewTest : public OutcomeWindowTest {
protected:
    // Opens the preview for one hit of a registered operator, and returns the visible top-level
    // widget named AnteprimaStampa, or null.
    QWidget* openPreview() {
        addOperator(QStringLiteral("OP1"), QStringLiteral("STUDIO"), QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("Y"));
        ctx.app.CurrentOperator = QStringLiteral("OP1");
        addHits(kRun, {QStringLiteral("ROSSI MARIO")});
        FEsito* window = showOutcome(QStringLiteral("ROSSI MARIO"));
        QTest::mouseClick(window->CmAnteprima, Qt::LeftButton);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("AnteprimaStampa") && widget->isVisible())
                return widget;
        return nullptr;
    }
    static void clickToolButton(QWidget* preview, const char* actionName) {
        // Clicks the toolbar's button for the action, so the visible button is tested, not only
        // the action. A failed assertion returns only from this helper.
        auto* bar = preview->findChild<QToolBar*>(QStringLiteral("ComandiAnteprima"));
        ASSERT_NE(bar, nullptr);
        auto* action = preview->findChild<QAction*>(QLatin1String(actionName));
        ASSERT_NE(action, nullptr) << actionName;
        QWidget* button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << actionName;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(PreviewTest, FitsTheScreenAndClosesOnEscape) {
    QPointer<QWidget> preview = openPreview();
    ASSERT_TRUE(preview);
    const QRect screen = preview->screen()->availableGeometry();
    // The whole frame, title bar included, must fit inside the screen's available area.
    EXPECT_TRUE(screen.contains(preview->frameGeometry())) << screen.width() << "x" << screen.height();
    const QStringList captions = [&] {
        QStringList texts;
        for (QAction* action : preview->findChild<QToolBar*>(QStringLiteral("ComandiAnteprima"))->actions())
            texts << action->text();
        return texts;
    }();
    EXPECT_TRUE(captions.contains(QStringLiteral("Stampa")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Salva PDF")));
    preview->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    QTest::keyClick(preview, Qt::Key_Escape);
    // Deferred deletes are run so that a preview closed with deleteLater is really gone. The
    // QPointer then reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull() || !preview->isVisible());
}

TEST_F(PreviewTest, SalvaPdfWritesTheReportShownUnderTheChosenName) {
    QWidget* preview = openPreview();
    ASSERT_TRUE(preview);
    const QString chosen = program.filePath(QStringLiteral("dall anteprima.pdf"));
    dialogs.answerNextSave(chosen);
    clickToolButton(preview, "SalvaPdf");
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("Salva PDF"));
    // The preview proposes the same file name as Crea PDF.
    EXPECT_EQ(dialogs.saveRequests[0].proposal, QStringLiteral("KIVO_RICERCA_ROSSI MARIO.pdf"));
    ASSERT_TRUE(PdfChecks(chosen));
    EXPECT_TRUE(PdfText(chosen).contains(QStringLiteral("Nome = ROSSI MARIO")));
    EXPECT_TRUE(dialogs.messages.empty());

    // A file that cannot be written is said, not passed over.
    dialogs.answerNextSave(program.filePath(QStringLiteral("manca/cartella/esito.pdf")));
    clickToolButton(preview, "SalvaPdf");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QString::fromUtf8("Il PDF non è stato salvato: ")))
        << dialogs.messages[0].text.toStdString();
}

TEST_F(PreviewTest, StampaOpensThePrintDialog) {
    QWidget* preview = openPreview();
    ASSERT_TRUE(preview);
    bool shown = false;
    // The print dialog runs modally and blocks the click. The zero-delay timer runs inside its
    // event loop, records that it appeared, and rejects it.
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        shown = dialog != nullptr;
        if (dialog)
            dialog->reject();
    });
    clickToolButton(preview, "Stampa");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dialogs.messages.empty());
}

// What "Stampa" sends to the printer: every page of the report (or the range asked), on a PDF printer.
TEST_F(PreviewTest, PrintingSendsThePagesAsked) {
    // 120 names make at least three pages, so a two-page range can be asked.
    addHits(kRun, [] {
        QStringList names;
        for (int i = 0; i < 120; ++i)
            names << QStringLiteral("NOMINATIVO %1").arg(i);
        return names;
    }());
    ReportEngine engine;
    SetUpOutcomeReport(engine, ctx, {QStringLiteral("1"), QStringLiteral("STUDIO"), kRun, QStringLiteral("Nome = X"), kRun});
    // The report is rendered to memory and loaded from a buffer that stays open while the document
    // is in use.
    QByteArray bytes = engine.RenderPdf();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_GE(document.pageCount(), 3);
    for (const bool range : {false, true}) {
        const QString printed = program.filePath(range ? QStringLiteral("range.pdf") : QStringLiteral("all.pdf"));
        // The printer writes a PDF file, so the number of printed pages can be counted from its
        // output.
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        if (range) {
            printer.setPrintRange(QPrinter::PageRange);
            // Pages 2 to 3 inclusive give two printed pages. Without a range, every page is
            // printed.
            printer.setFromTo(2, 3);
        }
        ASSERT_TRUE(PrintPdfPages(document, printer));
        EXPECT_EQ(PdfPageCount(printed), range ? 2 : document.pageCount()) << range;
    }
}

TEST_F(OutcomeWindowTest, ShowingAgainListsTheNewRunAndClosingInBatchEndsTheProgram) {
    addHits(kRun, {QStringLiteral("FIRST RUN HIT")});
    FEsito* window = showOutcome();
    ctx.search.RunId = QStringLiteral("second run");
    addHits(ctx.search.RunId, {QStringLiteral("SECOND A"), QStringLiteral("SECOND B")});
    // Showing the outcome again reuses the open window and replaces its rows with the new run's
    // two hits.
    EXPECT_EQ(showOutcome(), window);
    EXPECT_EQ(window->LVEsito->topLevelItemCount(), 2);

    int ended = -1;
    // The hook stores the exit code instead of ending the test process.
    ctx.endProgram = [&](int code) { ended = code; };
    window->Command3->click();
    EXPECT_EQ(ended, -1) << "interactive: closing does not end the program";

    ctx.app.BatchMode = true;
    ShowOutcomeWindow(ctx, QStringLiteral("X"));
    // In batch mode, closing the outcome window ends the program with code 0.
    OpenWindow<FEsito>()->Command3->click();
    EXPECT_EQ(ended, 0);
}

}  // namespace
