/*
 * Turns the service's SOAP answers into records with pugixml. LoadAnswer is the shared first step
 * of each public parser: it re-encodes a windows-1252 answer, parses it and fills AnswerState. A
 * parse failure ends with an empty result, while an answer with a Fault is still read for content.
 * NodeText gives every text value, flattening an element's subtree.
 */
#include "search/AnswerParsing.h"

#include "search/AnswerEncoding.h"

#include <pugixml.hpp>

namespace {

bool IsTextNode(const pugi::xml_node& node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The text of a node as a whole: its own text, or all the text below it for an element. Walked
// without recursion: an answer may nest elements deeper than any stack would hold.
QString NodeText(const pugi::xml_node& root)
{
    // A text node is its own value; for "<a>x<b>y</b>z</a>" the walk below gives "xyz", and
    // comments add nothing.
    if (IsTextNode(root))
        return QString::fromUtf8(root.value());
    QByteArray text;
    pugi::xml_node node = root.first_child();
    while (node) {
        if (IsTextNode(node))
            text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbing stops at root, so the walk never reaches root's siblings.
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root)
            break;
        node = node.next_sibling();
    }
    return QString::fromUtf8(text);
}

bool CarriesText(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element || IsTextNode(node);
}

// The reason a SOAP Fault gives (1.2: Reason/Text, 1.1: faultstring), or all its text.
std::optional<QString> FaultReason(const pugi::xml_document& document)
{
    // local-name() matches Fault, Text and faultstring whatever their namespace prefix; the first
    // Fault in document order is used.
    const pugi::xpath_node fault = document.select_node("//*[local-name()='Fault']");
    if (!fault)
        return std::nullopt;
    const pugi::xpath_node reason =
        fault.node().select_node(".//*[local-name()='Text' or local-name()='faultstring']");
    // With neither child, the whole Fault's text is the reason; the trimmed result may be empty.
    return NodeText(reason ? reason.node() : fault.node()).trimmed();
}

// Loads the answer and notes whether it is XML at all and whether it is a Fault.
bool LoadAnswer(pugi::xml_document& document, const QByteArray& answer, AnswerState* state)
{
    *state = {};
    const std::optional<QByteArray> recoded = Cp1252AnswerAsUtf8(answer);
    const QByteArray& bytes = recoded ? *recoded : answer;
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.constData(), size_t(bytes.size()), pugi::parse_default, recoded ? pugi::encoding_utf8 : pugi::encoding_auto);
    if (!result) {
        state->parseError =
            QStringLiteral("%1 (posizione %2)").arg(QString::fromUtf8(result.description())).arg(result.offset);
        return false;
    }
    state->fault = FaultReason(document);
    return true;
}

IndexRecord ReadIndexRecord(const pugi::xml_node& indice)
{
    IndexRecord record;
    // A repeated child overwrites the earlier one, so the last of each name wins, and other
    // children are ignored.
    for (const pugi::xml_node& child : indice.children()) {
        const std::string_view name = child.name();
        if (name == "nome")
            record.nome = NodeText(child);
        else if (name == "dborigine")
            record.dborigine = NodeText(child);
        else if (name == "id_db_origine")
            record.idDbOrigine = NodeText(child);
    }
    return record;
}

std::vector<IndexRecord> ChildRecords(const pugi::xml_node& parent)
{
    std::vector<IndexRecord> records;
    for (const pugi::xml_node& child : parent.children("indice"))
        records.push_back(ReadIndexRecord(child));
    return records;
}

}  // namespace

std::vector<IndexRecord> ParseIndexAnswer(const QByteArray& answer, AnswerState* state)
{
    pugi::xml_document document;
    if (!LoadAnswer(document, answer, state))
        return {};
    std::vector<IndexRecord> records;
    // Matches every indice element below some element at any depth, including one nested inside
    // another indice.
    for (const pugi::xpath_node& selected : document.select_nodes("//*/indice"))
        records.push_back(ReadIndexRecord(selected.node()));
    return records;
}

BatchAnswer ParseBatchAnswer(const QByteArray& answer, AnswerState* state)
{
    pugi::xml_document document;
    if (!LoadAnswer(document, answer, state))
        return {};
    BatchAnswer batch;
    // Only the first cerca_lottoResult is read; without one the node is empty and so is the batch.
    // Each esito adds one outcome, and a later date element replaces an earlier one's records.
    const pugi::xpath_node result = document.select_node("//*/cerca_lottoResult");
    for (const pugi::xml_node& child : result.node().children()) {
        const std::string_view name = child.name();
        if (name == "esito")
            batch.outcomes.push_back(ChildRecords(child));
        else if (name == "date")
            batch.dates = ChildRecords(child);
    }
    return batch;
}

QStringList ParseDetailAnswer(const QByteArray& answer, AnswerState* state)
{
    pugi::xml_document document;
    if (!LoadAnswer(document, answer, state))
        return {};
    QStringList lines;
    for (const pugi::xpath_node& selected : document.select_nodes("//*/cerca_dettaglioResult")) {
        for (const pugi::xml_node& child : selected.node().children()) {
            // Comments and processing instructions are skipped, while an empty element still
            // yields an empty line.
            if (CarriesText(child))
                lines << NodeText(child);
        }
    }
    return lines;
}
