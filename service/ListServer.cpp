/*
 * Serves the list search over HTTP: SOAP requests are POSTed to the service path, GET there or on
 * / returns the home page or the WSDL, and GET on the JSON path runs a JSON search. The served
 * lists sit behind a shared pointer that ReplaceLists swaps under a mutex while each request takes
 * its own copy. The server is built with its handlers installed, then Bind, then Run, which blocks
 * until Stop. Errors from the HTTP layer and exceptions from handlers are turned into SOAP Faults
 * or plain text, and every answer is logged with a UTC time.
 */
#include "ListServer.h"

#include "JsonSearch.h"
#include "SoapMessages.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace kivo::service {

namespace {

constexpr const char* kSoapContentType = "application/soap+xml; charset=utf-8";

std::string UtcNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Log text on one line, whatever a client sent.
std::string Printable(const std::string& s, std::size_t limit = 120)
{
    std::string out;
    // Control bytes and double quotes become '?', so a client cannot break the log line or its
    // quoted subject; bytes from 0x80 up pass, keeping UTF-8 names readable.
    for (char c : s.substr(0, limit)) out += (static_cast<unsigned char>(c) < 0x20 || c == '"') ? '?' : c;
    return s.size() > limit ? out + "..." : out;
}

bool AsksForWsdl(const httplib::Request& req)
{
    for (const auto& [key, value] : req.params) {
        std::string lower;
        // The parameter name is compared without case, so ?wsdl and ?WSDL both ask for the WSDL.
        for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "wsdl") return true;
    }
    return false;
}

std::string StatusReason(int status)
{
    switch (status) {
    case 413: return "richiesta troppo grande";
    case 400: return "richiesta HTTP non valida";
    case 404: return "indirizzo sconosciuto";
    case 405: return "metodo non ammesso";
    default: return "errore " + std::to_string(status);
    }
}

// What the page says is served: each list's counts, date and file.
std::vector<std::string> ServedListLines(const ServedLists& lists)
{
    std::vector<std::string> lines;
    for (const ListSource& source : lists.sources) lines.push_back(DescribeSource(source));
    return lines;
}

}  // namespace

// Wraps the index in a ServedLists whose other members are left empty.
ListServer::ListServer(ServiceOptions options, std::shared_ptr<const ListIndex> index, std::ostream& log)
    : ListServer(std::move(options), std::make_shared<const ServedLists>(ServedLists{std::move(index), {}, {}}), log)
{
}

ListServer::ListServer(ServiceOptions options, std::shared_ptr<const ServedLists> lists, std::ostream& log)
    : options_(std::move(options)), http_(std::make_unique<httplib::Server>()), lists_(std::move(lists)), log_(log)
{
    const std::size_t workers = options_.workers;
    // httplib builds its task queue from this factory; the count is copied into the lambda, so the
    // factory does not read options_.
    http_->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    http_->set_payload_max_length(options_.maxBodyBytes);
    // Headers and body go out in separate writes: without this, Nagle's algorithm and the
    // client's delayed acknowledgement hold every answer back some 40 ms.
    http_->set_tcp_nodelay(true);
    // A high count keeps one connection usable for many requests; the two-second timeout below is
    // what ends an idle one.
    http_->set_keep_alive_max_count(100000);
    // An idle kept-alive connection holds a worker: let it go soon, clients reconnect at need.
    http_->set_keep_alive_timeout(2);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    InstallHandlers();
}

ListServer::~ListServer() = default;

bool ListServer::Bind()
{
    // Port 0 asks the system for a free port, and boundPort_ records the one chosen; a failed
    // fixed bind leaves -1. Bind must come before Run, which only listens on the bound socket.
    if (options_.port == 0) boundPort_ = http_->bind_to_any_port(options_.address);
    else boundPort_ = http_->bind_to_port(options_.address, options_.port) ? options_.port : -1;
    return boundPort_ > 0;
}

// Blocks the calling thread until the server stops.
void ListServer::Run() { http_->listen_after_bind(); }

void ListServer::Stop() { http_->stop(); }

void ListServer::ReplaceLists(std::shared_ptr<const ServedLists> lists)
{
    // Requests copy the pointer under this same lock, so a request in progress keeps the lists it
    // started with until it drops its copy, and the old lists are freed then.
    std::lock_guard lock(listsMutex_);
    lists_ = std::move(lists);
}

