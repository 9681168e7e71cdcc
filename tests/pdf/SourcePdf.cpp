/*
 * Builds PDF files as byte strings for import tests. Objects numbers the bodies from 1 and records
 * the byte offset of each, and a classic xref table or an xref stream then points at those
 * offsets. WithUpdatedObject loads the source with PdfReader to take /Size and /Root from its
 * trailer, then appends one object and a one-entry xref section chained to the old one by /Prev.
 * ImportFirstPage drives PdfWriter through BeginDoc, BeginPage and ImportPage and reads its error
 * state before EndDoc.
 */
#include "SourcePdf.h"

#include "pdf/PdfReader.h"
#include "pdf/PdfWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace pdftest {
namespace {

// An xref entry must be exactly 20 bytes: a 10-digit offset, a 5-digit generation, 'n' and CR LF;
// offset 9 gives "0000000009 00000 n\r\n", and the 21st byte holds the terminating NUL.
std::string XrefEntry(size_t offset)
{
    char line[21];
    std::snprintf(line, sizeof line, "%010zu 00000 n\r\n", offset);
    return line;
}

// The bodies as numbered objects after the header, with the offset of each.
std::string Objects(const std::vector<std::string>& bodies, const std::string& header, std::vector<size_t>& offsets)
{
    std::string out = header + "\n";
    for (size_t i = 0; i < bodies.size(); ++i) {
        // The offset is taken before "N 0 obj" is written, so it points at the object header as
        // the xref requires.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    return out;
}

}  // namespace

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string BuildPdf(const std::vector<std::string>& bodies, const std::string& header)
{
    std::vector<size_t> offsets;
    std::string out = Objects(bodies, header, offsets);
    const size_t xref = out.size();
    // The subsection starts at object 0 and has bodies.size() + 1 entries, because entry 0 is the
    // free-list head with generation 65535.
    out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f\r\n";
    for (size_t offset : offsets) out += XrefEntry(offset);
    // startxref gives the offset of the "xref" keyword recorded above, and the catalog is always
    // object 1.
    out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

std::string StreamBody(const std::string& data, const std::string& extra)
{
    return "<< /Length " + std::to_string(data.size()) + extra + " >>\nstream\n" + data + "\nendstream";
}

std::string WithUpdatedObject(const std::string& source, int number, const std::string& body)
{
    pdf::PdfReader reader;
    // A source the reader cannot load comes back unchanged, with no update added.
    if (!reader.Load(source)) return source;
    const pdf::PdfValue& trailer = reader.Trailer();
    // The number after the last "startxref" (9 characters long) is the previous xref offset;
    // std::stoll skips the newline before it.
    const size_t oldXref = size_t(std::stoll(source.substr(source.rfind("startxref") + 9)));
    std::string out = source;
    const size_t offset = out.size();
    out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    const size_t xref = out.size();
    // /Size must cover the new object: an old Size of 4 with number 5 gives 6.
    const long long size = std::max<long long>(std::stoll(trailer.Get("Size")->text), number + 1LL);
    // The section "number 1" holds the single entry for the appended object.
    out += "xref\n" + std::to_string(number) + " 1\n" + XrefEntry(offset) + "trailer\n<< /Size " +
           std::to_string(size) + " /Root " + std::to_string(trailer.Get("Root")->objectNumber) + " 0 R /Prev " +
           std::to_string(oldXref) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

std::string BuildPdfWithXrefStream(const std::vector<std::string>& bodies, const std::string& entries,
                                   const std::string& encodedData)
{
    std::vector<size_t> offsets;
    std::string out = Objects(bodies, "%PDF-1.5", offsets);
    const size_t xref = out.size();
    // The size counts entry 0, every body and the xref stream itself, which is object
    // bodies.size() + 1.
    const std::string size = std::to_string(bodies.size() + 2);
    // There is no trailer keyword; the stream dictionary carries /Size and /Root, and startxref
    // points at the stream object.
    out += std::to_string(bodies.size() + 1) + " 0 obj\n" +
           StreamBody(encodedData, " /Type /XRef /Size " + size + " /Root 1 0 R " + entries) +
           "\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

RecordedError ImportFirstPage(const std::string& source, const std::string& output)
{
    PdfWriter writer;
    writer.BeginDoc(output);
    writer.BeginPage();
    writer.ImportPage(source, 1, 0, 0, 0, 0);
    // The error is copied right after ImportPage, so it reflects the import and not the steps of
    // EndDoc.
    RecordedError recorded{writer.ErrNumber(), writer.ErrSource(), writer.ErrDescription()};
    writer.EndDoc();
    return recorded;
}

}  // namespace pdftest
