#pragma once
// A folder of lists: ofac/ (sdn.csv, alt.csv, add.csv), un/ (the consolidated XML) and eu/ (the
// Financial Sanctions Files XML). All three must be there and whole: a screening service that
// answers "not listed" from a missing or half-read list is worse than one that does not start.

#include "lists/ListEntry.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kivo::service {

struct ListFolderOptions {
    std::string folder;
    // List code -> yyyy-mm-dd, overriding the date read from the files. The OFAC files carry no
    // date: without an override it comes from ofac/DATE (one line yyyy-mm-dd) or, failing that,
    // from the modification day of sdn.csv (and the log says so).
    std::map<std::string, std::string> dates;
};

// Where each list is read from.
struct ListFiles {
    std::string ofacFolder;  // holds sdn.csv, alt.csv and add.csv
    std::string unFile;
    std::string euFile;

    std::string& PathOf(const std::string& code) { return code == "USA" ? ofacFolder : code == "TALEB" ? unFile : euFile; }
    const std::string& PathOf(const std::string& code) const { return const_cast<ListFiles*>(this)->PathOf(code); }
};

// What one list holds and where it came from, for the log and the service's page.
struct ListSource {
    std::string list;  // "USA", "TALEB", "UE"
    std::string from;  // the folder or file read
    std::size_t entries = 0;
    std::size_t aliases = 0;
    std::string date;
    std::string dateFrom;  // "dateGenerated", "ofac/DATE", "--date-usa", ...
};

struct LoadedLists {
    ListSet lists;
    std::vector<ListSource> sources;
};

// The three lists: the code used inside the service, its folder, and the name other programs
// read ("ONU" for the UN 1267 list).
struct ListKind {
    const char* code;
    const char* folder;
    const char* publicName;
};
inline constexpr ListKind kListKinds[] = {{"USA", "ofac", "USA"}, {"TALEB", "un", "ONU"}, {"UE", "eu", "UE"}};

// A list that cannot be served, with the lists it concerns (every list when the folder itself is
// wrong), so that a refusal can be told list by list.
class ListLoadError : public std::runtime_error {
public:
    ListLoadError(std::vector<std::string> lists, const std::string& what)
        : std::runtime_error(what), lists_(std::move(lists)) {}
    const std::vector<std::string>& lists() const { return lists_; }

private:
    std::vector<std::string> lists_;
};

// One list read from its place (the ofac folder, or the XML file of un/ or eu/).
struct LoadedList {
    DatedList list;
    ListSource source;
};

// The files of the three lists in a folder; throws std::runtime_error when one is missing.
ListFiles ListFilesIn(const std::string& folder);

// Where list `code` is read from in its own folder: the ofac folder itself, or the one .xml file
// of un/ or eu/. Throws std::runtime_error when it is not there.
std::string ListPathIn(const std::string& code, const std::string& listFolder);

// Throws ListLoadError when a file is unreadable, malformed, undated or holds no entry. `dates`
// overrides the list's own date (list code -> yyyy-mm-dd).
LoadedList LoadOneList(const std::string& code, const std::string& path, const std::map<std::string, std::string>& dates);

// Throws ListLoadError when a file is unreadable, malformed or holds no entry.
LoadedLists LoadLists(const ListFiles& files, const std::map<std::string, std::string>& dates);
LoadedLists LoadListFolder(const ListFolderOptions& options);

// One line for the log: "USA: 8976 entries, 11910 aliases, list of 2021-07-01 (--date-usa), from ...".
std::string DescribeSource(const ListSource& source);

// The folder that the service reads by default: the shipped sample lists, from liste-servizio/
// beside the executable when it is there, else from the source tree.
std::string SampleListsFolder();

// yyyy-mm-dd naming a day of the calendar (from 1900): the only date a list may be served under.
bool IsCalendarDate(const std::string& date);

}  // namespace kivo::service
