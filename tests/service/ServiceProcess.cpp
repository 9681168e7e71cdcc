/*
 * Runs the service executable as a child process with its stderr written to a temporary log file,
 * and lets tests watch that file for a text, for the listening port or for the exit. Reaped is the
 * only place that collects the child's status, and ended_ keeps it from being collected twice. The
 * destructor kills and reaps a child still running, then deletes the log.
 */
#include "ServiceProcess.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kivo::service::test {

namespace {

constexpr auto kPoll = std::chrono::milliseconds(10);

}  // namespace

std::size_t Occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // Overlapping matches are counted because the search restarts one past the last match: "aa" in
    // "aaa" counts 2.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

ServiceProcess::ServiceProcess(const std::vector<std::string>& arguments)
{
    static std::atomic<int> serial{0};
    // The process id and a serial shared by all instances keep log names apart, both across
    // concurrent test processes and for several services in one.
    logPath_ = (std::filesystem::temp_directory_path() /
                ("kivo-service-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".log")).string();
    std::vector<std::string> args{KIVO_SERVICE_EXECUTABLE};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The file exists before the fork, so Log reads an empty text instead of failing before the
    // child opens it.
    std::ofstream(logPath_).flush();
    pid_ = fork();
    if (pid_ == 0) {
        // The child only calls _exit after the fork: 126 when stderr cannot be redirected, 127
        // when execv returns, both seen by WaitForExit.
        if (!std::freopen(logPath_.c_str(), "w", stderr)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

ServiceProcess::~ServiceProcess()
{
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove(logPath_, ignored);
}

std::string ServiceProcess::Log() const
{
    std::ifstream in(logPath_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ServiceProcess::WaitForLog(const std::string& text, std::size_t count, int timeoutMs) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Occurrences(Log(), text) < count) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

int ServiceProcess::WaitUntilListening(int timeoutMs)
{
    const std::string marker = "listening on http://127.0.0.1:";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::string log = Log();
        if (const auto at = log.find(marker); at != std::string::npos) {
            const auto start = at + marker.size();
            return std::stoi(log.substr(start, log.find('/', start) - start));
        }
        // A child that has already exited will never print the port, so this returns -1 at once
        // instead of waiting for the timeout.
        if (Reaped()) return -1;
        if (std::chrono::steady_clock::now() > until) return -1;
        std::this_thread::sleep_for(kPoll);
    }
}

int ServiceProcess::WaitForExit(int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!Reaped()) {
        if (std::chrono::steady_clock::now() > until) return -1;
        std::this_thread::sleep_for(kPoll);
    }
    return exitStatus_;
}

bool ServiceProcess::Reaped()
{
    int status = 0;
    if (!ended_ && waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        // A child ended by a signal reports 128 plus the signal number: SIGKILL (9) gives 137.
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return ended_;
}

void ServiceProcess::Signal(int signal) const { kill(pid_, signal); }

}  // namespace kivo::service::test
