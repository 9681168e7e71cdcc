// Several programs on one database at once: another process opening and closing the file, and
// searches started in the same second by different processes or workstations.

#include "TestDatabaseFiles.h"
#include "data/Database.h"
#include "data/RunIdentifier.h"
#include "data/SqlText.h"

#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QString kChild = QStringLiteral(KIVO_DATABASE_CHILD);

QString RunChild(const QStringList& arguments)
{
    QProcess child;
    child.start(kChild, arguments);
    EXPECT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

QString Tag()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The report engine used to open the database a second time; the file had to stay safe while a
// sibling's batch in another process opened, wrote and closed it.
TEST(SharedDatabase, AnotherProcessClosingLeavesOurJournalAndRowsAlone)
{
    FreshDatabase file;
    {
        const Database program = Database::Open(file.connectionString());
        program.execute(QStringLiteral("INSERT INTO OPE (OCOD) VALUES ('BEFORE')"));
        {
            const Database second = Database::Open(file.connectionString());
            EXPECT_TRUE(second.firstRow(QStringLiteral("SELECT * FROM OPE WHERE OCOD='BEFORE'")).has_value());
        }
        RunChild({QStringLiteral("write-operator"), file.connectionString(), QStringLiteral("CHILD")});
        // Our connection is still open: the other process had no right to checkpoint and delete it.
        EXPECT_TRUE(QFileInfo::exists(file.path() + QStringLiteral("-wal")));
        program.execute(QStringLiteral("INSERT INTO OPE (OCOD) VALUES ('AFTER')"));
        EXPECT_TRUE(program.firstRow(QStringLiteral("SELECT * FROM OPE WHERE OCOD='CHILD'")).has_value());
    }
    RawConnection raw(file.path());
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT group_concat(ocod, ',') FROM (SELECT ocod FROM ope ORDER BY ocod)")),
              QStringLiteral("AFTER,BEFORE,CHILD"));
}

// Two processes started together each claim an identifier (a search's, or a mass verification
// record's: `command`) and store a hit under it: the identifiers differ and every identifier holds
// the hit of one process only.
void ExpectTwoProcessesGetTheirOwnRuns(const QString& connectionString, const QString& command = QStringLiteral("claim-run"))
{
    const QString tags[] = {Tag(), Tag()};
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& tag : tags) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(kChild, {command, connectionString, tag});
    }
    QStringList runIds;
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(60000));
        ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        runIds << QString::fromUtf8(child->readAllStandardOutput()).trimmed();
    }
    EXPECT_NE(runIds[0], runIds[1]);

    const Database db = Database::Open(connectionString);
    for (int i = 0; i < 2; ++i) {
        QSqlQuery hits = db.select(QStringLiteral("SELECT DBID FROM INDICE WHERE IDRIC=") + SqlQuote(runIds[i]));
        QStringList owners;
        while (hits.next())
            owners << hits.value(0).toString();
        EXPECT_EQ(owners, QStringList{tags[i]}) << runIds[i].toStdString();
    }
    for (const QString& tag : tags)
        db.execute(QStringLiteral("DELETE FROM INDICE WHERE DBID=") + SqlQuote(tag));
}

TEST(RunIdentifier, TwoProcessesStartedTogetherGetTheirOwnRunsOnSqlite)
{
    FreshDatabase file;
    ExpectTwoProcessesGetTheirOwnRuns(file.connectionString());
}

TEST(RunIdentifier, TwoWorkstationsStartedTogetherGetTheirOwnRunsOnPostgresql)
{
    const QString connection = qEnvironmentVariable("KIVO_ODBC_CONNECTION");
    if (connection.isEmpty())
        GTEST_SKIP() << "no ODBC data source (KIVO_ODBC_CONNECTION unset)";
    ExpectTwoProcessesGetTheirOwnRuns(connection);
}

// Two mass verifications in lockstep number their records alike (1, 2, ...) with the same date:
// the second each claims keeps their records apart.
TEST(RunIdentifier, TwoMassRunsInLockstepGetTheirOwnRecordsOnSqlite)
{
    FreshDatabase file;
    ExpectTwoProcessesGetTheirOwnRuns(file.connectionString(), QStringLiteral("claim-mass"));
}

TEST(RunIdentifier, TwoMassRunsInLockstepGetTheirOwnRecordsOnPostgresql)
{
    const QString connection = qEnvironmentVariable("KIVO_ODBC_CONNECTION");
    if (connection.isEmpty())
        GTEST_SKIP() << "no ODBC data source (KIVO_ODBC_CONNECTION unset)";
    ExpectTwoProcessesGetTheirOwnRuns(connection, QStringLiteral("claim-mass"));
}

// An identifier that holds rows already, in either table, is never handed out again; nor is the
// one a claim of the same program returned a moment ago.
TEST(RunIdentifier, SkipsIdentifiersThatHoldRowsOrWereJustClaimed)
{
    FreshDatabase file;
    const Database db = Database::Open(file.connectionString());
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int second = 0; second < 3; ++second)
        taken << FormatRunId(now.addSecs(second));
    db.execute(QStringLiteral("INSERT INTO INDICE (IDRIC, IDRICP) VALUES (") + SqlQuote(taken[0]) + QStringLiteral(", 1)"));
    db.execute(QStringLiteral("INSERT INTO DETTAGLIO (IDRIC, IDRICP) VALUES (") + SqlQuote(taken[1]) + QStringLiteral(", 1)"));
    db.execute(QStringLiteral("INSERT INTO INDICE (IDRIC, IDRICP) VALUES (") + SqlQuote(taken[2]) + QStringLiteral(", 1)"));

    const QString first = ClaimRunId(db);
    EXPECT_FALSE(taken.contains(first)) << first.toStdString();
    EXPECT_TRUE(QDateTime::fromString(first, QStringLiteral("dd/MM/yyyy - HH:mm:ss")).isValid()) << first.toStdString();
    const QString second = ClaimRunId(db);
    EXPECT_NE(second, first);
    EXPECT_FALSE(taken.contains(second));
}

}  // namespace
