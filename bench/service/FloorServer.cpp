// The floor of the service benchmarks: a do-nothing HTTP server on the same library as the service
// (Boost.Beast over Asio, threads on one io_context, kept-alive connections), answering every
// request with the same fixed SOAP answer. What the service takes above it is its own work:
// reading the request, searching, writing the answer, logging.
//
//   kivo_floor_server PORT THREADS

// Boost 1.74's Asio uses std::exchange without including <utility> itself.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

// An answer of the size of a search answer with a few hits.
const std::string kAnswer = [] {
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/"
                       "soap-envelope\"><soap:Body><cerca_indiceResponse xmlns=\"http://kivo.local/ricerca/\">"
                       "<cerca_indiceResult>";
    for (int i = 0; i < 8; ++i)
        body += "<indice><nome>ZAGARIA, Michele</nome><dborigine>USA</dborigine><id_db_origine>1234" + std::to_string(i) +
                "</id_db_origine></indice>";
    return body + "</cerca_indiceResult></cerca_indiceResponse></soap:Body></soap:Envelope>";
}();

class Session : public std::enable_shared_from_this<Session> {
public:
    explicit Session(tcp::socket socket) : stream_(std::move(socket)) {}
    void Read()
    {
        request_ = {};
        http::async_read(stream_, buffer_, request_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (!error) self->Write();
        });
    }

private:
    void Write()
    {
        response_ = {http::status::ok, request_.version()};
        response_.set(http::field::content_type, "application/soap+xml; charset=utf-8");
        response_.body() = kAnswer;
        response_.keep_alive(request_.keep_alive());
        response_.prepare_payload();
        http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (!error && self->response_.keep_alive()) self->Read();
        });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    http::response<http::string_body> response_;
};

void Accept(tcp::acceptor& acceptor, net::io_context& ioc)
{
    acceptor.async_accept(net::make_strand(ioc), [&](beast::error_code error, tcp::socket socket) {
        if (!error) {
            socket.set_option(tcp::no_delay(true));
            std::make_shared<Session>(std::move(socket))->Read();
        }
        Accept(acceptor, ioc);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kivo_floor_server PORT THREADS\n");
        return 2;
    }
    const int threads = std::max(1, std::atoi(argv[2]));
    net::io_context ioc(threads);
    tcp::acceptor acceptor(ioc, {net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(std::atoi(argv[1]))});
    acceptor.listen(net::socket_base::max_listen_connections);
    Accept(acceptor, ioc);
    std::vector<std::thread> others;
    for (int i = 1; i < threads; ++i) others.emplace_back([&] { ioc.run(); });
    ioc.run();
    for (auto& t : others) t.join();
    return 0;
}
