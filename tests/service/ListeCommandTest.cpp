// kivo-liste, the real executable, against a local mirror of the publishers: it fills an empty
// folder that the service then serves, asks only for what changed, swaps in a changed list while
// the running service goes on answering and then reloads it, and refuses every kind of bad
// download without touching the lists in use.

#include "BrokenLists.h"
#include "lists/ListFolder.h"
#include "ListMirror.h"
#include "ListsFixture.h"
#include "ServiceClients.h"
#include "ServiceProcess.h"
#include "protocol/SoapRequestText.h"
#include "text/StringUtil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kivo::service;
using kivo::service::test::ListMirror;
using kivo::service::test::SearchLoad;
using kivo::service::test::ServiceProcess;
using kivo::service::test::StatusOf;
namespace fs = std::filesystem;

namespace {

// Media type sent with every SOAP search that Finds posts.
const char* kSoapType = "application/soap+xml; charset=utf-8";
// Seconds in one day; adding it to published_ moves the "%Y-%m-%d" date in ofac/DATE and in the
// status to the next calendar day.
constexpr std::time_t kDay = 24 * 60 * 60;

// Reads in binary so CRLF rows and every byte compare exactly; a file that cannot be opened reads
// as an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The published OFAC and UN files when they are there (the samples otherwise), and the EU sample.
fs::path OriginFolder()
{
    const fs::path published(test::PublishedListsFolder());
    // The choice rests on ofac/sdn.csv alone: when it is present, un/ is taken from the published
    // folder as well.
    return fs::exists(published / "ofac" / "sdn.csv") ? published : fs::path(SampleListsFolder());
}

// Keys are the bare file names the mirror serves; the UN file is found through ListPathIn under
// "TALEB", and the EU file always comes from the sample folder.
std::map<std::string, std::string> OriginFiles(const fs::path& origin)
{
    std::map<std::string, std::string> files;
    for (const char* name : {"sdn.csv", "alt.csv", "add.csv"}) files[name] = ReadFile(origin / "ofac" / name);
    files["consolidated.xml"] = ReadFile(ListPathIn("TALEB", (origin / "un").string()));
    files["fsf.xml"] = ReadFile(ListPathIn("UE", (fs::path(SampleListsFolder()) / "eu").string()));
    return files;
}

// exitCode stays -1 until RunListe fills it with the exit status, or 128 plus the signal number
// when the process was killed.
struct ListeRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs kivo-liste with the arguments, standard output and error caught; killed after 60 s.
ListeRun RunListe(const std::vector<std::string>& arguments)
{
    // The names carry the test process id so separate test programs do not clash; one process
    // reuses the same names, so calls must not overlap.
    const fs::path outPath = fs::temp_directory_path() / ("kivo-liste-out-" + std::to_string(getpid()));
    const fs::path errPath = fs::temp_directory_path() / ("kivo-liste-err-" + std::to_string(getpid()));
    std::vector<std::string> args{KIVO_LISTE_EXECUTABLE};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // execv needs a null-terminated array of char*; the pointers point into args, which outlives
    // the exec.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child, output is redirected before exec so the parent can read it after waiting;
        // 126 means the redirection failed and 127 means execv returned.
        if (!std::freopen(outPath.c_str(), "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr)) _exit(126);
        // A pending alarm survives execv, so SIGALRM's default action ends a hung kivo-liste after
        // 60 s and the parent sees 128 + SIGALRM.
        alarm(60);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ListeRun run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(outPath), ReadFile(errPath)};
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
}

// Every file of the lists in use (ofac/, un/, eu/) with its content and modification time.
std::map<std::string, std::string> ListsInUse(const fs::path& root)
{
    // Each key is the path relative to root and each value is the modification time, then ":",
    // then the content, so a rewrite with identical bytes still shows up. versioni/ and scartate/
    // are not scanned, and a missing folder adds nothing, so before the first fetch the map is
    // empty.
    std::map<std::string, std::string> files;
    for (const char* folder : {"ofac", "un", "eu"}) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& item : fs::recursive_directory_iterator(root / folder))
            if (item.is_regular_file())
                files[fs::relative(item.path(), root).string()] =
                    std::to_string(fs::last_write_time(item.path()).time_since_epoch().count()) + ":" + ReadFile(item.path());
    }
    return files;
}

