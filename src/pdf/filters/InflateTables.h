#pragma once
// Decode tables of the inflater. One lookup of the next `primaryBits` input bits gives a whole
// decoded symbol: a literal byte, or a match length or distance base together with the number of
// extra bits that follow its code, so that a single shift consumes code and extra bits at once.
// Codes longer than the primary index continue in a sub-table the primary entry points to.
// The tables are built with constexpr code, so that the fixed-code tables are ready at compile time.

#include "pdf/filters/DeflateTables.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace PdfFilters::InflateTables {

// Entry layout: bits 0-7 bits to consume (code plus extra bits; for a sub-table link, the primary
// bits), bits 8-11 code length (for a link, the sub-table's index bits), bits 16-31 the literal byte,
// length or distance base, or the sub-table's first entry.
constexpr uint32_t kLiteral = 1u << 15;
constexpr uint32_t kExceptional = 1u << 14;  // end of block or a code that must not occur
constexpr uint32_t kSubTable = 1u << 13;
constexpr uint32_t kBlockEnd = 1u << 12;

// Why an exceptional entry that is not the end of a block stops the decoder (kept in bits 16-31).
enum InvalidCode : uint32_t { kNoSuchCode, kReservedLengthSymbol, kReservedDistanceSymbol };

constexpr uint32_t BitsToConsume(uint32_t entry) { return entry & 0xFF; }
constexpr uint32_t CodeLength(uint32_t entry) { return (entry >> 8) & 0xF; }
constexpr uint32_t Value(uint32_t entry) { return entry >> 16; }

enum class Alphabet { LiteralLength, Distance, CodeLength };

// Worst-case sizes of a primary table and its sub-tables for a complete code of each alphabet
// (computed by exhausting the possible codes, as zlib's `enough` does).
constexpr unsigned kLitLenBits = 11;
constexpr size_t kLitLenEntries = 2342;
constexpr unsigned kDistanceBits = 8;
constexpr size_t kDistanceEntries = 402;
constexpr unsigned kCodeLengthBits = 7;
constexpr size_t kCodeLengthEntries = 128;

template <size_t N>
struct DecodeTable {
    std::array<uint32_t, N> entries{};
};
using LitLenTable = DecodeTable<kLitLenEntries>;
using DistanceTable = DecodeTable<kDistanceEntries>;
using CodeLengthTable = DecodeTable<kCodeLengthEntries>;

// A malformed code: the message says what is wrong.
struct BadCode {
    const char* message;
};

// What a symbol decodes to, without its code length: value, flags and the count of extra bits.
struct SymbolMeaning {
    uint32_t valueAndFlags;
    uint32_t extraBits;
};

constexpr SymbolMeaning MeaningOf(Alphabet alphabet, unsigned symbol)
{
    using namespace DeflateFormat;
    switch (alphabet) {
    case Alphabet::LiteralLength:
        if (symbol < 256) return {symbol << 16 | kLiteral, 0};
        if (symbol == unsigned(DeflateFormat::kEndOfBlock)) return {kExceptional | kBlockEnd, 0};
        if (symbol - 257 < unsigned(kLengthCodes))
            return {uint32_t(kLengthBase[symbol - 257]) << 16, kLengthExtra[symbol - 257]};
        return {kReservedLengthSymbol << 16 | kExceptional, 0};
    case Alphabet::Distance:
        if (symbol < unsigned(kDistanceCodes)) return {uint32_t(kDistanceBase[symbol]) << 16, kDistanceExtra[symbol]};
        return {kReservedDistanceSymbol << 16 | kExceptional, 0};
    case Alphabet::CodeLength:
        break;
    }
    return {symbol << 16, 0};
}

constexpr uint32_t EntryFor(SymbolMeaning meaning, unsigned codeLength)
{
    return meaning.valueAndFlags | codeLength << 8 | (codeLength + meaning.extraBits);
}

// The canonical code after `reversed` (both bit-reversed, as the input delivers them LSB first):
// adding one to the code is setting its last 0 bit and clearing the bits after it. A longer next
// code only gains trailing zeros, which leave the reversed value as it is.
constexpr uint32_t NextReversedCode(uint32_t reversed, unsigned length)
{
    const uint32_t bit = uint32_t(1) << (std::bit_width(reversed ^ ((1u << length) - 1)) - 1);
    return (reversed & (bit - 1)) | bit;
}

