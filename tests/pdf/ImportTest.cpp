// Page import: sources from several producers, the form written once, placement and scaling,
// content arrays, version raise, failures; the rotated template placement rendered by poppler.

#include "PdfTestFiles.h"
#include "SourcePdf.h"
#include "pdf/PdfReader.h"
#include "pdf/PdfWriter.h"
#include "pdf/filters/Filters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

using namespace pdftest;

namespace {

// Directory of the template PDFs, taken from the KIVO_TEMPLATES_DIR macro; each template path
// below is joined onto it.
const std::string kTemplates = KIVO_TEMPLATES_DIR;

size_t Count(const std::string& text, const std::string& what)
{
    // Overlapping matches are counted because each search resumes one character after the last
    // match: "aa" in "aaa" counts 2.
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The same template with an incremental update that replaces the page's content stream.
std::string WithIncrementalUpdate(const std::string& source, const std::string& newContent)
{
    // The source is read only to find its first page and that page's /Contents reference, whose
    // object number the appended update then replaces.
    pdf::PdfReader reader;
    EXPECT_TRUE(reader.Load(source));
    const int page = reader.Pages().at(0);
    const int contents = reader.ReadObject(page)->value.Get("Contents")->objectNumber;
    return WithUpdatedObject(source, contents, StreamBody(newContent));
}

// One test input: a label for SCOPED_TRACE and the failure messages, plus the path of the file.
struct Source {
    std::string producer;
    std::string path;
};

// The sheet template as Qt wrote it, rewritten by cairo, rewritten by qpdf with object streams,
// and with an incremental update.
std::vector<Source> Sources()
{
    const std::string qt = kTemplates + "/SchedaSI.pdf";
    const std::string cairo = ScratchPath("cairo.pdf");
    const std::string objectStreams = ScratchPath("objstm.pdf");
    const std::string updated = ScratchPath("updated.pdf");
    const std::string updatedStreams = ScratchPath("updated-objstm.pdf");
    // The derived files are built only when the cairo copy is missing, so later calls in the same
    // run reuse all four; several tests call Sources more than once.
    if (!std::filesystem::exists(cairo)) {
        // pdftocairo and qpdf run as external programs, and a nonzero exit status fails the test.
        EXPECT_EQ(pdftest::Run({"pdftocairo", "-pdf", qt, cairo}).status, 0);
        EXPECT_EQ(pdftest::Run({"qpdf", "--object-streams=generate", qt, objectStreams}).status, 0);
        // The update paints a blue square in place of the page's content, so both updated sources
        // lose the template's text.
        WriteFile(updated, WithIncrementalUpdate(ReadFile(qt), "q 0 0 1 rg 10 10 100 100 re f Q"));
        EXPECT_TRUE(QpdfCheckPasses(updated));
        // A classic update section whose /Prev leads to a cross-reference stream.
        WriteFile(updatedStreams, WithIncrementalUpdate(ReadFile(objectStreams), "q 0 0 1 rg 10 10 100 100 re f Q"));
        EXPECT_TRUE(QpdfCheckPasses(updatedStreams));
    }
    // The order matters: the version test takes index 2 as the object-stream copy.
    return {{"Qt", qt},
            {"cairo", cairo},
            {"qpdf object streams", objectStreams},
            {"incremental update", updated},
            {"incremental update over object streams", updatedStreams}};
}

std::string PlaceTwice(const std::string& source, const std::string& name)
{
    // Places page 1 of the source on two pages; the checks for a single shared form depend on the
    // second import reusing the first.
    const std::string out = ScratchPath(name);
    PdfWriter writer;
    writer.BeginDoc(out);
    for (int page = 0; page < 2; ++page) {
        writer.BeginPage();
        // Zero position and size ask for the page at its natural size at the top-left corner, as
        // the first placement case shows.
        writer.ImportPage(source, 1, 0, 0, 0, 0);
        writer.EndPage();
    }
    writer.EndDoc();
    // The error is checked after EndDoc, so a failure at any step of the run is caught.
    EXPECT_EQ(writer.ErrNumber(), 0) << writer.ErrDescription();
    return out;
}

}  // namespace

TEST(Import, PagesOfEveryProducerImportOnceAndPassQpdf)
{
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.producer);
        PdfWriter probe;
        std::string title, subject, author;
        // Starting at true proves that GetInfo clears the flag for a source that is not encrypted.
        bool encrypted = true;
        // GetInfo returns the page count, which is 1 for the sheet template.
        EXPECT_EQ(probe.GetInfo(source.path, title, subject, author, encrypted), 1);
        EXPECT_FALSE(encrypted);

