#pragma once
// Plain loopback sockets for the connection benchmarks: they must behave as slow, idle or
// fixed-rate clients do, which an HTTP client library hides.

#include <chrono>
#include <string>
#include <vector>

namespace kivo::bench {

using Clock = std::chrono::steady_clock;

// A connected TCP socket (Nagle off), or -1.
int ConnectTo(const std::string& host, int port, std::chrono::milliseconds timeout);
void SetNonBlocking(int fd);

// A cerca_indice POST with its headers, ready to send.
std::string SearchRequestBytes(const std::string& host, const std::string& searched);

// Collects the bytes of one answer; whole once the headers and Content-Length bytes are in.
class AnswerReader {
public:
    // Reads what the socket holds; false when the peer closed or failed.
    bool ReadFrom(int fd);
    bool Whole() const;
    int status() const;
    void Reset();  // keeps the bytes of the next answer, if any came already

private:
    std::size_t WholeLength() const;  // 0 while incomplete
    std::string bytes_;
};

// One request on a fresh connection, within the deadline: its time in ms, or a negative number.
double ProbeOnce(const std::string& host, int port, const std::string& request, std::chrono::milliseconds deadline);

// The p-th percentile (0..100) of the values (sorted in place); 0 when there are none.
double Percentile(std::vector<double>& values, double p);

}  // namespace kivo::bench
