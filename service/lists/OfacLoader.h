#pragma once
// The US Treasury SDN list from its legacy CSV files: sdn.csv (entries), alt.csv (aliases),
// add.csv (addresses). The files carry no date: the list date is a setting.

#include "lists/ListEntry.h"

#include <string>
#include <string_view>
#include <vector>

namespace kivo::service {

// Entries of list "USA" from the three file texts. Throws std::runtime_error when a file is not
// whole: a row that is not a record of its file, an unclosed quote, no entry at all, or aliases
// and addresses of entries that sdn.csv does not hold.
std::vector<ListEntry> ParseOfac(std::string_view sdnCsv, std::string_view altCsv, std::string_view addCsv);

// Reads sdn.csv, alt.csv and add.csv of a folder; all three must be there.
std::vector<ListEntry> LoadOfacFolder(const std::string& folder);

// Sorts one remarks item of the SDN file ("DOB 10 Dec 1948", "Passport 1084010 (Egypt)", ...)
// into the entry's fields.
void ApplyOfacRemark(std::string item, ListEntry& entry);

}  // namespace kivo::service
