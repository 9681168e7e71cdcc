// The summary document: a title page with the run's outcome, then pages of names in columns.
#include "massa/MassDocumentsState.h"

#include "reports/ListDates.h"

namespace {

// Where the first line of a detail page would lie before its first step.
constexpr double kPageTopY = 2.0;
constexpr std::size_t kSummaryNameLength = 35;

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

constexpr float kTitlePageNumberY = 20.35f;
constexpr float kDetailPageNumberY = 20.5f;
constexpr std::string_view kTitlePages = "TotPagineT";
constexpr std::string_view kDetailPages = "TotPagineD";
constexpr std::string_view kNamesListed = "TotNomi";
constexpr std::string_view kNotVerified = "NON VERIFICATO";
constexpr double kOutcomeGap = 0.15;  // centimetres kept free before the next column's names

constexpr std::string_view kTitleDates = "RiepDate";

void DrawTitleListDates(PdfWriter& writer, const std::array<QString, 3>& dates)
{
    writer.SetFont("Times", 14, 1, 0);
    writer.SetColorText("Black");
    writer.DrawText(26.3f, 12.0f, Utf8(dates[0]), 1);
    writer.DrawText(26.3f, 12.8f, Utf8(dates[1]), 1);
    writer.DrawText(26.3f, 13.5f, Utf8(dates[2]), 1);
}

void NewSummaryPage(MassDocumentState& s)
{
    PdfWriter& writer = *s.summary.writer;
    const SummaryLayout& layout = SummaryLayoutFor(s.options.namesPerPage);
    ++s.RNP;
    s.PosR = kPageTopY;
    s.PosC = 0;
    s.NumR = 0;
    s.TotR = 1;
    if (s.PrimoRiep) {
        // The title page shows the list dates of the first record's search; when that record has
        // no trustworthy dates, those of the first verified one, known only later.
        if (s.titleDates) {
            DrawTitleListDates(writer, *s.titleDates);
        } else {
            writer.PlayObject(kTitleDates);
            s.titleDatesDeferred = true;
        }
        writer.EndPage();
        s.PrimoRiep = false;
    }
    PlaceTemplate(writer, s.TemplatePath("riepilogoD.pdf"));
    writer.SetFont("Tahoma", 12, 1, 0);
    // Headings and page numbers are black even when the last line drawn was a red one.
    writer.SetColorText("Black");
    for (const auto& [nameX, outcomeX] : layout.headings) {
        writer.DrawText(nameX, 1.8f, "Nome Cercato", 1);
        writer.DrawText(outcomeX, 1.8f, "Esito", 1);
    }
    writer.DrawText(5.2f, 20.5f, s.DateText(), 1);
    DrawWithTotal(writer, 15.0f, kDetailPageNumberY, std::to_string(s.RNP) + "/", kDetailPages);
}

}  // namespace


const SummaryLayout& SummaryLayoutFor(int namesPerPage)
{
    static const SummaryLayout k105{105, 35, 0.5, 9.8, 10, 0.3, 8.2, 2.5, {{0.2f, 8.2f}, {10.0f, 18.0f}, {19.8f, 27.8f}}};
    static const SummaryLayout k232{
        232, 58, 0.3, 7.3, 7, 0.3, 6.0, 2.3, {{0.2f, 5.9f}, {7.5f, 13.2f}, {14.8f, 20.7f}, {22.1f, 27.8f}}};
    static const SummaryLayout k350{
        350, 70, 0.25, 6.0, 5, 0.3, 4.7, 2.3,
        {{0.2f, 4.5f}, {6.2f, 10.5f}, {12.2f, 16.5f}, {18.2f, 22.5f}, {24.2f, 28.5f}}};
    if (namesPerPage == 350)
        return k350;
    if (namesPerPage == 232)
        return k232;
    return k105;
}

void DrawSummaryTitle(MassDocumentState& s)
{
    PdfWriter& writer = *s.summary.writer;
    PlaceTemplate(writer, s.TemplatePath("riepilogoT.pdf"));
    writer.SetFont("Times", 14, 1, 0);
    writer.DrawText(3.5f, 5.0f, Utf8(s.OperatorLine()), 1);
    writer.PlayObject(kNamesListed);
    writer.DrawText(5.0f, kTitlePageNumberY, s.DateText(), 1);
    DrawWithTotal(writer, 15.0f, kTitlePageNumberY, std::to_string(s.RNP) + "/", kTitlePages);
    // Defined by DrawSummaryOutcome once the run knows how many records were found.
    writer.PlayObject("RiepTrovati");
}

