// The batch mode through the start-up routine: the personalised batch end to end (result file lines,
// PDF and its text), its failure paths, the standard batch by argument count, the diagnostic messages.
#include "reports/ReportsFixture.h"

#include "gui/outcome/BatchMode.h"
#include "gui/outcome/OutcomeWindow.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Fixture for start-up in batch mode. start runs the real RunStartup with RunBatch as its only
// live hook. The main window and connection file steps do nothing, so only the batch path runs. A
// requested end is stored in endedWith instead of ending the process.
class BatchModeTest : public ReportsFixture {
protected:
    // Start-up as the program runs it, with this test's service and dialogs.
    bool start(const QString& ini, const QString& commandLine) {
        // The service host is appended as its own [servizio] section after the caller's ini text.
        // Each case can then set any [opzioni] keys and still reach this fixture's fake server.
        program.writeIni(ini + QStringLiteral("\n[servizio]\nHost=") + server.hostAndPort() + u'\n');
        // endProgram is replaced before the context is assigned to ctx, so an end requested at any
        // point inside RunStartup lands in endedWith.
        AppContext fresh = program.context(dialogs);
        fresh.endProgram = [this](int code) { endedWith = code; };
        ctx = fresh;
        Handover handover;
        handover.showMainWindow = [](AppContext&) {};
        handover.runBatch = RunBatch;
        handover.writeOwnConnectionFile = [](AppContext&) {};
        // The tests expect false where start-up stopped with its error message, such as too few
        // arguments or a failed search, and true where the batch completed.
        return RunStartup(ctx, commandLine, handover);
    }
    // The default name is the result file in the program folder. It is read as UTF-8 and compared
    // with its CRLF line ends.
    QString resultFile(const QString& relative = QStringLiteral("VERIFICA_KIVO.TXT")) const {
        return QString::fromUtf8(program.readFile(relative));
    }
    // Null when no outcome window is open: the personalised batch and the failing standard batch
    // expect none, the standard batch expects one.
    static FEsito* outcomeWindow() { return OpenWindow<FEsito>(); }
    // -1 means no end requested; StandardBatchByArgumentCount resets it before each click on the
    // close button.
    int endedWith = -1;
};

