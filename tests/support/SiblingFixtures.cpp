/*
 * Builds the sibling programs' databases and connection files for tests. Each table layout is a
 * fixed Table record: CreateTable and InsertRow turn it into SQL, and the Fill functions run a
 * test's data through them. SiblingFiles keeps SQLite files in a temporary folder. Its prepare
 * step makes an empty file and writes the scrambled connection file, and then each add fills that
 * file through a new connection. PostgresZarva fills a schema owned by a per-run PostgreSQL role
 * instead, and writes a connection file that logs in as that role.
 */
#include "support/SiblingFixtures.h"

#include "data/ConnectionString.h"
#include "data/SqlText.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace {

// A table's name and its columns, in the order InsertRow pairs values with them.
struct Table {
    const char* name;
    QStringList columns;
};

// ZARVA's OPE ends with OTIPO, which LUTERA's lacks. OperatorValues appends type only for ZARVA,
// so the values stay aligned with these lists.
const Table kZarvaOperators{"OPE", {"OCOD", "ORAG", "OPIVA", "OCF", "OINDI", "OCAP", "OLOCA", "OPR", "OTIPO"}};
const Table kLuteraOperators{"OPE", {"OCOD", "ORAG", "OPIVA", "OCF", "OINDI", "OCAP", "OLOCA", "OPR"}};
const Table kTypes{"TBTPI", {"COD", "DES"}};
// ANAI has ATipo before ACOD, so rows for it pass recordType before recordCode. ANAPO has no
// ATipo.
const Table kIntermediaryCustomers{"ANAI", {"OCOD", "ARAG", "ATipo", "ACOD"}};
const Table kOtherCustomers{"ANAPO", {"OCOD", "ARAG", "ACOD"}};
const Table kMovikOperators{"COPE", {"OCOD", "ODES", "ORAG", "OCF", "OSCOM", "OSPRO", "ONCOM", "ONPRO"}};
const Table kMovikCustomers{"CANA", {"OCOD", "VDES", "ACF"}};

void CreateTable(const Database& db, const Table& table)
{
    // Every column is TEXT. For example, TBTPI gives "CREATE TABLE TBTPI (COD TEXT, DES TEXT)".
    db.execute(QStringLiteral("CREATE TABLE %1 (%2 TEXT)")
                   .arg(QLatin1String(table.name), table.columns.join(QStringLiteral(" TEXT, "))));
}

void InsertRow(const Database& db, const Table& table, const QStringList& values)
{
    // Each value goes through SqlQuote and is matched to a column by position.
    QStringList quoted;
    for (const QString& value : values)
        quoted << SqlQuote(value);
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(QLatin1String(table.name), table.columns.join(u','), quoted.join(u',')));
}

QStringList OperatorValues(const SiblingOperator& o, bool withType)
{
    // Same order as the OPE column lists above.
    QStringList values{o.code, o.name, o.vat, o.taxCode, o.address, o.postalCode, o.town, o.province};
    if (withType)
        values << o.type;
    return values;
}

// The base name for both the database file and the default attachments folder, for example
// ZARVA.sqlite and ZARVA_ALLEGATI.
QString FileNameOf(Sibling sibling)
{
    switch (sibling) {
    case Sibling::ZARVA: return QStringLiteral("ZARVA");
    case Sibling::MOVIK: return QStringLiteral("MOVIK");
    case Sibling::LUTERA: return QStringLiteral("LUTERA");
    }
    return {};
}

QString JetString(const QString& path)
{
    return QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path;
}

// An empty SQLite file: our connection layer never creates one, so SQLite itself writes the header.
void CreateEmptySqliteFile(const QString& path)
{
    // Removing the file first means each add starts from an empty file, not one holding tables
    // from an earlier add.
    QFile::remove(path);
    // A unique connection name lets this registration be removed without touching any other
    // connection.
    const QString name = QStringLiteral("sibling-fixture-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version=1")))
            throw std::runtime_error(("cannot create " + path).toStdString());
        db.close();
    }
    // The inner block ends the QSqlDatabase handle before removeDatabase, which Qt requires.
    QSqlDatabase::removeDatabase(name);
}

void WriteFileOrThrow(const QString& path, const QByteArray& bytes)
{
    // Makes SYSTEM, or any other parent, first, so a new Windows directory needs no setup.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as a failure, just like an open error.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

}  // namespace

void FillZarvaDatabase(const Database& db, const ZarvaData& data)
{
    // All four tables are created before any insert, so each exists even when its list is empty.
    for (const Table* table : {&kZarvaOperators, &kTypes, &kIntermediaryCustomers, &kOtherCustomers})
        CreateTable(db, *table);
    for (const OperatorType& type : data.types)
        InsertRow(db, kTypes, {type.code, type.description});
    for (const SiblingOperator& o : data.operators)
        InsertRow(db, kZarvaOperators, OperatorValues(o, true));
    for (const ZarvaCustomer& c : data.intermediaryCustomers)
        InsertRow(db, kIntermediaryCustomers, {c.operatorCode, c.name, c.recordType, c.recordCode});
    for (const ZarvaCustomer& c : data.otherCustomers)
        InsertRow(db, kOtherCustomers, {c.operatorCode, c.name, c.recordCode});
}

void FillMovikDatabase(const Database& db, const MovikData& data)
{
    CreateTable(db, kMovikOperators);
    CreateTable(db, kMovikCustomers);
    for (const MovikOperator& o : data.operators) {
        InsertRow(db, kMovikOperators,
                  {o.code, o.description, o.name, o.taxCode, o.town, o.province, o.secondTown, o.secondProvince});
    }
    for (const MovikCustomer& c : data.customers)
        InsertRow(db, kMovikCustomers, {c.operatorCode, c.name, c.taxCode});
}