        const std::string out = PlaceTwice(source.path, "twice-" + std::to_string(&source - &Sources()[0]) + source.producer.substr(0, 3) + ".pdf");
        EXPECT_TRUE(QpdfCheckPasses(out));
        const std::string file = ReadFile(out);
        // One form object for two placements shows that the second import reused the first.
        EXPECT_EQ(Count(file, "<< /Type /XObject /Subtype /Form /FormType 1"), 1u);
        const std::vector<std::string> contents = PageContents(file);
        ASSERT_EQ(contents.size(), 2u);
        // On the second page the form is placed under a flipping matrix, translated by the
        // template's height of 842, so that it stands upright in the y-down page space.
        EXPECT_NE(contents[1].find("q\r1 0 0 -1 0 842 cm\r/_PDF_1.1 Do\rQ\r"), std::string::npos) << contents[1];
        // Both incremental-update sources have labels that begin with this text; their replaced
        // content has no text, so the copied content stream is checked instead of pdftotext
        // output.
        if (source.producer.find("incremental update") == 0) {
            EXPECT_NE(file.find("stream\r\nq 0 0 1 rg 10 10 100 100 re f Q\rendstream"), std::string::npos);
        } else {
            EXPECT_NE(PdfToText(out).find("Nominativo cercato:"), std::string::npos);
        }
    }
}

TEST(Import, InfoDictionaryAndVersionOfTheSource)
{
    PdfWriter writer;
    std::string title, subject, author;
    bool encrypted = false;
    // GetInfo returns the page count and fills the title from the source's Info dictionary.
    ASSERT_EQ(writer.GetInfo(kTemplates + "/SchedaNO.pdf", title, subject, author, encrypted), 1);
    EXPECT_EQ(title, "SchedaNO");

    // Qt writes PDF 1.4, qpdf with object streams 1.5: the output header follows the source.
    EXPECT_EQ(ReadFile(PlaceTwice(kTemplates + "/SchedaNO.pdf", "v14.pdf")).substr(0, 8), "%PDF-1.4");
    // Sources()[2] is the copy qpdf rewrote with object streams.
    EXPECT_EQ(ReadFile(PlaceTwice(Sources()[2].path, "v15.pdf")).substr(0, 8), "%PDF-1.5");
}

// Damaged sources must be refused or imported, never crash or hang; whatever is written passes qpdf.
TEST(Import, RandomlyDamagedSourcesNeverCrash)
{
    // A fixed seed makes every run damage the same bytes in the same way.
    std::mt19937 rng(5);
    int imported = 0;
    for (const Source& source : Sources()) {
        const std::string good = ReadFile(source.path);
        for (int round = 0; round < 30; ++round) {
            std::string bad = good;
            // The bound is drawn again on each pass, so every round makes at least one edit, and
            // most rounds make only a few.
            for (int k = 0; k < 1 + int(rng() % 8); ++k) {
                const size_t at = rng() % bad.size();
                // One edit in three deletes 1 to 16 bytes at that spot; the others overwrite one
                // byte with a random value.
                if (rng() % 3 == 0) bad.erase(at, 1 + rng() % 16);
                else bad[at] = char(rng());
            }
            const std::string damaged = ScratchPath("damaged.pdf"), out = ScratchPath("from-damaged.pdf");
            WriteFile(damaged, bad);
            PdfWriter writer;
            writer.BeginDoc(out);
            writer.BeginPage();
            writer.ImportPage(damaged, 1, 0, 0, 0, 0);
            // Counts the rounds whose import recorded no error.
            imported += writer.ErrNumber() == 0;
            writer.EndDoc();
            // Whether or not the import was refused, the output written around it must stay valid.
            EXPECT_TRUE(QpdfCheckPasses(out)) << source.producer << " round " << round;
        }
    }
    EXPECT_GT(imported, 0);  // most single-byte damage leaves the file readable
}

