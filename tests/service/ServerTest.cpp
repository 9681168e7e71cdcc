// The real HTTP server on a free loopback port: SOAP over POST, WSDL and page over GET, faults for
// what is malformed or too large, list replacement while requests run, and stopping.

#include "ListsFixture.h"
#include "RunningServer.h"
#include "protocol/SoapRequestText.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

using namespace kivo::service;
using test::RunningServer;
using test::Samples;

namespace {

// Sent on every SOAP post; a successful answer must carry it back unchanged.
const char* kSoapType = "application/soap+xml; charset=utf-8";

// Builds a cerca_indice request for the same namespace the expected answers carry.
std::string SearchBody(const std::string& text) { return SearchRequestText("http://kivo.local/ricerca/", text); }

}  // namespace

TEST(Server, AnswersSoapAndLogsEachRequest)
{
    RunningServer running(Samples());
    auto client = running.Client();
    const auto res = client.Post("/ask_kivo.asmx", SearchBody("MICHELE ZAGARIA"), kSoapType);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), kSoapType);
    EXPECT_NE(res->body.find("<nome>ZAGARIA, Michele</nome>"), std::string::npos);
    EXPECT_NE(res->body.find("<nome>__DB_USA</nome>"), std::string::npos);
    // The log line holds the searched text as sent and the number of hits.
    EXPECT_NE(running.log().find("cerca_indice \"MICHELE ZAGARIA\" hits=1"), std::string::npos) << running.log();
}

TEST(Server, AnswersAreTheseBytes)
{
    RunningServer running(Samples());
    auto client = running.Client();
    // Prefix shared by both expected answers; the bodies are compared whole, so any change in
    // element order, spacing or escaping fails the test.
    const std::string envelope =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>";
    // This name has no hit, so the answer is the no-result row followed by one __DB_ row per
    // loaded list with its date.
    const auto search = client.Post("/ask_kivo.asmx", SearchBody("MARIO ROSSI"), kSoapType);
    ASSERT_TRUE(search);
    EXPECT_EQ(search->body,
              envelope + "<cerca_indiceResponse xmlns=\"http://kivo.local/ricerca/\"><cerca_indiceResult>"
              "<indice><nome>LA RICERCA NON HA PRODOTTO RISULTATI</nome><dborigine> </dborigine><id_db_origine> </id_db_origine></indice>"
              "<indice><nome>__DB_TALEB</nome><dborigine>TALEB</dborigine><id_db_origine>2026-02-27T00:00:00</id_db_origine></indice>"
              "<indice><nome>__DB_UE</nome><dborigine>UE</dborigine><id_db_origine>2026-02-27T00:00:00</id_db_origine></indice>"
              "<indice><nome>__DB_USA</nome><dborigine>USA</dborigine><id_db_origine>2021-07-01T00:00:00</id_db_origine></indice>"
              "</cerca_indiceResult></cerca_indiceResponse></soap:Body></soap:Envelope>");
    // In the expected detail, heading strings start with H and data strings with D, holding label
    // and value split by |.
    const auto detail = client.Post("/ask_kivo.asmx", DetailRequestText("http://kivo.local/ricerca/", "USA", "15230"), kSoapType);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->body,
              envelope + "<cerca_dettaglioResponse xmlns=\"http://kivo.local/ricerca/\"><cerca_dettaglioResult>"
              "<string>HLISTA DI ORIGINE</string><string>DLista:|Stati Uniti - Dipartimento del Tesoro</string>"
              "<string>DIdentificativo:|15230</string><string>DData della lista:|01/07/2021</string>"
              "<string>DProgramma / regime:|TCO</string><string>HNOMINATIVO E ALIAS</string>"
              "<string>DNome:|CATERINO, Mario</string><string>DTipo:|Persona fisica</string>"
              "<string>HDATI ANAGRAFICI</string><string>DData di nascita:|14/06/1957</string>"
              "<string>DLuogo di nascita:|Casal di Principe, Italy</string>"
              "</cerca_dettaglioResult></cerca_dettaglioResponse></soap:Body></soap:Envelope>");
}

TEST(Server, ServesWsdlAndPage)
{
    RunningServer running(Samples());
    auto client = running.Client();
    // The WSDL query is accepted in both letter cases.
    for (const char* path : {"/ask_kivo.asmx?WSDL", "/ask_kivo.asmx?wsdl"}) {
        const auto res = client.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_NE(res->body.find("<wsdl:operation name=\"cerca_indice\">"), std::string::npos);
        EXPECT_NE(res->body.find("<wsdl:operation name=\"cerca_dettaglio\">"), std::string::npos);
        EXPECT_NE(res->body.find("targetNamespace=\"http://kivo.local/ricerca/\""), std::string::npos);
    }
    // The address shown is the one the client used, escaped.
    const auto hostile = client.Get("/ask_kivo.asmx?WSDL", {{"Host", "x\"><script>"}});
    ASSERT_TRUE(hostile);
    EXPECT_EQ(hostile->body.find("<script>"), std::string::npos);
    EXPECT_NE(hostile->body.find("location=\"http://x&quot;&gt;&lt;script&gt;/ask_kivo.asmx\""), std::string::npos);

    const auto page = client.Get("/ask_kivo.asmx");
    ASSERT_TRUE(page);
    EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
    EXPECT_NE(page->body.find("cerca_dettaglio"), std::string::npos);
}

