// The reports' HTML read, laid out and drawn by our own PDF writer: every row printed once, in order,
// whole, under the repeated header, with the same columns and row pitch on every page, the pages
// numbered, the standard fonts used and the contents compressed.
#include "ReportsFixture.h"

#include "platform/KivoError.h"
#include "reports/PdfPages.h"
#include "reports/ReportDocument.h"
#include "reports/ReportLayout.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

namespace {

const QString kHead = QStringLiteral(
    "<html><head><title>Prova</title><style>th { background-color: #14325c; color: #ffffff; }</style></head><body>");

QString Rows(int first, int last, const QString& pattern) {
    QString rows;
    for (int i = first; i <= last; ++i)
        rows += pattern.arg(i, 4, 10, QLatin1Char('0')) + u'\n';
    return rows;
}

// Rows of two lines, every other one grey.
QString BandedTable(int rows, const QString& extraCell = QString()) {
    QString table = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"0\">"
                                   "<thead><tr><th width=\"10%\">N.</th><th>Nominativo</th><th>Nota</th></tr></thead>\n");
    for (int i = 1; i <= rows; ++i)
        table += QStringLiteral("<tr%1><td>%2</td><td>RIGA %2<br>SOTTO</td><td>%3</td></tr>\n")
                     .arg(i % 2 ? QStringLiteral(" bgcolor=\"#c0c0c0\"") : QString())
                     .arg(i, 4, 10, QLatin1Char('0'))
                     .arg(extraCell);
    return table + QStringLiteral("</table>");
}

QString WritePdf(const QTemporaryDir& dir, const QString& html) {
    const QString path = dir.filePath(QStringLiteral("prova.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(HtmlToPdf(html));
    return path;
}

QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The left edge of each word of a page, as pdftotext places it.
std::multimap<QString, double> WordLefts(const QString& pdf, int page) {
    const QString page1 = QString::number(page);
    const QString xml = Output(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), page1,
                                                             QStringLiteral("-l"), page1, pdf, QStringLiteral("-")});
    std::multimap<QString, double> lefts;
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const auto match = it.next();
        lefts.emplace(match.captured(2), match.captured(1).toDouble());
    }
    return lefts;
}

