// The mass verification stores and deletes its hits one statement at a time, each its own
// transaction. This measures that pattern on the program's database (write-ahead journal, normal
// synchronisation) against the same file with SQLite's defaults (rollback journal, full
// synchronisation) and, for equal durability, the write-ahead journal with full synchronisation,
// all in the same run. The floor is the write-ahead journal without any synchronisation.
// Normal synchronisation may lose the last commits before a power cut; the file stays consistent.
// Usage: kivo_statement_bench [statements]   (default 2000)

#include "data/Database.h"
#include "data/SqlText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Inserts `count` hits one statement at a time, then deletes the run: milliseconds taken.
double InsertAndDelete(const Database& db, int count)
{
    const QString run = QStringLiteral("MASSA 000001 - 11/12/2026 - 06:30:12");
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= count; ++i)
        db.execute(QStringLiteral("INSERT INTO INDICE (idric, idricp, db, nome, dbid) VALUES (") + SqlQuote(run) + u',' +
                   SqlQuote(QString::number(i)) + QStringLiteral(",'UE',") +
                   SqlQuote(QStringLiteral("MOHAMMED ABDUL RAHMAN %1").arg(i)) + QStringLiteral(",'EU.1.2')"));
    db.execute(QStringLiteral("DELETE FROM INDICE WHERE IDRIC=") + SqlQuote(run));
    return double(timer.nsecsElapsed()) / 1e6;
}

Database FreshDatabase(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.path() + u'/' + name;
    CreateDatabaseFile(path, QStringLiteral(KIVO_SCHEMA_FILE));
    return Database::Open(QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    QTemporaryDir dir;

    const Database ours = FreshDatabase(dir, QStringLiteral("ours.mdb"));
    const Database peer = FreshDatabase(dir, QStringLiteral("peer.mdb"));
    peer.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    peer.execute(QStringLiteral("PRAGMA synchronous=FULL"));
    const Database durable = FreshDatabase(dir, QStringLiteral("durable.mdb"));
    durable.execute(QStringLiteral("PRAGMA synchronous=FULL"));
    const Database unsynced = FreshDatabase(dir, QStringLiteral("floor.mdb"));
    unsynced.execute(QStringLiteral("PRAGMA synchronous=OFF"));

    for (const Database* db : {&ours, &peer, &durable, &unsynced}) InsertAndDelete(*db, 50);  // warm-up
    const double oursMs = InsertAndDelete(ours, count);
    const double peerMs = InsertAndDelete(peer, count);
    const double durableMs = InsertAndDelete(durable, count);
    const double floorMs = InsertAndDelete(unsynced, count);
    auto line = [count](const char* name, double ms) {
        std::printf("  %-36s %8.1f ms  %7.1f us/statement\n", name, ms, ms * 1000 / count);
    };
    std::printf("%d INSERT statements + 1 DELETE, one transaction each\n", count);
    line("ours (WAL, synchronous=NORMAL):", oursMs);
    line("WAL, synchronous=FULL (same safety):", durableMs);
    line("SQLite defaults (DELETE, FULL):", peerMs);
    line("floor (WAL, synchronous=OFF):", floorMs);
    std::printf("  ratio defaults / WAL FULL: %.2fx (equal durability)\n", peerMs / durableMs);
    std::printf("  ratio defaults / ours:     %.2fx (ours may lose the last commits on a power cut)\n", peerMs / oursMs);
    std::printf("  ratio ours / floor:        %.2fx\n", oursMs / floorMs);
    return 0;
}
