// The set-up step that creates the single-user database from the schema script.

#include "TestDatabaseFiles.h"
#include "data/Database.h"
#include "platform/KivoError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CreateDatabaseFile, MakesTheProgramTablesWithANumericSequence)
{
    FreshDatabase file;
    RawConnection raw(file.path());
    // Lists the tables in name order as one comma-joined string, so an extra or a missing table
    // fails the comparison.
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type='table' ORDER BY name)")),
              QStringLiteral("dettaglio,indice,ope,soggetti_controllati,valutazioni"));
    // idricp must be declared INTEGER in both hit tables, so its values compare as numbers.
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT type FROM pragma_table_info('indice') WHERE name='idricp'")), QStringLiteral("INTEGER"));
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT type FROM pragma_table_info('dettaglio') WHERE name='idricp'")), QStringLiteral("INTEGER"));
    // Counts the indexes whose column list ends with idric; two are expected.
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND sql LIKE '%idric)%'")), QStringLiteral("2"));
    EXPECT_EQ(raw.scalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    // No file with the .nuovo suffix is left beside the database once creation succeeds.
    EXPECT_FALSE(QFile::exists(file.path() + QStringLiteral(".nuovo")));
}

// Codes and names are compared as users type them: "op1" finds "OP1", and a name list is in
// alphabetical order whatever the case of the first letters.
TEST(CreateDatabaseFile, CodesAndNamesCompareWithoutRegardToCase)
{
    FreshDatabase file;
    const Database db = Database::Open(file.connectionString());
    db.execute(QStringLiteral("INSERT INTO OPE (OCOD, ORAG) VALUES ('OP1', 'Studio Rossi')"));
    // The same code typed in three different cases must find the row, since ocod compares without
    // regard to case.
    for (const char* typed : {"OP1", "op1", "Op1"})
        EXPECT_TRUE(db.firstRow(QStringLiteral("SELECT * From OPE WHERE OCOD='") + QLatin1String(typed) + u'\'').has_value())
            << typed;
    EXPECT_TRUE(db.firstRow(QStringLiteral("SELECT * From OPE WHERE ORAG='STUDIO ROSSI'")).has_value());
    // The primary key also ignores case, so a lowercase spelling of an existing code is a
    // duplicate and the insert fails.
    EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO OPE (OCOD) VALUES ('op1')")), KivoError)
        << "one operator under two spellings of its code";

    for (const char* name : {"zeta", "Beta", "alfa", "DELTA", "gamma"})
        db.execute(QStringLiteral("INSERT INTO INDICE (IDRIC, IDRICP, NOME) VALUES ('R', 1, '") + QLatin1String(name) + QStringLiteral("')"));
    QSqlQuery names = db.select(QStringLiteral("SELECT NOME FROM INDICE WHERE IDRIC='R' ORDER BY NOME"));
    QStringList order;
    while (names.next())
        order << names.value(0).toString();
    // Mixed-case names sort as if they were all one case; plain code-point order would put Beta
    // and DELTA before alfa.
    EXPECT_EQ(order, (QStringList{QStringLiteral("alfa"), QStringLiteral("Beta"), QStringLiteral("DELTA"),
                                  QStringLiteral("gamma"), QStringLiteral("zeta")}));
}

TEST(CreateDatabaseFile, NeverOverwritesAnExistingDatabase)
{
    FreshDatabase file;
    {
        // The raw connection closes at the end of this block, before the file's bytes are read.
        RawConnection raw(file.path());
        raw.run(QStringLiteral("INSERT INTO ope (ocod) VALUES ('MIO')"));
    }
    const QByteArray before = file.bytes();
    // Creating over an existing file must throw and leave its bytes unchanged, including the row
    // just added.
    EXPECT_THROW(CreateDatabaseFile(file.path(), QStringLiteral(KIVO_SCHEMA_PATH)), KivoError);
    EXPECT_EQ(file.bytes(), before);
}

// A failed set-up leaves nothing behind that start-up could take for a database.
TEST(CreateDatabaseFile, LeavesNoFileWhenTheSchemaCannotBeUsed)
{
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/DataBase/KIVO_97.mdb");
    // A missing script must fail without creating the target.
    EXPECT_THROW(CreateDatabaseFile(target, dir.path() + QStringLiteral("/manca.sql")), KivoError);
    EXPECT_FALSE(QFile::exists(target));

    const QString broken = dir.path() + QStringLiteral("/rotto.sql");
    QFile script(broken);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The second statement is misspelled, so the script fails after its first statement has run;
    // the DataBase folder must still hold no file.
    script.write("CREATE TABLE ope (ocod TEXT);\nCREATE TABEL indice (x);\n");
    script.close();
    EXPECT_THROW(CreateDatabaseFile(target, broken), KivoError);
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/DataBase")).entryList(QDir::Files).isEmpty());
}

}  // namespace
