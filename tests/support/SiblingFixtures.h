#pragma once
// The sibling programs' databases for tests: ZARVA, MOVIK and LUTERA as SQLite files, ZARVA also on
// the local PostgreSQL server through ODBC, each announced by its connection file, scrambled as the
// sibling writes it, in the SYSTEM folder of a Windows directory. Tables and columns are the ones
// KIVO reads (all TEXT, unquoted names, so SQLite and PostgreSQL match them in any case).
//
// Single-user edition (members left out of a designated initializer are empty text):
//   TempProgramDir program;                       // points WINDIR at a temporary folder
//   SiblingFiles siblings(program.windowsDir());
//   ZarvaData zarva;
//   zarva.types = {{"05", "Banca"}, {"30", "Professionista"}};
//   zarva.operators = {{.code = "Z1", .name = "ALFA SRL", .type = "05"}};
//   zarva.intermediaryCustomers = {{.operatorCode = "Z1", .name = "ROSSI MARIO"}};   // ANAI
//   siblings.addZarva(zarva);                    // ZARVA.sqlite + SYSTEM/FSYSCOZ.DLL
//   ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA));
// Every add replaces that sibling's database and file; siblings.removeConnectionFile(...) takes the
// file away again ("sibling not installed"). The attachments root (line 4 of the file) is an existing
// empty folder of the fixture unless the test names one.
//
// Client/server edition (needs scripts/start-postgres.sh; skip the test when Available() is false):
//   PostgresZarva server(zarva, program.windowsDir());
// creates a role and a schema of its own for this run ("kivo_sib_<random>"), the role's search path
// set to that schema, so "SELECT * From OPE" on the sibling connection reads the fixture's table
// and never KIVO's own OPE or another run's; writes FSYSCOZ.DLL with "dsn=KIVO; UID=<role>; PWD=…".
// The destructor drops schema and role.

#include "data/Database.h"
#include "siblings/ConnectionFiles.h"
#include "support/PostgresRunRole.h"

#include <QString>
#include <QTemporaryDir>
#include <vector>

// A row of OPE in ZARVA and LUTERA (LUTERA's table has no OTIPO).
struct SiblingOperator {
    QString code{};        // OCOD
    QString name{};        // ORAG
    QString vat{};         // OPIVA
    QString taxCode{};     // OCF
    QString address{};     // OINDI
    QString postalCode{};  // OCAP
    QString town{};        // OLOCA
    QString province{};    // OPR
    QString type{};        // OTIPO, joined to TBTPI.COD
};

struct OperatorType {  // TBTPI
    QString code{};         // COD
    QString description{};  // DES
};

// A customer record of ANAI (ATipo used) or ANAPO (ATipo ignored).
struct ZarvaCustomer {
    QString operatorCode{};  // OCOD
    QString name{};          // ARAG
    QString recordCode{};    // ACOD
    QString recordType{};    // ATipo
};

struct ZarvaData {
    std::vector<OperatorType> types{};
    std::vector<SiblingOperator> operators{};
    std::vector<ZarvaCustomer> intermediaryCustomers{};  // ANAI: operators of type "01" to "18"
    std::vector<ZarvaCustomer> otherCustomers{};         // ANAPO: every other operator
};

struct MovikOperator {  // COPE
    QString code{};            // OCOD, a tax code
    QString description{};     // ODES
    QString name{};            // ORAG
    QString taxCode{};         // OCF
    QString town{};            // OSCOM
    QString province{};        // OSPRO
    QString secondTown{};      // ONCOM
    QString secondProvince{};  // ONPRO
};

struct MovikCustomer {  // CANA
    QString operatorCode{};  // OCOD
    QString name{};          // VDES
    QString taxCode{};       // ACF
};

struct MovikData {
    std::vector<MovikOperator> operators{};
    std::vector<MovikCustomer> customers{};
};

struct LuteraData {
    std::vector<SiblingOperator> operators{};
};

// Creates the sibling's tables on an open connection and fills them.
void FillZarvaDatabase(const Database& db, const ZarvaData& data);
void FillMovikDatabase(const Database& db, const MovikData& data);
void FillLuteraDatabase(const Database& db, const LuteraData& data);

// Writes windowsDir/SYSTEM/<the sibling's file> as the sibling does: line 1 the connection string,
// lines 2 and 3 two fields KIVO ignores, line 4 the attachments root; each line scrambled with its
// line constant, Windows-1252, CR LF.
void WriteSiblingConnectionFile(const QString& windowsDir, Sibling sibling, const QString& connectionString,
                                const QString& attachmentsRoot);

// The sibling databases of the single-user edition, in a temporary folder removed at the end.
class SiblingFiles {
public:
    explicit SiblingFiles(const QString& windowsDir);

    // Each creates (or replaces) the sibling's database file and writes its connection file;
    // returns the connection string written on line 1.
    QString addZarva(const ZarvaData& data, const QString& attachmentsRoot = {});
    QString addMovik(const MovikData& data, const QString& attachmentsRoot = {});
    QString addLutera(const LuteraData& data, const QString& attachmentsRoot = {});

    QString databasePath(Sibling sibling) const;
    QString connectionString(Sibling sibling) const;
    QString attachmentsRoot(Sibling sibling) const;  // the default root: an existing empty folder
    // A connection of the test's own to the sibling's file, to look at it or change it.
    Database open(Sibling sibling) const;
    void removeConnectionFile(Sibling sibling) const;

private:
    QString prepare(Sibling sibling, const QString& attachmentsRoot);
    QTemporaryDir dir_;
    QString windowsDir_{};
};

// ZARVA's data on the local PostgreSQL server, in a schema and role of this run's own.
class PostgresZarva {
public:
    // True when scripts/start-postgres.sh has set up the data source (KIVO_ODBC_CONNECTION set).
    static bool Available();

    // Throws KivoError when the server refuses a statement.
    PostgresZarva(const ZarvaData& data, const QString& windowsDir, const QString& attachmentsRoot = QStringLiteral("/"));

    QString connectionString() const;  // "dsn=<KIVO's data source>; UID=<role>; PWD=<password>"
    QString schema() const { return role_.name(); }
    // A connection as KIVO's own user, for looking at (or changing) the fixture's tables: name
    // them with schema() + ".OPE".
    Database admin() const { return role_.admin(); }

private:
    PostgresRunRole role_;
};
