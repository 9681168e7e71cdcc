/*
 * Runs pdftotext, pdfinfo, pdftoppm and qpdf as child processes and turns their output into word
 * boxes, page text, page counts, pixel colour shares and a pass/fail check. MassDocumentsTest
 * prepares a program directory with the "stampe" resource, a database and fixed list dates. Its
 * searched() stands in for a record's search by writing INDICE rows under a fresh run id. Tests
 * call searched() before each RecordDocuments so that record reads its own hits.
 */
#include "MassDocumentsTestSupport.h"

#include "data/SqlText.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

namespace {

// Waits up to 120000 ms and returns only what the program wrote to standard output. The exit code
// is -1 when the program did not exit normally.
QByteArray Run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

}  // namespace

std::vector<PdfWord> PdfWords(const QString& path)
{
    // "-" sends the output to standard output. With -bbox it is HTML with one word element per
    // word and its box in points.
    const QString html = QString::fromUtf8(Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    // The "<page " alternative marks the start of each page. The counter reaches 1 before the
    // first page's words, so pages are numbered from 1.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        QString text = match.captured(5);
        // Only &amp; and &apos; are turned back into characters; any other entity stays as
        // written.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        words.push_back({page, match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble(),
                         match.captured(4).toDouble(), text});
    }
    return words;
}

PdfWord FindWord(const std::vector<PdfWord>& words, const QString& text, int page)
{
    for (const PdfWord& word : words)
        if (word.text == text && (page == 0 || word.page == page))
            return word;
    return {};
}

PdfWord JoinedWord(const std::vector<PdfWord>& words, const QString& lead, int page)
{
    // Takes the first word on `page` that starts with `lead`. If `lead` is missing, the empty
    // default text differs from `lead` and the page 0 word is returned.
    PdfWord joined;
    for (const PdfWord& word : words)
        if (word.page == page && word.text.startsWith(lead)) {
            joined = word;
            break;
        }
    if (joined.text != lead)
        return joined;  // pdftotext read both pieces as one word
    // A follower must start within 0.5 points of where "3/" ends, with its bottom within 1 point.
    // Its text is appended and the box is widened to its right edge.
    for (const PdfWord& word : words)
        if (word.page == page && std::abs(word.xMin - joined.xMax) < 0.5 && std::abs(word.yMax - joined.yMax) < 1.0) {
            joined.text += word.text;
            joined.xMax = word.xMax;
            break;
        }
    return joined;
}

std::vector<double> WordColumns(const std::vector<PdfWord>& words, const QString& text, int page)
{
    std::vector<double> xs;
    for (const PdfWord& word : words)
        if (word.text == text && word.page == page)
            xs.push_back(std::round(word.xMin / kPointsPerCm * 10) / 10);
    std::sort(xs.begin(), xs.end());
    return xs;
}

QString PageText(const QString& path, int page)
{
    const QString number = QString::number(page);
    QString text = QString::fromUtf8(Run(QStringLiteral("pdftotext"),
                                         {QStringLiteral("-f"), number, QStringLiteral("-l"), number, path, QStringLiteral("-")}));
    // Runs of blanks and line breaks become one blank, so a phrase split across lines still
    // matches.
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

int PdfPages(const QString& path)
{
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {path}));
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Returns 0 when pdfinfo prints no "Pages:" line, for example on a file it cannot read.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool QpdfChecks(const QString& path)
{
    int exitCode = -1;
    // Passes only when qpdf --check exits normally with code 0.
    Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &exitCode);
    return exitCode == 0;
}

double RedShare(const QString& path, const PdfWord& word)
{
    QTemporaryDir dir;
    const QString page = QString::number(word.page);
    // At 72 dpi one pixel is one point, the unit of the pdftotext boxes. -singlefile names the
    // image p.png, with no page suffix.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), page,
                                     QStringLiteral("-l"), page, QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("p"))});
    const QImage image(dir.filePath(QStringLiteral("p.png")));
    int inked = 0, red = 0;
    // Box edges are truncated to whole pixels, and pixels outside the image are skipped.
    for (int y = static_cast<int>(word.yMin); y <= static_cast<int>(word.yMax); ++y)
        for (int x = static_cast<int>(word.xMin); x <= static_cast<int>(word.xMax); ++x) {
            if (!image.valid(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            // Pixels lighter than 230 count as paper. An inked pixel counts as red when red
            // exceeds both green and blue by more than 60: (200,30,30) is red, while black (0,0,0)
            // is ink but not red.
            if (c.lightness() > 230)
                continue;  // paper
            ++inked;
            if (c.red() - std::max(c.green(), c.blue()) > 60)
                ++red;
        }
    // Returns 0 when the box has no ink, as for a word FindWord did not find.
    return inked == 0 ? 0.0 : static_cast<double>(red) / inked;
}

MassDocumentsTest::MassDocumentsTest() : ctx(program.context(dialogs))
{
    program.copyResource(QStringLiteral("stampe"));
    ctx.app.ConnectionString = program.connectionString();
    ctx.app.Connection = Database::Open(ctx.app.ConnectionString);
    // As the search keeps them from the service's answer; the documents print them 05/11/2012...
    ctx.search.ListDateUE = QStringLiteral("2012-11-05");
    ctx.search.ListDateUSA = QStringLiteral("2012-11-06");
    ctx.search.ListDateTALEB = QStringLiteral("2012-11-07");
    op = ExcelOperator(QStringLiteral("ALFA TRASPORTI SRL"), QStringLiteral("ALFA TRASPORTI SRL "), QStringLiteral(" MILANO "),
                       QStringLiteral("MI"), QStringLiteral("01234567890"));
}

void MassDocumentsTest::searched(const QStringList& hitNames)
{
    // Each call gets its own run id ending in 1, 2 and so on, so the INDICE rows of different
    // records never mix.
    ++searches;
    ctx.search.RunId = QStringLiteral("09/11/2012-10:15:30-") + QString::number(searches);
    ctx.search.Found = !hitNames.isEmpty();
    for (const QString& name : hitNames)
        ctx.app.Connection.execute(QStringLiteral("INSERT INTO INDICE (IDRIC, IDRICP, DB, NOME, DBID) VALUES (") +
                                   SqlQuote(ctx.search.RunId) + QStringLiteral(", 1, 'UE', ") + SqlQuote(name) +
                                   QStringLiteral(", ") + SqlQuote(QStringLiteral("ID-") + name) + u')');
}

MassDocumentOptions MassDocumentsTest::options(bool sheets, bool summary, int namesPerPage) const
{
    MassDocumentOptions o;
    o.sheets = sheets;
    o.summary = summary;
    o.namesPerPage = namesPerPage;
    o.verificationDate = QStringLiteral("09/11/2012");
    // The documents are not opened once written.
    o.openWhenDone = false;
    return o;
}
