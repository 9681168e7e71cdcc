// The client's own code against the real service: its request bodies, sent by its transport,
// answered by the service, read back by its answer parsing; and its normalisation against ours.

#include "http/ListServer.h"
#include "protocol/SoapRequestText.h"
#include "text/TextNormalise.h"

#include "platform/KivoError.h"
#include "search/AnswerParsing.h"
#include "search/NameSearch.h"
#include "search/SoapBodies.h"
#include "search/SoapTransport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace svc = kivo::service;

namespace {

// Runs the real list server, loaded with the sample lists, in a thread of this process on a port
// the system chooses. A client transport is pointed at it.
class ClientAgainstService : public ::testing::Test {
protected:
    void SetUp() override
    {
        svc::ServiceOptions options;
        // Port 0 lets the system choose a free port. The real port is read back after Bind to
        // build the host.
        options.port = 0;
        options.workers = 2;
        auto index = std::make_shared<const svc::ListIndex>(
            svc::LoadListFolder({svc::SampleListsFolder(), {}}).lists);
        server_ = std::make_unique<svc::ListServer>(options, index, log_);
        // Bind runs before the thread starts, so server_->port() already holds the chosen port
        // when the host is set below.
        ASSERT_TRUE(server_->Bind());
        thread_ = std::thread([this] { server_->Run(); });
        settings_.host = QStringLiteral("127.0.0.1:%1").arg(server_->port());
    }
    void TearDown() override
    {
        transport_.reset();  // its kept-alive connection would hold the server's stop for seconds
        server_->Stop();
        // join waits until Run returns after Stop.
        if (thread_.joinable()) thread_.join();
    }

    QByteArray Post(const QByteArray& body)
    {
        // Sends the body through the client's own transport. A status other than 200 fails the
        // test, but the body is still returned for the caller's checks.
        const SoapAnswer answer = transport_->post(settings_, body);
        EXPECT_EQ(answer.status, 200);
        return answer.body;
    }

    std::ostringstream log_;
    std::unique_ptr<svc::ListServer> server_;
    std::thread thread_;
    ServiceSettings settings_;
    std::unique_ptr<SoapTransport> transport_ = std::make_unique<SoapTransport>();
};

}  // namespace

TEST_F(ClientAgainstService, SearchAnswerReadsAsHitsAndListDates)
{
    // The name goes through the client's normalisation before it is sent, as in a real search.
    const QByteArray answer = Post(IndexRequestBody(settings_.ns, NormaliseSearchText(QStringLiteral("Zawahiri, Ayman"))));
    AnswerState state;
    const std::vector<IndexRecord> records = ParseIndexAnswer(answer, &state);
    ASSERT_TRUE(state.parseError.isEmpty()) << state.parseError.toStdString();
    QStringList hits;
    QStringList dates;
    for (const IndexRecord& r : records) {
        ASSERT_TRUE(r.nome && r.dborigine && r.idDbOrigine);
        // Records whose nome starts with __DB carry list dates. dborigine names the list and the
        // first 10 characters of idDbOrigine give the date, as in "USA=2021-07-01". All other
        // records are hits, written as list:id.
        if (r.nome->startsWith(QStringLiteral("__DB"))) dates << *r.dborigine + "=" + r.idDbOrigine->left(10);
        else hits << *r.dborigine + ":" + *r.idDbOrigine;
    }
    EXPECT_TRUE(hits.contains(QStringLiteral("USA:2676"))) << hits.join(' ').toStdString();
    EXPECT_TRUE(hits.contains(QStringLiteral("TALEB:QDi.006")));
    EXPECT_TRUE(hits.contains(QStringLiteral("UE:S001")));
    dates.sort();
    // Sorting makes the comparison independent of the order in which the service lists its dates.
    EXPECT_EQ(dates.join(' ').toStdString(), "TALEB=2026-02-27 UE=2026-02-27 USA=2021-07-01");
}

TEST_F(ClientAgainstService, NoHitAnswerReadsAsTheNoResultRecord)
{
    const QByteArray answer = Post(IndexRequestBody(settings_.ns, NormaliseSearchText(QStringLiteral("Mario Rossi"))));
    AnswerState state;
    const auto records = ParseIndexAnswer(answer, &state);
    ASSERT_TRUE(state.parseError.isEmpty());
    ASSERT_FALSE(records.empty());
    // With no hit, the service still answers with a record whose nome starts with "LA RICERCA" and
    // whose list is blank. The parser must read it as a record, not as an error.
    EXPECT_TRUE(records[0].nome->startsWith(QStringLiteral("LA RICERCA")));
    EXPECT_TRUE(records[0].dborigine->trimmed().isEmpty());
}

