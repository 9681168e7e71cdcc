// A service that cannot be reached, hangs or floods: a KivoError of kind Transport with a clear
// description, no row stored, and the next request works again.

#include "SearchFixture.h"
#include "platform/KivoError.h"
#include "search/DetailRequest.h"
#include "search/NameSearch.h"

#include <functional>

namespace {

using ServiceFailure = SearchFixture;

// Runs the request and returns the description of the KivoError it throws, after checking that its
// kind and number are both Transport. If the request returns normally, the test is failed and an
// empty string returned. Exceptions of any other type pass through.
QString TransportFailure(const std::function<void()>& request)
{
    try {
        request();
    } catch (const KivoError& error) {
        EXPECT_EQ(error.kind, ErrorKind::Transport);
        EXPECT_EQ(error.number, ErrorNumber::Transport);
        return error.description;
    }
    ADD_FAILURE() << "no transport failure";
    return {};
}

TEST_F(ServiceFailure, EachFailureIsDescribedAndStoresNothing)
{
    // 50 MiB of 'x', far above the 16 MB limit the expected message names. It is built once and
    // shared by the two size cases.
    const std::string huge(50 * 1024 * 1024, 'x');
    const struct {
        const char* what;
        std::function<void()> prepare;
        QString expected;
    } cases[] = {
        {"connection refused",
         [&] { ctx.service.host = QStringLiteral("127.0.0.1:%1").arg(UnusedLocalPort()); },
         QStringLiteral("non accetta la connessione")},
        {"hung service",
         [&] {
             // The answer time-out is 1 second while the fake server holds its answer 30 seconds,
             // so the client must give up first. The expected message quotes that 1.
             ctx.service.answerTimeoutSeconds = 1;
             server.answerNext({200, "text/xml", IndexAnswer(""), std::chrono::seconds(30)});
         },
         QStringLiteral("Il servizio di ricerca non ha risposto entro 1 secondo.")},
        {"50 MB announced",
         [&] { server.answerNext({200, "text/plain", huge}); },
         QStringLiteral("supera 16 MB")},
        {"50 MB in chunks",
         [&] { server.answerNext({200, "text/plain", huge, {}, true}); },
         QStringLiteral("supera 16 MB")},
    };
    for (const auto& c : cases) {
        // Each case changes ctx.service, so the settings are saved first and put back before the
        // recovery search.
        const ServiceSettings normal = ctx.service;
        c.prepare();
        // Found is set beforehand, so the check below proves the failed search cleared it.
        ctx.search.Found = true;
        const QString description = TransportFailure([&] { NameSearch(ctx, QStringLiteral("rossi")); });
        EXPECT_TRUE(description.contains(c.expected)) << c.what << ": " << description.toStdString();
        EXPECT_EQ(rowCount(QStringLiteral("indice")), 0) << c.what;
        EXPECT_FALSE(ctx.search.Found) << c.what;
        // The failure must reach the caller only through the exception, with no dialog message
        // shown.
        EXPECT_TRUE(dialogs.messages.empty()) << c.what;

        // The kept handle recovers: the next search goes through.
        ctx.service = normal;
        // One index element plus the list dates, so exactly one indice row is expected from the
        // recovery search.
        server.answerNext({200, "text/xml", IndexAnswer(IndexElement("ROSSI", "UE", "1") + ListDateElements())});
        NameSearch(ctx, QStringLiteral("rossi"));
        EXPECT_EQ(rowCount(QStringLiteral("indice")), 1) << c.what;
        // INDICE is emptied so that the next case's zero-row check starts clean.
        ctx.app.Connection.execute(QStringLiteral("DELETE FROM INDICE"));
    }
}

// The Italian sentence comes first; the library's own words only after it, marked as such.
TEST_F(ServiceFailure, TheLibrarysTextFollowsAnItalianSentence)
{
    // An unused local port, so the connection is refused. The same host text must then appear
    // verbatim in the expected sentence.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(UnusedLocalPort());
    ctx.service.host = host;
    const QString description = TransportFailure([&] { NameSearch(ctx, QStringLiteral("rossi")); });
    const QString sentence = QStringLiteral("Il servizio di ricerca ") + host + QStringLiteral(" non accetta la connessione.");
    EXPECT_TRUE(description.startsWith(sentence + QStringLiteral(" Dettaglio tecnico: "))) << description.toStdString();
    // sentence.size() + 20 is the sentence plus the 20 characters of " Dettaglio tecnico: ", so at
    // least one character of the library's text must follow.
    EXPECT_GT(description.size(), sentence.size() + 20) << "the library's text is kept";
}

TEST_F(ServiceFailure, DetailRequestStoresNothingAndKeepsTheRun)
{
    ctx.service.host = QStringLiteral("127.0.0.1:%1").arg(UnusedLocalPort());
    ctx.search.SelectedList = QStringLiteral("UE");
    ctx.search.SelectedId = QStringLiteral("1");
    // The detail request fails at connection; no dettaglio row may be stored and RunId must still
    // hold kRun.
    TransportFailure([&] { FetchDetail(ctx); });
    EXPECT_EQ(rowCount(QStringLiteral("dettaglio")), 0);
    EXPECT_EQ(ctx.search.RunId, kRun);
}

// Time-outs of zero would mean "wait for ever" to the transport; the defaults apply instead.
TEST_F(ServiceFailure, NonPositiveTimeoutsStillAnswer)
{
    // A zero connect time-out and a negative answer time-out. The search must still receive the
    // fake server's answer and store one row.
    ctx.service.connectTimeoutSeconds = 0;
    ctx.service.answerTimeoutSeconds = -5;
    server.answerNext({200, "text/xml", IndexAnswer(IndexElement("ROSSI", "UE", "1") + ListDateElements())});
    NameSearch(ctx, QStringLiteral("rossi"));
    EXPECT_EQ(rowCount(QStringLiteral("indice")), 1);
}

}  // namespace
