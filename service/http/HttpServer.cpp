#include "http/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kivo::service {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using ErrorCode = beast::error_code;

namespace {

// After an answer that closes the connection, what the client still sends is read and dropped
// for this long, so that closing with unread bytes does not reset the connection before the
// client has read the answer.
constexpr std::chrono::milliseconds kLinger{1000};

std::string Text(beast::string_view s) { return std::string(s.data(), s.size()); }

HttpRequest ToHttpRequest(http::request<http::string_body>&& message, const std::string& remote)
{
    HttpRequest out;
    out.method = Text(message.method_string());
    const std::string target = Text(message.target());
    const auto query = target.find('?');
    out.path = target.substr(0, query);
    if (query != std::string::npos) out.query = target.substr(query + 1);
    for (const auto& field : message) out.headers.emplace_back(Text(field.name_string()), Text(field.value()));
    out.body = std::move(message.body());
    out.remoteAddress = remote;
    return out;
}

}  // namespace

class Connection;

// Each thread runs an event loop of its own, and every connection stays on the loop that accepted
// it (in turn): no thread is woken for another's work, which on a machine of few cores cost more
// than a search. The first loop also holds the acceptor and the stop.
class HttpServer::Impl : public std::enable_shared_from_this<Impl> {
public:
    Impl(HttpServerSettings settings, HttpHandler handler, HttpErrorHandler onError, HttpLog log)
        : settings(std::move(settings)), handler(std::move(handler)), onError(std::move(onError)), log(std::move(log)),
          loops_(MakeLoops(std::max<std::size_t>(1, this->settings.threads))), strand_(net::make_strand(*loops_[0])),
          acceptor_(strand_), graceTimer_(strand_)
    {
        for (auto& loop : loops_) keepRunning_.push_back(net::make_work_guard(*loop));
    }

    int Bind();
    void Run();
    void Stop() { net::post(strand_, [self = shared_from_this()] { self->BeginStop(); }); }
    void Drain();
    bool stopping() const { return stopping_; }
    void Unregister(const Connection* connection);

    const HttpServerSettings settings;
    const HttpHandler handler;
    const HttpErrorHandler onError;
    const HttpLog log;

private:
    void Accept();
    void OnAccept(ErrorCode error, tcp::socket socket);
    bool CloseAnIdleConnection();
    void BeginStop();
    std::vector<std::shared_ptr<Connection>> Connections();
    static std::vector<std::unique_ptr<net::io_context>> MakeLoops(std::size_t count);
    net::io_context& NextLoop() { return *loops_[nextLoop_++ % loops_.size()]; }
    void StopLoops();
    std::size_t RunLoopsDry();

    // Each run by one thread only: a connection's handlers run one at a time without a strand.
    std::vector<std::unique_ptr<net::io_context>> loops_;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> keepRunning_;  // until the stop
    std::size_t nextLoop_ = 0;  // on strand_
    net::strand<net::io_context::executor_type> strand_;  // the acceptor, the stop and its timer
    tcp::acceptor acceptor_;
    net::steady_timer graceTimer_;
    std::mutex mutex_;
    std::unordered_map<const Connection*, std::weak_ptr<Connection>> connections_;
    std::atomic<bool> stopping_{false};
};

// One client connection. Its handlers run on the one thread of its event loop, one at a time.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, std::shared_ptr<HttpServer::Impl> server)
        : stream_(std::move(socket)), watchdog_(stream_.get_executor()), server_(std::move(server))
    {
        ErrorCode ignored;
        remote_ = stream_.socket().remote_endpoint(ignored).address().to_string();
    }
    ~Connection() { server_->Unregister(this); }

    void Start() { net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->WaitForRequest(); }); }
    void StartRefusing(int status)
    {
        net::dispatch(stream_.get_executor(), [self = shared_from_this(), status] { self->Refuse(status); });
    }
    bool idle() const { return idle_; }
    void CloseIfIdle() { OnItsLoop([](Connection& c) { if (c.idle_) c.Close(); }); }
    void CloseUnlessAnswering() { OnItsLoop([](Connection& c) { if (!c.answering_) c.Close(); }); }
    void CloseNow() { OnItsLoop([](Connection& c) { c.Close(); }); }