void FillLuteraDatabase(const Database& db, const LuteraData& data)
{
    CreateTable(db, kLuteraOperators);
    for (const SiblingOperator& o : data.operators)
        InsertRow(db, kLuteraOperators, OperatorValues(o, false));
}

void WriteSiblingConnectionFile(const QString& windowsDir, Sibling sibling, const QString& connectionString,
                                const QString& attachmentsRoot)
{
    const QStringList fields{connectionString, QStringLiteral("2.0"), QStringLiteral("SERVER"), attachmentsRoot};
    QByteArray bytes;
    // n runs from 1 to 4. Index n - 1 picks both the field and its line constant.
    for (int n = 1; n <= 4; ++n) {
        bytes += ToCp1252(ScrambleText(fields[n - 1], QStringLiteral("Scrivi"), kConnectionLineConstants[n - 1]));
        bytes += "\r\n";
    }
    // Only the file name of the sibling's own path is kept, so the file lands under the test's
    // Windows directory.
    const QString fileName = QFileInfo(SiblingConnectionFilePath(sibling)).fileName();
    WriteFileOrThrow(windowsDir + QStringLiteral("/SYSTEM/") + fileName, bytes);
}

SiblingFiles::SiblingFiles(const QString& windowsDir) : windowsDir_(windowsDir)
{
    // The fixture cannot work without its folder, so a failed QTemporaryDir throws at once.
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary directory");
}

QString SiblingFiles::databasePath(Sibling sibling) const
{
    return dir_.filePath(FileNameOf(sibling) + QStringLiteral(".sqlite"));
}

QString SiblingFiles::connectionString(Sibling sibling) const
{
    // The string names the SQLite file of the temporary folder as its Data Source.
    return JetString(databasePath(sibling));
}

QString SiblingFiles::attachmentsRoot(Sibling sibling) const
{
    return dir_.filePath(FileNameOf(sibling) + QStringLiteral("_ALLEGATI"));
}

Database SiblingFiles::open(Sibling sibling) const
{
    // Each call opens a new connection to the sibling's file.
    return Database::Open(connectionString(sibling), DatabaseUse::Sibling);
}

void SiblingFiles::removeConnectionFile(Sibling sibling) const
{
    const QString fileName = QFileInfo(SiblingConnectionFilePath(sibling)).fileName();
    // Only the connection file goes. The database and attachments folder stay, and a later add
    // writes the file again.
    QFile::remove(windowsDir_ + QStringLiteral("/SYSTEM/") + fileName);
}

QString SiblingFiles::prepare(Sibling sibling, const QString& attachmentsRoot)
{
    // The default folder is made even when the test names another root, so
    // attachmentsRoot(sibling) names an existing folder after any add.
    QDir().mkpath(this->attachmentsRoot(sibling));
    CreateEmptySqliteFile(databasePath(sibling));
    // An empty argument selects the fixture's own folder, for example <tmp>/MOVIK_ALLEGATI for
    // MOVIK.
    const QString root = attachmentsRoot.isEmpty() ? this->attachmentsRoot(sibling) : attachmentsRoot;
    WriteSiblingConnectionFile(windowsDir_, sibling, connectionString(sibling), root);
    return connectionString(sibling);
}

QString SiblingFiles::addZarva(const ZarvaData& data, const QString& attachmentsRoot)
{
    // Preparing comes first, so the fill goes into the newly emptied file.
    const QString written = prepare(Sibling::ZARVA, attachmentsRoot);
    FillZarvaDatabase(open(Sibling::ZARVA), data);
    return written;
}

QString SiblingFiles::addMovik(const MovikData& data, const QString& attachmentsRoot)
{
    const QString written = prepare(Sibling::MOVIK, attachmentsRoot);
    FillMovikDatabase(open(Sibling::MOVIK), data);
    return written;
}

QString SiblingFiles::addLutera(const LuteraData& data, const QString& attachmentsRoot)
{
    const QString written = prepare(Sibling::LUTERA, attachmentsRoot);
    FillLuteraDatabase(open(Sibling::LUTERA), data);
    return written;
}

bool PostgresZarva::Available()
{
    return PostgresRunRole::Available();
}

// role_ first creates the role and its schema, named kivo_sib_ plus twelve hexadecimal digits by
// default, so the tables below can go there.
PostgresZarva::PostgresZarva(const ZarvaData& data, const QString& windowsDir, const QString& attachmentsRoot)
    : role_(QStringLiteral("kivo_sib_"))
{
    {
        // Logged in as the run's role, whose search path starts with its schema, the unqualified
        // CREATE TABLE and INSERT statements land in that schema.
        const Database sibling = Database::Open(connectionString(), DatabaseUse::Sibling);
        FillZarvaDatabase(sibling, data);
        // The tables belong to the run's role; KIVO's user may look at them and change them.
        sibling.execute(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA %1 TO CURRENT_USER, %2")
                            .arg(role_.name(), ParseConnectionString(admin().connectionString()).value(QStringLiteral("uid"))));
    }
    // Written last, once the tables exist and the grants are in place.
    WriteSiblingConnectionFile(windowsDir, Sibling::ZARVA, connectionString(), attachmentsRoot);
}

QString PostgresZarva::connectionString() const
{
    // The data source comes from KIVO's own connection, and the user and password come from the
    // run's role.
    return role_.connectionString();
}
