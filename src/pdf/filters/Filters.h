#pragma once
// The standard PDF stream filters the writer encodes with, and the decoders the page importer needs.
// Byte data is held in std::string, one char per byte, as the writer holds stream data.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PdfFilters {

// Deflate effort 0-3 selects a row of the zlib reference configuration table:
// 0 -> row 1 (greedy, fastest), 1 -> row 4 (first lazy row), 2 -> row 6 (zlib's default),
// 3 -> row 7 (smaller than zlib's default output at about its speed). Rows 8 and 9 take two to
// four times longer for less than half a percent on PDF text, so no level uses them.
// Values above 3 act as 3.
int ConfigurationRowForLevel(int level);

// One match or literal of the encoder's current block.
struct DeflateSymbol {
    uint16_t litOrLength;  // a literal byte, or a match length when distance != 0
    uint16_t distance;
};

// The encoder's match tables and symbol buffer (about 190 KB at full size). A writer keeps one for
// the whole document: allocated afresh for every stream, the allocator grew and shrank the heap
// twice per page, and the page faults cost more than the compression itself.
struct DeflateScratch {
    std::vector<int> head;
    std::vector<int> prev;
    std::vector<DeflateSymbol> symbols;
};

// Raw deflate data (RFC 1951) of `data` using the given row (1-9) of the configuration table,
// appended to `out`.
void DeflateInto(std::string_view data, int configurationRow, DeflateScratch& scratch, std::string& out);
std::string Deflate(std::string_view data, int configurationRow);

// A zlib stream (RFC 1950): header 0x78 0x5E, deflate data, Adler-32 most significant byte first.
std::string FlateEncode(std::string_view data, int level, DeflateScratch& scratch);
std::string FlateEncode(std::string_view data, int level);

uint32_t Adler32(std::string_view data, uint32_t adler = 1);

// Outcome of a decoder: on failure `error` says what is wrong and `data` is not meaningful, except
// after a checksum mismatch, where `data` holds the complete deflate output.
struct DecodeResult {
    bool ok = false;
    std::string data;
    std::string error;
    size_t consumed = 0;  // input bytes used by the decoder (deflate: up to the end of the final block)
    bool checksumMismatch = false;  // the deflate data was complete; only the Adler-32 differed
};

// No ceiling on the decoded size: for data the program made itself.
constexpr size_t kNoOutputLimit = size_t(-1);

// Raw deflate decoder. Every malformation is reported; the decoder never reads past `input` and
// fails rather than produce more than `maxOutput` bytes (a small file can inflate a thousandfold).
DecodeResult Inflate(std::string_view input, size_t maxOutput = kNoOutputLimit);

// A zlib stream: header checked, deflate data decoded, Adler-32 verified when present.
DecodeResult FlateDecode(std::string_view input, size_t maxOutput = kNoOutputLimit);

// PNG / TIFF predictors of /DecodeParms (/Predictor 2 or 10-15), undone after Flate decoding.
DecodeResult UndoPredictor(std::string_view data, int predictor, int colors, int bitsPerComponent,
                           int columns);

std::string RunLengthEncode(std::string_view data);
// LZW with the PDF defaults (9-12 bit codes, /EarlyChange 1, clear code at the start and when full).
std::string LzwEncode(std::string_view data);
// Groups of four bytes as five characters ! to u, z for a zero group, ended by ~>.
std::string Ascii85Encode(std::string_view data);
// Two upper-case hexadecimal digits per byte, no separators, no end marker.
std::string AsciiHexEncode(std::string_view data);

}  // namespace PdfFilters
