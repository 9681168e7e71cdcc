// Decisions on hits: recorded append-only, the latest one current, the history filtered, the table
// added to databases made before it existed (SQLite and PostgreSQL) without touching their rows.

#include "EarlierDatabases.h"
#include "TestDatabaseFiles.h"
#include "data/ConnectionString.h"
#include "data/Database.h"
#include "data/HitDecisions.h"
#include "data/SqlText.h"
#include "platform/KivoError.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Path of the helper program that records one decision from a separate process.
const QString kChild = QStringLiteral(KIVO_DATABASE_CHILD);

// Each entry holds the name, declared type and not-null flag of one column of valutazioni, so two
// SQLite databases' tables can be compared.
QStringList DecisionColumnsSqlite(const Database& db)
{
    QStringList columns;
    QSqlQuery query = db.select(QStringLiteral("PRAGMA table_info(valutazioni)"));
    while (query.next())
        columns << query.value(1).toString() + u' ' + query.value(2).toString() + u' ' + query.value(3).toString();
    return columns;
}

// Uses a default hit unless the given hit has an operator code. The other fields are fixed, so
// each test varies only the decision, the reason or the hit.
HitDecision Decision(const QString& decision, const QString& reason, const HitKey& hit = {})
{
    HitKey key = hit;
    if (key.operatorCode.isEmpty())
        key = {QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"), QStringLiteral("UE"), QStringLiteral("42")};
    return {key, QStringLiteral("N"), QStringLiteral("ROSSI MARIO"), decision, reason, {},
            QStringLiteral("mrossi"), QStringLiteral("12/12/2026 - 10:00:00")};
}

QDateTime At(const QString& text)
{
    return ParseDecisionTime(text);
}

class Decisions : public ::testing::Test {
protected:
    FreshDatabase file;
    Database db = Database::Open(file.connectionString());
};

TEST_F(Decisions, OnlyKnownDecisionsWithTheirRequiredReasonAreRecorded)
{
    struct Case {
        QString decision;
        QString reason;
        bool accepted;
    };
    // The to-verify decision needs no reason. The other two need a reason that is not just
    // whitespace and is at most kMaxReasonLength characters long. A decision spelled in a
    // different case is unknown.
    const Case cases[] = {
        {kDecisionToVerify, QString(), true},
        {kDecisionFalsePositive, QString(), false},
        {kDecisionFalsePositive, QStringLiteral(" \n\t "), false},
        {kDecisionConfirmedMatch, QString(), false},
        {kDecisionConfirmedMatch, QStringLiteral("segnalato il 12/03"), true},
        {kDecisionFalsePositive, QString(kMaxReasonLength, u'x'), true},
        {kDecisionFalsePositive, QString(kMaxReasonLength + 1, u'x'), false},
        {QStringLiteral("falso positivo"), QStringLiteral("minuscolo"), false},
    };
    // Counts the accepted records, so the table must end with exactly those rows and none from the
    // rejected ones.
    int recorded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decision.toStdString() + " / " + std::to_string(c.reason.size()));
        EXPECT_EQ(DecisionProblem(c.decision, c.reason).isEmpty(), c.accepted);
        if (c.accepted) {
            EXPECT_NO_THROW(RecordDecision(db, Decision(c.decision, c.reason)));
            ++recorded;
        } else {
            EXPECT_THROW(RecordDecision(db, Decision(c.decision, c.reason)), KivoError);
        }
    }
    EXPECT_EQ(db.firstRow(QStringLiteral("SELECT count(*) FROM valutazioni"))->value(0).toInt(), recorded);
}

TEST_F(Decisions, ReasonsAreStoredAsTyped)
{
    // These reasons hold apostrophes, line breaks, SQL text, a backslash and characters outside
    // Latin-1, one of them beyond the Basic Multilingual Plane; each must come back unchanged.
    const QString reasons[] = {QStringLiteral("data di nascita diversa: l'omonimo è del '61"),
                               QStringLiteral("riga uno\nriga due\r\n\ttab"),
                               QStringLiteral("'); DELETE FROM valutazioni; --"),
                               QString::fromUtf8("Nicolò € \u00B4 \\ 😀 [Id]")};
    for (const QString& reason : reasons) {
        RecordDecision(db, Decision(kDecisionFalsePositive, reason));
        EXPECT_EQ(LatestDecision(db, Decision({}, {}).hit)->reason, reason);
    }
    // Each reason is a separate row, since recording never replaces an earlier one.
    EXPECT_EQ(FindDecisions(db, {}).size(), std::size(reasons));
}

