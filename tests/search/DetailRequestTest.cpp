// The detail of a hit: its lines stored under a new run identifier, then the closing row.

#include "SearchFixture.h"
#include "search/DetailRequest.h"
#include "search/NameSearch.h"

#include <QRegularExpression>

namespace {

// Selects list UE and entry EU.1 before each test. Each inner vector given to answer becomes one
// result element, and each of its strings one typed line.
class DetailRequest : public SearchFixture {
protected:
    DetailRequest()
    {
        ctx.search.SelectedList = QStringLiteral("UE");
        ctx.search.SelectedId = QStringLiteral("EU.1");
    }
    void answer(const std::vector<std::vector<std::string>>& groups)
    {
        server.answerNext({200, "application/soap+xml; charset=utf-8", DetailAnswer(groups)});
    }
};

TEST_F(DetailRequest, StoresTypeAndTextOfEachLine)
{
    // The first character is the type and the rest is the text, with | turned into blanks and '
    // into ´. A lone "X" stores an empty text, and "'APICE|A" takes ' as its type.
    answer({{"HCOGNOME|NOME|DATA DI NASCITA", "DO'BRIEN|MARIO|", "X", "'APICE|A"}});
    FetchDetail(ctx);
    // FetchDetail replaces kRun with a new run identifier, which must be a day/month/year - time
    // stamp.
    EXPECT_NE(ctx.search.RunId, kRun);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d$")).match(ctx.search.RunId).hasMatch())
        << ctx.search.RunId.toStdString();
    EXPECT_EQ(dettaglioRows(ctx.search.RunId),
              (QStringList{QStringLiteral("1|H|COGNOME NOME DATA DI NASCITA"), QString::fromUtf8("2|D|O´BRIEN MARIO "),
                           QStringLiteral("3|X|"), QStringLiteral("4|'|APICE A"), QStringLiteral("5|B| ")}));
}

TEST_F(DetailRequest, NumbersLinesAcrossResultElements)
{
    answer({{"H1", "D2", "D3"}, {"H4", "D5"}});
    FetchDetail(ctx);
    const QStringList rows = dettaglioRows(ctx.search.RunId);
    ASSERT_EQ(rows.size(), 6);
    // Numbering runs on across groups: "H4", the first line of the second group, is row 4, and the
    // closing B row is 6.
    EXPECT_EQ(rows[3], QStringLiteral("4|H|4"));
    EXPECT_EQ(rows[5], QStringLiteral("6|B| "));
}

TEST_F(DetailRequest, WithoutResultsOnlyTheClosingRow)
{
    answer({});
    FetchDetail(ctx);
    // Even with no lines, the closing B row with a single blank is stored.
    EXPECT_EQ(dettaglioRows(ctx.search.RunId), QStringList{QStringLiteral("1|B| ")});
}

// A detail line nested far beyond any stack depth is read as its text.
TEST_F(DetailRequest, DeeplyNestedLineIsReadAsItsText)
{
    answer({{NestedElements("i", 100000, "DPROFONDO")}});
    FetchDetail(ctx);
    EXPECT_EQ(dettaglioRows(ctx.search.RunId), (QStringList{QStringLiteral("1|D|PROFONDO"), QStringLiteral("2|B| ")}));
}

}  // namespace
