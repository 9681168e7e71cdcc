// The client/server edition: start-up with TipoDb=S against the PostgreSQL data source "KIVO"
// reached through ODBC (scripts/start-postgres.sh sets it up and exports KIVO_ODBC_TESTS=1).
#include "StartupFixture.h"

#include "data/SqlText.h"
#include "platform/Cp1252.h"
#include "platform/KivoError.h"
#include "support/PostgresRunRole.h"

#include <QSqlQuery>
#include <QUuid>
#include <memory>

namespace {

// Adds nothing to StartupFixture; the test below uses its useProgram, start, dialogs, ctx and
// program members as they stand.
class OdbcStartup : public StartupFixture {};

TEST_F(OdbcStartup, ClientServerEditionRunsTheProgramsStatements)
{
    // Any value other than exactly "1" skips, and so does an unset variable, so the test never
    // reaches the data source unless it was asked for.
    if (qEnvironmentVariable("KIVO_ODBC_TESTS") != QStringLiteral("1"))
        GTEST_SKIP() << "KIVO_ODBC_TESTS is not 1: no PostgreSQL data source KIVO (see scripts/start-postgres.sh)";
    // Both credentials fall back to "kivo" when unset; the same values go into the settings file
    // and into the expected connection string, so they must match.
    const QString user = qEnvironmentVariable("KIVO_ODBC_USER", QStringLiteral("kivo"));
    const QString password = qEnvironmentVariable("KIVO_ODBC_PASSWORD", QStringLiteral("kivo"));
    useProgram(QStringLiteral("[opzioni]\nTipoDb=S\nServer_Utente=") + user + QStringLiteral("\nServer_Password=") +
                   password + u'\n',
               TempProgramDir::Database::Missing);
    // On failure the texts of every dialog shown during start-up are joined with '|', so the
    // reason shows in the test output.
    ASSERT_TRUE(start()) << dialogs.texts().join(u'|').toStdString();
    // With the defaults this is "dsn=KIVO; UID=kivo; PWD=kivo": the fixed data source name, then
    // the user and password from the settings.
    EXPECT_EQ(ctx.app.ConnectionString, QStringLiteral("dsn=KIVO; UID=") + user + QStringLiteral("; PWD=") + password);
    EXPECT_EQ(ctx.app.VersionText, QStringLiteral("Versione 1.0 - Client/Server"));
    // An assertion rather than an expectation: the statements below must run on the ODBC
    // connection and not on some other kind.
    ASSERT_EQ(ctx.app.Connection.kind(), DatabaseKind::Odbc);

    // The statements the program runs, as it writes them.
    const QString runId = QStringLiteral("odbc ") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const Database& db = ctx.app.Connection;
    // runId is "odbc " plus the first 8 characters of a fresh UUID, for example "odbc 1a2b3c4d";
    // it keeps this run's rows apart from any other rows on the shared data source, and the DELETE
    // below removes only these.
    db.execute(QStringLiteral("INSERT INTO INDICE (IDRIC, IDRICP, DB, NOME, DBID) VALUES ('") + runId +
               QStringLiteral("', 1, 'UE', 'ROSSI MARIO', '42')"));
    // The second name holds U+00B4, a character Windows-1252 also has, so it checks that it comes
    // back through ODBC unchanged.
    db.execute(QStringLiteral("INSERT INTO INDICE (IDRIC, IDRICP, DB, NOME, DBID) VALUES ('") + runId +
               QStringLiteral("', 2, 'USA', 'D\u00B4ANGELO', '7')"));
    // Ordering by IDRICP returns the rows as inserted, 1 then 2, so the list can be compared in
    // order.
    QSqlQuery rows = db.select(QStringLiteral("SELECT NOME FROM INDICE WHERE IDRIC = '") + runId +
                               QStringLiteral("' ORDER BY IDRICP"));
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("ROSSI MARIO"), QString::fromUtf8("D´ANGELO")}));
    db.execute(QStringLiteral("DELETE FROM INDICE WHERE IDRIC = '") + runId + u'\'');
    // firstRow yields an empty optional when nothing matches, which shows the DELETE removed both
    // rows of this run.
    EXPECT_FALSE(db.firstRow(QStringLiteral("SELECT NOME FROM INDICE WHERE IDRIC = '") + runId + u'\'').has_value());

    // The own connection file names the client/server edition.
    QFile file(program->windowsDir() + QStringLiteral("/SYSTEM/FSYSCOK.DLL"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read as raw bytes and split on '\n'; trimmed() below drops a trailing '\r' if
    // the lines end in CR LF.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    // The second line, decoded from Windows-1252 and passed to ScrambleText with "Leggi" and the
    // second connection-line constant, must give "S", the same letter as TipoDb in the settings.
    EXPECT_EQ(ScrambleText(FromCp1252(lines[1].trimmed()), QStringLiteral("Leggi"), kConnectionLineConstants[1]),
              QStringLiteral("S"));
}

}  // namespace

