/*
 * Answers the JSON name search. It checks q and the optional soglia, runs ListIndex::Search with
 * the settings' hit limit, and writes each hit with the explanation that index.Explain gives for
 * it. Every refusal and every success goes through JsonAnswer, which fills the log fields of
 * EndpointAnswer as well as the body.
 */
#include "protocol/JsonSearch.h"

#include "protocol/JsonText.h"
#include "text/StringUtil.h"
#include "text/TextNormalise.h"

#include <cstdio>
#include <optional>

namespace kivo::service {

namespace {

constexpr std::size_t kMaxSearchedLength = 1000;  // as ric_str
// Below this nearly every name would be a hit: too many to read and too costly to find.
constexpr double kMinThreshold = 0.5;

std::string Number(double value)
{
    char text[32];
    // Fixed with four decimals: 0.9 is written 0.9000, and a score of 0.87654 is written 0.8765.
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::optional<std::string> Parameter(const std::vector<std::pair<std::string, std::string>>& parameters,
                                     std::string_view name)
{
    // When a parameter is repeated, the first pair with that name wins. A missing parameter gives
    // nullopt, which the caller tells apart from an empty value.
    for (const auto& [key, value] : parameters)
        if (key == name) return value;
    return std::nullopt;
}

EndpointAnswer JsonAnswer(int status, std::string body, std::string subject, std::size_t hits = 0)
{
    EndpointAnswer a;
    a.httpStatus = status;
    a.contentType = "application/json; charset=utf-8";
    a.body = std::move(body);
    a.operation = "api/cerca";
    a.subject = std::move(subject);
    a.hits = hits;
    return a;
}

EndpointAnswer Refused(const std::string& reason)
{
    return JsonAnswer(400, "{\"errore\":" + JsonString(reason) + "}\n", reason);
}

// The threshold asked for, or nothing when it is not a number from kMinThreshold to 1.
std::optional<double> ThresholdOf(const std::string& text)
{
    double value = 0.0;
    char rest = 0;
    // %lf%c matches 1 only when nothing follows the number. "0.9" passes, while "0.9x" or "0.9 "
    // scan the extra character and give 2. An empty or non-numeric text gives 0 or EOF.
    if (std::sscanf(text.c_str(), "%lf%c", &value, &rest) != 1) return std::nullopt;
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(value >= kMinThreshold && value <= 1.0)) return std::nullopt;
    return value;
}

std::string HitJson(const ListIndex& index, const std::string& searched, const Hit& hit)
{
    const ListEntry& e = index.lists().entries[hit.entry];
    const MatchExplanation why = index.Explain(searched, hit);
    std::string pairs;
    for (const auto& p : why.pairs) {
        if (!pairs.empty()) pairs += ',';
        pairs += "{\"cercata\":" + JsonString(p.searched) + ",\"in_lista\":" + JsonString(p.listed) +
                 ",\"somiglianza\":" + Number(p.similarity) + "}";
    }
    // documento is true when the hit's variant is kNoVariant. The search page then shows "numero
    // di documento" instead of the word pairs.
    return "{\"lista\":" + JsonString(e.list) + ",\"id\":" + JsonString(e.id) + ",\"nome\":" + JsonString(e.name) +
           ",\"alias\":" + JsonString(why.matchedName) + ",\"documento\":" + (hit.variant == kNoVariant ? "true" : "false") +
           ",\"punteggio\":" + Number(hit.score) + ",\"coppie\":[" + pairs + "]}";
}

}  // namespace

EndpointAnswer AnswerJsonSearch(const std::vector<std::pair<std::string, std::string>>& parameters,
                                const ListIndex& index, const EndpointSettings& settings)
{
    const std::string searched = Parameter(parameters, "q").value_or("");
    // The length is counted in bytes and checked before trimming. A missing q becomes empty and is
    // refused by the next check.
    if (searched.size() > kMaxSearchedLength)
        return Refused("q oltre " + std::to_string(kMaxSearchedLength) + " caratteri");
    if (Trim(searched).empty()) return Refused("q vuoto");
    double threshold = settings.threshold;
    if (const auto asked = Parameter(parameters, "soglia")) {
        const auto parsed = ThresholdOf(*asked);
        if (!parsed) return Refused("soglia non valida (un numero da 0.5 a 1)");
        threshold = *parsed;
    }
    const auto hits = index.Search(searched, threshold, settings.maxHits);
    std::string results;
    for (const Hit& hit : hits) {
        if (!results.empty()) results += ",\n";
        results += HitJson(index, searched, hit);
    }
    std::string body = "{\"cercato\":" + JsonString(searched) + ",\"normalizzato\":" + JsonString(NormaliseLikeClient(searched)) +
                       ",\"soglia\":" + Number(threshold) + ",\"risultati\":[\n" + results + "]}\n";
    return JsonAnswer(200, std::move(body), searched, hits.size());
}

}  // namespace kivo::service
