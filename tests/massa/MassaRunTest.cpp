// The mass verification run through the core, end to end against the fake list service: sources,
// log bytes, counters, run identifiers, endings and the mends (apostrophes, Interrompi, failures).

#include "MassaFixture.h"
#include "massa/MassaLog.h"
#include "massa/MassaSources.h"

#include <QDate>
#include <QDir>
#include <QTime>
#include <QFile>
#include <QFileInfo>

namespace {

// Drives the mass verification end to end through the fixture. Each test seeds a sibling database
// (ZARVA or MOVIK) or writes a CSV sheet, queues answers on the fake list service and scripted
// dialog answers, and calls run or RunMassVerification. It then checks the log bytes, the
// outcome's ending and counters, the names sent to the service, the progress reports and the
// dialogs shown. Queued service answers are taken in the order names are searched, so the order of
// answerNext calls must follow the order the records are read. kDashes and Today rebuild the
// separator lines and the date line the expected log must contain.
const QByteArray kDashes = QByteArray(126, '-');

// Formats the current date as day/month/four-digit year in Latin-1 bytes, matching the log's "Data
// : " line; it is computed when the expectation is built, not when the run wrote the log.
QByteArray Today()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
}

using MassaRun = MassaFixture;

TEST_F(MassaRun, TwoOperatorsOneFoundThenNoRecordsLogExactly)
{
    siblings.addZarva(TwoZarvaOperators());
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA));
    ctx.search.HitCount = 7;  // the count of earlier searches goes on
    server.answerNext(ListAnswer());                                      // " ROSSI MARIO" sorts first
    server.answerNext(ListAnswer({"ROSSI MARIO", "ROSSI MARIO JR"}));    // BIANCHI LUCA
    server.answerNext(ListAnswer());                                      // VERDI ANNA
    // Answers the single question asked because a name was found; the test later checks that it
    // was a Yes/No warning whose default is No.
    dialogs.answerNextMessage(MessageAnswer::No);

    // The first operator's code and type carry stray blanks ("Z1 ", " 05"), yet the log still
    // names ALFA SRL, so the lookup is expected to tolerate them.
    const MassaOutcome outcome = run(Request(MassSource::ZARVA, {{QStringLiteral("Z1 "), QStringLiteral(" 05")},
                                                                 {QStringLiteral("Z2"), QStringLiteral("30")}}));

    // Every line ends in CRLF and blank lines are a single space. ALFA SRL's three records give
    // elaborated 3 = not found 2 + found 1. BETA SNC has no customers, but its framed block is
    // still written, with all totals at 0. With nothing incomplete, no NON VERIFICATE or lette
    // lines appear.
    const QByteArray expected = " \r\n"
                                "KIVO - VERIFICA DI MASSA ANAGRAFICHE REGISTRATE IN ZARVA\r\n"
                                " \r\n"
                                "Data : " + Today() + "\r\n"
                                " \r\n" +
                                kDashes + "\r\nOPERATORE: ALFA SRL\r\n" + kDashes + "\r\n"
                                " \r\n"
                                "ATTENZIONE - SOGGETTO TROVATO: BIANCHI LUCA\r\n"
                                " \r\n"
                                " \r\n"
                                "     Totale Anagrafiche elaborate: 3\r\n"
                                " \r\n"
                                "     Totale Anagrafiche NON TROVATE: 2\r\n"
                                " \r\n"
                                "     Totale Anagrafiche TROVATE: 1\r\n"
                                " \r\n" +
                                kDashes + "\r\nOPERATORE: BETA SNC\r\n" + kDashes + "\r\n"
                                " \r\n"
                                " \r\n"
                                "     Totale Anagrafiche elaborate: 0\r\n"
                                " \r\n"
                                "     Totale Anagrafiche NON TROVATE: 0\r\n"
                                " \r\n"
                                "     Totale Anagrafiche TROVATE: 0\r\n"
                                " \r\n";
    EXPECT_EQ(logBytes(), expected);
    EXPECT_EQ(outcome.ending, MassaEnding::Completed);
    EXPECT_TRUE(outcome.found);
    // A completed run with a match is expected to close the window.
    EXPECT_TRUE(outcome.closesWindow());
    // Names are searched without their blanks, in the order of the statement.
    EXPECT_EQ(searchedNames(), (QStringList{QStringLiteral("ROSSI MARIO"), QStringLiteral("BIANCHI LUCA"),
                                            QStringLiteral("VERDI ANNA")}));
    EXPECT_EQ(progress.operators, (QStringList{QStringLiteral("ALFA SRL"), QStringLiteral("BETA SNC")}));
    // Steps are numbered within the current operator, 1/3 to 3/3 for ALFA's three records; BETA,
    // with none, adds no step.
    EXPECT_EQ(progress.steps, (QStringList{QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("3/3")}));
    // HitCount started at 7, and the two names returned for BIANCHI LUCA add 2, giving 9: the
    // count grows by the number of matches, not by the number of found records.
    EXPECT_EQ(ctx.search.HitCount, 9);
    EXPECT_EQ(ctx.search.SearchKind, QStringLiteral("N"));
    // No rows may remain in the index table after the run.
    EXPECT_EQ(indiceRows(), 0);
    // Exactly one dialog is shown: the question about the suspect names, with no separate closing
    // message.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const MessageRequest& question = dialogs.messages.front();
    EXPECT_EQ(question.title, QStringLiteral("Elaborazione Anagrafice ZARVA"));
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("ATTENZIONE: SONO STATE TROVATE DELLE ANAGRAFICHE SOSPETTE. ")));
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MessageAnswer::No);
    EXPECT_EQ(question.icon, MessageIcon::Warning);
}

