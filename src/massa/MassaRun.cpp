/*
 * Runs one mass verification, from its preliminary checks to the closing dialogs. `execute` checks
 * the source, takes the run lock on the program directory and hands over to `runSource`. That
 * either walks the selected operators of ZARVA or MOVIK or walks the rows of a workbook, and both
 * paths end in `runRecords`. Each record is searched with `NameSearch`; `totals_` counts one
 * operator run and is added into `outcome_`, which covers the whole run. Once `stop` sets
 * `stopReason_`, every record and operator still left is logged as not verified instead of
 * searched. Documents of incomplete runs are held back until the message that says the run was
 * incomplete has been shown.
 */
#include "massa/MassaRun.h"

#include "data/RunIdentifier.h"
#include "data/SqlText.h"
#include "massa/MassaLog.h"
#include "massa/MassaRunLock.h"
#include "platform/DesktopOpen.h"
#include "platform/KivoError.h"
#include "search/NameSearch.h"
#include "spreadsheet/SpreadsheetNames.h"
#include "spreadsheet/SpreadsheetPreview.h"

#include <QDate>
#include <QFileInfo>

namespace {

const QString kAttachmentTitle = QStringLiteral("Crea allegato per ogni anagrafica");
const QString kMassTitle = QStringLiteral("Elaborazione di Massa");

// SaveCancelled means the documents could not be begun, either because a save dialog returned no
// path or because beginning one threw.
enum class RecordsEnd { Done, SaveCancelled };

QString SiblingName(MassSource source)
{
    // Any source other than MOVIK, Excel included, is named ZARVA here; only the sibling sources
    // reach this call.
    return source == MassSource::MOVIK ? QStringLiteral("MOVIK") : QStringLiteral("ZARVA");
}

// "<path without .pdf>_<code>.pdf": several operators never write over one another's documents.
QString WithOperatorCode(const QString& path, const QString& code)
{
    // For example, "C:/out/report.pdf" with code "A1" gives suffix ".pdf", then "C:/out/report" +
    // "_A1" + ".pdf". A path without a suffix just gets "_A1" at its end.
    const QFileInfo file(path);
    const QString suffix = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    return path.left(path.size() - suffix.size()) + u'_' + code + suffix;
}

// A spreadsheet's names are nobody's ZARVA customers: its run is not captioned as one.
QString FoundQuestionTitle(MassSource source)
{
    return source == MassSource::Excel ? QStringLiteral("Elaborazione Anagrafiche foglio Excel")
                                       : QStringLiteral("Elaborazione Anagrafice ZARVA");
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
        // Set before any check, so that every early return still reports where the log is.
        outcome_.logPath = log_.path();
    }

    MassaOutcome execute();

private:
    bool isSpreadsheet() const { return request_.source == MassSource::Excel; }
    bool checksPass();
    bool rootChecksPass(const QString& root);
    void startLog(const QString& spreadsheetName);
    MassaEnding runSource();
    MassaEnding runOperators();
    MassaEnding runOneOperator(const SelectedOperator& selected);
    MassaEnding runSpreadsheet(const std::vector<MassRecord>& records);
    RecordsEnd runRecords(const MassOperator& op, const std::vector<MassRecord>& records);
    void endOperatorRun();
    bool beginDocumentsOrSay(MassDocuments& documents, const MassOperator& op);
    bool beginDocuments(MassDocuments& documents, const MassOperator& op);
    QString documentPath(MassDocumentKind kind, const QString& proposed, const QString& given, const MassOperator& op) const;
    void finishDocuments(MassDocuments& documents);
    void processRecord(MassDocuments& documents, const MassRecord& record, int total);
    void recordNotVerified(MassDocuments& documents, const MassRecord& record, const QString& reason);
    void stop(const QString& logLine, const QString& reason, const QString& notSearched, MassaEnding ending);
    void deleteHits();
    void recordError(const QString& name, const QString& message);
    void finalMessages();
    void incompleteMessage();
    void openDocuments();

    AppContext& ctx_;
    const MassaRequest& request_;
    MassaProgress& progress_;
    MassaLog log_;
    // Points at the lock local to `execute` and is only valid while that call runs;
    // `beginDocuments` uses it.
    MassaRunLock* lock_ = nullptr;
    bool attachments_;  // a spreadsheet run without an attachment folder makes none
    QString attachmentFolder_;
    MassaTotals totals_;  // of the current operator run
    MassaOutcome outcome_;
    QDateTime runTime_;   // the second claimed for the current operator run
    // Numbers the records of the current operator run from 1 and makes each record's `RunId`
    // distinct.
    int prog_ = 0;
    // Once the run is stopped no record is searched any more; those left are NON VERIFICATO.
    QString stopReason_;
    QString notSearched_;
    MassaEnding stopEnding_ = MassaEnding::Completed;
    QStringList toOpen_;  // documents of incomplete runs, shown after the message that says so
};

