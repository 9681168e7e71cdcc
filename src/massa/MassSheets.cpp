// The sheets document: one page per record on the template of its outcome.
#include "massa/MassDocumentsState.h"

#include "data/SqlText.h"

#include <QSqlQuery>
#include <exception>

namespace {

// Hits are listed from y 6.0 in steps of 0.3 while they stay above the list dates' box.
constexpr int kHitsPerSheet = 34;
constexpr float kFirstHitY = 5.7f;
constexpr float kHitStep = 0.3f;
constexpr float kPageNumberY = 20.0f;
constexpr std::string_view kPagesTotal = "TotSchede";

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

void DrawHits(PdfWriter& writer, const AppContext& ctx)
{
    QSqlQuery hits = ctx.app.Connection.select(QStringLiteral("SELECT * FROM INDICE WHERE IDRIC= ") +
                                               SqlQuote(ctx.search.RunId) + QStringLiteral(" ORDER BY NOME"));
    for (int row = 1; row <= kHitsPerSheet && hits.next(); ++row) {
        const float y = kFirstHitY + kHitStep * static_cast<float>(row);
        writer.SetFont("Times", 10, 0, 0);
        writer.DrawText(1.0f, y, Utf8(hits.value(QStringLiteral("Db")).toString()), 1);
        writer.DrawText(5.1f, y, Utf8(hits.value(QStringLiteral("Nome")).toString()), 1);
        writer.DrawText(26.2f, y, Utf8(hits.value(QStringLiteral("DBID")).toString()), 1);
    }
}

void DrawListDates(PdfWriter& writer, MassDocumentState& s)
{
    // The two templates keep the dates' box in different places and sizes.
    const bool found = s.ctx.search.Found;
    writer.SetFont("Tahoma", found ? 7 : 10, 0, 0);
    const float x = found ? 26.0f : 26.3f;
    const float ys[3] = {found ? 17.9f : 17.1f, found ? 18.3f : 17.5f, found ? 18.7f : 18.0f};
    const std::array<QString, 3>& dates = s.ReadableDates();
    for (int i = 0; i < 3; ++i)
        writer.DrawText(x, ys[i], Utf8(dates[i]), 1);
}

// Where the reason of a record not verified goes on stampe/SchedaNV.pdf, and how much of it.
constexpr float kReasonX = 5.3f;
constexpr float kReasonFirstY = 8.6f;
constexpr float kReasonStep = 0.6f;
constexpr float kReasonWidth = 22.5f;
constexpr int kReasonLines = 5;

void DrawSheetHeading(MassDocumentState& s, PdfWriter& writer, const MassRecord& record)
{
    writer.SetFont("Times", 14, 1, 0);
    writer.SetColorText("Black");
    writer.DrawText(3.5f, 2.5f, Utf8(s.OperatorLine()), 1);
    writer.DrawText(6.0f, 3.6f, Utf8(record.name), 1);
    DrawWithTotal(writer, 15.5f, kPageNumberY, std::to_string(s.DocPdfSchedeNP) + "/", kPagesTotal);
    writer.DrawText(5.0f, 20.0f, s.DateText(), 1);
}

}  // namespace

void DrawNotVerifiedSheet(MassDocumentState& s, const MassRecord& record, const QString& reason)
{
    PdfWriter& writer = *s.sheets.writer;
    ++s.DocPdfSchedeNP;
    PlaceTemplate(writer, s.TemplatePath("SchedaNV.pdf"));
    DrawSheetHeading(s, writer, record);
    writer.SetFont("Times", 13, 0, 0);
    float y = kReasonFirstY;
    for (const std::string& line : WrappedLines(writer, reason, kReasonWidth, kReasonLines)) {
        writer.DrawText(kReasonX, y, line, 1);
        y += kReasonStep;
    }
    writer.EndPage();
}

void DrawSheet(MassDocumentState& s, const MassRecord& record)
{
    PdfWriter& writer = *s.sheets.writer;
    const bool found = s.ctx.search.Found;
    ++s.DocPdfSchedeNP;
    PlaceTemplate(writer, s.TemplatePath(found ? "SchedaSI.pdf" : "SchedaNO.pdf"));
    DrawSheetHeading(s, writer, record);
    // A failed read of the hits still ends the page, so the document stays whole.
    std::exception_ptr failure;
    if (found) {
        try {
            DrawHits(writer, s.ctx);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    DrawListDates(writer, s);
    writer.EndPage();
    if (failure)
        std::rethrow_exception(failure);
}

void DrawSheetsTotal(MassDocumentState& s)
{
    DefineTotal(*s.sheets.writer, kPagesTotal, 0, kPageNumberY, s.DocPdfSchedeNP, "Times", 14);
}
