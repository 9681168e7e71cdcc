/*
 * Reads and writes the record of fetched files kept in a list folder. ReadSourceRecord turns each
 * tab-separated line back into a map keyed by file name, and WriteSourceRecord writes the whole
 * map out again, so a caller reads the record, updates entries, then writes it back.
 */
#include "lists/SourceRecord.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kivo::service {

// One line per file: name, address, ETag, Last-Modified (seconds since 1970, -1 unknown), by tabs.
std::map<std::string, FetchedFile> ReadSourceRecord(const std::string& listFolder)
{
    std::map<std::string, FetchedFile> files;
    std::ifstream in(std::filesystem::path(listFolder) / kSourceRecordName);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, url, etag, lastModified;
        // A line with fewer than four fields is skipped, and the last field takes the rest of the
        // line.
        if (!std::getline(fields, name, '\t') || !std::getline(fields, url, '\t') || !std::getline(fields, etag, '\t') ||
            !std::getline(fields, lastModified))
            continue;
        // A Last-Modified that stoll cannot read (say "abc") is stored as -1, unknown, and the
        // address and ETag are kept.
        try {
            files[name] = {url, {etag, static_cast<std::time_t>(std::stoll(lastModified))}};
        } catch (const std::exception&) {
            files[name] = {url, {etag, -1}};
        }
    }
    return files;
}

void WriteSourceRecord(const std::string& listFolder, const std::map<std::string, FetchedFile>& files)
{
    const auto path = std::filesystem::path(listFolder) / kSourceRecordName;
    const auto temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& [name, file] : files)
            out << name << '\t' << file.url << '\t' << file.validators.etag << '\t' << file.validators.lastModified << '\n';
        if (!out.flush()) throw std::runtime_error("impossibile scrivere " + path.string());
    }
    // The record is replaced only once the whole file has been flushed, so a failed write leaves
    // the old one in place.
    std::filesystem::rename(temporary, path);
}

}  // namespace kivo::service
