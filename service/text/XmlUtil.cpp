/*
 * Wraps pugixml so list files are read whatever namespace prefix their elements carry:
 * ParseListRoot checks the root element, and the lookups compare only the part of a name after its
 * colon.
 */
#include "text/XmlUtil.h"

#include "text/StringUtil.h"

#include <stdexcept>

namespace kivo::service {

pugi::xml_node ParseListRoot(pugi::xml_document& doc, std::string_view xml, std::string_view rootName,
                             const std::string& listName)
{
    // The tree lives in doc, so the returned root and every node reached from it stay valid only
    // while doc does.
    const auto parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) throw std::runtime_error(listName + " list is not XML: " + parsed.description());
    const pugi::xml_node root = doc.document_element();
    if (LocalName(root) != rootName)
        throw std::runtime_error(listName + " list: the root element is not " + std::string(rootName));
    return root;
}

std::string_view LocalName(const pugi::xml_node& node)
{
    const std::string_view name = node.name();
    const auto colon = name.find(':');
    // Cut at the first colon; a name without one comes back whole.
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node ChildByLocalName(const pugi::xml_node& parent, std::string_view name)
{
    // Text, comment and other non-element children are skipped.
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && LocalName(child) == name) return child;
    return {};
}

std::vector<pugi::xml_node> ChildrenByLocalName(const pugi::xml_node& parent, std::string_view name)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && LocalName(child) == name) out.push_back(child);
    return out;
}

std::string ChildText(const pugi::xml_node& parent, std::string_view name)
{
    // When no child matches, the empty node yields empty text and so an empty string.
    return Trim(ChildByLocalName(parent, name).text().get());
}

}  // namespace kivo::service
