/*
 * Helpers over pugixml for the small parts of a workbook that are parsed whole. ParseXml throws
 * Damaged carrying pugixml's description. The lookups compare names only after the first colon.
 * Child and Attribute return an empty handle when nothing matches, which pugixml lets callers
 * chain without checks.
 */
#include "spreadsheet/SpreadsheetXml.h"

#include "spreadsheet/SpreadsheetFormats.h"

#include <cstring>

namespace {

// Everything after the first colon: "x:c" gives "c", and "c" stays "c".
const char* WithoutPrefix(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

}  // namespace

void ParseXml(pugi::xml_document& document, const QByteArray& bytes, const QString& member)
{
    const pugi::xml_parse_result result = document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!result)
        throw SheetFailure{SheetProblem::Damaged, QStringLiteral("%1: %2").arg(member, QString::fromUtf8(result.description()))};
}

const char* LocalName(const pugi::xml_node& node)
{
    return WithoutPrefix(node.name());
}

bool IsNamed(const pugi::xml_node& node, const char* localName)
{
    // Only element nodes can match, so text and comment nodes never do.
    return node.type() == pugi::node_element && std::strcmp(LocalName(node), localName) == 0;
}

pugi::xml_node Child(const pugi::xml_node& node, const char* localName)
{
    for (pugi::xml_node child : node.children()) {
        if (IsNamed(child, localName))
            return child;
    }
    return {};
}

pugi::xml_attribute Attribute(const pugi::xml_node& node, const char* localName)
{
    for (pugi::xml_attribute attribute : node.attributes()) {
        if (std::strcmp(WithoutPrefix(attribute.name()), localName) == 0)
            return attribute;
    }
    return {};
}
