// Another program on the same database, for the tests that need a second process:
//   kivo_database_child write-operator <connection string> <code>
//       opens the database as the program does, adds the operator <code> and closes it;
//   kivo_database_child claim-run <connection string> <tag>
//       claims a run identifier, stores one hit tagged <tag> under it and prints the identifier;
//   kivo_database_child claim-mass <connection string> <tag>
//       the same with the identifier of a mass verification's first record, "<date>-<claimed
//       second>-1", as two runs going at the same pace would both make it;
//   kivo_database_child hold-transaction <connection string> <tag>
//       stores one hit tagged <tag> in a transaction, as a mass verification's record does, prints
//       "stored" and waits there, uncommitted, until it is killed;
//   kivo_database_child decide <connection string> <tag>
//       records a false positive on the hit UE/<tag> of operator OP and subject ROSSI MARIO, its
//       reason naming this process, and prints the reason.

#include "data/Database.h"
#include "data/HitDecisions.h"
#include "data/RunIdentifier.h"
#include "data/Transaction.h"
#include "data/SqlText.h"
#include "platform/KivoError.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

namespace {

void StoreOneHit(const Database& db, const QString& runId, const QString& tag)
{
    db.execute(QStringLiteral("INSERT INTO INDICE (IDRIC, IDRICP, DB, NOME, DBID) VALUES (") + SqlQuote(runId) +
               QStringLiteral(", 1, 'UE', 'CHILD', ") + SqlQuote(tag) + u')');
    std::printf("%s\n", qPrintable(runId));
}

void ClaimAndStoreOneHit(const Database& db, const QString& tag)
{
    StoreOneHit(db, ClaimRunId(db), tag);
}

void ClaimMassRecordAndStoreOneHit(const Database& db, const QString& tag)
{
    StoreOneHit(db, QStringLiteral("09/11/2012-") + ClaimRunTime(db).toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("-1"),
                tag);
}

[[noreturn]] void StoreHitAndWaitUncommitted(const Database& db, const QString& tag)
{
    Transaction record(db);
    StoreOneHit(db, QStringLiteral("09/11/2012-10:00:00-1"), tag);
    std::printf("stored\n");
    std::fflush(stdout);
    for (;;)
        pause();
}

void DecideOnHit(const Database& db, const QString& tag)
{
    const QString reason = QStringLiteral("processo %1").arg(QCoreApplication::applicationPid());
    RecordDecision(db, {{QStringLiteral("OP"), QStringLiteral("ROSSI MARIO"), QStringLiteral("UE"), tag},
                        QStringLiteral("N"), QStringLiteral("ROSSI MARIO"), kDecisionFalsePositive, reason, {},
                        QStringLiteral("child"), QStringLiteral("01/01/2026 - 10:00:00")});
    std::printf("%s\n", qPrintable(reason));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "uso: kivo_database_child write-operator|claim-run|claim-mass|hold-transaction|decide <connessione> <valore>\n");
        return 2;
    }
    const QString command = QString::fromLocal8Bit(argv[1]);
    const QString value = QString::fromLocal8Bit(argv[3]);
    try {
        const Database db = Database::Open(QString::fromLocal8Bit(argv[2]));
        if (command == QLatin1String("write-operator"))
            db.execute(QStringLiteral("INSERT INTO OPE (OCOD) VALUES (") + SqlQuote(value) + u')');
        else if (command == QLatin1String("claim-run"))
            ClaimAndStoreOneHit(db, value);
        else if (command == QLatin1String("claim-mass"))
            ClaimMassRecordAndStoreOneHit(db, value);
        else if (command == QLatin1String("hold-transaction"))
            StoreHitAndWaitUncommitted(db, value);
        else if (command == QLatin1String("decide"))
            DecideOnHit(db, value);
        else
            return 2;
    } catch (const KivoError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description));
        return 1;
    }
    return 0;
}
