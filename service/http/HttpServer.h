#pragma once
// An HTTP/1.1 server built for hostile clients (Boost.Beast over Asio, event driven): a slow or
// idle client holds a socket, never a thread. Every connection has deadlines (a request must
// arrive whole within requestTimeout once its first byte came; an idle kept-alive connection is
// closed after idleTimeout); the number of connections is bounded, and when the bound is reached
// idle kept-alive connections are closed first; header and body sizes are bounded whatever the
// transfer encoding; Stop() finishes the requests being answered and ends within stopGrace.

#include "http/HttpExchange.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace kivo::service {

struct HttpServerSettings {
    std::string address = "127.0.0.1";
    int port = 0;  // 0 picks a free one
    std::size_t threads = 2;
    std::size_t maxConnections = 512;
    std::size_t maxHeaderBytes = 8 * 1024;  // request line and header fields together
    std::size_t maxBodyBytes = 64 * 1024;
    std::chrono::milliseconds requestTimeout{5000};
    std::chrono::milliseconds idleTimeout{5000};
    std::chrono::milliseconds writeTimeout{10000};
    std::chrono::milliseconds stopGrace{3000};
};

// Answers a whole request. Runs on one of the server's threads; must not throw.
using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;
// Answers a request the server refused itself (400, 413, 431); the request holds what was read.
using HttpErrorHandler = std::function<HttpResponse(int status, const HttpRequest&)>;
using HttpLog = std::function<void(const std::string&)>;

class HttpServer {
public:
    HttpServer(HttpServerSettings settings, HttpHandler handler, HttpErrorHandler onError, HttpLog log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; the port (the chosen one for port 0), or -1 when the address cannot be used.
    int Bind();
    // Serves on the configured threads (the caller's among them) until Stop() has finished.
    void Run();
    // May be called from any thread, any number of times.
    void Stop();

    class Impl;  // defined and used in HttpServer.cpp only

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace kivo::service