void ListServer::ReplaceIndex(std::shared_ptr<const ListIndex> index)
{
    ReplaceLists(std::make_shared<const ServedLists>(ServedLists{std::move(index), {}, {}}));
}

std::shared_ptr<const ServedLists> ListServer::CurrentLists() const
{
    std::lock_guard lock(listsMutex_);
    return lists_;
}

void ListServer::Log(const std::string& line)
{
    // The line is built before the lock is taken, so threads wait only for the write and their
    // lines never interleave.
    const std::string whole = UtcNow() + " " + line + "\n";
    std::lock_guard lock(logMutex_);
    log_ << whole << std::flush;
}

void ListServer::LogAnswer(const std::string& client, const EndpointAnswer& answer,
                           std::chrono::steady_clock::time_point started)
{
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.3f ms", took.count());
    Log(client + " " + answer.operation + " \"" + Printable(answer.subject) + "\" hits=" + std::to_string(answer.hits) +
        " " + ms);
}

std::string ListServer::EndpointUrl() const
{
    return "http://" + options_.address + ":" + std::to_string(boundPort_) + kServicePath;
}

void ListServer::InstallHandlers()
{
    http_->Post(kServicePath, [this](const httplib::Request& req, httplib::Response& res) {
        const auto started = std::chrono::steady_clock::now();
        // One snapshot per request: a reload during this request cannot change the index it
        // searches.
        const auto lists = CurrentLists();
        const EndpointAnswer answer = AnswerSoapRequest(req.body, *lists->index, options_.endpoint);
        res.status = answer.httpStatus;
        res.set_content(answer.body, kSoapContentType);
        LogAnswer(req.remote_addr, answer, started);
    });
    const auto page = [this](const httplib::Request& req, httplib::Response& res) {
        // The address the client used, so that the WSDL is right behind a name or 0.0.0.0.
        const std::string host = req.get_header_value("Host");
        // Without a Host header, falls back to the bound address and port.
        const std::string url = host.empty() ? EndpointUrl() : "http://" + host + kServicePath;
        if (AsksForWsdl(req)) res.set_content(ServiceWsdl(url, options_.endpoint.serviceNamespace), "text/xml; charset=utf-8");
        else res.set_content(ServiceHomePage(url, ServedListLines(*CurrentLists())), "text/html; charset=utf-8");
    };
    http_->Get(kServicePath, page);
    http_->Get("/", page);
    http_->Get(kJsonSearchPath, [this](const httplib::Request& req, httplib::Response& res) {
        const auto started = std::chrono::steady_clock::now();
        const std::vector<std::pair<std::string, std::string>> parameters(req.params.begin(), req.params.end());
        const EndpointAnswer answer = AnswerJsonSearch(parameters, *CurrentLists()->index, options_.endpoint);
        res.status = answer.httpStatus;
        res.set_content(answer.body, answer.contentType);
        LogAnswer(req.remote_addr, answer, started);
    });
    // Errors found by the HTTP layer itself (body too large, bad request line, unknown path):
    // a SOAP Fault on the service path, so that a SOAP client always gets an envelope.
    http_->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
        // The endpoint's own Fault (a wrong namespace, say) already says why: keep it.
        if (!res.body.empty()) return;
        const std::string reason = StatusReason(res.status);
        // Any POST, on whatever path, also gets a Fault; other requests get plain text.
        if (req.path == kServicePath || req.method == "POST") res.set_content(FaultAnswer({true, reason}), kSoapContentType);
        else res.set_content(reason + "\n", "text/plain; charset=utf-8");
        Log(req.remote_addr + " " + req.method + " " + Printable(req.path) + " " + std::to_string(res.status) + " " + reason);
    });
    http_->set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "errore interno";
        // Rethrowing is the only way to read an exception_ptr; a std::exception adds its message,
        // anything else leaves the bare text.
        try { if (ep) std::rethrow_exception(ep); } catch (const std::exception& e) { what += std::string(": ") + e.what(); } catch (...) {}
        res.status = 500;
        res.set_content(FaultAnswer({false, what}), kSoapContentType);
        Log(req.remote_addr + " fault \"" + Printable(what) + "\"");
    });
}

}  // namespace kivo::service
