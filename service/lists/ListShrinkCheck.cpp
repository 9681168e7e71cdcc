/*
 * Compares the entry and alias counts of newly loaded lists with those of the lists in use,
 * pairing them by list code. It reports each list whose count fell by more than
 * kLargestAcceptedFall.
 */
#include "lists/ListShrinkCheck.h"

namespace kivo::service {

namespace {

bool FellTooFar(std::size_t before, std::size_t after)
{
    // With before 1000 the limit is 900: 899 is a fall and 900 is not. Growth is never a fall, and
    // neither is anything from a before of 0.
    return static_cast<double>(after) < static_cast<double>(before) * (1.0 - kLargestAcceptedFall);
}

std::string Fall(const char* what, std::size_t before, std::size_t after)
{
    return std::to_string(before) + " -> " + std::to_string(after) + " " + what;
}

}  // namespace

std::string SuddenFall(const std::vector<ListSource>& inUse, const std::vector<ListSource>& loaded)
{
    std::string reasons;
    for (const ListSource& now : loaded)
        for (const ListSource& before : inUse) {
            // A list present on only one side is never compared.
            if (before.list != now.list) continue;
            std::string clause;
            if (FellTooFar(before.entries, now.entries)) clause = Fall("entries", before.entries, now.entries);
            if (FellTooFar(before.aliases, now.aliases))
                clause += (clause.empty() ? "" : ", ") + Fall("aliases", before.aliases, now.aliases);
            if (!clause.empty()) reasons += (reasons.empty() ? "" : "; ") + now.list + " " + clause;
        }
    return reasons;
}

std::vector<std::string> ListsThatFell(const std::vector<ListSource>& inUse, const std::vector<ListSource>& loaded)
{
    std::vector<std::string> fell;
    for (const ListSource& now : loaded)
        if (!SuddenFall(inUse, {now}).empty()) fell.push_back(now.list);
    return fell;
}

}  // namespace kivo::service
