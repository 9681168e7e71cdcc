#pragma once
// VERIFICA_DI_MASSA.LOG, the log of a mass verification: CR LF lines, Windows-1252, reopened for
// every line so that it is complete on disk at every moment of the run.

#include "massa/MassaSources.h"

#include <QString>
#include <QStringList>

// The counts of one operator run as its documents report them, and the records taken in turn.
struct MassaTotals : MassCounts {
    int processed = 0;  // NumEla: records taken in turn (searched, or in error before a search)
};

class MassaLog {
public:
    // The log of the program directory: programDir + "/VERIFICA_DI_MASSA.LOG".
    explicit MassaLog(const QString& programDir);

    QString path() const { return path_; }

    // Replaces any earlier log with the start block and the source heading, then the date block.
    // `spreadsheetName` is the workbook's file name without its folder (spreadsheet source only).
    void start(MassSource source, const QString& spreadsheetName, const QString& today);
    void operatorBlock(const QString& orag);
    // How many rows of the spreadsheet were read, taken and skipped (after the heading).
    void spreadsheetRows(const QString& summary);
    void foundRecord(const QString& name);
    // "NON VERIFICATO - <name>: <reason>": a record without an outcome to trust.
    void notVerifiedRecord(const QString& name, const QString& reason);
    // "ERRORE - <name>: <message>": something other than the search failed (a document, a statement).
    void failedRecord(const QString& name, const QString& message);
    void interrupted(const QString& how);
    // The totals of one operator run (or of the spreadsheet run). An incomplete run adds the records
    // read, those not verified and the line "VERIFICA INCOMPLETA - <reason>"; a complete one keeps
    // the three usual lines only.
    void totals(const MassaTotals& totals);
    // Operators a stopped run never reached.
    void operatorsNotVerified(const QStringList& codes);

private:
    void append(const QString& line);

    QString path_;
};

// The caption of the source in the log's heading.
QString MassaHeading(MassSource source);
