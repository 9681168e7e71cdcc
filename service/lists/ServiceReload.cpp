#include "lists/ServiceReload.h"

#include "text/StringUtil.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/types.h>

namespace kivo::service {

namespace {

// The name of a running process, "" when there is none with that id.
std::string ProcessName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace

ReloadNotice AskServiceToReload(const std::string& pidFile)
{
    if (!std::filesystem::exists(pidFile))
        return {ReloadNotice::Outcome::NotRunning, "servizio non in esecuzione (nessun " + pidFile + "): leggerà le liste nuove all'avvio"};
    long pid = 0;
    try {
        pid = std::stol(Trim(ReadWholeFile(pidFile)));
    } catch (const std::exception&) {
        return {ReloadNotice::Outcome::Failed, "servizio non avvisato: " + pidFile + " non contiene un numero di processo"};
    }
    // A PID file left behind may name a process that has since been given to another program.
    if (pid <= 1 || ProcessName(static_cast<pid_t>(pid)) != "kivo-service")
        return {ReloadNotice::Outcome::NotRunning,
                "servizio non in esecuzione (il processo " + std::to_string(pid) + " di " + pidFile +
                    " non è kivo-service): leggerà le liste nuove all'avvio"};
    if (kill(static_cast<pid_t>(pid), SIGHUP) != 0)
        return {ReloadNotice::Outcome::Failed,
                "servizio non avvisato: SIGHUP al processo " + std::to_string(pid) + " non riuscito (" + std::strerror(errno) + ")"};
    return {ReloadNotice::Outcome::Sent, "servizio avvisato (SIGHUP al processo " + std::to_string(pid) + "): ricarica le liste"};
}

}  // namespace kivo::service
