#pragma once
// The real list server on a free loopback port, serving on its own thread until destroyed.

#include "http/ListServer.h"

#include <httplib.h>

#include <memory>
#include <sstream>
#include <thread>

namespace kivo::service::test {

// Options for tests: a free port, few threads.
ServiceOptions TestOptions();

// The shipped samples, without copying them.
std::shared_ptr<const ListIndex> Samples();

class RunningServer {
public:
    explicit RunningServer(std::shared_ptr<const ListIndex> index, ServiceOptions options = TestOptions());
    ~RunningServer();
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    ListServer& server() { return *server_; }
    httplib::Client Client() const { return httplib::Client("127.0.0.1", server_->port()); }
    std::string log() const { return log_.str(); }

private:
    std::ostringstream log_;  // written under the server's log lock, read after requests end
    std::unique_ptr<ListServer> server_;
    std::thread thread_;
};

}  // namespace kivo::service::test
