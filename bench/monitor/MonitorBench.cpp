// The two sides of the re-screening benchmark that kivo-verifica does not do itself.
//   kivo_monitor_bench remember <database> <host:port> <names.txt> <operator>
//     screens every name of the file (one a line) under the service's lists and remembers it, as the
//     program's searches do: the subjects of the benchmark.
//   kivo_monitor_bench slow <database> <host:port> <new-hits.tsv>
//     the slow way: every remembered subject searched again with its own cerca_indice request;
//     writes the hits it has now and did not have at its screening, one "operator TAB subject TAB
//     kind TAB list TAB id" a line, sorted. The database is only read.
// Each prints its elapsed time.

#include "data/ConnectionString.h"
#include "data/ScreenedSubjects.h"
#include "search/AnswerParsing.h"
#include "search/BatchSearch.h"
#include "search/DecisionSubject.h"
#include "search/NameSearch.h"
#include "search/SoapBodies.h"
#include "search/SoapTransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace {

AppContext Context(const char* database, const char* host)
{
    AppContext ctx;
    ctx.app.Connection = Database::Open(QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                        ConnectionStringValue(QString::fromLocal8Bit(database)));
    ctx.service.host = QString::fromLocal8Bit(host);
    ctx.service.answerTimeoutSeconds = 600;
    return ctx;
}

int Remember(AppContext& ctx, const QString& namesPath, const QString& operatorCode)
{
    QFile file(namesPath);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    QStringList names = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QStringList texts;
    for (const QString& name : names)
        texts << NormaliseSearchText(name.trimmed());
    for (qsizetype first = 0; first < texts.size();) {
        const qsizetype count = BatchLength(texts, first);
        const BatchOutcome outcome = SearchBatch(ctx, texts.mid(first, count));
        ctx.app.Connection.exclusively([&] {
            for (qsizetype i = 0; i < count; ++i) {
                ScreenedSubject s;
                s.operatorCode = operatorCode;
                s.subject = DecisionSubject(names[first + i]);
                s.searchKind = QStringLiteral("N");
                s.searchedText = names[first + i].trimmed();
                s.listDates = outcome.listDates;
                s.hits = outcome.hits[std::size_t(i)];
                RememberScreening(ctx.app.Connection, s);
            }
        });
        first += count;
    }
    return 0;
}

// The hits of one cerca_indice answer, as the name search keeps them.
std::vector<ScreenedHit> SingleSearch(AppContext& ctx, SoapTransport& transport, const QString& text)
{
    const SoapAnswer answer = transport.post(ctx.service, IndexRequestBody(ctx.service.ns, NormaliseSearchText(text)));
    AnswerState state;
    const std::vector<IndexRecord> records = ParseIndexAnswer(answer.body, &state);
    RequireListDates(records);
    std::vector<ScreenedHit> hits;
    for (const IndexRecord& r : records) {
        const QString list = r.dborigine.value_or(QString());
        if (!list.trimmed().isEmpty() && !r.nome.value_or(QString()).startsWith(QLatin1String("__DB")))
            hits.push_back({list, r.idDbOrigine.value_or(QString()), r.nome.value_or(QString())});
    }
    return hits;
}

int Slow(AppContext& ctx, const QString& outPath)
{
    SoapTransport transport;
    QStringList lines;
    const std::vector<ScreenedSubject> subjects = SubjectsDue(ctx.app.Connection, {}, true);
    std::printf("%zu subjects, ", subjects.size());
    for (const ScreenedSubject& s : subjects) {
        for (const ScreenedHit& hit : SingleSearch(ctx, transport, s.searchedText)) {
            const bool known = std::any_of(s.hits.begin(), s.hits.end(), [&](const ScreenedHit& h) { return h.sameEntry(hit); });
            if (!known)
                lines << QStringList{s.operatorCode, s.subject, s.searchKind, hit.list, hit.listId}.join(u'\t');
        }
    }
    lines.sort();
    QFile out(outPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    out.write((lines.join(u'\n') + (lines.isEmpty() ? QString() : QStringLiteral("\n"))).toUtf8());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!((mode == QLatin1String("remember") && argc == 6) || (mode == QLatin1String("slow") && argc == 5))) {
        std::fprintf(stderr, "usage: kivo_monitor_bench remember <database> <host:port> <names.txt> <operator>\n"
                             "       kivo_monitor_bench slow <database> <host:port> <new-hits.tsv>\n");
        return 2;
    }
    AppContext ctx = Context(argv[2], argv[3]);
    QElapsedTimer clock;
    clock.start();
    const int code = mode == QLatin1String("remember")
                         ? Remember(ctx, QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]))
                         : Slow(ctx, QString::fromLocal8Bit(argv[4]));
    std::printf("%s: %.2f s\n", argv[1], double(clock.nsecsElapsed()) / 1e9);
    return code;
}
