/*
 * Builds the fixtures for databases that predate the decisions table. Both run the same
 * kEarlierSchema statements: one into a SQLite file in its own temporary folder, the other into a
 * new role and schema on a PostgreSQL server reached through an administrator connection.
 * EarlierRows dumps the three earlier tables as text, so a test can compare them before and after
 * a change. The PostgreSQL fixture drops its schema and role if construction fails, and again in
 * its destructor.
 */
#include "EarlierDatabases.h"

#include "TestDatabaseFiles.h"
#include "data/ConnectionString.h"

#include <QUuid>

const QStringList kEarlierSchema = {
    QStringLiteral("CREATE TABLE ope (ocod TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, orag TEXT COLLATE NOCASE, "
                   "opiva TEXT, ocf TEXT, oindi TEXT, ocap TEXT, oloca TEXT, opr TEXT)"),
    QStringLiteral("CREATE TABLE indice (idric TEXT, idricp INTEGER, db TEXT, nome TEXT COLLATE NOCASE, dbid TEXT)"),
    QStringLiteral("CREATE INDEX indice_idric ON indice (idric)"),
    QStringLiteral("CREATE TABLE dettaglio (idric TEXT, idricp INTEGER, tr TEXT, testo TEXT)"),
    QStringLiteral("INSERT INTO ope (ocod, orag) VALUES ('OP1', 'Studio D''Angelo')"),
    QStringLiteral("INSERT INTO indice VALUES ('01/02/2012 - 10:00:00', 1, 'UE', 'ROSSI MARIO', '42')"),
    QStringLiteral("INSERT INTO dettaglio VALUES ('01/02/2012 - 10:00:01', 1, 'H', 'riga')"),
};

QString EarlierRows(const Database& db)
{
    QString rows;
    for (const char* table : {"ope", "indice", "dettaglio"}) {
        // Ordering by the first column makes the dump independent of the order in which rows come
        // back.
        QSqlQuery query = db.select(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table)));
        while (query.next()) {
            for (int column = 0; column < query.record().count(); ++column)
                rows += query.value(column).toString() + u'|';
            rows += u'\n';
        }
    }
    return rows;
}

// path_ is built from dir_, which is declared first and so already exists.
SqliteEarlierDatabase::SqliteEarlierDatabase() : path_(dir_.path() + QStringLiteral("/KIVO_97.mdb"))
{
    RawConnection raw(path_);
    for (const QString& statement : kEarlierSchema)
        raw.run(statement);
}

QString SqliteEarlierDatabase::connectionString() const
{
    return JetConnectionString(path_);
}

// A random 12-character suffix gives each run its own role and schema name on the shared server,
// with a random password of its own.
PostgresEarlierDatabase::PostgresEarlierDatabase()
    : admin_(Database::Open(qEnvironmentVariable("KIVO_ODBC_CONNECTION"))),
      name_(QStringLiteral("kivo_val_") + QUuid::createUuid().toString(QUuid::Id128).left(12)),
      password_(QUuid::createUuid().toString(QUuid::Id128))
{
    try {
        admin_.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(name_, password_));
        admin_.execute(QStringLiteral("CREATE SCHEMA %1").arg(name_));
        admin_.execute(QStringLiteral("GRANT USAGE, CREATE ON SCHEMA %1 TO %1").arg(name_));
        admin_.execute(QStringLiteral("ALTER ROLE %1 SET search_path TO %1").arg(name_));
        // Connects as the new role, whose search_path points at its schema, so the unqualified
        // CREATE TABLE statements land there.
        const Database own = Database::Open(connectionString());
        // The server's case rules are not what these tests are about.
        for (QString statement : kEarlierSchema)
            own.execute(statement.remove(QStringLiteral(" COLLATE NOCASE")));
    } catch (...) {
        dropAll();
        throw;
    }
}

PostgresEarlierDatabase::~PostgresEarlierDatabase()
{
    dropAll();
}

QString PostgresEarlierDatabase::connectionString() const
{
    // Reuses the administrator's data source name and swaps in this run's own role and password.
    const QString dsn = ParseConnectionString(admin_.connectionString()).value(QStringLiteral("dsn"));
    return QStringLiteral("dsn=%1; UID=%2; PWD=%3").arg(dsn, name_, password_);
}

// The schema's owner drops it with everything the run's role made in it.
void PostgresEarlierDatabase::dropAll()
{
    try {
        admin_.execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(name_));
        admin_.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name_));
    } catch (...) {
        // A destructor must not throw; a leftover empty role harms no other run.
    }
}