// PC=Y selects the personalised batch and PDA the PDF folder, which does not exist yet, so the
// result file records its creation. The three comma-separated fields are VAT, studio and name. The
// name keeps its leading and trailing blanks in the PARAMETRI line and in the request, but not in
// the PDF file name.
TEST_F(BatchModeTest, PersonalisedBatchWritesTheResultLinesAndThePdf) {
    const QString pdfFolder = program.filePath(QStringLiteral("Pdf"));
    // The hits are answered as ZETA, ROSSI, MARIO, while the position checks below expect MARIO,
    // ROSSI, ZETA in the PDF text.
    answerSearchWith({{"ZETA MARIO ROSSI", "USA", "20"}, {"ROSSI MARIO", "UE", "EU.1"}, {"MARIO ROSSI", "TALEB", "QI.7"}});

    ASSERT_TRUE(start(QStringLiteral("[opzioni]\nPC=Y\nPDA=") + pdfFolder, QStringLiteral("01234567890,STUDIO ROSSI, ROSSI MARIO ")));

    const QString pdf = pdfFolder + QStringLiteral("/ROSSI MARIO.pdf");
    // ESITO=1 because the search returned hits; without hits the batch writes ESITO=0.
    EXPECT_EQ(resultFile(), QStringLiteral("LANCIO=OK\r\nCreata directory: ") + pdfFolder +
                                QStringLiteral("\r\nPARAMETRI PASSATI: 1=01234567890 2=STUDIO ROSSI 3= ROSSI MARIO \r\n"
                                               "ESITO=1\r\nPDF=") + pdf + QStringLiteral("\r\n"));
    // The name is searched with both blanks.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].body.find("> ROSSI MARIO <"), std::string::npos);
    ASSERT_TRUE(PdfChecks(pdf));
    const QString text = PdfText(pdf);
    for (const QString& part : {QStringLiteral("01234567890"), QStringLiteral("STUDIO ROSSI"), QStringLiteral("NOME = ROSSI MARIO"),
                                ctx.search.RunId.left(10), QStringLiteral("05/11/2012"), QStringLiteral("06/11/2012"),
                                QStringLiteral("07/11/2012")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    // Only the first ten characters of the run identifier appear. For "10/11/2012 - 09:00:00",
    // left(10) gives "10/11/2012".
    EXPECT_FALSE(text.contains(ctx.search.RunId)) << "only the date of the run identifier is printed";
    // Only at[0] is checked against zero: a missing later entry would break the strict ordering of
    // the chain.
    const auto at = Positions(text, {QStringLiteral("MARIO ROSSI QI.7"), QStringLiteral("ROSSI MARIO EU.1"),
                                     QStringLiteral("ZETA MARIO ROSSI 20")});
    EXPECT_GE(at[0], 0);
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
    // The personalised batch completes without any message and without opening the outcome window.
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(outcomeWindow(), nullptr);
}

// With a no-results row and no PDA key, ESITO=0 is written. The PDF goes to ALLEGATI in the
// program folder, named after the searched name.
TEST_F(BatchModeTest, PersonalisedBatchWithoutHitsUsesTheNotFoundTemplateInAllegati) {
    answerSearchWith({{"LA RICERCA NON HA PRODOTTO RISULTATI", "", ""}});
    ASSERT_TRUE(start(QStringLiteral("[opzioni]\nPC=Y"), QStringLiteral("OP1,STUDIO,NESSUNO")));
    const QString pdf = program.filePath(QStringLiteral("ALLEGATI/NESSUNO.pdf"));
    EXPECT_TRUE(resultFile().endsWith(QStringLiteral("ESITO=0\r\nPDF=") + pdf + QStringLiteral("\r\n")));
    ASSERT_TRUE(PdfChecks(pdf));
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("NESSUNA CORRISPONDENZA TROVATA")));
}

// A search that failed is never an outcome: no ESITO line, no PDF, the start-up error message.
TEST_F(BatchModeTest, FailedSearchWritesNoOutcome) {
    // Three answers that cannot give an outcome: a non-XML page, a SOAP fault with status 500, and
    // an index without the list dates.
    const struct {
        const char* what;
        PreparedAnswer answer;
        QString description;
    } cases[] = {
        {"proxy page", {.body = "<html>proxy error"}, QStringLiteral("Parse error: ")},
        {"fault", {.status = 500, .body = "<Envelope><Body><Fault><Reason><Text>namespace errato</Text></Reason></Fault></Body></Envelope>"},
         QStringLiteral("Il servizio di ricerca ha risposto con un errore: namespace errato")},
        {"no list dates", {.body = IndexAnswer(IndexElement("ROSSI", "UE", "1"))},
         QStringLiteral("La risposta del servizio di ricerca non contiene le date delle liste.")},
    };
    for (const auto& c : cases) {
        // Cleared per case so the single-message check covers this start alone.
        dialogs.messages.clear();
        server.answerNext(c.answer);
        EXPECT_FALSE(start(QStringLiteral("[opzioni]\nPC=Y"), QStringLiteral("OP1,STUDIO,ROSSI"))) << c.what;
        // Compared whole in each iteration, so each start rewrites the file rather than appending.
        // It stops after the PARAMETRI line.
        EXPECT_EQ(resultFile(), QStringLiteral("LANCIO=OK\r\nPARAMETRI PASSATI: 1=OP1 2=STUDIO 3=ROSSI\r\n")) << c.what;
        EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("ALLEGATI/ROSSI.pdf")))) << c.what;
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
        // Every failed search reports error 441 followed by its own description.
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Errore KIVO Dichiarazioni num. 441 ") + c.description))
            << c.what << ": " << dialogs.messages[0].text.toStdString();
    }
}

