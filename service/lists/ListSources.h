#pragma once
// Where kivo-liste fetches each list file: the official addresses by default, or those of a
// sources file (a mirror inside a firm's network, or a test server).

#include <string>
#include <vector>

namespace kivo::service {

// One file of a list and the address it comes from.
struct SourceFile {
    std::string name;  // the file's name in the list folder: "sdn.csv", "consolidated.xml", "fsf.xml"
    std::string url;   // http://, https:// or file://
};

// A list as kivo-liste fetches it: its code, its folder and its files.
struct ListSourceSet {
    std::string code;        // "USA", "TALEB", "UE" (see kListKinds)
    std::string folder;      // "ofac", "un", "eu"
    std::string publicName;  // "USA", "ONU", "UE": the name in messages
    std::vector<SourceFile> files;
};

// The official addresses, in the order the lists are fetched.
std::vector<ListSourceSet> DefaultSources();

// The defaults with the addresses of an ini file: [ofac] sdn, alt, add; [un] consolidated;
// [eu] fsf (a missing key keeps its default). Throws std::runtime_error, in Italian, on an
// unreadable file, an unknown section or key, or an address that is not http://, https:// or
// file://.
std::vector<ListSourceSet> SourcesFromFile(const std::string& path);

}  // namespace kivo::service
