// The program directory of an installed program: made per user on first start from the shipped
// defaults, kept as the user left it afterwards; a build or copied program directory stays as it is.
#include "data/Database.h"
#include "siblings/ConnectionFiles.h"
#include "startup/ProgramDirectory.h"
#include "startup/Startup.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The shipped defaults use CR LF line ends; the PNC value is what the tests check after reading
// the file.
const QByteArray kShippedIni = "[opzioni]\r\nPC=\r\nPNC=Studio Associato\r\nTipoDb=\r\n";

// Makes the parent folders first. An ASSERT failure in this helper returns only from the helper,
// and the test carries on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as an empty array.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Database OpenFile(const QString& databasePath)
{
    // The same form of connection string the start is expected to put in ConnectionString.
    return Database::Open(QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + databasePath);
}

int OperatorCount(const QString& databasePath)
{
    const auto row = OpenFile(databasePath).firstRow(QStringLiteral("SELECT COUNT(*) FROM OPE"));
    // -1 when no row comes back, so it is not confused with 0 operators in an existing table.
    return row ? row->value(0).toInt() : -1;
}

class InstalledProgram : public ::testing::Test {
protected:
    // XDG_DATA_HOME is pointed at a temporary folder, so the user's program directory is made
    // under it, at dataHome/kivo; its earlier value is saved for TearDown.
    void SetUp() override
    {
        previousDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        qputenv("WINDIR", (dataHome.path() + QStringLiteral("/windows")).toLocal8Bit());
        // What the package puts in /usr/lib/kivo: read-only parts and the shipped defaults.
        WriteFile(installPath(QStringLiteral("predefiniti/configurazione.ini")), kShippedIni);
        // The real schema from the resources goes into predefiniti, so the first start can make a
        // working database from the shipped defaults.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KIVO_RESOURCES_DIR "/DataBase/schema.sql"),
                                installPath(QStringLiteral("predefiniti/schema.sql"))));
        WriteFile(installPath(QStringLiteral("stampe/KIVO_INDICE.rep")), "modello");
        WriteFile(installPath(QStringLiteral("help/index.html")), "<html></html>");
    }

    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", previousDataHome_);
        // WINDIR is unset rather than restored to any earlier value.
        qunsetenv("WINDIR");
    }

    QString installPath(const QString& relative) const { return install.path() + u'/' + relative; }
    QString userDir() const { return dataHome.path() + QStringLiteral("/kivo"); }
    QString userPath(const QString& relative) const { return userDir() + u'/' + relative; }

    // Each call resets ctx, so a later start in the same test inherits nothing from an earlier
    // one. showMainWindow does nothing, so RunStartup returns its result instead of opening a
    // window.
    bool start()
    {
        ctx = AppContext{};
        ctx.programDir = install.path();
        ctx.dialogs = &dialogs;
        Handover handover;
        handover.showMainWindow = [](AppContext&) {};
        handover.writeOwnConnectionFile = WriteOwnConnectionFile;
        return RunStartup(ctx, QString(), handover);
    }

    // Both temporary folders, with all their contents, are removed when the fixture is destroyed.
    QTemporaryDir install;
    QTemporaryDir dataHome;
    ScriptedDialogs dialogs;
    AppContext ctx;
    QByteArray previousDataHome_;
};