// ALLEGATI is replaced by a plain file so the PDF cannot be created. The search itself succeeds,
// so start returns true and ESITO=1 is still written, with no PDF line and an Ok-only message.
TEST_F(BatchModeTest, UnwritablePdfFolderReportsTheErrorAndLeavesNoPdfLine) {
    answerSearchWith({{"ROSSI MARIO", "UE", "EU.1"}});
    QDir(program.path()).rmdir(QStringLiteral("ALLEGATI"));
    program.writeFile(QStringLiteral("ALLEGATI"), "a file where the folder should be");

    ASSERT_TRUE(start(QStringLiteral("[opzioni]\nPC=Y"), QStringLiteral("OP1,STUDIO,ROSSI MARIO")));

    const QString lines = resultFile();
    EXPECT_TRUE(lines.endsWith(QStringLiteral("ESITO=1\r\n"))) << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("PDF=")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("ERRORE: "))) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
}

// PNL points the result file into a folder that does not exist. The lines go to the default file
// in the program folder, and the failure is recorded as the second line before PARAMETRI.
TEST_F(BatchModeTest, ResultFileInAMissingFolderFallsBackToTheProgramDirectory) {
    answerSearchWith({});
    ASSERT_TRUE(start(QStringLiteral("[opzioni]\nPC=Y\nPNL=") + program.filePath(QStringLiteral("missing/ESITO.TXT")),
                      QStringLiteral("OP1,STUDIO,ROSSI")));
    const QStringList lines = resultFile().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("LANCIO=OK"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("LOG: ") + program.filePath(QStringLiteral("missing/ESITO.TXT")) +
                                    QStringLiteral(" - Errore ")));
    EXPECT_EQ(lines[2], QStringLiteral("PARAMETRI PASSATI: 1=OP1 2=STUDIO 3=ROSSI"));
}

