#pragma once
// The progress of kivo-verifica on standard error: a bar redrawn in place on a terminal, otherwise
// (a log file, a night job) one line per operator and one every 1,000 records.

#include "massa/MassaRun.h"

#include <cstdio>

class StderrProgress : public MassaProgress {
public:
    explicit StderrProgress(std::FILE* out);

    void operatorStarted(const QString& orag) override;
    void recordsCounted(int total) override;
    void recordStarted(int done, int total) override;
    // Ends a bar's line before other messages follow.
    void finish();

private:
    void drawBar(int done, int total);

    std::FILE* out_;
    bool terminal_;
    bool barOpen_ = false;
};