MassaOutcome Run::execute()
{
    if (!checksPass())
        return outcome_;
    // The checks run before the lock is taken, so a refused request never holds it.
    MassaRunLock lock(ctx_.programDir);
    if (!lock.held()) {
        outcome_.ending = MassaEnding::Busy;
        ctx_.dialogs->inform(MassaBusyMessage(lock), kMassTitle, MessageIcon::Critical);
        return outcome_;
    }
    // Has to be set before `runSource`, since `beginDocuments` notes each temporary document
    // through it.
    lock_ = &lock;
    outcome_.ending = runSource();
    switch (outcome_.ending) {
    // These endings have already been told to the user in a dialog, so there are no closing
    // messages and no documents to open.
    case MassaEnding::Refused:
    case MassaEnding::NoOperator:
    case MassaEnding::Busy:
        return outcome_;
    default:
        break;
    }
    finalMessages();
    openDocuments();
    return outcome_;
}

MassaEnding Run::runSource()
{
    if (!isSpreadsheet()) {
        startLog({});
        return runOperators();
    }
    // Read before anything is logged: a damaged workbook leaves no trace of a search.
    const SpreadsheetNames sheet = ReadSpreadsheetNames(request_.spreadsheetPath);
    if (!sheet.error.isEmpty()) {
        ctx_.dialogs->inform(sheet.error, kMassTitle, MessageIcon::Critical);
        return MassaEnding::Refused;
    }
    startLog(QFileInfo(request_.spreadsheetPath).fileName());
    log_.spreadsheetRows(SpreadsheetRowsSummary(sheet));
    return runSpreadsheet(SpreadsheetRecords(sheet));
}

bool Run::checksPass()
{
    // A spreadsheet run passes if it makes no attachments, or if the folder is to be asked for
    // later, or if the given folder passes the root checks.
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
    // A sibling source always has its attachments root checked for existence; writability is
    // checked only when attachments are to be made.
    return rootChecksPass(ctx_.sibling.attachmentsRoot);
}

bool Run::rootChecksPass(const QString& root)
{
    // An empty root names no folder (it would otherwise be the current directory).
    const QFileInfo folder(root);
    // `trimmed()` also rejects a root made only of spaces.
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
    QStringList notReached;
    for (const SelectedOperator& selected : request_.operators) {
        // After a stop, the codes of the operators left are collected and then logged together on
        // one line.
        if (!stopReason_.isEmpty()) {
            notReached << selected.code.trimmed();
            continue;
        }
        // A save that cannot be begun ends the whole run at once, without the line listing the
        // operators not reached.
        if (runOneOperator(selected) == MassaEnding::SaveCancelled)
            return MassaEnding::SaveCancelled;
    }
    if (!notReached.isEmpty()) {
        log_.operatorsNotVerified(notReached);
        outcome_.operatorsNotVerified << notReached;
    }
    // Completed unless `stop` set Interrupted or ServiceDown.
    return stopEnding_;
}

MassaEnding Run::runOneOperator(const SelectedOperator& selected)
{
    // The totals are reset for each operator, so `log_.totals` reports that operator alone.
    totals_ = {};
    const QString opeCd = selected.code.trimmed();
    // Operators from MOVIK always take type "99"; for ZARVA the selected operator's type is used.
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
        // The operator's records cannot be read: none of them is verified; the next operator follows.
        log_.notVerifiedRecord(QStringLiteral("OPERATORE ") + opeCd, error.description);
        outcome_.operatorsNotVerified << opeCd;
        totals_.stopped = true;
        totals_.reason = QStringLiteral("anagrafiche dell'operatore ") + opeCd + QStringLiteral(" non leggibili: ") +
                         error.description;
        log_.totals(totals_);
        // A read failure still returns Completed, so `runOperators` goes on to the next operator.
        return MassaEnding::Completed;
    }
    return runRecords(op, records) == RecordsEnd::SaveCancelled ? MassaEnding::SaveCancelled : MassaEnding::Completed;
}