TEST_F(ClientAgainstService, DetailAnswerReadsAsTypedLines)
{
    const QByteArray answer = Post(DetailRequestBody(settings_.ns, QStringLiteral("USA"), QStringLiteral("2676")));
    AnswerState state;
    const QStringList lines = ParseDetailAnswer(answer, &state);
    ASSERT_TRUE(state.parseError.isEmpty()) << state.parseError.toStdString();
    ASSERT_GT(lines.size(), 5);
    // Each line starts with a type letter, H or D, as the last loop checks. The D lines shown join
    // label and value with '|'.
    EXPECT_EQ(lines[0], QStringLiteral("HLISTA DI ORIGINE"));
    EXPECT_TRUE(lines.contains(QStringLiteral("DNome:|AL ZAWAHIRI, Dr. Ayman")));
    // In Italian, the listed values as they are.
    EXPECT_TRUE(lines.contains(QStringLiteral("DData di nascita:|19/06/1951")));
    EXPECT_TRUE(lines.contains(QStringLiteral("DDocumento:|Passaporto n. 1084010 (Egypt)")));
    for (const QString& line : lines) EXPECT_TRUE(line.startsWith('H') || line.startsWith('D')) << line.toStdString();
}

// A wrong namespace in the settings: the service's Fault is a failed search, not "not listed".
TEST_F(ClientAgainstService, WrongNamespaceIsAFailedSearch)
{
    // A fresh context that takes only the service settings from the fixture.
    AppContext ctx;
    ctx.service = settings_;
    ctx.service.ns = QStringLiteral("http://kivo.local/ricerca");  // the closing slash missing
    try {
        NameSearch(ctx, QStringLiteral("Osama bin Laden"));
        ADD_FAILURE() << "the search did not fail";
    } catch (const KivoError& error) {
        EXPECT_EQ(error.kind, ErrorKind::SearchFailed);
        // The service's Fault text follows the Italian prefix; here it begins with "namespace".
        EXPECT_TRUE(error.description.startsWith(QStringLiteral("Il servizio di ricerca ha risposto con un errore: namespace")))
            << error.description.toStdString();
    }
    // Found must stay false, so a Fault cannot be taken for a search result.
    EXPECT_FALSE(ctx.search.Found);
}

// The longest name the client sends is one the service accepts.
TEST_F(ClientAgainstService, LongestNameTheClientSendsIsAccepted)
{
    // kMaxSearchTextLength - 6 X's plus " ROSSI", which is 6 characters, give a name of exactly
    // the maximum length. With a maximum of 100, that is 94 X's plus 6.
    const QString name = QString(kMaxSearchTextLength - 6, u'X') + QStringLiteral(" ROSSI");
    AnswerState state;
    const auto records = ParseIndexAnswer(Post(IndexRequestBody(settings_.ns, NormaliseSearchText(name))), &state);
    // A Fault would mean the service refused this length. value_or supplies empty text for the
    // failure message when there is no Fault.
    EXPECT_FALSE(state.fault.has_value()) << state.fault.value_or(QString()).toStdString();
    EXPECT_FALSE(records.empty());
}

// The service tool's request writers must produce, byte for byte, the strings the client's body
// builders produce for the same namespace and values.
TEST(RequestBodies, TheServiceToolWritesTheClientsBytes)
{
    const QString ns = QStringLiteral("http://kivo.local/ricerca/");
    EXPECT_EQ(IndexRequestBody(ns, QStringLiteral("MARIO ROSSI")).toStdString(),
              svc::SearchRequestText(ns.toStdString(), "MARIO ROSSI"));
    EXPECT_EQ(DetailRequestBody(ns, QStringLiteral("USA"), QStringLiteral("2676")).toStdString(),
              svc::DetailRequestText(ns.toStdString(), "USA", "2676"));
}

TEST(Normalisation, ServiceAndClientAgree)
{
    // The inputs cover apostrophes and hyphens, accented and combining letters, ligatures,
    // full-width forms, a non-breaking space, symbols and non-Latin scripts. Each must normalise
    // to the same UTF-8 bytes on both sides.
    for (const char* text : {"d'Angelo-Rossi, Mario", "Nicolò", "  Straße ıſ  ", "Forces Démocratiques Alliées",
                             "ŁÓDŹ Ørsted Æther", "O’Brien", "محمد عبد", "àèìòù ÀÈÌÒÙ", "abc123 XYZ", "µÿ€™",
                             "Ibrāhīm ʿUmar Saʿīd", "Ḥasan Ṣāliḥ", "Nicola\u0300", "ＡＢＣ１２", "2×3 © ½",
                             "non\u00A0sep", "Владимир Путин", "Ὀδυσσεύς", "أيمن محمد ربيع الظواهري", "张三",
                             "Müller 张三", "Ǆuro ǅ ĳ ﬁ Þór Đorđe"})
        EXPECT_EQ(svc::NormaliseLikeClient(text), NormaliseSearchText(QString::fromUtf8(text)).toStdString()) << text;
}
