/*
 * Runs a caller's work in a forked child whose address space is capped at its current size plus a
 * headroom, unless the build uses AddressSanitizer. The child's returned string, or "exception: "
 * plus the message, travels back to the parent through a pipe. The parent reads the pipe to end of
 * file before it waits. It then turns the wait status into ChildOutcome: exitedNormally only for
 * exit status 0, with a description for exit statuses and signals. Exit status 3 marks a thrown
 * std::exception, and 4 a failed setrlimit.
 */
#include "LimitedChild.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC signals AddressSanitizer with this macro, while Clang answers through __has_feature; either
// way the same flag is set.
#define KIVO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVO_UNDER_ASAN 1
#endif
#endif

namespace pdftest {
namespace {

#ifndef KIVO_UNDER_ASAN
// The first field of /proc/self/statm is the total program size in pages; if the file cannot be
// read, pages stays 0 and the result is 0.
std::size_t CurrentAddressSpace()
{
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * std::size_t(sysconf(_SC_PAGESIZE));
}

void LimitAddressSpace(std::size_t headroom)
{
    // Soft and hard limits are both set, so the work cannot raise its own cap; the current size is
    // read once per field.
    const rlimit limit{CurrentAddressSpace() + headroom, CurrentAddressSpace() + headroom};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
}
#else
void LimitAddressSpace(std::size_t) {}
#endif

void WriteAll(int fd, const std::string& text)
{
    // A write that fails or writes nothing ends the loop quietly, leaving the parent with partial
    // output.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    // Reads until end of file (0) or an error (negative), keeping whatever arrived before.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    return text;
}

}  // namespace

ChildOutcome RunWithAddressSpaceLimit(std::size_t headroom, const std::function<std::string()>& work)
{
    ChildOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0) {
        outcome.description = "pipe failed";
        return outcome;
    }
    // If fork fails, the code below still runs in the parent: once fds[1] is closed no writer is
    // left, so ReadAll returns empty at once and the wait check reports the failure.
    const pid_t child = fork();
    if (child == 0) {
        // The child closes its read end so the parent's copy is the only reader.
        close(fds[0]);
        LimitAddressSpace(headroom);
        int status = 0;
        try {
            WriteAll(fds[1], work());
        } catch (const std::exception& e) {
            WriteAll(fds[1], std::string("exception: ") + e.what());
            status = 3;
        }
        close(fds[1]);
        // _exit skips atexit handlers and the flushing of stdio buffers copied from the parent, so
        // nothing is printed twice.
        _exit(status);
    }
    // The parent must close its write end, or ReadAll would never see end of file; it reads
    // everything before waitpid so that a child filling the pipe cannot block forever.
    close(fds[1]);
    outcome.output = ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        outcome.description = "fork or wait failed";
        return outcome;
    }
    if (WIFEXITED(status)) {
        outcome.exitedNormally = WEXITSTATUS(status) == 0;
        outcome.description = "exit status " + std::to_string(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        outcome.description = std::string("killed by signal ") + strsignal(WTERMSIG(status));
    }
    return outcome;
}

}  // namespace pdftest
