// Reading the two requests and writing the answers, without HTTP.

#include "ListsFixture.h"
#include "lists/DetailLines.h"
#include "protocol/SoapEndpoint.h"
#include "protocol/SoapMessages.h"
#include "protocol/SoapRequestText.h"
#include "text/TextNormalise.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <random>

using namespace kivo::service;

namespace {

// The namespace every request here is built with and parsed against; a request under another
// namespace must be refused.
const std::string kNs = "http://kivo.local/ricerca/";

// The text from "<cerca_indice" up to "</soap12:Body>" is replaced by inner, so Envelope("") gives
// a Body with no operation in it.
std::string Envelope(const std::string& inner)
{
    // The client's envelope around another operation.
    std::string text = SearchRequestText(kNs, "");
    const auto body = text.find("<cerca_indice");
    const auto close = text.find("</soap12:Body>");
    return text.substr(0, body) + inner + text.substr(close);
}

std::string SearchBody(const std::string& text, const std::string& ns = kNs) { return SearchRequestText(ns, text); }

std::string DetailBody(const std::string& list, const std::string& id) { return DetailRequestText(kNs, list, id); }

// One "indice" record, with fields named after its child elements; id holds id_db_origine.
struct Record {
    std::string nome, dborigine, id;
};

// Collects every indice element below the root, in document order; a missing child gives an empty
// field, and a body that does not parse fails the expectation and yields no records.
std::vector<Record> Records(const std::string& answer)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(answer.c_str()));
    std::vector<Record> out;
    for (const auto& x : doc.select_nodes("//*/indice"))
        out.push_back({x.node().child_value("nome"), x.node().child_value("dborigine"), x.node().child_value("id_db_origine")});
    return out;
}

}  // namespace

// Both operations as the client writes them: a search yields its text, a detail its list code and
// identifier.
TEST(SoapRequest, ReadsBothOperationsAsTheClientWritesThem)
{
    SoapRequest r;
    SoapFault f;
    ASSERT_TRUE(ParseSoapRequest(SearchBody("AYMAN ZAWAHIRI"), kNs, r, f)) << f.reason;
    EXPECT_EQ(r.operation, SoapRequest::Operation::SearchIndex);
    EXPECT_EQ(r.searched, "AYMAN ZAWAHIRI");
    ASSERT_TRUE(ParseSoapRequest(DetailBody("USA", "2676"), kNs, r, f)) << f.reason;
    EXPECT_EQ(r.operation, SoapRequest::Operation::Detail);
    EXPECT_EQ(r.list, "USA");
    EXPECT_EQ(r.id, "2676");
    // Another prefix for the envelope is the same envelope.
    ASSERT_TRUE(ParseSoapRequest("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>"
                                 "<k:cerca_indice xmlns:k=\"" + kNs + "\"><k:ric_str>X Y</k:ric_str></k:cerca_indice>"
                                 "</s:Body></s:Envelope>", kNs, r, f)) << f.reason;
    // The envelope and the operation are recognised by namespace URI, not by the s and k prefixes
    // used here.
    EXPECT_EQ(r.searched, "X Y");
}