// Which table an operator's customers come from, and the statements with their values quoted.
TEST(MassSources, StatementsByOperatorType)
{
    // One row per check: the source, the operator type, the operator code, and the exact statement
    // expected.
    struct Case {
        MassSource source;
        const char* type;
        const char* code;
        const char* expected;
    };
    // For ZARVA, types 01, 05, 12 and 18 select ANAI and the others listed (19, 1A, 30 and the
    // empty type) select ANAPO, all ordered by ARAG. MOVIK rows read CANA ordered by VDES. A quote
    // inside a code is doubled, so D'AMICO becomes D''AMICO.
    const Case cases[] = {
        {MassSource::ZARVA, "01", "Z1", "SELECT * From ANAI where OCOD='Z1' ORDER BY ARAG"},
        {MassSource::ZARVA, "05", "Z1", "SELECT * From ANAI where OCOD='Z1' ORDER BY ARAG"},
        {MassSource::ZARVA, "12", "Z1", "SELECT * From ANAI where OCOD='Z1' ORDER BY ARAG"},
        {MassSource::ZARVA, "18", "Z1", "SELECT * From ANAI where OCOD='Z1' ORDER BY ARAG"},
        {MassSource::ZARVA, "19", "Z1", "SELECT * From ANAPO where OCOD='Z1' ORDER BY ARAG"},
        {MassSource::ZARVA, "1A", "Z1", "SELECT * From ANAPO where OCOD='Z1' ORDER BY ARAG"},
        {MassSource::ZARVA, "30", "Z1", "SELECT * From ANAPO where OCOD='Z1' ORDER BY ARAG"},
        {MassSource::ZARVA, "", "Z1", "SELECT * From ANAPO where OCOD='Z1' ORDER BY ARAG"},
        {MassSource::ZARVA, "30", "D'AMICO", "SELECT * From ANAPO where OCOD='D''AMICO' ORDER BY ARAG"},
        {MassSource::MOVIK, "99", "RSSMRA80A01H501U", "SELECT * From CANA where OCOD='RSSMRA80A01H501U' ORDER BY VDES"},
        {MassSource::MOVIK, "99", "O'K", "SELECT * From CANA where OCOD='O''K' ORDER BY VDES"},
    };
    for (const Case& c : cases) {
        // Tags any failure with the type and code of the row, so a single broken case can be told
        // apart.
        SCOPED_TRACE(std::string(c.type) + " " + c.code);
        const QString type = QString::fromLatin1(c.type);
        // The type reaches the statement builder only as the flag from IsIntermediario, so that
        // function decides which ZARVA table is read.
        EXPECT_EQ(CustomerRecordsSql(c.source, QString::fromUtf8(c.code), IsIntermediario(type)), QString::fromUtf8(c.expected));
    }
    // The operator lookup doubles quotes too, and reads OPE for ZARVA and COPE for MOVIK.
    EXPECT_EQ(OperatorRecordSql(MassSource::ZARVA, QStringLiteral("D'A")), QStringLiteral("SELECT * From OPE WHERE OCOD='D''A'"));
    EXPECT_EQ(OperatorRecordSql(MassSource::MOVIK, QStringLiteral("X")), QStringLiteral("SELECT * From COPE WHERE OCOD='X'"));
}

