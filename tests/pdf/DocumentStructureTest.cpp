// The file skeleton: objects, cross-reference table, trailer, header version, page geometry
// queries and the error-recording convention.

#include "PdfTestFiles.h"
#include "pdf/PdfWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <unistd.h>

using pdftest::ObjectText;
using pdftest::ReadFile;
using pdftest::ScratchPath;

namespace {

// Every in-use entry of the cross-reference table is 20 bytes and points at "<n> 0 obj".
void ExpectCrossReferenceMatchesFile(const std::string& file)
{
    // The last "startxref\n" holds the cross-reference offset. stoul reads the digits after its 10
    // characters and stops at the newline.
    const std::size_t startxref = file.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    const std::size_t xref = std::stoul(file.substr(startxref + 10));
    // The offset must point exactly at the "xref\n" keyword, or a reader would lose every object.
    ASSERT_EQ(file.compare(xref, 5, "xref\n"), 0);
    const std::size_t countAt = xref + 5;
    const std::size_t countEnd = file.find('\n', countAt);
    // The subsection line is "0 <size>", so skipping "0 " leaves the object count; for the
    // smallest document this is 9.
    const int size = std::stoi(file.substr(countAt + 2, countEnd - countAt - 2));
    std::size_t entry = countEnd + 1;
    // Entry 0 is the free head of the list, generation 65535.
    EXPECT_EQ(file.substr(entry, 20), "0000000000 65535 f\r\n");
    // entry moves 20 bytes at a time, so each entry must be exactly ten digits, a space, five
    // digits, a space, a flag and CR LF.
    for (int n = 1; n < size; ++n) {
        entry += 20;
        const std::string line = file.substr(entry, 20);
        ASSERT_EQ(line.substr(10), " 00000 n\r\n") << "entry " << n;
        const std::size_t offset = std::stoul(line.substr(0, 10));
        // The check compares the digits of n plus " 0 obj\n" (7 bytes) at the recorded offset. For
        // n = 4 it compares 8 bytes: "4 0 obj\n".
        EXPECT_EQ(file.compare(offset, std::to_string(n).size() + 7, std::to_string(n) + " 0 obj\n"), 0)
            << "object " << n << " is not at " << offset;
    }
    // The trailer must follow the last entry directly, 20 bytes after it.
    EXPECT_EQ(file.compare(entry + 20, 8, "trailer\n"), 0);
    EXPECT_NE(file.find("<< /Size " + std::to_string(size) + " "), std::string::npos);
}

// Builds the whole smallest file byte for byte. The metadata object and the creation date come
// from the actual file, because they change on every run.
std::string SmallestDocumentExpected(const std::string& metadataObject, const std::string& creationDate)
{
    std::string expected = "%PDF-1.3\n% PdfWriter Library rel. 2.4.8\n";
    // Objects are written in the order 4, 5, 6, 3, 2, 1, 7, 8. Offsets are therefore kept by
    // number and listed in numeric order afterwards.
    std::map<int, std::size_t> offsets;
    // The offset is recorded before the object is appended, so it points at its "n 0 obj" line.
    auto object = [&](int n, const std::string& body) {
        offsets[n] = expected.size();
        expected += std::to_string(n) + " 0 obj\n" + body + "endobj\n";
    };
    // The content stream flips the y axis, with its origin at the top of the 842-point page, and
    // sets black fill and stroke.
    const std::string content = "1 0 0 -1 0 842 cm \r0 0 0 rg\r0 0 0 RG\r";
    // The stream's /Length 37 must match these bytes, so the count is checked here.
    EXPECT_EQ(content.size(), 37u);
    // Objects 3 and 2 carry the same resource dictionary; the page refers to object 2.
    const std::string resources = "<<\r/ProcSet [/PDF /Text ]\r\r>>\n";
    object(4, "<< /Type /Page /Parent 1 0 R /Contents 5 0 R\r/MediaBox [0 0 596 842]\r/CropBox [0 0 596 842]\r"
              "/BleedBox [0 0 596 842]\r/Resources 2 0 R>>\n");
    object(5, "<<\n/Length 37 >>\rstream\n" + content + "\nendstream\n");
    object(6, metadataObject);
    object(3, resources);
    object(2, resources);
    object(1, "<<\r/Type /Pages /Count 1\r/Kids [4 0 R ] \r>>\n");
    object(7, "<< /Type /Catalog\r/Pages 1 0 R\r/Metadata 6 0 R\n/ViewerPreferences <<  >>\n>>\n");
    object(8, "<<\r/Title (\\(senza titolo\\))\r/Author (KIVO)\r/Creator (KIVO PdfWriter \\(C++\\))\r"
              "/Producer (PdfWriter Library)\r/CreationDate (" + creationDate + ")\r/Subject ()\r/Keywords ()\r>>\n");
    const std::size_t xref = expected.size();
    // "0 9" covers objects 0 to 8: the free entry plus the eight objects.
    expected += "xref\n0 9\n0000000000 65535 f\r\n";
    char entry[32];
    for (int n = 1; n <= 8; ++n) {
        // %010zu pads the offset to ten digits, giving the 20-byte entry that
        // ExpectCrossReferenceMatchesFile relies on.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offsets[n]);
        expected += entry;
    }
    expected += "trailer\n<< /Size 9 /Info 8 0 R /Root 7 0 R\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return expected;
}

}  // namespace