TEST(Import, PlacementAndScaling)
{
    // An A4 source of 595.276 x 841.89 points written by our own writer.
    const std::string a4 = ScratchPath("a4.pdf");
    {
        PdfWriter source;
        source.SetScale(3, 1);
        // Paper of 21 by 29.7 units, which at 28.346 points per unit is the 595.276 by 841.89
        // point page named above.
        source.SetPaperSize(255, 21, 29.7f);
        source.BeginDoc(a4);
        source.BeginPage();
        source.EndDoc();
    }
    struct Case {
        float x, y, width, height;
        const char* cmLine;
    };
    // Trace of the second case: width 10.5 gives a scale of 10.5 / 21 = 0.5 and a height of 14.85;
    // y 2 is 56.693 points down, and the flipped form's bottom lies at 56.693 + 841.89 * 0.5 =
    // 477.638. When both sizes are given, each axis is scaled on its own, as the last case's 1 and
    // 0.5 show.
    const Case cases[] = {
        {0, 0, 0, 0, "1 0 0 -1 0 841.89 cm"},
        {1, 2, 10.5f, 0, "0.5 0 0 -0.5 28.346 477.638 cm"},  // height from the proportions: 14.85
        {0, 0, 0, 14.85f, "0.5 0 0 -0.5 0 420.945 cm"},
        {0, 0, 21, 14.85f, "1 0 0 -0.5 0 420.945 cm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmLine);
        const std::string out = ScratchPath("placed.pdf");
        PdfWriter writer;
        writer.SetScale(3, 1);
        writer.BeginDoc(out);
        writer.BeginPage();
        writer.ImportPage(a4, 1, c.x, c.y, c.width, c.height);
        // Box of the placed page, read before EndDoc: box[0] is its left edge in points, and
        // box[1] its top edge measured from the page bottom, 842 - y * 28.346.
        const auto box = writer.LastTextBox();
        writer.EndDoc();
        const std::vector<std::string> contents = PageContents(ReadFile(out));
        ASSERT_EQ(contents.size(), 1u);
        EXPECT_NE(contents[0].find(std::string("q\r") + c.cmLine + "\r/_PDF_1.1 Do\rQ\r"), std::string::npos) << contents[0];
        // Expected width in units: 21 when neither size is given, derived from the height by the
        // 21 : 29.7 ratio when only the height is given (14.85 gives 10.5), otherwise the given
        // width.
        const float width = c.width == 0 && c.height == 0 ? 21 : c.width == 0 ? c.height * 21 / 29.7f : c.width;
        EXPECT_NEAR(box[0], c.x * 28.346457f, 0.01);
        EXPECT_NEAR(box[2] - box[0], width * 28.346457f, 0.02);
        EXPECT_NEAR(box[1], 842 - c.y * 28.346457f, 0.01);
    }
}

TEST(Import, ContentStreamsSingleKeptArrayMerged)
{
    // The %s in this page is replaced by each source's /Contents value.
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << >> /Contents %s >>";
    const std::string compressed = PdfFilters::FlateEncode("0 0 1 rg 10 10 50 50 re f", 2);
    auto withContents = [&](const std::string& contents) {
        std::string p = page;
        p.replace(p.find("%s"), 2, contents);
        return p;
    };
    const std::string arraySource = ScratchPath("array.pdf");
    WriteFile(arraySource, BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                     withContents("[4 0 R 5 0 R]"), StreamBody(compressed, " /Filter /FlateDecode"),
                                     StreamBody("1 0 0 RG 0 0 m 200 100 l S")}));
    const std::string single = ScratchPath("single.pdf");
    WriteFile(single, BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                withContents("4 0 R"), StreamBody(compressed, " /Filter /FlateDecode")}));

    const std::string merged = ReadFile(PlaceTwice(arraySource, "merged.pdf"));
    // The form's text runs from /Subtype /Form to the next endobj, so the /Filter check looks only
    // inside the form object.
    const size_t form = merged.find("/Subtype /Form");
    ASSERT_NE(form, std::string::npos);
    const std::string formText = merged.substr(form, merged.find("endobj", form) - form);
    EXPECT_EQ(formText.find("/Filter"), std::string::npos);
    // Both parts of the array are decoded and joined with a newline into one stream that has no
    // filter.
    EXPECT_NE(formText.find("stream\r\n0 0 1 rg 10 10 50 50 re f\n1 0 0 RG 0 0 m 200 100 l S\rendstream"), std::string::npos);

    const std::string kept = ReadFile(PlaceTwice(single, "kept.pdf"));
    // A single content stream is copied byte for byte with its filter kept, not decoded.
    EXPECT_NE(kept.find("   /Filter /FlateDecode\n>>\nstream\r\n" + compressed + "\rendstream"), std::string::npos);
    EXPECT_TRUE(QpdfCheckPasses(ScratchPath("merged.pdf")));
    EXPECT_TRUE(QpdfCheckPasses(ScratchPath("kept.pdf")));
}

