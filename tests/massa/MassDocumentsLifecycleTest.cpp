// Documents are written aside and renamed when complete; dropped ones leave nothing; interrupted
// runs finish what they began; the finished file is the one shown.
#include "MassDocumentsTestSupport.h"

#include "platform/KivoError.h"
#include "support/RefusingDesktop.h"
#include "support/UrlRecorder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Lists every regular file sorted by name, so temporary ".part" files are counted as well as
// finished PDFs.
QStringList PdfFilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST_F(MassDocumentsTest, DocumentsAreWrittenAsideUntilComplete)
{
    const QString sheets = outPath(QStringLiteral("out/schede.pdf"));
    const QString summary = outPath(QStringLiteral("out/riep.pdf"));
    QDir().mkpath(outPath(QStringLiteral("out")));
    MassDocumentOptions o = options(true, true);
    o.openWhenDone = true;
    // Records the local files the run asks to open, so the test can check which documents would be
    // shown and in what order.
    UrlRecorder opened{{QStringLiteral("file")}};
    {
        MassDocuments docs(ctx, op, o);
        docs.BeginSheets(sheets);
        docs.BeginSummary(summary);
        // searched sets the names the next record's search returns; an empty list gives a negative
        // outcome, as the "VERDI Negativo" summary lines in other tests show.
        searched({});
        docs.RecordDocuments({QStringLiteral("VERDI"), {}, {}});
        // Mid-run, only the temporary files exist: a killed run leaves no PDF under the final names.
        EXPECT_EQ(PdfFilesIn(outPath(QStringLiteral("out"))), (QStringList{QStringLiteral("riep.pdf.part"), QStringLiteral("schede.pdf.part")}));
        searched({QStringLiteral("UNO")});
        docs.RecordDocuments({QStringLiteral("NERI"), {}, {}});
        docs.Finish(1);
        // After Finish the reported paths are the final names, without the ".part" suffix.
        EXPECT_EQ(docs.sheetsPath(), sheets);
        EXPECT_EQ(docs.summaryPath(), summary);
    }
    EXPECT_EQ(PdfFilesIn(outPath(QStringLiteral("out"))), (QStringList{QStringLiteral("riep.pdf"), QStringLiteral("schede.pdf")}));
    EXPECT_TRUE(QpdfChecks(sheets));
    EXPECT_TRUE(QpdfChecks(summary));
    // The sheets are opened before the summary, each under its final name.
    EXPECT_EQ(opened.localFiles(), (QStringList{sheets, summary}));
}

// No PDF viewer: each finished document is still complete, and the user is told which one could not
// be shown.
TEST_F(MassDocumentsTest, ADocumentThatCannotBeShownIsReported)
{
    const QString sheets = outPath(QStringLiteral("schede.pdf"));
    MassDocumentOptions o = options(true, false);
    o.openWhenDone = true;
    // Refuses every request to open a file URL, so the open after Finish fails.
    RefusingDesktop desktop({QStringLiteral("file")});
    MassDocuments docs(ctx, op, o);
    docs.BeginSheets(sheets);
    searched({});
    docs.RecordDocuments({QStringLiteral("VERDI"), {}, {}});
    docs.Finish(0);
    EXPECT_TRUE(QpdfChecks(sheets));
    // Exactly one message is expected because only the sheets document was begun; if the count is
    // wrong, the joined texts are printed.
    ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Elaborazione di Massa"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Impossibile aprire il file")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(sheets));
}

TEST_F(MassDocumentsTest, DroppedDocumentsLeaveNothing)
{
    QDir().mkpath(outPath(QStringLiteral("out")));
    {
        MassDocuments docs(ctx, op, options(true, true));
        docs.BeginSheets(outPath(QStringLiteral("out/schede.pdf")));
        docs.BeginSummary(outPath(QStringLiteral("out/riep.pdf")));
        searched({});
        docs.RecordDocuments({QStringLiteral("VERDI"), {}, {}});
        // Drop removes both temporary files at once, before anything is renamed.
        docs.Drop();
        EXPECT_TRUE(PdfFilesIn(outPath(QStringLiteral("out"))).isEmpty());
        // A document begun after Drop is never finished, so the destructor must remove its ".part"
        // file too.
        docs.BeginSheets(outPath(QStringLiteral("out/altro.pdf")));
    }  // going out of scope drops too
    EXPECT_TRUE(PdfFilesIn(outPath(QStringLiteral("out"))).isEmpty());
}

