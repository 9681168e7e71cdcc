// The statements that list each hit's current decision (outcome grid, outcome report, its count
// line) run unchanged on both engines: the single-user SQLite file and PostgreSQL through ODBC.
#include "data/HitDecisions.h"
#include "data/SqlText.h"
#include "reports/OutcomeDecisions.h"
#include "support/TempProgramDir.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Three hits of a run tagged for this test, two of them decided (one twice), on the given database;
// the rows go at the end.
class DecidedRun {
public:
    // The tag is the first ten characters of a fresh UUID, so the run and operator strings are new
    // on every run. That lets the test share a PostgreSQL database with other data and delete only
    // its own rows. The decision table must exist before decide() records anything.
    explicit DecidedRun(const Database& db) : db_(db), tag_(QUuid::createUuid().toString(QUuid::Id128).left(10)) {
        EnsureDecisionTable(db_);
        int number = 0;
        // The hits get idricp 1 to 3 and dbid 1001 to 1003 in alphabetical order. A listing
        // ordered by NOME therefore comes out in dbid order too.
        for (const char* name : {"BIANCHI LUIGI", "ROSSI MARIO", "VERDI ANNA"}) {
            ++number;
            db_.execute(QStringLiteral("INSERT INTO INDICE (idric, idricp, db, nome, dbid) VALUES (") + SqlQuote(run()) +
                        QStringLiteral(", '%1', 'UE', '%2', '%3')").arg(number).arg(QLatin1String(name)).arg(1000 + number));
        }
        // Hit 1002 is decided twice, at 08:00 and then at 09:30. The expectations show only the
        // 09:30 false positive, so the statements must pick each hit's latest decision.
        decide(QStringLiteral("1002"), kDecisionConfirmedMatch, QStringLiteral("prima"), QStringLiteral("earlier run"),
               ParseDecisionTime(QStringLiteral("2026-01-02 08:00:00.000")));
        // The apostrophe in the reason has to survive quoting on both engines.
        decide(QStringLiteral("1002"), kDecisionFalsePositive, QStringLiteral("nato nel '61"), QStringLiteral("earlier run"),
               ParseDecisionTime(QStringLiteral("2026-01-02 09:30:00.000")));
        // This decision belongs to the current run. The grid expectation leaves its time blank,
        // while 1002, decided in another run, shows its time.
        decide(QStringLiteral("1003"), kDecisionConfirmedMatch, QStringLiteral("segnalato"), run(),
               ParseDecisionTime(QStringLiteral("2026-01-03 10:00:00.000")));
    }
    // A throw here during unwinding from a failed expectation would terminate the test binary, so
    // errors are swallowed. The unique tag limits both deletes to this fixture's rows.
    ~DecidedRun() {
        try {
            db_.execute(QStringLiteral("DELETE FROM INDICE WHERE IDRIC=") + SqlQuote(run()));
            db_.execute(QStringLiteral("DELETE FROM valutazioni WHERE ocod=") + SqlQuote(op()));
        } catch (...) {
        }
    }
    QString run() const { return QStringLiteral("run ") + tag_; }
    QString op() const { return QStringLiteral("OP") + tag_; }
    // The subject must match the one decide() records, or the report finds no decisions.
    OutcomeDecisionContext decisions() const { return {op(), QStringLiteral("MARIO ROSSI")}; }

private:
    // Decisions are keyed by operator, subject, "UE" (the db value of the inserted hits) and the
    // hit's dbid. The user "mrossi" is what the report later prints in its note.
    void decide(const QString& id, const QString& decision, const QString& reason, const QString& runId,
                const QDateTime& at) {
        RecordDecision(db_, {{op(), QStringLiteral("MARIO ROSSI"), QStringLiteral("UE"), id}, QStringLiteral("N"),
                             QString(), decision, reason, {}, QStringLiteral("mrossi"), runId},
                       at);
    }
    // The referenced Database must outlive this object.
    const Database& db_;
    QString tag_;
};

