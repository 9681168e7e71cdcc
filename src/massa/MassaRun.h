#pragma once
// The mass verification run without widgets: for every selected operator of a sibling program, or
// once for a spreadsheet, each customer name is searched, counted, logged and documented, and its
// hits are removed from INDICE again. It talks to the user only through ctx.dialogs; the window or
// the command line follows it through MassaProgress.
//
// A record is verified only when its search gave an outcome to trust (see NameSearch). Every other
// record - a failed search, a record in error before any search (MassRecord::error), a record never
// searched because the run was stopped or the list service went away - is NON VERIFICATO: it gets a
// log line, a sheet and a summary line with its reason, and the run is incomplete. An incomplete
// run says so where a reader looks first: the summary's title page carries the banner "VERIFICA
// INCOMPLETA" with the counts in place of the all-negative sentence, the log closes its totals with
// "VERIFICA INCOMPLETA - <reason>", and the last message says it before any document is opened.
// An operator run in which nothing was verified writes no sheets or summary at all.
//
// One run at a time per program directory (MassaRunLock): a second one is refused (MassaEnding::Busy).

#include "massa/MassaSources.h"
#include "startup/AppContext.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

struct MassaRequest {
    MassSource source = MassSource::ZARVA;
    std::vector<SelectedOperator> operators;  // sibling source, in list order
    QString spreadsheetPath;                  // spreadsheet source
    QString dataReg;                          // the verification date, dd/MM/yyyy
    bool attachments = false;                 // one attachment PDF per record
    bool sheets = false;                      // the sheets document, one page per record
    bool summary = true;                      // the summary document
    int namesPerPage = 105;                   // 105, 232 or 350 names per summary page
    // Unattended runs ask nothing: the documents go to these paths (a run of several operators adds
    // "_<operator code>" before the extension) or, when empty, to the proposed names in the program
    // directory; a spreadsheet's attachments go to attachmentFolder.
    bool askForPaths = true;
    QString sheetsPath;
    QString summaryPath;
    QString attachmentFolder;
    bool openDocuments = true;  // show finished documents and, on request, the log
};

// What the window (or the command line) shows while the run goes on.
class MassaProgress {
public:
    virtual ~MassaProgress() = default;
    virtual void operatorStarted(const QString& orag) { (void)orag; }
    // A run over `total` records begins (progress at 0).
    virtual void recordsCounted(int total) { (void)total; }
    // Record `done` of `total` is about to be searched; the window lets pending events run here.
    virtual void recordStarted(int done, int total) { (void)done, (void)total; }
    // Asked after every record: true ends the run there ("Interrompi"); the records not reached are
    // NON VERIFICATO.
    virtual bool stopRequested() { return false; }
    // How the stop is told in the log and the documents.
    virtual QString stopReason() const { return QStringLiteral("VERIFICA INTERROTTA DALL'UTENTE"); }
};

enum class MassaEnding {
    Refused,        // a check failed before anything was logged; the message has been shown
    NoOperator,     // no operator selected; the log holds its start block
    SaveCancelled,  // a save dialog of a sibling run was cancelled; the window stays open
    Completed,
    Interrupted,    // stopped by the user after a record
    ServiceDown,    // the list service could not be reached; the records left are not verified
    Busy,           // another run holds this program directory; the message has been shown
};

struct MassaOutcome {
    MassaEnding ending = MassaEnding::Refused;
    bool found = false;    // some record was found
    int read = 0;          // records of every operator run begun
    int processed = 0;     // over all operators
    int verified = 0;      // records with an outcome to trust
    int foundRecords = 0;  // of those, found in a list
    int notVerified = 0;   // records without one (never "not listed")
    QStringList operatorsNotVerified;  // operators a stopped run never reached
    QStringList documentFailures;      // documents (or attachments) that could not be written
    QString logPath;

    // A run that went through ends by closing its window.
    bool closesWindow() const;
    // Some record or operator went without an outcome to trust.
    bool incomplete() const;
};

MassaOutcome RunMassVerification(AppContext& ctx, const MassaRequest& request, MassaProgress& progress);

// The run identifier of record `prog`: "<date>-<HH:mm:ss of runTime>-<prog>", where runTime is the
// second claimed for the operator run (ClaimRunTime).
QString MassaRunId(const QString& dataReg, const QDateTime& runTime, int prog);
