#pragma once
// Databases made by an earlier release, before the tables the program now adds at start-up: a
// SQLite file and a PostgreSQL schema of their own, holding a few rows that must stay untouched.

#include "data/Database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The tables of a database of the earlier release, which kept no decisions, with a few rows.
extern const QStringList kEarlierSchema;

// Every row of the earlier tables, as text, to see that adding a new table left them alone.
QString EarlierRows(const Database& db);

// An earlier database as a SQLite file in a temporary folder of its own.
class SqliteEarlierDatabase {
public:
    SqliteEarlierDatabase();
    QString connectionString() const;

private:
    QTemporaryDir dir_;
    QString path_;
};

// A role and schema of this run alone on the shared PostgreSQL server, holding an earlier database;
// dropped at the end.
class PostgresEarlierDatabase {
public:
    PostgresEarlierDatabase();  // needs KIVO_ODBC_CONNECTION, an administrator's data source
    ~PostgresEarlierDatabase();
    PostgresEarlierDatabase(const PostgresEarlierDatabase&) = delete;
    PostgresEarlierDatabase& operator=(const PostgresEarlierDatabase&) = delete;

    QString connectionString() const;
    QString schema() const { return name_; }

private:
    void dropAll();

    Database admin_;
    QString name_;
    QString password_;
};
