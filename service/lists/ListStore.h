#pragma once
// The list folder that kivo-liste keeps for kivo-service: the lists in use (ofac/, un/, eu/), a
// new list being assembled (.in-arrivo/), the versions it replaced (versioni/, the newest
// kKeptVersions of each list) and the lists it refused (scartate/, kept for inspection). The
// service reads only ofac/, un/ and eu/.

#include <cstddef>
#include <filesystem>
#include <string>

namespace kivo::service {

inline constexpr std::size_t kKeptVersions = 5;

class ListStore {
public:
    explicit ListStore(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path Current(const std::string& folder) const { return root_ / folder; }
    std::filesystem::path Incoming(const std::string& folder) const { return root_ / ".in-arrivo" / folder; }
    std::filesystem::path Versions(const std::string& folder) const { return root_ / "versioni" / folder; }
    std::filesystem::path Refused(const std::string& folder) const { return root_ / "scartate" / folder; }

    // An empty Incoming(folder), whatever an interrupted run left there.
    std::filesystem::path FreshIncoming(const std::string& folder) const;

    // Puts Incoming(folder) in place of Current(folder) in one step (the service never sees a
    // missing or half-written list), then moves the replaced one into Versions(folder)/stamp and
    // keeps the newest kKeptVersions. Throws std::filesystem::filesystem_error.
    void SwapIn(const std::string& folder, const std::string& stamp) const;

    // Moves Incoming(folder) to Refused(folder)/stamp with the reason in MOTIVO.txt, keeping the
    // newest kKeptVersions refusals; the path it went to.
    std::filesystem::path PutAside(const std::string& folder, const std::string& stamp, const std::string& reason) const;

private:
    std::filesystem::path root_;
};

// The folders in `parent` beyond the newest `keep` (names are time stamps, so they sort by age)
// are removed.
void KeepNewest(const std::filesystem::path& parent, std::size_t keep);

// A folder name for this moment, "20261213T061500Z"; "-2", "-3"... when that name is taken in parent.
std::string UniqueStamp(const std::filesystem::path& parent, std::time_t now);

}  // namespace kivo::service
