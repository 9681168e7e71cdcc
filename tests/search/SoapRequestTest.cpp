// The requests as the service receives them: exact body bytes, exactly the two headers, one
// kept-alive connection for successive requests.

#include "SearchFixture.h"
#include "search/DetailRequest.h"
#include "search/NameSearch.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>

namespace {

// The fixed prefix every request body must begin with: the XML declaration, the SOAP 1.2 envelope
// with its three namespaces, and the Body opening, each followed by a newline.
const std::string kEnvelope =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">\n"
    "<soap12:Body>\n";

// Header names are lowercased and sorted, so the comparison ignores the case and order in which
// the client wrote them.
std::vector<std::string> SortedLowerNames(const RecordedRequest& request)
{
    std::vector<std::string> names = request.headerNames();
    for (std::string& name : names)
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::sort(names.begin(), names.end());
    return names;
}

// Method, path and headers: Host (which HTTP/1.1 requires) and our two, nothing else.
void ExpectServiceRequest(const RecordedRequest& request, const FakeSoapServer& server)
{
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/ask_kivo.asmx");
    // Exactly these three names, so any extra header sent by the client fails the test.
    EXPECT_EQ(SortedLowerNames(request), (std::vector<std::string>{"content-length", "content-type", "host"}));
    EXPECT_EQ(request.header("Content-Type"), "application/soap+xml; charset=utf-8");
    // Content-Length must equal the byte size of the body as received.
    EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
    EXPECT_EQ(request.header("Host"), server.hostAndPort().toStdString());
}

using SoapRequest = SearchFixture;

TEST_F(SoapRequest, NameSearchSendsTheExactBody)
{
    server.setDefaultAnswer({200, "application/soap+xml; charset=utf-8", IndexAnswer(ListDateElements())});
    // The expected body shows how the name is sent. The apostrophe and hyphen are dropped without
    // leaving a space, the comma and space become one space, and all letters are in capitals:
    // "DANGELOROSSI MARIO".
    NameSearch(ctx, QStringLiteral("d'Angelo-Rossi, Mario"));
    const RecordedRequest request = onlyRequest();
    ExpectServiceRequest(request, server);
    EXPECT_EQ(request.body, kEnvelope +
                                "<cerca_indice xmlns=\"http://kivo.local/ricerca/\">\n"
                                "<ric_str>DANGELOROSSI MARIO</ric_str>\n"
                                "</cerca_indice>\n"
                                "</soap12:Body>\n"
                                "</soap12:Envelope>\n");
}

TEST_F(SoapRequest, DetailRequestSendsTheExactBody)
{
    server.setDefaultAnswer({200, "application/soap+xml; charset=utf-8", DetailAnswer({})});
    // A namespace other than the usual one, to show that the body's xmlns is taken from the
    // settings.
    ctx.service.ns = QStringLiteral("urn:altro-servizio");
    ctx.search.SelectedList = QStringLiteral("UE");
    ctx.search.SelectedId = QStringLiteral("EU.27.28");
    // SelectedName is set, yet the expected nome holds a single space, which shows the name is not
    // sent.
    ctx.search.SelectedName = QStringLiteral("NOT SENT");
    FetchDetail(ctx);
    const RecordedRequest request = onlyRequest();
    ExpectServiceRequest(request, server);
    EXPECT_EQ(request.body, kEnvelope +
                                "<cerca_dettaglio xmlns=\"urn:altro-servizio\">\n"
                                "<idx>\n"
                                "<nome> </nome>\n"
                                "<dborigine>UE</dborigine>\n"
                                "<id_db_origine>EU.27.28</id_db_origine>\n"
                                "</idx>\n"
                                "</cerca_dettaglio>\n"
                                "</soap12:Body>\n"
                                "</soap12:Envelope>\n");
}

// Values with markup characters are escaped, so the service reads back exactly what was chosen;
// Content-Length counts the bytes of the UTF-8 body.
TEST_F(SoapRequest, DetailValuesCannotBreakTheXml)
{
    server.setDefaultAnswer({200, "application/soap+xml; charset=utf-8", DetailAnswer({})});
    const QString list = QStringLiteral("U\"E'");
    // The id holds a closing tag, a new element, an already escaped entity and non-ASCII
    // characters. Parsing the body back must return it unchanged, byte for byte in UTF-8.
    const QString id = QString::fromUtf8("1</id_db_origine><x>&amp; Ö €");
    ctx.search.SelectedList = list;
    ctx.search.SelectedId = id;
    FetchDetail(ctx);
    const RecordedRequest request = onlyRequest();
    ExpectServiceRequest(request, server);

    pugi::xml_document sent;
    // The whole body must parse as XML; a value that broke the markup would fail here.
    ASSERT_TRUE(sent.load_buffer(request.body.data(), request.body.size()));
    const pugi::xml_node idx = sent.select_node("//idx").node();
    EXPECT_EQ(QString::fromUtf8(idx.child("dborigine").text().get()), list);
    EXPECT_EQ(QString::fromUtf8(idx.child("id_db_origine").text().get()), id);
    // Had the id been sent unescaped, an x element would appear as a child of idx.
    EXPECT_FALSE(idx.child("x")) << "a value added an element";
}

TEST_F(SoapRequest, SuccessiveRequestsReuseOneConnection)
{
    server.setDefaultAnswer({200, "application/soap+xml; charset=utf-8", IndexAnswer(ListDateElements())});
    NameSearch(ctx, QStringLiteral("PRIMO"));
    NameSearch(ctx, QStringLiteral("SECONDO"));
    ctx.search.SelectedList = QStringLiteral("USA");
    // The detail request is included so that the check covers both request kinds, not only the two
    // searches.
    FetchDetail(ctx);
    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The same client port on all three requests means one TCP connection carried them all.
    EXPECT_EQ(requests[1].remotePort, requests[0].remotePort);
    EXPECT_EQ(requests[2].remotePort, requests[0].remotePort);
}

}  // namespace