TEST_F(Decisions, AChangedDecisionIsANewRowAndTheLatestIsCurrent)
{
    const HitKey hit = Decision({}, {}).hit;
    EXPECT_FALSE(LatestDecision(db, hit).has_value());
    // The times are passed explicitly, so the order of the two records is fixed rather than taken
    // from the clock.
    RecordDecision(db, Decision(kDecisionFalsePositive, QStringLiteral("prima")), At("2026-12-12 10:00:00.000"));
    RecordDecision(db, Decision(kDecisionConfirmedMatch, QStringLiteral("poi")), At("2026-12-12 11:00:00.000"));
    const auto latest = LatestDecision(db, hit);
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->decision, kDecisionConfirmedMatch);
    EXPECT_EQ(latest->reason, QStringLiteral("poi"));
    EXPECT_EQ(latest->dateTime, QStringLiteral("2026-12-12 11:00:00.000"));
    EXPECT_EQ(latest->user, QStringLiteral("mrossi"));
    // runId holds the run identifier given to Decision, stored apart from the decision time.
    EXPECT_EQ(latest->runId, QStringLiteral("12/12/2026 - 10:00:00"));
    EXPECT_EQ(FindDecisions(db, {}).size(), 2u);

    // Another operator, subject, list or id is another hit.
    for (HitKey other : {HitKey{QStringLiteral("OP2"), hit.subject, hit.list, hit.listId},
                         HitKey{hit.operatorCode, QStringLiteral("ROSSI MARIA"), hit.list, hit.listId},
                         HitKey{hit.operatorCode, hit.subject, QStringLiteral("USA"), hit.listId},
                         HitKey{hit.operatorCode, hit.subject, hit.list, QStringLiteral("43")}})
        EXPECT_FALSE(LatestDecision(db, other).has_value()) << other.operatorCode.toStdString();
}

TEST_F(Decisions, TheLaterRecordWinsInTheSameMillisecondOrWithAClockBehind)
{
    const HitKey hit = Decision({}, {}).hit;
    const QDateTime now = At("2026-12-12 10:00:00.999");
    const HitDecision first = RecordDecision(db, Decision(kDecisionFalsePositive, QStringLiteral("uno")), now);
    const HitDecision second = RecordDecision(db, Decision(kDecisionConfirmedMatch, QStringLiteral("due")), now);
    // A workstation whose clock is an hour behind.
    const HitDecision third =
        RecordDecision(db, Decision(kDecisionFalsePositive, QStringLiteral("tre")), now.addSecs(-3600));
    // Times must strictly increase for one hit. A second record in the same millisecond gets the
    // next millisecond, and a record whose clock is an hour behind is placed one millisecond after
    // the latest, so the row recorded last is the current one.
    EXPECT_EQ(first.dateTime, QStringLiteral("2026-12-12 10:00:00.999"));
    EXPECT_EQ(second.dateTime, QStringLiteral("2026-12-12 10:00:01.000"));
    EXPECT_EQ(third.dateTime, QStringLiteral("2026-12-12 10:00:01.001"));
    EXPECT_EQ(LatestDecision(db, hit)->reason, QStringLiteral("tre"));
    EXPECT_EQ(FindDecisions(db, {}).size(), 3u);
}

TEST_F(Decisions, LatestValueExpressionListsTheCurrentDecisionBesideEachHit)
{
    // Both hits have list id 42 but different lists, so only the UE one matches the decisions'
    // key.
    db.execute(QStringLiteral("INSERT INTO INDICE (IDRIC, IDRICP, DB, NOME, DBID) VALUES ('R', 1, 'UE', 'A', '42')"));
    db.execute(QStringLiteral("INSERT INTO INDICE (IDRIC, IDRICP, DB, NOME, DBID) VALUES ('R', 2, 'USA', 'B', '42')"));
    RecordDecision(db, Decision(kDecisionFalsePositive, QStringLiteral("vecchio")), At("2026-01-01 09:00:00.000"));
    RecordDecision(db, Decision(kDecisionConfirmedMatch, QStringLiteral("nuovo")), At("2026-01-02 09:00:00.000"));
    // For each INDICE row, the expression yields the motivo of the latest decision, taking the
    // list and id from that row.
    QSqlQuery query = db.select(
        QStringLiteral("SELECT nome, ") +
        LatestDecisionValueSql(QStringLiteral("motivo"), QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"),
                               QStringLiteral("INDICE.db"), QStringLiteral("INDICE.dbid")) +
        QStringLiteral(" FROM INDICE WHERE IDRIC='R' ORDER BY nome"));
    ASSERT_TRUE(query.next());
    // Only the newer reason of the matching hit is returned; the hit with no decision gives NULL.
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("nuovo"));
    ASSERT_TRUE(query.next());
    EXPECT_TRUE(query.value(1).isNull());
}

