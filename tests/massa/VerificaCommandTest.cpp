// kivo-verifica as a night job starts it: the executable copied into a temporary program directory
// with the sibling databases and the fake list service, its exit code, messages and log.

#include "VerificaFixture.h"

#include "support/PdfReadBack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <functional>

namespace {

// Exit codes: 1 when some name is found, 0 when nothing is, and 2 for each argument error in the
// table at the end. The fake service gives one queued hit and then empty lists.
TEST_F(Verifica, ExitCodesTellFoundNothingFoundAndErrors)
{
    // The log shows these two operators as ALFA SRL and BETA SNC. All three customers searched are
    // read through them.
    siblings.addZarva(TwoZarvaOperators());
    server.setDefaultAnswer(ListAnswer());
    // answerNext serves only the next request. ROSSI MARIO is searched first and gets the hit;
    // BIANCHI LUCA and VERDI ANNA get the default empty answer. That single hit is why the first
    // run exits 1.
    server.answerNext(ListAnswer({"ROSSI MARIO"}));  // Z1's first customer by name

    EXPECT_EQ(run({QStringLiteral("--zarva")}), 1) << err.toStdString();
    const QByteArray log = logBytes();
    EXPECT_TRUE(log.contains("OPERATORE: ALFA SRL\r\n"));
    EXPECT_TRUE(log.contains("ATTENZIONE - SOGGETTO TROVATO:  ROSSI MARIO\r\n"));
    EXPECT_TRUE(log.contains("OPERATORE: BETA SNC\r\n"));
    // The names reach the service in the order they are read, ROSSI MARIO first, so the queued
    // answer lands on him.
    EXPECT_EQ(searchedNames(), (QStringList{QStringLiteral("ROSSI MARIO"), QStringLiteral("BIANCHI LUCA"),
                                            QStringLiteral("VERDI ANNA")}));
    EXPECT_TRUE(err.contains(QStringLiteral("In elaborazione: ALFA SRL"))) << err.toStdString();

    // The queued hit was used up by the first run, so this run, limited to Z1 and a date, finds
    // nothing and exits 0.
    EXPECT_EQ(run({QStringLiteral("--zarva"), QStringLiteral("--operatore"), QStringLiteral("Z1"), QStringLiteral("--data"),
                   QStringLiteral("09/11/2012")}),
              0)
        << err.toStdString();
    // BETA SNC is absent from the log because --operatore Z1 restricts the run to one operator.
    EXPECT_FALSE(logBytes().contains("BETA SNC"));
    // Progress on standard error counts the names: all three belong to Z1 here.
    EXPECT_TRUE(err.contains(QStringLiteral("3/3"))) << err.toStdString();

    struct Case {
        QStringList arguments;
        const char* message;
    };
    // Each case exits 2, and its message is checked: no origin; an unknown operator; an impossible
    // 31 February; --movik, whose message names FSYSCOM.DLL; two origins at once; a names-per-page
    // value other than 105, 232 or 350; a missing spreadsheet; an unknown option.
    const Case failures[] = {
        {{}, "indicare l'origine"},
        {{QStringLiteral("--zarva"), QStringLiteral("--operatore"), QStringLiteral("NOPE")}, "operatore NOPE non trovato"},
        {{QStringLiteral("--zarva"), QStringLiteral("--data"), QStringLiteral("31/02/2012")}, "data non valida: 31/02/2012"},
        {{QStringLiteral("--movik")}, "FSYSCOM.DLL"},
        {{QStringLiteral("--zarva"), QStringLiteral("--movik")}, "una sola origine"},
        {{QStringLiteral("--zarva"), QStringLiteral("--nomi-per-pagina"), QStringLiteral("100")}, "105, 232 o 350"},
        {{QStringLiteral("--foglio"), program.filePath(QStringLiteral("manca.xlsx"))}, "non esiste"},
        {{QStringLiteral("--zarva"), QStringLiteral("--bah")}, "argomento non riconosciuto: --bah"},
    };
    // SCOPED_TRACE labels any failing expectation with that case's arguments.
    for (const Case& c : failures) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(run(c.arguments), 2);
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    }
}

