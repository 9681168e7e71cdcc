#pragma once
// The decisions beside the hits of an outcome: the hit key of the search the outcome window shows,
// the statement pieces that list each hit's current decision (grid and report), the count line
// of the outcome report and the decision the detail report prints.

#include "data/HitDecisions.h"
#include "startup/AppContext.h"

#include <QString>

// Captions of the outcome grid's decision columns.
extern const QString kDecisionCaption;      // "Valutazione"
extern const QString kReasonCaption;        // "Motivo"
extern const QString kCarriedOverCaption;   // "Riportata dal": set when the decision comes from an earlier search

// The hit (list, id) of the search the outcome window shows: its operator and searched text.
HitKey OutcomeHitKey(const AppContext& ctx, const QString& list, const QString& listId);

// Whose decisions the outcome window shows: the operator and normalised searched text of its
// search. None in the batch modes, which keep no decisions.
struct OutcomeDecisionContext {
    QString operatorCode;
    QString subject;
};
std::optional<OutcomeDecisionContext> OutcomeDecisionsOf(const AppContext& ctx);

// ", <decision> AS [Valutazione], <date> AS [Riportata dal], <reason> AS [Motivo]" for a statement
// over INDICE listing the hits of the outcome window's search.
QString OutcomeGridDecisionColumns(const AppContext& ctx);

// The outcome report's rows: every INDICE column of the run, then each hit's current decision
// (valutazione) and its reason, user and date as one text (nota_valutazione). Without a decision
// context (the batch modes) every hit reads "Da verificare".
QString OutcomeReportSql(const QString& runId, const std::optional<OutcomeDecisionContext>& decisions);
// "Valutazioni: N falsi positivi, N corrispondenze confermate, N da verificare" over those rows.
QString DecisionSummaryLine(const Database& db, const QString& runId,
                            const std::optional<OutcomeDecisionContext>& decisions);

// The current decision of the hit the detail window shows (Da verificare when never decided, or in
// the batch modes).
HitDecision DetailHitDecision(const AppContext& ctx);

// "dd/MM/yyyy HH:mm" of a stored decision time, as windows and reports show it.
QString DecisionTimeForDisplay(const QString& storedTime);