TEST(DocumentStructure, SmallestDocumentIsExactlyTheSkeleton)
{
    const std::string path = ScratchPath("smallest.pdf");
    PdfWriter writer;
    // BeginDoc returns the name it opened, here the path given.
    EXPECT_EQ(writer.BeginDoc(path), path);
    writer.EndDoc();
    EXPECT_EQ(writer.ErrNumber(), 0) << writer.ErrDescription();

    const std::string file = ReadFile(path);
    const std::string metadata = ObjectText(file, 6);
    ASSERT_EQ(metadata.rfind("<< /Type /Metadata /Subtype /XML\n/Length ", 0), 0u) << metadata;
    std::smatch date;
    // The date has fourteen digits followed by Z or by an offset such as +01'00'. Group 1 captures
    // it without the parentheses.
    ASSERT_TRUE(std::regex_search(file, date, std::regex(R"(/CreationDate \((D:\d{14}(Z|[+-]\d\d'\d\d'))\))")));

    // Equality of the whole file fixes every byte: header, object order, separators and the
    // cross-reference table.
    EXPECT_EQ(file, SmallestDocumentExpected(metadata, date[1].str()));
    // FileSize reports the bytes actually written to the file.
    EXPECT_EQ(writer.FileSize(), static_cast<long long>(file.size()));
    ExpectCrossReferenceMatchesFile(file);
    EXPECT_TRUE(pdftest::QpdfCheckPasses(path));
}

TEST(DocumentStructure, MetadataPacketCarriesTheDocumentInformation)
{
    const std::string path = ScratchPath("metadata.pdf");
    PdfWriter writer;
    // The title holds <, > and & and ends in à. The third argument is expected among the packet's
    // rdf:li items; an empty argument keeps its default.
    writer.SetDocProperty("Riepilogo <verifica> & società", "Soggetto", "Studio Rossi", "", "", "antiriciclaggio");
    writer.BeginDoc(path);
    writer.EndDoc();
    const std::string packet = pdftest::StreamData(ReadFile(path), 6);
    EXPECT_EQ(packet.rfind("<?xpacket begin=", 0), 0u);
    // Inside the XML packet the markup characters become entities, and à is written in UTF-8 as C3
    // A0.
    EXPECT_NE(packet.find("Riepilogo &lt;verifica&gt; &amp; societ\xC3\xA0"), std::string::npos) << packet;
    EXPECT_NE(packet.find("<rdf:li>Studio Rossi</rdf:li>"), std::string::npos);
    EXPECT_NE(packet.find("<pdf:Keywords>antiriciclaggio</pdf:Keywords>"), std::string::npos);
    EXPECT_NE(packet.find("<pdf:Producer>PdfWriter Library</pdf:Producer>"), std::string::npos);
    EXPECT_NE(packet.find("<?xpacket end=\"w\"?>"), std::string::npos);
    EXPECT_TRUE(pdftest::QpdfCheckPasses(path));
    // pdfinfo -meta must find a dc:title in the packet, so an external reader can parse it.
    const auto xmp = pdftest::Run({"pdfinfo", "-meta", path});
    EXPECT_NE(xmp.output.find("<dc:title>"), std::string::npos) << xmp.output;
}