TEST_F(Decisions, HistoryFiltersByOperatorSubjectDecisionAndPeriod)
{
    const auto record = [&](const QString& op, const QString& subject, const QString& decision, const char* when) {
        RecordDecision(db, Decision(decision, QStringLiteral("m"), {op, subject, QStringLiteral("UE"), QStringLiteral("1")}),
                       At(QString::fromLatin1(when)));
    };
    // The first two records fall one millisecond either side of midnight, to test the day bounds
    // of the period filter.
    record(QStringLiteral("OP1"), QStringLiteral("ROSSI MARIO"), kDecisionFalsePositive, "2026-03-01 23:59:59.999");
    record(QStringLiteral("OP1"), QStringLiteral("BIANCHI 100% SRL"), kDecisionConfirmedMatch, "2026-03-02 00:00:00.000");
    record(QStringLiteral("OP2"), QStringLiteral("ROSSI MARIA"), kDecisionToVerify, "2026-03-03 12:00:00.000");
    record(QStringLiteral("OP2"), QStringLiteral("VERDI_X"), kDecisionFalsePositive, "2026-03-04 12:00:00.000");

    struct Case {
        DecisionFilter filter;
        QStringList subjects;  // newest first
    };
    const auto filter = [](const QString& op, const QString& subject, const QString& decision = {},
                           const QDate& from = {}, const QDate& to = {}) {
        DecisionFilter f;
        f.operatorCode = op;
        f.subject = subject;
        f.decision = decision;
        f.from = from;
        f.to = to;
        return f;
    };
    const QString any;
    // The operator code matches without regard to case. Subject text matches as a case-insensitive
    // part of the name, with % and _ taken literally: "0%" finds only the name with a percent sign
    // and "I_" only the one with an underscore. A period of two days takes both whole days and
    // drops the record one millisecond before the first day begins.
    const Case cases[] = {
        {filter(any, any), {"VERDI_X", "ROSSI MARIA", "BIANCHI 100% SRL", "ROSSI MARIO"}},
        {filter(QStringLiteral("op1"), any), {"BIANCHI 100% SRL", "ROSSI MARIO"}},
        {filter(any, QStringLiteral("rossi")), {"ROSSI MARIA", "ROSSI MARIO"}},
        {filter(any, QStringLiteral("0%")), {"BIANCHI 100% SRL"}},
        {filter(any, QStringLiteral("I_")), {"VERDI_X"}},
        {filter(any, any, kDecisionFalsePositive), {"VERDI_X", "ROSSI MARIO"}},
        {filter(any, any, any, QDate(2026, 3, 2), QDate(2026, 3, 3)), {"ROSSI MARIA", "BIANCHI 100% SRL"}},
        {filter(any, any, any, QDate(), QDate(2026, 3, 1)), {"ROSSI MARIO"}},
        {filter(QStringLiteral("OP2"), QStringLiteral("rossi"), kDecisionToVerify, QDate(2026, 3, 3), QDate(2026, 3, 3)),
         {"ROSSI MARIA"}},
        {filter(QStringLiteral("OP3"), any), {}},
    };
    for (const Case& c : cases) {
        QStringList subjects;
        for (const HitDecision& d : FindDecisions(db, c.filter))
            subjects << d.hit.subject;
        // On failure, the generated WHERE condition is printed to show how the filter became SQL.
        EXPECT_EQ(subjects, c.subjects) << DecisionFilterCondition(c.filter).toStdString();
    }
}

TEST(DecisionTable, IsAddedToAnEarlierSqliteDatabaseLeavingItsRowsAlone)
{
    SqliteEarlierDatabase earlier;
    const Database db = Database::Open(earlier.connectionString());
    const QString before = EarlierRows(db);
    // Adding the table twice must be harmless and must leave the earlier rows unchanged as text.
    EnsureDecisionTable(db);
    EnsureDecisionTable(db);  // a second start finds it and changes nothing
    EXPECT_EQ(EarlierRows(db), before);
    RecordDecision(db, Decision(kDecisionFalsePositive, QStringLiteral("omonimo")));
    EXPECT_EQ(LatestDecision(db, Decision({}, {}).hit)->reason, QStringLiteral("omonimo"));

    // The same table as a database made from the schema file.
    FreshDatabase fresh;
    // A table added to an earlier database must match the one the schema script creates, in its
    // columns and in its index.
    EXPECT_EQ(DecisionColumnsSqlite(db), DecisionColumnsSqlite(Database::Open(fresh.connectionString())));
    const auto index = [](const Database& d) {
        return d.firstRow(QStringLiteral("SELECT group_concat(name) FROM pragma_index_info('valutazioni_hit')"))
            ->value(0)
            .toString();
    };
    // The index covers the four parts of a hit key, then dataora.
    EXPECT_EQ(index(db), QStringLiteral("ocod,soggetto,lista,idlista,dataora"));
    EXPECT_EQ(index(db), index(Database::Open(fresh.connectionString())));
}