// Drops every file whose name ends in FONTI, the only files allowed to differ when a server
// resends the same bytes.
std::map<std::string, std::string> WithoutRecords(std::map<std::string, std::string> files)
{
    std::erase_if(files, [](const auto& item) { return item.first.ends_with("FONTI"); });
    return files;
}

// Counts only the immediate subfolders, and gives 0 when the folder is missing; the tests use it
// on versioni/<list> and scartate/<list>.
std::size_t FoldersIn(const fs::path& folder)
{
    if (!fs::exists(folder)) return 0;
    std::size_t n = 0;
    for (const auto& item : fs::directory_iterator(folder)) n += item.is_directory();
    return n;
}

// Walks liste, then the list, then the field; toInt(-1) makes a missing value show as -1 instead
// of 0.
int StatusCount(const QJsonObject& status, const char* list, const char* field)
{
    return status.value("liste").toObject().value(list).toObject().value(field).toInt(-1);
}

// Gives an empty QString when any level of liste, list or field is missing.
QString StatusText(const QJsonObject& status, const char* list, const char* field)
{
    return status.value("liste").toObject().value(list).toObject().value(field).toString();
}

// A refused connection leaves res empty and gives false rather than throwing; true only for status
// 200 with hit in the body.
bool Finds(int port, const std::string& name, const std::string& hit)
{
    httplib::Client client("127.0.0.1", port);
    const auto res = client.Post("/ask_kivo.asmx", SearchRequestText("http://kivo.local/ricerca/", name), kSoapType);
    return res && res->status == 200 && res->body.find(hit) != std::string::npos;
}

// A mirror serving the origin files, a scratch list folder, and the sources file naming the mirror.
class ListeCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // remove_all first clears whatever a crashed earlier run with the same process id left
        // behind.
        work_ = fs::temp_directory_path() / ("kivo-liste-test-" + std::to_string(getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        origin_ = OriginFiles(OriginFolder());
        // Every origin file is published with the date published_; tests republish single files
        // with later dates to make them look changed.
        for (const auto& [name, content] : origin_) mirror_.Put(name, content, published_);
        // The returned path is passed as --fonti, so kivo-liste downloads only from this mirror.
        sources_ = mirror_.WriteSourcesFile(work_);
    }
    void TearDown() override { fs::remove_all(work_); }

    // SetUp does not create this folder: the first Fetch has to make it.
    fs::path Lists() const { return work_ / "liste"; }
    // --cartella and --fonti always come first, and the test's extra options follow them.
    ListeRun Fetch(std::vector<std::string> more = {})
    {
        std::vector<std::string> args{"--cartella", Lists().string(), "--fonti", sources_};
        args.insert(args.end(), more.begin(), more.end());
        return RunListe(args);
    }

    ListMirror mirror_;
    fs::path work_;
    std::string sources_;
    std::map<std::string, std::string> origin_;
    // Three days back, so published_ + kDay still lies before the current time.
    std::time_t published_ = std::time(nullptr) - 3 * kDay;
};

}  // namespace

TEST_F(ListeCommand, FirstFetchFillsAnEmptyFolderThatTheServiceServes)
{
    const ListeRun run = Fetch();
    // ASSERT stops the test here, so a failed fetch never starts the service.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* list : {"USA: aggiornata", "ONU: aggiornata", "UE: aggiornata"})
        EXPECT_NE(run.out.find(list), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(Lists() / "ofac" / "sdn.csv"), origin_["sdn.csv"]);
    // OFAC's files carry no date: the day the server says sdn.csv changed.
    EXPECT_EQ(ReadFile(Lists() / "ofac" / "DATE"), UtcText(published_, "%Y-%m-%d") + "\n");

    // Port 0 lets the service pick a free port, which WaitUntilListening returns (0 or less when
    // it never listened).
    ServiceProcess service({"--lists", Lists().string(), "--port", "0"});
    const int port = service.WaitUntilListening();
    ASSERT_GT(port, 0) << service.Log();
    // A hit tagged TALEB shows that the UN file in un/ was loaded.
    EXPECT_TRUE(Finds(port, "OSAMA BIN LADEN", "<dborigine>TALEB</dborigine>"));
    const QJsonObject status = StatusOf(port);
    EXPECT_EQ(StatusText(status, "USA", "data").toStdString(), UtcText(published_, "%Y-%m-%d"));
    EXPECT_EQ(StatusText(status, "USA", "origine_data"), "ofac/DATE");
    EXPECT_EQ(StatusText(status, "ONU", "file"), "un/consolidated.xml");
    EXPECT_EQ(StatusText(status, "UE", "file"), "eu/fsf.xml");
    for (const char* list : {"UE", "USA", "ONU"}) {
        EXPECT_GT(StatusCount(status, list, "voci"), 0) << list;
        // For each list, nomi must equal voci plus alias.
        EXPECT_EQ(StatusCount(status, list, "nomi"), StatusCount(status, list, "voci") + StatusCount(status, list, "alias"));
        // A null ricarica_rifiutata means that no reload was refused.
        EXPECT_TRUE(status.value("liste").toObject().value(list).toObject().value("ricarica_rifiutata").isNull());
    }
}

