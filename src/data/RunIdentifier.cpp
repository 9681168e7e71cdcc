#include "data/RunIdentifier.h"

#include "data/SqlText.h"

#include <QThread>

namespace {

qint64 NowMsecs(const Database& db)
{
    if (db.kind() == DatabaseKind::SQLite)
        return QDateTime::currentMSecsSinceEpoch();
    const auto row =
        db.firstRow(QStringLiteral("SELECT CAST(EXTRACT(EPOCH FROM clock_timestamp()) * 1000 AS BIGINT)"));
    return row ? row->value(0).toLongLong() : QDateTime::currentMSecsSinceEpoch();
}

bool HasRows(const Database& db, const QString& table, const QString& runId)
{
    return db.firstRow(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE IDRIC=") + SqlQuote(runId))
        .has_value();
}

bool InUse(const Database& db, const QString& runId)
{
    return HasRows(db, QStringLiteral("INDICE"), runId) || HasRows(db, QStringLiteral("DETTAGLIO"), runId);
}

// Sleeps until the database's clock shows a later second than `msecs`. A few milliseconds more
// than the remainder, so that a clock read right after never shows the same second.
void WaitForNextSecond(const Database& db, qint64 msecs)
{
    const qint64 nextSecond = (msecs / 1000 + 1) * 1000;
    for (qint64 now = msecs; now < nextSecond; now = NowMsecs(db))
        QThread::msleep(static_cast<unsigned long>(nextSecond - now + 5));
}

}  // namespace

QString FormatRunId(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd/MM/yyyy - HH:mm:ss"));
}

QDateTime ClaimRunTime(const Database& db)
{
    QDateTime claimed;
    db.exclusively([&] {
        qint64 now = NowMsecs(db);
        while (InUse(db, FormatRunId(QDateTime::fromMSecsSinceEpoch(now)))) {
            WaitForNextSecond(db, now);
            now = NowMsecs(db);
        }
        claimed = QDateTime::fromMSecsSinceEpoch(now);
        // Whoever takes the lock after us reads a later second.
        WaitForNextSecond(db, now);
    });
    return claimed;
}

QString ClaimRunId(const Database& db)
{
    return FormatRunId(ClaimRunTime(db));
}
