// Connection benchmarks of kivo-service over loopback, each bounded in time.
//
//   kivo_connection_bench HOST PORT slow N SECONDS
//       N clients each send one byte of a request per second and never finish it; meanwhile
//       probes (one search on a fresh connection, 2 s allowed) run one after another: how many
//       were served, and their p50/p99.
//   kivo_connection_bench HOST PORT idle N SECONDS
//       N kept-alive clients each make one search every 1.5 s; probes as above.
//   kivo_connection_bench HOST PORT rate CONNECTIONS RATE SECONDS
//       a fixed-rate client: RATE searches per second (the names of queries.txt in turn) spread
//       evenly over CONNECTIONS kept-alive connections; each request is timed from when it should
//       have been sent, so that a stalled connection shows in the percentiles; prints how many
//       connections were served.

#include "RawHttp.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace kivo::bench;
using std::chrono::milliseconds;

namespace {

const char* kProbeName = "MICHELE ZAGARIA";

struct Target {
    std::string host;
    int port = 0;
};

// The requests of the query mix, half of them names that are listed, half common names that are not.
std::vector<std::string> MixRequests(const std::string& host)
{
    std::vector<std::string> requests;
    std::ifstream in(KIVO_BENCH_QUERIES);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) requests.push_back(SearchRequestBytes(host, line));
    if (requests.empty()) requests.push_back(SearchRequestBytes(host, kProbeName));
    return requests;
}

// Probes one after another for the given time; prints served/attempted and the percentiles.
void RunProbes(const Target& target, int seconds)
{
    const std::string request = SearchRequestBytes(target.host, kProbeName);
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    std::vector<double> served;
    int attempted = 0;
    while (Clock::now() < until) {
        ++attempted;
        const double ms = ProbeOnce(target.host, target.port, request, milliseconds(2000));
        if (ms >= 0) served.push_back(ms);
        std::this_thread::sleep_for(milliseconds(100));
    }
    const std::size_t count = served.size();
    std::printf("probes served: %zu of %d; p50 %.2f ms, p99 %.2f ms\n", count, attempted, Percentile(served, 50),
                Percentile(served, 99));
}

int SlowClients(const Target& target, int clients, int seconds)
{
    std::vector<int> sockets;
    for (int i = 0; i < clients; ++i)
        if (const int fd = ConnectTo(target.host, target.port, milliseconds(2000)); fd >= 0) sockets.push_back(fd);
    std::printf("slow clients connected: %zu of %d\n", sockets.size(), clients);
    std::atomic<bool> stop{false};
    std::atomic<int> closedByServer{0};
    std::thread dribble([&] {
        const std::string start = "POST /ask_kivo.asmx HTTP/1.1\r\nHost: " + target.host + "\r\nX-Slow: ";
        std::vector<bool> open(sockets.size(), true);
        for (std::size_t sent = 0; !stop; ++sent) {
            for (std::size_t i = 0; i < sockets.size(); ++i) {
                if (!open[i]) continue;
                const char byte = sent < start.size() ? start[sent] : 'a';
                char sink[256];
                const bool closed = send(sockets[i], &byte, 1, MSG_NOSIGNAL) != 1 || recv(sockets[i], sink, sizeof sink, MSG_DONTWAIT) == 0;
                if (closed) { open[i] = false; ++closedByServer; }
            }
            for (int tick = 0; tick < 10 && !stop; ++tick) std::this_thread::sleep_for(milliseconds(100));
        }
    });
    RunProbes(target, seconds);
    stop = true;
    dribble.join();
    std::printf("slow clients closed by the server: %d\n", closedByServer.load());
    for (int fd : sockets) close(fd);
    return 0;
}

// A kept-alive client connection that sends at given times and reads the answers.
struct Connection {
    int fd = -1;
    AnswerReader answer;
    bool waiting = false;          // a request is out
    Clock::time_point sentAt{};    // when that request was due
    std::size_t served = 0;
    std::size_t reconnects = 0;
};

bool Reconnect(const Target& target, Connection& c)
{
    if (c.fd >= 0) { close(c.fd); ++c.reconnects; }
    c.fd = ConnectTo(target.host, target.port, milliseconds(2000));
    c.answer = AnswerReader();
    c.waiting = false;
    if (c.fd >= 0) SetNonBlocking(c.fd);
    return c.fd >= 0;
}