// End to end: the operator type picks the table, MOVIK reads CANA, and apostrophes in codes and
// names reach the statements safely.
TEST_F(MassaRun, OperatorTypeChoosesTheCustomerTable)
{
    ZarvaData data;
    data.types = {{QStringLiteral("12"), QStringLiteral("Banca")}, {QStringLiteral("1A"), QStringLiteral("Altro")}};
    // D'A has type 12 and P1 has type 1A, so each reads a different customer table.
    data.operators = {{.code = QStringLiteral("D'A"), .name = QStringLiteral("D'AMICO SPA"), .type = QStringLiteral("12")},
                      {.code = QStringLiteral("P1"), .name = QStringLiteral("PROF"), .type = QStringLiteral("1A")}};
    // Each table has a decoy, IN ANAI for P1 and IN ANAPO for D'A; if either name is searched, the
    // wrong table was chosen for that operator.
    data.intermediaryCustomers = {{.operatorCode = QStringLiteral("D'A"), .name = QStringLiteral("D'ARCO LUCIA")},
                                  {.operatorCode = QStringLiteral("P1"), .name = QStringLiteral("IN ANAI")}};
    data.otherCustomers = {{.operatorCode = QStringLiteral("D'A"), .name = QStringLiteral("IN ANAPO")},
                           {.operatorCode = QStringLiteral("P1"), .name = QStringLiteral("NERI ADA")}};
    siblings.addZarva(data);
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA));

    const MassaOutcome outcome = run(Request(MassSource::ZARVA, {{QStringLiteral("D'A"), QStringLiteral("12")},
                                                                 {QStringLiteral("P1"), QStringLiteral("1A")}}));
    EXPECT_EQ(outcome.ending, MassaEnding::Completed);
    EXPECT_EQ(outcome.notVerified, 0);
    // The apostrophe is dropped from the searched name: D'ARCO LUCIA is sent as DARCO LUCIA, while
    // the log keeps D'AMICO SPA as it is.
    EXPECT_EQ(searchedNames(), (QStringList{QStringLiteral("DARCO LUCIA"), QStringLiteral("NERI ADA")}));
    EXPECT_TRUE(logBytes().contains("OPERATORE: D'AMICO SPA\r\n"));

    MovikData movik;
    movik.operators = {{.code = QStringLiteral("RSSMRA80A01H501U"), .name = QStringLiteral("STUDIO ROSSI")}};
    movik.customers = {{.operatorCode = QStringLiteral("RSSMRA80A01H501U"), .name = QStringLiteral("ZETA SRL")},
                       {.operatorCode = QStringLiteral("RSSMRA80A01H501U"), .name = QStringLiteral("ALFA SRL")}};
    siblings.addMovik(movik);
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::MOVIK));
    // A MOVIK operator is given with an empty type, since the table choice above depends only on
    // the ZARVA type.
    run(Request(MassSource::MOVIK, {{QStringLiteral("RSSMRA80A01H501U"), QString()}}));
    // mid(2) skips the two names of the ZARVA run. The MOVIK customers are searched in name order,
    // ALFA before ZETA, though they were inserted the other way.
    EXPECT_EQ(searchedNames().mid(2), (QStringList{QStringLiteral("ALFA SRL"), QStringLiteral("ZETA SRL")}));
    EXPECT_TRUE(logBytes().contains("REGISTRATE IN MOVIK\r\n"));
    EXPECT_TRUE(logBytes().contains("OPERATORE: STUDIO ROSSI\r\n"));
}

// The client/server edition of ZARVA: the same run on PostgreSQL through ODBC, where column names
// come back in lower case.
TEST_F(MassaRun, ZarvaOnPostgresql)
{
    // The test is skipped, not failed, when no PostgreSQL data source can be reached.
    if (!PostgresZarva::Available())
        GTEST_SKIP() << "no PostgreSQL data source (scripts/start-postgres.sh)";
    PostgresZarva zarva(TwoZarvaOperators(), program.windowsDir(), program.filePath(QStringLiteral("ALLEGATI/")));
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA));
    // Confirms that the sibling connection really went through ODBC and not through the file
    // database used elsewhere.
    ASSERT_EQ(ctx.sibling.connection.kind(), DatabaseKind::Odbc);
    // Only two answers are queued: the first searched name gets no match and the second gets one.
    server.answerNext(ListAnswer());
    server.answerNext(ListAnswer({"UN NOME"}));

    // The operators come from ListedOperators on the same connection instead of a hand-written
    // list, which also exercises reading them from PostgreSQL.
    const MassaOutcome outcome = run(Request(MassSource::ZARVA, ListedOperators(ctx.sibling.connection, MassSource::ZARVA)));

    EXPECT_EQ(outcome.ending, MassaEnding::Completed);
    // The server's collation decides where the leading blank sorts.
    QStringList names = searchedNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("BIANCHI LUCA"), QStringLiteral("ROSSI MARIO"), QStringLiteral("VERDI ANNA")}));
    const QByteArray log = logBytes();
    EXPECT_TRUE(log.contains("OPERATORE: ALFA SRL\r\n"));
    // Exactly one found line, whichever name the server's collation placed second.
    EXPECT_EQ(log.count("ATTENZIONE - SOGGETTO TROVATO: "), 1);
    EXPECT_TRUE(log.contains("     Totale Anagrafiche TROVATE: 1\r\n"));
    EXPECT_TRUE(log.contains("OPERATORE: BETA SNC\r\n"));
}

