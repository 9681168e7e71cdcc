/*
 * Tests for a table with a query that reads no rows. A missing table is created under the
 * database's exclusive section, and a failure is accepted when the table exists afterwards.
 */
#include "data/AddedTables.h"

#include "platform/KivoError.h"

bool HasTable(const Database& db, const QString& table)
{
    try {
        // 1=0 reads no rows, so the query only checks that the table can be read.
        db.select(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE 1=0"));
        return true;
    } catch (const KivoError&) {
        return false;
    }
}

void EnsureTable(const Database& db, const QString& table, const QStringList& createStatements)
{
    if (HasTable(db, table))
        return;
    try {
        db.exclusively([&] {
            for (const QString& statement : createStatements)
                db.execute(statement);
        });
    } catch (const KivoError&) {
        // Another workstation may have created it in the meantime.
        if (!HasTable(db, table))
            throw;
    }
}
