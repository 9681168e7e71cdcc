#include "data/CaseInsensitiveColumns.h"

#include "platform/KivoError.h"

#include <QMap>
#include <QStringList>

namespace {

// The code and name columns of the program's own tables, as the schema declares them NOCASE.
const QString kColumnsInTables =
    QStringLiteral("(('ope', 'ocod'), ('ope', 'orag'), ('indice', 'nome'))");

// The tables are found as the program's statements find them: through the search path.
const QString kOwnTables = QStringLiteral("(to_regclass('ope'), to_regclass('indice'))");

// Table -> its columns still compared with regard to case (or sorted in another collation).
QMap<QString, QStringList> ColumnsToChange(const Database& db)
{
    QSqlQuery rows = db.select(
        QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a "
                       "JOIN pg_class c ON c.oid = a.attrelid "
                       "JOIN pg_type t ON t.oid = a.atttypid "
                       "LEFT JOIN pg_collation k ON k.oid = a.attcollation "
                       "WHERE c.oid IN ") + kOwnTables +
        QStringLiteral(" AND (c.relname, a.attname) IN ") + kColumnsInTables +
        QStringLiteral(" AND (t.typname <> 'citext' OR k.collname IS DISTINCT FROM 'nocase')"));
    QMap<QString, QStringList> columns;
    while (rows.next())
        columns[rows.value(0).toString()] << rows.value(1).toString();
    return columns;
}

QString SingleValue(const Database& db, const QString& sql)
{
    const auto row = db.firstRow(sql);
    return row ? row->value(0).toString() : QString();
}

// The schema that holds the program's tables, quoted as an identifier: the extension and the
// collation go beside them when the database has none.
QString TablesSchema(const Database& db)
{
    return SingleValue(db, QStringLiteral("SELECT quote_ident(n.nspname) FROM pg_class c "
                                          "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                          "WHERE c.oid = to_regclass('ope')"));
}

// The qualified name of the type, wherever an earlier set-up put the extension.
QString CitextType(const Database& db, const QString& schema)
{
    const QString citextSchemaQuery = QStringLiteral(
        "SELECT quote_ident(n.nspname) FROM pg_extension e "
        "JOIN pg_namespace n ON n.oid = e.extnamespace WHERE e.extname = 'citext'");
    QString home = SingleValue(db, citextSchemaQuery);
    if (home.isEmpty()) {
        db.execute(QStringLiteral("CREATE EXTENSION citext SCHEMA ") + schema);
        home = SingleValue(db, citextSchemaQuery);
    }
    return home + QStringLiteral(".citext");
}

void ChangeColumns(const Database& db, const QMap<QString, QStringList>& columns)
{
    const QString schema = TablesSchema(db);
    const QString type = CitextType(db, schema);
    // ICU's root order puts accented capitals among their base letters; deterministic, as LIKE
    // needs it to be.
    const QString collation = schema + QStringLiteral(".nocase");
    db.execute(QStringLiteral("CREATE COLLATION IF NOT EXISTS ") + collation +
               QStringLiteral(" (provider = icu, locale = 'und')"));
    for (auto table = columns.cbegin(); table != columns.cend(); ++table) {
        QStringList changes;
        for (const QString& column : table.value())
            changes << QStringLiteral("ALTER COLUMN %1 TYPE %2 COLLATE %3").arg(column, type, collation);
        db.execute(QStringLiteral("ALTER TABLE %1.%2 ").arg(schema, table.key()) + changes.join(QStringLiteral(", ")));
    }
}

}  // namespace

void UpgradeCaseInsensitiveColumns(const Database& db)
{
    if (db.kind() != DatabaseKind::Odbc || ColumnsToChange(db).isEmpty())
        return;
    // One workstation changes the tables; the others, started meanwhile, find them changed.
    db.exclusively([&db] {
        // Another program reading the tables holds them; better a message than a start that waits.
        db.execute(QStringLiteral("SET LOCAL lock_timeout = '10s'"));
        const QMap<QString, QStringList> columns = ColumnsToChange(db);
        if (!columns.isEmpty())
            ChangeColumns(db, columns);
    });
}