// Every record gets its own run identifier (date, time, sequence number) and leaves no hit behind.
TEST_F(MassaRun, RunIdentifiersDifferByTheirSequenceNumber)
{
    siblings.addZarva(TwoZarvaOperators());
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA));
    server.setDefaultAnswer(ListAnswer({"HIT"}));
    // A progress object that records ctx.search.RunId each time the core asks whether to stop; it
    // never asks to stop. The test expects one such call per record, made once that record's
    // identifier is set.
    struct WatchRunIds final : MassaProgress {
        explicit WatchRunIds(const AppContext& ctx) : ctx(ctx) {}
        bool stopRequested() override
        {
            runIds << ctx.search.RunId;
            return false;
        }
        const AppContext& ctx;
        QStringList runIds;
    } watch(ctx);

    // RunMassVerification is called directly, not through run(), so that this watcher receives the
    // progress calls.
    RunMassVerification(ctx, Request(MassSource::ZARVA, {{QStringLiteral("Z1"), QStringLiteral("05")}}), watch);

    ASSERT_EQ(watch.runIds.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // An identifier is kDataReg, a time and a sequence number joined by '-', so splitting on
        // '-' must give exactly three parts.
        const QStringList parts = watch.runIds[i].split(u'-');
        ASSERT_EQ(parts.size(), 3) << watch.runIds[i].toStdString();
        EXPECT_EQ(parts[0], kDataReg);
        EXPECT_TRUE(QTime::fromString(parts[1], QStringLiteral("HH:mm:ss")).isValid());
        // The sequence number follows record order: 1, 2 and 3 for the three records of Z1.
        EXPECT_EQ(parts[2], QString::number(i + 1));
    }
    EXPECT_EQ(indiceRows(), 0);
    // The default answer returns one hit for every search, so three records give HitCount 3,
    // counted from 0 here.
    EXPECT_EQ(ctx.search.HitCount, 3);
}

