#pragma once
// The documents of a mass verification, written while the run goes through the customer records:
//   - the sheets document: one page per record on the template of its outcome (stampe/SchedaSI.pdf,
//     stampe/SchedaNO.pdf) with the first 34 hits and the list dates;
//   - the summary: a title page (stampe/riepilogoT.pdf) and pages of 105, 232 or 350 names with
//     their outcome (stampe/riepilogoD.pdf);
//   - one attachment per record, printed by the report engine into the record's folder.
// The run keeps the counters and the log; these routines only draw what the run reports.
//
// Use, once per operator run (one MassDocuments object each):
//   MassDocuments docs(ctx, op, options);
//   path = SaveDoc(*ctx.dialogs, docs.ProposedSheetsName(), "S");   // empty: cancelled
//   docs.BeginSheets(path);  ... the same with "R" and BeginSummary
//   per record, right after NameSearch:  docs.RecordDocuments(record);  (may throw KivoError)
//   per record that was not verified:  docs.RecordNotVerified(record, reason);
//   after the last record:  docs.Finish(counts);  (docs.Finish(numTro) for a complete run)
//   on a cancelled save dialog:  docs.Drop()  (the destructor drops too).
// A document is written under a temporary name beside its target and renamed when complete, so a
// killed run never leaves a truncated PDF under the name the user chose.

#include "startup/AppContext.h"

#include <QSqlRecord>
#include <QString>
#include <memory>

class Dialogs;
struct MassDocumentState;

enum class MassSource { ZARVA, MOVIK, Excel };

// The operator whose records are verified, with what the documents print of it.
struct MassOperator {
    MassSource source = MassSource::Excel;
    QString code;                // OpeCd: names the attachment folders of a sibling source
    bool intermediario = false;  // ZARVA type "01".."18": its folders carry the record's ATipo
    QString fileNameBase;        // ORAG, or CurrentOperatorName for a spreadsheet: proposed file names
    QString businessName;        // ORAG / ORAG / torag
    QString locality;            // OLOCA / ONCOM / toloca  (operator line of sheets and summary)
    QString province;            // OPR / ONPRO / topr
    QString vatNumber;           // OPIVA / OCF / topiva
    QString reportLocality;      // OLOCA / OSCOM / toloca  (operator printed on the attachment)
    QString reportProvince;      // OPR / OSPRO / topr
};

// From the operator's row of OPE (ZARVA) or COPE (MOVIK) on the sibling connection.
MassOperator MassOperatorFromOpe(const QSqlRecord& ope, const QString& code, bool intermediario);
MassOperator MassOperatorFromCope(const QSqlRecord& cope, const QString& code);
// For a spreadsheet: the operator shown in the operator register.
MassOperator ExcelOperator(const QString& currentOperatorName, const QString& torag, const QString& toloca,
                           const QString& topr, const QString& topiva);

// One customer record.
struct MassRecord {
    QString name;        // as read, untrimmed: ZARVA ARAG, MOVIK VDES, the spreadsheet cell
    QString folderCode;  // ZARVA ACOD, MOVIK ACF; unused for a spreadsheet
    QString folderType;  // ZARVA ATipo (used for intermediaries only)
    // Not empty: the record could not be read as a name (a spreadsheet cell holding a formula
    // without a stored value, ...). It is never searched; the run counts it NON VERIFICATO and its
    // sheet, summary line and log line give this text as the reason.
    QString error;
};

// How an operator run ended, as its documents report it. A run is complete when every record read
// was verified and nothing stopped it; only then does the summary keep its usual title page.
struct MassCounts {
    int read = 0;         // records of the run
    int found = 0;        // verified, found in a list
    int notFound = 0;     // verified, found in none
    int notVerified = 0;  // searched without a trustworthy outcome, in error, or never searched
    bool stopped = false; // "Interrompi", a signal, or the list service gone
    QString reason;       // why the run is incomplete, as the title page says it

    int verified() const { return found + notFound; }
    bool complete() const { return notVerified == 0 && !stopped; }
};

