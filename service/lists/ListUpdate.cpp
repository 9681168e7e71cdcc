/*
 * Runs one list through fetch, check and swap in that order; the list in use is replaced only when
 * every step succeeds. FetchFiles downloads each file into a fresh Incoming folder. It asks
 * conditionally with the validators stored beside the list in use, and copies unchanged files
 * across so the folder is complete. A failed fetch, or one with no changed byte, discards
 * Incoming. Otherwise the new list is validated, then either put aside as refused or given the new
 * source record and swapped in.
 */
#include "lists/ListUpdate.h"

#include "lists/ListValidation.h"
#include "lists/SourceRecord.h"
#include "text/StringUtil.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>

namespace kivo::service {

namespace fs = std::filesystem;

namespace {

using Outcome = ListUpdateResult::Outcome;

struct Fetch {
    bool changed = false;  // at least one file differs from the one in use
    std::string error;     // Italian; the list is left as it is
    std::map<std::string, FetchedFile> record;
};

// The previous validators count only for the same address: a new mirror is asked in full.
Validators PreviousFor(const std::map<std::string, FetchedFile>& record, const SourceFile& file, const fs::path& current)
{
    const auto found = record.find(file.name);
    // Empty validators mean an unconditional download; this also applies when the file in use is
    // gone, since an Unchanged answer would leave nothing to copy.
    if (found == record.end() || found->second.url != file.url || !fs::exists(current / file.name)) return {};
    return found->second.validators;
}

bool SameContent(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    // A missing a, as on a list's first fetch, counts as different; sizes are compared before any
    // byte is read.
    if (!fs::exists(a, error) || fs::file_size(a, error) != fs::file_size(b, error)) return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(x), {}, std::istreambuf_iterator<char>(y), {});
}

Fetch FetchFiles(const ListSourceSet& sources, const fs::path& current, const fs::path& incoming,
                 const UpdateSettings& settings)
{
    Fetch fetch;
    const auto previous = ReadSourceRecord(current.string());
    for (const SourceFile& file : sources.files) {
        DownloadRequest request{file.url, (incoming / file.name).string(), PreviousFor(previous, file, current),
                                settings.limits, {}};
        if (settings.progress)
            request.progress = [&](long long received, long long expected) {
                settings.progress(sources.publicName, file.name, received, expected);
            };
        const DownloadResult result = Download(request);
        // The first failed file ends the run; the files already fetched are discarded by
        // UpdateList with the rest of Incoming.
        if (result.outcome == DownloadResult::Outcome::Failed) {
            fetch.error = file.name + ": " + result.error;
            return fetch;
        }
        if (result.outcome == DownloadResult::Outcome::Unchanged)
            fs::copy_file(current / file.name, incoming / file.name);
        else if (!SameContent(current / file.name, incoming / file.name))
            fetch.changed = true;  // a server that ignores the conditions may send the same bytes again
        // Recorded per file name together with its address, so PreviousFor can tell a changed
        // mirror on the next run.
        fetch.record[file.name] = {file.url, result.validators};
    }
    return fetch;
}

// The OFAC files carry no date: the day the server says sdn.csv was last changed, else today.
void WriteOfacDate(const fs::path& incoming, const Fetch& fetch, std::time_t now)
{
    const auto sdn = fetch.record.find("sdn.csv");
    // A lastModified of 0 is taken as unknown, falling back to settings.now.
    const std::time_t day = sdn != fetch.record.end() && sdn->second.validators.lastModified > 0
                                ? sdn->second.validators.lastModified
                                : now;
    std::ofstream(incoming / "DATE") << UtcText(day, "%Y-%m-%d") << "\n";
}

std::string Counts(const ListSource& s)
{
    return "lista del " + s.date + ", " + std::to_string(s.entries) + " voci, " + std::to_string(s.aliases) + " alias";
}

}  // namespace

ListUpdateResult UpdateList(const ListStore& store, const ListSourceSet& sources, const UpdateSettings& settings)
{
    const std::string name = sources.publicName;
    const fs::path current = store.Current(sources.folder);
    const fs::path incoming = store.FreshIncoming(sources.folder);
    const Fetch fetch = FetchFiles(sources, current, incoming, settings);
    if (!fetch.error.empty()) {
        fs::remove_all(incoming);
        return {Outcome::Unfetched, name + " non aggiornata, resta quella in uso: " + fetch.error};
    }
    if (!fetch.changed) {
        fs::remove_all(incoming);
        // New validators (another address, a server that sent the same bytes) serve the next run.
        if (fetch.record != ReadSourceRecord(current.string())) WriteSourceRecord(current.string(), fetch.record);
        return {Outcome::Unchanged, name + ": invariata"};
    }
    // The date file goes into Incoming before validation, which checks the list's date.
    if (sources.code == "USA") WriteOfacDate(incoming, fetch, settings.now);
    const ListVerdict verdict =
        ValidateIncomingList(sources.code, incoming.string(), current.string(), settings.acceptShrink, settings.now);
    if (!verdict.accepted) {
        const fs::path aside =
            store.PutAside(sources.folder, UniqueStamp(store.Refused(sources.folder), settings.now), verdict.refusal);
        return {Outcome::Refused, name + " rifiutata, resta quella in uso: " + verdict.refusal + "; copia in " + aside.string()};
    }
    // The record is written into Incoming so it moves in with the list and drives the next run's
    // conditional requests.
    WriteSourceRecord(incoming.string(), fetch.record);
    // Stamps are made unique in the folder they go to, so two runs in the same second get -2 and
    // so on rather than colliding.
    store.SwapIn(sources.folder, UniqueStamp(store.Versions(sources.folder), settings.now));
    return {Outcome::Updated, name + ": aggiornata, " + Counts(*verdict.accepted)};
}

}  // namespace kivo::service
