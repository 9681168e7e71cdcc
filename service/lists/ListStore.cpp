/*
 * Keeps each list folder's stages apart by moving whole directories. FreshIncoming clears the
 * staging folder and the caller fills it. SwapIn then trades it with the folder in use and files
 * the replaced one under Versions, or PutAside files it under Refused with its reason. Both end
 * with KeepNewest, which prunes by sorting the time-stamp names that UniqueStamp hands out.
 */
#include "lists/ListStore.h"

#include "text/StringUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <system_error>
#include <vector>

namespace kivo::service {

namespace fs = std::filesystem;

namespace {

// renameat2(RENAME_EXCHANGE): both names stay in place, their contents trade places at once.
bool ExchangeFolders(const fs::path& a, const fs::path& b)
{
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

fs::path ListStore::FreshIncoming(const std::string& folder) const
{
    const fs::path incoming = Incoming(folder);
    fs::remove_all(incoming);
    fs::create_directories(incoming);
    return incoming;
}

void ListStore::SwapIn(const std::string& folder, const std::string& stamp) const
{
    const fs::path incoming = Incoming(folder), current = Current(folder);
    // symlink_status is used, so a dangling link still counts as present; with nothing in use the
    // new folder is simply renamed in and no version is filed.
    if (!fs::exists(fs::symlink_status(current))) {
        fs::rename(incoming, current);
        return;
    }
    if (!ExchangeFolders(incoming, current)) {
        // A file system without the exchange: two renames, with a moment without the list (a
        // reload in that moment is refused and the lists in use stay).
        if (errno != EINVAL && errno != ENOSYS) throw fs::filesystem_error("scambio", incoming, current, std::error_code(errno, std::generic_category()));
        const fs::path old = incoming.string() + ".vecchia";
        fs::rename(current, old);
        fs::rename(incoming, current);
        fs::rename(old, incoming);
    }
    const fs::path versions = Versions(folder);
    fs::create_directories(versions);
    // After the exchange or the three renames, Incoming holds the replaced list, which becomes
    // this version.
    fs::rename(incoming, versions / stamp);
    KeepNewest(versions, kKeptVersions);
}

fs::path ListStore::PutAside(const std::string& folder, const std::string& stamp, const std::string& reason) const
{
    const fs::path refused = Refused(folder);
    fs::create_directories(refused);
    const fs::path target = refused / stamp;
    fs::rename(Incoming(folder), target);
    std::ofstream(target / "MOTIVO.txt") << reason << "\n";
    KeepNewest(refused, kKeptVersions);
    return target;
}

void KeepNewest(const fs::path& parent, std::size_t keep)
{
    std::vector<fs::path> folders;
    for (const auto& item : fs::directory_iterator(parent))
        if (item.is_directory()) folders.push_back(item.path());
    if (folders.size() <= keep) return;
    std::sort(folders.begin(), folders.end());
    // Ascending names put the oldest first: with 7 folders and keep 5, i runs over 0 and 1,
    // removing the two oldest.
    for (std::size_t i = 0; i + keep < folders.size(); ++i) fs::remove_all(folders[i]);
}

std::string UniqueStamp(const fs::path& parent, std::time_t now)
{
    const std::string base = UtcText(now, "%Y%m%dT%H%M%SZ");
    std::string stamp = base;
    for (int n = 2; fs::exists(parent / stamp); ++n) stamp = base + "-" + std::to_string(n);
    return stamp;
}

}  // namespace kivo::service
