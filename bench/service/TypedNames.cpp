// How a user types a listed name: the listed spelling without accents and punctuation, given
// names first.

#include "RecallCases.h"

#include "text/TextNormalise.h"

namespace kivo::bench {

bool IsPerson(const service::ListEntry& entry) { return entry.kind == "Persona fisica"; }

std::vector<std::string> TypedTokens(const std::string& listedName, bool person)
{
    std::string typed = listedName;
    if (person)
        if (const auto comma = listedName.find(','); comma != std::string::npos)
            typed = listedName.substr(comma + 1) + " " + listedName.substr(0, comma);
    return service::SplitTokens(service::FoldToAscii(typed));
}

std::vector<std::string> SearchableNames(const service::ListEntry& entry)
{
    std::vector<std::string> names{entry.name};
    for (const auto& alias : entry.aliases) names.push_back(alias.name);
    return names;
}

}  // namespace kivo::bench