namespace {

// A client/server database made before codes and names compared without regard to case: the
// program's tables as the set-up made them then, in a schema of the run's own.
class OdbcCaseInsensitive : public StartupFixture {
protected:
    // The tables are made here on plain TEXT columns and the settings are written, but start() is
    // left to each test, so every test can add rows and take a snapshot before the start changes
    // the tables.
    void SetUp() override
    {
        if (!PostgresRunRole::Available())
            GTEST_SKIP() << "no ODBC data source (KIVO_ODBC_CONNECTION unset)";
        // Ten characters at most: the settings file holds no more for the user.
        role = std::make_unique<PostgresRunRole>(QStringLiteral("kc"), 8);
        // own is a connection of the test's own, separate from the program's, used both to build
        // the tables and to inspect them afterwards.
        own = Database::Open(role->connectionString());
        for (const char* statement :
             {"CREATE TABLE ope (ocod TEXT NOT NULL PRIMARY KEY, orag TEXT, opiva TEXT, ocf TEXT, oindi TEXT, "
              "ocap TEXT, oloca TEXT, opr TEXT)",
              "CREATE TABLE indice (idric TEXT, idricp INTEGER, db TEXT, nome TEXT, dbid TEXT)",
              "CREATE INDEX indice_idric ON indice (idric)",
              "CREATE TABLE dettaglio (idric TEXT, idricp INTEGER, tr TEXT, testo TEXT)"})
            own.execute(QString::fromLatin1(statement));
        // The settings name the run's role, so the program connects to the same schema the tables
        // were made in.
        useProgram(QStringLiteral("[opzioni]\nTipoDb=S\nServer_Utente=") + role->name() +
                       QStringLiteral("\nServer_Password=") + role->password() + u'\n',
                   TempProgramDir::Database::Missing);
    }

    // Takes code and name pairs; the loop needs i + 1 < size, so with an odd count the last
    // element is dropped, e.g. {"OP1", "Èlia Srl", "op2"} inserts only OP1. OPIVA is always
    // '0123'.
    void insertOperators(const QStringList& codesAndNames)
    {
        for (qsizetype i = 0; i + 1 < codesAndNames.size(); i += 2)
            own.execute(QStringLiteral("INSERT INTO OPE (OCOD, ORAG, OPIVA) VALUES (%1, %2, '0123')")
                            .arg(SqlQuote(codesAndNames[i]), SqlQuote(codesAndNames[i + 1])));
    }

    // Every row gets IDRIC 'R' and IDRICP 1, 2, 3 in list order, so an ORDER BY NOME result shows
    // the collation, not the insertion order.
    void insertHits(const QStringList& names)
    {
        for (qsizetype i = 0; i < names.size(); ++i)
            own.execute(QStringLiteral("INSERT INTO INDICE (IDRIC, IDRICP, DB, NOME, DBID) VALUES ('R', %1, 'UE', %2, 'x')")
                            .arg(i + 1)
                            .arg(SqlQuote(names[i])));
    }

    // The first column of every row as text; an empty list when nothing matches.
    QStringList column(const QString& sql) const
    {
        QSqlQuery rows = own.select(sql);
        QStringList values;
        while (rows.next())
            values << rows.value(0).toString();
        return values;
    }

    // Every row of the three tables, character for character, in an order of their own.
    QStringList allRows() const
    {
        // PostgreSQL's concat_ws skips NULL arguments, so a row with NULLs joins only its non-null
        // values; that is enough to compare the same rows before and after the start.
        QStringList rows = column(QStringLiteral("SELECT concat_ws('|', ocod, orag, opiva, ocf, oindi, ocap, oloca, opr) FROM ope")) +
                           column(QStringLiteral("SELECT concat_ws('|', idric, idricp, db, nome, dbid) FROM indice")) +
                           column(QStringLiteral("SELECT concat_ws('|', idric, idricp, tr, testo) FROM dettaglio"));
        // Qt's sort compares case-sensitively by code point, so the order does not depend on the
        // collation the start gives the columns.
        rows.sort();
        return rows;
    }

    // "table.column type collation" of the code and name columns.
    QStringList columnTypes() const
    {
        // udt_name gives the type's name and a missing collation shows as '-'; ORDER BY 1 sorts on
        // the built string, so indice comes before ope.
        return column(QStringLiteral(
            "SELECT table_name || '.' || column_name || ' ' || udt_name || ' ' || coalesce(collation_name, '-') "
            "FROM information_schema.columns WHERE table_schema = current_schema() "
            "AND (table_name, column_name) IN (('ope', 'ocod'), ('ope', 'orag'), ('indice', 'nome')) ORDER BY 1"));
    }