namespace {

// The title page of a run that did not verify every record: nothing on it may read as "all
// negative". The banner takes the place of the outcome sentence; the counts follow "Nominativi
// verificati:", the reason goes under the page's closing notes.
void DrawBold(PdfWriter& writer, float size, std::string_view colour, float x, float y, const std::string& text)
{
    writer.SetFont("Times", size, 1, 0);
    writer.SetColorText(colour);
    writer.DrawText(x, y, text, 1);
}

// The reason, under the page's notes and above its foot.
constexpr float kReasonY = 18.0f;
constexpr float kReasonStep = 0.5f;
constexpr float kReasonWidth = 28.0f;

void DrawIncompleteOutcome(PdfWriter& writer, const MassCounts& counts)
{
    const std::string notVerified = std::to_string(counts.notVerified);
    DrawBold(writer, 18, "Red", 9.5f, 8.0f, "VERIFICA INCOMPLETA: " + notVerified + " NOMINATIVI NON VERIFICATI");
    DrawBold(writer, 12, "Black", 9.5f, 6.8f,
             "su " + std::to_string(counts.read) + " letti  -  trovati: " + std::to_string(counts.found) +
                 "  -  NON VERIFICATI: " + notVerified);
    if (counts.found > 0)
        DrawBold(writer, 14, "Red", 9.5f, 8.8f, "ATTENZIONE: " + std::to_string(counts.found) + " NOMINATIVI TROVATI");
    DrawBold(writer, 11, "Red", 0.8f, 17.4f,
             "I nominativi NON VERIFICATI non sono stati cercati nelle liste con esito certo: per nessuno di loro vale "
             "un esito negativo.");
    float y = kReasonY;
    for (const std::string& line : WrappedLines(writer, QStringLiteral("Motivo: ") + counts.reason, kReasonWidth, 2)) {
        writer.DrawText(0.8f, y, line, 1);
        y += kReasonStep;
    }
}

// Moves to the place of the next name: a new column or page when the current one is full.
void NextSummaryLine(MassDocumentState& s, const SummaryLayout& layout)
{
    if (s.PosR == 0) {
        NewSummaryPage(s);
        s.TotR = 0;
    }
    s.PosR += layout.lineStep;
    if (++s.TotR > layout.namesPerPage) {
        NewSummaryPage(s);
        s.PosR = layout.firstLineY;
    }
    if (++s.NumR > layout.linesPerColumn) {
        s.NumR = 1;
        s.PosC += layout.columnWidth;
        s.PosR = layout.firstLineY;
    }
    ++s.summaryLines;
}

void DrawSummaryName(PdfWriter& writer, const MassDocumentState& s, const SummaryLayout& layout, const MassRecord& record)
{
    writer.DrawText(static_cast<float>(s.PosC + layout.nameX), static_cast<float>(s.PosR),
                    Utf8(record.name.left(kSummaryNameLength)), 1);
}

}  // namespace

void DrawSummaryLine(MassDocumentState& s, const MassRecord& record)
{
    PdfWriter& writer = *s.summary.writer;
    const SummaryLayout& layout = SummaryLayoutFor(s.options.namesPerPage);
    NextSummaryLine(s, layout);
    const bool found = s.ctx.search.Found;
    writer.SetFont("Times", layout.fontSize, 0, 0);
    writer.SetColorText(found ? "Red" : "Black");
    DrawSummaryName(writer, s, layout, record);
    writer.DrawText(static_cast<float>(s.PosC + layout.outcomeX), static_cast<float>(s.PosR), found ? "POSITIVO" : "Negativo", 1);
}

void DrawNotVerifiedLine(MassDocumentState& s, const MassRecord& record)
{
    PdfWriter& writer = *s.summary.writer;
    const SummaryLayout& layout = SummaryLayoutFor(s.options.namesPerPage);
    NextSummaryLine(s, layout);
    writer.SetFont("Times", layout.fontSize, 0, 0);
    writer.SetColorText("Navy");
    DrawSummaryName(writer, s, layout, record);
    // The words are longer than "POSITIVO": made smaller until they end before the next column.
    const double room = layout.columnWidth - layout.outcomeX + layout.nameX - kOutcomeGap;
    writer.SetFont("Times", layout.fontSize, 1, 0);
    const float wide = writer.TextLength(kNotVerified);
    if (wide > room)
        writer.SetFont("Times", static_cast<float>(layout.fontSize * room / wide), 1, 0);
    writer.DrawText(static_cast<float>(s.PosC + layout.outcomeX), static_cast<float>(s.PosR), kNotVerified, 1);
}

void DrawSummaryOutcome(MassDocumentState& s, const MassCounts& counts)
{
    PdfWriter& writer = *s.summary.writer;
    // Placed on the title page long ago by PlayObject; only its content is decided now.
    writer.BeginObject("RiepTrovati", 1);
    if (!counts.complete()) {
        DrawIncompleteOutcome(writer, counts);
    } else if (counts.found < 1) {
        writer.SetFont("Times", 14, 1, 0);
        writer.SetColorText("Black");
        writer.DrawText(9.5f, 8.0f, "Esito NEGATIVO per tutti i nominativi cercati.", 1);
    } else {
        writer.SetFont("Times", 18, 1, 0);
        writer.SetColorText("Red");
        writer.DrawText(9.0f, 8.0f, "ATTENZIONE: " + std::to_string(counts.found) + " NOMINATIVI TROVATI ", 1);
    }
    writer.EndObject();
    writer.EndPage();
    if (s.titleDatesDeferred) {
        writer.BeginObject(kTitleDates, 0);
        if (s.titleDates)
            DrawTitleListDates(writer, *s.titleDates);
        writer.EndObject();
    }
    // "Nominativi verificati:" counts the names listed, or in an incomplete run those verified.
    DefineTotal(writer, kNamesListed, 7.0f, 6.8f, counts.complete() ? s.summaryLines : counts.verified(), "Times", 14);
    DefineTotal(writer, kTitlePages, 0, kTitlePageNumberY, s.RNP, "Times", 14);
    DefineTotal(writer, kDetailPages, 0, kDetailPageNumberY, s.RNP, "Tahoma", 12);
}