TEST(SoapRequest, RefusesWhatIsMalformed)
{
    // Every body must be refused as a sender fault with a reason. The cut to 120 characters leaves
    // elements unclosed, 1001 'A's are one past the limit, "\xC3" is a UTF-8 lead byte with no
    // continuation byte, and "&#1;" is a character reference to a control character.
    const struct { std::string body; const char* why; } cases[] = {
        {"", "empty body"},
        {"plain text", "not XML"},
        {SearchBody("A").substr(0, 120), "cut short"},
        {"<Envelope><Body><cerca_indice xmlns=\"" + kNs + "\"><ric_str>A</ric_str></cerca_indice></Body></Envelope>", "no SOAP 1.2 namespace"},
        {"<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body/></soap:Envelope>", "SOAP 1.1"},
        {Envelope(""), "no operation"},
        {Envelope("<cerca_altro xmlns=\"" + kNs + "\"/>"), "unknown operation"},
        {SearchBody("A", "http://other/"), "another namespace"},
        {SearchBody(""), "empty ric_str"},
        {SearchBody("   "), "blank ric_str"},
        {SearchBody(std::string(1001, 'A')), "ric_str beyond the 1000 characters the client sends"},
        {Envelope("<cerca_indice xmlns=\"" + kNs + "\"/>"), "no ric_str"},
        {Envelope("<cerca_dettaglio xmlns=\"" + kNs + "\"/>"), "no idx"},
        {DetailBody("", "1"), "no list code"},
        {DetailBody("USA", ""), "no identifier"},
        {DetailBody("USA", "12\xC3"), "identifier not UTF-8"},
        {DetailBody("USA", "12&#1;"), "identifier with a control character"},
        {SearchBody("<![CDATA[x]]><!DOCTYPE"), "junk inside"},
    };
    for (const auto& c : cases) {
        // Fresh objects for each case, so a field left by an earlier case cannot mask a refusal.
        SoapRequest r;
        SoapFault f;
        EXPECT_FALSE(ParseSoapRequest(c.body, kNs, r, f)) << c.why;
        EXPECT_TRUE(f.senderFault) << c.why;
        EXPECT_FALSE(f.reason.empty()) << c.why;
    }
}

TEST(SoapAnswer, SearchAnswerCarriesHitsDatesOrTheNoResultRecord)
{
    // Two list dates, so a search answer carries one date record per list after its hits.
    const std::map<std::string, std::string> dates{{"UE", "2026-02-27"}, {"USA", "2021-07-01"}};
    // One hit plus two date records gives three; the date records follow in key order, UE before
    // USA, each with a name starting "__DB", the list code in dborigine and the date with
    // "T00:00:00" as its id.
    auto records = Records(SearchIndexAnswer({{"O'BRIEN & <SONS>", "USA", "12"}}, dates, kNs));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].nome, "O'BRIEN & <SONS>");  // escaped on the way out, whole on the way in
    EXPECT_EQ(records[1].nome.substr(0, 4), "__DB");
    EXPECT_EQ(records[1].dborigine, "UE");
    EXPECT_EQ(records[1].id, "2026-02-27T00:00:00");
    EXPECT_EQ(records[2].id.substr(0, 10), "2021-07-01");

    // With no hits the answer still holds three records: first the no-result record, whose
    // dborigine is empty or blank, then the two dates.
    records = Records(SearchIndexAnswer({}, dates, kNs));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].nome.substr(0, 10), "LA RICERCA");
    EXPECT_TRUE(records[0].dborigine.find_first_not_of(' ') == std::string::npos);
}