// With nothing listening on the service port, the run ends with exit 2 and a banner with the
// application title, and it logs the unverified names.
TEST_F(Verifica, ServiceDownEndsWithTheTransportMessage)
{
    siblings.addZarva(TwoZarvaOperators());
    // UnusedLocalPort gives a port nobody listens on. TimeoutConnessione=2 keeps the failed
    // connection short.
    program.writeIni(QStringLiteral("[opzioni]\n[servizio]\nHost=127.0.0.1:%1\nTimeoutConnessione=2\n").arg(UnusedLocalPort()));
    EXPECT_EQ(run({QStringLiteral("--zarva")}), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("KIVO: Elaborazione di Massa |"))) << err.toStdString();
    EXPECT_TRUE(logBytes().contains("NON VERIFICATO -  ROSSI MARIO: "));
    // Every anagrafica read counts as not verified: 3 of 3, although only ROSSI MARIO's log line
    // is checked.
    EXPECT_TRUE(err.contains(QStringLiteral("VERIFICA INCOMPLETA: 3 anagrafiche non verificate su 3 lette"))) << err.toStdString();
    // The failure ends the run before the second operator is written to the log.
    EXPECT_FALSE(logBytes().contains("BETA SNC"));
}

// SIGTERM (and SIGINT) act as "Interrompi": the current record is finished, the documents are
// written complete and marked as stopped, nothing is left under a temporary name, exit 2.
TEST_F(Verifica, TerminationSignalStopsLikeInterrompi)
{
    program.copyResource(QStringLiteral("stampe"));
    // A 200 ms delay per answer makes 40 names take at least 8 seconds, so the signal arrives
    // while names are still being searched.
    PreparedAnswer slow = ListAnswer();
    slow.delay = std::chrono::milliseconds(200);
    server.setDefaultAnswer(slow);
    QProcess process;
    start(process, {QStringLiteral("--foglio"), sheetOf(40), QStringLiteral("--schede"), program.filePath(QStringLiteral("schede.pdf")),
                    QStringLiteral("--riepilogo"), program.filePath(QStringLiteral("riepilogo.pdf"))});
    // The signal is sent only after three requests, so it interrupts a run already in progress
    // rather than its start-up.
    ASSERT_TRUE(WaitFor([&] { return server.requests().size() >= 3; }));
    ::kill(pid_t(process.processId()), SIGTERM);

    EXPECT_EQ(finish(process), 2) << err.toStdString();
    // Fewer than 40 requests shows the names after the stop were never sent.
    EXPECT_LT(server.requests().size(), 40u);
    EXPECT_EQ(leftovers(), QStringList());
    const QByteArray log = logBytes();
    EXPECT_TRUE(log.contains("VERIFICA INTERROTTA DAL SEGNALE SIGTERM\r\n")) << log.constData();
    // The last name was not searched; it still gets a log line, with the interruption as its
    // reason.
    EXPECT_TRUE(log.contains("NON VERIFICATO - CLIENTE NUMERO 40: non cercato: verifica interrotta\r\n"));
    const QString summary = PdfText(program.filePath(QStringLiteral("riepilogo.pdf")));
    EXPECT_TRUE(summary.contains(QStringLiteral("VERIFICA INCOMPLETA"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Motivo: VERIFICA INTERROTTA DAL SEGNALE SIGTERM"))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(QStringLiteral("Esito NEGATIVO per tutti")));
    // The schede document still has 40 pages, one per name of the sheet, whether searched or not.
    EXPECT_EQ(PdfPageCount(program.filePath(QStringLiteral("schede.pdf"))), 40);
    EXPECT_TRUE(err.contains(QStringLiteral("VERIFICA INCOMPLETA"))) << err.toStdString();
}

// One run at a time on a program directory: a second one is refused with a message and exit 2,
// and does not touch the first one's log. A run killed outright never blocks the next one, which
// also removes the temporary files the killed run left.
TEST_F(Verifica, SecondRunRefusedAndAKilledRunDoesNotBlock)
{
    program.copyResource(QStringLiteral("stampe"));
    PreparedAnswer slow = ListAnswer();
    slow.delay = std::chrono::milliseconds(300);
    // 100 names at 300 ms each keep the first run going for at least 30 seconds, so the second run
    // surely overlaps it.
    server.setDefaultAnswer(slow);
    const QString summaryPath = program.filePath(QStringLiteral("riepilogo.pdf"));
    QProcess first;
    start(first, {QStringLiteral("--foglio"), sheetOf(100), QStringLiteral("--riepilogo"), summaryPath});
    // After two requests the first run has started searching, so it already holds the directory
    // for itself.
    ASSERT_TRUE(WaitFor([&] { return server.requests().size() >= 2; }));
    // The first run's log is snapshotted so the check below can prove the refused run did not
    // rewrite it.
    const QByteArray firstLog = logBytes();

    EXPECT_EQ(run({QStringLiteral("--foglio"), sheetOf(3)}), 2);
    // The refusal names the PID of the running process, taken from QProcess.
    EXPECT_TRUE(err.contains(QStringLiteral("Una verifica di massa è già in corso su questa cartella del programma (processo %1 ")
                                 .arg(first.processId())))
        << err.toStdString();
    // startsWith rather than equality, because the first run keeps appending to its log meanwhile.
    EXPECT_TRUE(logBytes().startsWith(firstLog));

    ::kill(pid_t(first.processId()), SIGKILL);
    first.waitForFinished();
    // SIGKILL gives no chance to clean up, so the summary is left under its temporary .part name.
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("riepilogo.pdf.part")});

    server.setDefaultAnswer(ListAnswer());
    // Without delays this run ends normally with exit 0. It also removes the killed run's .part
    // file, as the check below shows.
    EXPECT_EQ(run({QStringLiteral("--foglio"), sheetOf(3), QStringLiteral("--riepilogo"),
                   program.filePath(QStringLiteral("altro.pdf"))}),
              0)
        << err.toStdString();
    EXPECT_EQ(leftovers(), QStringList());
    // The killed run never renamed its summary, so riepilogo.pdf does not exist.
    EXPECT_FALSE(QFileInfo::exists(summaryPath));
}

// Documents and sheets that cannot be written or read are said in Italian with their path, exit 2.
TEST_F(Verifica, UnusablePathsAreSaidWithTheirPath)
{
    program.copyResource(QStringLiteral("stampe"));
    QDir(program.path()).mkpath(QStringLiteral("cartella"));
    const QString folder = program.filePath(QStringLiteral("cartella"));
    const QString sheet = sheetOf(2);
    struct Case {
        QStringList arguments;
        QString message;
    };
    // Three cases: a folder given as the PDF path, a PDF inside a folder that does not exist, and
    // a folder given as the spreadsheet.
    const Case cases[] = {
        {{QStringLiteral("--foglio"), sheet, QStringLiteral("--schede"), folder},
         QStringLiteral("il percorso ") + folder + QStringLiteral(" è una cartella: indicare il nome del file PDF")},
        {{QStringLiteral("--foglio"), sheet, QStringLiteral("--riepilogo"), program.filePath(QStringLiteral("manca/r.pdf"))},
         QStringLiteral("la cartella ") + program.filePath(QStringLiteral("manca")) + QStringLiteral(" del file ") +
             program.filePath(QStringLiteral("manca/r.pdf")) + QStringLiteral(" non esiste")},
        {{QStringLiteral("--foglio"), folder},
         QStringLiteral("il percorso ") + folder + QStringLiteral(" è una cartella, non un foglio di calcolo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(run(c.arguments), 2);
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
        // The message is the program's own Italian sentence, not the system's "No such file" text.
        EXPECT_FALSE(err.contains(QStringLiteral("No such file"))) << err.toStdString();
    }
    // No request reached the service, so all the paths are checked before any name is searched.
    EXPECT_TRUE(server.requests().empty());
}

// The real list service stopped by its PID while a long run goes on: the documents say the run is
// incomplete, count what was verified, and the exit code is 2.
TEST_F(Verifica, RealServiceStoppedMidRun)
{
    program.copyResource(QStringLiteral("stampe"));
    const int port = UnusedLocalPort();
    QProcess service;
    service.setProcessChannelMode(QProcess::MergedChannels);
    // The real service needs no --lists here; it is reached through the ini written below.
    service.start(QStringLiteral(KIVO_SERVICE_EXECUTABLE), {QStringLiteral("--port"), QString::number(port)});
    ASSERT_TRUE(service.waitForStarted());
    QByteArray serviceLog;
    // Its output is gathered until "listening on" appears, so the verification never starts
    // against a port that is not open yet.
    ASSERT_TRUE(WaitFor([&] {
        service.waitForReadyRead(10);
        serviceLog += service.readAll();
        return serviceLog.contains("listening on");
    })) << serviceLog.constData();
    program.writeIni(QStringLiteral("[opzioni]\n[servizio]\nHost=127.0.0.1:%1\n").arg(port));
    const QString summaryPath = program.filePath(QStringLiteral("riepilogo.pdf"));
    // Every tenth name is listed: its log line shows how far the run has gone.
    constexpr int kNames = 3000;
    QByteArray csv = "Nome\r\n";
    // Every tenth name is BANCO NACIONAL DE CUBA, so 300 of the 3000 names are hits.
    for (int i = 1; i <= kNames; ++i)
        csv += (i % 10 == 0 ? QByteArray("BANCO NACIONAL DE CUBA") : "CLIENTE NUMERO " + QByteArray::number(i)) + "\r\n";
    program.writeFile(QStringLiteral("nomi.csv"), csv);
    QProcess verifica;
    start(verifica, {QStringLiteral("--foglio"), program.filePath(QStringLiteral("nomi.csv")), QStringLiteral("--riepilogo"), summaryPath});
    // Three hits logged means names 10, 20 and 30 have been searched; only then is the service
    // killed.
    ASSERT_TRUE(WaitFor([&] { return logBytes().count("ATTENZIONE - SOGGETTO TROVATO") >= 3; })) << logBytes().constData();
    ::kill(pid_t(service.processId()), SIGKILL);
    service.waitForFinished();

    EXPECT_EQ(finish(verifica), 2) << err.toStdString();
    const QString summary = PdfText(summaryPath);
    EXPECT_FALSE(summary.contains(QStringLiteral("Esito NEGATIVO per tutti")));
    const QRegularExpression banner(QStringLiteral("VERIFICA INCOMPLETA: (\\d+) NOMINATIVI NON VERIFICATI"));
    const QRegularExpressionMatch match = banner.match(summary);
    ASSERT_TRUE(match.hasMatch()) << summary.left(2000).toStdString();
    const int notVerified = match.captured(1).toInt();
    EXPECT_GT(notVerified, 0);
    // At least the first 30 names were verified before the kill, so at most 3000 - 30 = 2970 can
    // be unverified.
    EXPECT_LE(notVerified, kNames - 30);
    // Verified and unverified names add up to the 3000 of the sheet. For example, 2500 unverified
    // must go with "Nominativi verificati: 500 ".
    EXPECT_TRUE(summary.contains(QStringLiteral("Nominativi verificati: %1 ").arg(kNames - notVerified))) << summary.left(2000).toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Motivo: servizio di ricerca non raggiungibile")));
    EXPECT_TRUE(logBytes().contains("VERIFICA INTERROTTA - SERVIZIO DI RICERCA NON RAGGIUNGIBILE\r\n"));
    // The interrupted run leaves no .part file, even though it was stopped by the service and not
    // by a signal.
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(Verifica, HelpDescribesTheCommand)
{
    EXPECT_EQ(run({QStringLiteral("--help")}), 0);
    // The usage line opens the help. Each option listed below must also appear somewhere in it.
    EXPECT_TRUE(out.startsWith(QStringLiteral("Uso: kivo-verifica (--zarva | --movik) [--operatore CODICE]... | --foglio FILE")));
    for (const char* option : {"--data", "--schede", "--riepilogo", "--nomi-per-pagina", "--allegati", "--cartella-allegati"})
        EXPECT_TRUE(out.contains(QLatin1String(option))) << option;
}

}  // namespace