// ASCII strings stay literal (escaped); others are written as UTF-16BE text strings, which every
// reader decodes (Windows-1252 bytes would read as PDFDocEncoding, where € and ’ are other signs).
TEST(DocumentStructure, InformationStringsAreEscapedTextStrings)
{
    const std::string path = ScratchPath("info.pdf");
    PdfWriter writer;
    writer.SetDocProperty("a(b)c\\d", "Perché", "Bianchi – l’ufficio €", "", "", "");
    writer.BeginDoc(path);
    writer.EndDoc();
    const std::string file = ReadFile(path);
    // Parentheses and the backslash are escaped with a backslash inside a literal string.
    EXPECT_NE(file.find("/Title (a\\(b\\)c\\\\d)\r"), std::string::npos);
    // "Perché" has é, so it becomes FEFF followed by one UTF-16BE unit per letter: P 0050, e 0065,
    // r 0072, c 0063, h 0068, é 00E9.
    EXPECT_NE(file.find("/Subject <FEFF0050006500720063006800E9>\r"), std::string::npos);
    EXPECT_NE(file.find("/Creator (KIVO PdfWriter \\(C++\\))\r"), std::string::npos);  // empty arguments keep the defaults
    // pdfinfo must show all three strings decoded back to the characters given.
    const auto info = pdftest::Run({"pdfinfo", path});
    for (const char* shown : {"a(b)c\\d", "Perché", "Bianchi – l’ufficio €"})
        EXPECT_NE(info.output.find(shown), std::string::npos) << shown << "\n" << info.output;
}

TEST(DocumentStructure, PagesGetConsecutiveObjectsAndTheTreeListsThemInOrder)
{
    const std::string path = ScratchPath("pages.pdf");
    PdfWriter writer;
    writer.BeginDoc(path);
    EXPECT_EQ(writer.BeginPage(), 1);
    EXPECT_EQ(writer.BeginPage(), 2);  // ends page 1 first
    // The size is taken while page 2 is still open. EndPage must grow the file, because it writes
    // that page's objects.
    const long long afterTwo = writer.FileSize();
    writer.EndPage();
    const long long afterEnd = writer.FileSize();
    EXPECT_GT(afterEnd, afterTwo);
    writer.EndPage();  // no page open: nothing written
    EXPECT_EQ(writer.FileSize(), afterEnd);
    EXPECT_EQ(writer.BeginPage(), 3);
    writer.EndDoc();
    // GetPage still reports the last page number after EndDoc.
    EXPECT_EQ(writer.GetPage(), 3);
    const std::string file = ReadFile(path);
    // Each page takes two consecutive objects, the page and its contents. Pages 1, 2 and 3 are
    // therefore objects 4, 6 and 8, and page 2's contents are object 7.
    EXPECT_NE(file.find("/Type /Pages /Count 3\r/Kids [4 0 R 6 0 R 8 0 R ] \r"), std::string::npos);
    EXPECT_NE(ObjectText(file, 6).find("/Contents 7 0 R"), std::string::npos);
    ExpectCrossReferenceMatchesFile(file);
    EXPECT_TRUE(pdftest::QpdfCheckPasses(path));
}

