/*
 * Prepares damaged copies of the ofac, un and eu list folders, for tests that check each damage is
 * refused with a given message. ScratchLists copies a source folder into a fresh temporary folder,
 * taking any of the three list folders it lacks from a second source, and deletes the copy when
 * destroyed. Restore rebuilds the copy from scratch, so damages can be applied one after another.
 * ListDamages is a fixed table of named edits, each paired with a fragment of the expected
 * refusal. KeepHalfOfOfacEntries shrinks the OFAC set while keeping its three files consistent.
 */
#include "BrokenLists.h"

#include <atomic>
#include <cctype>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

namespace kivo::service::test {

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is flushed and closed at the end of the statement; a failed write is not
// reported.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }

fs::path XmlIn(const fs::path& folder)
{
    // Returns the first .xml file in directory-iteration order. With none, it returns a path named
    // missing.xml in that folder.
    for (const auto& item : fs::directory_iterator(folder))
        if (item.path().extension() == ".xml") return item.path();
    return folder / "missing.xml";
}

void CutInHalf(const fs::path& file)
{
    const std::string text = Read(file);
    // Keeps the first half of the bytes; 1001 bytes leave 500. The cut usually falls inside a
    // record or an element.
    Write(file, text.substr(0, text.size() / 2));
}

std::vector<std::string> Lines(const fs::path& file)
{
    std::istringstream in(Read(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first tenth of the lines, each whole: a well-formed but shorter file.
void KeepFirstTenthOfLines(const fs::path& file)
{
    const std::vector<std::string> lines = Lines(file);
    std::string kept;
    // At least one line is kept: 25 lines keep 2, and 5 lines keep 1.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, lines.size() / 10); ++i) kept += lines[i] + "\n";
    Write(file, kept);
}

void Garbage(const fs::path& file)
{
    // A fixed seed, so the same 4096 bytes are written on every run and a failure can be repeated.
    std::mt19937 random(1267);
    std::string bytes(4096, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    // Without quotes, so that the parser reads records rather than one open quoted text.
    for (char& c : bytes) if (c == '"') c = 'x';
    Write(file, bytes);
}

// Files copied as new ones (links followed, read-only published files made writable copies), so
// that damage stays in the scratch folder.
void CopyTree(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (const auto& item : fs::directory_iterator(from)) {
        // Directories are copied recursively. Entries that are neither directories nor regular
        // files are skipped.
        if (fs::is_directory(item.path())) CopyTree(item.path(), to / item.path().filename());
        else if (fs::is_regular_file(item.path())) Write(to / item.path().filename(), Read(item.path()));
    }
}

}  // namespace

void KeepHalfOfOfacEntries(const fs::path& folder)
{
    // One record per line in these files; the entry number leads each.
    const fs::path ofac = folder / "ofac";
    std::vector<std::string> entries = Lines(ofac / "sdn.csv");
    // Only lines that begin with a digit count as entries, which drops blank lines and any line
    // that starts otherwise.
    std::erase_if(entries, [](const std::string& line) { return line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])); });
    std::set<std::string> kept;
    std::string sdn;
    for (std::size_t i = 0; i < entries.size() / 2; ++i) {
        // The key is the text before the first comma, the entry number. With 10 entries, the first
        // 5 are kept; with 7, the first 3.
        kept.insert(entries[i].substr(0, entries[i].find(',')));
        sdn += entries[i] + "\n";
    }
    Write(ofac / "sdn.csv", sdn);
    for (const char* file : {"alt.csv", "add.csv"}) {
        std::string text;
        for (const std::string& line : Lines(ofac / file))
            if (kept.count(line.substr(0, line.find(',')))) text += line + "\n";
        Write(ofac / file, text);
    }
}

const std::vector<ListDamage>& ListDamages()
{
    // Built on the first call and shared by every caller. Each apply edits the given folder in
    // place, so it is meant for a fresh or restored copy.
    static const std::vector<ListDamage> damages = {
        {"sdn.csv cut in the middle", [](const fs::path& f) { CutInHalf(f / "ofac" / "sdn.csv"); }, "sdn.csv"},
        {"sdn.csv cut to whole lines", [](const fs::path& f) { KeepFirstTenthOfLines(f / "ofac" / "sdn.csv"); },
         "belong to no entry of sdn.csv"},
        {"sdn.csv empty", [](const fs::path& f) { Write(f / "ofac" / "sdn.csv", ""); }, "sdn.csv holds no entry"},
        {"sdn.csv with an unclosed quote",
         [](const fs::path& f) { Write(f / "ofac" / "sdn.csv", Read(f / "ofac" / "sdn.csv") + "99999,\"NEVER CLOSED,-0- \r\n"); },
         "never closed"},
        {"sdn.csv of random bytes", [](const fs::path& f) { Garbage(f / "ofac" / "sdn.csv"); }, "is not a record of this file"},
        {"alt.csv cut in the middle", [](const fs::path& f) { CutInHalf(f / "ofac" / "alt.csv"); }, "alt.csv"},
        {"alt.csv missing", [](const fs::path& f) { fs::remove(f / "ofac" / "alt.csv"); }, "alt.csv is missing"},
        {"add.csv missing", [](const fs::path& f) { fs::remove(f / "ofac" / "add.csv"); }, "add.csv is missing"},
        {"add.csv empty", [](const fs::path& f) { Write(f / "ofac" / "add.csv", ""); }, "add.csv holds no record"},
        {"alt.csv empty", [](const fs::path& f) { Write(f / "ofac" / "alt.csv", ""); }, "alt.csv holds no record"},
        {"UN date not a date",
         [](const fs::path& f) {
             std::string xml = Read(XmlIn(f / "un"));
             // 15 is the length of dateGenerated=", so at points at the value's first character.
             // Its first four characters become xxxx, and the expected message quotes the value
             // beginning that way.
             const std::size_t at = xml.find("dateGenerated=\"") + 15;
             xml.replace(at, 4, "xxxx");
             Write(XmlIn(f / "un"), xml);
         },
         "TALEB list date 'xxxx"},
        {"UN file cut in the middle", [](const fs::path& f) { CutInHalf(XmlIn(f / "un")); }, "UN"},
        {"UN file without entries",
         [](const fs::path& f) {
             Write(XmlIn(f / "un"), "<?xml version=\"1.0\"?><CONSOLIDATED_LIST dateGenerated=\"2026-03-01T00:00:00Z\">"
                                    "<INDIVIDUALS/><ENTITIES/></CONSOLIDATED_LIST>");
         },
         "no Al-Qaida or Taliban record"},
        {"UN folder missing", [](const fs::path& f) { fs::remove_all(f / "un"); }, "un is missing"},
        {"EU file without entries",
         [](const fs::path& f) {
             Write(XmlIn(f / "eu"), "<?xml version=\"1.0\"?><export xmlns=\"http://eu.europa.ec/fpi/fsd/export\" "
                                    "generationDate=\"2026-03-01T10:00:00.000+01:00\"/>");
         },
         "no sanctionEntity"},
        {"EU file of random bytes", [](const fs::path& f) { Garbage(XmlIn(f / "eu")); }, "EU"},
    };
    return damages;
}

ScratchLists::ScratchLists(const fs::path& from, const fs::path& missingFrom) : from_(from), missingFrom_(missingFrom)
{
    // The process id and a per-process counter give each copy its own folder name. Parallel test
    // processes, and several copies in one process, therefore never share a folder.
    static std::atomic<int> serial{0};
    path_ = fs::temp_directory_path() / ("kivo-lists-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    Restore();
}

ScratchLists::~ScratchLists()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
}

void ScratchLists::Restore()
{
    // Clears whatever the previous damage left before copying again. Unlike the destructor, this
    // uses the throwing overload.
    fs::remove_all(path_);
    CopyTree(from_, path_);
    if (missingFrom_.empty()) return;
    for (const char* list : {"ofac", "un", "eu"})
        if (!fs::exists(path_ / list)) CopyTree(missingFrom_ / list, path_ / list);
}

}  // namespace kivo::service::test
