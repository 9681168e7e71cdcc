/*
 * Asks the list service for its state over HTTP and judges the age of each expected list against a
 * limit in days, for a status report. FetchServiceStatus only transports: it returns the status
 * and body, or a transport error, and never throws. JudgeServiceStatus reads the JSON body, looks
 * up the fixed list names under "liste" and builds one ListAge for each. CheckServiceStatus joins
 * the two for the current date. ReadListAgeLimit supplies the limit from configuration and falls
 * back to the default with a message.
 */
#include "search/ServiceStatusCheck.h"

#include "platform/IniFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace {

constexpr long kConnectSeconds = 3;
constexpr long kAnswerSeconds = 5;
constexpr qint64 kMaxStatusBytes = 64 * 1024;  // the state is a few hundred bytes

const char* const kListNames[] = {"UE", "USA", "ONU"};

size_t Receive(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<QByteArray*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than given makes curl end the transfer with an error, which
    // FetchServiceStatus reports as a transport error, so a body past 64 KiB is never judged.
    if (body->size() + qint64(bytes) > kMaxStatusBytes)
        return 0;
    body->append(data, qsizetype(bytes));
    return bytes;
}

QString ItalianDate(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

QString Days(qint64 days) { return days == 1 ? QStringLiteral("1 giorno") : QStringLiteral("%1 giorni").arg(days); }

QString RefusedUpdate(const QJsonObject& list)
{
    const QJsonObject refused = list.value(QStringLiteral("ricarica_rifiutata")).toObject();
    if (refused.isEmpty())
        return {};
    return QStringLiteral("\nUltimo aggiornamento rifiutato dal servizio (%1): %2")
        .arg(refused.value(QStringLiteral("ora")).toString(), refused.value(QStringLiteral("motivo")).toString());
}

ListAge JudgeList(const QString& name, const QJsonObject& lists, const QDate& today, int maxAgeDays)
{
    // A list starts as stale: a missing list, or one without a readable date, stays stale, and
    // only a dated list is judged by its age.
    ListAge age{name, {}, true, {}};
    if (!lists.contains(name)) {
        age.reason = QStringLiteral("Lista %1: il servizio non la indica tra le liste caricate").arg(name);
        return age;
    }
    const QJsonObject list = lists.value(name).toObject();
    age.date = QDate::fromString(list.value(QStringLiteral("data")).toString(), Qt::ISODate);
    if (!age.date.isValid()) {
        age.reason = QStringLiteral("Lista %1: data non indicata dal servizio").arg(name) + RefusedUpdate(list);
        return age;
    }
    // Whole days from the list's date to today. With a limit of 7, a list 7 days old is fresh and
    // one 8 days old is stale; a date after today gives a negative count and is fresh.
    const qint64 days = age.date.daysTo(today);
    age.stale = days > maxAgeDays;
    age.reason = QStringLiteral("Lista %1 del %2 (%3 voci)").arg(name, ItalianDate(age.date)).arg(list.value(QStringLiteral("voci")).toInteger());
    if (age.stale)
        age.reason += QStringLiteral(": più vecchia di %1 (ha %2)").arg(Days(maxAgeDays), Days(days));
    age.reason += RefusedUpdate(list);
    return age;
}

}  // namespace

StatusAnswer FetchServiceStatus(const ServiceSettings& settings)
{
    static std::once_flag initialised;
    // call_once runs the library's global set-up only once, at the first fetch, whichever thread
    // makes it.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    StatusAnswer answer;
    CURL* curl = curl_easy_init();
    if (!curl) {
        answer.transportError = QStringLiteral("impossibile preparare la richiesta");
        return answer;
    }
    char detail[CURL_ERROR_SIZE] = {};
    const QByteArray url = (QStringLiteral("http://") + settings.host + QStringLiteral("/stato")).toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // The configured time-outs can only shorten these caps of 3 and 5 seconds, never lengthen
    // them.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min<long>(kConnectSeconds, settings.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, std::min<long>(kAnswerSeconds, settings.answerTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    const CURLcode code = curl_easy_perform(curl);
    // curl's own error text when it filled the buffer, otherwise the generic text for the code.
    if (code != CURLE_OK)
        answer.transportError = QString::fromUtf8(*detail ? detail : curl_easy_strerror(code));
    else
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.httpStatus);
    curl_easy_cleanup(curl);
    return answer;
}

ServiceStatusReport JudgeServiceStatus(const StatusAnswer& answer, const QDate& today, int maxAgeDays)
{
    ServiceStatusReport report;
    if (!answer.transportError.isEmpty()) {
        report.problem = QStringLiteral("Il servizio delle liste non risponde: ") + answer.transportError;
        return report;
    }
    report.reachable = true;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &error);
    // A reply that is not a JSON object, or any status other than 200, leaves the service
    // reachable but with no lists.
    if (answer.httpStatus != 200 || error.error != QJsonParseError::NoError || !document.isObject()) {
        report.problem = QStringLiteral("Il servizio risponde ma non indica lo stato delle liste (HTTP %1)").arg(answer.httpStatus);
        return report;
    }
    const QJsonObject lists = document.object().value(QStringLiteral("liste")).toObject();
    for (const char* name : kListNames)
        report.lists.push_back(JudgeList(QString::fromLatin1(name), lists, today, maxAgeDays));
    return report;
}

ServiceStatusReport CheckServiceStatus(const ServiceSettings& settings, int maxAgeDays)
{
    return JudgeServiceStatus(FetchServiceStatus(settings), QDate::currentDate(), maxAgeDays);
}

ListAgeLimit ReadListAgeLimit(const QString& iniPath)
{
    ListAgeLimit limit;
    const QString value = ReadIniValue(iniPath, QStringLiteral("servizio"), QStringLiteral("GiorniMassimi"));
    if (value.isEmpty())
        return limit;
    bool ok = false;
    const int days = value.toInt(&ok);
    // An empty value keeps the default silently; "0", "abc" or "4000" keep it too, but report why.
    if (ok && days >= 1 && days <= 3650)
        limit.days = days;
    else
        limit.problem = QStringLiteral("configurazione.ini, sezione [servizio]: GiorniMassimi=%1 non è un numero di giorni "
                                       "tra 1 e 3650; usati %2 giorni")
                            .arg(value)
                            .arg(ListAgeLimit::kDefaultDays);
    return limit;
}