TEST_F(ListeCommand, SecondFetchAsksConditionallyAndChangesNothing)
{
    ASSERT_EQ(Fetch().exitCode, 0);
    const auto before = ListsInUse(Lists());
    // Clears the first fetch's requests so that only the second fetch's requests are counted.
    mirror_.ForgetRequests();

    const ListeRun run = Fetch();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* list : {"USA: invariata", "ONU: invariata", "UE: invariata"})
        EXPECT_NE(run.out.find(list), std::string::npos) << run.out;
    const auto requests = mirror_.Requests();
    // Five requests: sdn.csv, alt.csv and add.csv for OFAC, plus one each for UN and EU.
    EXPECT_EQ(requests.size(), 5u);
    for (const ListMirror::Request& request : requests) {
        // Each request must carry both validators kept from the first download, with
        // If-Modified-Since equal to the HTTP date of published_, and the mirror must answer 304.
        EXPECT_FALSE(request.ifNoneMatch.empty()) << request.path;
        EXPECT_EQ(request.ifModifiedSince, test::HttpDate(published_)) << request.path;
        EXPECT_EQ(request.status, 304) << request.path;
    }
    // The lists in use must be unchanged, modification times included, and no version is saved
    // because nothing was replaced.
    EXPECT_EQ(ListsInUse(Lists()), before);
    EXPECT_EQ(FoldersIn(Lists() / "versioni" / "ofac"), 0u);
}

TEST_F(ListeCommand, TheSameBytesFromAServerThatIgnoresConditionsChangeNothing)
{
    ASSERT_EQ(Fetch().exitCode, 0);
    const auto before = ListsInUse(Lists());
    // The mirror now answers 200 with full bodies, so the equal bytes themselves must make
    // kivo-liste report invariata.
    mirror_.IgnoreConditions();
    mirror_.ForgetRequests();
    const ListeRun run = Fetch();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("USA: invariata"), std::string::npos) << run.out;
    for (const ListMirror::Request& request : mirror_.Requests()) EXPECT_EQ(request.status, 200) << request.path;
    // Only the record of what the server said may change: the lists are the same files.
    EXPECT_EQ(WithoutRecords(ListsInUse(Lists())), WithoutRecords(before));
    EXPECT_EQ(FoldersIn(Lists() / "versioni" / "ofac"), 0u);
}

