// Proposed file names, the save and folder dialogs, and where each record's attachment goes.
#include "MassDocumentsTestSupport.h"

#include "platform/KivoError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The operator name is cut to ten characters and then trimmed, and the date is written as year,
// month and day without leading zeros: "ALFA TRASPORTI SRL" becomes "ALFA TRASP", and 09/11/2012
// becomes 2012119.
TEST(MassDocumentNames, ProposedNamesCarryOperatorAndDate)
{
    struct Case {
        const char* operatorName;
        const char* date;
        MassDocumentKind kind;
        const char* expected;
    };
    // "ALFA      TRASPORTI" cut to ten characters leaves "ALFA" and six blanks, which trim to
    // "ALFA"; "S.A.S. A/B\\C" is cut to "S.A.S. A/B" and its slash becomes a blank, so the
    // proposal holds no folder separator.
    const Case cases[] = {
        {"ALFA TRASPORTI SRL", "09/11/2012", MassDocumentKind::Sheets, "ALFA TRASP_KIVO-SCHEDE_2012119.pdf"},
        {"ALFA TRASPORTI SRL", "09/11/2012", MassDocumentKind::Summary, "ALFA TRASP_KIVO-RIEP_2012119.pdf"},
        {"  BETA SPA", "25/12/2013", MassDocumentKind::Sheets, "BETA SPA_KIVO-SCHEDE_20131225.pdf"},  // cut, then trimmed
        {"ALFA      TRASPORTI", "01/01/2020", MassDocumentKind::Summary, "ALFA_KIVO-RIEP_202011.pdf"},
        {"S.A.S. A/B\\C", "01/01/2020", MassDocumentKind::Sheets, "S.A.S. A B_KIVO-SCHEDE_202011.pdf"},  // no path
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposedDocumentName(QString::fromUtf8(c.operatorName), QLatin1String(c.date), c.kind),
                  QString::fromUtf8(c.expected))
            << c.operatorName;
}

TEST_F(MassDocumentsTest, CancelledSaveDialogReturnsNothing)
{
    // No answer is scripted, so each save dialog comes back cancelled; the third argument picks
    // the SCHEDE or RIEPILOGO ending of the dialog title.
    EXPECT_TRUE(SaveDoc(dialogs, QStringLiteral("X_KIVO-SCHEDE_2012119.pdf"), QStringLiteral("S")).isEmpty());
    EXPECT_TRUE(SaveDoc(dialogs, QStringLiteral("X_KIVO-RIEP_2012119.pdf"), QStringLiteral("R")).isEmpty());
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("Indica dove salvare il listato di riepilgoo (SCHEDE)"));
    EXPECT_EQ(dialogs.saveRequests[0].proposal, QStringLiteral("X_KIVO-SCHEDE_2012119.pdf"));
    EXPECT_EQ(dialogs.saveRequests[1].title, QStringLiteral("Indica dove salvare il listato di riepilgoo (RIEPILOGO)"));
    // A cancelled save raises no message.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MassDocumentsTest, ExistingFileIsReplacedOnlyAfterYes)
{
    const QString path = outPath(QStringLiteral("old.pdf"));
    // The file is written first, so the path given as the first answer names a file that already
    // exists.
    program.writeFile(QStringLiteral("old.pdf"), "old");
    // No: the dialog comes back with the same proposal; then Yes deletes the old file.
    dialogs.answerNextSave(path);
    dialogs.answerNextMessage(MessageAnswer::No);
    dialogs.answerNextSave(path);
    dialogs.answerNextMessage(MessageAnswer::Yes);
    // Scripted answers are used in order (save, No, save, Yes), and only after Yes does SaveDoc
    // return the path.
    EXPECT_EQ(SaveDoc(dialogs, QStringLiteral("PROPOSTA.pdf"), QStringLiteral("R")), path);
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveRequests[1].proposal, QStringLiteral("PROPOSTA.pdf"));
    // The dialog's own overwrite prompt is off, so the user is asked only once.
    EXPECT_FALSE(dialogs.saveRequests[0].confirmOverwrite);  // one question, ours, not the dialog's too
    ASSERT_EQ(dialogs.messages.size(), 2u);
    const MessageRequest& question = dialogs.messages[0];
    EXPECT_EQ(question.text, QStringLiteral(" Il file ") + path + QStringLiteral(" esiste già.  Vuoi sostituire il file esistente?"));
    EXPECT_EQ(question.title, QStringLiteral("Salva Documento PDF"));
    EXPECT_EQ(question.icon, MessageIcon::Information);
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    // No is the default button, so accepting the default never replaces the file.
    EXPECT_EQ(question.defaultButton, MessageAnswer::No);
    // After Yes the old file is deleted before SaveDoc returns.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(MassDocumentsTest, AttachmentFolderIsTheChosenFilesFolder)
{
    dialogs.answerNextSave(outPath(QStringLiteral("ALLEGATI/SELEZIONA LA DIRECTORY DI SALVATAGGIO")));
    // The answer is a file path inside ALLEGATI; RicPosAlle keeps its folder with a trailing slash
    // and drops the proposed placeholder name.
    EXPECT_EQ(RicPosAlle(dialogs), outPath(QStringLiteral("ALLEGATI/")));
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("Indica dove salvare il documento PDF per ogni nome cercato"));
    EXPECT_EQ(dialogs.saveRequests[0].proposal, QStringLiteral("SELEZIONA LA DIRECTORY DI SALVATAGGIO"));
    // The second call has no scripted answer, so the dialog is cancelled and the result is an
    // empty string.
    EXPECT_TRUE(RicPosAlle(dialogs).isEmpty());  // cancelled
}

