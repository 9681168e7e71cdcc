#include "support/PostgresRunRole.h"

#include "data/ConnectionString.h"

#include <QUuid>

bool PostgresRunRole::Available()
{
    return !qEnvironmentVariable("KIVO_ODBC_CONNECTION").isEmpty();
}

PostgresRunRole::PostgresRunRole(const QString& prefix, int randomDigits)
    : admin_(Database::Open(qEnvironmentVariable("KIVO_ODBC_CONNECTION"))),
      name_(prefix + QUuid::createUuid().toString(QUuid::Id128).left(randomDigits)),
      password_(QUuid::createUuid().toString(QUuid::Id128).left(10))
{
    // Names are lower case: unquoted, PostgreSQL folds them so. The public schema stays in the path
    // for the types and operators of the server's extensions.
    admin_.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(name_, password_));
    admin_.execute(QStringLiteral("CREATE SCHEMA %1").arg(name_));
    admin_.execute(QStringLiteral("ALTER ROLE %1 SET search_path TO %1, public").arg(name_));
    admin_.execute(QStringLiteral("GRANT USAGE, CREATE ON SCHEMA %1 TO %1").arg(name_));
}

PostgresRunRole::~PostgresRunRole()
{
    try {
        admin_.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(name_));
        admin_.execute(QStringLiteral("DROP ROLE %1").arg(name_));
    } catch (...) {
        // Cleaning up must not throw from a destructor; a leftover empty role harms no other run.
    }
}

QString PostgresRunRole::connectionString() const
{
    const QString dsn = ParseConnectionString(admin_.connectionString()).value(QStringLiteral("dsn"));
    return QStringLiteral("dsn=%1; UID=%2; PWD=%3").arg(dsn, name_, password_);
}
