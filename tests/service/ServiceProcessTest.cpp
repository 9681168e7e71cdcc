// The kivo-service executable itself: it refuses to start on lists that are not whole, keeps the
// lists in use when a reload (SIGHUP) under load finds broken ones, and stops cleanly on SIGTERM.

#include "BrokenLists.h"
#include "ListsFixture.h"
#include "ServiceClients.h"
#include "ServiceProcess.h"
#include "lists/ListFolder.h"
#include "protocol/SoapRequestText.h"

#include <QJsonObject>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace kivo::service;
using kivo::service::test::SearchLoad;
using kivo::service::test::ServiceProcess;
using kivo::service::test::StatusOf;

namespace {

// Media type sent with each SOAP POST in these tests: the SOAP 1.2 type with its charset.
const char* kSoapType = "application/soap+xml; charset=utf-8";

// The published OFAC and UN files with the EU sample when they are there, the samples otherwise.
std::unique_ptr<test::ScratchLists> RealisticLists()
{
    const std::filesystem::path published(test::PublishedListsFolder());
    if (std::filesystem::exists(published / "ofac" / "sdn.csv"))
        return std::make_unique<test::ScratchLists>(published, SampleListsFolder());
    return std::make_unique<test::ScratchLists>(SampleListsFolder());
}

// The line of the service's page for one list ("USA: 8976 entries, ...").
std::string PageLine(int port, const std::string& list)
{
    httplib::Client client("127.0.0.1", port);
    const auto page = client.Get("/ask_kivo.asmx");
    if (!page) return "no page";
    // The returned text starts at "<li>" and stops before "</li>", so a body holding "<li>USA: 25
    // entries</li>" gives "<li>USA: 25 entries"; the "no page" and "no line" strings make a failed
    // comparison print why.
    const auto at = page->body.find("<li>" + list + ":");
    return at == std::string::npos ? "no line for " + list : page->body.substr(at, page->body.find("</li>", at) - at);
}

}  // namespace

TEST(ServiceProcess, ReloadsOnSighupAndStopsOnSigterm)
{
    // The test process's own PID in the name keeps parallel runs from sharing a PID file.
    const auto pidFile = std::filesystem::temp_directory_path() / ("kivo-service-test-" + std::to_string(getpid()) + ".pid");
    // Port 0 lets the service pick a free port; WaitUntilListening returns the one it got, or -1.
    ServiceProcess service({"--port", "0", "--pid-file", pidFile.string()});
    const int port = service.WaitUntilListening();
    ASSERT_GT(port, 0) << service.Log();
    // When the file is missing or unreadable, written stays 0 and the comparison with the child's
    // PID fails.
    std::ifstream pidText(pidFile);
    pid_t written = 0;
    pidText >> written;
    EXPECT_EQ(written, service.pid());
    httplib::Client client("127.0.0.1", port);
    const std::string body = SearchRequestText("http://kivo.local/ricerca/", "MICHELE ZAGARIA");
    auto res = client.Post("/ask_kivo.asmx", body, kSoapType);
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("ZAGARIA, Michele"), std::string::npos);

    // SIGHUP asks for a reload; a count of 2 waits for the second "lists loaded", since startup
    // wrote the first.
    service.Signal(SIGHUP);
    EXPECT_TRUE(service.WaitForLog("lists loaded", 2)) << service.Log();
    res = client.Post("/ask_kivo.asmx", body, kSoapType);
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("ZAGARIA, Michele"), std::string::npos);

    // SIGTERM must end the process with status 0, write "stopped" to the log and remove the PID
    // file.
    service.Signal(SIGTERM);
    EXPECT_EQ(service.WaitForExit(10000), 0);
    EXPECT_NE(service.Log().find("stopped"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(pidFile)) << "a stopped service leaves no PID file behind";
}

TEST(ServiceProcess, RefusesBadOptionsAndMissingLists)
{
    // An unparsable port and a missing lists folder must each make the process exit with a
    // non-zero status; args[1] names the failing case.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--port", "nonsense"}, {"--lists", "/nonexistent-folder"}}) {
        ServiceProcess service(args);
        EXPECT_NE(service.WaitForExit(30000), 0) << args[1];
    }
}

TEST(ServiceProcess, RefusesToStartOnAListThatIsNotWhole)
{
    const auto lists = RealisticLists();
    for (const test::ListDamage& damage : test::ListDamages()) {
        // Restoring before each damage keeps only one damage in the copy at a time.
        lists->Restore();
        damage.apply(lists->path());
        ServiceProcess service({"--lists", lists->path().string(), "--port", "0"});
        // Exactly status 1 and no "listening" in the log: the damaged list stops the start before
        // the port is opened.
        EXPECT_EQ(service.WaitForExit(60000), 1) << damage.name;
        const std::string log = service.Log();
        EXPECT_NE(log.find("cannot load the lists, not starting: "), std::string::npos) << damage.name << ": " << log;
        EXPECT_NE(log.find(damage.refusal), std::string::npos) << damage.name << ": " << log;
        EXPECT_EQ(log.find("listening"), std::string::npos) << damage.name;
    }
}

