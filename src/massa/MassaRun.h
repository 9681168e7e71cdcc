#pragma once
// The mass verification run without widgets: for every selected operator of a sibling program, or
// once for a spreadsheet, each customer name is searched, counted, logged and documented, and its
// hits are removed from INDICE again. It talks to the user only through ctx.dialogs; the window or
// the command line follows it through MassaProgress.

#include "massa/MassaSources.h"
#include "startup/AppContext.h"

#include <QString>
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
    // Asked after every record: true ends the run there ("Interrompi").
    virtual bool stopRequested() { return false; }
};

enum class MassaEnding {
    Refused,        // a check failed before anything was logged; the message has been shown
    NoOperator,     // no operator selected; the log holds its start block
    SaveCancelled,  // a save dialog of a sibling run was cancelled; the window stays open
    Completed,
    Interrupted,    // stopped by the user after a record
    ServiceDown,    // the list service could not be reached; the message has been shown
};

struct MassaOutcome {
    MassaEnding ending = MassaEnding::Refused;
    bool found = false;  // some record was found
    int processed = 0;   // over all operators
    int failed = 0;      // records that could not be verified
    QString logPath;

    // A run that went through ends by closing its window.
    bool closesWindow() const;
};

MassaOutcome RunMassVerification(AppContext& ctx, const MassaRequest& request, MassaProgress& progress);

// The run identifier of record `prog`: "<date>-<HH:mm:ss>-<prog>".
QString MassaRunId(const QString& dataReg, int prog);
