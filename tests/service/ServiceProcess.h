#pragma once
// The kivo-service executable started as a child process with its standard error in a log file.

#include <string>
#include <sys/types.h>
#include <vector>

namespace kivo::service::test {

class ServiceProcess {
public:
    explicit ServiceProcess(const std::vector<std::string>& arguments);
    ~ServiceProcess();  // SIGKILL when still running
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Waits (up to timeoutMs) until it listens; the port, or -1 when it ended or did not get there.
    int WaitUntilListening(int timeoutMs = 30000);
    // Waits (up to timeoutMs) until the log holds text `count` times.
    bool WaitForLog(const std::string& text, std::size_t count = 1, int timeoutMs = 30000) const;
    // Waits (up to timeoutMs) for the end; the exit status, or -1 when it did not end in time.
    int WaitForExit(int timeoutMs);
    void Signal(int signal) const;
    std::string Log() const;
    pid_t pid() const { return pid_; }

private:
    bool Reaped();  // true once it has ended (its status kept)

    std::string logPath_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int exitStatus_ = -1;  // exit code, or 128 + the signal
};

std::size_t Occurrences(const std::string& text, const std::string& what);

}  // namespace kivo::service::test
