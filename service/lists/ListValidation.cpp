/*
 * Loads the fetched list the way the service would and refuses it on a load error or a date that
 * is not a calendar day or lies past tomorrow in UTC. When a readable list is in use, it also
 * refuses a date older than that list's, or a sudden fall in entries or aliases unless
 * acceptShrink is set.
 */
#include "lists/ListValidation.h"

#include "lists/ListShrinkCheck.h"
#include "text/StringUtil.h"

#include <filesystem>

namespace kivo::service {

namespace {

std::optional<ListSource> LoadCurrent(const std::string& code, const std::string& current)
{
    // Without a usable list in use, only the checks on the new list alone apply.
    if (!std::filesystem::exists(current)) return std::nullopt;
    try {
        return LoadOneList(code, ListPathIn(code, current), {}).source;
    } catch (const std::exception&) {
        return std::nullopt;  // a broken list in use is no measure for the new one
    }
}

std::string FallText(const ListSource& before, const ListSource& now)
{
    return "voci da " + std::to_string(before.entries) + " a " + std::to_string(now.entries) + ", alias da " +
           std::to_string(before.aliases) + " a " + std::to_string(now.aliases);
}

}  // namespace

ListVerdict ValidateIncomingList(const std::string& code, const std::string& incoming, const std::string& current,
                                 bool acceptShrink, std::time_t now)
{
    ListSource fresh;
    try {
        fresh = LoadOneList(code, ListPathIn(code, incoming), {}).source;
    } catch (const std::exception& e) {
        return {std::nullopt, std::string("file non valido (dettaglio: ") + e.what() + ")"};
    }
    if (!IsCalendarDate(fresh.date)) return {std::nullopt, "data della lista non valida: '" + fresh.date + "'"};
    // A day of grace: the publisher's clock and time zone are not ours.
    if (fresh.date > UtcText(now + 24 * 60 * 60, "%Y-%m-%d"))
        return {std::nullopt, "data della lista nel futuro: " + fresh.date};
    if (const auto inUse = LoadCurrent(code, current)) {
        // An equal date passes.
        if (IsCalendarDate(inUse->date) && fresh.date < inUse->date)
            return {std::nullopt, "lista del " + fresh.date + ", più vecchia di quella in uso del " + inUse->date};
        if (!acceptShrink && !SuddenFall({*inUse}, {fresh}).empty())
            return {std::nullopt, "la lista ha perso più di un decimo delle voci o degli alias (" + FallText(*inUse, fresh) +
                                      "); --accetta-calo la accetta"};
    }
    return {fresh, {}};
}

}  // namespace kivo::service