TEST(Import, SameFileUnderTwoNamesIsOneFile)
{
    const std::string copy = ScratchPath("same.pdf");
    std::filesystem::copy_file(kTemplates + "/riepilogoD.pdf", copy, std::filesystem::copy_options::overwrite_existing);
    // The same file reached through "/./", so the path string differs; a single form in the output
    // shows that imports are matched by file, not by the text of the name.
    const std::string otherName = std::filesystem::path(copy).parent_path().string() + "/./same.pdf";
    const std::string out = ScratchPath("samefile.pdf");
    PdfWriter writer;
    writer.BeginDoc(out);
    writer.BeginPage();
    writer.ImportPage(copy, 1, 0, 0, 0, 0);
    writer.BeginPage();
    writer.ImportPage(otherName, 1, 0, 0, 0, 0);
    writer.EndDoc();
    EXPECT_EQ(Count(ReadFile(out), "/Subtype /Form /FormType 1"), 1u);
}

// The writer remembers what a name resolved to; a link pointed at another file in the meantime
// must lead to that file, not to the one remembered.
TEST(Import, NameThatNowLeadsToAnotherFileIsResolvedAgain)
{
    const std::string onePage = ScratchPath("one-page.pdf"), twoPages = ScratchPath("two-pages.pdf"),
                      link = ScratchPath("current-template.pdf");
    std::filesystem::copy_file(kTemplates + "/riepilogoD.pdf", onePage, std::filesystem::copy_options::overwrite_existing);
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
    WriteFile(twoPages, BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                  page, page}));
    // The link is removed first so that create_symlink does not fail on a link left from an
    // earlier run.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(onePage, link);
    PdfWriter writer;
    std::string title, subject, author;
    bool encrypted = false;
    EXPECT_EQ(writer.GetInfo(link, title, subject, author, encrypted), 1);
    // The second call through the same link is answered with what the writer remembered.
    EXPECT_EQ(writer.GetInfo(link, title, subject, author, encrypted), 1);
    std::filesystem::remove(link);
    // The link is pointed at the two-page file between calls.
    std::filesystem::create_symlink(twoPages, link);
    // A count of 2 shows that the name was resolved again rather than served from the remembered
    // file.
    EXPECT_EQ(writer.GetInfo(link, title, subject, author, encrypted), 2);
    EXPECT_EQ(writer.ErrNumber(), 0);
}

