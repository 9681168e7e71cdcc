#pragma once
// VERIFICA_DI_MASSA.LOG, the log of a mass verification: CR LF lines, Windows-1252, reopened for
// every line so that it is complete on disk at every moment of the run.

#include "massa/MassaSources.h"

#include <QString>

struct MassaTotals {
    int processed = 0;  // NumEla
    int found = 0;      // NumTro
    int notFound = 0;   // NumNTro
    int failed = 0;     // records whose search, documents or statement failed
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
    void failedRecord(const QString& name, const QString& message);
    void interrupted();
    // The totals of one operator run (or of the spreadsheet run).
    void totals(const MassaTotals& totals);

private:
    void append(const QString& line);

    QString path_;
};

// The caption of the source in the log's heading.
QString MassaHeading(MassSource source);