MassaEnding Run::runSpreadsheet(const std::vector<MassRecord>& records)
{
    totals_ = {};
    // The folder is chosen only when there are records to attach to. An empty answer or folder
    // turns attachments off for the rest of the run.
    if (attachments_ && !records.empty()) {
        attachmentFolder_ = request_.askForPaths ? RicPosAlle(*ctx_.dialogs) : request_.attachmentFolder;
        if (attachmentFolder_.isEmpty())
            attachments_ = false;
    }
    // A cancelled save dialog skips to the end: no totals, but the closing messages as usual.
    runRecords(ReadRegisterOperator(ctx_), records);
    return stopEnding_;
}

RecordsEnd Run::runRecords(const MassOperator& op, const std::vector<MassRecord>& records)
{
    // `total` counts every record, even those already in error.
    const int total = int(records.size());
    progress_.recordsCounted(total);
    ctx_.search.SearchKind = QStringLiteral("N");
    // The customers are remembered as screened for this operator: the sibling's, or the one of our
    // register that a spreadsheet run prints.
    ctx_.search.OperatorCode = isSpreadsheet() ? ctx_.app.CurrentOperator : op.code;
    prog_ = 0;
    totals_.read = total;
    // Counted before the documents exist and taken back if they cannot be begun.
    outcome_.read += total;
    if (total > 0) {  // no records, no documents
        // Claimed once for each operator run that has records. With `prog_`, it makes up the
        // `RunId` of every record.
        runTime_ = ClaimRunTime(ctx_.app.Connection);
        MassDocuments documents(ctx_, op,
                                {attachments_, request_.sheets, request_.summary, request_.namesPerPage, request_.dataReg,
                                 attachmentFolder_, false});
        if (!beginDocumentsOrSay(documents, op)) {
            outcome_.read -= total;  // never begun
            return RecordsEnd::SaveCancelled;  // the documents begun are dropped with their object
        }
        for (const MassRecord& record : records) {
            // After a stop, each remaining record is logged with `notSearched_` and does not count
            // as processed.
            if (!stopReason_.isEmpty()) {
                recordNotVerified(documents, record, notSearched_);
                continue;
            }
            processRecord(documents, record, total);
            // A stop request is looked at only between records, so the current record always ends.
            // The empty check keeps a ServiceDown stop from being replaced.
            if (stopReason_.isEmpty() && progress_.stopRequested())
                stop(progress_.stopReason(), progress_.stopReason(), QStringLiteral("non cercato: verifica interrotta"),
                     MassaEnding::Interrupted);
        }
        // Comes before `finishDocuments`, so the counts handed to the documents already carry
        // `stopped` and the reason.
        endOperatorRun();
        finishDocuments(documents);
    } else {
        endOperatorRun();
    }
    log_.totals(totals_);
    return RecordsEnd::Done;
}

void Run::endOperatorRun()
{
    // For example, found 2, notFound 5 and notVerified 1 with no stop add 7 to `verified`. The
    // reason becomes "1 anagrafiche senza un esito…", while `stopped` stays false.
    if (totals_.found > 0)
        outcome_.found = true;
    outcome_.foundRecords += totals_.found;
    outcome_.verified += totals_.found + totals_.notFound;
    outcome_.notVerified += totals_.notVerified;
    if (!stopReason_.isEmpty()) {
        totals_.stopped = true;
        totals_.reason = stopReason_;
    } else if (totals_.notVerified > 0) {
        totals_.reason = QString::number(totals_.notVerified) +
                         QStringLiteral(" anagrafiche senza un esito: vedere le righe NON VERIFICATO");
    }
}

// A document that cannot be begun (a folder in its place, no such folder) stops the run before any
// search, as a cancelled save dialog does, and the closing message says why.
bool Run::beginDocumentsOrSay(MassDocuments& documents, const MassOperator& op)
{
    try {
        return beginDocuments(documents, op);
    } catch (const KivoError& error) {
        recordError(QStringLiteral("PDF"), error.description);
        return false;
    }
}

// Each path is noted as temporary with the lock before its document is begun. An empty path
// returns false, and a document already begun goes with the `MassDocuments` object.
bool Run::beginDocuments(MassDocuments& documents, const MassOperator& op)
{
    if (request_.sheets) {
        const QString path = documentPath(MassDocumentKind::Sheets, documents.ProposedSheetsName(), request_.sheetsPath, op);
        if (path.isEmpty())
            return false;
        lock_->noteTemporary(PendingPdfPath(path));
        documents.BeginSheets(path);
    }
    if (request_.summary) {
        const QString path = documentPath(MassDocumentKind::Summary, documents.ProposedSummaryName(), request_.summaryPath, op);
        if (path.isEmpty())
            return false;
        lock_->noteTemporary(PendingPdfPath(path));
        documents.BeginSummary(path);
    }
    return true;
}

