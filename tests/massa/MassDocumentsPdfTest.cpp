// What the sheets and summary documents show, and where: read back with pdftotext -bbox.
#include "MassDocumentsTestSupport.h"

#include <QFileInfo>
#include <algorithm>
#include <random>

namespace {

// Pads the number to three digits, so 7 gives "CLIENTE007" and 106 gives "CLIENTE106". Each name
// is then one pdftotext word that FindWord can match exactly.
QString CustomerName(int n)
{
    return QStringLiteral("CLIENTE%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The text starts at x and y is its baseline: the word's box begins at x and holds y.
void ExpectAt(const PdfWord& word, int page, double xCm, double yCm, const QString& what)
{
    // ASSERT ends only this helper. A word FindWord did not find has page 0 and fails here, before
    // its empty box is checked.
    ASSERT_EQ(word.page, page) << what.toStdString();
    // One point of slack on x. For example, 0.3 cm is 0.3 × 72 / 2.54 ≈ 8.5 points.
    EXPECT_NEAR(word.xMin, xCm * kPointsPerCm, 1.0) << what.toStdString();
    const double baseline = yCm * kPointsPerCm;
    // The baseline must fall inside the box, with at most 4 points of the box below it. At 2.5 cm
    // the baseline is 70.87 points, so yMin < 70.87 < yMax < 74.87.
    EXPECT_LT(word.yMin, baseline) << what.toStdString();
    EXPECT_GT(word.yMax, baseline) << what.toStdString();
    EXPECT_LT(word.yMax - baseline, 4.0) << what.toStdString();
}

}  // namespace

class MassSummaryTest : public MassDocumentsTest {
protected:
    // A summary of `count` records in the layout, the records of `foundAt` (from 1) found.
    QString writeSummary(int count, int namesPerPage, const std::vector<int>& foundAt = {})
    {
        const QString path = outPath(QStringLiteral("riepilogo.pdf"));
        // No sheets, only the summary, with the layout chosen by `namesPerPage`.
        MassDocuments docs(ctx, op, options(false, true, namesPerPage));
        docs.BeginSummary(path);
        int found = 0;
        for (int n = 1; n <= count; ++n) {
            const bool hit = std::find(foundAt.begin(), foundAt.end(), n) != foundAt.end();
            // Each record's search outcome must be set up before RecordDocuments reads it. A hit
            // leaves one INDICE row named UNO under a new run id, and ctx.search.Found is set.
            searched(hit ? QStringList{QStringLiteral("UNO")} : QStringList{});
            found += hit ? 1 : 0;
            docs.RecordDocuments({CustomerName(n), {}, {}});
        }
        // Finish gets the count of hits so the title page can state how many were found.
        docs.Finish(found);
        EXPECT_EQ(docs.summaryPath(), path);
        EXPECT_TRUE(QpdfChecks(path));
        return path;
    }
};

// 106 names at 105 per page: page 1 is the title page and page 2 holds three columns of 35. Rows
// are 0.5 cm apart, from 2.5 to 2.5 + 34 × 0.5 = 19.5. Columns start at 0.3, 10.1 and 19.9 cm, and
// name 106 spills onto page 3.
TEST_F(MassSummaryTest, HundredAndSixNamesFillThreeColumnsThenAThirdPage)
{
    const QString path = writeSummary(106, 105);
    ASSERT_EQ(PdfPages(path), 3);
    const auto words = PdfWords(path);
    ExpectAt(FindWord(words, CustomerName(1)), 2, 0.3, 2.5, QStringLiteral("name 1"));
    ExpectAt(FindWord(words, CustomerName(2)), 2, 0.3, 3.0, QStringLiteral("name 2"));
    ExpectAt(FindWord(words, CustomerName(35)), 2, 0.3, 19.5, QStringLiteral("name 35"));
    ExpectAt(FindWord(words, CustomerName(36)), 2, 10.1, 2.5, QStringLiteral("name 36"));
    ExpectAt(FindWord(words, CustomerName(71)), 2, 19.9, 2.5, QStringLiteral("name 71"));
    ExpectAt(FindWord(words, CustomerName(105)), 2, 19.9, 19.5, QStringLiteral("name 105"));
    ExpectAt(FindWord(words, CustomerName(106)), 3, 0.3, 2.5, QStringLiteral("name 106"));
    // The first "Negativo" on page 2 is the outcome beside name 1, 8.2 cm from the left edge.
    ExpectAt(FindWord(words, QStringLiteral("Negativo"), 2), 2, 8.2, 2.5, QStringLiteral("outcome of name 1"));
    EXPECT_TRUE(PageText(path, 1).contains(QStringLiteral("1/3")));
    EXPECT_TRUE(PageText(path, 2).contains(QStringLiteral("2/3")));
    EXPECT_TRUE(PageText(path, 3).contains(QStringLiteral("3/3")));
    // The trailing blank makes sure the count ends at 106. PageText has already folded line breaks
    // into blanks.
    EXPECT_TRUE(PageText(path, 1).contains(QStringLiteral("Nominativi verificati: 106 ")));
    // The page number is drawn in pieces. JoinedWord rejoins "3/" with the total, so the text and
    // box cover "3/3".
    const PdfWord lastPage = JoinedWord(words, QStringLiteral("3/"), 3);
    EXPECT_EQ(lastPage.text, QStringLiteral("3/3"));
    ExpectAt(lastPage, 3, 15.0, 20.5, QStringLiteral("page number"));
}

// Exactly 105 names fill the one detail page, so no third page follows.
TEST_F(MassSummaryTest, HundredAndFiveNamesNeedOneDetailPage)
{
    const QString path = writeSummary(105, 105);
    EXPECT_EQ(PdfPages(path), 2);
    EXPECT_TRUE(PageText(path, 1).contains(QStringLiteral("1/2")));
    EXPECT_TRUE(PageText(path, 2).contains(QStringLiteral("2/2")));
}

TEST_F(MassSummaryTest, DenserLayoutsPlaceTheirColumns)
{
    // A layout: names per page, records written, the last name of column one, then column width,
    // outcome offset, row step (all in cm), pages, and heading x positions.
    struct Case {
        int perPage, count;
        int lastOfFirstColumn;
        double columnWidth, outcomeX, lineStep;
        int pages;
        std::vector<double> nameHeadings, outcomeHeadings;
    };
    const Case cases[] = {
        {232, 233, 58, 7.3, 6.0, 0.3, 3, {0.2, 7.5, 14.8, 22.1}, {5.9, 13.2, 20.7, 27.8}},
        {350, 350, 70, 6.0, 4.7, 0.25, 2, {0.2, 6.2, 12.2, 18.2, 24.2}, {4.5, 10.5, 16.5, 22.5, 28.5}},
    };
    for (const Case& c : cases) {
        // Only the first name of column two is found. Its POSITIVO is therefore the only one on
        // page 2, at the top of that column.
        const QString path = writeSummary(c.count, c.perPage, {c.lastOfFirstColumn + 1});
        EXPECT_EQ(PdfPages(path), c.pages) << c.perPage;
        const auto words = PdfWords(path);
        // The first row sits one step below 2.0 cm: 2.3 cm for the first case and 2.25 cm for the
        // second.
        ExpectAt(FindWord(words, CustomerName(1)), 2, 0.3, 2.0 + c.lineStep, QStringLiteral("first name"));
        ExpectAt(FindWord(words, CustomerName(c.lastOfFirstColumn + 1)), 2, c.columnWidth + 0.3, 2.3,
                 QStringLiteral("second column"));
        // For the 232 layout this is 7.3 + 6.0 = 13.3 cm.
        ExpectAt(FindWord(words, QStringLiteral("POSITIVO"), 2), 2, c.columnWidth + c.outcomeX, 2.3, QStringLiteral("outcome"));
        EXPECT_EQ(WordColumns(words, QStringLiteral("Cercato"), 2).size(), c.nameHeadings.size());
        // WordColumns rounds to 0.1 cm and sorts, so the headings compare exactly, one per column.
        EXPECT_EQ(WordColumns(words, QStringLiteral("Nome"), 2), c.nameHeadings);
        EXPECT_EQ(WordColumns(words, QStringLiteral("Esito"), 2), c.outcomeHeadings);
    }
}

TEST_F(MassSummaryTest, FoundNamesAreRedAndCountedOnTheTitlePage)
{
    // Records 1 and 3 are found, so the title page reports 2.
    const QString path = writeSummary(3, 105, {1, 3});
    const auto words = PdfWords(path);
    // Found outcomes are drawn red and negative ones are not; RedShare measures the rendered
    // pixels inside each word's box.
    EXPECT_GT(RedShare(path, FindWord(words, QStringLiteral("POSITIVO"), 2)), 0.5);
    EXPECT_LT(RedShare(path, FindWord(words, QStringLiteral("Negativo"), 2)), 0.1);
    // Drawn on the title page before the count was known.
    const QString title = PageText(path, 1);
    EXPECT_TRUE(title.contains(QStringLiteral("ATTENZIONE: 2 NOMINATIVI TROVATI"))) << title.toStdString();
    const PdfWord warning = FindWord(words, QStringLiteral("ATTENZIONE:"));
    ExpectAt(warning, 1, 9.0, 8.0, QStringLiteral("found count"));
    EXPECT_GT(RedShare(path, warning), 0.5);
    // The operator is given as "ALFA TRASPORTI SRL " and " MILANO "; the title shows them without
    // the surrounding blanks.
    EXPECT_TRUE(title.contains(QStringLiteral("ALFA TRASPORTI SRL - MILANO (MI) - P.IVA: 01234567890")));
    EXPECT_TRUE(title.contains(QStringLiteral("05/11/2012")));  // list dates of the first search
    // The fixture sets the third list date as 2012-11-07; it is printed day first.
    ExpectAt(FindWord(words, QStringLiteral("07/11/2012")), 1, 26.3, 13.5, QStringLiteral("UN list date"));
}

TEST_F(MassSummaryTest, NothingFoundSaysSoAndLongNamesAreCut)
{
    const QString path = outPath(QStringLiteral("riepilogo.pdf"));
    MassDocuments docs(ctx, op, options(false, true));
    docs.BeginSummary(path);
    searched({});
    // The 44-character name is cut to its first 35: 26 letters and the digits 0 to 8.
    docs.RecordDocuments({QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789TAGLIATO"), {}, {}});
    docs.Finish(0);
    EXPECT_TRUE(QpdfChecks(path));
    const auto words = PdfWords(path);
    // With nothing found, the title page shows the negative sentence at 9.5 cm where a found count
    // would be at 9.0 cm.
    ExpectAt(FindWord(words, QStringLiteral("Esito")), 1, 9.5, 8.0, QStringLiteral("negative outcome"));
    EXPECT_TRUE(PageText(path, 1).contains(QStringLiteral("Esito NEGATIVO per tutti i nominativi cercati.")));
    EXPECT_TRUE(PageText(path, 2).contains(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678 Negativo")));
}

TEST_F(MassDocumentsTest, SheetListsTheFirst34HitsByName)
{
    QStringList hits;
    for (int n = 1; n <= 40; ++n)
        hits << QStringLiteral("HIT%1").arg(n, 2, 10, QLatin1Char('0'));
    // A fixed seed gives the same shuffled order on every run. The sheet must sort the hits by
    // name itself and keep the first 34: HIT01 to HIT34.
    std::shuffle(hits.begin(), hits.end(), std::mt19937(7));
    const QString path = outPath(QStringLiteral("schede.pdf"));
    MassDocuments docs(ctx, op, options(true, false));
    docs.BeginSheets(path);
    searched(hits);
    // OSAMA gets all 40 hits and VERDI gets none. One record was found, so Finish receives 1.
    docs.RecordDocuments({QStringLiteral("OSAMA"), {}, {}});
    searched({});
    docs.RecordDocuments({QStringLiteral("VERDI"), {}, {}});
    docs.Finish(1);
    ASSERT_TRUE(QpdfChecks(path));
    ASSERT_EQ(PdfPages(path), 2);
    const auto words = PdfWords(path);
    ExpectAt(FindWord(words, QStringLiteral("HIT01")), 1, 5.1, 6.0, QStringLiteral("first hit"));
    ExpectAt(FindWord(words, QStringLiteral("ID-HIT01")), 1, 26.2, 6.0, QStringLiteral("its list id"));
    // 34 rows from 6.0 cm at a 0.3 cm step end at 6.0 + 33 × 0.3 = 15.9 cm.
    ExpectAt(FindWord(words, QStringLiteral("HIT34")), 1, 5.1, 15.9, QStringLiteral("hit 34"));
    // FindWord returns page 0 for a word on no page, so HIT35 was never drawn.
    EXPECT_EQ(FindWord(words, QStringLiteral("HIT35")).page, 0);
    ExpectAt(FindWord(words, QStringLiteral("OSAMA")), 1, 6.0, 3.6, QStringLiteral("record name"));
    EXPECT_EQ(JoinedWord(words, QStringLiteral("1/"), 1).text, QStringLiteral("1/2"));
    ExpectAt(JoinedWord(words, QStringLiteral("1/"), 1), 1, 15.5, 20.0, QStringLiteral("page number"));
    // The EU date, set as 2012-11-05, is printed on the found sheet's template at 26.0 cm by 17.9
    // cm.
    ExpectAt(FindWord(words, QStringLiteral("05/11/2012")), 1, 26.0, 17.9, QStringLiteral("EU date, found"));
    ExpectAt(FindWord(words, QStringLiteral("VERDI")), 2, 6.0, 3.6, QStringLiteral("second record"));
    EXPECT_EQ(JoinedWord(words, QStringLiteral("2/"), 2).text, QStringLiteral("2/2"));
    // The not-found template keeps its dates' box elsewhere.
    ExpectAt(FindWord(words, QStringLiteral("06/11/2012"), 2), 2, 26.3, 17.5, QStringLiteral("USA date, not found"));
}