MassRecord ZarvaRecord(const QSqlRecord& customer);  // a row of ANAI or ANAPO
MassRecord MovikRecord(const QSqlRecord& customer);  // a row of CANA

// The choices of the window.
struct MassDocumentOptions {
    bool attachments = false;  // CopiaANA
    bool sheets = false;       // pdfSchede
    bool summary = false;      // pdfRiepilogo
    int namesPerPage = 105;    // summary layout: 105 (option "100 "), 232 or 350
    QString verificationDate;  // DataReg as shown, dd/MM/yyyy
    QString attachmentFolder;  // PosAlle: the folder chosen for a spreadsheet run (RicPosAlle)
    bool openWhenDone = true;  // show each finished document with the desktop's viewer
};

enum class MassDocumentKind { Sheets, Summary };

// First 10 characters of the operator name, trimmed, + "_KIVO-SCHEDE_" or "_KIVO-RIEP_" + year,
// month and day of `date` (dd/MM/yyyy) without leading zeros + ".pdf"; no folder.
QString ProposedDocumentName(const QString& operatorName, const QString& date, MassDocumentKind kind);

// The temporary name a document is written under until it is complete: target + ".part".
QString PendingPdfPath(const QString& target);

// The save dialog of the sheets ("S") or summary ("R") document, with the overwrite question;
// an existing file is deleted once the user confirms. Empty result: the user cancelled (SaveError).
QString SaveDoc(Dialogs& dialogs, const QString& nome, const QString& tipo);

// The attachment folder of a spreadsheet run, chosen through the save dialog; ends with a "/".
// Empty: the user cancelled (the run then makes no attachments).
QString RicPosAlle(Dialogs& dialogs);

class MassDocuments {
public:
    // One operator run. The totals the documents print (pages, names listed) are those of the
    // records actually drawn, so a run stopped early or with failed records still reads true.
    MassDocuments(AppContext& ctx, MassOperator op, MassDocumentOptions options);
    ~MassDocuments();  // drops what is still unfinished
    MassDocuments(const MassDocuments&) = delete;
    MassDocuments& operator=(const MassDocuments&) = delete;

    QString ProposedSheetsName() const;
    QString ProposedSummaryName() const;

    // Begin the documents at the paths SaveDoc returned. Throw KivoError when the file cannot be
    // written.
    void BeginSheets(const QString& path);
    void BeginSummary(const QString& path);

    // The attachment, the sheet page and the summary line of the record just searched, as the
    // options ask; reads ctx.search (Found, RunId, list dates) and the record's INDICE rows. Every
    // part is attempted; when one fails, KivoError names it afterwards (the run logs
    // "ERRORE - <name>: <message>" and goes on).
    void RecordDocuments(const MassRecord& record);

    // The sheet (on stampe/SchedaNV.pdf, with the reason) and the summary line "NON VERIFICATO" of a
    // record that has no outcome to trust; no attachment. Throws KivoError as RecordDocuments.
    void RecordNotVerified(const MassRecord& record, const QString& reason);

    // Folder and file of the record's attachment; creates the folder (MD through ALLEGATI.BAT).
    QString AttachmentPath(const MassRecord& record) const;

    // Ends the sheets document and shows it.
    void EndSheets();
    // Defines the title page's outcome from the run's counts, ends the summary and shows it. A
    // complete run reads "Esito NEGATIVO per tutti i nominativi cercati." or "ATTENZIONE: n
    // NOMINATIVI TROVATI "; an incomplete one shows the banner "VERIFICA INCOMPLETA" in their place,
    // the counts read / verified / found / not verified and the reason.
    void FinishSummary(const MassCounts& counts);
    // Both of the above for the documents that were begun.
    void Finish(const MassCounts& counts);
    // A complete run with `foundCount` records found.
    void Finish(int foundCount);
    // Drops unfinished documents: nothing is left on disk under their temporary or final names.
    void Drop();

    // Final paths of the documents once finished (empty when not written).
    QString sheetsPath() const;
    QString summaryPath() const;

private:
    std::unique_ptr<MassDocumentState> d_;
};
