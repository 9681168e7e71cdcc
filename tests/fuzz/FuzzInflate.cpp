// Inflate and the zlib wrapper on any bytes: never a crash, never more output than the ceiling,
// and whatever decodes is encoded and decoded back unchanged.

#include "pdf/filters/Filters.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kCeiling = size_t(1) << 22;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const PdfFilters::DecodeResult raw = PdfFilters::Inflate(input, kCeiling);
    if (raw.ok && (raw.data.size() > kCeiling || raw.consumed > size)) std::abort();
    const PdfFilters::DecodeResult wrapped = PdfFilters::FlateDecode(input, kCeiling);
    if (wrapped.ok) {
        const PdfFilters::DecodeResult again = PdfFilters::FlateDecode(PdfFilters::FlateEncode(wrapped.data, size % 4));
        if (!again.ok || again.data != wrapped.data) std::abort();
    }
    return 0;
}