TEST(Import, FailuresAreRecordedAndNothingIsPlaced)
{
    const std::string garbage = ScratchPath("garbage.pdf");
    WriteFile(garbage, "this is not a PDF file at all");
    const std::string truncated = ScratchPath("truncated.pdf");
    const std::string qt = ReadFile(kTemplates + "/SchedaSI.pdf");
    WriteFile(truncated, qt.substr(0, qt.size() / 2));
    const std::string looping = ScratchPath("looping.pdf");
    {
        // The page tree lists itself as its own kid.
        std::string body = BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"});
        const size_t xref = body.find("xref");
        // /Prev points at the file's own cross-reference table, so following the chain returns to
        // where it started.
        body.replace(body.find("/Root 1 0 R"), 11, "/Root 1 0 R /Prev " + std::to_string(xref));
        WriteFile(looping, body);
    }
    const std::string badStartxref = ScratchPath("badstartxref.pdf");
    {
        std::string body = BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
        // The first digit of the startxref offset becomes 9, so the offset no longer leads to the
        // table.
        body.replace(body.rfind("startxref\n") + 10, 1, "9");
        WriteFile(badStartxref, body);
    }
    struct Case {
        std::string name, path;
        int error;
    };
    // A missing file gives error 53, and every file that cannot be read gives 321.
    const Case cases[] = {
        {"missing file", ScratchPath("missing.pdf"), 53},
        {"not a PDF", garbage, 321},
        {"truncated file", truncated, 321},
        {"looping page tree and /Prev chain", looping, 321},
        {"startxref pointing nowhere", badStartxref, 321},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = ScratchPath("failure.pdf");
        PdfWriter writer;
        writer.BeginDoc(out);
        writer.BeginPage();
        writer.ImportPage(c.path, 1, 0, 0, 0, 0);
        EXPECT_EQ(writer.ErrNumber(), c.error);
        // The failure is recorded under GetInfo even though ImportPage was the call made.
        EXPECT_EQ(writer.ErrSource(), "PdfWriter.GetInfo");
        writer.EndDoc();
        // No " Do" anywhere in the output means nothing was placed.
        EXPECT_EQ(ReadFile(out).find(" Do"), std::string::npos);
        EXPECT_TRUE(QpdfCheckPasses(out));
    }
}

TEST(Import, PagesOutsideTheFileAndEncryptedSourcesPlaceNothing)
{
    const std::string encryptedSource = ScratchPath("encrypted.pdf");
    // qpdf encrypts the template with 256-bit keys and these user and owner passwords.
    ASSERT_EQ(pdftest::Run({"qpdf", "--encrypt", "user", "owner", "256", "--", kTemplates + "/SchedaSI.pdf", encryptedSource}).status, 0);
    PdfWriter probe;
    std::string title, subject, author;
    bool encrypted = false;
    // The return value is ignored; only the encrypted flag is checked.
    probe.GetInfo(encryptedSource, title, subject, author, encrypted);
    EXPECT_TRUE(encrypted);

    const std::string out = ScratchPath("nothing.pdf");
    PdfWriter writer;
    writer.BeginDoc(out);
    writer.BeginPage();
    // The template has one page, so pages 0, -1 and 2 all lie outside it.
    for (int page : {0, -1, 2}) writer.ImportPage(kTemplates + "/SchedaSI.pdf", page, 0, 0, 0, 0);
    writer.ImportPage(encryptedSource, 1, 0, 0, 0, 0);
    writer.EndDoc();
    const std::string file = ReadFile(out);
    EXPECT_EQ(file.find(" Do"), std::string::npos);
    // None of the four refused imports wrote a form.
    EXPECT_EQ(file.find("/Subtype /Form"), std::string::npos);
}

