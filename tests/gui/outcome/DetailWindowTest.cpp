// The detail window offscreen: lines and closing row in order, heading colour, list names, the EU
// button and its question, printing with and without the save dialog.
#include "reports/ReportsFixture.h"

#include "gui/outcome/DetailWindow.h"
#include "gui/outcome/OutcomeWindow.h"
#include "support/RefusingDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Fixture selecting list UE, identifier EU.27.28 and name ROSSI MARIO. showDetail shows the detail
// window with the label STUDIO ROSSI and returns the open window.
class DetailWindowTest : public ReportsFixture {
protected:
    DetailWindowTest() {
        ctx.search.SelectedList = QStringLiteral("UE");
        ctx.search.SelectedId = QStringLiteral("EU.27.28");
        ctx.search.SelectedName = QStringLiteral("ROSSI MARIO");
    }
    FDett* showDetail() {
        ShowDetailWindow(ctx, QStringLiteral("STUDIO ROSSI"));
        return OpenWindow<FDett>();
    }
    // Finds a column by its header caption and returns -1 when no caption matches.
    static int column(const QTreeWidget* grid, const QString& caption) {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->headerItem()->text(c) == caption)
                return c;
        return -1;
    }
};

TEST_F(DetailWindowTest, ListsTheLinesInOrderWithHeadingsInBlue) {
    QStringList lines;
    for (int i = 1; i <= 11; ++i)
        lines << (i % 4 == 1 ? QStringLiteral("HTITOLO %1").arg(i) : QStringLiteral("XRIGA %1").arg(i));
    lines << QStringLiteral("B ");
    addDetailLines(kRun, lines);
    addDetailLines(QStringLiteral("other request"), {QStringLiteral("XNOT MINE")});

    FDett* window = showDetail();
    ASSERT_TRUE(window);
    QTreeWidget* grid = window->LVDett;
    const int text = column(grid, QStringLiteral("Riga di dettaglio"));
    ASSERT_GE(text, 0);
    ASSERT_EQ(grid->topLevelItemCount(), 12);
    // The TR column must be either hidden or zero width.
    EXPECT_TRUE(grid->isColumnHidden(column(grid, QStringLiteral("TR"))) ||
                grid->columnWidth(column(grid, QStringLiteral("TR"))) == 0);
    for (int row = 0; row < 11; ++row) {
        // The first character is a type letter the grid drops: "HTITOLO 1" shows as "TITOLO 1".
        const QString expected = lines[row].mid(1);
        EXPECT_EQ(grid->topLevelItem(row)->text(text), expected);
        const bool heading = lines[row].startsWith(u'H');
        // Only the H rows are blue, QColor(0, 0, 255).
        EXPECT_EQ(grid->topLevelItem(row)->foreground(text).color() == QColor(0, 0, 255), heading) << row;
    }
    // The closing "B " row keeps only its blank.
    EXPECT_EQ(grid->topLevelItem(11)->text(text), QStringLiteral(" "));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Esito Ricerca"));
    EXPECT_EQ(window->vRag->text(), QStringLiteral("STUDIO ROSSI"));
}

// Each list code maps to its display name, and only UE shows the EU button. An unknown code such
// as XYZ gets a single blank.
TEST_F(DetailWindowTest, ListNameAndEuButtonFollowTheHitsList) {
    struct Case {
        const char* code;
        const char* name;
        bool euButton;
    };
    for (const Case& c : {Case{"UE", "Unione Europea", true},
                          Case{"USA", "Stati Uniti - Dipartimento del Tesoro", false},
                          Case{"TALEB", "ONU - Consiglio di Sicurezza (Lista Talebani)", false},
                          Case{"XYZ", " ", false}}) {
        ctx.search.SelectedList = QString::fromLatin1(c.code);
        FDett* window = showDetail();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->d2->text(), QString::fromUtf8(c.name)) << c.code;
        EXPECT_EQ(!window->CmdUe->isHidden(), c.euButton) << c.code;
        EXPECT_EQ(window->d1->text(), QStringLiteral("ROSSI MARIO"));
        EXPECT_EQ(window->d3->text(), QStringLiteral("EU.27.28"));
    }
}

// The button first asks with Ok and Cancel, and Cancel opens nothing. On Ok the identifier is
// appended to paginaUE with no separator: "...#en" plus "EU.27.28".
TEST_F(DetailWindowTest, EuButtonAsksFirstAndOpensThePageOnlyOnOk) {
    ctx.sites.paginaUE = QStringLiteral("https://lists.example/consolidated#en");
    FDett* window = showDetail();
    dialogs.answerNextMessage(MessageAnswer::Cancel);
    window->CmdUe->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("URL Ufficiale UE"));
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("Attenzione: la visualizzazione della pagina del sito ufficiale Unione Europea")));
    EXPECT_TRUE(opened.urls.isEmpty());

    dialogs.answerNextMessage(MessageAnswer::Ok);
    window->CmdUe->click();
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0].toString(), QStringLiteral("https://lists.example/consolidated#enEU.27.28"));
}

