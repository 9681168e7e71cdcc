#pragma once
// What a re-screening leaves behind: its log, RIVERIFICA.LOG in the program directory (CR LF lines,
// Windows-1252, reopened for every line so that it is complete on disk at every moment, replaced by
// the next run), and the PDF "Nuovi riscontri": per operator and subject, each new hit with its
// list, id and name, the list's dates before and after and its decision if any, then the hits gone.

#include "massa/Rescreening.h"

#include <QDateTime>
#include <QString>

class RescreenLog {
public:
    RescreenLog(const QString& programDir, const QDateTime& now);
    QString path() const { return path_; }

    void started(const ScreeningListDates& current, bool all);
    void change(const RescreenChange& change);
    void failure(const QString& line);
    void stopped(const QString& reason);
    void report(const QString& pdfPath);
    void totals(const RescreenOutcome& outcome);

private:
    void append(const QString& line);

    QString path_;
    QDateTime now_;
};

// The report as HTML for the report engine's PDF writer.
std::string NewHitsReportHtml(const RescreenOutcome& outcome, const QDateTime& now);

// Writes the report to `path` (aside first, then renamed). Throws KivoError.
void WriteNewHitsReport(const RescreenOutcome& outcome, const QString& path, const QDateTime& now);

// "gg/mm/aaaa" of a stored "yyyy-MM-dd" list date; "-" when there is none.
QString ShownListDate(const QString& date);
