#pragma once
// Many texts searched in one request (cerca_lotto): each gets exactly the hits a name search of it
// gets, without a round trip each. Re-screening the remembered subjects after a list change asks
// this way.
//
// Fails as NameSearch does, for the whole batch: ErrorKind::Transport when the service cannot be
// reached; ErrorKind::SearchFailed when the answer is not XML, is a Fault, came with an HTTP status
// other than 200, does not date the three lists or does not hold one outcome per text. No text of
// a failed batch has an outcome.

#include "data/ScreenedSubjects.h"
#include "startup/AppContext.h"

#include <QString>
#include <QStringList>
#include <vector>

struct BatchOutcome {
    std::vector<std::vector<ScreenedHit>> hits;  // per text, in order; names as NameSearch stores them
    ScreeningListDates listDates;
};

// Searches the texts, already normalised (NormaliseSearchText) and each one that NameSearch would
// send, in one request.
BatchOutcome SearchBatch(AppContext& ctx, const QStringList& normalisedTexts);

// How many of the texts from `first` on one request carries: at least one, and within what the
// service accepts in a request.
qsizetype BatchLength(const QStringList& normalisedTexts, qsizetype first);