    // Members are destroyed in reverse order, so own goes before the role it connects as.
    std::unique_ptr<PostgresRunRole> role;
    Database own;
};

TEST_F(OdbcCaseInsensitive, EarlierDatabaseIsBroughtUpAtStartWithItsRowsIntact)
{
    // 20 characters of prefix plus 400 'Ü' gives a name that must survive the start unchanged at
    // length.
    const QString longName = QString::fromUtf8("Società Cooperativa ") + QString(400, u'Ü');
    insertOperators({QStringLiteral("OP1"), QString::fromUtf8("Èlia Srl"), QStringLiteral("op2"), QStringLiteral("elia spa")});
    // First letters in lower case, upper case and accented capitals, for the ORDER BY check
    // further down.
    insertHits({QStringLiteral("Zeta"), QString::fromUtf8("Èlia"), QStringLiteral("bruno"), QString::fromUtf8("Ádamo"),
                QStringLiteral("elia"), QStringLiteral("Eva"), longName});
    own.execute(QStringLiteral("INSERT INTO DETTAGLIO (IDRIC, IDRICP, TR, TESTO) VALUES ('R', 1, 'A', 'nome: Zeta')"));
    // The snapshot is taken through own before the start, so the comparisons after the start can
    // only pass if no character of any row changed.
    const QStringList before = allRows();

    ASSERT_TRUE(start()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(u'|').toStdString();
    // After the start all three columns have type citext and collation nocase.
    EXPECT_EQ(columnTypes(), (QStringList{QStringLiteral("indice.nome citext nocase"),
                                          QStringLiteral("ope.ocod citext nocase"),
                                          QStringLiteral("ope.orag citext nocase")}));
    EXPECT_EQ(allRows(), before);

    // The program's own statements, as it writes them, on its own connection.
    const Database& db = ctx.app.Connection;
    // Each spelling finds the one row, and the code comes back as it was stored, "OP1".
    for (const char* typed : {"op1", "OP1", "Op1"}) {
        const auto row = db.firstRow(QStringLiteral("SELECT * From OPE WHERE OCOD=") + SqlQuote(QLatin1String(typed)));
        ASSERT_TRUE(row.has_value()) << typed;
        EXPECT_EQ(row->value(QStringLiteral("ocod")).toString(), QStringLiteral("OP1")) << "the code as it was typed in";
    }
    EXPECT_TRUE(db.firstRow(QStringLiteral("SELECT * From OPE WHERE OCOD='OP2'")).has_value());
    // Under the case-insensitive key, 'oP1' collides with the existing 'OP1', and the program's
    // connection reports the failure as a KivoError.
    EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO OPE (OCOD) VALUES ('oP1')")), KivoError)
        << "one operator under two spellings of its code";
    // An upper-case pattern matches the lower-case or mixed-case names: 'ÈL%' finds "Èlia Srl" and
    // '%SPA' finds "elia spa".
    EXPECT_EQ(column(QStringLiteral("SELECT OCOD FROM OPE WHERE ORAG LIKE 'ÈL%'")), QStringList{QStringLiteral("OP1")});
    EXPECT_EQ(column(QStringLiteral("SELECT OCOD FROM OPE WHERE ORAG LIKE '%SPA'")), QStringList{QStringLiteral("op2")});
    // Accented capitals among their base letters, whatever the case of the first letter.
    EXPECT_EQ(column(QStringLiteral("SELECT NOME FROM INDICE WHERE IDRIC='R' ORDER BY NOME")),
              (QStringList{QString::fromUtf8("Ádamo"), QStringLiteral("bruno"), QStringLiteral("elia"),
                           QString::fromUtf8("Èlia"), QStringLiteral("Eva"), longName, QStringLiteral("Zeta")}));

    // The next start finds nothing to do.
    ASSERT_TRUE(start()) << dialogs.texts().join(u'|').toStdString();
    // A second start on the converted tables shows no dialog and changes no row.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(allRows(), before);
}

// Two operators whose codes differ only in case cannot both stay under a code compared without
// regard to case: the database is left as it was, the program starts and says why.
TEST_F(OdbcCaseInsensitive, CodesThatDifferOnlyInCaseKeepTheDatabaseAsItWas)
{
    // "op9" and "OP9" are two keys under the case-sensitive TEXT primary key but one key once
    // compared without regard to case.
    insertOperators({QStringLiteral("op9"), QStringLiteral("Primo"), QStringLiteral("OP9"), QStringLiteral("Secondo")});
    const QStringList before = allRows();
    const QStringList typesBefore = columnTypes();

    ASSERT_TRUE(start()) << dialogs.texts().join(u'|').toStdString();
    // Exactly one message, the one giving the reason; start() still returns true.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QString::fromUtf8(
        "Il database non è stato aggiornato per confrontare codici e nomi senza distinguere maiuscole e minuscole: ")))
        << dialogs.messages[0].text.toStdString();
    // Column types, rows and the connection kind all stay as they were before the start.
    EXPECT_EQ(columnTypes(), typesBefore);
    EXPECT_EQ(allRows(), before);
    EXPECT_EQ(ctx.app.Connection.kind(), DatabaseKind::Odbc);
}

}  // namespace
