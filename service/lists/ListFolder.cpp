/*
 * Finds the three lists in a folder, loads each with its loader, gives each a checked publication
 * date and sums up what was read for the log. ListFilesIn resolves one path per kListKinds entry.
 * LoadOneList chooses the loader by code and takes the date from the file, from the ofac fallback
 * or from an override, then requires yyyy-mm-dd. LoadLists joins the entries in kListKinds order.
 * Any error becomes a ListLoadError that names the lists it concerns.
 */
#include "lists/ListFolder.h"

#include "lists/EuLoader.h"
#include "lists/OfacLoader.h"
#include "lists/UnLoader.h"
#include "text/StringUtil.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace kivo::service {

namespace fs = std::filesystem;

namespace {

// The one *.xml of a list folder; two would leave it to chance which list is served.
std::string OnlyXmlFile(const fs::path& folder)
{
    if (!fs::is_directory(folder)) throw std::runtime_error("list folder " + folder.string() + " is missing");
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.is_regular_file() && item.path().extension() == ".xml") found.push_back(item.path());
    if (found.empty()) throw std::runtime_error("no .xml file in " + folder.string());
    if (found.size() > 1) throw std::runtime_error("more than one .xml file in " + folder.string());
    return found.front().string();
}

std::string ModificationDay(const fs::path& file)
{
    const auto stamp = std::chrono::file_clock::to_sys(fs::last_write_time(file));
    return UtcText(std::chrono::system_clock::to_time_t(stamp), "%Y-%m-%d");
}

// The OFAC date and where it came from, when no option gives it.
std::pair<std::string, std::string> OfacDate(const fs::path& folder)
{
    const fs::path dateFile = folder / "DATE";
    if (fs::exists(dateFile)) {
        // Only the first ten characters of the trimmed line are kept, so "2021-07-01 note" gives
        // "2021-07-01". RequireListDate checks them later. An empty DATE file falls through to the
        // modification day.
        const std::string line = Trim(ReadWholeFile(dateFile.string()));
        if (!line.empty()) return {line.substr(0, 10), "ofac/DATE"};
    }
    // If sdn.csv is missing, last_write_time throws, and LoadOneList turns this into a
    // ListLoadError for USA.
    return {ModificationDay(folder / "sdn.csv"), "modification day of sdn.csv: no ofac/DATE, no --date-usa"};
}

std::string DateOption(const std::string& list)
{
    std::string lower;
    // "USA" gives "--date-usa", the name used in dateFrom and in the log.
    for (char c : list) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "--date-" + lower;
}

ListSource SourceOf(const std::string& list, const DatedList& loaded, const std::string& from, const std::string& dateFrom)
{
    ListSource s{list, from, loaded.entries.size(), 0, loaded.date, dateFrom};
    // Only searchable aliases are counted, not weakAliases, and these counts are what the shrink
    // check compares.
    for (const auto& e : loaded.entries) s.aliases += e.aliases.size();
    return s;
}

// Every answer carries each list's date, and clients trust an answer only when all three are
// dates: a list served under "yesterday" would make every search fail, or worse, be misread.
void RequireListDate(const std::string& list, const std::string& date, const std::string& dateFrom)
{
    if (!IsCalendarDate(date))
        throw std::runtime_error(list + " list date '" + date + "' (" + dateFrom + ") is not a date yyyy-mm-dd");
}

}  // namespace

bool IsCalendarDate(const std::string& text)
{
    // The digit check comes before std::stoi, so stoi never sees a non-digit.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February gets a 29th day only in leap years: "2024-02-29" passes, while "1900-02-29" fails
    // because 1900 is divisible by 100 and not by 400.
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string ListPathIn(const std::string& code, const std::string& listFolder)
{
    // The USA list is a folder of CSV files, so only the folder is checked here and its files are
    // left to the loader.
    if (code == "USA") {
        if (!fs::is_directory(listFolder)) throw std::runtime_error("list folder " + listFolder + " is missing");
        return listFolder;
    }
    return OnlyXmlFile(listFolder);
}

ListFiles ListFilesIn(const std::string& folder)
{
    // A missing root folder concerns every list, so all three codes are named.
    if (!fs::is_directory(folder)) throw ListLoadError({"USA", "TALEB", "UE"}, "list folder not found: " + folder);
    const fs::path root(folder);
    ListFiles files;
    for (const ListKind& kind : kListKinds) {
        try {
            files.PathOf(kind.code) = ListPathIn(kind.code, (root / kind.folder).string());
        } catch (const std::runtime_error& e) {
            // std::filesystem errors derive from std::runtime_error, so a failing directory scan
            // is also reported against this one list.
            throw ListLoadError({kind.code}, e.what());
        }
    }
    return files;
}

LoadedList LoadOneList(const std::string& code, const std::string& path, const std::map<std::string, std::string>& dates)
{
    try {
        DatedList loaded;
        std::string dateFrom;
        if (code == "USA") {
            loaded.entries = LoadOfacFolder(path);
            std::tie(loaded.date, dateFrom) = OfacDate(path);
        } else if (code == "TALEB") {
            loaded = LoadUnFile(path);
            dateFrom = "dateGenerated";
        } else {
            loaded = LoadEuFile(path);
            dateFrom = "generationDate";
        }
        // An override replaces even a date the file carries. It is checked after this, so a
        // malformed override is refused as well.
        if (const auto given = dates.find(code); given != dates.end()) {
            loaded.date = given->second;
            dateFrom = DateOption(code);
        }
        RequireListDate(code, loaded.date, dateFrom);
        ListSource source = SourceOf(code, loaded, path, dateFrom);
        return {std::move(loaded), std::move(source)};
    } catch (const ListLoadError&) {
        // ListLoadError is itself a std::exception, so without this clause the next one would wrap
        // it again and replace its list codes with this one.
        throw;
    } catch (const std::exception& e) {
        throw ListLoadError({code}, e.what());
    }
}

LoadedLists LoadLists(const ListFiles& files, const std::map<std::string, std::string>& dates)
{
    LoadedLists out;
    for (const ListKind& kind : kListKinds) {
        // The first list that fails ends the whole load by throwing, so no partial set is
        // returned.
        LoadedList one = LoadOneList(kind.code, files.PathOf(kind.code), dates);
        out.sources.push_back(std::move(one.source));
        out.lists.dates[kind.code] = one.list.date;
        out.lists.entries.reserve(out.lists.entries.size() + one.list.entries.size());
        std::move(one.list.entries.begin(), one.list.entries.end(), std::back_inserter(out.lists.entries));
    }
    return out;
}

LoadedLists LoadListFolder(const ListFolderOptions& options) { return LoadLists(ListFilesIn(options.folder), options.dates); }

std::string DescribeSource(const ListSource& s)
{
    return s.list + ": " + std::to_string(s.entries) + " entries, " + std::to_string(s.aliases) + " aliases, list of " +
           s.date + " (" + s.dateFrom + "), from " + s.from;
}

std::string SampleListsFolder()
{
    // Beside the executable in the program directory; in the source tree for tests and tools.
    std::error_code error;
    // If /proc/self/exe cannot be read, error is set and the path built at compile time is used.
    const fs::path beside = fs::read_symlink("/proc/self/exe", error).parent_path() / "liste-servizio";
    if (!error && fs::is_directory(beside)) return beside.string();
    return KIVO_SAMPLE_LISTS_DIR;
}

}  // namespace kivo::service
