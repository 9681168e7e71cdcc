#pragma once
// What kivo-liste remembers of each file it fetched (address, ETag, Last-Modified), kept in the
// list's folder as FONTI, so that the next run asks only for what changed and a version moved
// aside keeps its own record. The service reads only the list files and ignores it.

#include "lists/ListDownload.h"

#include <map>
#include <string>

namespace kivo::service {

inline constexpr const char* kSourceRecordName = "FONTI";

struct FetchedFile {
    std::string url;
    Validators validators;
    bool operator==(const FetchedFile& o) const
    {
        return url == o.url && validators.etag == o.validators.etag && validators.lastModified == o.validators.lastModified;
    }
};

// File name -> how it was fetched. A missing or unreadable record is empty: everything is fetched.
std::map<std::string, FetchedFile> ReadSourceRecord(const std::string& listFolder);

// Written through a temporary file and a rename. Throws std::runtime_error when it cannot be written.
void WriteSourceRecord(const std::string& listFolder, const std::map<std::string, FetchedFile>& files);

}  // namespace kivo::service
