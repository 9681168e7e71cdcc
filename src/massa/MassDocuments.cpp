// The life of the documents of one operator run: begun after the save dialogs, fed once per
// record, finished (or dropped) at the end. Each PDF is written under a temporary name and renamed
// only when complete.
#include "massa/MassDocumentsState.h"

#include "massa/DiskFlush.h"
#include "platform/DesktopOpen.h"
#include "platform/FileErrors.h"
#include "platform/KivoError.h"
#include "reports/ListDates.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The source name given to every KivoError and FileWriteError thrown from this file.
const QString kSource = QStringLiteral("MassDocuments");

// Reads the writer's current error state, so the writer must not be null. The result looks like
// "PDF <target>: <description> (<source>)".
QString WriterFailure(const PendingPdf& pdf)
{
    return QStringLiteral("PDF ") + pdf.target + QStringLiteral(": ") +
           QString::fromStdString(pdf.writer->ErrDescription()) + QStringLiteral(" (") +
           QString::fromStdString(pdf.writer->ErrSource()) + u')';
}

// A writer error met while drawing a record: reported once, then the document is left alone.
void NoteWriterFailure(PendingPdf& pdf, QStringList& failures)
{
    // A document already marked failed is skipped here, so each document reports its writer error
    // only once. Once failed is set, open() turns false and the later records stop drawing on it.
    if (pdf.writer == nullptr || pdf.failed || pdf.writer->ErrNumber() == 0)
        return;
    pdf.failed = true;
    failures << WriterFailure(pdf);
}

// On a PendingPdf that was never begun, the writer is null and temporary is empty, so this does
// nothing.
void DiscardPending(PendingPdf& pdf)
{
    if (pdf.writer != nullptr)
        pdf.writer->Abort();
    pdf.writer.reset();
    if (!pdf.temporary.isEmpty())
        QFile::remove(pdf.temporary);
}

// Ends the file and gives it its final name, then shows it when `showWith` is given (telling the user
// through it when no viewer opens); a document with a writer error is removed instead.
void CompletePending(PendingPdf& pdf, Dialogs* showWith, QStringList& failures)
{
    // A null writer means the document was never begun or was already completed or dropped, and
    // nothing is reported.
    if (pdf.writer == nullptr)
        return;
    // EndDoc is skipped on a document already failed. A sound document can still fail here, when
    // EndDoc itself sets an error.
    if (!pdf.failed)
        pdf.writer->EndDoc();
    if (pdf.failed || pdf.writer->ErrNumber() != 0) {
        // An earlier failure was already described in full when it happened, so only a short "not
        // saved" line is added here.
        failures << (pdf.failed ? QStringLiteral("PDF ") + pdf.target + QStringLiteral(" non salvato: errore di scrittura")
                                : WriterFailure(pdf));
        DiscardPending(pdf);
        return;
    }
    pdf.writer.reset();
    // On disk before it takes its name: a power cut never leaves an empty file under the final name.
    if (!FlushFileToDisk(pdf.temporary)) {
        // The message uses errno as the flush left it.
        failures << QStringLiteral("PDF ") + pdf.target + QStringLiteral(" non salvato: ") + QString::fromLocal8Bit(std::strerror(errno));
        DiscardPending(pdf);
        return;
    }
    // rename() replaces an older file of that name in one step.
    if (std::rename(QFile::encodeName(pdf.temporary).constData(), QFile::encodeName(pdf.target).constData()) != 0) {
        // The writer was released before the flush, so only the temporary file needs removing.
        // finished stays empty, so sheetsPath/summaryPath return an empty string.
        failures << QStringLiteral("PDF ") + pdf.target + QStringLiteral(": impossibile rinominare ") + pdf.temporary;
        QFile::remove(pdf.temporary);
        return;
    }
    // Cleared so that a later Drop or the destructor does not try to remove a file that now
    // carries the final name.
    pdf.temporary.clear();
    // A folder that cannot be flushed is only reported. The document still counts as finished and
    // is still shown.
    if (!FlushFolderToDisk(QFileInfo(pdf.target).absolutePath()))
        failures << QStringLiteral("PDF ") + pdf.target + QStringLiteral(": nome non registrato su disco: ") +
                        QString::fromLocal8Bit(std::strerror(errno));
    pdf.finished = pdf.target;
    if (showWith)
        DesktopOpenOrTell(*showWith, pdf.finished, QStringLiteral("Elaborazione di Massa"));
}

// A null result makes CompletePending skip showing the document.
Dialogs* ViewerDialogs(const MassDocumentState& state)
{
    return state.options.openWhenDone ? state.ctx.dialogs : nullptr;
}

// All the failures of one call are joined with "; " into a single KivoError, and nothing is thrown
// when the list is empty.
void ThrowFailures(const QStringList& failures)
{
    if (!failures.isEmpty())
        throw KivoError(ErrorNumber::Report, failures.join(QStringLiteral("; ")), kSource);
}

