/*
 * Reads the EU consolidated XML export into a DatedList with pugixml. ParseEuExport takes the root
 * and its generation date, and ReadEntity turns each sanctionEntity into a ListEntry of list UE.
 * Small helpers build the texts for aliases, birth data, addresses, documents and regulations.
 * Every attribute is read through Attr, so a missing attribute reads as an empty string and blanks
 * are collapsed. Entities without an id or a name are dropped, and a file with no entity left or
 * no date is refused.
 */
#include "lists/EuLoader.h"

#include "text/StringUtil.h"
#include "text/XmlUtil.h"

#include <pugixml.hpp>

#include <stdexcept>

namespace kivo::service {

namespace {

// pugixml gives an empty value for a missing attribute, so absence and an empty attribute look the
// same to every caller.
std::string Attr(const pugi::xml_node& node, const char* name) { return CollapseWhitespace(node.attribute(name).value()); }

std::string AliasName(const pugi::xml_node& alias)
{
    std::string whole = Attr(alias, "wholeName");
    // The whole name is preferred; only when it is empty are the first, middle and last names
    // joined.
    if (whole.empty())
        whole = JoinNonEmpty({Attr(alias, "firstName"), Attr(alias, "middleName"), Attr(alias, "lastName")}, " ");
    return whole;
}

std::string KindOf(const pugi::xml_node& entity)
{
    const std::string code = Attr(ChildByLocalName(entity, "subjectType"), "code");
    // Any other code, or no subjectType at all, counts as an entity.
    return code == "person" ? "Persona fisica" : "Entità";
}

std::string BirthDate(const pugi::xml_node& b)
{
    std::string when = Attr(b, "birthdate");
    // A full birthdate is converted with ItalianDate; otherwise only the year is shown. Circa goes
    // in front of whichever of the two was found.
    when = when.empty() ? Attr(b, "year") : ItalianDate(when);
    if (!when.empty() && Attr(b, "circa") == "true") when = "circa " + when;
    return when;
}

std::string BirthPlace(const pugi::xml_node& b)
{
    return JoinNonEmpty({Attr(b, "city"), Attr(b, "place"), Attr(b, "region"), Attr(b, "countryDescription")});
}

std::string Address(const pugi::xml_node& a)
{
    return JoinNonEmpty({Attr(a, "street"), Attr(a, "poBox"), Attr(a, "zipCode"), Attr(a, "city"), Attr(a, "place"),
                         Attr(a, "region"), Attr(a, "countryDescription")});
}

IdentityDocument Document(const pugi::xml_node& id)
{
    IdentityDocument d;
    d.type = Attr(id, "identificationTypeDescription");
    // Falls back to the type code when the list gives no description.
    if (d.type.empty()) d.type = Attr(id, "identificationTypeCode");
    d.number = Attr(id, "number");
    d.country = Attr(id, "countryDescription");
    // The issuer comes first, then one Italian word for each flag set to true, then the remarks;
    // JoinNonEmpty leaves the empty ones out.
    std::vector<std::string> notes{Attr(id, "issuedBy")};
    if (Attr(id, "diplomatic") == "true") notes.push_back("diplomatico");
    if (Attr(id, "knownFalse") == "true") notes.push_back("falso");
    if (Attr(id, "knownExpired") == "true") notes.push_back("scaduto");
    if (Attr(id, "reportedLost") == "true") notes.push_back("denunciato smarrito");
    for (const auto& remark : ChildrenByLocalName(id, "remark")) notes.push_back(CollapseWhitespace(remark.text().get()));
    d.note = JoinNonEmpty(notes);
    return d;
}

std::string Regulation(const pugi::xml_node& r)
{
    std::string date = Attr(r, "publicationDate");
    if (!date.empty()) date = "pubblicato il " + ItalianDate(date);
    return JoinNonEmpty({Attr(r, "programme"), Attr(r, "numberTitle"), date});
}

ListEntry ReadEntity(const pugi::xml_node& entity)
{
    ListEntry e;
    e.list = "UE";
    e.id = Attr(entity, "logicalId");
    e.kind = KindOf(entity);
    for (const auto& alias : ChildrenByLocalName(entity, "nameAlias")) {
        const std::string name = AliasName(alias);
        if (name.empty()) continue;
        // The first alias with a name becomes the entry's name and later ones become aliases. An
        // alias is weak only when strong is explicitly "false", so an alias without the attribute
        // counts as strong.
        if (e.name.empty()) e.name = name;
        else if (Attr(alias, "strong") == "false") e.weakAliases.push_back(name);
        else e.aliases.push_back({name, ""});
        // Gender is taken from the first alias that gives M or F; any other value leaves it empty,
        // so the next alias can set it.
        if (e.gender.empty()) e.gender = Attr(alias, "gender") == "M" ? "Maschile" : Attr(alias, "gender") == "F" ? "Femminile" : "";
        // Titles and functions are gathered from every alias, so the same title can appear more
        // than once.
        for (const char* attr : {"title", "function"})
            if (const auto t = Attr(alias, attr); !t.empty()) e.titles.push_back(t);
    }
    for (const auto& b : ChildrenByLocalName(entity, "birthdate")) {
        if (auto d = BirthDate(b); !d.empty()) e.birthDates.push_back(d);
        if (auto p = BirthPlace(b); !p.empty()) e.birthPlaces.push_back(p);
    }
    for (const auto& c : ChildrenByLocalName(entity, "citizenship"))
        if (auto n = Attr(c, "countryDescription"); !n.empty()) e.nationalities.push_back(n);
    for (const auto& id : ChildrenByLocalName(entity, "identification")) e.documents.push_back(Document(id));
    for (const auto& a : ChildrenByLocalName(entity, "address"))
        if (auto text = Address(a); !text.empty()) e.addresses.push_back(text);
    for (const auto& r : ChildrenByLocalName(entity, "regulation")) {
        if (auto text = Regulation(r); !text.empty()) e.programmes.push_back(text);
        // Only the first regulation that has an entry-into-force date gives the listing date.
        if (auto on = Attr(r, "entryIntoForceDate"); !on.empty() && e.listedOn.empty()) e.listedOn.push_back(ItalianDate(on));
    }
    if (const auto ref = Attr(entity, "euReferenceNumber"); !ref.empty()) e.otherFields.emplace_back("Riferimento UE:", ref);
    if (const auto un = Attr(entity, "unitedNationId"); !un.empty()) e.otherFields.emplace_back("Riferimento ONU:", un);
    for (const auto& remark : ChildrenByLocalName(entity, "remark"))
        if (auto text = CollapseWhitespace(remark.text().get()); !text.empty()) e.remarks.push_back(text);
    return e;
}

}  // namespace

DatedList ParseEuExport(std::string_view xml)
{
    pugi::xml_document doc;
    const pugi::xml_node root = ParseListRoot(doc, xml, "export", "EU");
    DatedList out;
    // Only the first ten characters of generationDate, the yyyy-mm-dd part, are kept; a missing
    // attribute gives an empty date, which is caught below.
    out.date = std::string(root.attribute("generationDate").value()).substr(0, 10);
    for (const auto& entity : ChildrenByLocalName(root, "sanctionEntity")) {
        ListEntry e = ReadEntity(entity);
        if (!e.id.empty() && !e.name.empty()) out.entries.push_back(std::move(e));
    }
    // A well-formed file without entries is not a list to screen against.
    if (out.entries.empty()) throw std::runtime_error("the EU file holds no sanctionEntity with a name");
    // This check runs after the entities are read, so a file with neither reports the missing
    // entities.
    if (out.date.size() != 10) throw std::runtime_error("the EU file has no generationDate");
    return out;
}

DatedList LoadEuFile(const std::string& path) { return ParseEuExport(ReadWholeFile(path)); }

}  // namespace kivo::service