// The heights of the runs of grey (the banded rows) down one pixel column of a page at 96 dpi.
std::vector<int> GreyRuns(const QTemporaryDir& dir, const QString& pdf, int page, int x) {
    const QString base = dir.filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("96"),
                                                   QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                                   QStringLiteral("-singlefile"), pdf, base});
    QFile file(base + QStringLiteral(".pgm"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const QList<QByteArray> header = bytes.left(64).split('\n');  // P5, width height, 255
    const int width = header.value(1).split(' ').value(0).toInt();
    const int height = header.value(1).split(' ').value(1).toInt();
    const qsizetype data = header.value(0).size() + header.value(1).size() + header.value(2).size() + 3;
    std::vector<int> runs;
    int run = 0;
    for (int y = 0; y < height; ++y) {
        const auto value = static_cast<unsigned char>(bytes.at(data + qsizetype(y) * width + x));
        const bool grey = value > 170 && value < 210;  // #c0c0c0, not the text nor the paper
        if (grey) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    return runs;
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// The text of a run range, runs joined with '|'.
std::string RunTexts(const report::ReportDocument& doc, report::RunRange range) {
    std::string joined;
    for (std::uint32_t r = range.first; r < range.first + range.count; ++r)
        joined += (joined.empty() ? "" : "|") + std::string(doc.runText(doc.runs[r]));
    return joined;
}

TEST(ReportHtml, TheTemplatesMarkupBecomesStyledParagraphsRulesAndTables) {
    const std::string html = Utf8(QStringLiteral(
        "<html><head><title>Esito &amp; prova</title><style>\n"
        "  body { font-size: 9.5pt; color: #1a1a1a; }\n  .titolo { font-size: 15pt; font-weight: bold; color: #14325c; }\n"
        "  /* a comment */ th { background-color: #14325c; color: #ffffff; text-align: left; }\n"
        "  .motivo { white-space: pre-wrap; font-size: 8.5pt }\n</style></head><body>\n"
        "<p><span class=\"titolo\">ESITO</span><br>  due   parole\n a capo </p><hr>\n"
        "<!-- <table> in a comment -->\n"
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\" style=\"border-color: #b8c2d0;\">\n"
        "<thead><tr><th width=\"30%\">Nome</th><th>Nota</th></tr></thead>\n"
        "<tr bgcolor=\"#eef2f7\"><td align=\"right\">&Egrave; l&#39;uno &middot; 1</td><td><b>Falso</b>"
        "<span class=\"motivo\">  riga 1\nriga 2</span></td></tr>\n"
        "<tr><td colspan=\"2\"><table><tr><td>DENTRO</td></tr><tr><td>ANCORA</td></tr></table></td></tr>\n"
        "</table><p>&nbsp;</p></body></html>"));
    const report::ReportDocument doc = report::ReadReportHtml(html);
    EXPECT_EQ(doc.title, "Esito & prova");
    ASSERT_EQ(doc.blocks.size(), 4u);
    EXPECT_EQ(doc.blocks[0].kind, report::Block::Kind::Paragraph);
    EXPECT_EQ(doc.blocks[1].kind, report::Block::Kind::Rule);
    EXPECT_EQ(doc.blocks[2].kind, report::Block::Kind::Table);
    EXPECT_EQ(doc.blocks[3].kind, report::Block::Kind::Paragraph);

    // Blanks collapse and none starts a line; the break stays; the title keeps its class's style.
    EXPECT_EQ(RunTexts(doc, doc.blocks[0].content), "ESITO|\n|due parole a capo ");
    const report::TextStyle& title = doc.styles[doc.runs[doc.blocks[0].content.first].style];
    EXPECT_EQ(title.size, 15.0f);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.colour, 0x14325Cu);
    EXPECT_EQ(doc.styles[doc.runs[doc.blocks[0].content.first + 2].style].colour, 0x1A1A1Au);
    EXPECT_EQ(RunTexts(doc, doc.blocks[3].content), "\xA0");  // a no-break space holds its line

    const report::Table& table = doc.tables[doc.blocks[2].table];
    EXPECT_TRUE(table.border);
    EXPECT_EQ(table.borderColour, 0xB8C2D0u);
    EXPECT_FLOAT_EQ(table.cellPadding, 2.25f);  // 3 pixels
    EXPECT_FLOAT_EQ(table.cellSpacing, 0);
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_TRUE(table.rows[0].header);
    EXPECT_FALSE(table.rows[1].header);
    EXPECT_EQ(table.rows[1].background, 0xEEF2F7u);

    const report::Cell& heading = table.cells[0];
    EXPECT_EQ(heading.widthPercent, 30.0f);
    EXPECT_EQ(heading.background, 0x14325Cu);
    EXPECT_TRUE(doc.styles[doc.runs[heading.content.first].style].bold);
    EXPECT_EQ(doc.styles[doc.runs[heading.content.first].style].colour, 0xFFFFFFu);

    // Entities in Windows-1252; a bold run, then the note kept as written with its line end.
    const report::Cell& first = table.cells[2];
    EXPECT_EQ(first.align, report::Align::Right);
    EXPECT_EQ(RunTexts(doc, first.content), "\xC8 l'uno \xB7 1");
    const report::Cell& note = table.cells[3];
    EXPECT_EQ(RunTexts(doc, note.content), "Falso|  riga 1|\n|riga 2");
    const report::TextStyle& noteStyle = doc.styles[doc.runs[note.content.first + 1].style];
    EXPECT_TRUE(noteStyle.preWrap);
    EXPECT_EQ(noteStyle.size, 8.5f);
    EXPECT_FALSE(noteStyle.bold);

    // A table inside a cell is read as lines of that cell.
    const report::Cell& outer = table.cells[4];
    EXPECT_EQ(outer.colspan, 2);
    EXPECT_EQ(RunTexts(doc, outer.content), "DENTRO|\n|ANCORA");
}

TEST(ReportLayout, TextWrapsAtBlanksAndBreaksAWordLongerThanTheLine) {
    const report::ReportDocument doc = report::ReadReportHtml(
        "<html><body><p>AAAA AAAA AAAA</p><p>WWWWWWWWWWWWWWWWWWWW</p><p></p></body></html>");
    const report::TextStyle& style = doc.styles[doc.runs[doc.blocks[0].content.first].style];
    const float word = report::TextWidth("AAAA", style);
    const float blank = report::TextWidth(" ", style);
    report::WrappedText wrapped;
    struct Case {
        float width;
        size_t lines;
    } cases[] = {{3 * word + 2 * blank, 1}, {3 * word + 2 * blank - 0.1f, 2}, {2 * word + blank, 2}, {word, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        report::WrapText(doc, doc.blocks[0].content, doc.blocks[0].style, c.width, wrapped);
        ASSERT_EQ(wrapped.lines.size(), c.lines);
        for (const report::Line& line : wrapped.lines)
            EXPECT_LE(line.width, c.width + 0.01f);  // the blank at a line's end is not counted
        EXPECT_FLOAT_EQ(wrapped.height, float(c.lines) * style.size * report::kLineHeight);
    }
    // A word wider than the line goes on as many lines as it needs, none of it lost.
    const float w = report::TextWidth("WWWWW", style);
    report::WrapText(doc, doc.blocks[1].content, doc.blocks[1].style, w, wrapped);
    ASSERT_EQ(wrapped.lines.size(), 4u);
    size_t characters = 0;
    for (const report::Fragment& fragment : wrapped.fragments)
        characters += fragment.length;
    EXPECT_EQ(characters, 20u);
    // An empty paragraph is one line high.
    report::WrapText(doc, doc.blocks[2].content, doc.blocks[2].style, 100, wrapped);
    EXPECT_EQ(wrapped.lines.size(), 1u);
    EXPECT_GT(wrapped.height, 0);
}

TEST(PdfPages, PagesAreNumberedWithTheStandardFontsAndCompressedContents) {
    QTemporaryDir dir;
    const QString pdf = WritePdf(dir, kHead + BandedTable(120) + QStringLiteral("</body></html>"));
    ASSERT_TRUE(PdfChecks(pdf));
    const int pages = PdfPageCount(pdf);
    ASSERT_GE(pages, 3);
    const QStringList pageTexts = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int page = 0; page < pages; ++page)
        EXPECT_TRUE(pageTexts[page].contains(QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(pages))) << page;
    EXPECT_TRUE(Output(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("Prova")));

    // The writer's built-in sans serif, plain and bold, referred to and not embedded: nothing is
    // repeated in every report.
    const QString fonts = Output(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral("\nArial ")));
    EXPECT_TRUE(fonts.contains(QStringLiteral("\nArial,Bold ")));
    EXPECT_FALSE(fonts.contains(QStringLiteral(" yes ")));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_GE(bytes.count("/FlateDecode"), pages);
    EXPECT_FALSE(bytes.contains("RIGA 0001"));  // no page's text in the clear
}

TEST(PdfPages, LongTableRowsArePrintedOnceInOrderWholeUnderTheHeaderOfEveryPage) {
    QTemporaryDir dir;
    const int rows = 400;  // several pieces of rows
    const QString pdf = WritePdf(dir, kHead + QStringLiteral("<p>INIZIO</p>") + BandedTable(rows) +
                                          QStringLiteral("<p>FINE DEL DOCUMENTO</p></body></html>"));
    ASSERT_TRUE(PdfChecks(pdf));
    const int pages = PdfPageCount(pdf);
    const QStringList pageTexts = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    ASSERT_GT(pages, 10);

    int expected = 1;
    static const QRegularExpression row(QStringLiteral("(\\d{4}) RIGA (\\d{4})\\s+SOTTO"));
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_TRUE(pageTexts[page].contains(QStringLiteral("N. Nominativo Nota")));
        EXPECT_TRUE(pageTexts[page].contains(QStringLiteral("Prova")));
        EXPECT_TRUE(pageTexts[page].contains(QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(pages)));
        // Each row's two lines on the same page, rows in order, none missing.
        for (auto it = row.globalMatch(pageTexts[page]); it.hasNext();) {
            const auto match = it.next();
            EXPECT_EQ(match.captured(1).toInt(), expected);
            EXPECT_EQ(match.captured(2).toInt(), expected);
            ++expected;
        }
    }
    EXPECT_EQ(expected, rows + 1);
    EXPECT_TRUE(pageTexts.first().contains(QStringLiteral("INIZIO")));
    EXPECT_TRUE(pageTexts.last().contains(QStringLiteral("FINE DEL DOCUMENTO")));

    // The grey rows keep one height down every page.
    const int x = 120;  // inside the second column, clear of the text
    for (int page = 2; page < pages; ++page) {
        SCOPED_TRACE(page);
        const std::vector<int> runs = GreyRuns(dir, pdf, page, x);
        ASSERT_GT(runs.size(), 10u);
        for (size_t i = 0; i + 1 < runs.size(); ++i)
            EXPECT_NEAR(runs[i], runs.front(), 1) << i;
    }
}