TEST_F(ListeCommand, ChangedListIsSwappedInAndTheRunningServiceReloadsIt)
{
    ASSERT_EQ(Fetch().exitCode, 0);
    // The pid file is how the later Fetch finds the running service to notify it.
    const fs::path pidFile = work_ / "kivo-service.pid";
    ServiceProcess service({"--lists", Lists().string(), "--port", "0", "--pid-file", pidFile.string()});
    const int port = service.WaitUntilListening();
    ASSERT_GT(port, 0) << service.Log();
    ASSERT_TRUE(fs::exists(pidFile));
    const QJsonObject before = StatusOf(port);
    ASSERT_FALSE(Finds(port, "ZEBULON QUIXOTRAM", "QUIXOTRAM, Zebulon"));

    // One entry added, as the Treasury publishes a designation, and the next day's date.
    mirror_.Put("sdn.csv",
                origin_["sdn.csv"] + "999999,\"QUIXOTRAM, Zebulon\",\"individual\",\"SDGT\",-0- ,-0- ,-0- ,-0- ,-0- ,-0- ,-0- ,-0- \r\n",
                published_ + kDay);
    // SearchLoad keeps sending searches during the fetch and the reload; a failed search would
    // mean answers stopped during the swap.
    SearchLoad load(port);
    const ListeRun run = Fetch({"--pid-file", pidFile.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("USA: aggiornata"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ONU: invariata"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("servizio avvisato"), std::string::npos) << run.out;
    EXPECT_TRUE(service.WaitForLog("lists loaded", 2)) << service.Log();
    EXPECT_TRUE(Finds(port, "ZEBULON QUIXOTRAM", "QUIXOTRAM, Zebulon")) << service.Log();
    // Keeps the load running briefly after the reload, so some searches reach the new lists.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    load.Stop();
    EXPECT_GT(load.answered(), 0);
    EXPECT_EQ(load.failed(), 0);

    const QJsonObject after = StatusOf(port);
    // The added row raises voci by exactly one, and the date moves to the next day; ONU is
    // untouched.
    EXPECT_EQ(StatusCount(after, "USA", "voci"), StatusCount(before, "USA", "voci") + 1);
    EXPECT_EQ(StatusText(after, "USA", "data").toStdString(), UtcText(published_ + kDay, "%Y-%m-%d"));
    EXPECT_EQ(StatusCount(after, "ONU", "voci"), StatusCount(before, "ONU", "voci"));
    // The replaced OFAC list is kept as one version folder, while un gets none because it did not
    // change.
    EXPECT_EQ(FoldersIn(Lists() / "versioni" / "ofac"), 1u);
    EXPECT_EQ(FoldersIn(Lists() / "versioni" / "un"), 0u);
}

TEST_F(ListeCommand, OnlyTheNewestVersionsAreKept)
{
    ASSERT_EQ(Fetch().exitCode, 0);
    for (int n = 1; n <= 7; ++n) {
        // Another address for the first entry, as a list changes from one day to the next.
        const std::string entry = origin_["sdn.csv"].substr(0, origin_["sdn.csv"].find(','));
        // Address ids 900001 to 900007 keep each round's rows distinct, and the date moves up one
        // second per round so every fetch sees a change.
        mirror_.Put("add.csv", origin_["add.csv"] + entry + "," + std::to_string(900000 + n) + ",\"Via Roma " + std::to_string(n) +
                                   "\",\"Parma\",\"Italy\",-0- \r\n", published_ + n);
        const ListeRun run = Fetch();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_NE(run.out.find("USA: aggiornata"), std::string::npos) << run.out;
    }
    // Seven replacements leave exactly five version folders.
    EXPECT_EQ(FoldersIn(Lists() / "versioni" / "ofac"), 5u);
}

// For each case, the mirror is reset to the origin files and then spoil changes it; options are
// added to Fetch.
struct BadDownload {
    const char* name;
    std::function<void(ListMirror&, const std::map<std::string, std::string>&)> spoil;
    std::vector<std::string> options;
    const char* folder;  // of the list refused
    const char* list;    // the line on standard error starts with it
    const char* reason;  // and holds this
    bool keptAside;      // a whole file that failed the checks is kept for inspection
};

TEST_F(ListeCommand, BadDownloadsAreRefusedAndTheListsInUseStay)
{
    ASSERT_EQ(Fetch().exitCode, 0);
    const auto inUse = ListsInUse(Lists());
    // One day after published_, so each spoiled file looks newer than the one in use.
    const std::time_t later = published_ + kDay;
    const std::vector<BadDownload> cases = {
        {"truncated XML",
         [&](ListMirror& m, const auto& o) { m.Put("consolidated.xml", o.at("consolidated.xml").substr(0, o.at("consolidated.xml").size() / 2), later); },
         {}, "un", "ONU rifiutata", "file non valido", true},
        {"HTML error page with status 200",
         [&](ListMirror& m, const auto&) { m.Put("fsf.xml", "<!DOCTYPE html><html><body>Service unavailable</body></html>", later); },
         {}, "eu", "UE rifiutata", "file non valido", true},
        {"list shrunk by half",
         [&](ListMirror& m, const auto& o) {
             // Writes the OFAC files to a scratch folder, lets KeepHalfOfOfacEntries halve them,
             // and publishes the result; the fall exceeds the allowed tenth.
             const fs::path half = work_ / "half";
             fs::create_directories(half / "ofac");
             for (const char* f : {"sdn.csv", "alt.csv", "add.csv"}) std::ofstream(half / "ofac" / f, std::ios::binary) << o.at(f);
             test::KeepHalfOfOfacEntries(half);
             for (const char* f : {"sdn.csv", "alt.csv", "add.csv"}) m.Put(f, ReadFile(half / "ofac" / f), later);
         },
         {}, "ofac", "USA rifiutata", "più di un decimo", true},
        {"server stalling mid-body", [&](ListMirror& m, const auto& o) { m.Put("sdn.csv", o.at("sdn.csv") + " ", later); m.Stall("sdn.csv"); },
         {"--timeout", "2"}, "ofac", "USA non aggiornata", "secondi senza dati", false},
        {"body past the size ceiling", [&](ListMirror& m, const auto& o) { m.Put("consolidated.xml", o.at("consolidated.xml") + std::string(1536 * 1024, ' '), later); },
         {"--limite-mb", "1"}, "un", "ONU non aggiornata", "supera il limite di 1 MB", false},
        {"404", [&](ListMirror& m, const auto&) { m.Fail("alt.csv", 404); }, {}, "ofac", "USA non aggiornata", "HTTP 404", false},
    };
    for (const BadDownload& c : cases) {
        // Republishing every origin file at published_ means only the spoiled file differs from
        // the lists in use.
        for (const auto& [name, content] : origin_) mirror_.Put(name, content, published_);
        c.spoil(mirror_, origin_);
        // Counted per case, since three cases add to the same scartate/ofac.
        const std::size_t asideBefore = FoldersIn(Lists() / "scartate" / c.folder);
        const ListeRun run = Fetch(c.options);
        // Exit code 1 marks a refused download, apart from the 2 used for bad command lines.
        EXPECT_EQ(run.exitCode, 1) << c.name << "\n" << run.out << run.err;
        // rfind at position 0 returns 0 only when the error text starts with the prefix.
        EXPECT_EQ(run.err.rfind(std::string("kivo-liste: ") + c.list, 0), 0u) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
        // Exactly one newline: only the refused list reports.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": one line per list\n" << run.err;
        EXPECT_EQ(ListsInUse(Lists()), inUse) << c.name;
        // Only failed whole files are set aside; stalls, size limits and HTTP errors add no
        // folder.
        EXPECT_EQ(FoldersIn(Lists() / "scartate" / c.folder), asideBefore + (c.keptAside ? 1 : 0)) << c.name;
    }
}

TEST(ListeOptions, BadCommandLinesAndSourcesFilesExitWithTwo)
{
    const fs::path work = fs::temp_directory_path() / ("kivo-liste-options-" + std::to_string(getpid()));
    fs::create_directories(work);
    // An ftp address and a misspelt key, sdm, each of which must be refused while the sources file
    // is read.
    std::ofstream(work / "ftp.ini") << "[un]\nconsolidated=ftp://example.org/x.xml\n";
    std::ofstream(work / "typo.ini") << "[ofac]\nsdm=http://127.0.0.1/sdn.csv\n";
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "manca --cartella"},
        {{"--cartella", (work / "l").string(), "--timeout", "zero"}, "--timeout"},
        {{"--cartella", (work / "l").string(), "--fonti", (work / "missing.ini").string()}, "non leggibile"},
        {{"--cartella", (work / "l").string(), "--fonti", (work / "ftp.ini").string()}, "indirizzo non ammesso"},
        {{"--cartella", (work / "l").string(), "--fonti", (work / "typo.ini").string()}, "chiave sconosciuta sdm"},
    };
    // Every case must exit with 2, print its message, and never create the lists folder l.
    for (const auto& c : cases) {
        const ListeRun run = RunListe(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(work / "l")) << c.message;
    }
    fs::remove_all(work);
}