// For example, a given "C:/out/r.pdf" with two selected operators and code "A1" gives
// "C:/out/r_A1.pdf". With no path given, the proposed name goes into the program directory.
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
    const MassCounts& counts = totals_;
    // Includes the case where every record was not verified, such as an operator run stopped
    // before its first search.
    if (counts.verified() == 0) {
        // Nothing to report on: a document would only list names without an outcome.
        documents.Drop();
        if (request_.sheets || request_.summary)
            log_.failedRecord(QStringLiteral("PDF"), QStringLiteral("nessuna anagrafica verificata: documenti non scritti"));
        return;
    }
    try {
        documents.Finish(counts);
    } catch (const KivoError& error) {
        recordError(QStringLiteral("PDF"), error.description);
    }
    for (const QString& path : {documents.sheetsPath(), documents.summaryPath()}) {
        if (path.isEmpty() || !request_.openDocuments)
            continue;
        // The documents of a complete run open now; those of an incomplete one wait in `toOpen_`
        // for `openDocuments`.
        if (counts.complete())
            DesktopOpenOrTell(*ctx_.dialogs, path, kMassTitle);
        else
            toOpen_ << path;
    }
}

void Run::processRecord(MassDocuments& documents, const MassRecord& record, int total)
{
    ++totals_.processed;
    ++outcome_.processed;
    ++prog_;
    // Counting starts before the record-error check, so rows in error show up both as processed
    // and as not verified.
    progress_.recordStarted(totals_.processed, total);
    // For example, dataReg "D", runTime 10:15:02 and the third record give "D-10:15:02-3".
    ctx_.search.RunId = MassaRunId(request_.dataReg, runTime_, prog_);
    if (!record.error.isEmpty()) {
        recordNotVerified(documents, record, record.error);
        return;
    }
    try {
        NameSearch(ctx_, record.name.trimmed());
    } catch (const KivoError& error) {
        try {
            deleteHits();  // hits stored before the failure go as well
        } catch (const KivoError&) {
            // The failure is logged below; a second one says nothing new.
        }
        recordNotVerified(documents, record, error.description);
        // Only a Transport error stops the run; any other search failure affects just this record.
        if (error.kind == ErrorKind::Transport)
            stop(QStringLiteral("VERIFICA INTERROTTA - SERVIZIO DI RICERCA NON RAGGIUNGIBILE"),
                 QStringLiteral("servizio di ricerca non raggiungibile: ") + error.description,
                 QStringLiteral("non cercato: servizio di ricerca non raggiungibile"), MassaEnding::ServiceDown);
        return;
    }
    const bool found = ctx_.search.Found;
    // Adds one to whichever counter `Found` selects.
    ++(found ? totals_.found : totals_.notFound);
    if (found) {
        // A hit is never hidden: the line is written before anything else can fail.
        outcome_.found = true;
        log_.foundRecord(record.name);
    }
    try {
        // A failure here or in `deleteHits` is reported as an error, but the record keeps the
        // outcome counted above.
        documents.RecordDocuments(record);
    } catch (const KivoError& error) {
        recordError(record.name, error.description);
    }
    try {
        // The hits of this `RunId` are deleted whatever the outcome, once the documents have been
        // written.
        deleteHits();
    } catch (const KivoError& error) {
        recordError(record.name, error.description);
    }
}

void Run::recordNotVerified(MassDocuments& documents, const MassRecord& record, const QString& reason)
{
    ++totals_.notVerified;
    log_.notVerifiedRecord(record.name, reason);
    try {
        documents.RecordNotVerified(record, reason);
    } catch (const KivoError& error) {
        recordError(record.name, error.description);
    }
}

// Only called while no stop is set, so the first reason and ending are the ones kept.
void Run::stop(const QString& logLine, const QString& reason, const QString& notSearched, MassaEnding ending)
{
    stopReason_ = reason;
    notSearched_ = notSearched;
    stopEnding_ = ending;
    log_.interrupted(logLine);
}

void Run::deleteHits()
{
    // The id goes through `SqlQuote` before it is joined into the statement.
    ctx_.app.Connection.execute(QStringLiteral("DELETE FROM INDICE WHERE IDRIC=") + SqlQuote(ctx_.search.RunId));
}

// Something other than the search failed: the record keeps its outcome, the run reports the error.
void Run::recordError(const QString& name, const QString& message)
{
    log_.failedRecord(name, message);
    // Any message here makes `finalMessages` show the incomplete message, even for a run that is
    // otherwise complete.
    outcome_.documentFailures << message;
}

