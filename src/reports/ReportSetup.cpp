/*
 * Fills a report engine for the outcome and detail prints: each sets a template file, its named
 * parameters, and a dataset query on the program's connection. The operator printed on the reports
 * comes either from the batch command line or from the operator record, which LoadReportOperator
 * stores into ctx.app. SetUpDetailReport reads those stored values, so LoadReportOperator has to
 * run first. Failures are shown as dialogs only outside batch mode.
 */
#include "reports/ReportSetup.h"

#include "data/OperatorRecords.h"
#include "data/SqlText.h"
#include "reports/ListDates.h"

#include <QFileInfo>

namespace {

const QString kConnectionName = QStringLiteral("CONNESSIONE");
const QString kDataset = QStringLiteral("DS");

void SetListDates(ReportEngine& engine, const AppContext& ctx) {
    // The three readable dates go to DTUE, DTUSA and DTTAL in the order ReadableListDates returns
    // them.
    const std::array<QString, 3> dates = ReadableListDates(ctx.search);
    engine.SetParameter(QStringLiteral("DTUE"), dates[0]);
    engine.SetParameter(QStringLiteral("DTUSA"), dates[1]);
    engine.SetParameter(QStringLiteral("DTTAL"), dates[2]);
}

void SetDataset(ReportEngine& engine, const AppContext& ctx, const QString& sql) {
    engine.SetConnection(kConnectionName, ctx.app.Connection);
    engine.SetDatasetSql(kDataset, sql);
    engine.SetConnection(kConnectionName, ctx.app.Connection);
}

// The decision of the hit a detail report shows: what, why, who and when.
void SetDecisionParameters(ReportEngine& engine, const HitDecision& decision) {
    engine.SetParameter(QStringLiteral("PVALUTAZIONE"), decision.decision);
    engine.SetParameter(QStringLiteral("PMOTIVO"), decision.reason);
    engine.SetParameter(QStringLiteral("PVALUTATO_DA"), decision.user);
    engine.SetParameter(QStringLiteral("PVALUTATO_IL"), DecisionTimeForDisplay(decision.dateTime));
}

}  // namespace

bool OperatorFromCommandLine(const AppContext& ctx) {
    const QStringList& arguments = ctx.app.Arguments;
    // The rule is exactly five arguments with a non-empty fourth one; four or six arguments, or a
    // blank fourth, fall back to the operator record.
    return ctx.app.BatchMode && arguments.size() == 5 && !arguments.at(3).isEmpty();
}

bool LoadReportOperator(AppContext& ctx, const QString& title) {
    // The command line has already filled ReportOperatorVat and ReportOperatorLabel, so nothing is
    // read.
    if (OperatorFromCommandLine(ctx))
        return true;
    // An operator code set by the search wins, and an empty one falls back to the current
    // operator.
    const QString code = ctx.search.OperatorCode.isEmpty() ? ctx.app.CurrentOperator : ctx.search.OperatorCode;
    const std::optional<OperatorRecord> row = FindOperator(ctx.app.Connection, code);
    // An unknown code leaves ReportOperatorVat and ReportOperatorLabel unchanged.
    if (!row) {
        ctx.dialogs->message({QStringLiteral("Il codice operatore ") + code +
                                  QStringLiteral(" non risulta registrato in KIVO. Registrare l'operatore per creare "
                                                 "la stampa\nE' possibile utilizzara la voce CARICA OPERATORI da "
                                                 "ZARVA o MOVIK nel menù Funzioni"),
                              title, MessageIcon::Critical});
        return false;
    }
    // Blanks around a stored value (an old record, a sibling's import) never reach the print.
    ctx.app.ReportOperatorVat = row->opiva.trimmed();
    // The label reads orag, then " /  " with two blanks, then oloca, and then opr in brackets.
    ctx.app.ReportOperatorLabel = row->orag.trimmed() + QStringLiteral(" /  ") + row->oloca.trimmed() +
                                  QStringLiteral(" (") + row->opr.trimmed() + u')';
    return true;
}

