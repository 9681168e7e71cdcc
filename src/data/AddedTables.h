#pragma once
// Tables that later releases added to the program's database: created at start-up in a database
// made before them, on either engine, with nothing else touched.

#include "data/Database.h"

#include <QString>
#include <QStringList>

// The table can be read on this connection.
bool HasTable(const Database& db, const QString& table);

// Runs `createStatements` (the table as the schema file makes it, with its indexes) under the
// database's write lock when `table` is missing. Throws KivoError when it cannot, unless another
// program created the table meanwhile.
void EnsureTable(const Database& db, const QString& table, const QStringList& createStatements);
