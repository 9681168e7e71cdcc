/*
 * Turns one SOAP request body into an EndpointAnswer. ParseSoapRequest checks the body; a failure
 * becomes a fault, and a valid request goes to one of three handlers that query ListIndex and
 * build the envelope with the SoapMessages writers. Each handler also sets the log fields
 * operation, subject and hits. The WSDL and the HTML home page are written here too, with the
 * address and the list lines escaped.
 */
#include "protocol/SoapEndpoint.h"

#include "lists/DetailLines.h"
#include "protocol/SearchBox.h"
#include "protocol/SoapMessages.h"

namespace kivo::service {

namespace {

EndpointAnswer Fault(const SoapFault& fault, std::string subject)
{
    EndpointAnswer a;
    // A sender fault, such as bad XML or a missing field, gets 400; any other fault gets 500.
    a.httpStatus = fault.senderFault ? 400 : 500;
    a.body = FaultAnswer(fault);
    a.operation = "fault";
    // The log subject is the reason, followed by the subject when one is given. AnswerSoapRequest
    // passes none.
    a.subject = fault.reason + (subject.empty() ? "" : " " + subject);
    return a;
}

// The records of one searched element: the same search for cerca_indice and each element of cerca_lotto.
std::vector<IndexRecord> HitRecords(const std::string& searched, const ListIndex& index, const EndpointSettings& settings)
{
    std::vector<IndexRecord> records;
    // Every element is searched with the settings' threshold and hit limit. Each hit becomes a
    // record of the listed entry's name, list and id, in the order Search returns them.
    for (const Hit& hit : index.Search(searched, settings.threshold, settings.maxHits)) {
        const ListEntry& e = index.lists().entries[hit.entry];
        records.push_back({e.name, e.list, e.id});
    }
    return records;
}

EndpointAnswer Search(const SoapRequest& request, const ListIndex& index, const EndpointSettings& settings)
{
    // Uses the same HitRecords as a batch element, so one name gets the same records either way.
    const std::vector<IndexRecord> records = HitRecords(request.searched, index, settings);
    EndpointAnswer a;
    // The list dates go with every answer, whether or not there are hits.
    a.body = SearchIndexAnswer(records, index.lists().dates, settings.serviceNamespace);
    a.operation = "cerca_indice";
    a.subject = request.searched;
    a.hits = records.size();
    return a;
}

EndpointAnswer SearchBatch(const SoapRequest& request, const ListIndex& index, const EndpointSettings& settings)
{
    std::vector<std::vector<IndexRecord>> outcomes;
    outcomes.reserve(request.batch.size());
    EndpointAnswer a;
    for (const std::string& searched : request.batch) {
        outcomes.push_back(HitRecords(searched, index, settings));
        // hits is the total over all elements: a batch of three with 2, 0 and 1 hits logs 3.
        a.hits += outcomes.back().size();
    }
    a.body = SearchBatchAnswer(outcomes, index.lists().dates, settings.serviceNamespace);
    a.operation = "cerca_lotto";
    // The subject counts the elements rather than naming them.
    a.subject = std::to_string(request.batch.size()) + " elementi";
    return a;
}

EndpointAnswer Detail(const SoapRequest& request, const ListIndex& index, const EndpointSettings& settings)
{
    EndpointAnswer a;
    a.operation = "cerca_dettaglio";
    a.subject = request.list + " " + request.id;
    // Find receives the list code and id that ReadDetail already trimmed.
    if (const ListEntry* e = index.Find(request.list, request.id)) {
        // A list with no recorded date gets an empty date in the detail lines.
        const auto date = index.lists().dates.find(e->list);
        a.body = DetailAnswer(DetailLines(*e, date == index.lists().dates.end() ? "" : date->second),
                              settings.serviceNamespace);
        a.hits = 1;
    } else {
        // An unknown entry is still a normal answer, with lines from NotFoundLines and hits left
        // at 0.
        a.body = DetailAnswer(NotFoundLines(request.list, request.id), settings.serviceNamespace);
    }
    return a;
}

// The address comes from the request's Host header: escaped, it cannot change the page around it.
std::string Escaped(std::string_view text)
{
    std::string out;
    // Only the five characters special in HTML and XML are replaced. Every other byte, including
    // UTF-8 sequences, passes as it is, so the same function serves both the WSDL and the page.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string OperationWsdl(const std::string& name)
{
    // Every operation gets an empty soapAction, document style and literal bodies.
    return "<wsdl:operation name=\"" + name + "\"><soap12:operation soapAction=\"\" style=\"document\"/>"
           "<wsdl:input><soap12:body use=\"literal\"/></wsdl:input>"
           "<wsdl:output><soap12:body use=\"literal\"/></wsdl:output></wsdl:operation>";
}

}  // namespace

EndpointAnswer AnswerSoapRequest(std::string_view body, const ListIndex& index, const EndpointSettings& settings)
{
    SoapRequest request;
    SoapFault fault;
    // A request that fails to parse never reaches the index.
    if (!ParseSoapRequest(body, settings.serviceNamespace, request, fault)) return Fault(fault, "");
    switch (request.operation) {
    case SoapRequest::Operation::SearchIndex: return Search(request, index, settings);
    case SoapRequest::Operation::SearchBatch: return SearchBatch(request, index, settings);
    // Detail leaves the switch for the call below, so the function returns on every path.
    case SoapRequest::Operation::Detail: break;
    }
    return Detail(request, index, settings);
}

std::string ServiceWsdl(const std::string& rawUrl, const std::string& rawNamespace)
{
    // Both values are escaped once here, then pasted into attribute values and the schema's
    // targetNamespace.
    const std::string endpointUrl = Escaped(rawUrl);
    const std::string ns = Escaped(rawNamespace);
    // The WSDL describes only cerca_indice and cerca_dettaglio. cerca_lotto is answered by
    // AnswerSoapRequest but has no element, message or operation here.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<wsdl:definitions xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:soap12="http://schemas.xmlsoap.org/wsdl/soap12/" xmlns:s="http://www.w3.org/2001/XMLSchema" xmlns:tns=")" + ns + R"(" targetNamespace=")" + ns + R"(">
<wsdl:types>
<s:schema elementFormDefault="qualified" targetNamespace=")" + ns + R"(">
<s:element name="cerca_indice"><s:complexType><s:sequence><s:element minOccurs="0" name="ric_str" type="s:string"/></s:sequence></s:complexType></s:element>
<s:element name="cerca_indiceResponse"><s:complexType><s:sequence><s:element minOccurs="0" name="cerca_indiceResult" type="tns:ArrayOfIndice"/></s:sequence></s:complexType></s:element>
<s:complexType name="ArrayOfIndice"><s:sequence><s:element minOccurs="0" maxOccurs="unbounded" name="indice" type="tns:indice"/></s:sequence></s:complexType>
<s:complexType name="indice"><s:sequence><s:element minOccurs="0" name="nome" type="s:string"/><s:element minOccurs="0" name="dborigine" type="s:string"/><s:element minOccurs="0" name="id_db_origine" type="s:string"/></s:sequence></s:complexType>
<s:element name="cerca_dettaglio"><s:complexType><s:sequence><s:element minOccurs="0" name="idx" type="tns:indice"/></s:sequence></s:complexType></s:element>
<s:element name="cerca_dettaglioResponse"><s:complexType><s:sequence><s:element minOccurs="0" name="cerca_dettaglioResult" type="tns:ArrayOfString"/></s:sequence></s:complexType></s:element>
<s:complexType name="ArrayOfString"><s:sequence><s:element minOccurs="0" maxOccurs="unbounded" name="string" nillable="true" type="s:string"/></s:sequence></s:complexType>
</s:schema>
</wsdl:types>
<wsdl:message name="cerca_indiceSoapIn"><wsdl:part name="parameters" element="tns:cerca_indice"/></wsdl:message>
<wsdl:message name="cerca_indiceSoapOut"><wsdl:part name="parameters" element="tns:cerca_indiceResponse"/></wsdl:message>
<wsdl:message name="cerca_dettaglioSoapIn"><wsdl:part name="parameters" element="tns:cerca_dettaglio"/></wsdl:message>
<wsdl:message name="cerca_dettaglioSoapOut"><wsdl:part name="parameters" element="tns:cerca_dettaglioResponse"/></wsdl:message>
<wsdl:portType name="ask_kivoSoap">
<wsdl:operation name="cerca_indice"><wsdl:input message="tns:cerca_indiceSoapIn"/><wsdl:output message="tns:cerca_indiceSoapOut"/></wsdl:operation>
<wsdl:operation name="cerca_dettaglio"><wsdl:input message="tns:cerca_dettaglioSoapIn"/><wsdl:output message="tns:cerca_dettaglioSoapOut"/></wsdl:operation>
</wsdl:portType>
<wsdl:binding name="ask_kivoSoap12" type="tns:ask_kivoSoap">
<soap12:binding transport="http://schemas.xmlsoap.org/soap/http"/>
)" + OperationWsdl("cerca_indice") + "\n" + OperationWsdl("cerca_dettaglio") + R"(
</wsdl:binding>
<wsdl:service name="ask_kivo">
<wsdl:port name="ask_kivoSoap12" binding="tns:ask_kivoSoap12"><soap12:address location=")" + endpointUrl + R"("/></wsdl:port>
</wsdl:service>
</wsdl:definitions>
)";
}

std::string ServiceHomePage(const std::string& rawUrl, const std::vector<std::string>& servedLists)
{
    const std::string endpointUrl = Escaped(rawUrl);
    std::string lists;
    for (const std::string& line : servedLists) lists += "<li>" + Escaped(line) + "</li>\n";
    // Each list line is escaped like the address. With no served lists, the heading and the list
    // are left out entirely.
    if (!lists.empty()) lists = "<p>Liste in uso:</p>\n<ul>\n" + lists + "</ul>\n";
    return R"(<!DOCTYPE html>
<html lang="it"><head><meta charset="utf-8"><title>ask_kivo</title></head><body>
<h1>ask_kivo - ricerca nelle liste sanzioni</h1>
<p>Servizio SOAP 1.2 all'indirizzo )" + endpointUrl + R"(. Operazioni:</p>
<ul>
<li><b>cerca_indice</b>: cerca un nominativo o un numero di documento nelle liste UE, USA e ONU (Talebani e Al-Qaida).</li>
<li><b>cerca_dettaglio</b>: restituisce la scheda di una voce di lista.</li>
</ul>
<p>Descrizione del servizio: <a href="?WSDL">WSDL</a>. Ricerca per altri programmi, in JSON:
<code>GET /api/cerca?q=NOME&amp;soglia=0.90</code>.</p>
)" + lists + SearchBoxHtml() + R"(</body></html>
)";
}

}  // namespace kivo::service
