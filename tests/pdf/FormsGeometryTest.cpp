// Form objects (automatic placement, playing before defining), coordinate spaces and transforms.

#include "PdfTestFiles.h"
#include "pdf/PdfWriter.h"

#include <gtest/gtest.h>

using pdftest::ReadFile;
using pdftest::ScratchPath;

namespace {

// Page prologue that starts each page's content: the matrix flips the y axis so that 0 0 is the
// top-left corner of an 842-point-high page, then the fill and stroke colours are set to black.
const std::string kPageStart = "1 0 0 -1 0 842 cm \r0 0 0 rg\r0 0 0 RG\r";

// Writes four pages, each with one drawn line, and a form object "F" with the given options
// begun before the first page; returns the page contents.
std::vector<std::string> FourPagesWithForm(int options)
{
    // The options go into the file name so that each case writes its own scratch file.
    const std::string path = ScratchPath("placement" + std::to_string(options) + ".pdf");
    PdfWriter writer;
    writer.BeginDoc(path);
    // The form is begun before any page, so its placement on the four pages depends on the options
    // alone.
    writer.BeginObject("F", options);
    // This line is drawn into the form, so it never appears in any page's own content.
    writer.DrawLine(0, 0, 10, 10);
    writer.EndObject();
    for (int page = 1; page <= 4; ++page) {
        writer.BeginPage();
        // One operator per page gives the form's Do something to sit before ('b') or after ('f'),
        // which is how the cases tell under from over.
        writer.MoveTo(1, 1);
    }
    writer.EndDoc();
    EXPECT_TRUE(pdftest::QpdfCheckPasses(path));
    return pdftest::PageContents(ReadFile(path));
}

}  // namespace

TEST(FormObjects, AutomaticPlacementOptions)
{
    // By the table below, 1 places the form on page 1, 2 on the even pages and 4 on the odd pages;
    // 8 drops page 1 from that set (4 | 8 leaves only page 3); 0x10 moves the placement after the
    // page content.
    const struct {
        int options;
        const char* placed;  // per page: 'b' under the content, 'f' over it, '-' not placed
    } cases[] = {
        {0, "----"}, {1, "b---"}, {2, "-b-b"}, {4, "b-b-"}, {7, "bbbb"}, {7 | 8, "-bbb"}, {2 | 8, "-b-b"},
        {4 | 8, "--b-"}, {1 | 8, "----"}, {0x11, "f---"}, {0x17, "ffff"},
    };
    for (const auto& c : cases) {
        const auto pages = FourPagesWithForm(c.options);
        ASSERT_EQ(pages.size(), 4u);
        for (std::size_t p = 0; p < 4; ++p) {
            const std::string& content = pages[p];
            const char expected = c.placed[p];
            // Each page's content is compared whole, so an extra or misplaced Do fails a case as
            // surely as a missing one.
            if (expected == 'b')
                EXPECT_EQ(content, kPageStart + "q /F Do Q\r1 1 m\r") << c.options << " page " << p + 1;
            else if (expected == 'f')
                EXPECT_EQ(content, kPageStart + "1 1 m\rq /F Do Q\r") << c.options << " page " << p + 1;
            else
                EXPECT_EQ(content, kPageStart + "1 1 m\r") << c.options << " page " << p + 1;
        }
    }
}

TEST(FormObjects, FormWrittenWithTwicePageSizeBoxAndListedInTheResources)
{
    const std::string path = ScratchPath("form-object.pdf");
    PdfWriter writer;
    writer.BeginDoc(path);
    writer.BeginObject("Logo", 0);
    writer.BeginObject("Ignored", 0);  // form objects do not nest
    writer.DrawRectangle(1, 2, 3, 4, "F");
    writer.EndObject();
    // File size once the form is closed, used to show that the second EndObject writes no bytes.
    const long long afterForm = writer.FileSize();
    writer.EndObject();  // nothing open: nothing written
    EXPECT_EQ(writer.FileSize(), afterForm);
    writer.EndDoc();
    const std::string file = ReadFile(path);
    // Object 4 is the form; its box reaches twice the page size, 1192 by 1684 points, out from 0 0
    // in each direction, and /Length 13 counts the 12 characters of "1 2 3 4 re F" plus the \r
    // that ends them.
    EXPECT_EQ(pdftest::ObjectText(file, 4),
              "<< /Type /XObject /Subtype /Form /FormType 1 /Name /Logo\r/BBox [-1192 -1684 1192 1684]\r"
              "/Matrix [1 0 0 1 0 0]\n/Length 13 >>\rstream\n1 2 3 4 re F\r\nendstream\n");
    // The shared resource dictionary names the form /Logo and points that name at object 4.
    EXPECT_NE(file.find("/XObject <<\r/Logo 4 0 R \r\r>>\r"), std::string::npos);
    // The nested alias appears nowhere in the file.
    EXPECT_EQ(file.find("Ignored"), std::string::npos);
    EXPECT_TRUE(pdftest::QpdfCheckPasses(path));
}

