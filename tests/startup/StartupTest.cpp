// The start-up routine's good paths: editions, version texts, personalised mode, command lines.
#include "StartupFixture.h"

#include <QDir>

namespace {

// Adds nothing to the fixture; it only gives these tests their own name.
class Startup : public StartupFixture {};

TEST_F(Startup, NoConfigurationFileIsTheSingleUserEditionInInteractiveMode)
{
    // With no configuration file every setting takes its default.
    QFile::remove(program->iniPath());
    ASSERT_TRUE(start());
    EXPECT_EQ(ctx.app.ConnectionString, jetString());
    EXPECT_EQ(ctx.app.VersionText, QStringLiteral("Versione 1.0 - Monoutente"));
    EXPECT_EQ(ctx.app.ReleaseText, QStringLiteral("Release 1.2.7 - 9 Novembre 2012"));
    EXPECT_EQ(ctx.app.FocusColour, QColor(255, 255, 192));
    EXPECT_EQ(ctx.app.FieldColour, QColor(255, 255, 255));
    EXPECT_FALSE(ctx.app.BatchMode);
    EXPECT_TRUE(ctx.app.Arguments.isEmpty());
    EXPECT_TRUE(ctx.app.Connection.isOpen());
    // The help file is looked up under the program folder.
    EXPECT_EQ(ctx.helpFile, program->filePath(QStringLiteral("help/index.html")));
    EXPECT_EQ(mainWindowShown, 1);
    EXPECT_EQ(batchRuns, 0);
    // An interactive start writes the own connection file; without PC=Y it writes no result file
    // and no command file.
    EXPECT_TRUE(ownConnectionFileWritten());
    EXPECT_FALSE(program->exists(QStringLiteral("VERIFICA_KIVO.TXT")));
    EXPECT_FALSE(program->exists(QStringLiteral("ALLEGATI.BAT")));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Startup, VersionTexts)
{
    struct Case {
        QString ini;
        QString versionText;
    };
    // PC=P still gives the single-user text even when PNC is set; only PC=Y uses the PNC name.
    const Case cases[] = {
        {QStringLiteral("[opzioni]\nTipoDb=N\n"), QStringLiteral("Versione 1.0 - Monoutente")},
        {QStringLiteral("[opzioni]\nPC=P\nPNC=Studio\n"), QStringLiteral("Versione 1.0 - Monoutente")},
        {QStringLiteral("[opzioni]\nPC=Y\nPNC=Studio Rossi\n"), QStringLiteral("Ver 1.0 - Personalizzazione Studio Rossi")},
        // 60 characters: the first 50 ("Studio" + 43 x + one blank), trimmed.
        {QStringLiteral("[opzioni]\nPC=Y\nPNC=Studio") + QString(43, u'x') + QStringLiteral(" abcdefghijk\n"),
         QStringLiteral("Ver 1.0 - Personalizzazione Studio") + QString(43, u'x')},
    };
    for (const Case& c : cases) {
        // Each case replaces the configuration before its own start.
        useProgram(c.ini);
        ASSERT_TRUE(start()) << c.ini.toStdString();
        EXPECT_EQ(ctx.app.VersionText, c.versionText);
    }
}

TEST_F(Startup, PersonalisedModeStartsTheResultFileAndMakesThePdfFolder)
{
    // An absolute PDA path inside the program folder that does not exist yet.
    const QString pda = program->filePath(QStringLiteral("Pdf/Batch"));
    program->writeIni(QStringLiteral("[opzioni]\nPC=Y\nPDA=") + pda + u'\n');
    // A result file left from an earlier run; the start rewrites it from its first line, so the
    // old ESITO and PDF lines must disappear.
    program->writeFile(QStringLiteral("VERIFICA_KIVO.TXT"), "LANCIO=OK\r\nESITO=1\r\nPDF=vecchio.pdf\r\n");
    ASSERT_TRUE(start());
    // The second line records the folder that was made.
    EXPECT_EQ(resultFile(), "LANCIO=OK\r\nCreata directory: " + pda.toUtf8() + "\r\n");
    // ALLEGATI.BAT holds one MD command with the path in quotes and a CRLF line end.
    EXPECT_EQ(program->readFile(QStringLiteral("ALLEGATI.BAT")), "MD \"" + pda.toUtf8() + "\"\r\n");
    EXPECT_TRUE(QFileInfo(pda).isDir());
    EXPECT_EQ(mainWindowShown, 1);  // no command line: the main window opens as usual
}

TEST_F(Startup, PersonalisedModeWithAnExistingPdfFolderRunsNoCommand)
{
    // The relative PDA name refers to a folder that the test program folder is expected to have
    // already, so nothing is made and no command file is written.
    useProgram(QStringLiteral("[opzioni]\nPC=Y\nPDA=ALLEGATI\n"));
    ASSERT_TRUE(start());
    EXPECT_EQ(resultFile(), QByteArray("LANCIO=OK\r\n"));
    EXPECT_FALSE(program->exists(QStringLiteral("ALLEGATI.BAT")));
}

TEST_F(Startup, OtherModesWriteNoResultFile)
{
    // Only an uppercase Y counts: "y", "P" and "N" write no result file and make no folder.
    for (const char* pc : {"P", "y", "N"}) {
        useProgram(QStringLiteral("[opzioni]\nPC=") + QLatin1String(pc) + QStringLiteral("\nPDA=nuova\n"));
        ASSERT_TRUE(start());
        EXPECT_FALSE(program->exists(QStringLiteral("VERIFICA_KIVO.TXT"))) << pc;
        EXPECT_FALSE(program->exists(QStringLiteral("nuova"))) << pc;
    }
}

TEST_F(Startup, ConfiguredResultFileThatCannotBeWrittenFallsBack)
{
    // PNL names a result file inside a folder that does not exist.
    useProgram(QStringLiteral("[opzioni]\nPC=Y\nPNL=manca/RIS.TXT\n"));
    ASSERT_TRUE(start());
    // The start falls back to VERIFICA_KIVO.TXT in the program folder, and the line after LANCIO
    // logs the configured path with error 76.
    EXPECT_EQ(ctx.app.ResultFilePath, program->filePath(QStringLiteral("VERIFICA_KIVO.TXT")));
    EXPECT_TRUE(resultFile().startsWith("LANCIO=OK\r\nLOG: manca/RIS.TXT - Errore 76 "));
}

TEST_F(Startup, CommandLineChoosesTheMode)
{
    struct Case {
        const char* commandLine;
        int batchRuns;
        int arguments;
    };
    // A line of blanks counts as empty and opens the window; "A,,B" splits on commas into three
    // arguments, the middle one empty, and runs the batch once.
    for (const Case& c : {Case{"", 0, 0}, Case{"     ", 0, 0}, Case{"ROSSI", 1, 1}, Case{"A,,B", 1, 3}}) {
        // The counters are reset for each case, because the fixture keeps them across starts.
        mainWindowShown = batchRuns = 0;
        ASSERT_TRUE(start(QString::fromLatin1(c.commandLine)));
        EXPECT_EQ(batchRuns, c.batchRuns) << c.commandLine;
        EXPECT_EQ(mainWindowShown, 1 - c.batchRuns) << c.commandLine;
        EXPECT_EQ(ctx.app.Arguments.size(), c.arguments) << c.commandLine;
        EXPECT_FALSE(ctx.app.BatchMode);  // the batch mode sets it itself
    }
}

TEST_F(Startup, BatchFindsEverythingReadyAndTheResultFileStarted)
{
    useProgram(QStringLiteral("[opzioni]\nPC=Y\n"));
    // The lambda runs inside start(), so these checks see the state at the moment the batch
    // begins.
    batch = [this](AppContext& c) {
        // The database is open, the own connection file written, the first result line on disk.
        EXPECT_TRUE(c.app.Connection.isOpen());
        EXPECT_TRUE(ownConnectionFileWritten());
        EXPECT_EQ(resultFile(), QByteArray("LANCIO=OK\r\n"));
        // Arguments are split on commas only: leading and trailing blanks stay, as in " RAG" and
        // "NOME ".
        EXPECT_EQ(c.app.Arguments, (QStringList{QStringLiteral("CF"), QStringLiteral(" RAG"), QStringLiteral("NOME ")}));
    };
    ASSERT_TRUE(start(QStringLiteral("CF, RAG,NOME ")));
    EXPECT_EQ(batchRuns, 1);
}

// A PDF folder that cannot be made (a file stands in the way) is logged; the program starts all the
// same, interactive or batch, and the batch's own save reports the rest.
TEST_F(Startup, PdfFolderThatCannotBeMadeIsLoggedAndStartupGoesOn)
{
    // Run once with an empty command line (interactive) and once with three arguments (batch).
    for (const QString& commandLine : {QString(), QStringLiteral("CF,RAG,NOME")}) {
        useProgram(QStringLiteral("[opzioni]\nPC=Y\nPDA=blocco/pdf\n"));
        // A plain file named blocco keeps the folder blocco/pdf from being made.
        program->writeFile(QStringLiteral("blocco"), "x");
        mainWindowShown = batchRuns = 0;
        ASSERT_TRUE(start(commandLine));
        EXPECT_EQ(mainWindowShown + batchRuns, 1);
        // The log line gives the configured relative path, and no dialog is shown.
        EXPECT_EQ(resultFile(), QByteArray("LANCIO=OK\r\nImpossibile creare la directory: blocco/pdf\r\n"));
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(program->readFile(QStringLiteral("blocco")), QByteArray("x"));
    }
}

// The ASSERT returns from this void helper on failure; the file is flushed and closed when QFile
// goes out of scope.
void WriteTextFileForTest(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct UnpublishableCase {
    const char* what;
    bool personalised;
};

// The own connection file cannot be written (the Windows directory is a file, or the program
// directory is too long for the scrambled line): the program starts anyway, says so once (a
// message, or a result file line in personalised mode) and leaves no stale file for the siblings.
TEST_F(Startup, ConnectionFileThatCannotBeWrittenDoesNotStopTheProgram)
{
    for (const UnpublishableCase& c : {UnpublishableCase{"windows directory is a file", false},
                                       UnpublishableCase{"windows directory is a file", true},
                                       UnpublishableCase{"program directory too long", false},
                                       UnpublishableCase{"program directory too long", true}}) {
        // SCOPED_TRACE labels every failure in this pass with its case.
        SCOPED_TRACE(std::string(c.what) + (c.personalised ? " / personalised" : " / interactive"));
        useProgram(c.personalised ? QStringLiteral("[opzioni]\nPC=Y\n") : QStringLiteral("[opzioni]\n"));
        dialogs.messages.clear();
        mainWindowShown = 0;
        // The context is rebuilt for each case from the program folder that useProgram has just
        // set.
        ctx = program->context(dialogs);
        if (QByteArray(c.what).startsWith("windows")) {
            program->writeFile(QStringLiteral("notafolder"), "x");
            // WINDIR now points at a plain file, so the connection file cannot be written under
            // it.
            qputenv("WINDIR", program->filePath(QStringLiteral("notafolder")).toLocal8Bit());
        } else {
            // Left by an earlier start of another installation.
            QDir().mkpath(QFileInfo(OwnConnectionFilePath()).path());
            // A stale file is written first so the test can show that start removes it.
            WriteTextFileForTest(OwnConnectionFilePath(), "another installation");
            // A copy of the program directory at the end of a long path.
            const QString longDir = program->filePath(QString(40, u'z') + u'/' + QString(40, u'y'));
            QDir().mkpath(longDir + QStringLiteral("/DataBase"));
            ASSERT_TRUE(QFile::copy(program->databasePath(), longDir + QStringLiteral("/DataBase/KIVO_97.mdb")));
            ASSERT_TRUE(QFile::copy(program->iniPath(), longDir + QStringLiteral("/configurazione.ini")));
            // The context points at the copy, so the long path is the one the start uses.
            ctx.programDir = longDir;
        }
        Handover handover;
        handover.showMainWindow = [this](AppContext&) { ++mainWindowShown; };
        // Unlike the refused handover, this one supplies the connection file writer.
        handover.writeOwnConnectionFile = WriteOwnConnectionFile;
        ASSERT_TRUE(RunStartup(ctx, QString(), handover));
        EXPECT_EQ(mainWindowShown, 1);
        EXPECT_FALSE(QFileInfo::exists(OwnConnectionFilePath())) << "a stale connection file is left for the siblings";
        const QString prefix = QStringLiteral("Il file di connessione di KIVO non è stato scritto: ");
        if (c.personalised) {
            EXPECT_TRUE(dialogs.messages.empty());
            QFile resultFile(ctx.app.ResultFilePath);
            ASSERT_TRUE(resultFile.open(QIODevice::ReadOnly));
            const QString lines = QString::fromLatin1(resultFile.readAll());
            // In personalised mode the failure appears as exactly one LOG line and no dialog.
            EXPECT_EQ(lines.count(QStringLiteral("LOG: ")), 1) << lines.toStdString();
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_TRUE(dialogs.messages[0].text.startsWith(prefix)) << dialogs.messages[0].text.toStdString();
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
        }
    }
}

}  // namespace

namespace {

// A database made before decisions were kept and subjects remembered: start-up adds their tables
// and leaves the rest alone.
TEST_F(Startup, AddsTheDecisionAndScreenedSubjectTablesToAnEarlierDatabase)
{
    {
        // Opened inside its own block, so the connection is closed before start() opens the file.
        const Database earlier = Database::Open(jetString());
        earlier.execute(QStringLiteral("DROP TABLE valutazioni"));
        earlier.execute(QStringLiteral("DROP TABLE soggetti_controllati"));
        // The doubled quote escapes the apostrophe; reading back the single-quote text below shows
        // that the row survived unchanged.
        earlier.execute(QStringLiteral("INSERT INTO OPE (OCOD, ORAG) VALUES ('OP1', 'Studio D''Angelo')"));
        earlier.execute(QStringLiteral("INSERT INTO INDICE (IDRIC, IDRICP, DB, NOME, DBID) VALUES ('R', 1, 'UE', 'X', '1')"));
    }
    ASSERT_TRUE(start());
    EXPECT_EQ(mainWindowShown, 1);
    EXPECT_TRUE(dialogs.messages.empty());
    const Database& db = ctx.app.Connection;
    // Both tables are created again, and they start empty.
    EXPECT_EQ(db.firstRow(QStringLiteral("SELECT count(*) FROM valutazioni"))->value(0).toInt(), 0);
    EXPECT_EQ(db.firstRow(QStringLiteral("SELECT count(*) FROM soggetti_controllati"))->value(0).toInt(), 0);
    EXPECT_EQ(db.firstRow(QStringLiteral("SELECT orag FROM OPE WHERE OCOD='OP1'"))->value(0).toString(),
              QStringLiteral("Studio D'Angelo"));
    // The INDICE row that was there before is still the only one.
    EXPECT_EQ(db.firstRow(QStringLiteral("SELECT count(*) FROM INDICE"))->value(0).toInt(), 1);
}

}  // namespace
