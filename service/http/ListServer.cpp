/*
 * Puts the list search behind the HTTP server. Each request is routed by exact path and method to
 * the SOAP endpoint, the JSON search, the status report or the home page and WSDL. Anything
 * refused becomes a logged SOAP Fault or plain-text answer. The served lists sit in one shared
 * pointer that a reload swaps under listsMutex_, while each handler works on the copy it took.
 */
#include "http/ListServer.h"

#include "protocol/JsonSearch.h"
#include "protocol/SoapMessages.h"
#include "text/StringUtil.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace kivo::service {

namespace {

constexpr const char* kSoapContentType = "application/soap+xml; charset=utf-8";

// Log text on one line, whatever a client sent.
std::string Printable(const std::string& s, std::size_t limit = 120)
{
    std::string out;
    // Bytes below 0x20 and '"' become '?', so a client cannot break the line or the quoted
    // subject; a 130-byte text keeps 120 bytes plus "...".
    for (char c : s.substr(0, limit)) out += (static_cast<unsigned char>(c) < 0x20 || c == '"') ? '?' : c;
    return s.size() > limit ? out + "..." : out;
}

std::string Lower(std::string s)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// "?WSDL", "?wsdl", "?a=1&WSDL": a query parameter named wsdl.
bool AsksForWsdl(const HttpRequest& request)
{
    for (const auto& [name, value] : request.QueryParameters())
        if (Lower(name) == "wsdl") return true;
    return false;
}

// SOAP 1.2 travels as application/soap+xml, whatever its parameters.
bool IsSoapContentType(const std::string& value)
{
    // Keeps the part before ';', lowercased and without blanks, so "Application/SOAP+XML ;
    // action=x" matches and "text/xml" does not.
    std::string type = Lower(value.substr(0, value.find(';')));
    type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
    return type == "application/soap+xml";
}

std::string StatusReason(int status)
{
    switch (status) {
    case 400: return "richiesta HTTP non valida";
    case 404: return "indirizzo sconosciuto";
    case 405: return "metodo non ammesso";
    case 413: return "richiesta troppo grande";
    case 415: return "tipo di contenuto non ammesso, atteso application/soap+xml";
    case 431: return "intestazioni della richiesta troppo grandi";
    case 503: return "troppe connessioni aperte, riprovare";
    default: return "errore " + std::to_string(status);
    }
}

// The file or folder name alone ("ofac/" for the OFAC folder).
std::string LastPathPart(const std::string& path)
{
    const std::filesystem::path p(path);
    const std::string name = p.filename().string();
    // A path ending in a separator has an empty file name, so "lists/ofac/" gives "ofac/" from its
    // parent; "lists/ofac" gets the "/" only if it is a folder on disk.
    if (name.empty()) return p.parent_path().filename().string() + "/";
    return std::filesystem::is_directory(p) ? name + "/" : name;
}

HttpServerSettings ServerSettings(const ServiceOptions& o)
{
    HttpServerSettings s;
    s.address = o.address;
    s.port = o.port;
    s.threads = o.workers;
    s.maxConnections = o.maxConnections;
    s.maxBodyBytes = o.maxBodyBytes;
    // One option sets both the request and the idle deadline; header size, write timeout and stop
    // grace keep the server defaults.
    s.requestTimeout = s.idleTimeout = std::chrono::seconds(o.timeoutSeconds);
    return s;
}

}  // namespace

ListServer::ListServer(ServiceOptions options, std::shared_ptr<const ListIndex> index, std::ostream& log)
    : ListServer(std::move(options), std::make_shared<const ServedLists>(ServedLists{std::move(index), {}, {}, {}}), log)
{
}

// Routes are tried in this order. kServicePath answers POST with SOAP and GET with the same page
// as "/". The three callbacks given to HttpServer capture this and run on the server's threads.
ListServer::ListServer(ServiceOptions options, std::shared_ptr<const ServedLists> lists, std::ostream& log)
    : options_(std::move(options)),
      routes_{{kServicePath, "POST", &ListServer::AnswerSoap},
              {kServicePath, "GET", &ListServer::ServePage},
              {"/", "GET", &ListServer::ServePage},
              {kJsonSearchPath, "GET", &ListServer::AnswerJson},
              {kStatusPath, "GET", &ListServer::AnswerStatus}},
      lists_(std::move(lists)),
      facts_{KIVO_SERVICE_VERSION, UtcText(std::time(nullptr), kTimestampFormat), options_.lists.folder},
      log_(log),
      http_(std::make_unique<HttpServer>(
          ServerSettings(options_), [this](const HttpRequest& r) { return Dispatch(r); },
          [this](int status, const HttpRequest& r) { return Refusal(status, r); }, [this](const std::string& line) { Log(line); }))
{
}

ListServer::~ListServer() = default;

bool ListServer::Bind()
{
    // HttpServer answers -1 when the address cannot be used; for port 0, the port kept here is the
    // chosen one, which EndpointUrl reports.
    boundPort_ = http_->Bind();
    return boundPort_ > 0;
}

void ListServer::Run() { http_->Run(); }

void ListServer::Stop() { http_->Stop(); }

void ListServer::ReplaceLists(std::shared_ptr<const ServedLists> lists)
{
    // Only the pointer is swapped: a request that already took the old lists finishes with them,
    // and they are freed with the last such copy.
    std::lock_guard lock(listsMutex_);
    lists_ = std::move(lists);
}

void ListServer::ReplaceIndex(std::shared_ptr<const ListIndex> index)
{
    ReplaceLists(std::make_shared<const ServedLists>(ServedLists{std::move(index), {}, {}, {}}));
}