TEST(Server, JsonSearchAndThePageSearchBox)
{
    RunningServer running(Samples());
    auto client = running.Client();
    // JSON search with the text in q and the threshold in soglia.
    const auto found = client.Get("/api/cerca?q=Ayman%20al-Zawahiri&soglia=0.9");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->status, 200);
    EXPECT_EQ(found->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_NE(found->body.find("\"id\":\"2676\""), std::string::npos) << found->body;
    EXPECT_NE(found->body.find("\"coppie\":[{"), std::string::npos) << found->body;
    // An empty q is refused with 400 and the reason in the body.
    const auto refused = client.Get("/api/cerca?q=");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_NE(refused->body.find("q vuoto"), std::string::npos) << refused->body;
    EXPECT_NE(running.log().find("api/cerca \"Ayman al-Zawahiri\" hits="), std::string::npos) << running.log();

    // The root page holds the search form that calls the JSON API.
    const auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("<form id=\"cerca\">"), std::string::npos);
    EXPECT_NE(page->body.find("fetch('/api/cerca?'"), std::string::npos);
}

TEST(Server, MalformedAndOversizeRequestsGetSoapFaults)
{
    ServiceOptions options = test::TestOptions();
    // With a 4096-byte limit, the 10000-byte and 5000-character bodies exceed it and get 413. The
    // 1001-character search fits, so it reaches the length check and gets 400.
    options.maxBodyBytes = 4096;
    RunningServer running(Samples(), options);
    auto client = running.Client();
    // The Fault and the log line name the reason, not only the HTTP status.
    const struct { std::string body; int status; const char* reason; } cases[] = {
        {"not xml at all", 400, "XML non valido"},
        {SearchBody(""), 400, "ric_str vuoto"},
        {SearchBody(std::string(1001, 'A')), 400, "ric_str oltre 1000 caratteri"},
        {std::string(10000, 'x'), 413, "richiesta troppo grande"},
        {SearchBody(std::string(5000, 'A')), 413, "richiesta troppo grande"},
    };
    // Each case must give its status and a SOAP Fault naming the reason.
    for (const auto& c : cases) {
        const auto res = client.Post("/ask_kivo.asmx", c.body, kSoapType);
        ASSERT_TRUE(res) << c.body.substr(0, 40);
        EXPECT_EQ(res->status, c.status) << c.body.substr(0, 40);
        EXPECT_NE(res->body.find("<soap:Fault>"), std::string::npos) << res->body;
        EXPECT_NE(res->body.find(c.reason), std::string::npos) << res->body;
    }
    // The server still serves after all that.
    const auto res = client.Post("/ask_kivo.asmx", SearchBody("MICHELE ZAGARIA"), kSoapType);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // A path the server does not serve gets 404.
    const auto unknown = client.Post("/other", "x", "text/plain");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    // Every reason also reaches the log.
    for (const auto& c : cases) EXPECT_NE(running.log().find(c.reason), std::string::npos) << running.log();
}

// Three keep-alive clients search without pause while the index is replaced five times, 30 ms
// apart. A lost connection, a status other than 200 or an answer without the entry each count as a
// failure.
TEST(Server, ReplacingTheListsDropsNoRequest)
{
    RunningServer running(Samples());
    std::atomic<int> failures{0};
    std::atomic<int> answered{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < 3; ++c)
        clients.emplace_back([&] {
            auto client = running.Client();
            client.set_keep_alive(true);
            while (!stop) {
                const auto res = client.Post("/ask_kivo.asmx", SearchBody("AYMAN AL ZAWAHIRI"), kSoapType);
                if (!res || res->status != 200 || res->body.find("<nome>AL ZAWAHIRI, Dr. Ayman</nome>") == std::string::npos)
                    ++failures;
                // Counts every attempt, failed ones included; more than 5 shows the clients were
                // running during the replacements.
                ++answered;
            }
        });
    for (int i = 0; i < 5; ++i) {
        // A fresh index each time, as a SIGHUP reload builds one.
        running.server().ReplaceIndex(std::make_shared<const ListIndex>(test::SampleIndex().lists()));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // Clients read the flag once per loop, so each finishes its current request before the join.
    stop = true;
    for (auto& t : clients) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GT(answered.load(), 5);
}

TEST(Server, StopEndsRunAndRefusesNewConnections)
{
    // Kept outside the block so the port can be tried again after the server's destructor has run;
    // the connection must fail within the one-second timeout.
    int port = 0;
    {
        RunningServer running(Samples());
        port = running.server().port();
        ASSERT_TRUE(running.Client().Get("/"));
    }
    httplib::Client late("127.0.0.1", port);
    late.set_connection_timeout(1, 0);
    EXPECT_FALSE(late.Get("/"));
}

TEST(Server, ThePageNamesTheListFoldersOnlyToThisMachine)
{
    ListFolderOptions options;
    options.folder = SampleListsFolder();
    const LoadedLists loaded = LoadListFolder(options);
    // No index, only the list sources, which is all PageListLines reads here.
    const ServedLists served{nullptr, loaded.sources, {}};
    const std::string folder = std::filesystem::path(options.folder).string();
    // Loopback addresses show the full folder path; wildcard and network addresses must not.
    const struct { const char* address; bool foldersShown; } cases[] = {
        {"127.0.0.1", true}, {"127.0.1.1", true}, {"::1", true}, {"localhost", true},
        {"0.0.0.0", false}, {"192.168.1.20", false}, {"::", false},
    };
    for (const auto& c : cases) {
        std::string page;
        for (const std::string& line : PageListLines(served, c.address)) page += line + "\n";
        SCOPED_TRACE(c.address);
        EXPECT_EQ(page.find(folder) != std::string::npos, c.foldersShown) << page;
        // Either way each list still says which file it came from.
        EXPECT_NE(page.find("consolidated.xml"), std::string::npos) << page;
        // Without the folder, the page still gives the path below it.
        if (!c.foldersShown) EXPECT_NE(page.find("from ofac/"), std::string::npos) << page;
    }
}
