#include "massa/MassaRun.h"

#include "data/SqlText.h"
#include "massa/MassaLog.h"
#include "platform/DesktopOpen.h"
#include "platform/KivoError.h"
#include "search/NameSearch.h"
#include "spreadsheet/SpreadsheetNames.h"
#include "spreadsheet/SpreadsheetPreview.h"

#include <QDate>
#include <QFileInfo>
#include <QTime>

namespace {

const QString kAttachmentTitle = QStringLiteral("Crea allegato per ogni anagrafica");
const QString kMassTitle = QStringLiteral("Elaborazione di Massa");

// The list service could not be reached: the whole run stops once, not once per record.
struct ServiceUnreachable {
    QString message;
};

enum class RecordsEnd { Done, SaveCancelled, Interrupted };

QString SiblingName(MassSource source)
{
    return source == MassSource::MOVIK ? QStringLiteral("MOVIK") : QStringLiteral("ZARVA");
}

// "<path without .pdf>_<code>.pdf": several operators never write over one another's documents.
QString WithOperatorCode(const QString& path, const QString& code)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    return path.left(path.size() - suffix.size()) + u'_' + code + suffix;
}

std::vector<MassRecord> SpreadsheetRecords(const SpreadsheetNames& sheet)
{
    std::vector<MassRecord> records;
    records.reserve(sheet.rows.size());
    for (const SpreadsheetRow& row : sheet.rows)
        records.push_back({row.isError() ? QStringLiteral("riga %1").arg(row.row) : row.name, {}, {}, row.error});
    return records;
}

class Run {
public:
    Run(AppContext& ctx, const MassaRequest& request, MassaProgress& progress)
        : ctx_(ctx), request_(request), progress_(progress), log_(ctx.programDir), attachments_(request.attachments)
    {
        outcome_.logPath = log_.path();
    }

    MassaOutcome execute();

private:
    bool isSpreadsheet() const { return request_.source == MassSource::Excel; }
    bool checksPass();
    bool rootChecksPass(const QString& root);
    void startLog(const QString& spreadsheetName);
    MassaEnding runOperators();
    MassaEnding runOneOperator(const SelectedOperator& selected);
    MassaEnding runSpreadsheet(const std::vector<MassRecord>& records);
    RecordsEnd runRecords(const MassOperator& op, const std::vector<MassRecord>& records);
    bool beginDocuments(MassDocuments& documents, const MassOperator& op);
    QString documentPath(MassDocumentKind kind, const QString& proposed, const QString& given, const MassOperator& op) const;
    void finishDocuments(MassDocuments& documents);
    void processRecord(MassDocuments& documents, const MassRecord& record, int total);
    void deleteHits();
    void recordFailure(const QString& name, const QString& message);
    void finalMessages();

    AppContext& ctx_;
    const MassaRequest& request_;
    MassaProgress& progress_;
    MassaLog log_;
    bool attachments_;  // a spreadsheet run without an attachment folder makes none
    QString attachmentFolder_;
    MassaTotals totals_;  // of the current operator run
    MassaOutcome outcome_;
    int prog_ = 0;
};

MassaOutcome Run::execute()
{
    if (!checksPass())
        return outcome_;
    try {
        if (isSpreadsheet()) {
            // Read before anything is logged: a damaged workbook leaves no trace of a search.
            const SpreadsheetNames sheet = ReadSpreadsheetNames(request_.spreadsheetPath);
            if (!sheet.error.isEmpty()) {
                ctx_.dialogs->inform(sheet.error, kMassTitle, MessageIcon::Critical);
                return outcome_;
            }
            startLog(QFileInfo(request_.spreadsheetPath).fileName());
            log_.spreadsheetRows(SpreadsheetRowsSummary(sheet));
            outcome_.ending = runSpreadsheet(SpreadsheetRecords(sheet));
        } else {
            startLog({});
            outcome_.ending = runOperators();
        }
    } catch (const ServiceUnreachable& down) {
        outcome_.ending = MassaEnding::ServiceDown;
        ctx_.dialogs->inform(down.message, kMassTitle, MessageIcon::Critical);
        return outcome_;
    }
    if (outcome_.closesWindow())
        finalMessages();
    return outcome_;
}

bool Run::checksPass()
{
    if (isSpreadsheet())
        return !attachments_ || request_.askForPaths || rootChecksPass(request_.attachmentFolder);
    if (!ctx_.sibling.connection.isOpen()) {
        const QString name = SiblingName(request_.source);
        ctx_.dialogs->inform(QStringLiteral("Il programma ") + name +
                                 QStringLiteral(" non è aggiornato alla versione collegata con KIVO. Aggiornare ") + name +
                                 QStringLiteral(" e riprovare"),
                             QStringLiteral("Collegamento a ") + name, MessageIcon::Information);
        return false;
    }
    return rootChecksPass(ctx_.sibling.attachmentsRoot);
}