// A target that cannot become the document is said in Italian with its path before anything is
// written: a folder in its place, a missing or unwritable folder.
void RequireWritableTarget(const QString& target)
{
    if (QFileInfo(target).isDir())
        throw FileWriteError(target, kSource, EISDIR);
    // Probes by creating the ".part" file itself: a stale one left by an earlier run is emptied.
    // The descriptor is closed at once and BeginDoc then writes to the file.
    const QByteArray temporary = QFile::encodeName(PendingPdfPath(target));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw FileWriteError(target, kSource, errno);
    ::close(fd);
}

}  // namespace

QString PendingPdfPath(const QString& target)
{
    return target + QStringLiteral(".part");
}

void BeginPendingPdf(PendingPdf& pdf, const QString& target)
{
    // Discards any document still pending in this slot, so beginning twice leaves no orphan
    // ".part". The reset then clears failed and finished from an earlier run.
    DiscardPending(pdf);
    pdf = PendingPdf{};
    // Checked while target and temporary are still empty, so a throw here leaves nothing for
    // DiscardPending to remove.
    RequireWritableTarget(target);
    pdf.target = target;
    pdf.temporary = PendingPdfPath(target);
    pdf.writer = std::make_unique<PdfWriter>();
    pdf.writer->SetScale(3, 1);
    pdf.writer->SetPaperSize(1, 0, 0);
    pdf.writer->BeginDoc(QFile::encodeName(pdf.temporary).toStdString());
    // When BeginDoc fails, the ".part" created by the probe is removed and the writer's own
    // message is thrown.
    if (pdf.writer->ErrNumber() != 0) {
        const QString failure = WriterFailure(pdf);
        DiscardPending(pdf);
        throw KivoError(ErrorNumber::PathNotFound, failure, kSource, ErrorKind::AccessDenied);
    }
}

// The first word of a line is always taken, even when it is wider than width. Example with
// maxLines 2, where only one word fits per line: "a b c" yields "a", then "b ..." is returned as
// soon as "c" overflows. An empty text yields no lines.
std::vector<std::string> WrappedLines(const PdfWriter& writer, const QString& text, float width, int maxLines)
{
    std::vector<std::string> lines;
    QString line;
    const QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (line.isEmpty() || writer.TextLength(longer.toStdString()) <= width) {
            line = longer;
            continue;
        }
        if (int(lines.size()) == maxLines - 1) {
            lines.push_back((line + QStringLiteral(" ...")).toStdString());
            return lines;
        }
        lines.push_back(line.toStdString());
        line = word;
    }
    if (!line.isEmpty())
        lines.push_back(line.toStdString());
    return lines;
}

// The space starts at the page's right edge, turned 270 degrees, so the portrait page fills the
// landscape one. It is ended before anything else is drawn, so callers draw in the page's own
// coordinates.
void PlaceTemplate(PdfWriter& writer, const std::string& templatePath)
{
    writer.BeginPage();
    writer.BeginSpace(writer.GetPageWidth(false), 0, 1, 1, 270);
    writer.ImportPage(templatePath, 1, 0, 0, 0, 0);
    writer.EndSpace();
}

void DrawWithTotal(PdfWriter& writer, float x, float y, const std::string& lead, std::string_view alias)
{
    writer.DrawText(x, y, lead, 1);
    // The object is placed where the lead ends, as measured in the current font, so the caller
    // must set the lead's font first. For example, the lead "3/" puts the total right after the
    // slash.
    writer.BeginSpace(x + writer.TextLength(lead), 0, 1, 1, 0);
    writer.PlayObject(alias);
    writer.EndSpace();
}

// Callers pass x 0 and the y of their page number, so within the space opened by DrawWithTotal the
// number sits on the lead's line.
void DefineTotal(PdfWriter& writer, std::string_view alias, float x, float y, int total, std::string_view font,
                 float size)
{
    writer.BeginObject(alias, 0);  // 0: shown only where played
    writer.SetFont(font, size, 1, 0);
    writer.SetColorText("Black");
    writer.DrawText(x, y, std::to_string(total), 1);
    writer.EndObject();
}

QString MassDocumentState::OperatorLine() const
{
    // The name and locality are trimmed, but the province and VAT number are used as stored. For
    // example " Alfa ", "Roma", "RM" gives "Alfa - Roma (RM) -  P.IVA: …".
    return op.businessName.trimmed() + QStringLiteral(" - ") + op.locality.trimmed() + QStringLiteral(" (") +
           op.province + QStringLiteral(")") + QStringLiteral(" -  P.IVA: ") + op.vatNumber;
}

const std::array<QString, 3>& MassDocumentState::ReadableDates()
{
    const SearchRun& search = ctx.search;
    const std::array<QString, 3> read = {search.ListDateUE, search.ListDateUSA, search.ListDateTALEB};
    // The cache is keyed by the three raw dates of the answer. A null first entry means nothing
    // has been computed yet. The returned reference changes when a later search brings other
    // dates.
    if (read != listDatesRead || listDatesPrinted[0].isNull()) {
        listDatesPrinted = ReadableListDates(search);
        listDatesRead = read;
    }
    return listDatesPrinted;
}