// "Interrompi": the run stops after the current record; the records not reached are NON VERIFICATO
// in the log, the totals say the run is incomplete, the operators not reached are named, and the
// last message says so before the window closes.
TEST_F(MassaRun, InterruptStopsAfterTheCurrentRecord)
{
    siblings.addZarva(TwoZarvaOperators());
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA));
    // The progress object asks to stop once two records are done, so VERDI ANNA, the third record
    // of Z1, is never sent and Z2 is never opened.
    progress.stopAfter = 2;

    const MassaOutcome outcome = run(Request(MassSource::ZARVA, {{QStringLiteral("Z1"), QStringLiteral("05")},
                                                                 {QStringLiteral("Z2"), QStringLiteral("30")}}));

    EXPECT_EQ(outcome.ending, MassaEnding::Interrupted);
    EXPECT_TRUE(outcome.closesWindow());
    EXPECT_TRUE(outcome.incomplete());
    // Read counts all three records of Z1 that were fetched, including the one not searched. Z2 is
    // never read, so the count stays at 3.
    EXPECT_EQ(outcome.read, 3);
    EXPECT_EQ(outcome.verified, 2);
    EXPECT_EQ(outcome.notVerified, 1);
    EXPECT_EQ(server.requests().size(), 2u);
    // Elaborated 2 = not found 2 + found 0. The extra lines NON VERIFICATE 1, lette 3 and the
    // VERIFICA INCOMPLETA reason appear only when the run is incomplete, compared with the first
    // test. Operators not reached are named by code.
    EXPECT_TRUE(logBytes().endsWith(" \r\n"
                                    "VERIFICA INTERROTTA DALL'UTENTE\r\n"
                                    "NON VERIFICATO - VERDI ANNA: non cercato: verifica interrotta\r\n"
                                    " \r\n"
                                    " \r\n"
                                    "     Totale Anagrafiche elaborate: 2\r\n"
                                    " \r\n"
                                    "     Totale Anagrafiche NON TROVATE: 2\r\n"
                                    " \r\n"
                                    "     Totale Anagrafiche TROVATE: 0\r\n"
                                    " \r\n"
                                    "     Totale Anagrafiche NON VERIFICATE: 1\r\n"
                                    " \r\n"
                                    "     Totale Anagrafiche lette: 3\r\n"
                                    " \r\n"
                                    "     VERIFICA INCOMPLETA - VERIFICA INTERROTTA DALL'UTENTE\r\n"
                                    " \r\n"
                                    " \r\n"
                                    "VERIFICA INCOMPLETA - OPERATORI NON VERIFICATI: Z2\r\n"
                                    " \r\n"))
        << logBytes().constData();
    // BETA SNC never appears because its operator record is never opened; only its code Z2 is
    // listed.
    EXPECT_FALSE(logBytes().contains("BETA SNC"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The closing message repeats the log's figures: 1 not verified out of 3 read, 2 verified, 0
    // found, with the reason and the missing operator.
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("VERIFICA INCOMPLETA: 1 anagrafiche NON VERIFICATE su 3 lette (2 verificate, 0 trovate).\n"
                       "Motivo: VERIFICA INTERROTTA DALL'UTENTE\nOperatori non verificati: Z2\n")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
}

// A service that cannot be reached stops the search once, with the transport message, not once per
// record: the record that met it and those after it are NON VERIFICATO, the next operator is named
// as not verified, and one critical message says it all.
TEST_F(MassaRun, ServiceDownFailsTheRunOnce)
{
    siblings.addZarva(TwoZarvaOperators());
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA));
    // Points the service at a local port where nothing listens, so the very first search fails at
    // the transport level.
    ctx.service.host = QStringLiteral("127.0.0.1:%1").arg(UnusedLocalPort());

    const MassaOutcome outcome = run(Request(MassSource::ZARVA, {{QStringLiteral("Z1"), QStringLiteral("05")},
                                                                 {QStringLiteral("Z2"), QStringLiteral("30")}}));

    EXPECT_EQ(outcome.ending, MassaEnding::ServiceDown);
    // Unlike the interrupted run, a run stopped by an unreachable service leaves the window open.
    EXPECT_FALSE(outcome.closesWindow());
    EXPECT_EQ(outcome.verified, 0);
    // All three records of Z1 are not verified: the one whose request failed and the two after it,
    // which are never sent.
    EXPECT_EQ(outcome.notVerified, 3);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Motivo: servizio di ricerca non raggiungibile: ")))
        << dialogs.messages[0].text.toStdString();
    const QByteArray log = logBytes();
    // The double blank comes from the record's own leading blank: the log writes the name as read,
    // not as searched.
    EXPECT_TRUE(log.contains("NON VERIFICATO -  ROSSI MARIO: ")) << log.constData();
    EXPECT_TRUE(log.contains("VERIFICA INTERROTTA - SERVIZIO DI RICERCA NON RAGGIUNGIBILE\r\n"));
    EXPECT_TRUE(log.contains("NON VERIFICATO - BIANCHI LUCA: non cercato: servizio di ricerca non raggiungibile\r\n"));
    EXPECT_TRUE(log.contains("NON VERIFICATO - VERDI ANNA: non cercato: servizio di ricerca non raggiungibile\r\n"));
    // Elaborated counts only the record that met the failure, 1, while NON VERIFICATE counts all
    // 3.
    EXPECT_TRUE(log.contains("     Totale Anagrafiche elaborate: 1\r\n"));
    EXPECT_TRUE(log.contains("     Totale Anagrafiche NON VERIFICATE: 3\r\n"));
    EXPECT_TRUE(log.contains("VERIFICA INCOMPLETA - OPERATORI NON VERIFICATI: Z2\r\n"));
    EXPECT_FALSE(log.contains("BETA SNC"));
    // Only one progress step was reported, because the run stopped at the first record.
    EXPECT_EQ(progress.steps.size(), 1);
}

// A search that fails for one record (here an HTTP error): one NON VERIFICATO line, the record
// counts as neither found nor not found, the run goes on, and the totals and the closing message
// say the run is incomplete.
TEST_F(MassaRun, FailedSearchIsLoggedAndTheRunGoesOn)
{
    siblings.addZarva(TwoZarvaOperators());
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA));
    server.answerNext(ListAnswer());
    // The second name searched, BIANCHI LUCA, gets an HTTP 500; the first and third get empty
    // lists.
    server.answerNext({500, "text/plain", "errore interno"});  // BIANCHI LUCA
    server.answerNext(ListAnswer());

    const MassaOutcome outcome = run(Request(MassSource::ZARVA, {{QStringLiteral("Z1"), QStringLiteral("05")}}));

    // The ending stays Completed even though one record has no result; incomplete() is what
    // reports the gap.
    EXPECT_EQ(outcome.ending, MassaEnding::Completed);
    EXPECT_EQ(outcome.notVerified, 1);
    EXPECT_TRUE(outcome.incomplete());
    // All three names were sent, so a failure on one record does not skip the records after it.
    EXPECT_EQ(server.requests().size(), 3u);
    const QByteArray log = logBytes();
    EXPECT_TRUE(log.contains("\r\nNON VERIFICATO - BIANCHI LUCA: ")) << log.constData();
    // Elaborated 3 = not found 2 + found 0, with the failed record counted as neither; it appears
    // only under NON VERIFICATE 1 and in the incomplete reason.
    EXPECT_TRUE(log.endsWith("     Totale Anagrafiche elaborate: 3\r\n \r\n"
                             "     Totale Anagrafiche NON TROVATE: 2\r\n \r\n"
                             "     Totale Anagrafiche TROVATE: 0\r\n \r\n"
                             "     Totale Anagrafiche NON VERIFICATE: 1\r\n \r\n"
                             "     Totale Anagrafiche lette: 3\r\n \r\n"
                             "     VERIFICA INCOMPLETA - 1 anagrafiche senza un esito: vedere le righe NON VERIFICATO\r\n \r\n"))
        << log.constData();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("VERIFICA INCOMPLETA: 1 anagrafiche NON VERIFICATE su 3 lette (2 verificate, 0 trovate).")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(indiceRows(), 0);
    // The customers verified are remembered as screened for their operator; the one not verified is not.
    QSqlQuery remembered = ctx.app.Connection.select(
        QStringLiteral("SELECT ocod || '/' || soggetto || '/' || tipo FROM soggetti_controllati ORDER BY 1"));
    QStringList subjects;
    while (remembered.next())
        subjects << remembered.value(0).toString();
    // ROSSI MARIO is stored without the leading blank it has in the log. BIANCHI LUCA, whose
    // search failed, is absent.
    EXPECT_EQ(subjects, (QStringList{QStringLiteral("Z1/ROSSI MARIO/N"), QStringLiteral("Z1/VERDI ANNA/N")}));
}

