// The server against clients that do not play by the rules: wrong methods and content types,
// chunked bodies and headers over the limits, clients that send a byte now and then, idle
// kept-alive connections filling the connection bound, and a stop with slow clients connected.

#include "ListsFixture.h"
#include "RunningServer.h"
#include "ServiceProcess.h"
#include "protocol/SoapRequestText.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace kivo::service;
using test::RunningServer;
using test::Samples;

namespace {

// The content type the service takes on its SOAP endpoint; the case table shows that the same type
// in capitals, with no space before the charset, is also answered with 200.
const char* kSoapType = "application/soap+xml; charset=utf-8";

// A SOAP search for a name in the sample lists; the chunked test checks that its answer holds
// "ZAGARIA, Michele".
std::string SearchBody() { return SearchRequestText("http://kivo.local/ricerca/", "MICHELE ZAGARIA"); }

// A blocking loopback socket whose reads give up after two seconds.
class RawClient {
public:
    // Blocking reads are bounded by SO_RCVTIMEO, so recv returns -1 after two seconds without data
    // instead of hanging the test. The descriptor is kept even when connect fails, so connected()
    // can report it and the destructor still closes it.
    explicit RawClient(int port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval two{2, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &two, sizeof two);
    }
    // Copying is deleted, so only one object owns and closes each descriptor.
    ~RawClient() { close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    // False once the server has closed the connection.
    bool Send(const std::string& bytes) { return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
    // What arrives until the server closes or two seconds pass without a byte.
    std::string ReadUntilClosed()
    {
        std::string all;
        char buffer[4096];
        // The loop ends on 0, when the server closed, or on -1, when the two-second timeout or an
        // error hit.
        for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) > 0;) all.append(buffer, static_cast<std::size_t>(n));
        // A non-blocking one-byte read that returns 0 means the peer has sent its close. If the
        // loop ended by timeout on an open socket, this recv fails instead, and closedByServer_
        // stays false.
        closedByServer_ = recv(fd_, buffer, 1, MSG_DONTWAIT) == 0;
        return all;
    }
    // The first answer's bytes up to the end of its headers and Content-Length bytes of body.
    std::string ReadAnswer()
    {
        std::string all;
        char buffer[4096];
        // Reading stops as soon as the headers' end and Content-Length bytes of body are in, so a
        // kept-alive connection doesn't cost the two-second timeout. For example, if the blank
        // line ends at offset 120 and the length is 300, it stops at 424 bytes. Without a
        // Content-Length it reads until close or timeout.
        for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) > 0;) {
            all.append(buffer, static_cast<std::size_t>(n));
            const auto end = all.find("\r\n\r\n");
            const auto length = all.find("Content-Length: ");
            if (end != std::string::npos && length != std::string::npos &&
                all.size() >= end + 4 + std::stoul(all.substr(length + 16)))
                break;
        }
        return all;
    }
    bool closedByServer() const { return closedByServer_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closedByServer_ = false;
};

// The text before the first CRLF: the whole answer if there is none, and an empty string for an
// empty answer.
std::string StatusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// A complete request with its length computed from the body. Keep-alive by default, so the server
// leaves the connection open after answering.
std::string SearchRequest(const std::string& connection = "keep-alive")
{
    const std::string body = SearchBody();
    return "POST /ask_kivo.asmx HTTP/1.1\r\nHost: t\r\nContent-Type: application/soap+xml\r\nConnection: " + connection +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// With a 4096-byte body limit, five 1 KB chunks are over the limit. A one-second timeout closes
// slow clients fast, and eight connections reach the bound with few sockets.
ServiceOptions TightOptions()
{
    ServiceOptions options = test::TestOptions();
    options.maxBodyBytes = 4096;
    options.timeoutSeconds = 1;
    options.maxConnections = 8;
    return options;
}

}  // namespace