namespace {

// A decoded render: width and height in pixels, and rgb holding three bytes per pixel, row by row.
struct Image {
    int width = 0, height = 0;
    std::string rgb;
    bool IsRed(double xFraction, double yFraction) const
    {
        // Fractions become a pixel row and column, and the byte offset is 3 * (row * width +
        // column); fractions must stay below 1 to remain inside rgb.
        const size_t at = 3 * (size_t(yFraction * height) * size_t(width) + size_t(xFraction * width));
        return uint8_t(rgb[at]) > 150 && uint8_t(rgb[at + 1]) < 90 && uint8_t(rgb[at + 2]) < 90;
    }
};

Image RenderFirstPage(const std::string& pdf)
{
    const std::string prefix = pdf + "-render";
    // pdftoppm renders page 1 alone at 30 dpi; -singlefile names the output as the prefix plus
    // .ppm, with no page number added.
    EXPECT_EQ(pdftest::Run({"pdftoppm", "-r", "30", "-f", "1", "-l", "1", "-singlefile", pdf, prefix}).status, 0);
    const std::string ppm = ReadFile(prefix + ".ppm");
    Image image;
    int maxValue = 0, consumed = 0;
    // %n records how many characters the header used; if the header does not parse, an empty image
    // comes back and the size assertions in the tests fail.
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxValue, &consumed) != 3) return image;
    // A binary PPM header ends with one whitespace byte after the maximum value, hence the + 1.
    image.rgb = ppm.substr(size_t(consumed) + 1);
    return image;
}

}  // namespace

TEST(Import, RotatedTemplateFillsTheLandscapePageUpright)
{
    const std::string out = ScratchPath("rotated.pdf");
    PdfWriter writer;
    writer.SetScale(3, 1);
    writer.SetPaperSize(1, 0, 0);
    writer.BeginDoc(out);
    writer.BeginPage();
    // Moved by the page width and turned by 270, the space rotates the portrait template onto the
    // landscape page.
    writer.BeginSpace(writer.GetPageWidth(false), 0, 1, 1, 270);
    writer.ImportPage(kTemplates + "/SchedaSI.pdf", 1, 0, 0, 0, 0);
    writer.EndSpace();
    writer.EndDoc();
    ASSERT_TRUE(QpdfCheckPasses(out));

    const Image image = RenderFirstPage(out);
    ASSERT_GT(image.width, image.height);  // landscape
    ASSERT_EQ(image.rgb.size(), size_t(image.width) * size_t(image.height) * 3);
    // The red outcome banner runs across the page near the top (y 4.3 to 5.05 of 21 cm):
    // a template turned the wrong way would show it as a vertical band or at the bottom.
    const double bannerY = 4.7 / 21.0;
    // Red near both ends of the width at banner height shows that the banner runs across the page.
    for (double x : {0.05, 0.15, 0.85, 0.95}) EXPECT_TRUE(image.IsRed(x, bannerY)) << x;
    EXPECT_FALSE(image.IsRed(0.5, 0.5));
    // No red at the mirrored height rules out a template turned upside down.
    EXPECT_FALSE(image.IsRed(0.5, 1 - bannerY));
    EXPECT_FALSE(image.IsRed(0.5, 0.1));
}

// A page whose MediaBox does not start at 0 0 lands with the box's corner at the placement.
TEST(Import, MediaBoxAwayFromTheOriginIsPlacedByItsCorner)
{
    const std::string source = ScratchPath("offset-box.pdf");
    // The MediaBox [100 200 300 300] is 200 by 100 points, and the red rectangle fills it exactly.
    WriteFile(source, BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [100 200 300 300] /Contents 4 0 R >>",
                                StreamBody("1 0 0 rg 100 200 200 100 re f")}));
    const std::string out = ScratchPath("offset-box-placed.pdf");
    // ImportFirstPage returns the error the import recorded.
    const RecordedError recorded = ImportFirstPage(source, out);
    ASSERT_EQ(recorded.number, 0) << recorded.description;
    ASSERT_TRUE(QpdfCheckPasses(out));

    // The red 200 x 100 point box fills the top-left corner of the 596 x 842 page, nothing else.
    const Image image = RenderFirstPage(out);
    ASSERT_EQ(image.rgb.size(), size_t(image.width) * size_t(image.height) * 3);
    // 200 / 596 is about 0.34 of the width and 100 / 842 about 0.12 of the height, so points up to
    // 0.3 across and 0.1 down must be red.
    for (const auto& [x, y] : {std::pair{0.02, 0.01}, {0.3, 0.01}, {0.02, 0.1}, {0.3, 0.1}})
        EXPECT_TRUE(image.IsRed(x, y)) << x << " " << y;
    // Points just past the box, 0.4 across or 0.15 down, must not be red.
    for (const auto& [x, y] : {std::pair{0.4, 0.05}, {0.55, 0.05}, {0.1, 0.15}, {0.1, 0.3}})
        EXPECT_FALSE(image.IsRed(x, y)) << x << " " << y;
}

