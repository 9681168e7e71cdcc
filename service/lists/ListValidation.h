#pragma once
// The checks a fetched list must pass before kivo-liste swaps it in: those the service makes when
// it loads or reloads (whole files, at least one entry, a date, no sudden fall of entries or
// aliases), plus a date that is a real day, not in the future, and not older than the list in use.

#include "lists/ListFolder.h"

#include <ctime>
#include <optional>
#include <string>

namespace kivo::service {

struct ListVerdict {
    std::optional<ListSource> accepted;  // what the new list holds, when it may be swapped in
    std::string refusal;                 // why not, in Italian, otherwise
};

// code: "USA", "TALEB", "UE"; incoming and current are list folders (current may be missing).
ListVerdict ValidateIncomingList(const std::string& code, const std::string& incoming, const std::string& current,
                                 bool acceptShrink, std::time_t now);

}  // namespace kivo::service
