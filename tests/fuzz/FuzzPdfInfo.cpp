// The PDF reader on any bytes, as GetInfo uses it: cross-reference data, trailer, page tree and
// the information entries.

#include "pdf/PdfReader.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pdf::PdfReader reader;
    if (!reader.Load(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    reader.HasPageTree();
    for (const int page : reader.Pages()) {
        reader.InheritedAttribute(page, "MediaBox");
        reader.InheritedAttribute(page, "Resources");
    }
    for (const char* key : {"Title", "Author", "Creator", "Producer", "Subject"}) reader.InfoText(key);
    reader.Encrypted();
    return 0;
}