TEST(PdfPages, RowsOnLaterPagesKeepTheColumnsOfTheFirst) {
    // Later rows with a longer note must not widen the note column from some page on.
    QTemporaryDir dir;
    QString table = BandedTable(150);
    table.replace(QStringLiteral("</table>"), Rows(151, 320, QStringLiteral("<tr><td>%1</td><td>RIGA %1</td><td>UNA NOTA "
                                                                             "MOLTO MOLTO LUNGA CHE ALLARGHEREBBE LA "
                                                                             "COLONNA</td></tr>")) +
                                                  QStringLiteral("</table>"));
    const QString pdf = WritePdf(dir, kHead + table + QStringLiteral("</body></html>"));
    const int pages = PdfPageCount(pdf);
    ASSERT_GT(pages, 4);
    const auto first = WordLefts(pdf, 1);
    const auto last = WordLefts(pdf, pages);
    ASSERT_EQ(first.count(QStringLiteral("Nota")), 1u);
    ASSERT_EQ(last.count(QStringLiteral("Nota")), 1u);
    EXPECT_NEAR(first.find(QStringLiteral("Nota"))->second, last.find(QStringLiteral("Nota"))->second, 0.5);
    EXPECT_NEAR(first.find(QStringLiteral("Nominativo"))->second, last.find(QStringLiteral("Nominativo"))->second, 0.5);
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("RIGA 0320")));
}

