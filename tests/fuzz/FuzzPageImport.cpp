// Page import of any file: GetInfo, then the first two pages placed twice (the second placement
// reuses the form). The writer must record, never stop, whatever the source holds.

#include "ScratchFile.h"
#include "pdf/PdfWriter.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string source = fuzz::ScratchPath("source.pdf");
    static const std::string output = fuzz::ScratchPath("output.pdf");
    fuzz::WriteScratch(source, data, size);
    PdfWriter writer;
    writer.BeginDoc(output);
    for (int round = 0; round < 2; ++round) {
        writer.BeginPage();
        writer.ImportPage(source, 1, 10, 10, 0, 0);
        writer.ImportPage(source, 2, 0, 0, 50, 0);
    }
    writer.EndDoc();
    return 0;
}
