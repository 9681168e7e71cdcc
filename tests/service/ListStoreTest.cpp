// The parts of kivo-liste below the command: the sources file, the swap of a list folder while
// the service may be reading it, the versions kept, and the checks of a new list's date.

#include "lists/ListFolder.h"
#include "lists/ListSources.h"
#include "lists/ListStore.h"
#include "lists/ListValidation.h"
#include "text/StringUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace kivo::service;
namespace fs = std::filesystem;

namespace {

// One folder per process id, emptied before use and removed afterwards; each test uses a single
// instance.
class ScratchFolder {
public:
    ScratchFolder() : path_(fs::temp_directory_path() / ("kivo-liste-store-" + std::to_string(getpid())))
    {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Creates the parent folders first, so a file can be written under a version folder that does not
// exist yet.
void WriteText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A missing file reads as an empty string, which is how the reader thread below detects a missing
// list.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(ListSources, FileReplacesOnlyTheAddressesItNames)
{
    ScratchFolder scratch;
    // Only the UN consolidated list and the OFAC add file are named, with a capitalized section
    // and spaces around '='; every other address keeps its default.
    WriteText(scratch.path() / "fonti.ini", "; mirror of the firm\n[UN]\nConsolidated = file:///srv/liste/un.xml\n\n[ofac]\nadd=https://mirror/add.csv\n");
    const auto sources = SourcesFromFile((scratch.path() / "fonti.ini").string());
    const auto defaults = DefaultSources();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].files[0].url, defaults[0].files[0].url);  // sdn.csv kept
    EXPECT_EQ(sources[0].files[2].url, "https://mirror/add.csv");
    EXPECT_EQ(sources[1].files[0].url, "file:///srv/liste/un.xml");
    EXPECT_EQ(sources[2].files[0].url, defaults[2].files[0].url);
    // Every default address uses https.
    for (const ListSourceSet& set : defaults)
        for (const SourceFile& file : set.files) EXPECT_EQ(file.url.rfind("https://", 0), 0u) << file.name;
}

TEST(ListStore, SwapNeverLeavesTheServiceWithoutAList)
{
    ScratchFolder scratch;
    const ListStore store(scratch.path());
    WriteText(store.Current("un") / "consolidated.xml", "0");
    std::atomic<bool> stop{false};
    std::atomic<int> missing{0}, reads{0};
    // Every written content is a non-empty number, so an empty read means the list file was
    // missing at that moment.
    std::thread reader([&] {
        while (!stop) {
            // Opened by its name, as the service opens each list file once it knows it.
            if (ReadText(store.Current("un") / "consolidated.xml").empty()) ++missing;
            ++reads;
        }
    });
    for (int n = 1; n <= 200; ++n) {
        WriteText(store.FreshIncoming("un") / "consolidated.xml", std::to_string(n));
        // The stamp 1797000000 + n makes each version distinct and in order.
        store.SwapIn("un", UniqueStamp(store.Versions("un"), 1797000000 + n));
    }
    stop = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(ReadText(store.Current("un") / "consolidated.xml"), "200");
    // The newest replaced versions, 195 to 199, are kept.
    std::vector<std::string> kept;
    // Only five replaced versions remain: the ones before the final 200.
    for (const auto& item : fs::directory_iterator(store.Versions("un"))) kept.push_back(ReadText(item.path() / "consolidated.xml"));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"195", "196", "197", "198", "199"}));
}

TEST(ListStore, StampsOfOneSecondDoNotCollide)
{
    ScratchFolder scratch;
    // The first stamp now exists as a folder, so a second request for the same second must yield
    // another, later name.
    const std::string first = UniqueStamp(scratch.path(), 1797000000);
    fs::create_directories(scratch.path() / first);
    const std::string second = UniqueStamp(scratch.path(), 1797000000);
    EXPECT_NE(first, second);
    EXPECT_LT(first, second);  // the newer sorts after: KeepNewest relies on it
}

TEST(ListValidation, CalendarDates)
{
    // 2000 is a leap year and 1900 is not; single-digit parts and non-digits are refused.
    for (const char* good : {"2026-12-13", "2024-02-29", "2000-02-29", "1999-12-31"}) EXPECT_TRUE(IsCalendarDate(good)) << good;
    for (const char* bad : {"2026-02-29", "1900-02-29", "2026-13-01", "2026-04-31", "2026-00-10", "2026-1-10", "13/12/2026", "", "2026-12-1x"})
        EXPECT_FALSE(IsCalendarDate(bad)) << bad;
}

TEST(ListValidation, ANewListMustBeDatedNoLaterThanTomorrowAndNoEarlierThanTheOneInUse)
{
    ScratchFolder scratch;
    const fs::path sample = ListPathIn("TALEB", (fs::path(SampleListsFolder()) / "un").string());
    const std::string xml = ReadText(sample);
    const std::string date = LoadOneList("TALEB", sample.string(), {}).source.date;
    // Writes a copy of the sample with its list date replaced by `day`, in its own folder, and
    // returns that folder.
    const auto dated = [&](const std::string& folder, const std::string& day) {
        std::string text = xml;
        text.replace(text.find(date), date.size(), day);
        WriteText(scratch.path() / folder / "consolidated.xml", text);
        return (scratch.path() / folder).string();
    };
    const std::time_t now = 1797120000;  // 2026-12-13
    const std::string current = dated("current", "2026-12-01");
    EXPECT_TRUE(ValidateIncomingList("TALEB", dated("newer", "2026-12-10"), current, false, now).accepted);
    EXPECT_TRUE(ValidateIncomingList("TALEB", dated("tomorrow", "2026-12-14"), current, false, now).accepted);
    // With no current list in the folder, a date in range is accepted.
    EXPECT_TRUE(ValidateIncomingList("TALEB", dated("first", "2026-12-10"), (scratch.path() / "none").string(), false, now).accepted);
    const auto older = ValidateIncomingList("TALEB", dated("older", "2026-11-30"), current, false, now);
    EXPECT_FALSE(older.accepted);
    EXPECT_NE(older.refusal.find("più vecchia"), std::string::npos) << older.refusal;
    const auto future = ValidateIncomingList("TALEB", dated("future", "2027-01-15"), current, false, now);
    EXPECT_FALSE(future.accepted);
    EXPECT_NE(future.refusal.find("futuro"), std::string::npos) << future.refusal;
}
