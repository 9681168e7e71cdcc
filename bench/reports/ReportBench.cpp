// Elapsed and processor time to PDF and peak memory of the two large reports, an outcome report of many hits
// and a detail report of many lines, from the database rows to the finished file, beside the
// floor: the same PDF bytes, already made, written to a file the same way.
// Usage: kivo_report_bench outcome|detail [rows [copy.pdf]]   (one report per process, so that each peak
// resident size is that report's own; bench/reports/run-bench.sh runs both)
#include "data/Database.h"
#include "data/SqlText.h"
#include "reports/ReportEngine.h"
#include "reports/ReportSetup.h"
#include "startup/AppContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

const QString kRun = QStringLiteral("11/12/2026 - 06:30:12");

// Processor time of this process, all its threads: the figure that other programs on a busy machine
// disturb least.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

struct Cost {
    double elapsedMs = -1;  // wall clock: what the user waits
    double cpuMs = -1;      // processor time of every thread of the process
};

// The best of three runs, for each figure on its own.
Cost BestOfThree(const std::function<void()>& work) {
    Cost best;
    for (int run = 0; run < 3; ++run) {
        const double before = CpuMs();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double cpu = CpuMs() - before;
        best.elapsedMs = best.elapsedMs < 0 ? elapsed : std::min(best.elapsedMs, elapsed);
        best.cpuMs = best.cpuMs < 0 ? cpu : std::min(best.cpuMs, cpu);
    }
    return best;
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void InsertRows(const Database& db, const QString& table, int count, const std::function<QString(int)>& values) {
    db.execute(QStringLiteral("BEGIN"));
    for (int i = 1; i <= count; ++i)
        db.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (") + values(i) + u')');
    db.execute(QStringLiteral("COMMIT"));
}

QString HitValues(int i) {
    static const char* lists[] = {"UE", "USA", "TALEB"};
    return SqlQuote(kRun) + u',' + SqlQuote(QString::number(i)) + u',' + SqlQuote(QString::fromLatin1(lists[i % 3])) +
           u',' + SqlQuote(QStringLiteral("MOHAMMED ABDUL RAHMAN AL HASSAN %1").arg(i, 4, 10, QLatin1Char('0'))) + u',' +
           SqlQuote(QStringLiteral("EU.%1.%2").arg(1000 + i).arg(i % 97));
}

QString DetailValues(int i) {
    const bool heading = i % 12 == 1;
    const QString text = heading ? QStringLiteral("DATI ANAGRAFICI - SEZIONE %1").arg(i / 12 + 1)
                                 : QStringLiteral("Luogo di nascita Kabul Afghanistan  data di nascita 01/01/1970  "
                                                  "passaporto n. X%1  nazionalita afgana  riga %2")
                                       .arg(100000 + i)
                                       .arg(i);
    return SqlQuote(kRun) + u',' + SqlQuote(QString::number(i)) + u',' + SqlQuote(heading ? QStringLiteral("H")
                                                                                        : QStringLiteral("X")) +
           u',' + SqlQuote(text);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const QString kind = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("outcome");
    const bool outcome = kind == QLatin1String("outcome");
    const int rows = argc > 2 ? std::atoi(argv[2]) : (outcome ? 5000 : 2000);

    QTemporaryDir dir;
    AppContext ctx;
    ctx.programDir = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("stampe"));
    for (const char* name : {"KIVO_INDICE.rep", "KIVO_NT.rep", "KIVO_DETTAGLIO.rep"})
        QFile::copy(QStringLiteral(KIVO_TEMPLATES_DIR "/") + QString::fromLatin1(name),
                    ctx.programPath(QStringLiteral("stampe/") + QString::fromLatin1(name)));
    const QString database = ctx.programPath(QStringLiteral("KIVO_97.mdb"));
    CreateDatabaseFile(database, QStringLiteral(KIVO_SCHEMA_FILE));
    ctx.app.ConnectionString = QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + database;
    ctx.app.Connection = Database::Open(ctx.app.ConnectionString);
    InsertRows(ctx.app.Connection, outcome ? QStringLiteral("INDICE") : QStringLiteral("DETTAGLIO"), rows,
               outcome ? HitValues : DetailValues);
    ctx.search.RunId = kRun;
    ctx.search.Found = true;
    ctx.search.ListDateUE = QStringLiteral("10/12/2026");
    ctx.search.ListDateUSA = QStringLiteral("09/12/2026");
    ctx.search.ListDateTALEB = QStringLiteral("08/12/2026");
    const long baseline = PeakResidentKiB();

    ReportEngine engine;
    if (outcome)
        SetUpOutcomeReport(engine, ctx, {QStringLiteral("01234567890"), QStringLiteral("STUDIO ROSSI /  MILANO (MI)"),
                                         kRun, QStringLiteral("Nome = MOHAMMED"), kRun});
    else
        SetUpDetailReport(engine, ctx, {QStringLiteral("MOHAMMED AL HASSAN"), QStringLiteral("Unione Europea"),
                                        QStringLiteral("EU.1234.56")});
    const QString pdf = ctx.programPath(QStringLiteral("report.pdf"));

    // Best of three runs of the whole path.
    const Cost report = BestOfThree([&] { engine.SaveAsPdf(pdf); });
    const long reportPeak = PeakResidentKiB();  // before the template alone is timed, which holds its own copies
    const Cost templateCost = BestOfThree([&] { engine.RenderHtml(); });
    // The floor: the same PDF bytes, already made, written the same way.
    QFile made(pdf);
    made.open(QIODevice::ReadOnly);
    const QByteArray bytes = made.readAll();
    const QString copy = ctx.programPath(QStringLiteral("floor.pdf"));
    const Cost floor = BestOfThree([&] {
        QSaveFile file(copy);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.commit();
    });

    std::printf("%s report, %d rows: %.0f ms elapsed, %.0f ms processor time of all threads (best of 3; database + "
                "template %.0f ms, %.0f ms processor time), floor %.1f ms (the same %lld KiB written), %.0fx the floor elapsed; peak resident "
                "%ld MiB (%ld MiB before the report)\n",
                outcome ? "outcome" : "detail", rows, report.elapsedMs, report.cpuMs, templateCost.elapsedMs, templateCost.cpuMs,
                floor.elapsedMs, static_cast<long long>(bytes.size() / 1024),
                report.elapsedMs / std::max(floor.elapsedMs, 0.001), reportPeak / 1024, baseline / 1024);
    if (argc > 3)  // a copy to look at
        QFile::copy(pdf, QString::fromLocal8Bit(argv[3]));
    return 0;
}
