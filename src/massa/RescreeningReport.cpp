/*
 * Records a re-screening run in two forms: RescreenLog adds one text line per event to
 * RIVERIFICA.LOG in the program directory, and NewHitsReportHtml turns a RescreenOutcome into an
 * HTML page that WriteNewHitsReport hands to HtmlToPdfFile. started writes the log's heading
 * through WriteTextLine, while every other line goes through append and AppendTextLine, so started
 * belongs before the other log calls. The HTML groups the outcome's changes by operator code, then
 * builds a table of new hits per operator and, when any exist, a table of hits gone per operator,
 * escaping every cell's text.
 */
#include "massa/RescreeningReport.h"

#include "platform/TextFile.h"
#include "reports/PdfPages.h"

#include <QDate>
#include <QStringList>
#include <map>

namespace {

// Passed as the last argument of every log write, both the heading and the appended lines.
const QString kSource = QStringLiteral("Riverifica");

// Day first, then a 24-hour clock with seconds, always two digits per field, so the log and the
// report's print stamp share one layout.
QString ShownTime(const QDateTime& now)
{
    return now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Each of the three dates goes through ShownListDate, so a missing or malformed one reads "-"; the
// ONU slot is filled from the taleb field.
QString DatesText(const ScreeningListDates& dates)
{
    return QStringLiteral("UE %1, USA %2, ONU %3")
        .arg(ShownListDate(dates.ue), ShownListDate(dates.usa), ShownListDate(dates.taleb));
}

// Used only for log lines, so nothing is escaped; fields are joined by single spaces.
QString HitText(const ScreenedHit& hit)
{
    return hit.list + u' ' + hit.listId + u' ' + hit.name;
}

// Only the text is escaped; attributes go in raw and must begin with a space, as in Cell(x, "
// align=\"right\"") giving <td align="right">, while the default gives plain <td>.
QString Cell(const QString& text, const char* attributes = "")
{
    return QStringLiteral("<td%1>%2</td>").arg(QLatin1String(attributes), text.toHtmlEscaped());
}

// Everything up to the opening body tag; the classes styled here (marchio, titolo, sotto, sezione,
// elenco) are the ones NewHitsReportHtml and Table use.
const char* const kHead = R"(<html>
<head>
<meta charset="utf-8">
<title>KIVO - Nuovi riscontri</title>
<style>
  body      { font-size: 8pt; color: #1a1a1a; }
  .marchio  { font-size: 8pt; color: #555555; }
  .titolo   { font-size: 15pt; font-weight: bold; color: #14325c; }
  .sotto    { font-size: 9pt; color: #444444; }
  .sezione  { font-size: 10pt; font-weight: bold; color: #14325c; }
  .elenco   { font-size: 7.5pt; }
  th        { background-color: #14325c; color: #ffffff; font-weight: bold; text-align: left; }
</style>
</head>
<body>
)";

// The changes grouped by operator, in the order they came (by operator, then subject).
std::map<QString, std::vector<const RescreenChange*>> ByOperator(const RescreenOutcome& outcome)
{
    // std::map sorts the groups by the operator code's QString ordering; each vector keeps the
    // order of outcome.changes. The pointers point into outcome.changes, so the map must not
    // outlive outcome.
    std::map<QString, std::vector<const RescreenChange*>> grouped;
    for (const RescreenChange& change : outcome.changes)
        grouped[change.subject.operatorCode].push_back(&change);
    return grouped;
}

// Returns an empty string when no change in the group has found hits, which is how
// NewHitsReportHtml skips that operator. The stripe flag runs across all subjects of the operator:
// rows 1, 3, 5 are plain and rows 2, 4 shaded. decisions is read at the same index as found, so
// the two run in parallel, and an empty decision is shown as "da valutare".
QString NewHitRows(const std::vector<const RescreenChange*>& changes)
{
    QString rows;
    bool odd = false;
    for (const RescreenChange* change : changes) {
        for (std::size_t i = 0; i < change->found.size(); ++i) {
            const NewHit& h = change->found[i];
            rows += odd ? QStringLiteral("<tr bgcolor=\"#eef2f7\">") : QStringLiteral("<tr>");
            odd = !odd;
            rows += Cell(change->subject.subject) + Cell(h.hit.list) + Cell(h.hit.listId) + Cell(h.hit.name) +
                    Cell(ShownListDate(h.listDateBefore)) + Cell(ShownListDate(h.listDateAfter)) +
                    Cell(change->decisions.at(i).isEmpty() ? QStringLiteral("da valutare") : change->decisions.at(i)) +
                    QStringLiteral("</tr>\n");
        }
    }
    return rows;
}

// Gone hits carry no dates of their own: the "before" date is the subject's stored date for the
// hit's list and the "after" date comes from listDatesAfter, both picked by hit.list. Rows are not
// striped.
QString GoneHitRows(const std::vector<const RescreenChange*>& changes)
{
    QString rows;
    for (const RescreenChange* change : changes) {
        for (const ScreenedHit& hit : change->gone) {
            rows += QStringLiteral("<tr>") + Cell(change->subject.subject) + Cell(hit.list) + Cell(hit.listId) +
                    Cell(hit.name) + Cell(ShownListDate(change->subject.listDates.of(hit.list))) +
                    Cell(ShownListDate(change->listDatesAfter.of(hit.list))) + QStringLiteral("</tr>\n");
        }
    }
    return rows;
}

// The header and rows are inserted as given; escaping is left to Cell.
QString Table(const QString& header, const QString& rows)
{
    return QStringLiteral("<table class=\"elenco\" width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\">\n"
                          "<thead><tr>") +
           header + QStringLiteral("</tr></thead>\n") + rows + QStringLiteral("</table>\n");
}

// Widths add up to 100% (20+7+10+27+10+10+16), in the same column order as the cells of
// NewHitRows.
const QString kNewHeader = QStringLiteral(
    "<th width=\"20%\">Soggetto</th><th width=\"7%\">Lista</th><th width=\"10%\">Id</th><th width=\"27%\">Nome in lista</th>"
    "<th width=\"10%\">Lista prima</th><th width=\"10%\">Lista dopo</th><th width=\"16%\">Valutazione</th>");
// Widths add up to 100% (22+8+12+34+12+12), matching GoneHitRows.
const QString kGoneHeader = QStringLiteral(
    "<th width=\"22%\">Soggetto</th><th width=\"8%\">Lista</th><th width=\"12%\">Id</th><th width=\"34%\">Nome in lista</th>"
    "<th width=\"12%\">Lista prima</th><th width=\"12%\">Lista dopo</th>");

}  // namespace

// Only a valid yyyy-MM-dd date is rearranged into dd/MM/yyyy; empty text, another layout or an
// impossible day such as a 31st in a 30-day month gives "-".
QString ShownListDate(const QString& date)
{
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("-");
}

// The path is joined with "/", so programDir is expected without a trailing slash. now_ is fixed
// here, so the Data line shows the time given at construction, not the time started runs.
RescreenLog::RescreenLog(const QString& programDir, const QDateTime& now)
    : path_(programDir + QStringLiteral("/RIVERIFICA.LOG")), now_(now)
{
}

void RescreenLog::append(const QString& line)
{
    AppendTextLine(path_, line, kSource);
}

// The heading goes through WriteTextLine, unlike every later line; the scope line depends on all,
// and a single-blank line closes the block.
void RescreenLog::started(const ScreeningListDates& current, bool all)
{
    WriteTextLine(path_, QStringLiteral("KIVO - NUOVA VERIFICA DEI SOGGETTI CONTROLLATI DOPO L'AGGIORNAMENTO DELLE LISTE"),
                  kSource);
    append(QStringLiteral("Data : ") + ShownTime(now_));
    append(QStringLiteral("Liste in uso: ") + DatesText(current));
    append(all ? QStringLiteral("Soggetti: tutti") : QStringLiteral("Soggetti: controllati con liste precedenti"));
    append(QStringLiteral(" "));
}

void RescreenLog::change(const RescreenChange& change)
{
    // Every line about this subject names it as operator code, then subject.
    const QString who = change.subject.operatorCode + QStringLiteral(" - ") + change.subject.subject;
    for (const NewHit& hit : change.found) {
        // The first date in the parentheses is the list's current date and the second the one it
        // had when the subject was last screened.
        append(QStringLiteral("NUOVO RISCONTRO - ") + who + QStringLiteral(": ") + HitText(hit.hit) +
               QStringLiteral(" (lista del %1, prima del %2)")
                   .arg(ShownListDate(hit.listDateAfter), ShownListDate(hit.listDateBefore)));
    }
    // Gone hits are logged without dates.
    for (const ScreenedHit& hit : change.gone)
        append(QStringLiteral("RISCONTRO NON PIU' PRESENTE - ") + who + QStringLiteral(": ") + HitText(hit));
}

void RescreenLog::failure(const QString& line)
{
    append(QStringLiteral("NON RICONTROLLATO - ") + line);
}

void RescreenLog::stopped(const QString& reason)
{
    append(QStringLiteral("VERIFICA INTERROTTA - ") + reason);
}

void RescreenLog::report(const QString& pdfPath)
{
    // No blank follows "PDF=", so the line is the marker followed directly by the path.
    append(QStringLiteral("PDF=") + pdfPath);
}

void RescreenLog::totals(const RescreenOutcome& outcome)
{
    // A blank separator line comes first. The not-rechecked count adds the failures to the
    // subjects never reached, e.g. 2 failures and 5 not reached give 7, and appears only when the
    // outcome is incomplete.
    append(QStringLiteral(" "));
    append(QStringLiteral("     Soggetti da ricontrollare: %1").arg(outcome.due));
    append(QStringLiteral("     Soggetti ricontrollati: %1").arg(outcome.rescreened));
    append(QStringLiteral("     Nuovi riscontri: %1").arg(outcome.newHitCount()));
    append(QStringLiteral("     Riscontri non piu' presenti: %1").arg(outcome.goneHitCount()));
    if (outcome.incomplete()) {
        append(QStringLiteral("     Soggetti NON ricontrollati: %1").arg(outcome.failures.size() + outcome.notReached));
        append(QStringLiteral("     VERIFICA INCOMPLETA - i soggetti non ricontrollati restano da ricontrollare"));
    }
}

std::string NewHitsReportHtml(const RescreenOutcome& outcome, const QDateTime& now)
{
    // kHead declares UTF-8, matching toStdString at the end, which converts the whole QString to
    // UTF-8.
    QString html = QString::fromUtf8(kHead);
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                           "<td><span class=\"marchio\">KIVO &middot; Verifica nelle liste di sanzioni internazionali</span></td>"
                           "<td align=\"right\"><span class=\"marchio\">Stampato il ") +
            ShownTime(now) + QStringLiteral("</span></td></tr></table>\n");
    html += QStringLiteral("<p><span class=\"titolo\">NUOVI RISCONTRI</span><br>"
                           "<span class=\"sotto\">Soggetti già controllati che, dopo l'aggiornamento delle liste, "
                           "corrispondono a voci che prima non trovavano</span></p>\n<hr>\n");
    // Each chained arg fills the lowest marker left, so the counts land as rescreened, new, gone.
    html += QStringLiteral("<p>Liste in uso: ") + DatesText(outcome.listDates).toHtmlEscaped() +
            QStringLiteral("<br>Soggetti ricontrollati: %1 - nuovi riscontri: %2 - riscontri non più presenti: %3</p>\n")
                .arg(outcome.rescreened)
                .arg(outcome.newHitCount())
                .arg(outcome.goneHitCount());
    if (outcome.incomplete()) {
        // The same sum of failures and subjects not reached that totals writes to the log.
        html += QStringLiteral("<p class=\"sezione\">VERIFICA INCOMPLETA: %1 soggetti non ricontrollati (vedere il log)</p>\n")
                    .arg(outcome.failures.size() + outcome.notReached);
    }
    // Grouped once and walked twice; an operator whose changes hold only gone hits gets no heading
    // in the new-hits part and appears only under the gone section.
    const auto grouped = ByOperator(outcome);
    for (const auto& [operatorCode, changes] : grouped) {
        const QString rows = NewHitRows(changes);
        if (rows.isEmpty())
            continue;
        html += QStringLiteral("<p class=\"sezione\">Operatore ") + operatorCode.toHtmlEscaped() + QStringLiteral("</p>\n");
        html += Table(kNewHeader, rows);
    }
    // The whole gone section, heading included, is left out when no hit disappeared.
    if (outcome.goneHitCount() > 0) {
        html += QStringLiteral("<p class=\"sezione\">Riscontri non più presenti nelle liste</p>\n");
        for (const auto& [operatorCode, changes] : grouped) {
            const QString rows = GoneHitRows(changes);
            if (rows.isEmpty())
                continue;
            html += QStringLiteral("<p>Operatore ") + operatorCode.toHtmlEscaped() + QStringLiteral("</p>\n");
            html += Table(kGoneHeader, rows);
        }
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html.toStdString();
}

void WriteNewHitsReport(const RescreenOutcome& outcome, const QString& path, const QDateTime& now)
{
    // Nothing here catches, so any exception from HtmlToPdfFile reaches the caller.
    HtmlToPdfFile(NewHitsReportHtml(outcome, now), path);
}