TEST(DocumentStructure, HeaderVersionIsRaisedByTheFeaturesUsed)
{
    const struct {
        int viewerFlags;
        const char* header;
        const char* catalogLine;
    } cases[] = {
        {0, "%PDF-1.3\n", "/ViewerPreferences <<  >>\n"},
        {0x0080, "%PDF-1.4\n", "/ViewerPreferences << /DisplayDocTitle true  >>\n"},
        {0x0088, "%PDF-1.5\n", "/PageMode /UseOC\n"},
        {0x2301, "%PDF-1.3\n", "/PageLayout /OneColumn\n/PageMode /FullScreen\n"
                               "/ViewerPreferences << /CenterWindow true /FitWindow true  >>\n"},
    };
    for (const auto& c : cases) {
        const std::string path = ScratchPath("version" + std::to_string(c.viewerFlags) + ".pdf");
        PdfWriter writer;
        writer.SetViewerPreferences(c.viewerFlags);
        writer.BeginDoc(path);
        writer.EndDoc();
        const std::string file = ReadFile(path);
        EXPECT_EQ(file.substr(0, 9), c.header) << c.viewerFlags;
        EXPECT_NE(file.find(c.catalogLine), std::string::npos) << c.viewerFlags;
        EXPECT_TRUE(pdftest::QpdfCheckPasses(path));
    }
}

TEST(DocumentStructure, ScaleAndPaperSizeQueries)
{
    const struct {
        int scaleMode;
        float factor;
        int paper;
        float width, height;
        float expectedWidth, expectedHeight;
        // Each row gives scale mode and factor, paper and custom size, then the expected size in
        // user units and the MediaBox in points. Mode 3 divides points by 28.346457, so A4
        // landscape (842 by 596) reads as about 29.704 by 21.03.
        const char* mediaBox;
    } cases[] = {
        {0, 0, 0, 0, 0, 596, 842, "[0 0 596 842]"},
        {3, 1, 1, 0, 0, 842 / 28.346457f, 596 / 28.346457f, "[0 0 842 596]"},
        {3, 1, 255, 21, 29.7f, 21, 29.7f, "[0 0 595.276 841.89]"},
        {1, 1, 8, 0, 0, 8.5f, 11, "[0 0 612 792]"},
        {2, 1, -8, 0, 0, 2384 / 2.8346455f, 3371 / 2.8346455f, "[0 0 2384 3371]"},
        {255, 2, 17, 0, 0, 378, 261, "[0 0 756 522]"},
        {0, 0, 42, 0, 0, 596, 842, "[0 0 596 842]"},  // unknown paper: size unchanged
        {7, 0, 0, 0, 0, 596, 842, "[0 0 596 842]"},   // unknown unit: scale unchanged
    };
    // index is increased when the path is built, so the case numbers in failure messages start at
    // 1.
    int index = 0;
    for (const auto& c : cases) {
        const std::string path = ScratchPath("paper" + std::to_string(index++) + ".pdf");
        PdfWriter writer;
        writer.SetScale(c.scaleMode, c.factor);
        writer.SetPaperSize(c.paper, c.width, c.height);
        // Page sizes can be queried before BeginDoc, straight after SetScale and SetPaperSize.
        EXPECT_NEAR(writer.GetPageWidth(false), c.expectedWidth, 1e-3) << index;
        EXPECT_NEAR(writer.GetPageHeight(false), c.expectedHeight, 1e-3) << index;
        writer.BeginDoc(path);
        writer.EndDoc();
        EXPECT_NE(ReadFile(path).find("/MediaBox " + std::string(c.mediaBox)), std::string::npos) << index;
    }
    PdfWriter cm;
    cm.SetScale(3, 1);
    cm.SetPaperSize(1, 0, 0);
    EXPECT_NEAR(cm.GetPageWidth(false), 29.704f, 1e-3);
    cm.SetMargins(1, 2, 1.5f, 0.5f, false);
    // With margins, the width loses 1 + 2 = 3 centimetres and the height 1.5 + 0.5 = 2.
    EXPECT_NEAR(cm.GetPageWidth(true), 29.704f - 3, 1e-3);
    EXPECT_NEAR(cm.GetPageHeight(true), 596 / 28.346457f - 2, 1e-3);
}