// Each row becomes one string with its cells joined by '|'. Null columns read as empty, e.g.
// "1001|Da verificare||".
QStringList Rows(QSqlQuery query) {
    QStringList rows;
    while (query.next()) {
        QStringList cells;
        for (int column = 0; column < query.record().count(); ++column)
            cells << query.value(column).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// One body serves both engines, so any SQL it runs must be valid on SQLite and PostgreSQL alike.
void ExpectDecisionsListed(const Database& db) {
    const DecidedRun run(db);
    AppContext ctx;
    ctx.app.Connection = db;
    ctx.search.OperatorCode = run.op();
    ctx.search.OutcomeSubject = QStringLiteral("MARIO ROSSI");
    ctx.search.OutcomeRunId = run.run();

    // The grid columns follow dbid. An undecided hit reads "Da verificare" with an empty time and
    // note.
    EXPECT_EQ(Rows(db.select(QStringLiteral("SELECT dbid AS [Id]") + OutcomeGridDecisionColumns(ctx) +
                             QStringLiteral(" FROM INDICE WHERE IDRIC=") + SqlQuote(run.run()) +
                             QStringLiteral(" ORDER BY NOME"))),
              (QStringList{QStringLiteral("1001|Da verificare||"),
                           QStringLiteral("1002|Falso positivo|02/01/2026 09:30|nato nel '61"),
                           QStringLiteral("1003|Corrispondenza confermata||segnalato")}));

    // The printed line is the decision followed by its note. An undecided hit has an empty note,
    // so only its decision shows.
    QSqlQuery report = db.select(OutcomeReportSql(run.run(), run.decisions()));
    QStringList printed;
    while (report.next())
        printed << report.record().value(QStringLiteral("valutazione")).toString() +
                       report.record().value(QStringLiteral("nota_valutazione")).toString();
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Da verificare"),
                                    QStringLiteral("Falso positivo: nato nel '61 (mrossi, 02/01/2026 09:30)"),
                                    QStringLiteral("Corrispondenza confermata: segnalato (mrossi, 03/01/2026 10:00)")}));
    EXPECT_EQ(DecisionSummaryLine(db, run.run(), run.decisions()),
              QStringLiteral("Valutazioni: 1 falsi positivi, 1 corrispondenze confermate, 1 da verificare"));

    // Without decisions (the batch modes) every hit is still to verify.
    EXPECT_EQ(DecisionSummaryLine(db, run.run(), std::nullopt),
              QStringLiteral("Valutazioni: 0 falsi positivi, 0 corrispondenze confermate, 3 da verificare"));
    // With no decision context every hit is to verify and has no note.
    QSqlQuery batch = db.select(OutcomeReportSql(run.run(), std::nullopt));
    int rows = 0;
    while (batch.next()) {
        ++rows;
        EXPECT_EQ(batch.record().value(QStringLiteral("valutazione")).toString(), kDecisionToVerify);
        EXPECT_EQ(batch.record().value(QStringLiteral("nota_valutazione")).toString(), QString());
    }
    // Counting rows proves the loop ran, so the checks inside cannot pass vacuously on an empty
    // result.
    EXPECT_EQ(rows, 3);
}

TEST(OutcomeDecisionStatements, RunOnSqlite) {
    const TempProgramDir program;
    ExpectDecisionsListed(Database::Open(program.connectionString()));
}

// Skipped rather than failed where no PostgreSQL data source is configured.
TEST(OutcomeDecisionStatements, RunOnPostgresql) {
    const QString connection = qEnvironmentVariable("KIVO_ODBC_CONNECTION");
    if (connection.isEmpty())
        GTEST_SKIP() << "no ODBC data source (KIVO_ODBC_CONNECTION unset)";
    ExpectDecisionsListed(Database::Open(connection));
}

}  // namespace