TEST(SoapAnswer, DetailResultHasOneChildPerLineAndNothingElse)
{
    // Each line given becomes one child of cerca_dettaglioResult, with its text unchanged.
    const std::string answer = DetailAnswer({"HNOME", "DNome:|X", "D"}, kNs);
    pugi::xml_document doc;
    // Whitespace kept: a formatted answer would give the client extra blank lines.
    ASSERT_TRUE(doc.load_string(answer.c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
    // children() also yields the whitespace text nodes kept by parse_ws_pcdata, so any indentation
    // would add entries and make the vectors differ.
    const auto result = doc.select_node("//*/cerca_dettaglioResult").node();
    std::vector<std::string> lines;
    for (auto child : result.children()) lines.push_back(child.text().get());
    EXPECT_EQ(lines, (std::vector<std::string>{"HNOME", "DNome:|X", "D"}));
}

TEST(SoapAnswer, FaultIsASoap12Fault)
{
    pugi::xml_document doc;
    // A fault with the sender flag set and the reason "motivo" must come back as a SOAP 1.2 Sender
    // fault; pugixml's XPath matches the "soap:" prefix by name, so the answer must use exactly
    // that prefix.
    ASSERT_TRUE(doc.load_string(FaultAnswer({true, "motivo"}).c_str()));
    EXPECT_STREQ(doc.document_element().attribute("xmlns:soap").value(), "http://www.w3.org/2003/05/soap-envelope");
    EXPECT_STREQ(doc.select_node("//soap:Fault/soap:Code/soap:Value").node().text().get(), "soap:Sender");
    EXPECT_STREQ(doc.select_node("//soap:Fault/soap:Reason/soap:Text").node().text().get(), "motivo");
}

TEST(DetailLines, ShowEveryPartOfTheEntryReadably)
{
    const ListIndex& index = test::SampleIndex();
    const ListEntry* e = index.Find("USA", "2676");
    ASSERT_NE(e, nullptr);
    // The date is passed in ISO form and shown in the lines as dd/mm/yyyy.
    const auto lines = DetailLines(*e, "2021-07-01");
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_EQ(lines.front(), "HLISTA DI ORIGINE");
    EXPECT_TRUE(has("DLista:|Stati Uniti - Dipartimento del Tesoro"));
    EXPECT_TRUE(has("DIdentificativo:|2676"));
    EXPECT_TRUE(has("DData della lista:|01/07/2021"));
    EXPECT_TRUE(has("DNome:|AL ZAWAHIRI, Dr. Ayman"));
    EXPECT_TRUE(has("DData di nascita:|19/06/1951"));
    EXPECT_TRUE(has("DDocumento:|Passaporto n. 1084010 (Egypt)"));
    EXPECT_TRUE(has("HDOCUMENTI E IDENTIFICATIVI"));
    // Every line starts with H, a heading, or D, a label and value split by '|', and is at most
    // 140 bytes long.
    for (const auto& line : lines) {
        ASSERT_FALSE(line.empty());
        EXPECT_TRUE(line[0] == 'H' || line[0] == 'D') << line;
        EXPECT_LE(line.size(), 140u) << line;  // long remarks are wrapped
    }
}

TEST(DetailLines, LongTextsWrapOnWholeUtf8Characters)
{
    ListEntry e;
    e.list = "UE";
    e.id = "1";
    e.name = "N";
    // 150 'x', a blank and 60 'y' force a wrap; the second remark puts the two-byte é at byte 100,
    // followed by a '|' inside the text.
    e.remarks.push_back(std::string(150, 'x') + " " + std::string(60, 'y'));
    e.remarks.push_back(std::string(99, 'a') + "é|fine");
    // An empty list date is accepted.
    const auto lines = DetailLines(e, "");
    std::string joined;
    for (const auto& l : lines) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.append_child("l").text().set(l.c_str()));
        // At most one '|' per line: the separator, never the one from the remark.
        EXPECT_EQ(l.find('|', l.find('|') + 1), std::string::npos) << "a field holds a |: " << l;
        joined += l;
    }
    // The '|' from the remark comes out as '/', with the é whole before it.
    EXPECT_NE(joined.find("é/fine"), std::string::npos);
    // The last line has an empty label before its separator.
    EXPECT_EQ(lines.back().substr(0, 2), "D|");
}

TEST(Endpoint, AnswersSearchDetailAndUnknownEntry)
{
    const ListIndex& index = test::SampleIndex();
    EndpointSettings settings;
    EndpointAnswer a = AnswerSoapRequest(SearchBody("MICHELE ZAGARIA"), index, settings);
    EXPECT_EQ(a.httpStatus, 200);
    // hits counts the records found, one here.
    EXPECT_EQ(a.hits, 1u);
    const auto records = Records(a.body);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].nome, "ZAGARIA, Michele");
    EXPECT_EQ(records[0].dborigine, "USA");
    EXPECT_EQ(records[0].id, "15233");

    a = AnswerSoapRequest(DetailBody("USA", "15233"), index, settings);
    EXPECT_EQ(a.httpStatus, 200);
    EXPECT_NE(a.body.find("DLuogo di nascita:|San Cipriano d'Aversa, Italy"), std::string::npos);

    // An identifier the index lacks still gets a normal 200 answer carrying a not-found heading,
    // not a fault.
    a = AnswerSoapRequest(DetailBody("USA", "999999"), index, settings);
    EXPECT_EQ(a.httpStatus, 200);
    EXPECT_NE(a.body.find("HSCHEDA NON TROVATA"), std::string::npos);

    // Text that is not a SOAP request gets status 400 and a SOAP fault body.
    a = AnswerSoapRequest("garbage", index, settings);
    EXPECT_EQ(a.httpStatus, 400);
    EXPECT_NE(a.body.find("soap:Fault"), std::string::npos);
}

