// PDF files written by Qt's QPdfWriter, as the program's reports are: a long outcome-style table laid
// out by QTextDocument, and short pages painted directly (a heading, a few lines, a frame), whose
// content streams are a few hundred bytes. The inflate benchmark reads their content streams.
//
//   QT_QPA_PLATFORM=offscreen kivo_bench_qt_pdf <output folder>

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

#include <cstdio>

namespace {

// Writes two PDFs through QPdfWriter, each set up by SetUp first so both share the same A4 layout
// and resolution. WriteReport builds one HTML table of HitRow rows and lets QTextDocument paginate
// it. WriteShortPages paints every page itself with a single QPainter, calling newPage before each
// page but the first. HitRow picks its values by cycling through the three name arrays.
const char* const kLists[] = {"UE", "USA", "ONU"};
const char* const kSurnames[] = {"ROSSI", "BIANCHI", "AL RASHID", "DE LUCA", "KHAN", "IVANOV", "ESPOSITO", "ALI"};
const char* const kNames[] = {"MARIO", "ANNA", "AHMED", "GIUSEPPE", "OLGA", "LUCA", "FATIMA", "PAOLO"};

void SetUp(QPdfWriter& writer)
{
    // At 600 dpi the painter's coordinates in WriteShortPages are device units of 1/600 inch, so
    // 600 units is one inch.
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("KIVO"));
}

// A single arg call with two strings fills %2 and %3 together. For i = 9 the values are 10,
// BIANCHI ANNA, UE, 10333 and 10/10/2012.
QString HitRow(int i)
{
    return QStringLiteral("<tr><td>%1</td><td>%2 %3</td><td>%4</td><td>%5</td><td>%6/%7/2012</td></tr>")
        .arg(i + 1)
        .arg(QLatin1String(kSurnames[i % 8]), QLatin1String(kNames[(i / 8) % 8]))
        .arg(QLatin1String(kLists[i % 3]))
        .arg(10000 + i * 37)
        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 12, 2, 10, QLatin1Char('0'));
}

void WriteReport(const QString& path, int rows)
{
    QPdfWriter writer(path);
    SetUp(writer);
    QString html = QStringLiteral("<h2>Esito della verifica</h2><table border=\"1\" cellpadding=\"2\">"
                                  "<tr><th>N.</th><th>Nominativo</th><th>Lista</th><th>Id</th><th>Data</th></tr>");
    for (int i = 0; i < rows; ++i) html += HitRow(i);
    html += QStringLiteral("</table>");
    QTextDocument document;
    document.setHtml(html);
    document.print(&writer);
}

void WriteShortPages(const QString& path, int pages)
{
    QPdfWriter writer(path);
    SetUp(writer);
    QPainter painter(&writer);
    QFont font(QStringLiteral("Nimbus Sans"));
    font.setPointSizeF(10);
    painter.setFont(font);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) writer.newPage();
        painter.drawRect(0, 0, 4400, 600);
        painter.drawText(100, 400, QStringLiteral("Scheda di verifica n. %1").arg(page + 1));
        // Each page gets 1 + page % 5 lines, drawn from rows page*5 onward, so page 7 draws rows
        // 35 to 37. Stripping the tags leaves the cell texts run together.
        for (int line = 0; line < 1 + page % 5; ++line)
            painter.drawText(100, 1000 + line * 250, HitRow(page * 5 + line).remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivo_bench_qt_pdf <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    WriteReport(folder + QStringLiteral("/qt-report.pdf"), 3000);
    WriteShortPages(folder + QStringLiteral("/qt-short-pages.pdf"), 200);
    return 0;
}
