#pragma once
// One list file fetched with libcurl into a file: bounded in time and size, conditional on what
// was fetched before (If-None-Match / If-Modified-Since), with the proxy of the environment
// (http_proxy, https_proxy, no_proxy, as libcurl reads them).

#include <ctime>
#include <functional>
#include <string>

namespace kivo::service {

struct DownloadLimits {
    long connectSeconds = 30;
    long stallSeconds = 60;      // no byte for this long ends the transfer
    long totalSeconds = 1800;    // the whole transfer
    long long maxBytes = 256LL * 1024 * 1024;
};

// What the previous fetch of the same address said about the file.
struct Validators {
    std::string etag;
    std::time_t lastModified = -1;  // -1 when unknown
};

struct DownloadRequest {
    std::string url;
    std::string destination;  // written only when the file changed
    Validators previous;      // sent as conditions when known
    DownloadLimits limits;
    // Bytes received so far and expected (0 when unknown); for progress on a terminal.
    std::function<void(long long received, long long expected)> progress;
};

struct DownloadResult {
    enum class Outcome { Fetched, Unchanged, Failed } outcome = Outcome::Failed;
    Validators validators;  // of the file fetched
    long long bytes = 0;
    std::string error;  // Italian, when Failed
};

DownloadResult Download(const DownloadRequest& request);

}  // namespace kivo::service