// The checks before anything is logged, and the run without a selected operator.
TEST_F(MassaRun, RefusalsBeforeTheRun)
{
    // The attachment folder given to the sibling does not exist, so the run is refused before any
    // log file is written or any request is sent.
    siblings.addZarva(TwoZarvaOperators(), program.filePath(QStringLiteral("NON_ESISTE")));
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA));
    MassaOutcome outcome = run(Request(MassSource::ZARVA, {{QStringLiteral("Z1"), QStringLiteral("05")}}));
    EXPECT_EQ(outcome.ending, MassaEnding::Refused);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("La Directory ") + program.filePath(QStringLiteral("NON_ESISTE")) +
                                            QStringLiteral("\nnon esiste: impossibile creare allegati alle singole anagrafiche"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Crea allegato per ogni anagrafica"));
    EXPECT_FALSE(program.exists(QStringLiteral("VERIFICA_DI_MASSA.LOG")));
    EXPECT_TRUE(server.requests().empty());

    // The sibling is re-added with its default attachment folder so that the next refusal comes
    // from the missing operator.
    siblings.addZarva(TwoZarvaOperators());
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA));
    // The request lists no operator. The header has already been written to the log when the
    // refusal comes, unlike the missing-folder case above.
    outcome = run(Request(MassSource::ZARVA));
    EXPECT_EQ(outcome.ending, MassaEnding::NoOperator);
    EXPECT_FALSE(outcome.closesWindow());
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("Selezionare con doppio click l'operatore da verificare"));
    EXPECT_EQ(dialogs.messages.back().title, QStringLiteral("Nessun operatore selezionato"));
    EXPECT_EQ(logBytes(), " \r\nKIVO - VERIFICA DI MASSA ANAGRAFICHE REGISTRATE IN ZARVA\r\n \r\nData : " + Today() + "\r\n \r\n");
}

// Cancelling the sheets dialog of the second operator: the first operator's run is complete, the
// second's block has no totals, nothing is left on disk for it, and the window stays open.
TEST_F(MassaRun, CancelledSaveDialogStopsASiblingRun)
{
    ZarvaData data = TwoZarvaOperators();
    // Gives Z2 one customer, NERI ADA, so that its block would have a record to search.
    data.otherCustomers = {{.operatorCode = QStringLiteral("Z2"), .name = QStringLiteral("NERI ADA")}};
    siblings.addZarva(data);
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA));
    program.copyResource(QStringLiteral("stampe"));
    MassaRequest request = Request(MassSource::ZARVA, {{QStringLiteral("Z1"), QStringLiteral("05")},
                                                       {QStringLiteral("Z2"), QStringLiteral("30")}});
    request.sheets = true;
    request.openDocuments = false;
    const QString first = program.filePath(QStringLiteral("primo.pdf"));
    // Only one save answer is scripted: the first operator's dialog gets it, and the second
    // dialog, finding none, counts as cancelled.
    dialogs.answerNextSave(first);  // the second operator's dialog is cancelled

    const MassaOutcome outcome = run(request);

    EXPECT_EQ(outcome.ending, MassaEnding::SaveCancelled);
    EXPECT_FALSE(outcome.closesWindow());
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("Indica dove salvare il listato di riepilgoo (SCHEDE)"));
    // The proposed file name for the second operator begins with the operator's name, BETA SNC.
    EXPECT_EQ(dialogs.saveRequests[1].proposal.left(10), QStringLiteral("BETA SNC_K"));
    EXPECT_TRUE(QFileInfo(first).size() > 0);
    const QByteArray log = logBytes();
    // The log ends right after BETA's framed header: its block gets no totals, and only one
    // elaborated line exists in the log, ALFA's.
    EXPECT_TRUE(log.endsWith(kDashes + "\r\nOPERATORE: BETA SNC\r\n" + kDashes + "\r\n \r\n")) << log.constData();
    EXPECT_EQ(log.count("Totale Anagrafiche elaborate"), 1);
    // No BETA file is left in the program folder after the cancellation.
    EXPECT_EQ(QDir(program.path()).entryList({QStringLiteral("BETA*")}), QStringList());
    EXPECT_TRUE(dialogs.messages.empty());
    // The three names searched are all Z1's; NERI ADA is never searched, because Z2's dialog is
    // asked before its records and was cancelled.
    EXPECT_EQ(searchedNames().size(), 3);
}

