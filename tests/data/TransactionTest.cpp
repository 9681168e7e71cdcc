// One transaction per mass verification record: what it stores is seen by its own connection only
// until it commits, kept whole by the commit, dropped whole by a failure on the way, and dropped by
// the database when the process storing it is killed halfway. On SQLite and, when a data source is
// set up, on PostgreSQL.

#include "TestDatabaseFiles.h"
#include "data/Database.h"
#include "data/SqlText.h"
#include "data/Transaction.h"
#include "platform/KivoError.h"

#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kChild = QStringLiteral(KIVO_DATABASE_CHILD);

QString Tag()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

void StoreHit(const Database& db, const QString& tag)
{
    db.execute(QStringLiteral("INSERT INTO INDICE (IDRIC, IDRICP, DB, NOME, DBID) VALUES ('09/11/2012-10:00:00-1', 1, "
                              "'UE', 'ROSSI MARIO', ") +
               SqlQuote(tag) + u')');
}

int HitsTagged(const Database& db, const QString& tag)
{
    return db.firstRow(QStringLiteral("SELECT count(*) FROM INDICE WHERE DBID=") + SqlQuote(tag))->value(0).toInt();
}

void DeleteHits(const Database& db, const QString& tag)
{
    db.execute(QStringLiteral("DELETE FROM INDICE WHERE DBID=") + SqlQuote(tag));
}

// Both engines: a file made from the schema, and the data source of the client/server edition.
class TransactionOn : public ::testing::TestWithParam<DatabaseKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == DatabaseKind::SQLite) {
            file = std::make_unique<FreshDatabase>();
            connection = file->connectionString();
            return;
        }
        connection = qEnvironmentVariable("KIVO_ODBC_CONNECTION");
        if (connection.isEmpty())
            GTEST_SKIP() << "no ODBC data source (KIVO_ODBC_CONNECTION unset)";
    }

    std::unique_ptr<FreshDatabase> file;
    QString connection;
};

// A record's hits are read by its own connection and never by another one, which sees the commit
// only: the subject kept, the hits deleted before it.
TEST_P(TransactionOn, OtherConnectionsSeeTheCommitOnly)
{
    const Database program = Database::Open(connection);
    const Database other = Database::Open(connection);
    const QString hits = Tag();
    const QString kept = Tag();
    {
        Transaction record(program);
        StoreHit(program, hits);
        StoreHit(program, hits);
        StoreHit(program, kept);
        EXPECT_EQ(HitsTagged(program, hits), 2);
        EXPECT_EQ(HitsTagged(other, hits), 0);
        EXPECT_EQ(HitsTagged(other, kept), 0);
        DeleteHits(program, hits);
        record.commit();
    }
    EXPECT_EQ(HitsTagged(other, hits), 0);
    EXPECT_EQ(HitsTagged(other, kept), 1);
    // The connection writes on its own again.
    const QString after = Tag();
    StoreHit(program, after);
    EXPECT_EQ(HitsTagged(other, after), 1);
    DeleteHits(program, kept);
    DeleteHits(program, after);
}

// A failure on the way leaves the transaction to its destructor: nothing of it is kept. A statement
// that failed inside (which spoils the rest on PostgreSQL) does not spoil the connection.
TEST_P(TransactionOn, FailureOnTheWayKeepsNothing)
{
    const Database program = Database::Open(connection);
    const QString tag = Tag();
    try {
        Transaction record(program);
        StoreHit(program, tag);
        program.execute(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)"));
        record.commit();
        FAIL() << "a statement on a missing table went through";
    } catch (const KivoError&) {
    }
    EXPECT_EQ(HitsTagged(program, tag), 0);
    EXPECT_EQ(HitsTagged(Database::Open(connection), tag), 0);
    StoreHit(program, tag);
    EXPECT_EQ(HitsTagged(Database::Open(connection), tag), 1);
    DeleteHits(program, tag);
}

// A second process stores a record's hit and is killed before it commits: the program beside it
// never saw the row, finds none afterwards and writes at once (the lock died with the process).
TEST_P(TransactionOn, ProcessKilledHalfwayLeavesNoRowAndNoLock)
{
    // Opened first: opening checks that the write lock can be had, and the child keeps it.
    const Database program = Database::Open(connection);
    const QString tag = Tag();
    QProcess child;
    child.start(kChild, {QStringLiteral("hold-transaction"), connection, tag});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray said;
    while (!said.contains("stored") && child.state() == QProcess::Running && child.waitForReadyRead(30000))
        said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("stored")) << child.readAllStandardError().toStdString();

    EXPECT_EQ(HitsTagged(program, tag), 0);
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));

    EXPECT_EQ(HitsTagged(program, tag), 0);
    const QString kept = Tag();
    StoreHit(program, kept);
    EXPECT_EQ(HitsTagged(program, kept), 1);
    DeleteHits(program, kept);
}

INSTANTIATE_TEST_SUITE_P(Engines, TransactionOn, ::testing::Values(DatabaseKind::SQLite, DatabaseKind::Odbc),
                         [](const ::testing::TestParamInfo<DatabaseKind>& info) {
                             return info.param == DatabaseKind::SQLite ? std::string("Sqlite") : std::string("Postgresql");
                         });

}  // namespace