TEST_F(MassDocumentsTest, AttachmentPathBySource)
{
    const QString root = outPath(QStringLiteral("radice/"));
    ctx.sibling.attachmentsRoot = root;
    MassOperator intermediary;
    intermediary.source = MassSource::ZARVA;
    intermediary.code = QStringLiteral("7");
    intermediary.intermediario = true;
    MassOperator zarva = intermediary;
    zarva.intermediario = false;
    MassOperator movik;
    movik.source = MassSource::MOVIK;
    movik.code = QStringLiteral("12345 ");
    MassOperator excel = op;

    struct Case {
        // Holds a reference, which is valid because the operators declared above outlive the cases
        // array.
        const MassOperator& op;
        MassRecord record;
        QString expected;
    };
    // Record fields are trimmed before use. An intermediary ZARVA operator with code 7 gives the
    // folder "OP7A" followed by the third field and then the second, making "OP7A0342"; without
    // the intermediary flag only the second field follows. MOVIK trims the code "12345 " to
    // "OP12345" and adds a subfolder made of "A" and the second field. A spreadsheet operator uses
    // the chosen folder, and in the name quotes and apostrophes become backquotes while slashes
    // and backslashes become blanks.
    const Case cases[] = {
        {intermediary, {QStringLiteral("ROSSI MARIO"), QStringLiteral(" 42 "), QStringLiteral(" 03 ")},
         root + QStringLiteral("OP7A0342/VERIFICA_ROSSI MARIO.PDF")},
        {zarva, {QStringLiteral("ROSSI MARIO"), QStringLiteral("42"), QStringLiteral("03")},
         root + QStringLiteral("OP7A42/VERIFICA_ROSSI MARIO.PDF")},
        {movik, {QStringLiteral("BIANCHI"), QStringLiteral("AAABBB80A01H501C"), {}},
         root + QStringLiteral("OP12345/AAAABBB80A01H501C/VERIFICA_BIANCHI.PDF")},
        {excel, {QStringLiteral(" O'BRIEN/SMITH "), {}, {}}, outPath(QStringLiteral("scelta/VERIFICA_O`BRIEN SMITH.PDF"))},
        {excel, {QStringLiteral("\"ACME\" \\ SPA"), {}, {}}, outPath(QStringLiteral("scelta/VERIFICA_`ACME`   SPA.PDF"))},
    };
    for (const Case& c : cases) {
        MassDocumentOptions o = options(false, false);
        o.attachments = true;
        o.attachmentFolder = outPath(QStringLiteral("scelta/"));
        MassDocuments docs(ctx, c.op, o);
        const QString path = docs.AttachmentPath(c.record);
        EXPECT_EQ(path, c.expected) << c.record.name.toStdString();
        // AttachmentPath creates the folder as well as building the file name.
        EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir()) << "folder made for " << path.toStdString();
    }
}

