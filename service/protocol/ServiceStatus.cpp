/*
 * Builds the /stato JSON from the served lists, the refused reloads and the service facts, with
 * one object per list keyed by its public name. The outer loop over kListKinds fixes the order of
 * the lists. A source whose code matches no kind is left out.
 */
#include "protocol/ServiceStatus.h"

#include "protocol/JsonText.h"

#include <filesystem>

namespace kivo::service {

namespace {

std::string RelativeName(const std::string& file, const std::string& folder)
{
    namespace fs = std::filesystem;
    // Example: folder /data/liste and file /data/liste/ue/voci.xml give ue/voci.xml. A file in
    // /tmp gives a path starting with .., so it falls back to the bare file name, as an empty
    // result does.
    const fs::path relative = fs::path(file).lexically_normal().lexically_relative(fs::path(folder).lexically_normal());
    if (relative.empty() || *relative.begin() == "..") return fs::path(file).filename().string();
    return relative.string();
}

std::string RefusalJson(const std::map<std::string, ReloadRefusal>& refusals, const std::string& code)
{
    const auto found = refusals.find(code);
    // null when no reload of this list was refused.
    if (found == refusals.end()) return "null";
    return "{\"ora\":" + JsonString(found->second.time) + ",\"motivo\":" + JsonString(found->second.reason) + "}";
}

std::string ListJson(const ListSource& source, const std::string& loadedAt, const std::string& refusal,
                     const std::string& folder)
{
    return "{\"data\":" + JsonString(source.date) + ",\"voci\":" + std::to_string(source.entries) +
           ",\"alias\":" + std::to_string(source.aliases) + ",\"nomi\":" + std::to_string(source.entries + source.aliases) +
           ",\"caricata\":" + JsonString(loadedAt) + ",\"file\":" + JsonString(RelativeName(source.from, folder)) +
           ",\"origine_data\":" + JsonString(source.dateFrom) + ",\"ricarica_rifiutata\":" + refusal + "}";
}

}  // namespace

std::string StatusJson(const ServedLists& lists, const std::map<std::string, ReloadRefusal>& refusals,
                       const ServiceFacts& facts)
{
    std::string body;
    for (const ListKind& kind : kListKinds)
        for (const ListSource& source : lists.sources) {
            if (source.list != kind.code) continue;
            body += (body.empty() ? "" : ",") + JsonString(kind.publicName) + ":" +
                    ListJson(source, lists.loadedAt, RefusalJson(refusals, kind.code), facts.listFolder);
        }
    return "{\"versione\":" + JsonString(facts.version) + ",\"avviato\":" + JsonString(facts.startedAt) +
           ",\"liste\":{" + body + "}}\n";
}

}  // namespace kivo::service