// Two fields are too few for the personalised batch. Only LANCIO=OK is written, nothing is
// searched, and error 9 is shown.
TEST_F(BatchModeTest, PersonalisedBatchWithTooFewArgumentsEndsWithTheStartupMessage) {
    ASSERT_FALSE(start(QStringLiteral("[opzioni]\nPC=Y"), QStringLiteral("OP1,STUDIO")));
    EXPECT_EQ(resultFile(), QStringLiteral("LANCIO=OK\r\n"));
    EXPECT_TRUE(server.requests().empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Errore KIVO Dichiarazioni num. 9 ")));
}

// Standard batch without PC: operator, name, PDF path, then optionally VAT and label. Only exactly
// five fields use the command line's VAT and label, even for the unregistered GHOST. With four or
// six fields the extras are ignored and the registered operator is shown.
TEST_F(BatchModeTest, StandardBatchByArgumentCount) {
    struct Case {
        QString commandLine;
        QString vat, label, shownOperator;
    };
    const QString pdf = program.filePath(QStringLiteral("esito batch.pdf"));
    const Case cases[] = {
        {QStringLiteral("OP1,ROSSI MARIO,") + pdf, QString(), QString(), QStringLiteral("STUDIO REGISTRATO")},
        {QStringLiteral("OP1,ROSSI MARIO,") + pdf + QStringLiteral(",IGNORED"), QString(), QString(),
         QStringLiteral("STUDIO REGISTRATO")},
        {QStringLiteral("GHOST,ROSSI MARIO,") + pdf + QStringLiteral(",11122233344,STUDIO DA RIGA DI COMANDO"),
         QStringLiteral("11122233344"), QStringLiteral("STUDIO DA RIGA DI COMANDO"), QStringLiteral("STUDIO DA RIGA DI COMANDO")},
        {QStringLiteral("OP1,ROSSI MARIO,") + pdf + QStringLiteral(",11122233344,STUDIO,SIXTH"), QString(), QString(),
         QStringLiteral("STUDIO REGISTRATO")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine.toStdString());
        // Removed first so PdfChecks proves this case wrote the file.
        QFile::remove(pdf);
        opened.urls.clear();
        answerSearchWith({{"ROSSI MARIO", "USA", "77"}});
        ASSERT_TRUE(start(QStringLiteral("[opzioni]\n"), c.commandLine));
        // The operator registry lives in the program's database: registered after start-up opened it.
        if (c.label.isEmpty())
            addOperator(QStringLiteral("OP1"), QStringLiteral("STUDIO REGISTRATO"), QStringLiteral("55566677788"),
                        QStringLiteral("ROMA"), QStringLiteral("RM"));
        FEsito* window = outcomeWindow();
        ASSERT_TRUE(window);
        // Loaded again after the operator was registered, so vRag can show the registered name.
        window->Load();
        EXPECT_TRUE(ctx.app.BatchMode);
        EXPECT_EQ(ctx.app.ReportOperatorVat, c.vat);
        EXPECT_EQ(ctx.app.ReportOperatorLabel, c.label);
        EXPECT_EQ(window->vRag->text(), c.shownOperator);
        EXPECT_EQ(window->NomeRic->text(), QStringLiteral("ROSSI MARIO"));
        EXPECT_EQ(window->LVEsito->topLevelItemCount(), 1);

        window->CmPDF->click();  // "Crea allegato PDF": the command line's path, no dialog, then opened
        EXPECT_TRUE(dialogs.saveRequests.empty());
        ASSERT_TRUE(PdfChecks(pdf));
        // The registered VAT when the command line gave no label, otherwise the command line's
        // VAT.
        EXPECT_TRUE(PdfText(pdf).contains(c.label.isEmpty() ? QStringLiteral("55566677788") : c.vat));
        ASSERT_EQ(opened.urls.size(), 1);
        EXPECT_EQ(opened.urls[0].toLocalFile(), pdf);

        endedWith = -1;
        // In batch mode this button ends the program with code 0.
        window->Command3->click();
        EXPECT_EQ(endedWith, 0);
        delete window;
        // Runs started within one second share their identifier: each case starts from empty tables.
        ctx.app.Connection.execute(QStringLiteral("DELETE FROM OPE"));
        ctx.app.Connection.execute(QStringLiteral("DELETE FROM INDICE"));
    }
}

// With two fields the search is still sent, but the batch then stops with error 9 and no outcome
// window.
TEST_F(BatchModeTest, StandardBatchWithTwoArgumentsSearchesThenFails) {
    answerSearchWith({});
    EXPECT_FALSE(start(QStringLiteral("[opzioni]\n"), QStringLiteral("OP1,ROSSI MARIO")));
    EXPECT_EQ(server.requests().size(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Errore KIVO Dichiarazioni num. 9 ")));
    EXPECT_EQ(outcomeWindow(), nullptr);
}

TEST_F(BatchModeTest, DiagnosticBatchShowsTheArgumentsBeforeSearching) {
    answerSearchWith({});
    std::vector<size_t> requestsWhenShown;
    // Records how many requests had been sent when each message was shown.
    dialogs.onMessage = [&](const MessageRequest&) { requestsWhenShown.push_back(server.requests().size()); };
    ASSERT_TRUE(start(QStringLiteral("[opzioni]\nPC=P"), QStringLiteral("OP1,ROSSI MARIO,/tmp/x.pdf,A")));
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("ubo 3"), QStringLiteral("1=ROSSI MARIO"), QStringLiteral("2=/tmp/x.pdf")}));
    // Zero at each of the three messages, so all arguments are shown before the search is sent.
    EXPECT_EQ(requestsWhenShown, (std::vector<size_t>{0, 0, 0}));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(outcomeWindow());
}

}  // namespace
