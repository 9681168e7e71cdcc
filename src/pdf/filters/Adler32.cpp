// Adler-32 (RFC 1950 8.2), the checksum of zlib streams, computed for every stream the reader
// inflates: with SSE2 it takes 32 bytes per step, as the byte-at-a-time sums would cost as much as
// the decoding itself.

#include "pdf/filters/Filters.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PdfFilters {
namespace {

constexpr uint32_t kBase = 65521;
constexpr size_t kMaxRun = 5552;  // longest run before the sums could overflow 32 bits

void AddBytes(const uint8_t* p, size_t n, uint32_t& a, uint32_t& b)
{
    for (size_t i = 0; i < n; ++i) {
        a += p[i];
        b += a;
    }
}

#if defined(__SSE2__)
// Blocks of 32-byte chunks: per chunk, b gains 32 times the a before it plus each byte weighted by
// 32 down to 1. The bytes are summed per position in 16-bit lanes and weighted once per block.
constexpr size_t kChunk = 32;
constexpr size_t kChunksPerBlock = 128;  // keeps each 16-bit position sum below 32,768 (madd is signed)

uint64_t HorizontalSum(__m128i v)
{
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return uint64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
}

void AddBlock(const uint8_t* p, size_t chunks, uint32_t& a, uint32_t& b)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i sumA = zero, sumB = zero, pos0 = zero, pos1 = zero, pos2 = zero, pos3 = zero;
    for (size_t c = 0; c < chunks; ++c, p += kChunk) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        sumB = _mm_add_epi32(sumB, sumA);
        sumA = _mm_add_epi32(sumA, _mm_add_epi32(_mm_sad_epu8(lo, zero), _mm_sad_epu8(hi, zero)));
        pos0 = _mm_add_epi16(pos0, _mm_unpacklo_epi8(lo, zero));
        pos1 = _mm_add_epi16(pos1, _mm_unpackhi_epi8(lo, zero));
        pos2 = _mm_add_epi16(pos2, _mm_unpacklo_epi8(hi, zero));
        pos3 = _mm_add_epi16(pos3, _mm_unpackhi_epi8(hi, zero));
    }
    sumB = _mm_slli_epi32(sumB, 5);
    sumB = _mm_add_epi32(sumB, _mm_madd_epi16(pos0, _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25)));
    sumB = _mm_add_epi32(sumB, _mm_madd_epi16(pos1, _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17)));
    sumB = _mm_add_epi32(sumB, _mm_madd_epi16(pos2, _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9)));
    sumB = _mm_add_epi32(sumB, _mm_madd_epi16(pos3, _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1)));
    const uint64_t newB = b + uint64_t(a) * chunks * kChunk + HorizontalSum(sumB);
    const uint64_t newA = a + HorizontalSum(sumA);
    a = uint32_t(newA % kBase);
    b = uint32_t(newB % kBase);
}
#endif

}  // namespace

uint32_t Adler32(std::string_view data, uint32_t adler)
{
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    const auto* p = reinterpret_cast<const uint8_t*>(data.data());
    size_t left = data.size();
#if defined(__SSE2__)
    while (left >= kChunk) {
        const size_t chunks = std::min(left / kChunk, kChunksPerBlock);
        AddBlock(p, chunks, a, b);
        p += chunks * kChunk;
        left -= chunks * kChunk;
    }
#endif
    while (left > 0) {
        const size_t run = left < kMaxRun ? left : kMaxRun;
        AddBytes(p, run, a, b);
        a %= kBase;
        b %= kBase;
        p += run;
        left -= run;
    }
    return b << 16 | a;
}

}  // namespace PdfFilters
