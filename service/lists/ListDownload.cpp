/*
 * Fetches one address into the destination file with libcurl, within limits of time and size, and
 * asks the server for the file only if it differs from the one the previous validators describe.
 * Transfer is the state that Download shares with the three callbacks through curl's user
 * pointers. WriteBody opens the file on the first byte, counts what it writes and stops the
 * transfer by returning 0. After curl_easy_perform, Download reads the status, the unmet condition
 * and the file time, closes the file and picks the first outcome that applies from a fixed order
 * of checks. A Failed outcome removes the destination.
 */
#include "lists/ListDownload.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>
#include <strings.h>

namespace kivo::service {

namespace {

// Lives on Download's stack for the whole transfer, and each callback reaches it through curl's
// data pointers.
struct Transfer {
    std::FILE* file = nullptr;
    long long bytes = 0;
    long long maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    std::string etag;
    const DownloadRequest* request = nullptr;
};

// Returning 0 when curl passed more than 0 bytes makes curl end with CURLE_WRITE_ERROR. tooLarge
// and writeFailed then tell DescribeFailure and Download which cause it was.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // The check comes before the write, so the file never grows past maxBytes. With maxBytes 100,
    // 90 bytes already written and a chunk of 20, 110 > 100 and none of the chunk is written.
    if (t->bytes + static_cast<long long>(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    // The file is opened on the first byte, so that a 304 or an error page leaves nothing behind.
    if (!t->file && !(t->file = std::fopen(t->request->destination.c_str(), "wb"))) {
        t->writeFailed = true;
        return 0;
    }
    if (std::fwrite(data, 1, n, t->file) != n) {
        t->writeFailed = true;
        return 0;
    }
    t->bytes += static_cast<long long>(n);
    return n;
}

// Only the ETag header is read; Last-Modified comes from curl's file time.
size_t ReadHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    // curl passes one header line per call, with its CRLF, so the value is trimmed. Matching is
    // case-insensitive, and a later ETag line, such as one after a redirect, replaces an earlier
    // one.
    if (line.size() > 5 && strncasecmp(line.c_str(), "etag:", 5) == 0) {
        std::string value = line.substr(5);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.pop_back();
        t->etag = value;
    }
    return n;
}

// curl passes the expected total before the bytes received, and the callback gets them in the
// reverse order. Returning 0 lets the transfer go on.
int Progress(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t)
{
    const auto* t = static_cast<Transfer*>(user);
    if (t->request->progress) t->request->progress(received, expected);
    return 0;
}

// Frees the If-None-Match header list on every return path, and only after curl_easy_perform has
// used it.
struct CurlList {
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
};

// Whole megabytes, rounded down: 256 MiB gives "256 MB" and 1.5 MiB gives "1 MB".
std::string Megabytes(long long bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

std::string DescribeFailure(CURLcode code, const Transfer& t, const DownloadRequest& r, const char* detail)
{
    // detail is curl's error buffer, zeroed in Download, so it is empty unless curl wrote a
    // message, and then the generic text for the code is used.
    const std::string library = *detail ? detail : curl_easy_strerror(code);
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return "scaricamento fermo o troppo lento (limiti: " + std::to_string(r.limits.stallSeconds) +
               " secondi senza dati, " + std::to_string(r.limits.totalSeconds) + " in tutto) da " + r.url +
               " (dettaglio: " + library + ")";
    case CURLE_FILESIZE_EXCEEDED:
        return "il file di " + r.url + " supera il limite di " + Megabytes(r.limits.maxBytes);
    case CURLE_WRITE_ERROR:
        // A write error comes either from the size limit in WriteBody or from the disk, and
        // tooLarge tells which.
        if (t.tooLarge) return "il file di " + r.url + " supera il limite di " + Megabytes(r.limits.maxBytes);
        return "impossibile scrivere " + r.destination;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return "server non raggiungibile per " + r.url + " (dettaglio: " + library + ")";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return "trasferimento interrotto da " + r.url + " (dettaglio: " + library + ")";
    case CURLE_FILE_COULDNT_READ_FILE:
        return "file non leggibile: " + r.url;
    default:
        return "errore nello scaricare " + r.url + " (dettaglio: " + library + ")";
    }
}

// Used when a successful response had no body, so WriteBody never opened the file.
bool CreateEmptyFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    return file && std::fclose(file) == 0;
}

}  // namespace

DownloadResult Download(const DownloadRequest& request)
{
    static std::once_flag initialised;
    // curl_global_init must run once before any handle is made, and call_once makes sure of this
    // even when several threads download at the same time.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    DownloadResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "impossibile preparare lo scaricamento";
        return result;
    }
    Transfer t;
    t.maxBytes = request.limits.maxBytes;
    t.request = &request;
    CurlList headers;
    if (!request.previous.etag.empty())
        headers.list = curl_slist_append(headers.list, ("If-None-Match: " + request.previous.etag).c_str());
    char detail[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // gzip when the server offers it
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "kivo-liste");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    // lastModified of -1 means unknown, and then no If-Modified-Since condition is sent.
    if (request.previous.lastModified >= 0) {
        curl_easy_setopt(curl, CURLOPT_TIMECONDITION, long(CURL_TIMECOND_IFMODSINCE));
        curl_easy_setopt(curl, CURLOPT_TIMEVALUE_LARGE, curl_off_t(request.previous.lastModified));
    }
    // Asks curl for the server's Last-Modified time, which is read back below as
    // CURLINFO_FILETIME_T (-1 when not sent).
    curl_easy_setopt(curl, CURLOPT_FILETIME, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.limits.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.limits.totalSeconds);
    // A rate below 1 byte per second for stallSeconds ends the transfer with
    // CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.limits.stallSeconds);
    // Lets curl refuse early when a declared length is too large, while WriteBody still enforces
    // the limit when no length is declared.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &ReadHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, request.progress ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0, unmet = 0;
    curl_off_t fileTime = -1;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_CONDITION_UNMET, &unmet);
    curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &fileTime);
    const bool isHttp = request.url.rfind("http", 0) == 0;
    // Closing flushes the file, so a failure here counts as a write failure. It is recorded only
    // when curl itself succeeded, because otherwise curl's error is reported instead.
    if (t.file && std::fclose(t.file) != 0 && code == CURLE_OK) t.writeFailed = true;

    if (code != CURLE_OK) {
        result.error = DescribeFailure(code, t, request, detail);
    } else if (t.writeFailed) {
        result.error = "impossibile scrivere " + request.destination;
    } else if (status == 304 || unmet) {
        result.outcome = DownloadResult::Outcome::Unchanged;
        result.validators = request.previous;
    } else if (isHttp && (status < 200 || status > 299)) {
        result.error = "il server ha risposto HTTP " + std::to_string(status) + " per " + request.url;
    } else if (!t.file && !CreateEmptyFile(request.destination)) {  // an empty body is a file too
        result.error = "impossibile scrivere " + request.destination;
    } else {
        result.outcome = DownloadResult::Outcome::Fetched;
        // fileTime stays -1 when the server sent no Last-Modified, which matches the "unknown"
        // value of Validators.
        result.validators = {t.etag, static_cast<std::time_t>(fileTime)};
        result.bytes = t.bytes;
    }
    // Any Failed outcome removes the destination, so a file cut short by a limit or an error is
    // not left to be read as a list.
    if (result.outcome == DownloadResult::Outcome::Failed) std::remove(request.destination.c_str());
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace kivo::service
