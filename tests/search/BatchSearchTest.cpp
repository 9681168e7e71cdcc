// Many texts searched in one request: the request as sent, each text's hits as the name search
// keeps them, and an answer that does not account for every text failing the whole batch.

#include "SearchFixture.h"
#include "platform/KivoError.h"
#include "search/BatchSearch.h"

namespace {

using BatchSearch = SearchFixture;

// Wraps the outcome elements and a date element in a SOAP 1.2 cerca_lotto response. dates defaults
// to ListDateElements(); passing "" leaves the date element empty, which the no-list-dates case
// relies on.
PreparedAnswer BatchAnswer(const std::string& outcomes, const std::string& dates = ListDateElements())
{
    return {200, "application/soap+xml; charset=utf-8",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
            "<soap:Body><cerca_lottoResponse xmlns=\"http://kivo.local/ricerca/\"><cerca_lottoResult>" +
                outcomes + "<date>" + dates + "</date></cerca_lottoResult></cerca_lottoResponse></soap:Body></soap:Envelope>"};
}

TEST_F(BatchSearch, EachTextGetsItsHitsAndTheListDatesAreRead)
{
    // Two outcome elements for two texts: the first holds two index elements and the second is
    // empty.
    server.answerNext(BatchAnswer("<esito>" + IndexElement("O'Brien Sean", "UE", "EU.7") + IndexElement("X", "USA", "12") +
                                  "</esito><esito></esito>"));
    const BatchOutcome outcome = SearchBatch(ctx, {QStringLiteral("OBRIEN SEAN"), QStringLiteral("ROSSI & FIGLI")});
    // The request must carry one ric_str per text, in the order given, with & escaped as &amp;.
    EXPECT_NE(onlyRequest().body.find("<cerca_lotto xmlns=\"http://kivo.local/ricerca/\">\n<ric_str>OBRIEN SEAN</ric_str>\n"
                                      "<ric_str>ROSSI &amp; FIGLI</ric_str>\n</cerca_lotto>"),
              std::string::npos)
        << onlyRequest().body;
    ASSERT_EQ(outcome.hits.size(), 2u);
    ASSERT_EQ(outcome.hits[0].size(), 2u);
    // The service's apostrophe is stored as ´ and the name is upper-cased. The hit keeps list UE
    // and identifier EU.7.
    EXPECT_EQ(outcome.hits[0][0], (ScreenedHit{QStringLiteral("UE"), QStringLiteral("EU.7"), QString::fromUtf8("O´BRIEN SEAN")}));
    // The empty outcome element gives the second text an empty list of hits, not a missing one.
    EXPECT_TRUE(outcome.hits[1].empty());
    // The expected values are those of the default ListDateElements() that BatchAnswer wraps.
    EXPECT_EQ(outcome.listDates,
              (ScreeningListDates{QStringLiteral("2026-02-27"), QStringLiteral("2021-07-01"), QStringLiteral("2026-02-27")}));
}

TEST_F(BatchSearch, AnAnswerThatDoesNotAccountForEveryTextFailsTheBatch)
{
    const struct {
        const char* what;
        PreparedAnswer answer;
        QString description;
    } cases[] = {
        {"one outcome for two texts", BatchAnswer("<esito></esito>"),
         QStringLiteral("La risposta del servizio di ricerca ha 1 esiti per 2 nominativi cercati.")},
        {"no list dates", BatchAnswer("<esito></esito><esito></esito>", ""),
         QStringLiteral("La risposta del servizio di ricerca non contiene le date delle liste.")},
        {"a service that knows no batches",
         {400, "application/soap+xml", "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                                       "<soap:Fault><soap:Reason><soap:Text>operazione sconosciuta: cerca_lotto</soap:Text>"
                                       "</soap:Reason></soap:Fault></soap:Body></soap:Envelope>"},
         QStringLiteral("Il servizio di ricerca ha risposto con un errore: operazione sconosciuta: cerca_lotto")},
    };
    // Every case runs in the same fixture and each queues its own answer first. Only a KivoError
    // is caught, so any other exception fails the test.
    for (const auto& c : cases) {
        server.answerNext(c.answer);
        try {
            SearchBatch(ctx, {QStringLiteral("ROSSI"), QStringLiteral("BIANCHI")});
            // Reached only when SearchBatch returned normally.
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const KivoError& error) {
            EXPECT_EQ(error.kind, ErrorKind::SearchFailed) << c.what;
            EXPECT_EQ(error.description, c.description) << c.what;
        }
    }
}

// A plain TEST, because BatchLength needs no server or context. Its second argument is where the
// batch starts: with 2500 texts, starting at 2000 leaves 500 and starting at 2500 leaves 0.
TEST(BatchLength, ABatchStaysWithinWhatTheServiceAccepts)
{
    const QStringList shortTexts(2500, QStringLiteral("ROSSI MARIO"));
    // 2500 short texts starting at 0 are cut at 1000 texts per batch.
    EXPECT_EQ(BatchLength(shortTexts, 0), 1000);
    EXPECT_EQ(BatchLength(shortTexts, 2000), 500);
    const QStringList longTexts(100, QString(1000, u'A'));
    EXPECT_EQ(BatchLength(longTexts, 0), 48);  // 48 KB of texts at most, well under the 64 KB of a request
    // A single text of 1000 characters still makes a batch of one.
    EXPECT_EQ(BatchLength(QStringList{QString(1000, u'A')}, 0), 1);
    EXPECT_EQ(BatchLength(shortTexts, 2500), 0);
}

}  // namespace
