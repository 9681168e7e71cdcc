/*
 * Turns a search service answer, or a failed request, into an exception or into the text the
 * windows show. RequireSoundAnswer checks a parsed answer and throws a KivoError of kind
 * SearchFailed through FailSearch. RequestFailureText later picks the message for a caught error
 * by its kind.
 */
#include "search/SearchFailure.h"

#include "platform/KivoError.h"

namespace {

const QString kSource = QStringLiteral("ServizioRicerca");
constexpr long kHttpOk = 200;

}  // namespace

void FailSearch(const QString& description)
{
    throw KivoError(ErrorNumber::SearchFailed, description, kSource, ErrorKind::SearchFailed);
}

void RequireSoundAnswer(long httpStatus, const AnswerState& state)
{
    // The checks run in a fixed order and only the first problem is reported: a parse error wins
    // over a fault, and a fault that came with status 500 is reported as the fault, not as the
    // status.
    if (!state.parseError.isEmpty()) {
        QString description = QStringLiteral("Parse error: ") + state.parseError;
        // Status 200 adds nothing; with 500 the text reads "Parse error: <reason> - stato HTTP 500
        // del servizio di ricerca".
        if (httpStatus != kHttpOk)
            description += QStringLiteral(" - stato HTTP %1 del servizio di ricerca").arg(httpStatus);
        FailSearch(description);
    }
    if (state.fault) {
        // A fault with empty text still fails the search, with the generic fault sentence.
        FailSearch(state.fault->isEmpty()
                       ? QStringLiteral("Il servizio di ricerca ha risposto con un errore (SOAP Fault).")
                       : QStringLiteral("Il servizio di ricerca ha risposto con un errore: ") + *state.fault);
    }
    if (httpStatus != kHttpOk)
        FailSearch(QStringLiteral("Il servizio di ricerca ha risposto con lo stato HTTP %1.").arg(httpStatus));
}

QString SearchNotCarriedOutText(const QString& description)
{
    return QStringLiteral("La ricerca non è stata eseguita: ") + description;
}

QString ServiceNotReachedText(const QString& description, const ServiceSettings& service)
{
    return SearchNotCarriedOutText(description) +
           QStringLiteral("\n\nVerificare che il servizio delle liste (kivo-service) sia avviato e raggiungibile "
                          "all'indirizzo %1 (chiave Host della sezione [servizio] di configurazione.ini), poi "
                          "ripetere la ricerca.")
               .arg(service.endpointUrl());
}

QString RequestFailureText(const KivoError& error, const ServiceSettings& service)
{
    if (error.kind == ErrorKind::SearchFailed)
        return SearchNotCarriedOutText(error.description);
    if (error.kind == ErrorKind::Transport)
        return ServiceNotReachedText(error.description, service);
    // Any other kind, for example number 42, reads "Errore 42 " followed by the description.
    return QStringLiteral("Errore ") + QString::number(error.number) + u' ' + error.description;
}
