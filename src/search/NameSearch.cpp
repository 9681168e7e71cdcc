#include "search/NameSearch.h"

#include "data/RunIdentifier.h"
#include "data/SqlText.h"
#include "search/AnswerParsing.h"
#include "search/SearchFailure.h"
#include "search/SoapBodies.h"
#include "search/SoapTransport.h"


namespace {

// A record's children replace the current values; a missing child keeps the previous record's.
void TakeRecord(SearchRun& run, const IndexRecord& record)
{
    if (record.nome)
        run.RecordName = ReplaceApostrophes(*record.nome).toUpper();
    if (record.dborigine)
        run.RecordList = *record.dborigine;
    if (record.idDbOrigine)
        run.RecordListId = *record.idDbOrigine;
}

// Date records name no entry: they carry the publication date of one list.
bool IsDateName(const QString& upperName)
{
    return upperName.startsWith(QLatin1String("__DB"));
}

bool IsDateRecord(const SearchRun& run)
{
    return IsDateName(run.RecordName);
}

// Every answer of the service dates the lists it searched; one without dates did not search them.
void RequireListDates(const std::vector<IndexRecord>& records)
{
    for (const IndexRecord& record : records) {
        if (record.nome && IsDateName(record.nome->toUpper()))
            return;
    }
    FailSearch(QStringLiteral("La risposta del servizio di ricerca non contiene le date delle liste."));
}

// Refused before sending: the service would answer nothing useful, or a Fault.
void RequireSearchableText(const QString& normalised)
{
    if (normalised.trimmed().isEmpty())
        FailSearch(QStringLiteral("Il nominativo non contiene lettere o cifre da cercare"));
    if (normalised.size() > kMaxSearchTextLength) {
        FailSearch(QStringLiteral("Il nominativo supera i %1 caratteri che il servizio di ricerca accetta.")
                       .arg(kMaxSearchTextLength));
    }
}

void KeepListDate(SearchRun& run)
{
    const QString date = run.RecordListId.left(10);
    if (run.RecordList == QLatin1String("UE"))
        run.ListDateUE = date;
    else if (run.RecordList == QLatin1String("USA"))
        run.ListDateUSA = date;
    else if (run.RecordList == QLatin1String("TALEB"))
        run.ListDateTALEB = date;
}

}  // namespace

QString NewRunId(const AppContext& ctx)
{
    return ClaimRunId(ctx.app.Connection);
}

void NameSearch(AppContext& ctx, const QString& text)
{
    ctx.search.Found = false;
    const QString searchText = NormaliseSearchText(text);
    RequireSearchableText(searchText);
    const SoapAnswer answer = TransportOf(ctx).post(ctx.service, IndexRequestBody(ctx.service.ns, searchText));

    AnswerState state;
    const std::vector<IndexRecord> records = ParseIndexAnswer(answer.body, &state);
    RequireSoundAnswer(answer.status, state);
    RequireListDates(records);
    for (const IndexRecord& record : records) {
        TakeRecord(ctx.search, record);
        if (IsDateRecord(ctx.search))
            KeepListDate(ctx.search);
        else
            StoreHit(ctx);
    }
}

void StoreHit(AppContext& ctx)
{
    SearchRun& run = ctx.search;
    // Counted only once the row is in, so that HitCount always equals the last stored idricp.
    const std::int64_t number = run.HitCount + 1;
    ctx.app.Connection.execute(QStringLiteral("INSERT INTO INDICE (idric, idricp, db, nome, dbid) VALUES (") +
                               SqlQuote(run.RunId) + u',' + SqlQuote(QString::number(number)) + u',' +
                               SqlQuote(run.RecordList) + u',' + SqlQuote(run.RecordName) + u',' +
                               SqlQuote(run.RecordListId) + u')');
    run.HitCount = number;
    if (!run.RecordList.trimmed().isEmpty())
        run.Found = true;
}