// Adds helpers for spreadsheet runs: each test writes a small CSV into the program folder and runs
// the Excel source on it.
class SpreadsheetRun : public MassaFixture {
protected:
    // Every call overwrites the same nomi.csv, so a test that builds two sheets runs the second
    // one on the new content.
    QString sheet(const QByteArray& csv)
    {
        program.writeFile(QStringLiteral("nomi.csv"), csv);
        return program.filePath(QStringLiteral("nomi.csv"));
    }

    // Builds an Excel-source request for the given path; the other options keep the fixture's
    // defaults unless the test sets them.
    MassaRequest request(const QString& path)
    {
        MassaRequest request = Request(MassSource::Excel);
        request.spreadsheetPath = path;
        return request;
    }
};

// Column A from row 2 down to its last name: a blank row is skipped and counted, never the end of
// the list; names searched trimmed, logged as read; the log says how many rows were read.
TEST_F(SpreadsheetRun, NamesDownToTheLastOneBlankRowsSkippedAndCounted)
{
    server.answerNext(ListAnswer({"ROSSI MARIO"}));
    // After the heading come six rows up to the last name: four names, a row of blanks, and DOPO
    // IL VUOTO. The trailing empty line is past the last name and is not counted, which gives rows
    // read 6, names 5, blank rows skipped 1.
    const MassaOutcome outcome =
        run(request(sheet("Nome\r\n  ROSSI MARIO\r\nD'ARCO LUCIA\r\nVERDI\r\nBIANCHI\r\n   \r\nDOPO IL VUOTO\r\n\r\n")));

    EXPECT_EQ(outcome.ending, MassaEnding::Completed);
    // The names are searched trimmed and without apostrophes, and the blank row does not end the
    // list.
    EXPECT_EQ(searchedNames(), (QStringList{QStringLiteral("ROSSI MARIO"), QStringLiteral("DARCO LUCIA"), QStringLiteral("VERDI"),
                                            QStringLiteral("BIANCHI"), QStringLiteral("DOPO IL VUOTO")}));
    // The header names the sheet file on its own line. The found line keeps ROSSI MARIO's two
    // leading blanks as read. Elaborated 5 = not found 4 + found 1, since only the first queued
    // answer has a match.
    const QByteArray expected = " \r\n"
                                "KIVO - VERIFICA DI MASSA ANAGRAFICHE da foglio Excel: \r\n"
                                "nomi.csv\r\n"
                                " \r\n"
                                "Data : " + Today() + "\r\n"
                                " \r\n"
                                "Righe lette: 6 - nominativi: 5 - righe vuote saltate: 1 - righe in errore: 0\r\n"
                                " \r\n"
                                "ATTENZIONE - SOGGETTO TROVATO:   ROSSI MARIO\r\n"
                                " \r\n"
                                " \r\n"
                                "     Totale Anagrafiche elaborate: 5\r\n"
                                " \r\n"
                                "     Totale Anagrafiche NON TROVATE: 4\r\n"
                                " \r\n"
                                "     Totale Anagrafiche TROVATE: 1\r\n"
                                " \r\n";
    EXPECT_EQ(logBytes(), expected);
    // The total of records is reported to progress once, as 5: the names only, not the blank row.
    EXPECT_EQ(progress.totals, QList<int>{5});
    // The question about the names found is not captioned as a ZARVA run.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Elaborazione Anagrafiche foglio Excel"));
}

