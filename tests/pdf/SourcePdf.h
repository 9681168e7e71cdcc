#pragma once
// Small source PDF files built in memory for the import tests: classic files from object bodies,
// incremental updates, and files whose cross-reference data is a stream.

#include <string>
#include <vector>

namespace pdftest {

void WriteFile(const std::string& path, const std::string& bytes);

// A classic PDF from object bodies (object i + 1 is bodies[i]; object 1 is the catalog).
std::string BuildPdf(const std::vector<std::string>& bodies, const std::string& header = "%PDF-1.3");

// A stream object's body: dictionary with /Length (plus `extra` entries) and the data.
std::string StreamBody(const std::string& data, const std::string& extra = "");

// `source` with an incremental update that gives object `number` the new body.
std::string WithUpdatedObject(const std::string& source, int number, const std::string& body);

// A PDF 1.5 file whose cross-reference stream (object bodies.size() + 1) carries the given stream
// dictionary entries (/W among them) and already encoded data.
std::string BuildPdfWithXrefStream(const std::vector<std::string>& bodies, const std::string& entries,
                                   const std::string& encodedData);

// What the writer recorded after an import.
struct RecordedError {
    int number = 0;
    std::string source, description;
};
// Writes `output`: one page holding page 1 of `source` at its natural size in the top-left corner.
RecordedError ImportFirstPage(const std::string& source, const std::string& output);

}  // namespace pdftest
