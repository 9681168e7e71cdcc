/*
 * Reads a SOAP 1.2 request with pugixml and writes the answers. ParseSoapRequest checks the
 * envelope, its namespace and the operation's namespace, then hands the operation element to
 * ReadSearch, ReadDetail or ReadBatch. These fill SoapRequest, or set SoapFault through Fail.
 * Every answer writer starts from AppendEnvelopeBody, adds the operation's response in the service
 * namespace and serialises it without indentation.
 */
#include "protocol/SoapMessages.h"

#include "text/StringUtil.h"
#include "text/TextNormalise.h"
#include "text/XmlUtil.h"

#include <pugixml.hpp>

#include <string>

namespace kivo::service {

namespace {

constexpr std::size_t kMaxSearchedLength = 1000;  // what the client sends at most
// Applies to dborigine and id_db_origine after trimming.
constexpr std::size_t kMaxIdLength = 64;

// The namespace URI in scope for a prefix ("" = the default namespace) at this element.
std::string NamespaceOf(pugi::xml_node node)
{
    // Example: for soap:Envelope the attribute looked for is xmlns:soap, and for cerca_indice it
    // is xmlns. The nearest ancestor that declares it wins; with none, the result is empty.
    const std::string_view name = node.name();
    const auto colon = name.find(':');
    const std::string attribute =
        colon == std::string_view::npos ? std::string("xmlns") : "xmlns:" + std::string(name.substr(0, colon));
    for (; node; node = node.parent())
        if (const auto a = node.attribute(attribute.c_str())) return a.value();
    return {};
}

pugi::xml_node FirstElementChild(const pugi::xml_node& parent)
{
    // Text, comments and other non-element nodes before the operation are skipped. A null parent
    // gives a null node.
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return c;
    return {};
}

// Text that can go back into an answer as it is: well-formed UTF-8 without control characters.
bool IsCleanText(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = NextCodePoint(text, pos);
        // A U+FFFD from NextCodePoint is refused, as are C0 controls and DEL.
        if (cp == 0xFFFD || cp < 0x20 || cp == 0x7F) return false;
    }
    return true;
}

bool Fail(SoapFault& fault, std::string reason)
{
    // Every fault raised while parsing is a sender fault, so the endpoint answers it with 400.
    fault = {true, std::move(reason)};
    return false;
}

// What keeps a searched element from being searched; empty when nothing does.
std::string SearchedProblem(const std::string& searched)
{
    // Bytes are counted before trimming, so 1001 spaces are refused as too long, not as empty.
    if (searched.size() > kMaxSearchedLength) return "ric_str oltre " + std::to_string(kMaxSearchedLength) + " caratteri";
    if (Trim(searched).empty()) return "ric_str vuoto";
    return {};
}

bool ReadSearch(const pugi::xml_node& operation, SoapRequest& request, SoapFault& fault)
{
    const pugi::xml_node ricStr = ChildByLocalName(operation, "ric_str");
    if (!ricStr) return Fail(fault, "cerca_indice senza ric_str");
    request.operation = SoapRequest::Operation::SearchIndex;
    // text().get() gives the element's first text child, or an empty string when there is none. An
    // empty ric_str is therefore refused as empty rather than as missing.
    request.searched = ricStr.text().get();
    if (std::string problem = SearchedProblem(request.searched); !problem.empty()) return Fail(fault, std::move(problem));
    return true;
}

// Every element must be searchable: a batch is answered whole or refused whole, so that no element
// is ever taken for searched when it was not.
bool ReadBatch(const pugi::xml_node& operation, SoapRequest& request, SoapFault& fault)
{
    request.operation = SoapRequest::Operation::SearchBatch;
    for (pugi::xml_node c = operation.first_child(); c; c = c.next_sibling()) {
        // Other elements and non-element children are ignored, and the ric_str values keep their
        // document order.
        if (c.type() != pugi::node_element || LocalName(c) != "ric_str") continue;
        // The count is checked before adding, so at most kMaxBatchElements are accepted and the
        // next one is refused.
        if (request.batch.size() == kMaxBatchElements)
            return Fail(fault, "cerca_lotto oltre " + std::to_string(kMaxBatchElements) + " ric_str");
        request.batch.emplace_back(c.text().get());
        if (std::string problem = SearchedProblem(request.batch.back()); !problem.empty())
            return Fail(fault, problem + " (elemento " + std::to_string(request.batch.size()) + ")");
    }
    if (request.batch.empty()) return Fail(fault, "cerca_lotto senza ric_str");
    return true;
}

bool ReadDetail(const pugi::xml_node& operation, SoapRequest& request, SoapFault& fault)
{
    const pugi::xml_node idx = ChildByLocalName(operation, "idx");
    if (!idx) return Fail(fault, "cerca_dettaglio senza idx");
    request.operation = SoapRequest::Operation::Detail;
    request.list = Trim(ChildText(idx, "dborigine"));
    request.id = Trim(ChildText(idx, "id_db_origine"));
    // Emptiness is checked after trimming, so an id made only of spaces counts as missing.
    if (request.list.empty() || request.id.empty()) return Fail(fault, "idx senza dborigine o id_db_origine");
    if (request.list.size() > kMaxIdLength || request.id.size() > kMaxIdLength)
        return Fail(fault, "dborigine o id_db_origine troppo lungo");
    // Checked last, so an overlong value is reported as too long even when it also has bad
    // characters.
    if (!IsCleanText(request.list) || !IsCleanText(request.id))
        return Fail(fault, "dborigine o id_db_origine con caratteri non validi");
    return true;
}

pugi::xml_node AppendEnvelopeBody(pugi::xml_document& doc)
{
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    auto envelope = doc.append_child("soap:Envelope");
    // The soap prefix is bound to the same SOAP 1.2 namespace that ParseSoapRequest requires.
    envelope.append_attribute("xmlns:soap") = std::string(kSoap12Namespace).c_str();
    envelope.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    envelope.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
    return envelope.append_child("soap:Body");
}

// Straight into the answer's string: a string stream per answer cost more than the writing.
class StringWriter : public pugi::xml_writer {
public:
    // pugixml may call write several times for one document, and each chunk is appended.
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

std::string Serialise(const pugi::xml_document& doc)
{
    StringWriter out;
    // No indentation: a blank between the result's children would be one more detail line.
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(out.text);
}

void AppendRecord(pugi::xml_node& result, const std::string& name, const std::string& list, const std::string& id)
{
    auto record = result.append_child("indice");
    record.append_child("nome").text().set(name.c_str());
    record.append_child("dborigine").text().set(list.c_str());
    record.append_child("id_db_origine").text().set(id.c_str());
}

}  // namespace

bool ParseSoapRequest(std::string_view body, const std::string& serviceNamespace, SoapRequest& request,
                      SoapFault& fault)
{
    pugi::xml_document doc;
    const auto parsed = doc.load_buffer(body.data(), body.size());
    if (!parsed) return Fail(fault, std::string("XML non valido: ") + parsed.description());
    const pugi::xml_node envelope = doc.document_element();
    // Both the local name and the namespace must match, whatever prefix the client used.
    if (LocalName(envelope) != "Envelope" || NamespaceOf(envelope) != kSoap12Namespace)
        return Fail(fault, "il documento non e' una busta SOAP 1.2");
    const pugi::xml_node soapBody = ChildByLocalName(envelope, "Body");
    const pugi::xml_node operation = FirstElementChild(soapBody);
    // This also covers a missing Body, since a null Body has no first element child.
    if (!operation) return Fail(fault, "busta SOAP senza Body o senza operazione");
    // An exact string comparison: a namespace that differs only by a trailing slash is refused.
    if (NamespaceOf(operation) != serviceNamespace)
        return Fail(fault, "namespace dell'operazione diverso da " + serviceNamespace);
    if (LocalName(operation) == "cerca_indice") return ReadSearch(operation, request, fault);
    if (LocalName(operation) == "cerca_dettaglio") return ReadDetail(operation, request, fault);
    if (LocalName(operation) == "cerca_lotto") return ReadBatch(operation, request, fault);
    const std::string_view name = LocalName(operation);
    // The unknown name is echoed only when it is clean text, so the fault's reason stays
    // well-formed.
    return Fail(fault, "operazione sconosciuta" + (IsCleanText(name) ? ": " + std::string(name) : std::string()));
}

std::string SearchIndexAnswer(const std::vector<IndexRecord>& hits, const std::map<std::string, std::string>& dates,
                              const std::string& serviceNamespace)
{
    pugi::xml_document doc;
    auto response = AppendEnvelopeBody(doc).append_child("cerca_indiceResponse");
    response.append_attribute("xmlns") = serviceNamespace.c_str();
    auto result = response.append_child("cerca_indiceResult");
    for (const auto& hit : hits) AppendRecord(result, hit.name, hit.list, hit.id);
    // With no hits, one placeholder record named kNoResultName, with a blank list and id, stands
    // in, so the result is never empty.
    if (hits.empty()) AppendRecord(result, std::string(kNoResultName), " ", " ");
    // Then comes one record per list date, in the map's key order. For list UE the name is
    // __DB_UE, dborigine is UE, and id_db_origine is the date followed by T00:00:00.
    for (const auto& [list, date] : dates) AppendRecord(result, "__DB_" + list, list, date + "T00:00:00");
    return Serialise(doc);
}

std::string SearchBatchAnswer(const std::vector<std::vector<IndexRecord>>& hitsPerElement,
                              const std::map<std::string, std::string>& dates, const std::string& serviceNamespace)
{
    pugi::xml_document doc;
    auto response = AppendEnvelopeBody(doc).append_child("cerca_lottoResponse");
    response.append_attribute("xmlns") = serviceNamespace.c_str();
    auto result = response.append_child("cerca_lottoResult");
    for (const auto& hits : hitsPerElement) {
        auto outcome = result.append_child("esito");
        // One esito per searched element, in request order. An element without hits gets an empty
        // esito, with no placeholder.
        for (const auto& hit : hits) AppendRecord(outcome, hit.name, hit.list, hit.id);
    }
    // The list dates go once, in their own date element after every esito, rather than mixed with
    // any element's hits.
    auto dated = result.append_child("date");
    for (const auto& [list, date] : dates) AppendRecord(dated, "__DB_" + list, list, date + "T00:00:00");
    return Serialise(doc);
}

std::string DetailAnswer(const std::vector<std::string>& lines, const std::string& serviceNamespace)
{
    pugi::xml_document doc;
    auto response = AppendEnvelopeBody(doc).append_child("cerca_dettaglioResponse");
    response.append_attribute("xmlns") = serviceNamespace.c_str();
    auto result = response.append_child("cerca_dettaglioResult");
    // One string element per line, in order.
    for (const auto& line : lines) result.append_child("string").text().set(line.c_str());
    return Serialise(doc);
}

std::string FaultAnswer(const SoapFault& fault)
{
    pugi::xml_document doc;
    auto f = AppendEnvelopeBody(doc).append_child("soap:Fault");
    // soap:Sender for client faults, soap:Receiver otherwise.
    f.append_child("soap:Code").append_child("soap:Value").text().set(fault.senderFault ? "soap:Sender" : "soap:Receiver");
    auto text = f.append_child("soap:Reason").append_child("soap:Text");
    text.append_attribute("xml:lang") = "it";
    text.text().set(fault.reason.c_str());
    return Serialise(doc);
}

}  // namespace kivo::service
