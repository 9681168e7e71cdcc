// Connection strings with values that hold the separator or quotes: written quoted, read back whole,
// and a database in such a folder opened through one.

#include "TestDatabaseFiles.h"
#include "data/ConnectionString.h"
#include "data/Database.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionString, ValuesComeBackAsTheyWereWritten)
{
    // These values hold the separator, double quotes, an apostrophe, or nothing at all. Each one
    // is written into two keys of the same string, to check that a quoted value does not run into
    // the key after it.
    const QString values[] = {
        QStringLiteral("/home/rossi/KIVO/DataBase/KIVO_97.mdb"),
        QStringLiteral("/dati;archivio/DataBase/KIVO_97.mdb"),
        QStringLiteral("/dati \"vecchi\"/KIVO_97.mdb"),
        QStringLiteral("pass;word\"\""),
        QStringLiteral(";"),
        QStringLiteral("'apostrofo'"),
        QString(),
    };
    for (const QString& value : values) {
        const QString text = QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                             ConnectionStringValue(value) + QStringLiteral("; PWD=") + ConnectionStringValue(value) +
                             QStringLiteral("; UID=u");
        const QMap<QString, QString> pairs = ParseConnectionString(text);
        EXPECT_EQ(pairs.value(QStringLiteral("data source")), value) << text.toStdString();
        EXPECT_EQ(pairs.value(QStringLiteral("pwd")), value) << text.toStdString();
        EXPECT_EQ(pairs.value(QStringLiteral("uid")), QStringLiteral("u")) << text.toStdString();
        EXPECT_EQ(pairs.value(QStringLiteral("provider")), QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
        // Masking the password must leave the string parseable: the quoted data source beside it
        // still reads back whole.
        const QMap<QString, QString> masked = ParseConnectionString(MaskPassword(text));
        EXPECT_EQ(masked.value(QStringLiteral("pwd")), QStringLiteral("****")) << MaskPassword(text).toStdString();
        EXPECT_EQ(masked.value(QStringLiteral("data source")), value) << MaskPassword(text).toStdString();
    }
}

TEST(ConnectionString, PlainValuesAreWrittenUnquoted)
{
    // Only values that need it are quoted: spaces alone stay bare, a semicolon wraps the value in
    // double quotes, and an inner double quote is doubled.
    EXPECT_EQ(ConnectionStringValue(QStringLiteral("/p/K I V O/db.mdb")), QStringLiteral("/p/K I V O/db.mdb"));
    EXPECT_EQ(ConnectionStringValue(QStringLiteral("a;b")), QStringLiteral("\"a;b\""));
    EXPECT_EQ(ConnectionStringValue(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST(ConnectionString, OpensADatabaseInAFolderWithSemicolonAndQuotes)
{
    // The folder name holds both a semicolon and quotes, so the open works only if the quoted path
    // reaches the driver intact. The row is then counted through a separate raw connection.
    FreshDatabase file(QStringLiteral("Dati;KIVO \"1\""));
    const Database db = Database::Open(QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                       ConnectionStringValue(file.path()));
    db.execute(QStringLiteral("INSERT INTO OPE (ocod) VALUES ('A')"));
    RawConnection raw(file.path());
    EXPECT_EQ(raw.count(QStringLiteral("ope")), 1);
}

}  // namespace
