#pragma once
// The name search: one search element sent to the list search service (cerca_indice),
// its hits stored in INDICE under the current run identifier, the list dates kept.
//
// How a search fails (the detail request follows the same contract):
// - ErrorKind::Transport (ErrorNumber::Transport): the service could not be reached, did not answer
//   in time or answered beyond any sensible size. Nothing is stored. Every later search would fail
//   the same way, so a caller working through many names stops.
// - ErrorKind::SearchFailed (ErrorNumber::SearchFailed): this search gave no outcome to trust — the
//   name holds no letter or digit, or is longer than the service accepts; the answer is not XML
//   (the description begins "Parse error: "), is a SOAP Fault, came with an HTTP status other than
//   200, or does not date each of the lists UE, USA and TALEB with a valid yyyy-MM-dd date. Nothing
//   is stored and Found is false. It is never a "not
//   listed" outcome: the interactive window says "La ricerca non è stata eseguita: <description>",
//   a batch reports it as it reports a transport failure, and a run over many names records it
//   against that name and goes on.
// - A failing INSERT is thrown as the database's KivoError; the rows stored before it stay.
//
// A search that gave its outcome is remembered (RememberScreening) under ctx.search.OperatorCode and
// SearchKind with its list dates and hits, so that it is screened again when the lists change; a
// failed search is not.

#include "data/ScreenedSubjects.h"
#include "search/AnswerParsing.h"
#include "search/SearchText.h"
#include "startup/AppContext.h"

#include <QString>

// The longest normalised search text sent; the service accepts at least this many characters.
constexpr qsizetype kMaxSearchTextLength = 1000;

// The run identifier of a search started now, "dd/MM/yyyy - HH:mm:ss", claimed on the program's
// database so that no other run shares it (see ClaimRunId).
QString NewRunId(const AppContext& ctx);

// Searches one element. The caller sets ctx.search.RunId, HitCount, SearchKind and OperatorCode first.
// Failures as described above.
void NameSearch(AppContext& ctx, const QString& text);

// The dates of the three lists UE, USA and TALEB in an answer's date records; a failed search
// (SearchFailed, as above) when any of them is missing or not a yyyy-MM-dd date.
ScreeningListDates RequireListDates(const std::vector<IndexRecord>& records);

// Stores the current record (RecordName, RecordList, RecordListId) as the next hit of the run.
void StoreHit(AppContext& ctx);