TEST(PdfPages, ARowTallerThanAPageIsCutRatherThanLost) {
    QTemporaryDir dir;
    QString lines;
    for (int i = 1; i <= 120; ++i)
        lines += QStringLiteral("LINEA %1<br>").arg(i);
    const QString pdf = WritePdf(dir, kHead + BandedTable(3, lines) + QStringLiteral("</body></html>"));
    ASSERT_TRUE(PdfChecks(pdf));
    const QString text = PdfText(pdf);
    EXPECT_GE(PdfPageCount(pdf), 3);
    // Every line of the three tall rows is printed; one cut through a line may show it on both pages.
    std::map<int, int> seen;
    static const QRegularExpression line(QStringLiteral("LINEA (\\d+)"));
    for (auto it = line.globalMatch(text); it.hasNext();)
        ++seen[it.next().captured(1).toInt()];
    for (int i = 1; i <= 120; ++i)
        EXPECT_GE(seen[i], 3) << i;
    EXPECT_TRUE(text.contains(QStringLiteral("RIGA 0003")));
}

TEST(PdfPages, APdfThatCannotBeWrittenIsAFailureNotAReport) {
    // The preview's bytes go through a file in the temporary folder; when it cannot take one (here
    // it is a file) there is no report.
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    QFile(notAFolder).open(QIODevice::WriteOnly);
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    EXPECT_THROW(HtmlToPdf(kHead + BandedTable(3) + QStringLiteral("</body></html>")), KivoError);
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
    EXPECT_TRUE(HtmlToPdf(kHead + BandedTable(3) + QStringLiteral("</body></html>")).startsWith("%PDF-"));
}

}  // namespace
