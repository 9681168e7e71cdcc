// kivo-liste: brings the list folder of kivo-service up to date from the official sources (or a
// mirror), one list at a time, and has a running service reload what changed.

#include "lists/ListSources.h"
#include "lists/ListUpdate.h"
#include "ListeOptions.h"
#include "lists/ServiceReload.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/file.h>
#include <unistd.h>

using namespace kivo::service;

namespace {

// One run at a time on a folder: the timer and a person may start one together.
bool LockFolder(const std::filesystem::path& folder)
{
    const int fd = open((folder / ".kivo-liste.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;  // held until the process ends
}

// Progress on one terminal line, rewritten as the bytes arrive.
void ShowProgress(const std::string& list, const std::string& file, long long received, long long expected)
{
    const double mb = received / (1024.0 * 1024.0);
    if (expected > 0)
        std::fprintf(stderr, "\r%s %s: %.1f di %.1f MB   ", list.c_str(), file.c_str(), mb, expected / (1024.0 * 1024.0));
    else
        std::fprintf(stderr, "\r%s %s: %.1f MB   ", list.c_str(), file.c_str(), mb);
}

void ClearProgressLine() { std::fprintf(stderr, "\r%*s\r", 72, ""); }

}  // namespace

int main(int argc, char** argv)
{
    ListeOptions options;
    std::vector<ListSourceSet> sources;
    try {
        options = ParseListeOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.showHelp) { std::cout << ListeUsage(); return 0; }
        sources = options.sourcesFile.empty() ? DefaultSources() : SourcesFromFile(options.sourcesFile);
    } catch (const std::exception& e) {
        std::cerr << "kivo-liste: " << e.what() << "\n" << ListeUsage();
        return 2;
    }
    const ListStore store(options.folder);
    std::error_code made;
    std::filesystem::create_directories(store.root(), made);
    if (made || !LockFolder(store.root())) {
        std::cerr << "kivo-liste: cartella " << options.folder
                  << (made ? " non utilizzabile: " + made.message() : " già in aggiornamento da un altro kivo-liste") << std::endl;
        return 1;
    }

    const bool terminal = isatty(STDERR_FILENO);
    UpdateSettings settings{options.limits, options.acceptShrink, std::time(nullptr), {}};
    if (terminal) settings.progress = ShowProgress;
    bool changed = false, failed = false;
    for (const ListSourceSet& list : sources) {
        ListUpdateResult result;
        try {
            result = UpdateList(store, list, settings);
        } catch (const std::exception& e) {
            result = {ListUpdateResult::Outcome::Unfetched, list.publicName + " non aggiornata: " + e.what()};
        }
        if (terminal) ClearProgressLine();
        const bool bad = result.outcome == ListUpdateResult::Outcome::Refused ||
                         result.outcome == ListUpdateResult::Outcome::Unfetched;
        (bad ? std::cerr : std::cout) << "kivo-liste: " << result.line << std::endl;
        changed = changed || result.outcome == ListUpdateResult::Outcome::Updated;
        failed = failed || bad;
    }
    if (changed && !options.pidFile.empty()) {
        const ReloadNotice notice = AskServiceToReload(options.pidFile);
        const bool bad = notice.outcome == ReloadNotice::Outcome::Failed;
        (bad ? std::cerr : std::cout) << "kivo-liste: " << notice.line << std::endl;
        failed = failed || bad;
    }
    return failed ? 1 : 0;
}
