#pragma once
// The inflate benchmark's corpus: the Flate-compressed content streams (page contents and form
// objects) of real PDF files, as stored in the files, with where they came from.

#include <string>
#include <vector>

struct ContentStream {
    std::string compressed;  // a zlib stream, as stored in the file
    std::string source;      // file name
};

// Page content streams and the form objects the pages use, of every page of the file, that are
// compressed with /FlateDecode alone. Exits with a message when the file cannot be read.
std::vector<ContentStream> FlateContentStreams(const std::string& path);

// Writes documents the way the program's PDF writer writes sheets and summaries, with Flate: text
// pages of varying length with a shared heading object, and sheets on an imported template page.
// Returns the paths written (under `folder`).
std::vector<std::string> WriteWriterSamples(const std::string& folder, const std::string& templatePdf);
