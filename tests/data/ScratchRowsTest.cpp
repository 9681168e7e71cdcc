// The rows a mass verification stores for one record only: seen by the connection that stored them
// while it draws the record's documents, by no other connection or process, and gone afterwards,
// also when the process storing them is killed halfway. On SQLite and, when a data source is set
// up, on PostgreSQL.

#include "TestDatabaseFiles.h"
#include "data/Database.h"
#include "data/ScratchRows.h"
#include "data/SqlText.h"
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

// Both engines: a file made from the schema, and the data source of the client/server edition.
class ScratchRowsOn : public ::testing::TestWithParam<DatabaseKind> {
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

// The connection that stored the rows reads them; another one never sees them; after drop() they are
// gone, the connection writes for good again, and a statement that failed inside the transaction
// (which spoils the rest of it on PostgreSQL) does not spoil what follows.
TEST_P(ScratchRowsOn, SeenOnlyByTheirOwnConnectionAndGoneWhenDropped)
{
    const Database program = Database::Open(connection);
    const Database other = Database::Open(connection);
    const QString tag = Tag();
    {
        ScratchRows hits(program);
        StoreHit(program, tag);
        StoreHit(program, tag);
        EXPECT_EQ(HitsTagged(program, tag), 2);
        EXPECT_EQ(HitsTagged(other, tag), 0);
        EXPECT_THROW(program.execute(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)")), KivoError);
        hits.drop();
    }
    EXPECT_EQ(HitsTagged(program, tag), 0);
    const QString kept = Tag();
    StoreHit(program, kept);
    EXPECT_EQ(HitsTagged(other, kept), 1);
    program.execute(QStringLiteral("DELETE FROM INDICE WHERE DBID=") + SqlQuote(kept));
}

// A failure on the way leaves the rows to the destructor: they go as well.
TEST_P(ScratchRowsOn, DroppedWhenTheWorkFails)
{
    const Database program = Database::Open(connection);
    const QString tag = Tag();
    try {
        ScratchRows hits(program);
        StoreHit(program, tag);
        throw KivoError(ErrorNumber::Report, QStringLiteral("documento non scritto"), QStringLiteral("test"));
    } catch (const KivoError&) {
    }
    EXPECT_EQ(HitsTagged(program, tag), 0);
    EXPECT_EQ(HitsTagged(Database::Open(connection), tag), 0);
}

// A second process stores a record's hit and is killed before it drops it: the program beside it
// never saw the row, finds none afterwards and writes at once (the lock died with the process).
TEST_P(ScratchRowsOn, ProcessKilledHalfwayLeavesNoRowAndNoLock)
{
    // Opened first: opening checks that the write lock can be had, and the child keeps it.
    const Database program = Database::Open(connection);
    const QString tag = Tag();
    QProcess child;
    child.start(kChild, {QStringLiteral("hold-scratch"), connection, tag});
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
    program.execute(QStringLiteral("DELETE FROM INDICE WHERE DBID=") + SqlQuote(kept));
}

INSTANTIATE_TEST_SUITE_P(Engines, ScratchRowsOn, ::testing::Values(DatabaseKind::SQLite, DatabaseKind::Odbc),
                         [](const ::testing::TestParamInfo<DatabaseKind>& info) {
                             return info.param == DatabaseKind::SQLite ? std::string("Sqlite") : std::string("Postgresql");
                         });

}  // namespace
