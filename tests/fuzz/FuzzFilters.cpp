// The predictor decoder with parameters taken from the input, and the writer's encoders on the
// rest: no crash, no allocation beyond what the data justifies, output no longer than the data.

#include "pdf/filters/Filters.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6) return 0;
    const int predictors[] = {1, 2, 10, 11, 12, 13, 14, 15, 0, 3};
    const int predictor = predictors[data[0] % 10];
    const int colors = data[1] % 40 - 2;
    const int bitsPerComponent = data[2] % 20 - 1;
    const int columns = int(uint32_t(data[3]) << 16 | uint32_t(data[4]) << 8 | data[5]) - 8;
    const std::string_view rest(reinterpret_cast<const char*>(data + 6), size - 6);
    const PdfFilters::DecodeResult undone = PdfFilters::UndoPredictor(rest, predictor, colors, bitsPerComponent, columns);
    if (undone.ok && undone.data.size() > rest.size()) std::abort();
    PdfFilters::RunLengthEncode(rest);
    PdfFilters::LzwEncode(rest);
    PdfFilters::Ascii85Encode(rest);
    PdfFilters::AsciiHexEncode(rest);
    return 0;
}
