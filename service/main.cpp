// kivo-service: the list search service. Loads the lists, binds, serves until SIGTERM or SIGINT;
// SIGHUP reloads the lists while requests go on being served with the old ones (kivo-liste sends
// it, through the PID file, after it swapped in new lists).

#include "PidFile.h"
#include "ServiceOptions.h"
#include "http/ListServer.h"
#include "lists/ListFolder.h"
#include "lists/ListShrinkCheck.h"
#include "matching/ListIndex.h"
#include "protocol/ServiceStatus.h"
#include "text/StringUtil.h"

#include <chrono>
#include <csignal>
#include <malloc.h>
#include <functional>
#include <iostream>
#include <algorithm>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

using namespace kivo::service;

namespace {

// Loads the lists named by the options and indexes them. Throws when they are not whole, or when
// they lost more than a tenth of the entries or aliases of the ones in use (unless accepted).
ServedLists LoadServedLists(const ServiceOptions& options, const std::vector<ListSource>& inUse)
{
    const auto started = std::chrono::steady_clock::now();
    LoadedLists loaded = LoadListFolder(options.lists);
    if (const std::string fall = SuddenFall(inUse, loaded.sources); !fall.empty() && !options.acceptShrink)
        throw ListLoadError(ListsThatFell(inUse, loaded.sources),
                            "the lists fell by more than a tenth (" + fall + "); --accept-shrink accepts that");
    ServedLists served{std::make_shared<const ListIndex>(std::move(loaded.lists)), std::move(loaded.sources), {},
                       UtcText(std::time(nullptr), kTimestampFormat)};
    // The parsed list files are gone by now, but their memory is scattered between what stays:
    // give the free pages back (about a third of the resident memory on large lists).
    malloc_trim(0);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    served.summary = "lists loaded in " + std::to_string(static_cast<long>(took.count())) + " ms: " +
                     std::to_string(served.index->lists().entries.size()) + " entries, " +
                     std::to_string(served.index->nameCount()) + " searchable names";
    return served;
}

// Each connection takes a file descriptor: make room for as many as the options allow.
void RaiseFileLimit(std::size_t connections)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t wanted = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(connections) + 64);
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = wanted;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void LogServedLists(const ServedLists& served, const std::function<void(const std::string&)>& log)
{
    log(served.summary);
    for (const ListSource& source : served.sources) log("  " + DescribeSource(source));
}

// Waits for the signals that the other threads block.
void HandleSignals(const sigset_t& signals, ListServer& server, const ServiceOptions& options)
{
    const auto log = [&server](const std::string& line) { server.Log(line); };
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) continue;
        if (signal == SIGHUP) {
            try {
                ServedLists served = LoadServedLists(options, server.CurrentLists()->sources);
                LogServedLists(served, log);
                server.ReplaceLists(std::make_shared<const ServedLists>(std::move(served)));
            } catch (const ListLoadError& e) {
                server.RecordRefusal(e.lists(), e.what());
                server.Log(std::string("reload refused, the lists in use stay: ") + e.what());
            } catch (const std::exception& e) {
                server.RecordRefusal({"USA", "TALEB", "UE"}, e.what());
                server.Log(std::string("reload refused, the lists in use stay: ") + e.what());
            }
            continue;
        }
        server.Log(signal == SIGUSR1 ? "stopping" : "stopping on signal " + std::to_string(signal));
        server.Stop();
        return;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ServiceOptions options;
    try {
        options = ParseServiceOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "kivo-service: " << e.what() << "\n" << ServiceUsage();
        return 2;
    }
    if (options.showHelp) { std::cout << ServiceUsage(); return 0; }

    // Blocked here, so every thread started later has them blocked and sigwait receives them.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGHUP, SIGTERM, SIGINT, SIGUSR1}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    RaiseFileLimit(options.maxConnections);

    std::shared_ptr<const ServedLists> lists;
    try {
        lists = std::make_shared<const ServedLists>(LoadServedLists(options, {}));
    } catch (const std::exception& e) {
        std::cerr << "kivo-service: cannot load the lists, not starting: " << e.what() << std::endl;
        return 1;
    }
    ListServer server(options, lists, std::cerr);
    LogServedLists(*lists, [&server](const std::string& line) { server.Log(line); });
    if (!server.Bind()) {
        std::cerr << "kivo-service: cannot listen on " << options.address << ":" << options.port << std::endl;
        return 1;
    }
    // Before the line that says it listens: whoever waits for that line finds the PID file too.
    PidFile pidFile(options.pidFile);
    if (!pidFile.Write()) {
        std::cerr << "kivo-service: cannot write the PID file " << options.pidFile << std::endl;
        return 1;
    }
    server.Log("listening on http://" + options.address + ":" + std::to_string(server.port()) + kServicePath +
               " namespace " + options.endpoint.serviceNamespace);
    std::thread signalThread(HandleSignals, std::cref(signals), std::ref(server), std::cref(options));
    server.Run();
    // Run also ends when listening fails; wake the signal thread so that it can be joined.
    pthread_kill(signalThread.native_handle(), SIGUSR1);
    signalThread.join();
    server.Log("stopped");
    return 0;
}
