#pragma once
// What the mass verification documents keep during one operator run; shared by the files that
// draw the sheets, the summary and the attachments.

#include "massa/MassDocuments.h"
#include "pdf/PdfWriter.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One PDF written under a temporary name beside its target until it is complete.
struct PendingPdf {
    std::unique_ptr<PdfWriter> writer;  // null when the document is not being written
    QString target;                     // the name the user chose
    QString temporary;                  // target + ".part"
    QString finished;                   // target, once renamed
    bool failed = false;                // a writer error was reported; later records skip it

    bool open() const { return writer != nullptr && !failed; }
};

// One summary layout: names per page and where the lines go (centimetres).
struct SummaryLayout {
    int namesPerPage;
    int linesPerColumn;
    double lineStep;
    double columnWidth;
    float fontSize;
    double nameX;
    double outcomeX;
    double firstLineY;
    std::vector<std::pair<float, float>> headings;  // x of "Nome Cercato" and of "Esito", per column
};
const SummaryLayout& SummaryLayoutFor(int namesPerPage);

struct MassDocumentState {
    AppContext& ctx;
    MassOperator op;
    MassDocumentOptions options;

    PendingPdf sheets;
    PendingPdf summary;

    int DocPdfSchedeNP = 0;
    int RNP = 0;
    int summaryLines = 0;  // names listed so far: the title page's count
    double PosR = 0;
    double PosC = 0;
    int NumR = 0;
    int TotR = 0;
    bool PrimoRiep = false;
    // The list dates of the first verified record, which the title page shows; when the first
    // record was not verified, the title page plays an object that the end of the run defines.
    std::optional<std::array<QString, 3>> titleDates;
    bool titleDatesDeferred = false;
    // The list dates of the last record as the sheets print them, and the answer's dates they were
    // read from: the same for nearly every record of a run, so read once.
    std::array<QString, 3> listDatesRead;
    std::array<QString, 3> listDatesPrinted;

    MassDocumentState(AppContext& context, MassOperator oper, MassDocumentOptions opts)
        : ctx(context), op(std::move(oper)), options(std::move(opts)) {}

    QString OperatorLine() const;
    // The list dates of the record just searched, dd/MM/yyyy.
    const std::array<QString, 3>& ReadableDates();
    std::string TemplatePath(const char* name) const;
    std::string DateText() const { return options.verificationDate.toStdString(); }
};

// `text` in lines no wider than `width` in the writer's current font, words kept whole; at most
// `maxLines`, the last ending with "..." when the text goes on.
std::vector<std::string> WrappedLines(const PdfWriter& writer, const QString& text, float width, int maxLines);
// Begins a page on page 1 of a portrait template turned to fill the landscape page.
void PlaceTemplate(PdfWriter& writer, const std::string& templatePath);
// Totals known only when a document ends (pages written, names listed) are drawn where they belong
// as form objects that are defined at the end: a run stopped early still shows true totals.
// DrawWithTotal draws `lead` at (x, y) and the object right after it; DefineTotal gives the object
// its text, in the font (bold) of the lead.
void DrawWithTotal(PdfWriter& writer, float x, float y, const std::string& lead, std::string_view alias);
void DefineTotal(PdfWriter& writer, std::string_view alias, float x, float y, int total, std::string_view font,
                 float size);
// Opens a document for writing: centimetres, A4 landscape, under the temporary name.
void BeginPendingPdf(PendingPdf& pdf, const QString& target);

// Drawing of each document (MassSheets.cpp, MassSummary.cpp, MassAttachment.cpp).
void DrawSheet(MassDocumentState& s, const MassRecord& record);
void DrawNotVerifiedSheet(MassDocumentState& s, const MassRecord& record, const QString& reason);
void DrawSheetsTotal(MassDocumentState& s);
void DrawSummaryTitle(MassDocumentState& s);
void DrawSummaryLine(MassDocumentState& s, const MassRecord& record);
void DrawNotVerifiedLine(MassDocumentState& s, const MassRecord& record);
void DrawSummaryOutcome(MassDocumentState& s, const MassCounts& counts);
void PrintAttachment(const MassDocumentState& s, const QString& path, const MassRecord& record);
QString AttachmentPathOf(const MassDocumentState& s, const MassRecord& record);
