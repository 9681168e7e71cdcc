/*
 * Answers GET /name from a map of files kept under a mutex: the test thread changes the map
 * through Put, Fail and Stall while Answer reads it on server threads. An unknown name gives 404
 * and a failing file its own status. When conditions are ignored the content is sent whole. A
 * matching ETag, or a matching date when no If-None-Match is sent, gives 304. Anything else gives
 * 200 with validators, and a stalled file is sent only in part. Every request is recorded with its
 * conditional headers and final status.
 */
#include "ListMirror.h"

#include <chrono>
#include <fstream>
#include <functional>

namespace kivo::service::test {

// Formats in UTC through gmtime_r; for example, time 0 becomes "Thu, 01 Jan 1970 00:00:00 GMT".
std::string HttpDate(std::time_t moment)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    gmtime_r(&moment, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
                  kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

ListMirror::ListMirror()
{
    server_.Get(R"(/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { Answer(q, r); });
    // Binding before the thread starts makes port_ known as soon as the constructor returns; the
    // wait below keeps early requests from being refused.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

ListMirror::~ListMirror()
{
    // Set before stop so that a stalled body's wait loop ends and join can return.
    stopping_ = true;
    server_.stop();
    thread_.join();
}

void ListMirror::Put(const std::string& name, std::string content, std::time_t modified)
{
    std::lock_guard lock(mutex_);
    // Putting a file again clears any earlier Fail or Stall on it.
    files_[name] = {std::move(content), modified, 0, false};
}

void ListMirror::Fail(const std::string& name, int status)
{
    std::lock_guard lock(mutex_);
    // On a name not yet Put, operator[] creates an entry with empty content.
    files_[name].failStatus = status;
}

void ListMirror::Stall(const std::string& name)
{
    std::lock_guard lock(mutex_);
    files_[name].stall = true;
}

std::string ListMirror::WriteSourcesFile(const std::filesystem::path& folder) const
{
    const std::string base = "http://127.0.0.1:" + std::to_string(port_) + "/";
    const auto path = folder / "fonti.ini";
    std::ofstream(path) << "; the local mirror\n[ofac]\nsdn=" << base << "sdn.csv\nalt=" << base << "alt.csv\nadd=" << base
                        << "add.csv\n[un]\nconsolidated=" << base << "consolidated.xml\n[eu]\nfsf=" << base << "fsf.xml\n";
    return path.string();
}

std::vector<ListMirror::Request> ListMirror::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void ListMirror::ForgetRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void ListMirror::Answer(const httplib::Request& q, httplib::Response& r)
{
    // The file is copied so that the lock is not held while the response is built. For an unknown
    // name it stays default and the status is 404.
    File file;
    {
        std::lock_guard lock(mutex_);
        const auto found = files_.find(q.matches[1]);
        if (found == files_.end()) {
            r.status = 404;
        } else {
            file = found->second;
        }
    }
    // Equal content gives an equal ETag within one run, so changing the content changes the ETag.
    const std::string etag = "\"" + std::to_string(std::hash<std::string>{}(file.content)) + "\"";
    if (r.status == 404 || file.failStatus) {
        r.status = file.failStatus ? file.failStatus : 404;
        r.set_content("<html><body><h1>Errore</h1></body></html>", "text/html");
    } else if (ignoreConditions_) {
        r.status = 200;
        r.set_content(file.content, "application/octet-stream");
    } else if (q.get_header_value("If-None-Match") == etag ||
               (!q.has_header("If-None-Match") && q.get_header_value("If-Modified-Since") == HttpDate(file.modified))) {
        r.status = 304;
    } else {
        r.status = 200;
        r.set_header("ETag", etag);
        r.set_header("Last-Modified", HttpDate(file.modified));
        if (file.stall) {
            const auto content = std::make_shared<std::string>(file.content);
            r.set_content_provider(content->size(), "application/octet-stream",
                                   [this, content](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                       // The first call writes half the content. The next call
                                       // waits up to 600 × 50 ms, or until the mirror is stopping,
                                       // and then returns false to end the response.
                                       if (offset == 0) return sink.write(content->data(), content->size() / 2);
                                       for (int i = 0; i < 600 && !stopping_; ++i)
                                           std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                       return false;
                                   });
        } else {
            r.set_content(file.content, "application/octet-stream");
        }
    }
    // Recorded after the response is built, so the status is the one actually sent.
    std::lock_guard lock(mutex_);
    requests_.push_back({"/" + std::string(q.matches[1]), q.get_header_value("If-None-Match"),
                         q.get_header_value("If-Modified-Since"), r.status});
}

}  // namespace kivo::service::test