std::string MassDocumentState::TemplatePath(const char* name) const
{
    return QFile::encodeName(ctx.programPath(QStringLiteral("stampe/") + QLatin1String(name))).toStdString();
}

MassDocuments::MassDocuments(AppContext& ctx, MassOperator op, MassDocumentOptions options)
    : d_(std::make_unique<MassDocumentState>(ctx, std::move(op), std::move(options)))
{
}

MassDocuments::~MassDocuments()
{
    // Finished documents have a null writer and no temporary name, so only unfinished ones are
    // removed.
    Drop();
}

QString MassDocuments::ProposedSheetsName() const
{
    return ProposedDocumentName(d_->op.fileNameBase, d_->options.verificationDate, MassDocumentKind::Sheets);
}

QString MassDocuments::ProposedSummaryName() const
{
    return ProposedDocumentName(d_->op.fileNameBase, d_->options.verificationDate, MassDocumentKind::Summary);
}

void MassDocuments::BeginSheets(const QString& path)
{
    // Restarted for each document. Each sheet increments it before printing its own number.
    d_->DocPdfSchedeNP = 0;
    BeginPendingPdf(d_->sheets, path);
}

void MassDocuments::BeginSummary(const QString& path)
{
    // RNP starts at 1 for the title page. PosR 0 makes the first summary line open a detail page,
    // and PrimoRiep makes that page end the title page first.
    d_->PosR = 0;
    d_->TotR = 0;
    d_->RNP = 1;
    d_->summaryLines = 0;
    BeginPendingPdf(d_->summary, path);
    d_->PrimoRiep = true;
    // Needs the writer that BeginPendingPdf just created. If that call throws, nothing is drawn.
    DrawSummaryTitle(*d_);
}

void MassDocuments::RecordDocuments(const MassRecord& record)
{
    // Only the first record that reaches here fixes the title page's dates. RecordNotVerified
    // never sets them, so they come from the first verified record.
    if (!d_->titleDates)
        d_->titleDates = d_->ReadableDates();
    QStringList failures;
    if (d_->options.attachments) {
        // Each part has its own try, so a failing attachment does not keep the sheet from being
        // drawn. Only KivoError is caught; any other exception leaves at once.
        try {
            PrintAttachment(*d_, AttachmentPath(record), record);
        } catch (const KivoError& error) {
            failures << error.description;
        }
    }
    if (d_->sheets.open()) {
        try {
            DrawSheet(*d_, record);
        } catch (const KivoError& error) {
            failures << error.description;
        }
        // Checked even when DrawSheet threw, since the writer may hold an error of its own.
        NoteWriterFailure(d_->sheets, failures);
    }
    if (d_->summary.open()) {
        DrawSummaryLine(*d_, record);
        NoteWriterFailure(d_->summary, failures);
    }
    ThrowFailures(failures);
}

void MassDocuments::RecordNotVerified(const MassRecord& record, const QString& reason)
{
    QStringList failures;
    if (d_->sheets.open()) {
        DrawNotVerifiedSheet(*d_, record, reason);
        NoteWriterFailure(d_->sheets, failures);
    }
    if (d_->summary.open()) {
        DrawNotVerifiedLine(*d_, record);
        NoteWriterFailure(d_->summary, failures);
    }
    ThrowFailures(failures);
}

QString MassDocuments::AttachmentPath(const MassRecord& record) const
{
    return AttachmentPathOf(*d_, record);
}

void MassDocuments::EndSheets()
{
    QStringList failures;
    if (d_->sheets.open())
        DrawSheetsTotal(*d_);
    // Called even when the sheets were never begun; CompletePending then returns without effect.
    CompletePending(d_->sheets, ViewerDialogs(*d_), failures);
    ThrowFailures(failures);
}

void MassDocuments::FinishSummary(const MassCounts& counts)
{
    QStringList failures;
    if (d_->summary.open())
        DrawSummaryOutcome(*d_, counts);
    CompletePending(d_->summary, ViewerDialogs(*d_), failures);
    ThrowFailures(failures);
}

// The other counts stay zero and stopped stays false, so complete() holds and the summary keeps
// its usual title page.
void MassDocuments::Finish(int foundCount)
{
    MassCounts counts;
    counts.found = foundCount;
    Finish(counts);
}

// Both are attempted, so a sheets failure still lets the summary be finished, and the two messages
// are thrown together.
void MassDocuments::Finish(const MassCounts& counts)
{
    QStringList failures;
    try {
        EndSheets();
    } catch (const KivoError& error) {
        failures << error.description;
    }
    try {
        FinishSummary(counts);
    } catch (const KivoError& error) {
        failures << error.description;
    }
    ThrowFailures(failures);
}

void MassDocuments::Drop()
{
    DiscardPending(d_->sheets);
    DiscardPending(d_->summary);
}

QString MassDocuments::sheetsPath() const
{
    // Set only after a successful rename.
    return d_->sheets.finished;
}

QString MassDocuments::summaryPath() const
{
    return d_->summary.finished;
}
