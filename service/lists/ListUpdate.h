#pragma once
// Brings one list of a kivo-liste folder up to date: fetches its files (only what changed), checks
// the new list as the service would load it and swaps it in, or puts it aside and leaves the list
// in use untouched.

#include "lists/ListDownload.h"
#include "lists/ListSources.h"
#include "lists/ListStore.h"

#include <ctime>
#include <functional>
#include <string>

namespace kivo::service {

struct UpdateSettings {
    DownloadLimits limits;
    bool acceptShrink = false;
    std::time_t now = 0;
    // Called with the list, the file, bytes received and expected; empty for no progress.
    std::function<void(const std::string& list, const std::string& file, long long received, long long expected)> progress;
};

struct ListUpdateResult {
    enum class Outcome { Updated, Unchanged, Refused, Unfetched } outcome = Outcome::Unfetched;
    std::string line;  // Italian, one line: what happened to the list
};

ListUpdateResult UpdateList(const ListStore& store, const ListSourceSet& sources, const UpdateSettings& settings);

}  // namespace kivo::service