TEST(Endpoint, DamagedRequestsGetAnAnswerOrAFaultNeverACrash)
{
    const ListIndex& index = test::SampleIndex();
    const EndpointSettings settings;
    const std::string originals[] = {SearchBody("AYMAN AL ZAWAHIRI"), DetailBody("USA", "2676")};
    std::mt19937 random(20261211);  // fixed: the same damage on every run
    // Rounds alternate between the search body and the detail body and apply one to four random
    // damages; damaging stops once the body is empty, because positions are taken modulo its size.
    for (int round = 0; round < 3000; ++round) {
        std::string body = originals[round % 2];
        const int damages = 1 + static_cast<int>(random() % 4);
        for (int d = 0; d < damages && !body.empty(); ++d) {
            const std::size_t at = random() % body.size();
            switch (random() % 4) {
            case 0: body[at] = static_cast<char>(random() % 256); break;  // any byte, NUL included
            case 1: body.erase(at, 1 + random() % 8); break;
            // Inserts a copy of 1 to 16 bytes taken from elsewhere in the body; substr clamps the
            // copy at the end of the string.
            case 2: body.insert(at, body.substr(random() % body.size(), 1 + random() % 16)); break;
            default: body.resize(at); break;
            }
        }
        const EndpointAnswer a = AnswerSoapRequest(body, index, settings);
        // Whatever the damage, the answer must have status 200 or 400, parse as XML, decode as
        // UTF-8 without a replacement character, and be a fault exactly when the status is 400.
        ASSERT_TRUE(a.httpStatus == 200 || a.httpStatus == 400) << body;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(a.body.c_str())) << "answer is not XML for: " << body;
        // NextCodePoint moves pos past each code point, so the loop ends at the end of the body.
        for (std::size_t pos = 0; pos < a.body.size();)
            ASSERT_NE(NextCodePoint(a.body, pos), 0xFFFDu) << "answer is not UTF-8 for: " << body;
        EXPECT_EQ(a.httpStatus == 400, a.body.find("<soap:Fault>") != std::string::npos);
    }
}

namespace {

std::string BatchBody(const std::vector<std::string>& texts)
{
    // Texts go in unescaped, so each must already be valid XML content.
    std::string inner = "<cerca_lotto xmlns=\"" + kNs + "\">";
    for (const std::string& text : texts) inner += "<ric_str>" + text + "</ric_str>";
    return Envelope(inner + "</cerca_lotto>");
}

// The records of each "esito" of a cerca_lotto answer, and the date records apart.
std::vector<std::vector<Record>> BatchRecords(const std::string& answer, std::vector<Record>* dates)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(answer.c_str()));
    std::vector<std::vector<Record>> outcomes;
    for (const auto& esito : doc.select_nodes("//*/esito")) {
        outcomes.emplace_back();
        // Only the direct indice children of each esito count for it, so the date records never
        // mix into an outcome.
        for (const auto& x : esito.node().children("indice"))
            outcomes.back().push_back({x.child_value("nome"), x.child_value("dborigine"), x.child_value("id_db_origine")});
    }
    // The date records are read from the "date" element and appended to *dates.
    for (const auto& x : doc.select_nodes("//*/date/indice"))
        dates->push_back({x.node().child_value("nome"), x.node().child_value("dborigine"), x.node().child_value("id_db_origine")});
    return outcomes;
}

}  // namespace

