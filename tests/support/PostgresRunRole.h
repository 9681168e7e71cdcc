#pragma once
// A role of the test run's own on the local PostgreSQL server (the data source scripts/start-postgres.sh
// sets up), with a schema of the same name first in its search path: statements run as that role
// find the tables made there and no other run's. The schema, with everything in it, and the role
// are dropped at the end.

#include "data/Database.h"

#include <QString>

class PostgresRunRole {
public:
    // True when scripts/start-postgres.sh has set up the data source (KIVO_ODBC_CONNECTION set).
    static bool Available();

    // The name is `prefix` (lower-case letters and "_", so that a left-over role tells which test
    // made it) and `randomDigits` hexadecimal digits; the password has ten, as many as the settings
    // file holds. Throws KivoError when the server refuses a statement.
    explicit PostgresRunRole(const QString& prefix, int randomDigits = 12);
    ~PostgresRunRole();
    PostgresRunRole(const PostgresRunRole&) = delete;
    PostgresRunRole& operator=(const PostgresRunRole&) = delete;

    QString name() const { return name_; }  // role and schema
    QString password() const { return password_; }
    QString connectionString() const;  // "dsn=<KIVO's data source>; UID=<role>; PWD=<password>"
    // A connection as KIVO's own user, who made the role.
    Database admin() const { return admin_; }

private:
    Database admin_;
    QString name_;
    QString password_;
};