TEST_F(InstalledProgram, FirstStartMakesTheUsersProgramDirectoryFromTheShippedDefaults)
{
    ASSERT_TRUE(start()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(ctx.programDir, userDir());
    EXPECT_EQ(ctx.iniPath, userPath(QStringLiteral("configurazione.ini")));
    EXPECT_EQ(ReadFile(ctx.iniPath), kShippedIni);
    EXPECT_EQ(ctx.settings.PNC, QStringLiteral("Studio Associato"));
    EXPECT_TRUE(QFileInfo(ctx.iniPath).isWritable());
    EXPECT_EQ(ctx.app.ConnectionString,
              QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + userPath(QStringLiteral("DataBase/KIVO_97.mdb")));
    // 0, not -1: the database file opens, table OPE exists, and it holds no rows.
    EXPECT_EQ(OperatorCount(userPath(QStringLiteral("DataBase/KIVO_97.mdb"))), 0);
    EXPECT_TRUE(QFileInfo(userPath(QStringLiteral("ALLEGATI"))).isDir());
    // Templates and help are read where the package put them.
    EXPECT_EQ(ReadFile(userPath(QStringLiteral("stampe/KIVO_INDICE.rep"))), QByteArray("modello"));
    // stampe is a link into the installation, so the templates are read from where the package put
    // them.
    EXPECT_TRUE(QFileInfo(userPath(QStringLiteral("stampe"))).isSymLink());
    EXPECT_EQ(ctx.helpFile, userPath(QStringLiteral("help/index.html")));
    EXPECT_TRUE(QFileInfo::exists(ctx.helpFile));
    // Nothing is written into the installation.
    EXPECT_FALSE(QFileInfo::exists(installPath(QStringLiteral("configurazione.ini"))));
    EXPECT_FALSE(QFileInfo::exists(installPath(QStringLiteral("DataBase"))));
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(InstalledProgram, LaterStartsKeepTheUsersSettingsDatabaseAndOwnTemplates)
{
    ASSERT_TRUE(start());
    const QByteArray edited = "[opzioni]\r\nPNC=Studio Rossi\r\n";
    WriteFile(userPath(QStringLiteral("configurazione.ini")), edited);
    ctx.app.Connection.execute(QStringLiteral("INSERT INTO OPE (OCOD, ORAG) VALUES ('OP1', 'Rossi')"));
    // The program's connection is replaced by an empty Database before the next start, so the next
    // start has to open its own.
    ctx.app.Connection = Database();
    // The firm's own headings in place of the link.
    QFile::remove(userPath(QStringLiteral("stampe")));
    WriteFile(userPath(QStringLiteral("stampe/KIVO_INDICE.rep")), "nostro");
    // A new shipped default (an upgrade) does not replace the user's file.
    WriteFile(installPath(QStringLiteral("predefiniti/configurazione.ini")), "[opzioni]\r\nPNC=Nuovo\r\n");

    ASSERT_TRUE(start()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(ReadFile(userPath(QStringLiteral("configurazione.ini"))), edited);
    EXPECT_EQ(ctx.settings.PNC, QStringLiteral("Studio Rossi"));
    EXPECT_EQ(OperatorCount(userPath(QStringLiteral("DataBase/KIVO_97.mdb"))), 1);
    EXPECT_EQ(ReadFile(userPath(QStringLiteral("stampe/KIVO_INDICE.rep"))), QByteArray("nostro"));
}

TEST_F(InstalledProgram, AFirstStartCutShortIsMadeWholeWithoutReplacingTheDatabase)
{
    // The database was made, then the start ended before the settings were copied.
    QDir().mkpath(userPath(QStringLiteral("DataBase")));
    // The database is made from the shipped schema and given one row, so a start that replaced it
    // would show 0 operators instead of 1.
    CreateDatabaseFile(userPath(QStringLiteral("DataBase/KIVO_97.mdb")), installPath(QStringLiteral("predefiniti/schema.sql")));
    OpenFile(userPath(QStringLiteral("DataBase/KIVO_97.mdb"))).execute(QStringLiteral("INSERT INTO OPE (OCOD, ORAG) VALUES ('OP1', 'Rossi')"));
    ASSERT_TRUE(start()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(ReadFile(userPath(QStringLiteral("configurazione.ini"))), kShippedIni);
    EXPECT_EQ(OperatorCount(userPath(QStringLiteral("DataBase/KIVO_97.mdb"))), 1);
}

TEST_F(InstalledProgram, ADatabaseLostAfterTheFirstStartIsAFailureNotANewEmptyOne)
{
    ASSERT_TRUE(start());
    ctx.app.Connection = Database();
    QFile::remove(userPath(QStringLiteral("DataBase/KIVO_97.mdb")));
    // The start fails rather than silently making an empty database in place of the lost one.
    EXPECT_FALSE(start());
    EXPECT_FALSE(QFileInfo::exists(userPath(QStringLiteral("DataBase/KIVO_97.mdb"))));
    EXPECT_TRUE(dialogs.anyTextContains(QStringLiteral("Errore KIVO Dichiarazioni")));
}

TEST_F(InstalledProgram, AUserFolderThatCannotBeMadeIsAStartupFailureNamingIt)
{
    // Where the user's folder should go there is a file.
    WriteFile(userDir(), "non una cartella");
    // mkpath cannot make a folder where a file already is, so the start fails, and the one message
    // names the path.
    EXPECT_FALSE(start());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(userDir())) << dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(installPath(QStringLiteral("configurazione.ini"))));
}

TEST_F(InstalledProgram, AProgramDirectoryOfItsOwnIsUsedAsItIs)
{
    // A build's or copied program directory: configurazione.ini beside the executable wins.
    WriteFile(installPath(QStringLiteral("configurazione.ini")), "[opzioni]\r\n");
    // With configurazione.ini beside the executable the folder is not treated as an installation
    // and is chosen as it is; no user folder is made.
    EXPECT_FALSE(IsInstalledProgram(install.path()));
    EXPECT_EQ(ChooseProgramDirectory(install.path()), install.path());
    EXPECT_FALSE(QFileInfo::exists(userDir()));
    // A folder without the shipped defaults is not an installation either.
    QTemporaryDir bare;
    // A folder with neither the settings file nor the shipped defaults is also used as it is.
    EXPECT_FALSE(IsInstalledProgram(bare.path()));
    EXPECT_EQ(ChooseProgramDirectory(bare.path()), bare.path());
    EXPECT_FALSE(QFileInfo::exists(userDir()));
}

}  // namespace
