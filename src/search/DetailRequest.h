#pragma once
// The detail of one hit (cerca_dettaglio): its lines stored in DETTAGLIO under a new run identifier.

#include "startup/AppContext.h"

// Sends the request for ctx.search.SelectedList / SelectedId and stores the answer's lines plus the
// closing row "B" under a new RunId. Failures are thrown as for the name search (NameSearch.h):
// Transport, or SearchFailed for an answer that is not XML, a Fault or an HTTP status other than
// 200; then nothing is stored and RunId is unchanged.
void FetchDetail(AppContext& ctx);