TEST(FormObjects, PlayedBeforeItIsDefinedLikeTheSummaryTotals)
{
    const std::string path = ScratchPath("play-before-define.pdf");
    PdfWriter writer;
    writer.SetScale(3, 1);
    writer.SetPaperSize(1, 0, 0);
    writer.BeginDoc(path);
    writer.BeginPage();
    writer.SetFont("Times", 14, 1, 0);
    writer.DrawText(3.5f, 5, "Operatore: Studio Rossi", 1);
    // The form does not exist yet; the page gets only a reference by name, which the definition
    // later in the document satisfies.
    writer.PlayObject("RiepTrovati");
    writer.BeginPage();
    writer.DrawText(3.5f, 5, "Pagina di dettaglio", 1);
    // Defined on the last page, with the final count; option 1 does not place it again.
    writer.BeginObject("RiepTrovati", 1);
    // Font and colour set while the form is open apply to the form's own content.
    writer.SetFont("Times", 18, 1, 0);
    writer.SetColorText("Red");
    writer.DrawText(9, 8, "ATTENZIONE: 3 NOMINATIVI TROVATI", 1);
    writer.EndObject();
    writer.EndPage();
    writer.EndDoc();

    const std::string file = ReadFile(path);
    const auto pages = pdftest::PageContents(file);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("q /RiepTrovati Do Q"), std::string::npos);
    // Option 1 places a form on page 1 only, and page 1 is already finished when the form is
    // defined, so the second page gets no reference.
    EXPECT_EQ(pages[1].find("RiepTrovati"), std::string::npos);
    EXPECT_EQ(pages[1].find("ATTENZIONE"), std::string::npos);  // drawn into the form, not the page
    EXPECT_TRUE(pdftest::QpdfCheckPasses(path));
    const std::string text = pdftest::PdfToText(path);
    // pdftotext separates pages with a form feed, so text before the first one belongs to page 1,
    // where the form was played.
    const std::size_t pageBreak = text.find('\f');
    EXPECT_LT(text.find("ATTENZIONE: 3 NOMINATIVI TROVATI"), pageBreak) << text;
    EXPECT_EQ(text.find("ATTENZIONE", pageBreak), std::string::npos);
}

TEST(FormObjects, FormLeftOpenIsClosedByEndDoc)
{
    const std::string path = ScratchPath("form-left-open.pdf");
    PdfWriter writer;
    writer.BeginDoc(path);
    writer.BeginPage();
    writer.PlayObject("Totali");
    // The form is opened after it was played and is never closed with EndObject.
    writer.BeginObject("Totali", 0);
    writer.SetFont("Times", 12, 0, 0);
    writer.DrawText(10, 40, "Totale finale", 1);
    // EndDoc has to finish the open form so that its object is written and the earlier reference
    // on page 1 can find it.
    writer.EndDoc();
    EXPECT_NE(ReadFile(path).find("/Subtype /Form /FormType 1 /Name /Totali\r"), std::string::npos);
    // Text drawn while the form was open reaches the rendered page only through that form.
    EXPECT_NE(pdftest::PdfToText(path).find("Totale finale"), std::string::npos);
}

TEST(Geometry, SpacesAndAxisTransformsWriteTheirMatrices)
{
    const std::string path = ScratchPath("spaces.pdf");
    PdfWriter writer;
    // With this scale one unit becomes 28.346 points, so the 29.7 below becomes 841.89.
    writer.SetScale(3, 1);
    writer.BeginDoc(path);
    writer.BeginPage();
    writer.SetXY(5, 5);
    // The space is moved 29.7 units along x and turned by 270, written as a translation followed
    // by the matrix 0 1 -1 0.
    writer.BeginSpace(29.7f, 0, 1, 1, 270);
    // Inside a new space the current point starts at the space's origin.
    EXPECT_EQ(writer.GetX(), 0);
    EXPECT_EQ(writer.GetY(), 0);
    writer.EndSpace();
    // A space with no offset, unit scale and no rotation writes only its q/Q pair, as the expected
    // output shows.
    writer.BeginSpace(0, 0, 1, 1, 0);
    writer.EndSpace();
    // Offset and scale go into one matrix, 0.5 0 0 2 with 1 and 2 units becoming 28.346 and 56.693
    // points, and then 90 degrees adds 0 -1 1 0.
    writer.BeginSpace(1, 2, 0.5f, 2, 90);
    // The expected output has no matrix for 360 or 720.2, while -30 gives the 0.866 and 0.5 terms.
    writer.AxisRotation(360);
    writer.AxisRotation(720.2f);
    writer.AxisRotation(-30);
    // A translation is given in units (1 gives 28.346 points), scaling takes plain factors, and
    // skewing by 45 puts tan 45 = 1 in the matrix's second term.
    writer.AxisTranslation(1, 1);
    writer.AxisScaling(2, 3);
    writer.AxisSkewing(45, 0);
    writer.MoveTo(1, 2);
    // The current point is reported in the space's own units, not in page points.
    EXPECT_FLOAT_EQ(writer.GetX(), 1);
    EXPECT_FLOAT_EQ(writer.GetY(), 2);
    writer.EndSpace();
    writer.EndDoc();
    const auto pages = pdftest::PageContents(ReadFile(path));
    ASSERT_EQ(pages.size(), 1u);
    // Each BeginSpace writes q and each EndSpace writes Q, so the three spaces leave three
    // balanced pairs.
    EXPECT_EQ(pages[0], "1 0 0 -1 0 842 cm \r0 0 0 rg\r0 0 0 RG\r"
                        "q\r1 0 0 1 841.89 0 cm\r0 1 -1 0 0 0 cm\rQ\r"
                        "q\rQ\r"
                        "q\r0.5 0 0 2 28.346 56.693 cm\r0 -1 1 0 0 0 cm\r0.866 0.5 -0.5 0.866 0 0 cm\r"
                        "1 0 0 1 28.346 28.346 cm\r2 0 0 3 0 0 cm\r1 1 0 1 0 0 cm\r28.346 56.693 m\rQ\r");
    EXPECT_TRUE(pdftest::QpdfCheckPasses(path));
}

