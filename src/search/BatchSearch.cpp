#include "search/BatchSearch.h"

#include "data/SqlText.h"
#include "search/NameSearch.h"
#include "search/SearchFailure.h"
#include "search/SoapBodies.h"
#include "search/SoapTransport.h"

namespace {

// The service refuses a request body over 64 KB and a batch of more than 5,000 texts; a request
// well under both is answered in a few tens of milliseconds.
constexpr qsizetype kMaxBatchBodyBytes = 48 * 1024;
constexpr qsizetype kMaxBatchTexts = 1000;
constexpr qsizetype kBytesPerElement = 24;  // <ric_str></ric_str> and its line end

ScreenedHit HitOf(const IndexRecord& record)
{
    return {record.dborigine.value_or(QString()), record.idDbOrigine.value_or(QString()),
            ReplaceApostrophes(record.nome.value_or(QString())).toUpper()};
}

std::vector<ScreenedHit> ListedHits(const std::vector<IndexRecord>& records)
{
    std::vector<ScreenedHit> hits;
    for (const IndexRecord& record : records) {
        ScreenedHit hit = HitOf(record);
        // As NameSearch: a record without a list code names no listed entry.
        if (!hit.list.trimmed().isEmpty())
            hits.push_back(std::move(hit));
    }
    return hits;
}

}  // namespace

BatchOutcome SearchBatch(AppContext& ctx, const QStringList& normalisedTexts)
{
    const SoapAnswer answer = TransportOf(ctx).post(ctx.service, BatchRequestBody(ctx.service.ns, normalisedTexts));
    AnswerState state;
    const BatchAnswer batch = ParseBatchAnswer(answer.body, &state);
    RequireSoundAnswer(answer.status, state);
    BatchOutcome outcome;
    outcome.listDates = RequireListDates(batch.dates);
    if (qsizetype(batch.outcomes.size()) != normalisedTexts.size()) {
        FailSearch(QStringLiteral("La risposta del servizio di ricerca ha %1 esiti per %2 nominativi cercati.")
                       .arg(batch.outcomes.size())
                       .arg(normalisedTexts.size()));
    }
    outcome.hits.reserve(batch.outcomes.size());
    for (const std::vector<IndexRecord>& records : batch.outcomes)
        outcome.hits.push_back(ListedHits(records));
    return outcome;
}

qsizetype BatchLength(const QStringList& normalisedTexts, qsizetype first)
{
    qsizetype bytes = 0;
    qsizetype count = 0;
    for (qsizetype i = first; i < normalisedTexts.size() && count < kMaxBatchTexts; ++i, ++count) {
        // Normalised texts are A-Z, 0-9 and blanks: a byte a character, nothing to escape.
        bytes += normalisedTexts[i].size() + kBytesPerElement;
        if (bytes > kMaxBatchBodyBytes && count > 0)
            break;
    }
    return count;
}
