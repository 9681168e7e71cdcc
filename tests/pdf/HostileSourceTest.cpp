// Page import of hostile sources: files a few hundred kilobytes long that ask for gigabytes. Each
// import runs in a child process with a capped address space; it must end normally, with the
// failure recorded where the data cannot be had within bounds.

#include "LimitedChild.h"
#include "PdfTestFiles.h"
#include "SourcePdf.h"
#include "pdf/filters/Filters.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace pdftest;

namespace {

constexpr size_t kHeadroom = size_t(256) << 20;

// A zlib stream of `mebibytes` MiB of zero bytes (about 1 KB per MiB). Each MiB is compressed
// after a full flush, so the compressed piece is the same every time and is computed once.
std::string ZeroBomb(int mebibytes)
{
    const std::string zeros(size_t(1) << 20, '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    auto compress = [&](int flush) {
        std::string out(64 << 10, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = uInt(zeros.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, flush);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    const std::string piece = compress(Z_FULL_FLUSH);
    std::string bomb = "\x78\xDA";
    for (int i = 1; i < mebibytes; ++i) bomb += piece;
    bomb += compress(Z_FINISH);
    deflateEnd(&z);
    uLong adler = adler32(0, nullptr, 0);
    for (int i = 0; i < mebibytes; ++i) adler = adler32(adler, reinterpret_cast<const Bytef*>(zeros.data()), uInt(zeros.size()));
    for (int shift = 24; shift >= 0; shift -= 8) bomb.push_back(char(adler >> shift));
    return bomb;
}

const std::string kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
const std::string kPageTree = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";

std::string Page(const std::string& entries)
{
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] " + entries + " >>";
}

struct Outcome {
    int error = 0;
    std::string description;
};

// Imports page 1 of `source` in a limited child; the error the writer recorded comes back.
Outcome ImportInLimitedChild(const std::string& source, const std::string& output)
{
    const ChildOutcome child = RunWithAddressSpaceLimit(kHeadroom, [&] {
        const RecordedError recorded = ImportFirstPage(source, output);
        return std::to_string(recorded.number) + "|" + recorded.description;
    });
    EXPECT_TRUE(child.exitedNormally) << child.description << ": " << child.output;
    const size_t bar = child.output.find('|');
    if (!child.exitedNormally || bar == std::string::npos) return {-1, child.output};
    return {std::stoi(child.output.substr(0, bar)), child.output.substr(bar + 1)};
}

}  // namespace

TEST(HostileSource, BombsEndInARecordedErrorWithinBoundedMemory)
{
    const std::string bomb = ZeroBomb(512);
    ASSERT_LT(bomb.size(), size_t(600) << 10);
    const std::string predictor =
        "/W [1 4 2] /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 16777216 /Colors 32 /BitsPerComponent 16 >>";
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {"512 MiB of content in a content array",
         BuildPdf({kCatalog, kPageTree, Page("/Contents [4 0 R 5 0 R]"), StreamBody("0 0 1 rg 0 0 10 10 re f"),
                   StreamBody(bomb, " /Filter /FlateDecode")}),
         "size limit"},
        {"512 MiB cross-reference stream",
         BuildPdfWithXrefStream({kCatalog, kPageTree, Page("")}, "/W [1 4 2] /Filter /FlateDecode", bomb), "size limit"},
        {"predictor rows of 1 GiB in a cross-reference stream",
         BuildPdfWithXrefStream({kCatalog, kPageTree, Page("")}, predictor, PdfFilters::FlateEncode(std::string(70, '\1'), 1)),
         "predictor"},
        {"predictor rows of 1 GiB over no data",
         BuildPdfWithXrefStream({kCatalog, kPageTree, Page("")}, predictor, PdfFilters::FlateEncode("", 1)),
         "cross-reference stream shorter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = ScratchPath("bomb.pdf"), output = ScratchPath("from-bomb.pdf");
        WriteFile(source, c.file);
        const Outcome outcome = ImportInLimitedChild(source, output);
        EXPECT_EQ(outcome.error, 321);
        EXPECT_NE(outcome.description.find(c.reason), std::string::npos) << outcome.description;
        EXPECT_TRUE(QpdfCheckPasses(output));
    }
}

// Object numbers go up to 2^31 - 1: one that high is copied like any other, without a table
// sized by it.
TEST(HostileSource, ObjectNumberNearTheLimitIsCopied)
{
    const std::string base = BuildPdf({kCatalog, kPageTree,
                                       Page("/Resources << /Font << /F1 2000000000 0 R >> >> /Contents 4 0 R"),
                                       StreamBody("BT /F1 12 Tf 10 50 Td (High) Tj ET")});
    const std::string source = ScratchPath("high-number.pdf"), output = ScratchPath("from-high-number.pdf");
    WriteFile(source, WithUpdatedObject(base, 2000000000, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    const Outcome outcome = ImportInLimitedChild(source, output);
    EXPECT_EQ(outcome.error, 0) << outcome.description;
    EXPECT_NE(ReadFile(output).find("/BaseFont /Helvetica"), std::string::npos);
    EXPECT_TRUE(QpdfCheckPasses(output));
    EXPECT_NE(PdfToText(output).find("High"), std::string::npos);
}

// Numbers far out of range are refused or replaced, never converted blindly (which is undefined
// behaviour, caught by the sanitizer build).
TEST(HostileSource, OutOfRangeNumbersAreRefusedOrReplaced)
{
    const std::string huge = "100000000000000000000";
    const std::string badWidths = ScratchPath("huge-w.pdf");
    WriteFile(badWidths, BuildPdfWithXrefStream({kCatalog, kPageTree, Page("")}, "/W [1 " + huge + " 2]",
                                                std::string(7 * 5, '\0')));
    RecordedError recorded = ImportFirstPage(badWidths, ScratchPath("from-huge-w.pdf"));
    EXPECT_EQ(recorded.number, 321);
    EXPECT_NE(recorded.description.find("/W"), std::string::npos) << recorded.description;

    // A MediaBox beyond any page reads as no MediaBox: the default Letter box.
    const std::string badBox = ScratchPath("huge-box.pdf");
    WriteFile(badBox, BuildPdf({kCatalog, kPageTree,
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + huge + " 792] /Contents 4 0 R >>",
                                StreamBody("0 0 1 rg 0 0 100 100 re f")}));
    const std::string out = ScratchPath("from-huge-box.pdf");
    recorded = ImportFirstPage(badBox, out);
    EXPECT_EQ(recorded.number, 0) << recorded.description;
    EXPECT_NE(ReadFile(out).find("/BBox [0 0 612 792 ]"), std::string::npos);
    EXPECT_TRUE(QpdfCheckPasses(out));
}