// A row that gives no name (here a cell longer than any name) is a record in error: never
// searched, never counted as not found, logged with its row and reason; the rows below are read.
TEST_F(SpreadsheetRun, RowInErrorIsNotVerifiedAndTheRunGoesOn)
{
    // The middle cell is 1500 characters long, over the 1000-character limit named in the log.
    const MassaOutcome outcome = run(request(sheet("Nome\r\nROSSI\r\n" + QByteArray(1500, 'A') + "\r\nVERDI\r\n")));
    EXPECT_EQ(searchedNames(), (QStringList{QStringLiteral("ROSSI"), QStringLiteral("VERDI")}));
    EXPECT_EQ(outcome.notVerified, 1);
    EXPECT_TRUE(outcome.incomplete());
    const QByteArray log = logBytes();
    // Rows read 3 = names 2 + rows in error 1, with no blank rows.
    EXPECT_TRUE(log.contains("Righe lette: 3 - nominativi: 2 - righe vuote saltate: 0 - righe in errore: 1\r\n")) << log.constData();
    EXPECT_TRUE(log.contains("riga 3: testo pi\xF9 lungo di 1000 caratteri")) << log.constData();
    // The row in error is not counted among the not found, so NON TROVATE is 2: ROSSI and VERDI.
    EXPECT_TRUE(log.contains("Totale Anagrafiche NON TROVATE: 2\r\n")) << log.constData();
}

// No name below the heading: no record, zero totals, no document, no dialog; a damaged workbook: a
// message naming the file and no log at all.
TEST_F(SpreadsheetRun, EmptyAndDamagedSheets)
{
    // Only the heading and blank rows, with sheets and summary asked. No save dialog is shown
    // because there is no record to list.
    MassaRequest empty = request(sheet("Nome\r\n\r\n   \r\n"));
    empty.sheets = true;
    empty.summary = true;
    MassaOutcome outcome = run(empty);
    EXPECT_EQ(outcome.ending, MassaEnding::Completed);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(dialogs.saveRequests.empty());
    EXPECT_TRUE(logBytes().endsWith("     Totale Anagrafiche elaborate: 0\r\n \r\n     Totale Anagrafiche NON TROVATE: 0\r\n \r\n"
                                    "     Totale Anagrafiche TROVATE: 0\r\n \r\n"));
    EXPECT_EQ(progress.totals, QList<int>{0});

    // Removes the log written by the empty run, so that the next check proves the damaged file
    // writes none.
    QFile::remove(program.filePath(QStringLiteral("VERIFICA_DI_MASSA.LOG")));
    // A .xlsx file whose content is not a readable workbook.
    program.writeFile(QStringLiteral("rotto.xlsx"), QByteArray("PK\x03\x04 non e' un foglio"));
    outcome = run(request(program.filePath(QStringLiteral("rotto.xlsx"))));
    EXPECT_EQ(outcome.ending, MassaEnding::Refused);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("rotto.xlsx"))) << dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(program.exists(QStringLiteral("VERIFICA_DI_MASSA.LOG")));
    EXPECT_TRUE(server.requests().empty());
}

// The attachment folder of a spreadsheet is the one chosen for it, whatever sibling root was read
// before; a cancelled save dialog ends the run without totals but with the closing steps.
TEST_F(SpreadsheetRun, AttachmentFolderAndCancelledSaveDialog)
{
    // The sibling attachment root points to a missing folder. The spreadsheet run still completes
    // because it uses the folder chosen in its own save dialog.
    ctx.sibling.attachmentsRoot = program.filePath(QStringLiteral("NON_ESISTE/"));
    program.copyResource(QStringLiteral("stampe"));
    const QString folder = program.filePath(QStringLiteral("ALLEGATI"));
    MassaRequest withAttachments = request(sheet("Nome\r\nO'BRIEN/SMITH\r\n"));
    withAttachments.attachments = true;
    // The answer is a path inside ALLEGATI ending in a file name; the attachments are written into
    // that folder.
    dialogs.answerNextSave(folder + QStringLiteral("/SELEZIONA LA DIRECTORY DI SALVATAGGIO"));
    MassaOutcome outcome = run(withAttachments);
    EXPECT_EQ(outcome.ending, MassaEnding::Completed);
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("Indica dove salvare il documento PDF per ogni nome cercato"));
    // The attachment is named VERIFICA_ plus the name, with the apostrophe turned into a backquote
    // and the slash into a blank, and a .PDF extension.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/VERIFICA_O`BRIEN SMITH.PDF")));
    // Nothing found, attachments only: the closing message.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Elaborazione di massa terminata - Nessuna anagrafica trovata."));
    // The closing message offers OK and Cancel.
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::OkCancel);

    dialogs.messages.clear();
    MassaRequest cancelled = request(sheet("Nome\r\nROSSI\r\n"));
    cancelled.summary = true;
    // No save answer is queued, so the summary's dialog counts as cancelled. The log then has no
    // totals, yet the outcome still closes the window.
    outcome = run(cancelled);  // the summary dialog is cancelled
    EXPECT_EQ(outcome.ending, MassaEnding::Completed);
    EXPECT_TRUE(outcome.closesWindow());
    EXPECT_FALSE(logBytes().contains("Totale"));
    EXPECT_EQ(dialogs.saveRequests.back().title, QStringLiteral("Indica dove salvare il listato di riepilgoo (RIEPILOGO)"));
}

}  // namespace