private:
    template <typename F> void OnItsLoop(F f)
    {
        net::post(stream_.get_executor(), [self = shared_from_this(), f] { f(*self); });
    }

    void NewParser()
    {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_->settings.maxHeaderBytes));
        parser_->body_limit(server_->settings.maxBodyBytes);
    }

    // Idle until the first byte of the next request, then that request on its own deadline.
    void WaitForRequest()
    {
        if (server_->stopping()) return Close();
        NewParser();
        if (buffer_.size() > 0) return ReadHeader();
        idle_ = true;
        SetDeadline(server_->settings.idleTimeout);
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](ErrorCode error, std::size_t n) {
            self->idle_ = false;
            if (error) return self->Close();
            self->buffer_.commit(n);
            self->ReadHeader();
        });
    }

    void ReadHeader()
    {
        SetDeadline(server_->settings.requestTimeout);
        http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](ErrorCode error, std::size_t) {
            if (error) return self->OnReadError(error);
            if (beast::iequals(self->parser_->get()[http::field::expect], "100-continue")) return self->SendContinue();
            self->ReadBody();
        });
    }

    void SendContinue()
    {
        continue_ = std::make_unique<http::response<http::empty_body>>(http::status::continue_, 11);
        http::async_write(stream_, *continue_, [self = shared_from_this()](ErrorCode error, std::size_t) {
            if (error) return self->Close();
            self->ReadBody();
        });
    }

    // The body on the deadline that the request line started.
    void ReadBody()
    {
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](ErrorCode error, std::size_t) {
            if (error) return self->OnReadError(error);
            self->Answer();
        });
    }

    void OnReadError(ErrorCode error)
    {
        if (error == http::error::body_limit) return Refuse(413);
        if (error == http::error::header_limit) return Refuse(431);
        if (timedOut_) {
            server_->log(remote_ + " request not whole within its time, connection closed");
            return Close();
        }
        if (error == http::error::end_of_stream || error == http::error::partial_message ||
            error.category() == net::error::get_system_category() || error == net::error::eof ||
            error == net::error::operation_aborted)
            return Close();
        Refuse(400);
    }

    void Answer()
    {
        answering_ = true;
        const bool keepAlive = parser_->get().keep_alive();
        const HttpResponse response = server_->handler(ToHttpRequest(parser_->release(), remote_));
        Send(response, keepAlive && !server_->stopping());
    }

    // A request the server refuses itself: what was read of it goes to the error handler.
    void Refuse(int status)
    {
        answering_ = true;
        HttpRequest partial;
        partial.remoteAddress = remote_;
        // The request line is kept even when a header or the declared length was refused.
        if (parser_) {
            partial.method = Text(parser_->get().method_string());
            const std::string target = Text(parser_->get().target());
            partial.path = target.substr(0, target.find('?'));
        }
        Send(server_->onError(status, partial), false);
    }

    void Send(const HttpResponse& answer, bool keepAlive)
    {
        response_ = {};
        response_.version(11);
        response_.result(static_cast<unsigned>(answer.status));
        if (!answer.contentType.empty()) response_.set(http::field::content_type, answer.contentType);
        for (const auto& [name, value] : answer.headers) response_.set(name, value);
        response_.body() = answer.body;
        response_.keep_alive(keepAlive);
        response_.prepare_payload();
        SetDeadline(server_->settings.writeTimeout);
        http::async_write(stream_, response_, [self = shared_from_this(), keepAlive](ErrorCode error, std::size_t) {
            self->answering_ = false;
            if (error) return self->Close();
            if (keepAlive && !self->server_->stopping()) return self->WaitForRequest();
            self->LingerAndClose();
        });
    }

    void LingerAndClose()
    {
        ErrorCode ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        SetDeadline(kLinger);
        Discard();
    }

    void Discard()
    {
        stream_.async_read_some(net::buffer(discard_), [self = shared_from_this()](ErrorCode error, std::size_t) {
            if (error) return self->Close();
            self->Discard();
        });
    }

    // One timer per connection for all its deadlines, set again only when a deadline comes before
    // the time it is set for: a later deadline is looked at when it rings. A timer set again at
    // every read and write cost system calls and handlers on every request.
    void SetDeadline(std::chrono::milliseconds after)
    {
        deadline_ = std::chrono::steady_clock::now() + after;
        if (watching_ && watchdog_.expiry() <= deadline_) return;
        watching_ = true;
        watchdog_.expires_at(deadline_);  // a wait already set ends as cancelled, and returns
        Watch();
    }

    void Watch()
    {
        watchdog_.async_wait([self = shared_from_this()](ErrorCode error) {
            if (error) return;
            if (std::chrono::steady_clock::now() < self->deadline_) {
                self->watchdog_.expires_at(self->deadline_);
                return self->Watch();
            }
            // The operation under way ends as cancelled and closes the connection.
            self->watching_ = false;
            self->timedOut_ = true;
            ErrorCode ignored;
            self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
            self->stream_.socket().cancel(ignored);
        });
    }

    void Close()
    {
        watchdog_.cancel();
        ErrorCode ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    net::steady_timer watchdog_;
    std::chrono::steady_clock::time_point deadline_;
    bool watching_ = false;
    bool timedOut_ = false;
    std::shared_ptr<HttpServer::Impl> server_;
    std::string remote_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    std::unique_ptr<http::response<http::empty_body>> continue_;
    std::array<char, 4096> discard_{};
    std::atomic<bool> idle_{false};
    bool answering_ = false;
};

