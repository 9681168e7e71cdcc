#include "search/NameSearch.h"

#include "data/RunIdentifier.h"
#include "data/ScreenedSubjects.h"
#include "data/SqlText.h"
#include "search/AnswerParsing.h"
#include "search/DecisionSubject.h"
#include "search/SearchFailure.h"
#include "search/SoapBodies.h"
#include "search/SoapTransport.h"

#include <QDate>
#include <QStringList>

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

// The search has given its outcome: the subject is remembered with it, to be screened again when
// the lists change.
void RememberSubject(const AppContext& ctx, const QString& text, std::vector<ScreenedHit> hits)
{
    const SearchRun& run = ctx.search;
    ScreenedSubject subject;
    subject.operatorCode = run.OperatorCode;
    subject.subject = DecisionSubject(text);
    subject.searchKind = run.SearchKind;
    subject.searchedText = text;
    subject.listDates = {run.ListDateUE, run.ListDateUSA, run.ListDateTALEB};
    subject.hits = std::move(hits);
    RememberScreening(ctx.app.Connection, subject);
}

// The lists every answer must date, in the order the messages name them.
const char* const kDatedLists[] = {"UE", "USA", "TALEB"};

// "yyyy-MM-dd" at the start of a list date record's id ("2012-11-08T00:00:00").
bool IsListDate(const QString& id)
{
    return id.size() >= 10 && QDate::fromString(id.left(10), QStringLiteral("yyyy-MM-dd")).isValid();
}

}  // namespace

// An answer counts only when it dates each of the three lists with a real date: one that dates only
// some of them (or dates them "xx", "" or "yesterday") did not search them all, and a name missing
// from a list it did not search is not "not listed". Read the way the records are taken below, so a
// date record without its list code belongs to the list of the record before it.
ScreeningListDates RequireListDates(const std::vector<IndexRecord>& records)
{
    SearchRun scratch;
    QStringList dated;
    QStringList undated;
    for (const IndexRecord& record : records) {
        TakeRecord(scratch, record);
        if (!IsDateName(scratch.RecordName))
            continue;
        const bool valid = IsListDate(scratch.RecordListId);
        (valid ? dated : undated) << scratch.RecordList;
        if (valid)
            KeepListDate(scratch);
    }
    if (dated.isEmpty() && undated.isEmpty())
        FailSearch(QStringLiteral("La risposta del servizio di ricerca non contiene le date delle liste."));
    QStringList missing;
    for (const char* list : kDatedLists) {
        if (!dated.contains(QLatin1String(list)) || undated.contains(QLatin1String(list)))
            missing << QLatin1String(list);
    }
    if (!missing.isEmpty())
        FailSearch(QStringLiteral("La risposta del servizio di ricerca non ha una data valida per le liste: ") +
                   missing.join(QStringLiteral(", ")) + u'.');
    return {scratch.ListDateUE, scratch.ListDateUSA, scratch.ListDateTALEB};
}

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
    std::vector<ScreenedHit> hits;
    for (const IndexRecord& record : records) {
        TakeRecord(ctx.search, record);
        if (IsDateRecord(ctx.search)) {
            KeepListDate(ctx.search);
            continue;
        }
        StoreHit(ctx);
        if (!ctx.search.RecordList.trimmed().isEmpty())
            hits.push_back({ctx.search.RecordList, ctx.search.RecordListId, ctx.search.RecordName});
    }
    RememberSubject(ctx, text, std::move(hits));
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