// A page tree without pages is a readable file of 0 pages, not a damaged one.
TEST(Import, EmptyPageTreeCountsZeroPages)
{
    const std::string source = ScratchPath("no-pages.pdf");
    WriteFile(source, BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}));
    PdfWriter writer;
    std::string title, subject, author;
    bool encrypted = true;
    // GetInfo returns 0 pages and no error, and clears encrypted from its starting value of true.
    EXPECT_EQ(writer.GetInfo(source, title, subject, author, encrypted), 0);
    EXPECT_EQ(writer.ErrNumber(), 0) << writer.ErrDescription();
    EXPECT_FALSE(encrypted);
    const std::string out = ScratchPath("no-pages-placed.pdf");
    writer.BeginDoc(out);
    writer.BeginPage();
    // Asking for page 1 of an empty file places nothing and records no error.
    writer.ImportPage(source, 1, 0, 0, 0, 0);
    writer.EndDoc();
    EXPECT_EQ(writer.ErrNumber(), 0) << writer.ErrDescription();
    EXPECT_EQ(ReadFile(out).find(" Do"), std::string::npos);
}

// Parts of a content array: complete deflate data whose checksum alone is wrong is merged
// decoded, as other readers take it; data that does not decode is left out and recorded.
TEST(Import, ContentPartsWithAWrongChecksumMergeDamagedPartsAreLeftOut)
{
    const std::string drawing = "0 0 1 rg 10 10 50 50 re f";
    // zlib ends its stream with a four-byte Adler-32, so flipping bits in the last byte damages
    // only the checksum.
    std::string wrongChecksum = PdfFilters::FlateEncode(drawing, 2);
    wrongChecksum.back() ^= 0x55;
    const std::string good = PdfFilters::FlateEncode(drawing, 2);
    // With half the deflate data missing, the stream cannot decode to its end.
    const std::string truncated = good.substr(0, good.size() / 2);
    struct Case {
        const char* name;
        std::string part;
        std::string formContent;
        int error;
    };
    // In the first case the decoded drawing stays, joined to the second part; in the second case
    // only the second part remains and error 321 is recorded.
    const Case cases[] = {
        {"wrong Adler-32 only", wrongChecksum, drawing + "\n1 0 0 RG 0 0 m 200 100 l S", 0},
        {"truncated deflate data", truncated, "1 0 0 RG 0 0 m 200 100 l S", 321},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = ScratchPath("checksum.pdf");
        WriteFile(source, BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents [4 0 R 5 0 R] >>",
                                    StreamBody(c.part, " /Filter /FlateDecode"),
                                    StreamBody("1 0 0 RG 0 0 m 200 100 l S")}));
        const std::string out = ScratchPath("checksum-placed.pdf");
        const RecordedError recorded = ImportFirstPage(source, out);
        EXPECT_EQ(recorded.number, c.error) << recorded.description;
        if (c.error != 0) {
            // This failure is recorded by ImportPage, not by GetInfo as for files that cannot be
            // read.
            EXPECT_EQ(recorded.source, "PdfWriter.ImportPage");
        }
        const std::string file = ReadFile(out);
        // The form stream's /Length must equal the length of the merged content, so the content
        // and its length are checked together.
        EXPECT_NE(file.find("/Length " + std::to_string(c.formContent.size()) + "\n>>\nstream\r\n" + c.formContent +
                            "\rendstream"),
                  std::string::npos);
        EXPECT_TRUE(QpdfCheckPasses(out));
    }
}
