#pragma once
// Helpers of the documents tests: a program directory with its templates and database, the outcome
// of a record's search as NameSearch leaves it, and the words of a written PDF with their places.

#include "massa/MassDocuments.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

// A word as pdftotext -bbox reads it: page from 1, box in points from the top-left corner.
struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};
std::vector<PdfWord> PdfWords(const QString& path);
// The first word equal to `text` (on `page`, or on any page when 0); a word with page 0 when missing.
PdfWord FindWord(const std::vector<PdfWord>& words, const QString& text, int page = 0);
// The word starting with `lead` on `page`, joined when it is just `lead` with the word that starts where it ends on the same line (text
// drawn in two pieces, such as a page number and its total); page 0 when `lead` is missing.
PdfWord JoinedWord(const std::vector<PdfWord>& words, const QString& lead, int page);
// x (in centimetres) of every word equal to `text` on `page`, left to right.
std::vector<double> WordColumns(const std::vector<PdfWord>& words, const QString& text, int page);
QString PageText(const QString& path, int page);  // pdftotext of one page, blanks folded
int PdfPages(const QString& path);
bool QpdfChecks(const QString& path);
// Share of the pixels inside the word's box (rendered at 72 dpi) that are clearly red.
double RedShare(const QString& path, const PdfWord& word);

constexpr double kPointsPerCm = 72.0 / 2.54;

class MassDocumentsTest : public ::testing::Test {
protected:
    MassDocumentsTest();

    // What NameSearch leaves behind for one record: its hits in INDICE under a new run id.
    void searched(const QStringList& hitNames);
    MassDocumentOptions options(bool sheets, bool summary, int namesPerPage = 105) const;
    QString outPath(const QString& name) const { return program.filePath(name); }

    TempProgramDir program;
    ScriptedDialogs dialogs;
    AppContext ctx;
    MassOperator op;
    int searches = 0;
};
