/*
 * Opens loopback TCP connections, builds a SOAP search POST, collects an answer until its headers
 * and Content-Length bytes are in, and times single requests. ConnectTo leaves the socket
 * non-blocking, so each send and recv in ProbeOnce is paired with WaitFor against one shared
 * deadline. AnswerReader accumulates bytes across ReadFrom calls, and Whole, status and Reset all
 * work from what WholeLength parses out of the buffered headers. Percentile sorts latency samples
 * in place.
 */
#include "RawHttp.h"

#include "protocol/SoapRequestText.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kivo::bench {

namespace {

int MillisecondsLeft(Clock::time_point until)
{
    // Clamped at 0 because a negative poll timeout would wait without limit; a passed deadline
    // polls once and returns.
    return static_cast<int>(std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()));
}

bool WaitFor(int fd, short events, Clock::time_point until)
{
    pollfd p{fd, events, 0};
    // POLLHUP and POLLERR count as ready so the caller's send or recv meets the failure at once
    // instead of waiting out the deadline.
    return poll(&p, 1, MillisecondsLeft(until)) == 1 && (p.revents & (events | POLLHUP | POLLERR));
}

}  // namespace

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

int ConnectTo(const std::string& host, int port, std::chrono::milliseconds timeout)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    SetNonBlocking(fd);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    // A non-blocking connect normally reports EINPROGRESS; its outcome is checked below.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    int error = 0;
    socklen_t size = sizeof error;
    // Becoming writable does not prove the connect succeeded; SO_ERROR holds its result.
    if (!WaitFor(fd, POLLOUT, Clock::now() + timeout) || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string SearchRequestBytes(const std::string& host, const std::string& searched)
{
    const std::string body = service::SearchRequestText("http://kivo.local/ricerca/", searched);
    return "POST /ask_kivo.asmx HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

bool AnswerReader::ReadFrom(int fd)
{
    char buffer[16384];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Drains until EAGAIN; a return of 0 means the peer closed and falls through to false.
        if (n > 0) { bytes_.append(buffer, static_cast<std::size_t>(n)); continue; }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
}

std::size_t AnswerReader::WholeLength() const
{
    const auto headersEnd = bytes_.find("\r\n\r\n");
    if (headersEnd == std::string::npos) return 0;
    std::string headers = bytes_.substr(0, headersEnd);
    std::transform(headers.begin(), headers.end(), headers.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto at = headers.find("content-length:");
    // 15 skips "content-length:"; without the header the length is 0, so a headers-only answer is
    // whole.
    const std::size_t length = at == std::string::npos ? 0 : std::strtoul(headers.c_str() + at + 15, nullptr, 10);
    // E.g. headers ending at 40 with length 100: whole is 144 bytes.
    const std::size_t whole = headersEnd + 4 + length;
    return bytes_.size() >= whole ? whole : 0;
}

bool AnswerReader::Whole() const { return WholeLength() > 0; }

// In "HTTP/1.1 200 OK" the code starts at offset 9.
int AnswerReader::status() const { return bytes_.size() > 12 ? std::atoi(bytes_.c_str() + 9) : 0; }

// While incomplete, WholeLength is 0 and nothing is erased.
void AnswerReader::Reset() { bytes_.erase(0, WholeLength()); }

double ProbeOnce(const std::string& host, int port, const std::string& request, std::chrono::milliseconds deadline)
{
    const auto start = Clock::now();
    const auto until = start + deadline;
    const int fd = ConnectTo(host, port, deadline);
    if (fd < 0) return -1;
    std::size_t sent = 0;
    AnswerReader answer;
    bool ok = true;
    while (ok && sent < request.size()) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) sent += static_cast<std::size_t>(n);
        else ok = errno == EAGAIN && WaitFor(fd, POLLOUT, until);
    }
    while (ok && !answer.Whole()) ok = WaitFor(fd, POLLIN, until) && (answer.ReadFrom(fd) || answer.Whole());
    close(fd);
    if (!ok || !answer.Whole() || answer.status() != 200) return -1;
    // Timed from before connecting, so setup is included.
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Percentile(std::vector<double>& values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: p=99 over 101 values gives 99.5, truncated to index 99.
    const auto rank = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

}  // namespace kivo::bench
