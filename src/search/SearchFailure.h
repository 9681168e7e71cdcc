#pragma once
// A search that reached the service but gave no outcome to trust. It is never shown as "not listed":
// it is thrown as KivoError of kind SearchFailed, number ErrorNumber::SearchFailed.

#include "platform/KivoError.h"
#include "search/AnswerParsing.h"
#include "startup/AppContext.h"

#include <QString>

[[noreturn]] void FailSearch(const QString& description);

// Throws, as above, when the answer is not XML ("Parse error: <reason>"), carries a SOAP Fault, or
// came with an HTTP status other than 200.
void RequireSoundAnswer(long httpStatus, const AnswerState& state);

// The message the interactive windows show for such a failure.
QString SearchNotCarriedOutText(const QString& description);

// The message for a service that could not be reached or did not answer (ErrorKind::Transport):
// what happened, then what to check - the list service running, at the address of `service`.
QString ServiceNotReachedText(const QString& description, const ServiceSettings& service);

// What the windows show for a request that failed: the two texts above by the error's kind, and
// "Errore <number> <description>" for any other error.
QString RequestFailureText(const KivoError& error, const ServiceSettings& service);
