#pragma once
// Tells a running kivo-service to reload its lists: SIGHUP to the process of its PID file.

#include <string>

namespace kivo::service {

struct ReloadNotice {
    enum class Outcome { Sent, NotRunning, Failed } outcome = Outcome::Failed;
    std::string line;  // Italian, for the user
};

// No PID file, or one that names no running kivo-service (left by a service that ended), is
// NotRunning: the service reads the new lists when it starts.
ReloadNotice AskServiceToReload(const std::string& pidFile);

}  // namespace kivo::service