// Each element of a batch gets what cerca_indice gives it alone: the same hits in the same order,
// the hit limit included; the list dates once.
TEST(Endpoint, BatchSearchGivesEachElementItsOwnSearchHits)
{
    const ListIndex& index = test::SampleIndex();
    EndpointSettings settings;
    settings.maxHits = 2;  // MOHAMMED finds more: the limit applies to each element as to a search
    // A listed name, an unlisted one, one that finds more than the limit and a bare identifier are
    // among these; each outcome is compared with a single search of the same text.
    const std::vector<std::string> texts = {"MICHELE ZAGARIA", "NESSUNO CHE SIA LISTATO", "MOHAMMED", "AL QAIDA",
                                            "15233", "AYMAN AL ZAWAHIRI"};
    const EndpointAnswer batch = AnswerSoapRequest(BatchBody(texts), index, settings);
    ASSERT_EQ(batch.httpStatus, 200) << batch.body;
    // The answer names the operation it served.
    EXPECT_EQ(batch.operation, "cerca_lotto");
    std::vector<Record> dates;
    const auto outcomes = BatchRecords(batch.body, &dates);
    ASSERT_EQ(outcomes.size(), texts.size());
    std::size_t hits = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The single search's date records (names starting "__DB_") and its no-result record are
        // dropped, leaving only its hits to compare with the element's outcome.
        std::vector<Record> alone;
        for (const Record& r : Records(AnswerSoapRequest(SearchBody(texts[i]), index, settings).body))
            if (r.nome.rfind("__DB_", 0) != 0 && r.nome != kNoResultName) alone.push_back(r);
        ASSERT_EQ(outcomes[i].size(), alone.size()) << texts[i];
        // List, identifier and name are compared together, position by position, so the order of
        // hits counts too.
        for (std::size_t k = 0; k < alone.size(); ++k)
            EXPECT_EQ(outcomes[i][k].dborigine + outcomes[i][k].id + outcomes[i][k].nome, alone[k].dborigine + alone[k].id + alone[k].nome)
                << texts[i];
        hits += alone.size();
    }
    // The batch's hit count is the sum of the hits of its elements.
    EXPECT_EQ(batch.hits, hits);
    EXPECT_EQ(outcomes[2].size(), 2u);
    // An element with no hit gets an empty outcome, with no no-result record of its own.
    EXPECT_TRUE(outcomes[1].empty());
    // The dates appear once for the whole batch, one per list in the index, not once per element.
    ASSERT_EQ(dates.size(), index.lists().dates.size());
    EXPECT_EQ(dates[0].nome.rfind("__DB_", 0), 0u);
}

// A batch is answered whole or refused whole: one element that cannot be searched refuses it.
TEST(Endpoint, BatchWithAnUnsearchableElementIsRefused)
{
    const ListIndex& index = test::SampleIndex();
    const EndpointSettings settings;
    // Each case holds the refusal text it must produce; elements are counted from 1 in it.
    const struct {
        std::vector<std::string> texts;
        const char* reason;
    } cases[] = {
        {{}, "cerca_lotto senza ric_str"},
        {{"ROSSI", "  "}, "ric_str vuoto (elemento 2)"},
        {{std::string(1001, 'A')}, "ric_str oltre 1000 caratteri (elemento 1)"},
        {std::vector<std::string>(kMaxBatchElements + 1, "ROSSI"), "cerca_lotto oltre 5000 ric_str"},
    };
    // Each batch must be refused with status 400, its reason in the body and no esito element, so
    // no element is answered when one is refused.
    for (const auto& c : cases) {
        const EndpointAnswer a = AnswerSoapRequest(BatchBody(c.texts), index, settings);
        EXPECT_EQ(a.httpStatus, 400) << c.reason;
        EXPECT_NE(a.body.find(c.reason), std::string::npos) << a.body;
        EXPECT_EQ(a.body.find("<esito"), std::string::npos);
    }
}