// Sends each connection's requests at its due times until `until`, then waits up to two seconds
// for the answers out; each latency is counted from the due time.
std::vector<double> DriveConnections(const Target& target, const std::vector<std::string>& requests,
                                     std::vector<Connection>& connections, Clock::duration interval, Clock::time_point until)
{
    std::size_t sent = 0;
    const auto start = Clock::now();
    std::vector<Clock::time_point> due(connections.size());
    for (std::size_t i = 0; i < connections.size(); ++i) due[i] = start + interval * i / connections.size();
    std::vector<double> latencies;
    const auto drainUntil = until + std::chrono::seconds(2);
    for (;;) {
        const auto now = Clock::now();
        bool anyWaiting = false;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            if (!c.waiting && due[i] <= now && now < until) {
                if (c.fd < 0 && !Reconnect(target, c)) continue;
                const std::string& request = requests[sent++ % requests.size()];
                if (send(c.fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
                    Reconnect(target, c);
                    continue;
                }
                c.waiting = true;
                c.sentAt = due[i];
                due[i] += interval;
            }
            anyWaiting = anyWaiting || c.waiting;
        }
        if (now >= drainUntil || (now >= until && !anyWaiting)) break;
        std::vector<pollfd> fds;
        for (const Connection& c : connections) fds.push_back({c.fd, static_cast<short>(c.waiting ? POLLIN : 0), 0});
        poll(fds.data(), fds.size(), 1);
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            if (!c.waiting || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const bool open = c.answer.ReadFrom(c.fd);
            if (c.answer.Whole()) {
                latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c.sentAt).count());
                ++c.served;
                c.waiting = false;
                c.answer.Reset();
            }
            if (!open) Reconnect(target, c);
        }
    }
    // Requests never answered, and those due but never sent because their connection was still
    // waiting, count with the time they waited.
    const auto end = Clock::now();
    const auto waited = [&](Clock::time_point since) { return std::chrono::duration<double, std::milli>(end - since).count(); };
    for (std::size_t i = 0; i < connections.size(); ++i) {
        if (connections[i].waiting) latencies.push_back(waited(connections[i].sentAt));
        for (auto t = due[i]; t < until; t += interval) latencies.push_back(waited(t));
    }
    return latencies;
}

int IdleKeptAlive(const Target& target, int clients, int seconds)
{
    std::vector<Connection> connections(static_cast<std::size_t>(clients));
    for (Connection& c : connections) Reconnect(target, c);
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    const std::vector<std::string> requests{SearchRequestBytes(target.host, kProbeName)};
    std::thread load([&] { DriveConnections(target, requests, connections, milliseconds(1500), until); });
    RunProbes(target, seconds);
    load.join();
    std::size_t served = 0, reconnects = 0, neverServed = 0;
    for (const Connection& c : connections) {
        served += c.served;
        reconnects += c.reconnects;
        neverServed += c.served == 0;
    }
    std::printf("kept-alive clients: %zu answers, %zu reconnections, %zu clients never served\n", served, reconnects, neverServed);
    for (Connection& c : connections) if (c.fd >= 0) close(c.fd);
    return 0;
}

int FixedRate(const Target& target, int connectionCount, int rate, int seconds)
{
    std::vector<Connection> connections(static_cast<std::size_t>(connectionCount));
    for (Connection& c : connections) Reconnect(target, c);
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(connectionCount) / rate));
    std::vector<double> latencies =
        DriveConnections(target, MixRequests(target.host), connections, interval, Clock::now() + std::chrono::seconds(seconds));
    std::size_t served = 0, connectionsServed = 0, fewest = SIZE_MAX;
    for (Connection& c : connections) {
        served += c.served;
        connectionsServed += c.served > 0;
        fewest = std::min(fewest, c.served);
        if (c.fd >= 0) close(c.fd);
    }
    const std::size_t scheduled = latencies.size();
    std::printf("%d connections at %d req/s for %d s: %zu of %zu requests due answered, %zu of %d connections served "
                "(fewest answers on one: %zu); from the due time p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms, max %.2f ms\n",
                connectionCount, rate, seconds, served, scheduled, connectionsServed, connectionCount, fewest,
                Percentile(latencies, 50), Percentile(latencies, 99), Percentile(latencies, 99.9), Percentile(latencies, 100));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto number = [&](std::size_t i) { return i < args.size() ? std::atoi(args[i].c_str()) : 0; };
    if (args.size() >= 5) {
        const Target target{args[0], number(1)};
        if (args[2] == "slow") return SlowClients(target, number(3), number(4));
        if (args[2] == "idle") return IdleKeptAlive(target, number(3), number(4));
        if (args[2] == "rate" && args.size() >= 6) return FixedRate(target, number(3), number(4), number(5));
    }
    std::fprintf(stderr, "usage: kivo_connection_bench HOST PORT slow N SECONDS | idle N SECONDS | "
                         "rate CONNECTIONS RATE SECONDS\n");
    return 2;
}