TEST(HostileClients, WrongMethodGets405WithAllowAndWrongTypeGets415)
{
    RunningServer running(Samples());
    auto client = running.Client();
    // Each request runs while the array is built, in order, on one client; the loop below only
    // checks the stored results. An empty Allow means the header must be absent.
    const struct { const char* name; httplib::Result result; int status; const char* allow; } cases[] = {
        {"PUT on the service", client.Put("/ask_kivo.asmx", SearchBody(), kSoapType), 405, "POST, GET"},
        {"DELETE on the service", client.Delete("/ask_kivo.asmx"), 405, "POST, GET"},
        {"POST on the page", client.Post("/", SearchBody(), kSoapType), 405, "GET"},
        {"POST on the JSON search", client.Post("/api/cerca", "q=X", "application/x-www-form-urlencoded"), 405, "GET"},
        {"text/xml", client.Post("/ask_kivo.asmx", SearchBody(), "text/xml; charset=utf-8"), 415, ""},
        {"form", client.Post("/ask_kivo.asmx", SearchBody(), "application/x-www-form-urlencoded"), 415, ""},
        {"type in capitals", client.Post("/ask_kivo.asmx", SearchBody(), "Application/SOAP+XML;charset=utf-8"), 200, ""},
        {"unknown path", client.Get("/elsewhere"), 404, ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.result) << c.name;
        EXPECT_EQ(c.result->status, c.status) << c.name;
        EXPECT_EQ(c.result->get_header_value("Allow"), c.allow) << c.name;
        // Only the 415 answers are required to carry a SOAP fault in the body.
        if (c.status == 415) {
            EXPECT_NE(c.result->body.find("<soap:Fault>"), std::string::npos) << c.name;
        }
    }
    // No Content-Type at all.
    RawClient raw(running.server().port());
    const std::string body = SearchBody();
    raw.Send("POST /ask_kivo.asmx HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(StatusLine(raw.ReadAnswer()), "HTTP/1.1 415 Unsupported Media Type");
}

TEST(HostileClients, BodyAndHeaderLimitsHoldForEveryEncoding)
{
    RunningServer running(Samples(), TightOptions());
    // "400" is hexadecimal, so each chunk holds 1024 bytes; five of them make 5120, over the
    // 4096-byte limit.
    const std::string chunk = std::string("400\r\n") + std::string(0x400, 'a') + "\r\n";
    std::string headers1000;
    for (int i = 0; i < 1000; ++i) headers1000 += "X-" + std::to_string(i) + ": value\r\n";
    // Each case uses its own connection and must get its status and then a close. The declared 256
    // MiB length comes with no body, so the 413 has to follow from the headers alone.
    const struct { const char* name; std::string request; const char* status; } cases[] = {
        {"chunked body over the limit",
         "POST /ask_kivo.asmx HTTP/1.1\r\nHost: t\r\nContent-Type: application/soap+xml\r\nTransfer-Encoding: chunked\r\n\r\n" +
             chunk + chunk + chunk + chunk + chunk + "0\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large"},
        {"declared length over the limit",
         "POST /ask_kivo.asmx HTTP/1.1\r\nHost: t\r\nContent-Type: application/soap+xml\r\nContent-Length: 268435456\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large"},
        {"one header of 80 KB", "GET / HTTP/1.1\r\nHost: t\r\nX-Big: " + std::string(80 * 1024, 'h') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"a thousand headers", "GET / HTTP/1.1\r\nHost: t\r\n" + headers1000 + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
        {"not HTTP", "HELLO THERE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
    };
    for (const auto& c : cases) {
        RawClient raw(running.server().port());
        raw.Send(c.request);
        const std::string answer = raw.ReadUntilClosed();
        EXPECT_EQ(StatusLine(answer), c.status) << c.name;
        EXPECT_TRUE(raw.closedByServer()) << c.name;
    }
    // The chunked body within the limit is read and answered.
    RawClient raw(running.server().port());
    const std::string body = SearchBody();
    // Chunk sizes are hexadecimal: a 700-byte body is written as "2bc".
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    raw.Send("POST /ask_kivo.asmx HTTP/1.1\r\nHost: t\r\nContent-Type: application/soap+xml\r\nTransfer-Encoding: chunked\r\n\r\n" +
             std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n");
    const std::string answer = raw.ReadAnswer();
    EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK");
    EXPECT_NE(answer.find("ZAGARIA, Michele"), std::string::npos);
}

TEST(HostileClients, ARequestMustArriveWholeInTime)
{
    RunningServer running(Samples(), TightOptions());
    RawClient slow(running.server().port());
    const std::string request = SearchRequest();
    // One byte every 200 ms: the request would take minutes; the server gives it a second.
    bool open = true;
    // Sending 25 bytes, one every 200 ms, takes about five seconds against the one-second timeout.
    // The loop stops as soon as a send fails. At i = 0, 10 and 20 another client must still get a
    // 200.
    for (std::size_t i = 0; i < 25 && open; ++i) {
        // MSG_NOSIGNAL in Send turns a write to a closed connection into a failed send instead of
        // a SIGPIPE that would end the test process.
        open = slow.Send(request.substr(i, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Meanwhile other clients are served.
        if (i % 10 == 0) {
            const auto res = running.Client().Post("/ask_kivo.asmx", SearchBody(), kSoapType);
            EXPECT_TRUE(res && res->status == 200) << i;
        }
    }
    // Drains whatever the server sent, such as an error answer, so closedByServer() can be checked
    // afterwards.
    slow.ReadUntilClosed();
    EXPECT_TRUE(slow.closedByServer());
    EXPECT_NE(running.log().find("request not whole within its time, connection closed"), std::string::npos) << running.log();

    // An idle kept-alive connection is closed after the same time.
    RawClient idle(running.server().port());
    idle.Send(SearchRequest());
    EXPECT_EQ(StatusLine(idle.ReadAnswer()), "HTTP/1.1 200 OK");
    // 1.5 s is longer than the one-second timeout, so by now the idle connection must have been
    // closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    idle.ReadUntilClosed();
    EXPECT_TRUE(idle.closedByServer());
}

TEST(HostileClients, IdleKeptAliveConnectionsMakeRoomWhenTheBoundIsReached)
{
    ServiceOptions options = TightOptions();
    // With 30 seconds, any connection that closes here was closed to make room, not by timeout.
    options.timeoutSeconds = 30;  // nothing closes by time in this test
    RunningServer running(Samples(), options);
    std::vector<std::unique_ptr<RawClient>> idle;
    // Fills the bound of eight with connections that were each answered once and are now idle.
    for (std::size_t i = 0; i < options.maxConnections; ++i) {
        idle.push_back(std::make_unique<RawClient>(running.server().port()));
        idle.back()->Send(SearchRequest());
        ASSERT_EQ(StatusLine(idle.back()->ReadAnswer()), "HTTP/1.1 200 OK") << i;
    }
    // The bound is reached by idle connections: a new client is served, an idle one goes.
    RawClient newcomer(running.server().port());
    newcomer.Send(SearchRequest());
    EXPECT_EQ(StatusLine(newcomer.ReadAnswer()), "HTTP/1.1 200 OK");
    std::size_t closed = 0;
    // A connection counts as closed if the send fails or no answer comes back before close or the
    // two-second read limit.
    for (auto& c : idle) {
        if (!c->Send(SearchRequest())) { ++closed; continue; }
        const std::string answer = c->ReadAnswer();
        closed += answer.empty();
    }
    EXPECT_GE(closed, 1u);
}

TEST(HostileClients, WithNoIdleConnectionToCloseANewOneGets503)
{
    ServiceOptions options = TightOptions();
    options.timeoutSeconds = 30;
    RunningServer running(Samples(), options);
    // The bound reached by clients in the middle of a request: the new one is refused, politely.
    std::vector<std::unique_ptr<RawClient>> busy;
    // Ten connections, two over the bound, each stop inside the headers, so none of them is idle.
    for (std::size_t i = 0; i < options.maxConnections + 2; ++i) {
        busy.push_back(std::make_unique<RawClient>(running.server().port()));
        busy.back()->Send("POST /ask_kivo.asmx HTTP/1.1\r\nHost: t\r\n");
    }
    // Gives the server time to accept the busy connections before the extra client arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RawClient refused(running.server().port());
    refused.Send(SearchRequest());
    EXPECT_EQ(StatusLine(refused.ReadUntilClosed()), "HTTP/1.1 503 Service Unavailable");
}

TEST(HostileClients, SigtermWithSlowClientsConnectedEndsWithinFiveSeconds)
{
    // The service runs as its own process. With port 0 the chosen port comes from
    // WaitUntilListening, and the 60-second timeout keeps the slow clients open until the signal.
    test::ServiceProcess service({"--port", "0", "--timeout", "60"});
    const int port = service.WaitUntilListening();
    ASSERT_GT(port, 0) << service.Log();
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawClient>(port));
        ASSERT_TRUE(slow.back()->connected());
        // Each of the 20 connections stops in the middle of a header value, so none of their
        // requests is ever complete.
        slow.back()->Send("POST /ask_kivo.asmx HTTP/1.1\r\nHost: t\r\nX-Slow: ");
    }
    // A full request on a separate connection must still be answered while the slow ones are
    // waiting.
    RawClient kept(port);
    kept.Send(SearchRequest());
    EXPECT_EQ(StatusLine(kept.ReadAnswer()), "HTTP/1.1 200 OK");
    service.Signal(SIGTERM);
    // The process must exit with code 0 within the test name's five seconds and log that it
    // stopped.
    EXPECT_EQ(service.WaitForExit(5000), 0) << service.Log();
    EXPECT_NE(service.Log().find("stopped"), std::string::npos);
}