// Without a browser or a PDF viewer the user is told what could not be opened.
TEST_F(DetailWindowTest, APageOrPdfThatCannotBeOpenedIsReported) {
    // RefusingDesktop is built with the https and file schemes. Both the page and the saved PDF
    // then fail to open, each with its own message after the question.
    ctx.sites.paginaUE = QStringLiteral("https://lists.example/consolidated#en");
    addDetailLines(kRun, {QStringLiteral("HDATI")});
    addOperator(QStringLiteral("OP1"), QStringLiteral("STUDIO ROSSI"), QStringLiteral("01234567890"),
                QStringLiteral("ROMA"), QStringLiteral("RM"));
    ctx.search.OperatorCode = QStringLiteral("OP1");
    FDett* window = showDetail();
    RefusingDesktop desktop({QStringLiteral("https"), QStringLiteral("file")});

    dialogs.answerNextMessage(MessageAnswer::Ok);
    QTest::mouseClick(window->CmdUe, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].title, QStringLiteral("URL Ufficiale UE"));
    EXPECT_EQ(dialogs.messages[1].icon, MessageIcon::Warning);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("nessun browser")));
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("https://lists.example/consolidated#enEU.27.28")));

    const QString chosen = program.filePath(QStringLiteral("scheda.pdf"));
    dialogs.answerNextSave(chosen);
    QTest::mouseClick(window->CmPDF, Qt::LeftButton);
    // The PDF is written even though it cannot be opened.
    ASSERT_TRUE(PdfChecks(chosen));  // saved all the same
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_TRUE(dialogs.messages[2].text.startsWith(QStringLiteral("Impossibile aprire il file")));
    EXPECT_TRUE(dialogs.messages[2].text.contains(chosen));
    EXPECT_TRUE(opened.urls.isEmpty());
}

// No save answer is queued, so the dialog is cancelled. The slash in the name becomes a blank in
// the proposed file name.
TEST_F(DetailWindowTest, StampaPdfProposesNoPathForANameWithSlashes) {
    addDetailLines(kRun, {QStringLiteral("HDATI")});
    ctx.search.SelectedName = QStringLiteral("MAKHTAB AL-KHIDAMAT/AL KIFAH");
    FDett* window = showDetail();
    QTest::mouseClick(window->CmPDF, Qt::LeftButton);  // cancelled
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].proposal, QStringLiteral("KIVO_SCHEDA_MAKHTAB AL-KHIDAMAT AL KIFAH.pdf"));
}

// The first click is cancelled and opens nothing. The second saves, checks the printed fields and
// opens the chosen file once.
TEST_F(DetailWindowTest, StampaPdfProposesTheSheetNameAndPrintsTheLines) {
    addDetailLines(kRun, {QStringLiteral("HDATI"), QStringLiteral("XNATO A ROMA"), QStringLiteral("B ")});
    addOperator(QStringLiteral("OP1"), QStringLiteral("STUDIO ROSSI"), QStringLiteral("01234567890"),
                QStringLiteral("ROMA"), QStringLiteral("RM"));
    ctx.search.OperatorCode = QStringLiteral("OP1");
    FDett* window = showDetail();

    window->CmPDF->click();  // cancelled
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("Indica dove salvare la sche PDF della ricerca"));
    EXPECT_EQ(dialogs.saveRequests[0].proposal, QStringLiteral("KIVO_SCHEDA_ROSSI MARIO.pdf"));
    EXPECT_TRUE(opened.urls.isEmpty());

    const QString chosen = program.filePath(QStringLiteral("scheda.pdf"));
    dialogs.answerNextSave(chosen);
    window->CmPDF->click();
    ASSERT_TRUE(PdfChecks(chosen));
    const QString text = PdfText(chosen);
    for (const QString& part : {QStringLiteral("ROSSI MARIO"), QStringLiteral("Unione Europea"), QStringLiteral("EU.27.28"),
                                QStringLiteral("STUDIO ROSSI"), QStringLiteral("01234567890"), kRun,
                                QStringLiteral("DATI"), QStringLiteral("NATO A ROMA")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0].toLocalFile(), chosen);
}

// Here only CurrentOperator is set, not the search's operator code. The PDF prints the registered
// VAT and "name / city (province)".
TEST_F(DetailWindowTest, WithoutAnOutcomeReportTheOperatorIsLookedUp) {
    addOperator(QStringLiteral("OP1"), QStringLiteral("STUDIO BIANCHI"), QStringLiteral("98765432109"),
                QStringLiteral("TORINO"), QStringLiteral("TO"));
    ctx.app.CurrentOperator = QStringLiteral("OP1");
    addDetailLines(kRun, {QStringLiteral("XRIGA"), QStringLiteral("B ")});
    FDett* window = showDetail();
    const QString chosen = program.filePath(QStringLiteral("scheda.pdf"));
    dialogs.answerNextSave(chosen);
    window->CmPDF->click();
    const QString text = PdfText(chosen);
    EXPECT_TRUE(text.contains(QStringLiteral("98765432109")));
    EXPECT_TRUE(text.contains(QStringLiteral("STUDIO BIANCHI / TORINO (TO)")));
}

