#pragma once
// GET /stato: what the service serves, for the desktop's status bar and for monitoring. Small and
// computed from what the service already holds, so that it may be asked often.

#include "lists/ServedLists.h"

#include <map>
#include <string>

namespace kivo::service {

inline constexpr const char* kStatusPath = "/stato";
inline constexpr const char* kTimestampFormat = "%Y-%m-%dT%H:%M:%SZ";

// A reload that was refused: the lists in use stayed.
struct ReloadRefusal {
    std::string time;  // UTC, kTimestampFormat
    std::string reason;
};

struct ServiceFacts {
    std::string version;
    std::string startedAt;   // UTC, kTimestampFormat
    std::string listFolder;  // files are named relative to it, so no server folder is shown
};

// {"versione", "avviato", "liste": {"UE"|"USA"|"ONU": {"data", "voci", "alias", "nomi",
// "caricata", "file", "origine_data", "ricarica_rifiutata": {"ora", "motivo"} or null}}}.
// refusals: list code -> the last refused reload that concerned it.
std::string StatusJson(const ServedLists& lists, const std::map<std::string, ReloadRefusal>& refusals,
                       const ServiceFacts& facts);

}  // namespace kivo::service
