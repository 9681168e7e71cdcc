// Deflate decoder (stored, fixed and dynamic blocks).
//
// Speed: symbols are decoded by table lookups that yield a literal, or a length or distance with its
// extra bits, in one step (InflateTables.h); the bit buffer is refilled 64 bits at a time; while at
// least 15 input bytes and a match's worth of output room are left, a fast loop decodes without any
// bounds check of its own. The last few symbols go through a careful path.
//
// Safety: the bit reader never touches a byte past the input: once the input is used up it feeds
// zero bits and counts them, and any of those bits actually consumed makes the stream "truncated".
// The output never grows more than a match beyond the caller's ceiling before the decoder fails.

#include "pdf/filters/DeflateTables.h"
#include "pdf/filters/Filters.h"
#include "pdf/filters/InflateTables.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace PdfFilters {
namespace {

using namespace DeflateFormat;
using namespace InflateTables;

// Input bits, least significant first.
struct BitReader {
    const uint8_t* in;
    size_t size;
    size_t ip = 0;
    uint64_t bits = 0;
    unsigned count = 0;     // valid bits in `bits`; those above are zero
    unsigned padBytes = 0;  // zero bytes fed past the end of the input

    size_t InputLeft() const { return size - ip; }
    // Tops the buffer up to at least 56 bits with one unaligned 8-byte load; needs 8 input bytes.
    void RefillFast()
    {
        uint64_t word;
        std::memcpy(&word, in + ip, 8);
        bits |= word << count;
        ip += (63 - count) >> 3;
        count |= 56;
    }
    void Refill()
    {
        if (InputLeft() >= 8) {
            RefillFast();
            return;
        }
        for (; count <= 56; count += 8) {
            if (ip < size) bits |= uint64_t(in[ip++]) << count;
            else ++padBytes;
        }
    }
    uint32_t Peek(unsigned n) const { return uint32_t(bits) & ((1u << n) - 1); }
    void Drop(unsigned n)
    {
        bits >>= n;
        count -= n;
    }
    uint32_t Take(unsigned n)
    {
        const uint32_t value = Peek(n);
        Drop(n);
        return value;
    }
    void CheckNotTruncated() const
    {
        if (count < 8 * padBytes) throw BadCode{"unexpected end of data (truncated stream)"};
    }
    // Input bytes used, up to the byte that holds the last bit consumed.
    size_t Consumed() const { return ip - (count / 8 - padBytes); }
};

// The entry for the next code; a long code continues in its sub-table.
template <size_t N>
inline uint32_t LookUp(const DecodeTable<N>& table, unsigned primaryBits, BitReader& r)
{
    uint32_t entry = table.entries[r.Peek(primaryBits)];
    if (entry & kSubTable) {
        r.Drop(primaryBits);
        entry = table.entries[Value(entry) + r.Peek(CodeLength(entry))];
    }
    return entry;
}

// Consumes a length or distance code with its extra bits; returns base plus extra.
inline uint32_t ConsumeWithExtra(uint32_t entry, BitReader& r)
{
    const uint32_t value = Value(entry) + (r.Peek(BitsToConsume(entry)) >> CodeLength(entry));
    r.Drop(BitsToConsume(entry));
    return value;
}

// A code that must not occur. Zero bits fed past a truncated input can look like one: then the
// truncation is the reason given.
[[noreturn]] void FailOnCode(uint32_t entry, const BitReader& r)
{
    r.CheckNotTruncated();
    static constexpr const char* kReasons[] = {"invalid Huffman code", "invalid literal/length symbol",
                                               "invalid distance symbol"};
    throw BadCode{kReasons[Value(entry)]};
}

// Copies a match that may overlap its own output, 16 or 8 bytes at a time: the chunks may write up
// to kMatchOverrun bytes past the match, which the caller's slack covers and later output overwrites.
constexpr size_t kMatchOverrun = 15;

inline void CopyMatch(char* dst, size_t distance, size_t length)
{
    const char* src = dst - distance;
    if (distance >= 16) {
        size_t done = 0;
        do {
            std::memcpy(dst + done, src + done, 16);
            done += 16;
        } while (done < length);
        return;
    }
    if (distance >= 8) {
        size_t done = 0;
        do {
            std::memcpy(dst + done, src + done, 8);
            done += 8;
        } while (done < length);
        return;
    }
    if (distance == 1) {
        const uint64_t repeated = uint8_t(*src) * 0x0101010101010101ull;
        for (size_t done = 0; done < length; done += 8) std::memcpy(dst + done, &repeated, 8);
        return;
    }
    // A short period: the first bytes one at a time, then chunks taken a whole number of periods back.
    const size_t period = distance * ((8 + distance - 1) / distance);
    size_t done = 0;
    for (; done < length && done < period; ++done) dst[done] = src[done];
    for (; done < length; done += 8) std::memcpy(dst + done, dst + done - period, 8);
}

// The thread's decoding buffer, kept from one stream to the next: a reader inflates its streams one
// after the other, and a fresh buffer per stream cost more in allocation, clearing and page faults
// than the decoding itself. The result is copied out at its exact size; a buffer grown past
// kKeptScratchSize is let go after its stream.
struct Scratch {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
};
constexpr size_t kKeptScratchSize = size_t(4) << 20;

Scratch& ThreadScratch()
{
    thread_local Scratch scratch;
    return scratch;
}

// A match plus up to 2 literals decoded before it, with a chunk's overrun.
constexpr size_t kFastOutputSlack = 2 + kMaxMatch + kMatchOverrun;
// The fast loop refills at most twice per step, each refill reading 8 bytes and moving up to 7.
constexpr size_t kFastInputMargin = 15;

class Decoder {
public:
    Decoder(std::string_view input, size_t maxOutput)
        : reader_{reinterpret_cast<const uint8_t*>(input.data()), input.size()}, maxOutput_(maxOutput),
          scratch_(ThreadScratch())
    {
    }
    ~Decoder()
    {
        if (scratch_.size > kKeptScratchSize) scratch_ = Scratch();
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    std::string Run()
    {
        bool final = false;
        while (!final) {
            reader_.Refill();
            final = reader_.Take(1) != 0;
            const uint32_t type = reader_.Take(2);
            if (type == 0) StoredBlock();
            else if (type == 1) HuffmanBlock(kFixedLitLen, kFixedDistance);
            else if (type == 2) DynamicBlock();
            else throw BadCode{"invalid block type"};
            reader_.CheckNotTruncated();
        }
        CheckCeiling(0);
        return std::string(scratch_.bytes.get(), written_);
    }

    size_t Consumed() const { return reader_.Consumed(); }

private:
    void CheckCeiling(size_t extra) const
    {
        if (written_ > maxOutput_ || extra > maxOutput_ - written_) throw BadCode{"decoded data exceeds the size limit"};
    }

    // Room for `room` more bytes after the output. The ceiling is checked whenever more room is
    // needed, and the room handed out never reaches much past the ceiling.
    void MakeRoom(size_t room)
    {
        if (usable_ - written_ >= room) return;
        CheckCeiling(0);
        const size_t bound = maxOutput_ > size_t(-1) / 2 ? size_t(-1) : maxOutput_ + room + 4096;
        if (scratch_.size - written_ < room) {
            // Text and content streams typically inflate three- to fivefold.
            const size_t first = std::min(reader_.size, size_t(-1) / 8) * 4;
            const size_t wanted = std::min(std::max({scratch_.size * 2, written_ + room + 4096, first}), bound);
            std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(wanted);
            if (written_ > 0) std::memcpy(grown.get(), scratch_.bytes.get(), written_);
            scratch_.bytes = std::move(grown);
            scratch_.size = wanted;
        }
        usable_ = std::min(scratch_.size, bound);
    }

    void StoredBlock()
    {
        BitReader& r = reader_;
        r.Drop(r.count & 7);
        if (r.count / 8 < r.padBytes) throw BadCode{"unexpected end of data (truncated stream)"};
        r.ip -= r.count / 8 - r.padBytes;  // give whole buffered bytes back to the input
        r.bits = 0;
        r.count = 0;
        r.padBytes = 0;
        if (r.InputLeft() < 4) throw BadCode{"unexpected end of data (truncated stream)"};
        const unsigned len = r.in[r.ip] | r.in[r.ip + 1] << 8;
        const unsigned nlen = r.in[r.ip + 2] | r.in[r.ip + 3] << 8;
        r.ip += 4;
        if (len != (~nlen & 0xFFFF)) throw BadCode{"stored block length check failed"};
        if (r.InputLeft() < len) throw BadCode{"unexpected end of data (truncated stream)"};
        CheckCeiling(len);
        MakeRoom(len);
        if (len > 0) std::memcpy(scratch_.bytes.get() + written_, r.in + r.ip, len);
        written_ += len;
        r.ip += len;
    }

    void DynamicBlock()
    {
        BitReader& r = reader_;
        r.Refill();
        const unsigned hlit = r.Take(5) + 257, hdist = r.Take(5) + 1, hclen = r.Take(4) + 4;
        if (hlit > 286 || hdist > 30) throw BadCode{"too many length or distance symbols"};
        uint8_t codeLengthLengths[19] = {};
        for (unsigned i = 0; i < hclen; ++i) {
            if (r.count < 3) r.Refill();
            codeLengthLengths[kCodeLengthOrder[i]] = uint8_t(r.Take(3));
        }
        BuildDecodeTable(codeLengths_, kCodeLengthBits, codeLengthLengths, 19, Alphabet::CodeLength, false);

        uint8_t lengths[286 + 30] = {};
        for (unsigned n = 0; n < hlit + hdist;) {
            if (r.count < 7 + 7) r.Refill();  // the longest code and the most extra bits
            r.CheckNotTruncated();
            const uint32_t entry = LookUp(codeLengths_, kCodeLengthBits, r);
            r.Drop(BitsToConsume(entry));
            const unsigned symbol = Value(entry);
            if (symbol < 16) {
                lengths[n++] = uint8_t(symbol);
                continue;
            }
            unsigned repeat = 0;
            uint8_t value = 0;
            if (symbol == 16) {
                if (n == 0) throw BadCode{"repeat of a code length with no previous length"};
                value = lengths[n - 1];
                repeat = 3 + r.Take(2);
            } else if (symbol == 17) {
                repeat = 3 + r.Take(3);
            } else {
                repeat = 11 + r.Take(7);
            }
            if (n + repeat > hlit + hdist) throw BadCode{"too many code lengths"};
            std::memset(lengths + n, value, repeat);
            n += repeat;
        }
        r.CheckNotTruncated();
        if (lengths[DeflateFormat::kEndOfBlock] == 0) throw BadCode{"missing end-of-block code"};
        BuildDecodeTable(litLen_, kLitLenBits, lengths, hlit, Alphabet::LiteralLength, true);
        BuildDecodeTable(distance_, kDistanceBits, lengths + hlit, hdist, Alphabet::Distance, true);
        HuffmanBlock(litLen_, distance_);
    }

    void HuffmanBlock(const LitLenTable& litLen, const DistanceTable& distance)
    {
        for (;;) {
            MakeRoom(kFastOutputSlack);
            if (FastSymbols(litLen, distance)) return;
            // Short of input (or of output room): one symbol the careful way, then try again.
            MakeRoom(kMaxMatch + kMatchOverrun);
            if (CarefulSymbol(litLen, distance)) return;
        }
    }

    // Decodes while the input and the output room allow it without checks; true at the end of the
    // block. The reader and output position live in locals: stores through the output's char
    // pointer could otherwise alias the members and force them back to memory.
    bool FastSymbols(const LitLenTable& litLen, const DistanceTable& distance)
    {
        BitReader r = reader_;
        char* const out = scratch_.bytes.get();
        size_t written = written_;
        const size_t outputLimit = usable_ - kFastOutputSlack;
        bool ended = false;
        while (r.InputLeft() >= kFastInputMargin && written <= outputLimit) {
            // 56 bits hold up to three literal codes, or two literals and a length code with its
            // extra bits, or one length with its extra bits and a distance with its extra bits.
            r.RefillFast();
            uint32_t entry = LookUp(litLen, kLitLenBits, r);
            if (entry & kLiteral) {
                r.Drop(BitsToConsume(entry));
                out[written++] = char(Value(entry));
                entry = LookUp(litLen, kLitLenBits, r);
                if (entry & kLiteral) {
                    r.Drop(BitsToConsume(entry));
                    out[written++] = char(Value(entry));
                    entry = LookUp(litLen, kLitLenBits, r);
                    if (entry & kLiteral) {
                        r.Drop(BitsToConsume(entry));
                        out[written++] = char(Value(entry));
                        continue;
                    }
                }
            }
            if (entry & kExceptional) {
                if (!(entry & kBlockEnd)) FailOnCode(entry, r);
                r.Drop(BitsToConsume(entry));
                ended = true;
                break;
            }
            const size_t length = ConsumeWithExtra(entry, r);
            r.RefillFast();
            const uint32_t distanceEntry = LookUp(distance, kDistanceBits, r);
            if (distanceEntry & kExceptional) FailOnCode(distanceEntry, r);
            const size_t back = ConsumeWithExtra(distanceEntry, r);
            if (back > written) throw BadCode{"distance too far back"};
            CopyMatch(out + written, back, length);
            written += length;
        }
        reader_ = r;
        written_ = written;
        return ended;
    }

    // One literal, match or end of block, checking each step; true at the end of the block.
    bool CarefulSymbol(const LitLenTable& litLen, const DistanceTable& distance)
    {
        BitReader& r = reader_;
        r.Refill();  // 56 bits: a length and a distance code, each with its extra bits
        r.CheckNotTruncated();
        const uint32_t entry = LookUp(litLen, kLitLenBits, r);
        if (entry & kLiteral) {
            r.Drop(BitsToConsume(entry));
            scratch_.bytes[written_++] = char(Value(entry));
            return false;
        }
        if (entry & kExceptional) {
            if (!(entry & kBlockEnd)) FailOnCode(entry, r);
            r.Drop(BitsToConsume(entry));
            return true;
        }
        const size_t length = ConsumeWithExtra(entry, r);
        const uint32_t distanceEntry = LookUp(distance, kDistanceBits, r);
        if (distanceEntry & kExceptional) FailOnCode(distanceEntry, r);
        const size_t back = ConsumeWithExtra(distanceEntry, r);
        if (back > written_) {
            r.CheckNotTruncated();
            throw BadCode{"distance too far back"};
        }
        CopyMatch(scratch_.bytes.get() + written_, back, length);
        written_ += length;
        return false;
    }

    BitReader reader_;
    size_t maxOutput_;
    Scratch& scratch_;   // decoded bytes up to written_, then room
    size_t usable_ = 0;  // the part of the scratch buffer this stream may fill
    size_t written_ = 0;
    // Left uninitialised: each block fills what it uses, and clearing 11 KB would cost a small
    // stream more than decoding it.
    CodeLengthTable codeLengths_;
    LitLenTable litLen_;
    DistanceTable distance_;
};

}  // namespace

DecodeResult Inflate(std::string_view input, size_t maxOutput)
{
    DecodeResult result;
    try {
        Decoder decoder(input, maxOutput);
        result.data = decoder.Run();
        result.consumed = decoder.Consumed();
        result.ok = true;
    } catch (const BadCode& failure) {
        result.error = failure.message;
    } catch (const std::bad_alloc&) {
        result.error = "not enough memory for the decoded data";
    } catch (const std::length_error&) {
        result.error = "not enough memory for the decoded data";
    }
    return result;
}

}  // namespace PdfFilters
