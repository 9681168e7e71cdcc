#pragma once
// GET /api/cerca?q=...&soglia=...: the name search for other programs and for the service's page,
// answered in JSON with the reasons of each hit (the listed name or alias that matched, the score
// and the pairs of words that made it). Independent of the HTTP server: parameters in, answer out.

#include "matching/ListIndex.h"
#include "protocol/SoapEndpoint.h"

#include <string>
#include <utility>
#include <vector>

namespace kivo::service {

inline constexpr const char* kJsonSearchPath = "/api/cerca";

// parameters are the query's name=value pairs, decoded. A missing or blank q, one too long or a
// soglia that is not a number from 0.5 to 1 is answered 400 with {"errore": reason}.
EndpointAnswer AnswerJsonSearch(const std::vector<std::pair<std::string, std::string>>& parameters,
                                const ListIndex& index, const EndpointSettings& settings);

}  // namespace kivo::service
