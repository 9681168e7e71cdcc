// Long tables are laid out piece by piece and flowed onto pages: every row printed once, in order,
// whole, under the repeated header, with the same columns and the same row pitch across the joins.
#include "ReportsFixture.h"

#include "reports/PdfPages.h"
#include "reports/PdfPagesPieces.h"
#include "reports/PieceLayoutThread.h"
#include "platform/KivoError.h"

#include <QFile>
#include <QImage>
#include <QPainter>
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

TEST(PdfPagesPieces, LongTablesAreCutIntoRunsThatCarryTheHeadAndTheHeader) {
    const QString nested = QStringLiteral("<table><tr><td>DENTRO</td></tr><tr><td>ANCORA</td></tr></table>");
    const QString html = kHead + QStringLiteral("<p>PRIMA</p><!-- <tr> in a comment -->") +
                         QStringLiteral("<table border=\"0\"><thead><tr><th>T</th></tr></thead>\n") +
                         Rows(1, 7, QStringLiteral("<tr><td>R%1</td></tr>")) + QStringLiteral("<tr><td>") + nested +
                         QStringLiteral("</td></tr></table><p>DOPO</p><table><tr><td>CORTA</td></tr></table></body></html>");
    const std::vector<HtmlPiece> pieces = SplitIntoPieces(html, 3);
    ASSERT_EQ(pieces.size(), 3u);  // 8 rows at the table's own level: 3 + 3 + 2

    QString allRows;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const HtmlPiece& piece = pieces[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(piece.html.startsWith(kHead));
        EXPECT_TRUE(piece.html.contains(QStringLiteral("<table border=\"0\"><thead><tr><th>T</th></tr></thead>")));
        EXPECT_EQ(piece.continuesTable, i > 0);
        EXPECT_EQ(piece.tableGoesOn, i + 1 < pieces.size());
        EXPECT_TRUE(piece.html.endsWith(QStringLiteral("</html>")));
        static const QRegularExpression row(QStringLiteral("R\\d{4}|DENTRO|ANCORA"));
        for (auto it = row.globalMatch(piece.html); it.hasNext();)
            allRows += it.next().captured(0) + u' ';
    }
    EXPECT_EQ(allRows, QStringLiteral("R0001 R0002 R0003 R0004 R0005 R0006 R0007 DENTRO ANCORA "));
    EXPECT_TRUE(pieces.front().html.contains(QStringLiteral("PRIMA")));
    EXPECT_FALSE(pieces.back().html.contains(QStringLiteral("PRIMA")));
    EXPECT_TRUE(pieces.back().html.contains(QStringLiteral("<p>DOPO</p><table><tr><td>CORTA</td></tr></table></body></html>")));

    // Nothing long enough: the document comes back as it was.
    const std::vector<HtmlPiece> whole = SplitIntoPieces(html, 8);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole.front().html, html);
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

    // The grey rows keep one height down every page, across the joins of the pieces too (the
    // last run of a page is left out: a sliver of the next row's background can show under the
    // last row).
    const int x = 120;  // inside the second column, clear of the text
    for (int page = 2; page < pages; ++page) {
        SCOPED_TRACE(page);
        const std::vector<int> runs = GreyRuns(dir, pdf, page, x);
        ASSERT_GT(runs.size(), 10u);
        for (size_t i = 0; i + 1 < runs.size(); ++i)
            EXPECT_NEAR(runs[i], runs.front(), 1) << i;
    }
}

TEST(PdfPages, RowsThatGoOnInALaterPieceKeepTheColumnsOfTheFirst) {
    // Columns without a width share the room by their content; later rows with a longer note
    // would otherwise widen the note column from the second piece on.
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

TEST(PdfPages, TheLayoutThreadHandsEveryPieceOverInOrderAndStopsWhenLeftEarly) {
    const QString html = kHead + BandedTable(600) + QStringLiteral("</body></html>");
    const std::vector<HtmlPiece> pieces = SplitIntoPieces(html, 40);
    ASSERT_EQ(pieces.size(), 15u);
    const auto font = [] { return QFont(QStringLiteral("Nimbus Sans")); };
    {
        PieceLayoutThread layouts(pieces, 600, font);
        QImage image(600, 200, QImage::Format_RGB32);
        size_t handed = 0;
        qreal height = 0;
        while (const std::unique_ptr<LaidOutPiece> piece = layouts.next()) {
            SCOPED_TRACE(handed);
            // Each piece after the first starts below its repeated header and ends with its last row.
            EXPECT_GT(piece->end(), piece->start() + 100);
            EXPECT_EQ(piece->title(), QStringLiteral("Prova"));
            QPainter painter(&image);  // drawn here, on the thread that asked for it
            piece->drawPart(painter, piece->start(), piece->start() + 200, 600);
            height += piece->end() - piece->start();
            ++handed;
        }
        EXPECT_EQ(handed, pieces.size());
        EXPECT_EQ(layouts.next(), nullptr);
        EXPECT_GT(height, 600 * 30.0);  // 600 rows of two lines each
    }
    // Leaving after the first piece, with the thread still laying out: it stops, nothing waits forever.
    PieceLayoutThread layouts(pieces, 600, font);
    EXPECT_NE(layouts.next(), nullptr);
}

TEST(PdfPages, PagesThatCannotBeNumberedAreAFailureNotAReport) {
    // The pages are numbered through files in the temporary folder; when it cannot take them (here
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