// An outcome report printed for one operator, then the detail of another operator's search: the
// detail carries the operator of its own search, also when a third one has been selected since.
TEST_F(DetailWindowTest, TheDetailCarriesTheOperatorOfItsSearch) {
    // Three operators, so the PDF can be checked against the one printed earlier and the one
    // selected later.
    addOperator(QStringLiteral("A"), QStringLiteral("STUDIO ALFA"), QStringLiteral("11111111111"),
                QStringLiteral("ROMA"), QStringLiteral("RM"));
    addOperator(QStringLiteral("B"), QStringLiteral("STUDIO BETA"), QStringLiteral("22222222222"),
                QStringLiteral("BARI"), QStringLiteral("BA"));
    addOperator(QStringLiteral("C"), QStringLiteral("STUDIO GAMMA"), QStringLiteral("33333333333"),
                QStringLiteral("COMO"), QStringLiteral("CO"));
    ctx.app.CurrentOperator = ctx.search.OperatorCode = QStringLiteral("A");
    addHits(kRun, {QStringLiteral("ROSSI MARIO")});
    ShowOutcomeWindow(ctx, QStringLiteral("ROSSI MARIO"));
    FEsito* outcome = OpenWindow<FEsito>();
    ASSERT_TRUE(outcome);
    const QString outcomePdf = program.filePath(QStringLiteral("esito A.pdf"));
    dialogs.answerNextSave(outcomePdf);
    outcome->CmPDF->click();
    ASSERT_TRUE(PdfText(outcomePdf).contains(QStringLiteral("11111111111")));

    // Operator B's search and its detail; then operator C is selected in the register.
    ctx.app.CurrentOperator = ctx.search.OperatorCode = QStringLiteral("B");
    // A new run identifier gives operator B's search its own detail lines.
    ctx.search.RunId = QStringLiteral("10/11/2012 - 09:00:00");
    addDetailLines(ctx.search.RunId, {QStringLiteral("XRIGA"), QStringLiteral("B ")});
    FDett* window = showDetail();
    // C is selected only after B's detail window is open. The PDF must still carry B.
    ctx.app.CurrentOperator = QStringLiteral("C");
    const QString detailPdf = program.filePath(QStringLiteral("scheda B.pdf"));
    dialogs.answerNextSave(detailPdf);
    window->CmPDF->click();
    const QString text = PdfText(detailPdf);
    EXPECT_TRUE(text.contains(QStringLiteral("22222222222"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("STUDIO BETA / BARI (BA)"))) << text.toStdString();
    for (const QString& other : {QStringLiteral("11111111111"), QStringLiteral("STUDIO ALFA"),
                                 QStringLiteral("33333333333"), QStringLiteral("STUDIO GAMMA")})
        EXPECT_FALSE(text.contains(other)) << other.toStdString();
}

// In batch mode no save dialog is shown. The sheet is written as KIVO_SCHEDA_<name>.pdf in the
// working directory, not to the command line's esito.pdf.
TEST_F(DetailWindowTest, BatchModeWritesTheBareFileNameInTheWorkingDirectoryWithoutADialog) {
    ctx.app.BatchMode = true;
    ctx.app.Arguments = {QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"), QStringLiteral("esito.pdf"),
                         QStringLiteral("01234567890"), QStringLiteral("STUDIO ROSSI")};
    ctx.app.ReportOperatorVat = ctx.app.Arguments[3];
    ctx.app.ReportOperatorLabel = ctx.app.Arguments[4];
    addDetailLines(kRun, {QStringLiteral("XRIGA"), QStringLiteral("B ")});
    const QString previous = QDir::currentPath();
    // The working directory is moved to the program folder so the file lands there. It is restored
    // right after the click.
    QDir::setCurrent(program.path());
    FDett* window = showDetail();
    window->CmPDF->click();
    QDir::setCurrent(previous);
    EXPECT_TRUE(dialogs.saveRequests.empty());
    EXPECT_TRUE(PdfChecks(program.filePath(QStringLiteral("KIVO_SCHEDA_ROSSI MARIO.pdf"))));
}

// A path inside missing folders cannot be written. The user gets a Critical "Stampa Dettaglio"
// message starting with "Errore num. ", no file exists and nothing is opened.
TEST_F(DetailWindowTest, UnwritableFileIsToldAndNothingOpened) {
    addOperator(QStringLiteral("OP1"), QStringLiteral("STUDIO ROSSI"), QStringLiteral("01234567890"),
                QStringLiteral("ROMA"), QStringLiteral("RM"));
    ctx.search.OperatorCode = QStringLiteral("OP1");
    FDett* window = showDetail();
    const QString unwritable = program.filePath(QStringLiteral("missing/folder/scheda.pdf"));
    dialogs.answerNextSave(unwritable);
    window->CmPDF->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Stampa Dettaglio"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Errore num. "))) << dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_TRUE(opened.urls.isEmpty());
}

}  // namespace
