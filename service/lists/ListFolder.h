#pragma once
// A folder of lists: ofac/ (sdn.csv, alt.csv, add.csv), un/ (the consolidated XML) and eu/ (the
// Financial Sanctions Files XML). All three must be there and whole: a screening service that
// answers "not listed" from a missing or half-read list is worse than one that does not start.

#include "lists/ListEntry.h"

#include <map>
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

// The files of the three lists in a folder; throws std::runtime_error when one is missing.
ListFiles ListFilesIn(const std::string& folder);

// Throws std::runtime_error when a file is unreadable, malformed or holds no entry.
LoadedLists LoadLists(const ListFiles& files, const std::map<std::string, std::string>& dates);
LoadedLists LoadListFolder(const ListFolderOptions& options);

// One line for the log: "USA: 8976 entries, 11910 aliases, list of 2021-07-01 (--date-usa), from ...".
std::string DescribeSource(const ListSource& source);

// The folder that the service reads by default: the shipped sample lists, from liste-servizio/
// beside the executable when it is there, else from the source tree.
std::string SampleListsFolder();

}  // namespace kivo::service
