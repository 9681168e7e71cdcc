/*
 * Runs a cpp-httplib server on a background thread, bound to a loopback port chosen by the system,
 * and sends every GET and POST to one handler. The handler records the request under the mutex. It
 * then takes the next queued answer, or the default one, waits that answer's delay on a condition
 * variable that the destructor wakes, and replies in one piece or in chunks. The destructor sets
 * the stopped flag before stopping the server, so handlers that are still waiting return at once,
 * and then joins the thread. Free helpers build SOAP envelopes for the index and detail searches
 * and find a port where nothing listens.
 */
#include "support/FakeSoapServer.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Entries that cpp-httplib adds to the header list itself; the client never sent them.
bool IsServerPseudoHeader(const std::string& name)
{
    // Names are matched exactly, including case.
    for (const char* pseudo : {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"}) {
        if (name == pseudo)
            return true;
    }
    return false;
}

void SendInChunks(httplib::Response& response, const PreparedAnswer& answer)
{
    // The body is held by a shared_ptr because the provider lambda is called after this function
    // returns, each time the sink can take more data.
    auto body = std::make_shared<std::string>(answer.body);
    response.set_chunked_content_provider(answer.contentType, [body](size_t offset, httplib::DataSink& sink) {
        // At most 64 KiB per call: a body of 150000 bytes goes out as 65536, 65536 and 18928. For
        // an empty body the piece is 0, so nothing is written and done() is called on the first
        // call.
        const size_t piece = std::min<size_t>(64 * 1024, body->size() - offset);
        if (piece > 0 && !sink.write(body->data() + offset, piece))
            return false;  // the client went away
        // done() ends the chunked stream once the last byte has been sent.
        if (offset + piece == body->size())
            sink.done();
        return true;
    });
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        // strcasecmp lets "content-type" match "Content-Type"; if a name appears more than once,
        // the first value is returned.
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return {};
}

std::vector<std::string> RecordedRequest::headerNames() const
{
    std::vector<std::string> names;
    for (const auto& header : headers)
        names.push_back(header.first);
    return names;
}

FakeSoapServer::FakeSoapServer() : server_(std::make_unique<httplib::Server>())
{
    // A high keep-alive limit keeps one connection open across many requests, so tests can compare
    // remotePort.
    server_->set_keep_alive_max_count(1000);
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        // Headers start empty and are filled below, without the pseudo entries.
        RecordedRequest recorded{request.method, request.path, {}, request.body, request.remote_port};
        for (const auto& [name, value] : request.headers) {
            if (!IsServerPseudoHeader(name))
                recorded.headers.emplace_back(name, value);
        }
        {
            // The lock covers only the push and is released before the delay, so other handlers
            // and requests() are not held up.
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(recorded));
        }
        // The request is recorded before its answer is taken, so a test can see it while the delay
        // is still running.
        const PreparedAnswer answer = takeAnswer();
        waitOrStop(answer.delay);
        response.status = answer.status;
        if (answer.chunked)
            SendInChunks(response, answer);
        else
            response.set_content(answer.body, answer.contentType.c_str());
    };
    // The pattern ".*" matches every path.
    server_->Post(".*", handler);
    server_->Get(".*", handler);
    // bind_to_any_port returns the chosen port, or a value of 0 or less on failure.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("FakeSoapServer: cannot bind to 127.0.0.1");
    // listen_after_bind blocks, so it runs on its own thread.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server that is already running: wait for it, or a quick test could
    // leave the listening thread blocked for ever.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeSoapServer::~FakeSoapServer()
{
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the mutex before the notify, so a waiter either sees it when
        // checking the predicate or is woken afterwards.
        stopped_ = true;
    }
    stopping_.notify_all();
    // The server is stopped only after waiting handlers have been released, and then the thread is
    // joined.
    server_->stop();
    thread_.join();
}

QString FakeSoapServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

void FakeSoapServer::answerNext(PreparedAnswer answer)
{
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
}

void FakeSoapServer::setDefaultAnswer(PreparedAnswer answer)
{
    std::lock_guard lock(mutex_);
    defaultAnswer_ = std::move(answer);
}

std::vector<RecordedRequest> FakeSoapServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

// Queued answers are used in order; the default answer is copied, so it can serve any number of
// requests.
PreparedAnswer FakeSoapServer::takeAnswer()
{
    std::lock_guard lock(mutex_);
    if (answers_.empty())
        return defaultAnswer_;
    PreparedAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

void FakeSoapServer::waitOrStop(std::chrono::milliseconds delay)
{
    std::unique_lock lock(mutex_);
    // Returns when the delay ends or when stopped_ becomes true; a zero delay returns at once.
    stopping_.wait_for(lock, delay, [this] { return stopped_; });
}

int UnusedLocalPort()
{
    // Bind to a port the system picks, then close it again: nothing listens there afterwards.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a port; getsockname then reads back the one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("UnusedLocalPort: no free port");
    ::close(fd);
    // ntohs converts the port from network byte order.
    return ntohs(address.sin_port);
}

std::string IndexAnswer(const std::string& records)
{
    // A SOAP 1.2 envelope with the records inserted as given inside cerca_indiceResult.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
           "<soap:Body><cerca_indiceResponse xmlns=\"http://kivo.local/ricerca/\"><cerca_indiceResult>" +
           records + "</cerca_indiceResult></cerca_indiceResponse></soap:Body></soap:Envelope>";
}

std::string ListDateElements()
{
    return IndexElement("__DB_UE", "UE", "2026-02-27T00:00:00") + IndexElement("__DB_USA", "USA", "2021-07-01T00:00:00") +
           IndexElement("__DB_TALEB", "TALEB", "2026-02-27T00:00:00");
}

// Each non-null field adds its child in the order nome, dborigine, id_db_origine; the text is
// inserted as given.
std::string IndexElement(const char* nome, const char* dborigine, const char* idDbOrigine)
{
    std::string element = "<indice>";
    if (nome)
        element += std::string("<nome>") + nome + "</nome>";
    if (dborigine)
        element += std::string("<dborigine>") + dborigine + "</dborigine>";
    if (idDbOrigine)
        element += std::string("<id_db_origine>") + idDbOrigine + "</id_db_origine>";
    return element + "</indice>";
}

// Each group becomes one cerca_dettaglioResult with a string element for each line; an empty
// vector gives a response with no result elements.
std::string DetailAnswer(const std::vector<std::vector<std::string>>& resultGroups)
{
    std::string results;
    for (const auto& group : resultGroups) {
        results += "<cerca_dettaglioResult>";
        for (const std::string& line : group)
            results += "<string>" + line + "</string>";
        results += "</cerca_dettaglioResult>";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
           "<soap:Body><cerca_dettaglioResponse xmlns=\"http://kivo.local/ricerca/\">" +
           results + "</cerca_dettaglioResponse></soap:Body></soap:Envelope>";
}