int HttpServer::Impl::Bind()
{
    ErrorCode error;
    const auto address = net::ip::make_address(settings.address, error);
    if (error) return -1;
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(settings.port));
    acceptor_.open(endpoint.protocol(), error);
    if (!error) acceptor_.set_option(net::socket_base::reuse_address(true), error);
    if (!error) acceptor_.bind(endpoint, error);
    // The kernel's largest queue: a burst of new connections waits there, not in retries.
    if (!error) acceptor_.listen(net::socket_base::max_listen_connections, error);
    if (error) return -1;
    net::post(strand_, [self = shared_from_this()] { self->Accept(); });
    return acceptor_.local_endpoint().port();
}

std::vector<std::unique_ptr<net::io_context>> HttpServer::Impl::MakeLoops(std::size_t count)
{
    std::vector<std::unique_ptr<net::io_context>> loops;
    for (std::size_t i = 0; i < count; ++i) loops.push_back(std::make_unique<net::io_context>(1));
    return loops;
}

void HttpServer::Impl::Run()
{
    std::vector<std::thread> others;
    for (std::size_t i = 1; i < loops_.size(); ++i) others.emplace_back([this, i] { loops_[i]->run(); });
    loops_[0]->run();
    for (auto& t : others) t.join();
}

void HttpServer::Impl::StopLoops()
{
    for (auto& loop : loops_) loop->stop();
}

void HttpServer::Impl::Accept()
{
    acceptor_.async_accept(NextLoop(), [self = shared_from_this()](ErrorCode error, tcp::socket socket) {
        self->OnAccept(error, std::move(socket));
    });
}

void HttpServer::Impl::OnAccept(ErrorCode error, tcp::socket socket)
{
    if (stopping_ || !acceptor_.is_open()) return;
    if (!error) {
        ErrorCode ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::size_t open = 0;
        {
            std::lock_guard lock(mutex_);
            open = connections_.size();
        }
        const bool room = open < settings.maxConnections || CloseAnIdleConnection();
        auto connection = std::make_shared<Connection>(std::move(socket), shared_from_this());
        {
            std::lock_guard lock(mutex_);
            connections_.emplace(connection.get(), connection);
        }
        if (room) connection->Start();
        else connection->StartRefusing(503);
    }
    Accept();
}

bool HttpServer::Impl::CloseAnIdleConnection()
{
    for (const auto& connection : Connections())
        if (connection->idle()) {
            connection->CloseIfIdle();
            return true;
        }
    return false;
}

std::vector<std::shared_ptr<Connection>> HttpServer::Impl::Connections()
{
    std::vector<std::shared_ptr<Connection>> out;
    std::lock_guard lock(mutex_);
    for (const auto& [key, weak] : connections_)
        if (auto c = weak.lock()) out.push_back(std::move(c));
    return out;
}

void HttpServer::Impl::Unregister(const Connection* connection)
{
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        connections_.erase(connection);
        last = connections_.empty();
    }
    if (last && stopping_) net::post(strand_, [self = shared_from_this()] { self->graceTimer_.cancel(); });
}

void HttpServer::Impl::BeginStop()
{
    if (stopping_.exchange(true)) return;
    ErrorCode ignored;
    acceptor_.close(ignored);
    // Each loop ends once the connections on it are gone.
    for (auto& guard : keepRunning_) guard.reset();
    const auto open = Connections();
    for (const auto& connection : open) connection->CloseUnlessAnswering();
    if (open.empty()) return;
    // Answers still being written get stopGrace; then the threads stop whatever the clients do.
    graceTimer_.expires_after(settings.stopGrace);
    graceTimer_.async_wait([self = shared_from_this()](ErrorCode error) {
        if (error) return;
        self->log("stop: connections still open after the grace time are dropped");
        self->StopLoops();
    });
}

void HttpServer::Impl::Drain()
{
    // Completes whatever is left with "aborted", so that no connection outlives the server; a
    // connection closed on one loop may still post to another, so until no loop has work left.
    for (auto& guard : keepRunning_) guard.reset();
    net::post(strand_, [this] {
        ErrorCode ignored;
        acceptor_.close(ignored);
        graceTimer_.cancel();
        for (const auto& connection : Connections()) connection->CloseNow();
    });
    while (RunLoopsDry() > 0) continue;
}

// Runs every loop until it has nothing left to do; how many handlers ran.
std::size_t HttpServer::Impl::RunLoopsDry()
{
    std::size_t ran = 0;
    for (auto& loop : loops_) {
        loop->restart();
        ran += loop->run();
    }
    return ran;
}

HttpServer::HttpServer(HttpServerSettings settings, HttpHandler handler, HttpErrorHandler onError, HttpLog log)
    : impl_(std::make_shared<Impl>(std::move(settings), std::move(handler), std::move(onError), std::move(log)))
{
}

HttpServer::~HttpServer()
{
    impl_->Stop();
    impl_->Drain();
}

int HttpServer::Bind() { return impl_->Bind(); }
void HttpServer::Run() { impl_->Run(); }
void HttpServer::Stop() { impl_->Stop(); }

}  // namespace kivo::service