TEST(FormObjects, AliasesAndFontNamesWithDelimitersStayValidNames)
{
    const std::string path = ScratchPath("names.pdf");
    PdfWriter writer;
    writer.BeginDoc(path);
    // The alias holds a space, parentheses, a hash and a slash, each of which a PDF name must
    // escape as # followed by two hex digits.
    writer.BeginObject("Logo (v2) #1/a", 7);
    writer.DrawLine(0, 0, 5, 5);
    writer.EndObject();
    writer.SetFont("Ditta <Società>", 12, 0, 0);
    writer.BeginPage();
    writer.PlayObject("Logo (v2) #1/a");
    writer.DrawText(10, 30, "nome", 1);
    writer.EndDoc();
    const std::string file = ReadFile(path);
    // In the resource dictionary entry, every delimiter in the alias is written as its #xx escape.
    EXPECT_NE(file.find("/Logo#20#28v2#29#20#231#2Fa 4 0 R "), std::string::npos);
    const auto pages = pdftest::PageContents(file);
    ASSERT_EQ(pages.size(), 1u);
    // Option 7 places the form right after the prologue, so the first match lies exactly at the
    // prologue's end.
    EXPECT_EQ(pages[0].find("q /Logo#20#28v2#29#20#231#2Fa Do Q"), kPageStart.size());  // placed automatically
    // The last match lies elsewhere, which shows that PlayObject added a second placement later on
    // the page.
    EXPECT_NE(pages[0].rfind("q /Logo#20#28v2#29#20#231#2Fa Do Q"), kPageStart.size());  // and by name
    // The font name's angle brackets and the bytes of its non-ASCII letter are escaped in the same
    // way.
    EXPECT_NE(file.find("/Ditta#3CSociet#C3#A0#3E 12 Tf"), std::string::npos);
    EXPECT_TRUE(pdftest::QpdfCheckPasses(path));
    EXPECT_NE(pdftest::PdfToText(path).find("nome"), std::string::npos);
}

// One alias names one form in the shared resource dictionary: the first definition keeps it and a
// repeat is recorded, so no dictionary holds a key twice.
TEST(FormObjects, RepeatedAliasKeepsTheFirstFormAndIsRecorded)
{
    const std::string path = ScratchPath("repeated-alias.pdf");
    PdfWriter writer;
    writer.BeginDoc(path);
    writer.BeginObject("Logo", 7);
    writer.DrawLine(0, 0, 10, 10);
    writer.EndObject();
    writer.BeginObject("Logo", 7);
    writer.DrawRectangle(0, 0, 5, 5, "F");
    writer.EndObject();
    // A second definition under the same alias is refused when it is closed, and error 5 is
    // recorded against EndObject.
    EXPECT_EQ(writer.ErrNumber(), 5);
    EXPECT_EQ(writer.ErrSource(), "PdfWriter.EndObject");
    writer.BeginPage();
    writer.EndDoc();
    const std::string file = ReadFile(path);
    // Equal first and last matches mean the file holds exactly one form.
    EXPECT_EQ(file.find("/Subtype /Form"), file.rfind("/Subtype /Form"));  // one form written
    // The rectangle of the refused definition is written nowhere in the file.
    EXPECT_EQ(file.find(" re F"), std::string::npos);
    EXPECT_NE(pdftest::PageContents(file).at(0).find("q /Logo Do Q"), std::string::npos);
    // The page places the form once, not once for each definition.
    EXPECT_EQ(pdftest::PageContents(file).at(0).find("q /Logo Do Q\rq /Logo Do Q"), std::string::npos);
    EXPECT_TRUE(pdftest::QpdfCheckPasses(path));
}