// Builds the table of the canonical code with these code lengths (0 = unused). Over-subscribed
// codes are refused; incomplete ones too, except, where `allowSingleCode` says so, a code of at most
// one one-bit code (a block may use a single distance, or none), whose unused half decodes as an
// invalid code.
template <size_t N>
constexpr void BuildDecodeTable(DecodeTable<N>& table, unsigned primaryBits, const uint8_t* lengths, unsigned count,
                                Alphabet alphabet, bool allowSingleCode)
{
    unsigned perLength[16] = {};
    for (unsigned s = 0; s < count; ++s) ++perLength[lengths[s]];
    perLength[0] = 0;
    int left = 1;
    unsigned used = 0;
    for (unsigned len = 1; len < 16; ++len) {
        left = (left << 1) - int(perLength[len]);
        if (left < 0) throw BadCode{"over-subscribed Huffman code"};
        used += perLength[len];
    }
    if (left > 0) {
        if (!allowSingleCode || used > 1 || perLength[1] != used) throw BadCode{"incomplete Huffman code"};
        for (size_t i = 0; i < (size_t(1) << primaryBits); ++i) table.entries[i] = kExceptional | kNoSuchCode << 16;
    }

    // Symbols in canonical order: by code length, then by symbol.
    unsigned start[16] = {};
    for (unsigned len = 1; len < 15; ++len) start[len + 1] = start[len] + perLength[len];
    uint16_t sorted[288] = {};
    for (unsigned s = 0; s < count; ++s)
        if (lengths[s] != 0) sorted[start[lengths[s]]++] = uint16_t(s);

    const uint32_t primaryMask = (1u << primaryBits) - 1;
    size_t nextFree = size_t(1) << primaryBits;
    uint32_t subPrefix = ~0u, subStart = 0;
    unsigned subBits = 0;
    uint32_t code = 0;
    for (unsigned k = 0; k < used; ++k) {
        const unsigned symbol = sorted[k], len = lengths[symbol];
        const SymbolMeaning meaning = MeaningOf(alphabet, symbol);
        if (len <= primaryBits) {
            const uint32_t entry = EntryFor(meaning, len);
            for (uint32_t i = code; i <= primaryMask; i += 1u << len) table.entries[i] = entry;
        } else {
            if ((code & primaryMask) != subPrefix) {
                // A new sub-table: as deep as the codes that follow in canonical order need to fill it.
                subPrefix = code & primaryMask;
                subBits = len - primaryBits;
                unsigned slots = perLength[len];
                while (slots < (1u << subBits)) {
                    ++subBits;
                    if (primaryBits + subBits > 15) throw BadCode{"invalid Huffman code"};
                    slots = (slots << 1) + perLength[primaryBits + subBits];
                }
                if (nextFree + (size_t(1) << subBits) > N) throw BadCode{"Huffman code too large"};
                subStart = uint32_t(nextFree);
                table.entries[subPrefix] = subStart << 16 | kSubTable | subBits << 8 | primaryBits;
                nextFree += size_t(1) << subBits;
            }
            const uint32_t entry = EntryFor(meaning, len - primaryBits);
            for (uint32_t i = code >> primaryBits; i < (1u << subBits); i += 1u << (len - primaryBits))
                table.entries[subStart + i] = entry;
        }
        --perLength[len];  // from here on: codes of this length still to place
        if (k + 1 < used) code = NextReversedCode(code, len);
    }
}

constexpr LitLenTable FixedLitLenTable()
{
    uint8_t lengths[DeflateFormat::kLitLenSymbols] = {};
    for (int s = 0; s < DeflateFormat::kLitLenSymbols; ++s) lengths[s] = DeflateFormat::FixedLitLenLength(s);
    LitLenTable table;
    BuildDecodeTable(table, kLitLenBits, lengths, DeflateFormat::kLitLenSymbols, Alphabet::LiteralLength, false);
    return table;
}

constexpr DistanceTable FixedDistanceTable()
{
    uint8_t lengths[32] = {};
    for (uint8_t& len : lengths) len = 5;
    DistanceTable table;
    BuildDecodeTable(table, kDistanceBits, lengths, 32, Alphabet::Distance, false);
    return table;
}

// The fixed code's tables, built by the compiler: a fixed block starts decoding at once.
inline constexpr LitLenTable kFixedLitLen = FixedLitLenTable();
inline constexpr DistanceTable kFixedDistance = FixedDistanceTable();

}  // namespace PdfFilters::InflateTables