class PostgresDecisions : public ::testing::Test {
protected:
    // PostgreSQL tests are skipped when no administrator data source is configured; otherwise each
    // test gets its own role and schema.
    void SetUp() override
    {
        if (qEnvironmentVariable("KIVO_ODBC_CONNECTION").isEmpty())
            GTEST_SKIP() << "no ODBC data source (KIVO_ODBC_CONNECTION unset)";
        earlier = std::make_unique<PostgresEarlierDatabase>();
    }
    std::unique_ptr<PostgresEarlierDatabase> earlier;
};

TEST_F(PostgresDecisions, TableIsAddedToAnEarlierDatabaseLeavingItsRowsAlone)
{
    const Database db = Database::Open(earlier->connectionString());
    const QString before = EarlierRows(db);
    // The table must not exist before the call, so the test really sees it being added.
    EXPECT_THROW(db.select(QStringLiteral("SELECT 1 FROM valutazioni")), KivoError);
    EnsureDecisionTable(db);
    EnsureDecisionTable(db);
    EXPECT_EQ(EarlierRows(db), before);
    // Reads the columns of valutazioni in this run's schema, in declared order.
    const auto columns = db.firstRow(
        QStringLiteral("SELECT string_agg(column_name, ',' ORDER BY ordinal_position) FROM information_schema.columns "
                       "WHERE table_schema = ") + SqlQuote(earlier->schema()) +
        QStringLiteral(" AND table_name = 'valutazioni'"));
    EXPECT_EQ(columns->value(0).toString(),
              QStringLiteral("ocod,soggetto,tipo,lista,idlista,nomelista,decisione,motivo,dataora,utente,idric"));
    EXPECT_TRUE(db.firstRow(QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = ") + SqlQuote(earlier->schema()) +
                            QStringLiteral(" AND indexname = 'valutazioni_hit'"))
                    .has_value());

    // This reason holds an apostrophe, a line break and a backslash, each of which must survive
    // the trip to the server unchanged.
    const QString reason = QString::fromUtf8("l'omonimo è nato nel '61\nvedi \\ pratica");
    RecordDecision(db, Decision(kDecisionFalsePositive, reason));
    EXPECT_EQ(LatestDecision(db, Decision({}, {}).hit)->reason, reason);
}

TEST_F(PostgresDecisions, TwoWorkstationsDecidingAtOnceBothKeepTheirRowAndTheLaterWins)
{
    // The table is created once beforehand, so the four children start from an existing table.
    EnsureDecisionTable(Database::Open(earlier->connectionString()));
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    std::vector<std::unique_ptr<QProcess>> children;
    // Four processes, started without waiting, each record a decision on the same hit at about the
    // same time; each prints its reason, which names its process id.
    for (int i = 0; i < 4; ++i) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(kChild, {QStringLiteral("decide"), earlier->connectionString(), tag});
    }
    QStringList reasons;
    for (auto& child : children) {
        // Each child gets up to a minute; a nonzero exit shows the child's error output.
        ASSERT_TRUE(child->waitForFinished(60000));
        ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        reasons << QString::fromUtf8(child->readAllStandardOutput()).trimmed();
    }

    // Every row kept, with times in the order the rows were committed (xmin grows with each
    // transaction that writes after taking the lock), and the current decision the last of them.
    const Database db = Database::Open(earlier->connectionString());
    // xmin is the id of the transaction that wrote each row; it is read as text so it can be
    // compared as a number.
    QSqlQuery rows = db.select(QStringLiteral("SELECT dataora, motivo, xmin::text FROM valutazioni WHERE idlista = ") +
                               SqlQuote(tag) + QStringLiteral(" ORDER BY dataora"));
    QStringList stored;
    QStringList times;
    qint64 previousTransaction = -1;
    while (rows.next()) {
        times << rows.value(0).toString();
        stored << rows.value(1).toString();
        const qint64 transaction = rows.value(2).toLongLong();
        // In time order, the transaction ids must also rise, so a row committed later cannot carry
        // an earlier time.
        EXPECT_GT(transaction, previousTransaction) << rows.value(0).toString().toStdString();
        previousTransaction = transaction;
    }
    EXPECT_EQ(times.size(), 4);
    // There must be four distinct times, so no two concurrent records shared a millisecond.
    EXPECT_EQ(QSet<QString>(times.begin(), times.end()).size(), 4) << times.join(u',').toStdString();
    // The stored reasons must be exactly the four that the children printed.
    EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()), QSet<QString>(reasons.begin(), reasons.end()));
    const auto latest =
        LatestDecision(db, {QStringLiteral("OP"), QStringLiteral("ROSSI MARIO"), QStringLiteral("UE"), tag});
    ASSERT_TRUE(latest.has_value());
    // The current decision is the row with the latest time.
    EXPECT_EQ(latest->reason, stored.value(3));
}

}  // namespace
