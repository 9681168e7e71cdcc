// Searches that reach the service but give no outcome to trust: each is a KivoError of kind
// SearchFailed with a description that says why, never a "not listed" outcome, and nothing stored
// (nor the subject remembered as screened).

#include "SearchFixture.h"
#include "platform/KivoError.h"
#include "search/DetailRequest.h"
#include "search/NameSearch.h"

#include <functional>

namespace {

using SearchFailed = SearchFixture;

// A SOAP 1.2 fault whose Reason text ends the error description. It is sent with status 500 and
// with status 200, showing that a fault fails the search whatever the status.
const std::string kFault =
    "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
    "<soap:Body><soap:Fault><soap:Code><soap:Value>soap:Sender</soap:Value></soap:Code>"
    "<soap:Reason><soap:Text xml:lang=\"it\">namespace dell'operazione diverso</soap:Text></soap:Reason></soap:Fault>"
    "</soap:Body></soap:Envelope>";

// The description of the SearchFailed error the request throws; fails the test otherwise.
QString FailureOf(const std::function<void()>& request)
{
    // A KivoError must carry SearchFailed as both its kind and its number. Any other exception is
    // not caught here and fails the test on its own.
    try {
        request();
    } catch (const KivoError& error) {
        EXPECT_EQ(error.kind, ErrorKind::SearchFailed) << error.description.toStdString();
        EXPECT_EQ(error.number, ErrorNumber::SearchFailed);
        return error.description;
    }
    // Reached only when the request returned normally. The empty result also fails the caller's
    // own comparison.
    ADD_FAILURE() << "the request did not fail";
    return {};
}

TEST_F(SearchFailed, AnswersWithoutATrustworthyOutcome)
{
    // A valid answer with one hit and all three list dates. The truncated and "hits with a 404"
    // cases reuse it, so only the cut or the status can make them fail.
    const std::string withHit = IndexAnswer(IndexElement("ROSSI", "UE", "1") + ListDateElements());
    // Cases give only the start of the description, because a parse error adds the parser's reason
    // and the HTTP status after "Parse error: ".
    const struct {
        const char* what;
        PreparedAnswer answer;
        QString descriptionStart;
    } cases[] = {
        {"plain text 503", {503, "text/plain", "Service Unavailable"}, QStringLiteral("Parse error: ")},
        {"HTML 500 page", {500, "text/html", "<html><body><h1>Errore</h1><br></body></html>"}, QStringLiteral("Parse error: ")},
        {"empty body", {200, "text/xml", ""}, QStringLiteral("Parse error: ")},
        {"truncated XML", {200, "text/xml", withHit.substr(0, withHit.size() / 2)}, QStringLiteral("Parse error: ")},
        {"binary garbage", {200, "application/octet-stream", std::string("\x00\xff\xfe<\x01indice>", 12)},
         QStringLiteral("Parse error: ")},
        {"SOAP 1.2 fault",
         {500, "application/soap+xml", kFault},
         QStringLiteral("Il servizio di ricerca ha risposto con un errore: namespace dell'operazione diverso")},
        {"fault sent with 200",
         {200, "application/soap+xml", kFault},
         QStringLiteral("Il servizio di ricerca ha risposto con un errore: namespace dell'operazione diverso")},
        {"SOAP 1.1 fault",
         {500, "text/xml",
          "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
          "<faultcode>s:Client</faultcode><faultstring>richiesta non valida</faultstring></s:Fault></s:Body></s:Envelope>"},
         QStringLiteral("Il servizio di ricerca ha risposto con un errore: richiesta non valida")},
        {"well-formed 404 page", {404, "text/html", "<html><body><p>Non trovato</p></body></html>"},
         QStringLiteral("Il servizio di ricerca ha risposto con lo stato HTTP 404.")},
        {"hits with a 404", {404, "text/xml", withHit}, QStringLiteral("Il servizio di ricerca ha risposto con lo stato HTTP 404.")},
        {"hits without list dates", {200, "text/xml", IndexAnswer(IndexElement("ROSSI", "UE", "1"))},
         QStringLiteral("La risposta del servizio di ricerca non contiene le date delle liste.")},
        {"no records at all", {200, "text/xml", IndexAnswer("")},
         QStringLiteral("La risposta del servizio di ricerca non contiene le date delle liste.")},
        {"prefixed elements", {200, "text/xml", "<a:r xmlns:a=\"urn:x\"><a:indice><a:nome>__DB_UE</a:nome></a:indice></a:r>"},
         QStringLiteral("La risposta del servizio di ricerca non contiene le date delle liste.")},
        // Each of the three lists must be dated, with a date: an answer that dates only some of
        // them did not search them all.
        {"only the US date", {200, "text/xml", IndexAnswer(IndexElement("__DB_USA", "USA", "2021-07-01T00:00:00"))},
         QStringLiteral("La risposta del servizio di ricerca non ha una data valida per le liste: UE, TALEB.")},
        {"a date that is not one",
         {200, "text/xml",
          IndexAnswer(IndexElement("__DB_UE", "UE", "xx") + IndexElement("__DB_USA", "USA", "2021-07-01T00:00:00") +
                      IndexElement("__DB_TALEB", "TALEB", "2026-02-27T00:00:00"))},
         QStringLiteral("La risposta del servizio di ricerca non ha una data valida per le liste: UE.")},
        {"empty and word dates with a hit",
         {200, "text/xml",
          IndexAnswer(IndexElement("ROSSI", "UE", "1") + IndexElement("__DB_UE", "UE", "") +
                      IndexElement("__DB_USA", "USA", "yesterdayT00:00:00") +
                      IndexElement("__DB_TALEB", "TALEB", "2026-02-30T00:00:00"))},
         QStringLiteral("La risposta del servizio di ricerca non ha una data valida per le liste: UE, USA, TALEB.")},
        {"a list dated twice, once badly",
         {200, "text/xml", IndexAnswer(ListDateElements() + IndexElement("__DB_USA", "USA", "ieri"))},
         QStringLiteral("La risposta del servizio di ricerca non ha una data valida per le liste: USA.")},
    };
    // The fixture is shared by all cases. Found is set to true before each one, so the later check
    // proves the failed search cleared it. The row counts stay 0 only if no earlier case stored
    // anything.
    for (const auto& c : cases) {
        ctx.search.Found = true;
        server.answerNext(c.answer);
        const QString description = FailureOf([&] { NameSearch(ctx, QStringLiteral("rossi")); });
        EXPECT_TRUE(description.startsWith(c.descriptionStart)) << c.what << ": " << description.toStdString();
        EXPECT_EQ(rowCount(QStringLiteral("indice")), 0) << c.what;
        // A failed search must not record the subject as screened, or later decisions would treat
        // it as checked.
        EXPECT_EQ(rowCount(QStringLiteral("soggetti_controllati")), 0) << c.what << ": a failed search is not screened";
        EXPECT_FALSE(ctx.search.Found) << c.what;
        // Failures go to the caller as exceptions, with no message dialog shown.
        EXPECT_TRUE(dialogs.messages.empty()) << c.what;
    }
}

// A parse error keeps the parser's reason and says which HTTP status came with it.
TEST_F(SearchFailed, ParseErrorCarriesTheReasonAndTheStatus)
{
    // The unclosed br makes the page ill-formed XML, so the status 500 is reported inside a parse
    // error and not as a plain HTTP status.
    server.answerNext({500, "text/html", "<html><body>Errore<br></body></html>"});
    const QString description = FailureOf([&] { NameSearch(ctx, QStringLiteral("rossi")); });
    EXPECT_TRUE(description.startsWith(QStringLiteral("Parse error: "))) << description.toStdString();
    // The parser's reason, which names the position of the error, is kept in the description.
    EXPECT_TRUE(description.contains(QStringLiteral("posizione"))) << description.toStdString();
    EXPECT_TRUE(description.endsWith(QStringLiteral("stato HTTP 500 del servizio di ricerca"))) << description.toStdString();
}

// Names that cannot be searched are refused before anything is sent.
TEST_F(SearchFailed, UnsearchableNamesAreRefusedBeforeSending)
{
    // The description shared by every name that normalises to nothing to search.
    const QString noCharacter = QStringLiteral("Il nominativo non contiene lettere o cifre da cercare");
    const struct {
        const char* what;
        QString name;
        QString description;
    } cases[] = {
        {"symbols, which are not letters", QString::fromUtf8("© × ½ ★"), noCharacter},
        {"emoji", QString::fromUtf8("😀 😀"), noCharacter},
        {"modifier letters and accents alone", QString::fromUtf8("ʿ ʾ \u0301"), noCharacter},
        {"punctuation and blanks", QStringLiteral(" '-., ; "), noCharacter},
        {"empty", QString(), noCharacter},
        {"1001 letters", QString(1001, u'A'),
         QStringLiteral("Il nominativo supera i 1000 caratteri che il servizio di ricerca accetta.")},
    };
    // No answer is queued in this test. The check after the loop that the server received no
    // request shows each refusal came before sending.
    for (const auto& c : cases) {
        ctx.search.Found = true;
        // Each refusal must also clear Found, which is set to true before every case.
        EXPECT_EQ(FailureOf([&] { NameSearch(ctx, c.name); }), c.description) << c.what;
        EXPECT_FALSE(ctx.search.Found) << c.what;
    }
    EXPECT_TRUE(server.requests().empty());
}

// The longest name accepted goes out whole; what it loses to normalisation does not count.
TEST_F(SearchFailed, NameOfTheLongestAcceptedLengthIsSent)
{
    // The answer needs only the list dates, so the search succeeds with no hits.
    server.answerNext({200, "text/xml", IndexAnswer(ListDateElements())});
    // 1000 B's followed by 500 dots. Normalisation drops the dots, so exactly 1000 characters are
    // left, the accepted limit, even though the typed text has 1500.
    NameSearch(ctx, QString(1000, u'B') + QString(500, u'.'));
    EXPECT_NE(onlyRequest().body.find("<ric_str>" + std::string(1000, 'B') + "</ric_str>"), std::string::npos);
}

TEST_F(SearchFailed, DetailRequestStoresNothingAndKeepsTheRun)
{
    // A selected list and identifier give FetchDetail an entry to ask for.
    ctx.search.SelectedList = QStringLiteral("UE");
    ctx.search.SelectedId = QStringLiteral("EU.1");
    const struct {
        const char* what;
        PreparedAnswer answer;
        QString descriptionStart;
    } cases[] = {
        {"HTML page", {500, "text/html", "<html><body>Errore<br></body></html>"}, QStringLiteral("Parse error: ")},
        {"fault", {500, "application/soap+xml", kFault}, QStringLiteral("Il servizio di ricerca ha risposto con un errore: ")},
        {"lines with a 404", {404, "text/xml", DetailAnswer({{"HTITOLO"}})},
         QStringLiteral("Il servizio di ricerca ha risposto con lo stato HTTP 404.")},
    };
    // After each failed fetch there must be no dettaglio rows and RunId must still be kRun, unlike
    // a successful fetch, which sets a new run.
    for (const auto& c : cases) {
        server.answerNext(c.answer);
        const QString description = FailureOf([&] { FetchDetail(ctx); });
        EXPECT_TRUE(description.startsWith(c.descriptionStart)) << c.what << ": " << description.toStdString();
        EXPECT_EQ(rowCount(QStringLiteral("dettaglio")), 0) << c.what;
        EXPECT_EQ(ctx.search.RunId, kRun) << c.what;
        EXPECT_TRUE(dialogs.messages.empty()) << c.what;
    }
}

}  // namespace