void Run::finalMessages()
{
    // Shown before the found question and before `openDocuments`, so no held-back document appears
    // first.
    if (outcome_.incomplete() || !outcome_.documentFailures.isEmpty())
        incompleteMessage();
    if (outcome_.ending == MassaEnding::SaveCancelled)
        return;
    if (outcome_.found) {
        // The default answer is No; the log opens only after a Yes and only when documents may be
        // opened.
        const bool showLog = ctx_.dialogs->message({QStringLiteral("ATTENZIONE: SONO STATE TROVATE DELLE ANAGRAFICHE SOSPETTE. \n"
                                                                   "  \n"
                                                                   "                        Premere SI per vedere il log"
                                                                   "                                   "),
                                                    FoundQuestionTitle(request_.source), MessageIcon::Warning,
                                                    MessageButtons::YesNo, MessageAnswer::No}) == MessageAnswer::Yes;
        if (showLog && request_.openDocuments)
            DesktopOpenOrTell(*ctx_.dialogs, log_.path(), kMassTitle);
    } else if (!outcome_.incomplete() && !request_.summary && !request_.sheets && attachments_) {
        ctx_.dialogs->message({QStringLiteral("Elaborazione di massa terminata - Nessuna anagrafica trovata."), kMassTitle,
                               MessageIcon::None, MessageButtons::OkCancel, MessageAnswer::Ok});
    }
}

// Said before any document of the run is shown, so that none is read as a complete result.
void Run::incompleteMessage()
{
    QStringList lines;
    if (outcome_.incomplete()) {
        // For example, notVerified 3, read 20, verified 17 and foundRecords 1 give "VERIFICA
        // INCOMPLETA: 3 anagrafiche NON VERIFICATE su 20 lette (17 verificate, 1 trovate)."
        lines << QStringLiteral("VERIFICA INCOMPLETA: %1 anagrafiche NON VERIFICATE su %2 lette (%3 verificate, %4 trovate).")
                     .arg(outcome_.notVerified)
                     .arg(outcome_.read)
                     .arg(outcome_.verified)
                     .arg(outcome_.foundRecords);
        if (!stopReason_.isEmpty())
            lines << QStringLiteral("Motivo: ") + stopReason_;
        if (!outcome_.operatorsNotVerified.isEmpty())
            lines << QStringLiteral("Operatori non verificati: ") + outcome_.operatorsNotVerified.join(QStringLiteral(", "));
        lines << QStringLiteral("Le anagrafiche NON VERIFICATE non hanno un esito: i documenti e il log le elencano con il "
                                "motivo.");
    } else {
        lines << QStringLiteral("Elaborazione di massa terminata, ma non tutti i documenti sono stati scritti.");
    }
    if (!outcome_.documentFailures.isEmpty())
        lines << QStringLiteral("Errori: ") + outcome_.documentFailures.join(QStringLiteral("; "));
    lines << QStringLiteral("Log: ") + log_.path();
    // An unreachable search service gets the critical icon; every other case gets a warning.
    ctx_.dialogs->inform(lines.join(u'\n'), kMassTitle,
                         outcome_.ending == MassaEnding::ServiceDown ? MessageIcon::Critical : MessageIcon::Warning);
}

void Run::openDocuments()
{
    // Runs after `finalMessages`, so these documents open only once the user has been told they
    // are incomplete.
    for (const QString& path : toOpen_)
        DesktopOpenOrTell(*ctx_.dialogs, path, kMassTitle);
}

}  // namespace

bool MassaOutcome::closesWindow() const
{
    // Only Completed and Interrupted return true; every other ending gives false.
    return ending == MassaEnding::Completed || ending == MassaEnding::Interrupted;
}

bool MassaOutcome::incomplete() const
{
    // A run counts as incomplete when any record or operator went unverified, or when it was
    // stopped.
    return notVerified > 0 || !operatorsNotVerified.isEmpty() || ending == MassaEnding::Interrupted ||
           ending == MassaEnding::ServiceDown;
}

QString MassaRunId(const QString& dataReg, const QDateTime& runTime, int prog)
{
    return dataReg + u'-' + runTime.toString(QStringLiteral("HH:mm:ss")) + u'-' + QString::number(prog);
}

MassaOutcome RunMassVerification(AppContext& ctx, const MassaRequest& request, MassaProgress& progress)
{
    // Each call builds a fresh `Run`, so no stop, totals or folder carry over from one run to the
    // next.
    return Run(ctx, request, progress).execute();
}
