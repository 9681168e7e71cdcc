/*
 * Builds the download addresses of each list file. The built-in defaults can be replaced key by
 * key from a sources file with sections and key=address lines. kSourceKeys ties each section and
 * key to a list code and a file name. It is used both to accept a line and to find the SourceFile
 * of the defaults whose address the line replaces. Keys not named in the file keep their default
 * address.
 */
#include "lists/ListSources.h"

#include "text/StringUtil.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace kivo::service {

namespace {

constexpr const char* kOfacExports = "https://sanctionslistservice.ofac.treas.gov/api/PublicationPreview/exports/";

// Section and key of the sources file for each list file.
struct SourceKey {
    const char* section;
    const char* key;
    const char* list;
    const char* file;
};
// Each entry must name a file that DefaultSources returns, because SourcesFromFile uses FileFor's
// result without a null check.
constexpr SourceKey kSourceKeys[] = {
    {"ofac", "sdn", "USA", "sdn.csv"},
    {"ofac", "alt", "USA", "alt.csv"},
    {"ofac", "add", "USA", "add.csv"},
    {"un", "consolidated", "TALEB", "consolidated.xml"},
    {"eu", "fsf", "UE", "fsf.xml"},
};

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool HasAllowedScheme(const std::string& url)
{
    const std::string lower = Lower(url);
    return StartsWith(lower, "http://") || StartsWith(lower, "https://") || StartsWith(lower, "file://");
}

SourceFile* FileFor(std::vector<ListSourceSet>& sets, const SourceKey& key)
{
    for (ListSourceSet& set : sets)
        for (SourceFile& file : set.files)
            if (set.code == key.list && file.name == key.file) return &file;
    return nullptr;
}

const SourceKey* KeyNamed(const std::string& section, const std::string& key)
{
    // Before the first section line the section is empty, so every key line there is rejected as
    // unknown.
    for (const SourceKey& k : kSourceKeys)
        if (section == k.section && key == k.key) return &k;
    return nullptr;
}

}  // namespace

std::vector<ListSourceSet> DefaultSources()
{
    const std::string ofac = kOfacExports;
    return {
        {"USA", "ofac", "USA", {{"sdn.csv", ofac + "SDN.CSV"}, {"alt.csv", ofac + "ALT.CSV"}, {"add.csv", ofac + "ADD.CSV"}}},
        {"TALEB", "un", "ONU", {{"consolidated.xml", "https://scsanctions.un.org/resources/xml/en/consolidated.xml"}}},
        {"UE", "eu", "UE",
         {{"fsf.xml",
           "https://webgate.ec.europa.eu/fsd/fsf/public/files/xmlFullSanctionsList_1_1/content?token=dG9rZW4tMjAxNw"}}},
    };
}

std::vector<ListSourceSet> SourcesFromFile(const std::string& path)
{
    std::string text;
    try {
        text = ReadWholeFile(path);
    } catch (const std::exception&) {
        throw std::runtime_error("file delle fonti non leggibile: " + path);
    }
    std::vector<ListSourceSet> sets = DefaultSources();
    std::istringstream lines(text);
    std::string line, section;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = path + ", riga " + std::to_string(number) + ": ";
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // "[]" gives an empty section name, which is then rejected as unknown.
        if (line.front() == '[' && line.back() == ']') {
            section = Lower(Trim(line.substr(1, line.size() - 2)));
            if (section != "ofac" && section != "un" && section != "eu")
                throw std::runtime_error(where + "sezione sconosciuta [" + section + "] (attese [ofac], [un], [eu])");
            continue;
        }
        // The split is at the first '=', so an address whose query holds '=' keeps it whole.
        const auto equals = line.find('=');
        if (equals == std::string::npos) throw std::runtime_error(where + "attesa una riga chiave=indirizzo");
        const std::string key = Lower(Trim(line.substr(0, equals)));
        const std::string url = Trim(line.substr(equals + 1));
        const SourceKey* known = KeyNamed(section, key);
        if (!known) throw std::runtime_error(where + "chiave sconosciuta " + key + " nella sezione [" + section + "]");
        // An empty address fails this check.
        if (!HasAllowedScheme(url))
            throw std::runtime_error(where + "indirizzo non ammesso per " + key + " (http://, https:// o file://): " + url);
        // A key given twice takes its last address.
        FileFor(sets, *known)->url = url;
    }
    return sets;
}

}  // namespace kivo::service