bool Run::rootChecksPass(const QString& root)
{
    // An empty root names no folder (it would otherwise be the current directory).
    const QFileInfo folder(root);
    if (root.trimmed().isEmpty() || !folder.isDir()) {
        ctx_.dialogs->inform(QStringLiteral("La Directory ") + root +
                                 QStringLiteral("\nnon esiste: impossibile creare allegati alle singole anagrafiche"),
                             kAttachmentTitle, MessageIcon::Critical);
        return false;
    }
    // Attachments are written into folders under the root: it has to take new folders.
    if (attachments_ && !folder.isWritable()) {
        ctx_.dialogs->inform(QStringLiteral("Directory ") + root +
                                 QStringLiteral("\nnon trovata. Creare la directory per poter salvare i singoli allegati "
                                                "alle anagrafiche"),
                             kAttachmentTitle, MessageIcon::Information);
        return false;
    }
    return true;
}

void Run::startLog(const QString& spreadsheetName)
{
    log_.start(request_.source, spreadsheetName, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

MassaEnding Run::runOperators()
{
    if (request_.operators.empty()) {
        ctx_.dialogs->inform(QStringLiteral("Selezionare con doppio click l'operatore da verificare"),
                             QStringLiteral("Nessun operatore selezionato"), MessageIcon::Information);
        return MassaEnding::NoOperator;
    }
    for (const SelectedOperator& selected : request_.operators) {
        const MassaEnding ending = runOneOperator(selected);
        if (ending != MassaEnding::Completed)
            return ending;
    }
    return MassaEnding::Completed;
}

MassaEnding Run::runOneOperator(const SelectedOperator& selected)
{
    totals_ = {};
    const QString opeCd = selected.code.trimmed();
    const QString opeTipo = request_.source == MassSource::MOVIK ? QStringLiteral("99") : selected.type.trimmed();
    const bool intermediario = IsIntermediario(opeTipo);
    const Database& sibling = ctx_.sibling.connection;
    MassOperator op;
    std::vector<MassRecord> records;
    try {
        op = ReadSiblingOperator(sibling, request_.source, opeCd, intermediario);
        log_.operatorBlock(op.businessName);
        progress_.operatorStarted(op.businessName);
        records = ReadCustomers(sibling, request_.source, opeCd, intermediario);
    } catch (const KivoError& error) {
        // The operator's records cannot be read: said once in the log, the next operator follows.
        recordFailure(opeCd, error.description);
        log_.totals(totals_);
        return MassaEnding::Completed;
    }
    switch (runRecords(op, records)) {
    case RecordsEnd::SaveCancelled:
        return MassaEnding::SaveCancelled;
    case RecordsEnd::Interrupted:
        return MassaEnding::Interrupted;
    case RecordsEnd::Done:
        break;
    }
    return MassaEnding::Completed;
}

MassaEnding Run::runSpreadsheet(const std::vector<MassRecord>& records)
{
    totals_ = {};
    if (attachments_ && !records.empty()) {
        attachmentFolder_ = request_.askForPaths ? RicPosAlle(*ctx_.dialogs) : request_.attachmentFolder;
        if (attachmentFolder_.isEmpty())
            attachments_ = false;
    }
    // A cancelled save dialog skips to the end: no totals, but the closing messages as usual.
    const RecordsEnd end = runRecords(ReadRegisterOperator(ctx_), records);
    return end == RecordsEnd::Interrupted ? MassaEnding::Interrupted : MassaEnding::Completed;
}

RecordsEnd Run::runRecords(const MassOperator& op, const std::vector<MassRecord>& records)
{
    const int total = int(records.size());
    progress_.recordsCounted(total);
    ctx_.search.SearchKind = QStringLiteral("N");
    prog_ = 0;
    RecordsEnd end = RecordsEnd::Done;
    if (total > 0) {  // no records, no documents
        MassDocuments documents(ctx_, op,
                                {attachments_, request_.sheets, request_.summary, request_.namesPerPage, request_.dataReg,
                                 attachmentFolder_, request_.openDocuments});
        if (!beginDocuments(documents, op))
            return RecordsEnd::SaveCancelled;  // the documents begun are dropped with their object
        try {
            for (const MassRecord& record : records) {
                processRecord(documents, record, total);
                if (progress_.stopRequested()) {
                    end = RecordsEnd::Interrupted;
                    break;
                }
            }
        } catch (const ServiceUnreachable&) {
            finishDocuments(documents);
            log_.totals(totals_);
            throw;
        }
        finishDocuments(documents);
    }
    if (totals_.found > 0)
        outcome_.found = true;
    if (end == RecordsEnd::Interrupted)
        log_.interrupted();
    log_.totals(totals_);
    return end;
}

bool Run::beginDocuments(MassDocuments& documents, const MassOperator& op)
{
    if (request_.sheets) {
        const QString path = documentPath(MassDocumentKind::Sheets, documents.ProposedSheetsName(), request_.sheetsPath, op);
        if (path.isEmpty())
            return false;
        documents.BeginSheets(path);
    }
    if (request_.summary) {
        const QString path = documentPath(MassDocumentKind::Summary, documents.ProposedSummaryName(), request_.summaryPath, op);
        if (path.isEmpty())
            return false;
        documents.BeginSummary(path);
    }
    return true;
}

QString Run::documentPath(MassDocumentKind kind, const QString& proposed, const QString& given, const MassOperator& op) const
{
    if (request_.askForPaths)
        return SaveDoc(*ctx_.dialogs, proposed, kind == MassDocumentKind::Sheets ? QStringLiteral("S") : QStringLiteral("R"));
    if (given.isEmpty())
        return ctx_.programDir + u'/' + proposed;
    return request_.operators.size() > 1 ? WithOperatorCode(given, op.code) : given;
}

void Run::finishDocuments(MassDocuments& documents)
{
    try {
        documents.Finish(totals_.found);
    } catch (const KivoError& error) {
        log_.failedRecord(QStringLiteral("PDF"), error.description);
    }
}

void Run::processRecord(MassDocuments& documents, const MassRecord& record, int total)
{
    ++totals_.processed;
    ++outcome_.processed;
    ++prog_;
    progress_.recordStarted(totals_.processed, total);
    ctx_.search.RunId = MassaRunId(request_.dataReg, prog_);
    if (!record.error.isEmpty()) {  // never searched: a record in error, not a negative outcome
        recordFailure(record.name, record.error);
        return;
    }
    try {
        NameSearch(ctx_, record.name.trimmed());
        const bool found = ctx_.search.Found;
        if (found) {
            // A hit is never hidden: the line is written before anything else can fail.
            outcome_.found = true;
            log_.foundRecord(record.name);
        }
        documents.RecordDocuments(record);
        deleteHits();
        ++(found ? totals_.found : totals_.notFound);
    } catch (const KivoError& error) {
        recordFailure(record.name, error.description);
        if (error.kind == ErrorKind::Transport)
            throw ServiceUnreachable{error.description};
    }
}

void Run::deleteHits()
{
    ctx_.app.Connection.execute(QStringLiteral("DELETE FROM INDICE WHERE IDRIC=") + SqlQuote(ctx_.search.RunId));
}

void Run::recordFailure(const QString& name, const QString& message)
{
    ++totals_.failed;
    ++outcome_.failed;
    log_.failedRecord(name, message);
    try {
        deleteHits();  // hits stored before the failure go as well
    } catch (const KivoError&) {
        // The failure is logged already; a second one says nothing new.
    }
}

void Run::finalMessages()
{
    if (outcome_.failed > 0)
        ctx_.dialogs->inform(QStringLiteral("Elaborazione di massa terminata - ") + QString::number(outcome_.failed) +
                                 QStringLiteral(" anagrafiche non verificate per errore: vedere il log."),
                             kMassTitle, MessageIcon::Warning);
    if (outcome_.found) {
        const bool showLog = ctx_.dialogs->message({QStringLiteral("ATTENZIONE: SONO STATE TROVATE DELLE ANAGRAFICHE SOSPETTE. \n"
                                                                   "  \n"
                                                                   "                        Premere SI per vedere il log"
                                                                   "                                   "),
                                                    QStringLiteral("Elaborazione Anagrafice ZARVA"), MessageIcon::Warning,
                                                    MessageButtons::YesNo, MessageAnswer::No}) == MessageAnswer::Yes;
        if (showLog && request_.openDocuments)
            DesktopOpenOrTell(*ctx_.dialogs, log_.path(), kMassTitle);
    } else if (!request_.summary && !request_.sheets && attachments_) {
        ctx_.dialogs->message({QStringLiteral("Elaborazione di massa terminata - Nessuna anagrafica trovata."), kMassTitle,
                               MessageIcon::None, MessageButtons::OkCancel, MessageAnswer::Ok});
    }
}

}  // namespace

bool MassaOutcome::closesWindow() const
{
    return ending == MassaEnding::Completed || ending == MassaEnding::Interrupted;
}

QString MassaRunId(const QString& dataReg, int prog)
{
    return dataReg + u'-' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + u'-' + QString::number(prog);
}

MassaOutcome RunMassVerification(AppContext& ctx, const MassaRequest& request, MassaProgress& progress)
{
    return Run(ctx, request, progress).execute();
}