TEST_F(MassDocumentsTest, InterruptedRunFinishesWithTheRecordsDone)
{
    const QString sheets = outPath(QStringLiteral("schede.pdf"));
    const QString summary = outPath(QStringLiteral("riep.pdf"));
    MassDocuments docs(ctx, op, options(true, true));
    docs.BeginSheets(sheets);
    docs.BeginSummary(summary);
    for (const char* name : {"VERDI", "NERI"}) {
        searched({});
        docs.RecordDocuments({QString::fromLatin1(name), {}, {}});
    }
    docs.Finish(0);
    ASSERT_TRUE(QpdfChecks(sheets));
    ASSERT_TRUE(QpdfChecks(summary));
    EXPECT_EQ(PdfPages(sheets), 2);
    EXPECT_EQ(PdfPages(summary), 2);
    // The summary's first page is its title page and the record lines follow, so two records give
    // two pages with NERI, the second record, on page 2.
    EXPECT_TRUE(PageText(summary, 2).contains(QStringLiteral("NERI Negativo")));
    // Totals are those of the records done, however many the run had planned.
    const auto sheetWords = PdfWords(sheets);
    EXPECT_EQ(JoinedWord(sheetWords, QStringLiteral("1/"), 1).text, QStringLiteral("1/2"));
    EXPECT_EQ(JoinedWord(sheetWords, QStringLiteral("2/"), 2).text, QStringLiteral("2/2"));
    const auto summaryWords = PdfWords(summary);
    EXPECT_EQ(JoinedWord(summaryWords, QStringLiteral("1/"), 1).text, QStringLiteral("1/2"));
    EXPECT_EQ(JoinedWord(summaryWords, QStringLiteral("2/"), 2).text, QStringLiteral("2/2"));
    EXPECT_TRUE(PageText(summary, 1).contains(QStringLiteral("Nominativi verificati: 2 ")));
}

TEST_F(MassDocumentsTest, SummaryWithoutRecordsIsItsTitlePage)
{
    const QString summary = outPath(QStringLiteral("riep.pdf"));
    MassDocuments docs(ctx, op, options(false, true));
    docs.BeginSummary(summary);
    // With no record at all, the summary still finishes as a valid one-page PDF that states every
    // search was negative.
    docs.Finish(0);
    ASSERT_TRUE(QpdfChecks(summary));
    EXPECT_EQ(PdfPages(summary), 1);
    EXPECT_TRUE(PageText(summary, 1).contains(QStringLiteral("Esito NEGATIVO per tutti i nominativi cercati.")));
}

TEST_F(MassDocumentsTest, DocumentThatCannotBeCreatedIsReported)
{
    MassDocuments docs(ctx, op, options(true, true));
    // The folder "manca" does not exist and is not created, so BeginSheets throws KivoError.
    EXPECT_THROW(docs.BeginSheets(outPath(QStringLiteral("manca/schede.pdf"))), KivoError);
    // The run may go on with the other document; the failed one is not written at all.
    docs.BeginSummary(outPath(QStringLiteral("riep.pdf")));
    searched({});
    docs.RecordDocuments({QStringLiteral("VERDI"), {}, {}});
    docs.Finish(0);
    // The failed document keeps no path, while the summary is written as usual.
    EXPECT_TRUE(docs.sheetsPath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outPath(QStringLiteral("manca"))));
    EXPECT_TRUE(QpdfChecks(outPath(QStringLiteral("riep.pdf"))));
}

