#pragma once
// A local stand-in for the publishers of the lists: an HTTP server on a free loopback port that
// serves named files with ETag and Last-Modified, answers conditional requests with 304, records
// every request, and can be made to misbehave (another status, a body that stops half way).

#include <httplib.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivo::service::test {

class ListMirror {
public:
    struct Request {
        std::string path;
        std::string ifNoneMatch;
        std::string ifModifiedSince;
        int status = 0;
    };

    ListMirror();
    ~ListMirror();
    ListMirror(const ListMirror&) = delete;
    ListMirror& operator=(const ListMirror&) = delete;

    // Serves `content` at /name, changed at `modified` (its ETag follows the content).
    void Put(const std::string& name, std::string content, std::time_t modified);
    // /name answers with this status and a short HTML page.
    void Fail(const std::string& name, int status);
    // /name sends half of its content, then nothing until the mirror is destroyed.
    void Stall(const std::string& name);
    // Every file is sent whole whatever the request's conditions, with no ETag or Last-Modified,
    // as some servers do.
    void IgnoreConditions() { ignoreConditions_ = true; }

    // A sources file for kivo-liste naming this mirror's files (sdn.csv, alt.csv, add.csv,
    // consolidated.xml, fsf.xml), written in `folder`.
    std::string WriteSourcesFile(const std::filesystem::path& folder) const;

    std::vector<Request> Requests() const;
    void ForgetRequests();

private:
    struct File {
        std::string content;
        std::time_t modified = 0;
        int failStatus = 0;
        bool stall = false;
    };
    void Answer(const httplib::Request& request, httplib::Response& response);

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> ignoreConditions_{false};
    mutable std::mutex mutex_;
    std::map<std::string, File> files_;
    std::vector<Request> requests_;
};

// A date as HTTP writes it: "Wed, 09 Dec 2026 10:00:00 GMT".
std::string HttpDate(std::time_t moment);

}  // namespace kivo::service::test
