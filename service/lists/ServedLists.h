#pragma once
// The lists a server answers from: the index, and what was read to build it (for its page).

#include "lists/ListFolder.h"
#include "matching/ListIndex.h"

#include <memory>
#include <string>
#include <vector>

namespace kivo::service {

struct ServedLists {
    std::shared_ptr<const ListIndex> index;
    std::vector<ListSource> sources;  // empty when the index was built otherwise (tests)
    std::string summary;              // "lists loaded in ... ms: ..." for the log
    std::string loadedAt;             // UTC, "2026-12-13T06:00:00Z"
};

}  // namespace kivo::service