QString SearchedElementText(const QString& name, const QString& taxCode, const QString& document) {
    // The register's fields start with a blank; what the user typed is printed without it.
    QString text;
    // Each part is added only when it is not blank, and every part after the first begins with a
    // blank: a name " A" and a document " X1" give "Nome = A Documento = X1", while a blank name
    // leaves a leading blank before "Codice Fiscale".
    if (!name.trimmed().isEmpty())
        text = QStringLiteral("Nome = ") + name.trimmed();
    if (!taxCode.trimmed().isEmpty())
        text += QStringLiteral(" Codice Fiscale = ") + taxCode.trimmed();
    if (!document.trimmed().isEmpty())
        text += QStringLiteral(" Documento = ") + document.trimmed();
    return text;
}

void SetUpOutcomeReport(ReportEngine& engine, const AppContext& ctx, const OutcomeReportValues& values) {
    // The template is set first, then the parameters and the dataset, in the same order the detail
    // report keeps.
    SetOutcomeTemplate(engine, ctx);
    SetOutcomeParameters(engine, ctx, values);
}

void SetOutcomeTemplate(ReportEngine& engine, const AppContext& ctx) {
    engine.SetTemplate(ctx.programPath(ctx.search.Found ? QStringLiteral("stampe/KIVO_INDICE.rep")
                                                        : QStringLiteral("stampe/KIVO_NT.rep")));
}

void SetOutcomeParameters(ReportEngine& engine, const AppContext& ctx, const OutcomeReportValues& values) {
    engine.SetParameter(QStringLiteral("PCF"), values.pcf);
    engine.SetParameter(QStringLiteral("PRAG"), values.prag);
    engine.SetParameter(QStringLiteral("PIDRIC"), values.pidric);
    engine.SetParameter(QStringLiteral("PNOME"), values.pnome);
    SetListDates(engine, ctx);
    // The summary line and the dataset use the same runId and decision context, so they describe
    // the same run.
    engine.SetParameter(QStringLiteral("PVALUTAZIONI"),
                        DecisionSummaryLine(ctx.app.Connection, values.runId, values.decisions));
    SetDataset(engine, ctx, OutcomeReportSql(values.runId, values.decisions));
}

void SetUpDetailReport(ReportEngine& engine, const AppContext& ctx, const DetailReportValues& values) {
    engine.SetTemplate(ctx.programPath(QStringLiteral("stampe/KIVO_DETTAGLIO.rep")));
    engine.SetParameter(QStringLiteral("PCF"), ctx.app.ReportOperatorVat);
    engine.SetParameter(QStringLiteral("PRAG"), ctx.app.ReportOperatorLabel);
    engine.SetParameter(QStringLiteral("PIDRIC"), ctx.search.RunId);
    SetListDates(engine, ctx);
    engine.SetParameter(QStringLiteral("PNOME"), values.name);
    engine.SetParameter(QStringLiteral("PDB"), values.list);
    engine.SetParameter(QStringLiteral("PDBI"), values.entryId);
    SetDecisionParameters(engine, DetailHitDecision(ctx));
    // The run id is quoted with SqlQuote before it goes into the query, and the rows come in
    // IDRICP order.
    SetDataset(engine, ctx,
               QStringLiteral("SELECT * FROM DETTAGLIO WHERE IDRIC= ") + SqlQuote(ctx.search.RunId) +
                   QStringLiteral(" ORDER BY IDRICP"));
}

void TellPrintFailure(AppContext& ctx, const KivoError& error, const QString& title) {
    // Batch mode shows nothing here; the caller reports the failure itself.
    if (ctx.app.BatchMode)
        return;
    ctx.dialogs->message({QStringLiteral("Errore num. %1 %2").arg(error.number).arg(error.description), title,
                          MessageIcon::Critical});
}