std::shared_ptr<const ServedLists> ListServer::CurrentLists() const
{
    std::lock_guard lock(listsMutex_);
    return lists_;
}

void ListServer::RecordRefusal(const std::vector<std::string>& lists, const std::string& reason)
{
    const ReloadRefusal refusal{UtcText(std::time(nullptr), kTimestampFormat), reason};
    std::lock_guard lock(listsMutex_);
    // Each named list keeps only its latest refusal, and all of them share one timestamp.
    for (const std::string& list : lists) refusals_[list] = refusal;
}

void ListServer::Log(const std::string& line)
{
    // The line is built before taking the lock, so the lock covers only the write and flush, and
    // lines from different threads never interleave.
    const std::string whole = UtcText(std::time(nullptr), kTimestampFormat) + " " + line + "\n";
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

HttpResponse ListServer::Dispatch(const HttpRequest& request)
{
    std::string allowed;
    // A route with the right path but another method only adds its method to Allow. A POST to "/"
    // finds no match and gets 405 with Allow "GET", while an unknown path gets 404.
    for (const Route& route : routes_) {
        if (route.path != request.path) continue;
        if (route.method != request.method) {
            allowed += (allowed.empty() ? "" : ", ") + route.method;
            continue;
        }
        try {
            // An exception from any handler, including the JSON and status ones, is logged and
            // answered with 500 and a SOAP Fault.
            return (this->*route.handler)(request);
        } catch (const std::exception& e) {
            Log(request.remoteAddress + " fault \"errore interno: " + Printable(e.what()) + "\"");
            return {500, kSoapContentType, FaultAnswer({false, std::string("errore interno: ") + e.what()}), {}};
        }
    }
    HttpResponse refusal = Refusal(allowed.empty() ? 404 : 405, request);
    if (!allowed.empty()) refusal.headers.emplace_back("Allow", allowed);
    return refusal;
}

HttpResponse ListServer::AnswerSoap(const HttpRequest& request)
{
    // The type is checked before the body is read as SOAP, so a wrong type costs no search and
    // gets 415.
    if (!IsSoapContentType(request.Header("Content-Type"))) return Refusal(415, request);
    const auto started = std::chrono::steady_clock::now();
    // The temporary pointer from CurrentLists keeps these lists alive until the answer is built,
    // even if a reload swaps them meanwhile.
    const EndpointAnswer answer = AnswerSoapRequest(request.body, *CurrentLists()->index, options_.endpoint);
    LogAnswer(request.remoteAddress, answer, started);
    return {answer.httpStatus, answer.contentType, answer.body, {}};
}

HttpResponse ListServer::AnswerJson(const HttpRequest& request)
{
    const auto started = std::chrono::steady_clock::now();
    const EndpointAnswer answer = AnswerJsonSearch(request.QueryParameters(), *CurrentLists()->index, options_.endpoint);
    LogAnswer(request.remoteAddress, answer, started);
    return {answer.httpStatus, answer.contentType, answer.body, {}};
}

HttpResponse ListServer::AnswerStatus(const HttpRequest&)
{
    std::map<std::string, ReloadRefusal> refusals;
    std::shared_ptr<const ServedLists> lists;
    {
        std::lock_guard lock(listsMutex_);
        refusals = refusals_;
        lists = lists_;
    }
    return {200, "application/json; charset=utf-8", StatusJson(*lists, refusals, facts_), {{"Cache-Control", "no-store"}}};
}

HttpResponse ListServer::ServePage(const HttpRequest& request)
{
    // The address the client used, so that the WSDL is right behind a name or 0.0.0.0.
    const std::string host = request.Header("Host");
    // Without a Host header, the configured address and the bound port are used instead.
    const std::string url = host.empty() ? EndpointUrl() : "http://" + host + kServicePath;
    if (AsksForWsdl(request))
        return {200, "text/xml; charset=utf-8", ServiceWsdl(url, options_.endpoint.serviceNamespace), {}};
    return {200, "text/html; charset=utf-8", ServiceHomePage(url, PageListLines(*CurrentLists(), options_.address)), {}};
}

// Errors found before a handler: a SOAP Fault on the service path or for a POST, so that a SOAP
// client always gets an envelope; plain text otherwise.
HttpResponse ListServer::Refusal(int status, const HttpRequest& request)
{
    const std::string reason = StatusReason(status);
    Log(request.remoteAddress + " " + Printable(request.method) + " " + Printable(request.path) + " " +
        std::to_string(status) + " " + reason);
    // For example, a GET of "/x" gets a plain-text 404, while a refused POST to any path gets a
    // SOAP Fault.
    if (request.path == kServicePath || request.method == "POST")
        return {status, kSoapContentType, FaultAnswer({true, reason}), {}};
    return {status, "text/plain; charset=utf-8", reason + "\n", {}};
}

bool IsLoopbackAddress(const std::string& address)
{
    return address.rfind("127.", 0) == 0 || address == "::1" || address == "localhost";
}

std::vector<std::string> PageListLines(const ServedLists& lists, const std::string& listenAddress)
{
    // Full folder paths appear on the page only when the service listens on a loopback address;
    // otherwise each source shows just its last part. The loop works on a copy, so the served
    // lists stay unchanged.
    const bool showFolders = IsLoopbackAddress(listenAddress);
    std::vector<std::string> lines;
    for (ListSource source : lists.sources) {
        if (!showFolders) source.from = LastPathPart(source.from);
        lines.push_back(DescribeSource(source));
    }
    return lines;
}

}  // namespace kivo::service