TEST_F(MassDocumentsTest, AttachmentWithoutARootFolderIsRefused)
{
    // A sibling without an attachment root, a spreadsheet without a chosen folder.
    ctx.sibling.attachmentsRoot.clear();
    MassOperator zarva;
    zarva.source = MassSource::ZARVA;
    zarva.code = QStringLiteral("7");
    for (const MassOperator& owner : {zarva, op}) {
        MassDocumentOptions o = options(false, false);
        o.attachments = true;
        MassDocuments docs(ctx, owner, o);
        EXPECT_THROW(docs.AttachmentPath({QStringLiteral("ROSSI"), QStringLiteral("42"), {}}), KivoError);
    }
    // The refusal comes before any folder is made, so no relative "OP7A42" appears in the working
    // directory.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("OP7A42"))));
}

TEST_F(MassDocumentsTest, AttachmentIsTheOutcomeReportOfTheRecord)
{
    MassDocumentOptions o = options(false, false);
    o.attachments = true;
    o.attachmentFolder = outPath(QStringLiteral("scelta/"));
    MassDocuments docs(ctx, op, o);
    // Only the first record's search finds these two names; the second record's page must not show
    // them, so hits do not carry over from one record to the next.
    searched({QStringLiteral("OSAMA TEST"), QStringLiteral("ABU TEST")});
    docs.RecordDocuments({QStringLiteral("O'BRIEN/SMITH"), {}, {}});
    searched({});
    docs.RecordDocuments({QStringLiteral("VERDI"), {}, {}});

    const QString found = outPath(QStringLiteral("scelta/VERIFICA_O`BRIEN SMITH.PDF"));
    const QString notFound = outPath(QStringLiteral("scelta/VERIFICA_VERDI.PDF"));
    ASSERT_TRUE(QFileInfo::exists(found));
    ASSERT_TRUE(QFileInfo::exists(notFound));
    EXPECT_TRUE(QpdfChecks(found));
    EXPECT_TRUE(QpdfChecks(notFound));
    const QString text = PageText(found, 1);
    // The page shows the name as typed rather than the cleaned file name, along with each hit and
    // the operator details set up by the fixture.
    for (const char* part : {"O'BRIEN/SMITH", "ABU TEST", "OSAMA TEST", "01234567890", "ALFA TRASPORTI SRL / MILANO (MI)", "09/11/2012"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
    EXPECT_FALSE(PageText(notFound, 1).contains(QStringLiteral("OSAMA TEST")));
}

TEST_F(MassDocumentsTest, AttachmentThatCannotBeWrittenIsReportedAndTheRestGoesOn)
{
    // A plain file named "unfile" makes it impossible to create the folder below it, so writing
    // the attachment fails.
    program.writeFile(QStringLiteral("unfile"), "x");  // a file where the folder should be
    MassDocumentOptions o = options(true, true);
    o.attachments = true;
    o.attachmentFolder = outPath(QStringLiteral("unfile/sotto/"));
    MassDocuments docs(ctx, op, o);
    docs.BeginSheets(outPath(QStringLiteral("schede.pdf")));
    docs.BeginSummary(outPath(QStringLiteral("riep.pdf")));
    searched({});
    // RecordDocuments throws for the attachment, yet the run still goes on to Finish.
    EXPECT_THROW(docs.RecordDocuments({QStringLiteral("VERDI"), {}, {}}), KivoError);
    docs.Finish(0);
    // The sheet and the summary line of the record are there all the same.
    EXPECT_TRUE(PageText(outPath(QStringLiteral("schede.pdf")), 1).contains(QStringLiteral("VERDI")));
    EXPECT_TRUE(PageText(outPath(QStringLiteral("riep.pdf")), 2).contains(QStringLiteral("VERDI Negativo")));
}
