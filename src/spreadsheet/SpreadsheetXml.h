#pragma once
// XML of zipped workbooks: parsing with a clear failure, and names compared without their prefix
// (writers choose prefixes freely: "x:c" and "c" are the same cell).

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

// Throws SheetFailure (Damaged) naming `member` when the text is not well-formed XML.
void ParseXml(pugi::xml_document& document, const QByteArray& bytes, const QString& member);

// The element's name without its namespace prefix.
const char* LocalName(const pugi::xml_node& node);
bool IsNamed(const pugi::xml_node& node, const char* localName);
// The first child element with that local name (or an empty node).
pugi::xml_node Child(const pugi::xml_node& node, const char* localName);
// The attribute with that local name, whatever its prefix (or an empty attribute).
pugi::xml_attribute Attribute(const pugi::xml_node& node, const char* localName);
