#pragma once
// The HTTP side of the service: POST /ask_kivo.asmx answers SOAP, GET serves the WSDL (?WSDL) or a
// short HTML page with a search box, GET /api/cerca the JSON search, GET /stato the lists served. The routes are one table
// (path, method, handler); a known path asked with another method gets 405 with the path's
// methods in Allow. The lists can be replaced while
// requests are being served (each request keeps the lists it started with).

#include "ServiceOptions.h"
#include "http/HttpServer.h"
#include "lists/ServedLists.h"
#include "protocol/ServiceStatus.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace kivo::service {

inline constexpr const char* kServicePath = "/ask_kivo.asmx";

class ListServer {
public:
    ListServer(ServiceOptions options, std::shared_ptr<const ServedLists> lists, std::ostream& log);
    ListServer(ServiceOptions options, std::shared_ptr<const ListIndex> index, std::ostream& log);
    ~ListServer();
    ListServer(const ListServer&) = delete;
    ListServer& operator=(const ListServer&) = delete;

    // Binds the listening socket; false when the address or port cannot be used.
    bool Bind();
    int port() const { return boundPort_; }

    // Serves until Stop(); the requests being answered are finished first, within seconds.
    void Run();
    void Stop();

    // Requests in progress keep the lists they started with.
    void ReplaceLists(std::shared_ptr<const ServedLists> lists);
    void ReplaceIndex(std::shared_ptr<const ListIndex> index);
    std::shared_ptr<const ServedLists> CurrentLists() const;
    // A refused reload, kept for GET /stato against each list it concerns.
    void RecordRefusal(const std::vector<std::string>& lists, const std::string& reason);

    // One line on the log, whole, with the time in front.
    void Log(const std::string& line);

private:
    using Handler = HttpResponse (ListServer::*)(const HttpRequest&);
    struct Route {
        std::string path;
        std::string method;
        Handler handler;
    };

    HttpResponse Dispatch(const HttpRequest& request);
    HttpResponse AnswerSoap(const HttpRequest& request);
    HttpResponse ServePage(const HttpRequest& request);
    HttpResponse Refusal(int status, const HttpRequest& request);
    HttpResponse AnswerJson(const HttpRequest& request);
    HttpResponse AnswerStatus(const HttpRequest& request);
    void LogAnswer(const std::string& client, const EndpointAnswer& answer, std::chrono::steady_clock::time_point started);
    std::string EndpointUrl() const;

    ServiceOptions options_;
    const std::vector<Route> routes_;
    mutable std::mutex listsMutex_;
    std::shared_ptr<const ServedLists> lists_;
    std::map<std::string, ReloadRefusal> refusals_;  // under listsMutex_
    ServiceFacts facts_;
    std::mutex logMutex_;
    std::ostream& log_;
    std::unique_ptr<HttpServer> http_;
    int boundPort_ = -1;
};

// True for an address that only this machine reaches (127.x.x.x, ::1, localhost).
bool IsLoopbackAddress(const std::string& address);

// What the page says is served: each list's counts, date and file. A service listening beyond
// this machine names the files without the folders they lie in.
std::vector<std::string> PageListLines(const ServedLists& lists, const std::string& listenAddress);

}  // namespace kivo::service