TEST(ServiceProcess, ReloadUnderLoadKeepsTheListsInUseWhenTheNewOnesAreNotWhole)
{
    const auto lists = RealisticLists();
    // The fixed USA date is what the status must report later, with --date-usa as its origin.
    ServiceProcess service({"--lists", lists->path().string(), "--port", "0", "--date-usa", "2021-07-01"});
    const int port = service.WaitUntilListening();
    ASSERT_GT(port, 0) << service.Log();
    // Captured before any reload, to show at the end that the lists in use never changed.
    const std::string usaInUse = PageLine(port, "USA");
    ASSERT_NE(usaInUse.find("entries"), std::string::npos) << usaInUse;

    // Searches run against the port while every reload below is tried; at the end none may have
    // failed and at least one must have been answered.
    SearchLoad load(port);
    std::size_t refused = 0;
    // Each call expects one more refusal: WaitForLog waits for the refused-th occurrence,
    // Occurrences rules out extra ones, and the reason is searched only from the last "reload
    // refused" onward, so an earlier refusal's reason cannot satisfy the check.
    const auto reloadRefused = [&](const std::string& what, const std::string& why) {
        service.Signal(SIGHUP);
        ++refused;
        EXPECT_TRUE(service.WaitForLog("reload refused, the lists in use stay: ", refused)) << what << ": " << service.Log();
        EXPECT_EQ(test::Occurrences(service.Log(), "reload refused"), refused);
        const std::string log = service.Log();
        EXPECT_NE(log.find(why, log.rfind("reload refused")), std::string::npos) << what << ": " << log;
    };
    for (const test::ListDamage& damage : test::ListDamages()) {
        lists->Restore();
        damage.apply(lists->path());
        reloadRefused(damage.name, damage.refusal);
    }
    lists->Restore();
    // Halving the OFAC entries leaves a whole list that is only smaller, which is refused by the
    // shrink rule when --accept-shrink is not given.
    test::KeepHalfOfOfacEntries(lists->path());
    reloadRefused("half of the OFAC entries", "the lists fell by more than a tenth (USA ");
    // The last refusal is told against the list it concerns, the lists in use unchanged.
    const QJsonObject status = StatusOf(port);
    // The status JSON reports each list under "liste"; for USA it checks the refusal reason, the
    // date, the date's origin and the entry count.
    const QJsonObject usa = status.value("liste").toObject().value("USA").toObject();
    EXPECT_NE(usa.value("ricarica_rifiutata").toObject().value("motivo").toString().indexOf("fell by more than a tenth"), -1)
        << usa.value("ricarica_rifiutata").toObject().value("motivo").toString().toStdString();
    EXPECT_EQ(usa.value("data").toString(), "2021-07-01");
    EXPECT_EQ(usa.value("origine_data").toString(), "--date-usa");
    EXPECT_GT(usa.value("voci").toInt(), 0);
    EXPECT_EQ(status.value("versione").toString().isEmpty(), false);

    lists->Restore();
    // With the lists restored the reload succeeds and writes the second "lists loaded"; the page
    // line must then equal the one taken before the refusals.
    service.Signal(SIGHUP);
    EXPECT_TRUE(service.WaitForLog("lists loaded", 2)) << service.Log();
    load.Stop();
    EXPECT_EQ(load.failed(), 0);
    EXPECT_GT(load.answered(), 0);
    EXPECT_EQ(PageLine(port, "USA"), usaInUse);
    service.Signal(SIGTERM);
    EXPECT_EQ(service.WaitForExit(10000), 0);
}

TEST(ServiceProcess, AcceptShrinkLetsASmallerWholeListIn)
{
    // The samples alone give a known USA count of 25.
    test::ScratchLists lists(SampleListsFolder());
    ServiceProcess service({"--lists", lists.path().string(), "--port", "0", "--accept-shrink"});
    const int port = service.WaitUntilListening();
    ASSERT_GT(port, 0) << service.Log();
    // The first 18 characters cover "<li>USA: " and the count, enough to compare counts without
    // the rest of the line.
    EXPECT_EQ(PageLine(port, "USA").substr(0, 18), "<li>USA: 25 entrie");
    // Halving 25 entries leaves 12; with --accept-shrink this smaller whole list is loaded on
    // SIGHUP instead of refused.
    test::KeepHalfOfOfacEntries(lists.path());
    service.Signal(SIGHUP);
    EXPECT_TRUE(service.WaitForLog("lists loaded", 2)) << service.Log();
    EXPECT_EQ(PageLine(port, "USA").substr(0, 18), "<li>USA: 12 entrie");
    service.Signal(SIGTERM);
    EXPECT_EQ(service.WaitForExit(10000), 0);
}
