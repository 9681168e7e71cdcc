// Runs in which some record got no outcome to trust: the documents, the log and the last message
// must say so, and never read as "all negative". Against the fake list service, with the PDFs read
// back as a person's viewer shows them.

#include "MassaFixture.h"
#include "massa/MassaRunLock.h"
#include "support/PdfReadBack.h"
#include "support/UrlRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

namespace {

class IncompleteRun : public MassaFixture {
protected:
    IncompleteRun() { program.copyResource(QStringLiteral("stampe")); }

    // A spreadsheet run of `names` (one per row under a heading) with both documents.
    MassaRequest documentsOf(const QStringList& names)
    {
        program.writeFile(QStringLiteral("nomi.csv"), ("Nome\r\n" + names.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
        MassaRequest request = Request(MassSource::Excel);
        request.spreadsheetPath = program.filePath(QStringLiteral("nomi.csv"));
        request.sheets = true;
        request.summary = true;
        request.askForPaths = false;
        request.sheetsPath = sheetsPath();
        request.summaryPath = summaryPath();
        request.openDocuments = false;
        return request;
    }

    QString sheetsPath() const { return program.filePath(QStringLiteral("schede.pdf")); }
    QString summaryPath() const { return program.filePath(QStringLiteral("riepilogo.pdf")); }
    QStringList leftovers() const { return QDir(program.path()).entryList({QStringLiteral("*.part")}, QDir::Files); }
};

PreparedAnswer Http500()
{
    return {500, "text/plain", "errore interno"};
}

// A service that fails every other request, and a name with no letter: each such record appears
// in the summary as NON VERIFICATO and gets a NON VERIFICATO sheet with its reason; the title page
// carries the banner and the counts in place of the all-negative sentence.
TEST_F(IncompleteRun, EveryFailedRecordIsShownNotVerifiedNeverNegative)
{
    for (int i = 0; i < 5; ++i)
        server.answerNext(i % 2 == 0 ? ListAnswer() : Http500());
    const QStringList names = {QStringLiteral("ROSSI MARIO"), QStringLiteral("***"), QStringLiteral("BIANCHI LUCA"),
                               QStringLiteral("VERDI ANNA"), QStringLiteral("NERI ADA"), QStringLiteral("GIALLI EVA")};

    const MassaOutcome outcome = run(documentsOf(names));

    EXPECT_EQ(outcome.ending, MassaEnding::Completed);
    EXPECT_EQ(outcome.read, 6);
    EXPECT_EQ(outcome.verified, 3);
    EXPECT_EQ(outcome.notVerified, 3);
    EXPECT_TRUE(outcome.incomplete());
    EXPECT_EQ(leftovers(), QStringList());

    ASSERT_TRUE(PdfChecks(summaryPath()));
    const QString summary = PdfText(summaryPath());
    EXPECT_FALSE(summary.contains(QStringLiteral("Esito NEGATIVO per tutti"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("VERIFICA INCOMPLETA: 3 NOMINATIVI NON VERIFICATI"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Nominativi verificati: 3"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("su 6 letti - trovati: 0 - NON VERIFICATI: 3"))) << summary.toStdString();
    // The list dates of the first verified record, as for a complete run.
    EXPECT_TRUE(summary.contains(QStringLiteral("08/11/2012"))) << summary.toStdString();
    for (const char* failed : {"*** NON VERIFICATO", "BIANCHI LUCA NON VERIFICATO", "NERI ADA NON VERIFICATO"})
        EXPECT_TRUE(summary.contains(QLatin1String(failed))) << failed << "\n" << summary.toStdString();
    for (const char* verified : {"ROSSI MARIO Negativo", "VERDI ANNA Negativo", "GIALLI EVA Negativo"})
        EXPECT_TRUE(summary.contains(QLatin1String(verified))) << verified << "\n" << summary.toStdString();

    ASSERT_TRUE(PdfChecks(sheetsPath()));
    ASSERT_EQ(PdfPageCount(sheetsPath()), 6);
    const QString sheets = PdfText(sheetsPath());
    EXPECT_EQ(sheets.count(QStringLiteral("NON VERIFICATO - LA RICERCA DEL NOMINATIVO NON HA DATO UN ESITO")), 3);
    EXPECT_EQ(sheets.count(QStringLiteral("ESITO NEGATIVO")), 3);
    EXPECT_TRUE(sheets.contains(QStringLiteral("Il nominativo non contiene lettere o cifre da cercare"))) << sheets.toStdString();
    EXPECT_EQ(sheets.count(QStringLiteral("stato HTTP 500")), 2) << sheets.toStdString();
}

// A complete run keeps its title page exactly: no banner, the all-negative sentence, the count.
TEST_F(IncompleteRun, CompleteRunKeepsItsTitlePage)
{
    run(documentsOf({QStringLiteral("ROSSI MARIO"), QStringLiteral("VERDI ANNA")}));
    const QString summary = PdfText(summaryPath());
    EXPECT_TRUE(summary.contains(QStringLiteral("Nominativi verificati: 2"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Esito: Esito NEGATIVO per tutti i nominativi cercati."))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(QStringLiteral("INCOMPLETA")));
    EXPECT_FALSE(summary.contains(QStringLiteral("NON VERIFICAT")));
    EXPECT_TRUE(dialogs.messages.empty());
}

// Answers that date only some lists, or date them with words: nothing was verified, so no sheets
// or summary are written at all, and the log and the message say why.
TEST_F(IncompleteRun, AnswersWithoutAllListDatesVerifyNothingAndWriteNoDocument)
{
    server.answerNext({200, "application/soap+xml", IndexAnswer(IndexElement("__DB_USA", "USA", "2021-07-01T00:00:00"))});
    server.answerNext({200, "application/soap+xml",
                       IndexAnswer(IndexElement("__DB_UE", "UE", "xx") + IndexElement("__DB_USA", "USA", "") +
                                   IndexElement("__DB_TALEB", "TALEB", "yesterdayT00:00:00"))});

    const MassaOutcome outcome = run(documentsOf({QStringLiteral("ROSSI MARIO"), QStringLiteral("VERDI ANNA")}));

    EXPECT_EQ(outcome.verified, 0);
    EXPECT_EQ(outcome.notVerified, 2);
    EXPECT_FALSE(QFileInfo::exists(summaryPath()));
    EXPECT_FALSE(QFileInfo::exists(sheetsPath()));
    EXPECT_EQ(leftovers(), QStringList());
    const QByteArray log = logBytes();
    EXPECT_TRUE(log.contains("NON VERIFICATO - ROSSI MARIO: La risposta del servizio di ricerca non ha una data valida per "
                             "le liste: UE, TALEB.\r\n"))
        << log.constData();
    EXPECT_TRUE(log.contains("ERRORE - PDF: nessuna anagrafica verificata: documenti non scritti\r\n")) << log.constData();
    EXPECT_FALSE(log.contains("TROVATO"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("VERIFICA INCOMPLETA: 2 anagrafiche NON VERIFICATE su 2 lette")));
}

// The service gone from the start: no document that could pass for a result, the message said
// before anything is opened.
TEST_F(IncompleteRun, ServiceDownFromTheStartWritesNoDocument)
{
    ctx.service.host = QStringLiteral("127.0.0.1:%1").arg(UnusedLocalPort());
    UrlRecorder opened({QStringLiteral("file")});
    MassaRequest request = documentsOf({QStringLiteral("ROSSI MARIO"), QStringLiteral("VERDI ANNA")});
    request.openDocuments = true;

    const MassaOutcome outcome = run(request);

    EXPECT_EQ(outcome.ending, MassaEnding::ServiceDown);
    EXPECT_EQ(outcome.verified, 0);
    EXPECT_FALSE(QFileInfo::exists(summaryPath()));
    EXPECT_FALSE(QFileInfo::exists(sheetsPath()));
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_TRUE(opened.urls.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Critical);
}

// The service stops half-way: the documents of what was verified are written, marked incomplete,
// and opened only after the message that says so.
TEST_F(IncompleteRun, DocumentsOfAnIncompleteRunOpenAfterTheMessage)
{
    server.answerNext(ListAnswer({"ROSSI MARIO"}));
    server.answerNext(ListAnswer());
    UrlRecorder opened({QStringLiteral("file")});
    qsizetype openedWhenTold = -1;
    dialogs.onMessage = [&](const MessageRequest& request) {
        if (request.text.startsWith(QStringLiteral("VERIFICA INCOMPLETA")))
            openedWhenTold = opened.urls.size();
    };
    MassaRequest request = documentsOf({QStringLiteral("ROSSI MARIO"), QStringLiteral("VERDI ANNA"), QStringLiteral("NERI ADA"),
                                        QStringLiteral("GIALLI EVA")});
    request.openDocuments = true;
    // The third search finds nobody listening any more.
    struct StopServiceAfterTwo final : MassaProgress {
        StopServiceAfterTwo(AppContext& ctx) : ctx(ctx) {}
        void recordStarted(int done, int) override
        {
            if (done == 3)
                ctx.service.host = QStringLiteral("127.0.0.1:%1").arg(UnusedLocalPort());
        }
        AppContext& ctx;
    } stopper(ctx);

    const MassaOutcome outcome = RunMassVerification(ctx, request, stopper);

    EXPECT_EQ(outcome.ending, MassaEnding::ServiceDown);
    EXPECT_EQ(outcome.verified, 2);
    EXPECT_EQ(outcome.notVerified, 2);
    EXPECT_EQ(openedWhenTold, 0);
    EXPECT_EQ(opened.localFiles(), (QStringList{sheetsPath(), summaryPath()}));
    const QString summary = PdfText(summaryPath());
    EXPECT_TRUE(summary.contains(QStringLiteral("VERIFICA INCOMPLETA: 2 NOMINATIVI NON VERIFICATI"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("ATTENZIONE: 1 NOMINATIVI TROVATI"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Motivo: servizio di ricerca non raggiungibile"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("GIALLI EVA NON VERIFICATO"))) << summary.toStdString();
    const QString sheets = PdfText(sheetsPath());
    EXPECT_TRUE(sheets.contains(QStringLiteral("non cercato: servizio di ricerca non raggiungibile"))) << sheets.toStdString();
    EXPECT_EQ(PdfPageCount(sheetsPath()), 4);
}

// A service that hangs half-way (no answer within the answer time-out) stops the run as a stopped
// one does: the records left are NON VERIFICATO and the summary is marked incomplete.
TEST_F(IncompleteRun, HangingServiceStopsTheRunLikeAStoppedOne)
{
    ctx.service.answerTimeoutSeconds = 1;
    server.answerNext(ListAnswer());
    PreparedAnswer hanging = ListAnswer();
    hanging.delay = std::chrono::milliseconds(5000);
    server.answerNext(hanging);

    const MassaOutcome outcome = run(documentsOf({QStringLiteral("ROSSI MARIO"), QStringLiteral("VERDI ANNA"),
                                                  QStringLiteral("NERI ADA")}));

    EXPECT_EQ(outcome.ending, MassaEnding::ServiceDown);
    EXPECT_EQ(outcome.verified, 1);
    EXPECT_EQ(outcome.notVerified, 2);
    EXPECT_EQ(server.requests().size(), 2u);
    const QString summary = PdfText(summaryPath());
    EXPECT_TRUE(summary.contains(QStringLiteral("VERIFICA INCOMPLETA: 2 NOMINATIVI NON VERIFICATI"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Nominativi verificati: 1 "))) << summary.toStdString();
    EXPECT_TRUE(logBytes().contains("NON VERIFICATO - NERI ADA: non cercato: servizio di ricerca non raggiungibile\r\n"));
}

// A second run on the same program directory is refused while the first holds it, with a message
// that names the holder; the log of the first is left alone.
TEST_F(IncompleteRun, SecondRunOnTheSameProgramDirectoryIsRefused)
{
    program.writeFile(QStringLiteral("VERIFICA_DI_MASSA.LOG"), "log della prima verifica\r\n");
    {
        MassaRunLock first(program.path());
        ASSERT_TRUE(first.held());
        const MassaOutcome outcome = run(documentsOf({QStringLiteral("ROSSI MARIO")}));
        EXPECT_EQ(outcome.ending, MassaEnding::Busy);
        EXPECT_TRUE(server.requests().empty());
        EXPECT_EQ(logBytes(), QByteArray("log della prima verifica\r\n"));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(
            QStringLiteral("Una verifica di massa è già in corso su questa cartella del programma (processo %1 su ")
                .arg(getpid())))
            << dialogs.messages[0].text.toStdString();
    }
    EXPECT_EQ(run(documentsOf({QStringLiteral("ROSSI MARIO")})).ending, MassaEnding::Completed);
    EXPECT_EQ(server.requests().size(), 1u);
}

// A run killed outright leaves its temporary files named in the lock file; the next run that takes
// the lock removes them.
TEST_F(IncompleteRun, NextRunRemovesTheTemporaryFilesOfAKilledOne)
{
    const QString stale = program.filePath(QStringLiteral("vecchio.pdf.part"));
    program.writeFile(QStringLiteral("vecchio.pdf.part"), "%PDF-1.4 troncato");
    program.writeFile(QStringLiteral("VERIFICA_DI_MASSA.LOCK"),
                      "processo 1 su altro, dal 01/01/2026 10:00:00\nTEMP " + QFile::encodeName(stale) + "\n");
    EXPECT_EQ(run(documentsOf({QStringLiteral("ROSSI MARIO")})).ending, MassaEnding::Completed);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(summaryPath()));
}

// A document path that is a folder, or lies in a folder that does not exist: the run stops before
// any search, says why in Italian with the path, and the outcome reports the document not written.
TEST_F(IncompleteRun, DocumentThatCannotBeWrittenStopsTheRunWithItsPath)
{
    QDir(program.path()).mkpath(QStringLiteral("cartella"));
    const QString folder = program.filePath(QStringLiteral("cartella"));
    const QString missing = program.filePath(QStringLiteral("manca/schede.pdf"));
    const struct {
        QString path;
        QString says;
    } cases[] = {
        {folder, QStringLiteral("Errore di accesso al percorso/file ") + folder + QStringLiteral(": è una cartella")},
        {missing, QStringLiteral("Impossibile trovare il percorso ") + missing},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        MassaRequest request = documentsOf({QStringLiteral("ROSSI MARIO")});
        request.sheetsPath = c.path;
        const MassaOutcome outcome = run(request);
        EXPECT_EQ(outcome.verified, 0);
        ASSERT_EQ(outcome.documentFailures.size(), 1);
        EXPECT_TRUE(outcome.documentFailures[0].startsWith(c.says)) << outcome.documentFailures[0].toStdString();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].text.contains(c.says)) << dialogs.messages[0].text.toStdString();
        EXPECT_FALSE(dialogs.messages[0].text.contains(QStringLiteral("No such file")));
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(leftovers(), QStringList());
}

}  // namespace
