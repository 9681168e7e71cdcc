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

void DrawTitleListDates(PdfWriter& writer, const SearchRun& search)
{
    writer.SetFont("Times", 14, 1, 0);
    writer.SetColorText("Black");
    const std::array<QString, 3> dates = ReadableListDates(search);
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
        // The title page shows the list dates of the first record's search.
        DrawTitleListDates(writer, s.ctx.search);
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

void DrawSummaryLine(MassDocumentState& s, const MassRecord& record)
{
    PdfWriter& writer = *s.summary.writer;
    const SummaryLayout& layout = SummaryLayoutFor(s.options.namesPerPage);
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
    const bool found = s.ctx.search.Found;
    writer.SetFont("Times", layout.fontSize, 0, 0);
    writer.SetColorText(found ? "Red" : "Black");
    const auto y = static_cast<float>(s.PosR);
    writer.DrawText(static_cast<float>(s.PosC + layout.nameX), y, Utf8(record.name.left(kSummaryNameLength)), 1);
    writer.DrawText(static_cast<float>(s.PosC + layout.outcomeX), y, found ? "POSITIVO" : "Negativo", 1);
}

void DrawSummaryOutcome(MassDocumentState& s, int foundCount)
{
    PdfWriter& writer = *s.summary.writer;
    // Placed on the title page long ago by PlayObject; only its content is decided now.
    writer.BeginObject("RiepTrovati", 1);
    if (foundCount < 1) {
        writer.SetFont("Times", 14, 1, 0);
        writer.SetColorText("Black");
        writer.DrawText(9.5f, 8.0f, "Esito NEGATIVO per tutti i nominativi cercati.", 1);
    } else {
        writer.SetFont("Times", 18, 1, 0);
        writer.SetColorText("Red");
        writer.DrawText(9.0f, 8.0f, "ATTENZIONE: " + std::to_string(foundCount) + " NOMINATIVI TROVATI ", 1);
    }
    writer.EndObject();
    writer.EndPage();
    DefineTotal(writer, kNamesListed, 7.0f, 6.8f, s.summaryLines, "Times", 14);
    DefineTotal(writer, kTitlePages, 0, kTitlePageNumberY, s.RNP, "Times", 14);
    DefineTotal(writer, kDetailPages, 0, kDetailPageNumberY, s.RNP, "Tahoma", 12);
}