TEST(DocumentStructure, MarginsMoveTheOriginAndClipToTheMarginBox)
{
    const std::string path = ScratchPath("margins.pdf");
    PdfWriter writer;
    // Margins 20, 30, 40 and 50 move the origin to x 20 and y 842 - 40 = 802. The clip is 596 - 20
    // - 30 = 546 wide and 842 - 40 - 50 = 752 high.
    writer.SetMargins(20, 30, 40, 50, true);
    writer.SetPageView(3);
    writer.BeginDoc(path);
    writer.BeginPage();
    writer.EndDoc();
    const std::string file = ReadFile(path);
    EXPECT_EQ(pdftest::StreamData(file, 5).rfind("1 0 0 -1 20 802 cm \r0 0 546 752 re W n\r0 0 0 rg\r", 0), 0u);
    // SetPageView(3) shows up as /Rotate 90 in the page dictionary, before /MediaBox.
    EXPECT_NE(ObjectText(file, 4).find("/Contents 5 0 R\r/Rotate 90\r/MediaBox"), std::string::npos);
    EXPECT_TRUE(pdftest::QpdfCheckPasses(path));
}

TEST(DocumentStructure, EmptyFileNameMakesATemporaryNameInTheCurrentFolder)
{
    const auto previous = std::filesystem::current_path();
    const std::string folder = ScratchPath("unnamed");
    std::filesystem::create_directories(folder);
    // The working folder is changed so the unnamed file lands in a scratch folder; it is restored
    // before any assertion can return early.
    std::filesystem::current_path(folder);
    PdfWriter writer;
    const std::string name = writer.BeginDoc("");
    writer.EndDoc();
    std::filesystem::current_path(previous);
    // The generated name is a tilde, uppercase hex digits and .pdf, relative to the working
    // folder, and FileName reports the same name.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(~[0-9A-F]+\.pdf)"))) << name;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / name));
    EXPECT_EQ(writer.FileName(), name);
}

TEST(DocumentStructure, FailureToOpenIsRecordedAndNothingCrashes)
{
    const std::string path = ScratchPath("no/such/folder/out.pdf");
    PdfWriter writer;
    // The folder does not exist, so opening fails. The failure is recorded with source
    // PdfWriter.BeginDoc and a description that starts with the path.
    writer.BeginDoc(path);
    EXPECT_NE(writer.ErrNumber(), 0);
    EXPECT_EQ(writer.ErrSource(), "PdfWriter.BeginDoc");
    EXPECT_EQ(writer.ErrDescription().rfind(path + " - ", 0), 0u) << writer.ErrDescription();
    // Drawing and EndDoc after the failed open must not crash; each failing write records an error
    // again.
    writer.SetFont("Times", 12, 0, 0);
    writer.DrawText(1, 1, "testo", 1);
    writer.EndDoc();
    EXPECT_NE(writer.ErrNumber(), 0);  // later writes fail again and are recorded
    EXPECT_FALSE(std::filesystem::exists(path));

    // Abort clears the recorded error, the page count and the file size.
    writer.Abort();
    EXPECT_EQ(writer.ErrNumber(), 0);
    EXPECT_EQ(writer.ErrSource(), "");
    EXPECT_EQ(writer.GetPage(), 0);
    EXPECT_EQ(writer.FileSize(), 0);
}

TEST(DocumentStructure, AbortLeavesThePartialFileAndResetsTheWriter)
{
    const std::string path = ScratchPath("aborted.pdf");
    PdfWriter writer;
    writer.SetScale(3, 1);
    writer.BeginDoc(path);
    writer.BeginPage();
    // Abort leaves the partial file on disk and resets the writer's settings too: the width reads
    // 596 points again, not the centimetres set above.
    writer.Abort();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(writer.GetPage(), 0);
    EXPECT_FLOAT_EQ(writer.GetPageWidth(false), 596);

    // The same writer then makes a complete, valid document, so Abort leaves it reusable.
    const std::string second = ScratchPath("after-abort.pdf");
    writer.BeginDoc(second);
    writer.EndDoc();
    ExpectCrossReferenceMatchesFile(ReadFile(second));
    EXPECT_TRUE(pdftest::QpdfCheckPasses(second));
}
