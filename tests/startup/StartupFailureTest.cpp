// Start-up failures: the two messages, exact, and nothing damaged on the way.
#include "StartupFixture.h"

#include "platform/KivoError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <unistd.h>

namespace {

// The administrator message is compared whole, including the lines that hold a single blank, so
// any change to its wording or line breaks has to be made here as well.
const QString kAdministratorText = QString::fromUtf8(
    "Errore KIVO: è necessario ESEGUIRE COME AMMINISTRATORE\n \n"
    "Seleziona l'icona del programma con il TASTO DESTRO e poi scegli la voce\n \nEsegui come Amministratore");

class StartupFailure : public StartupFixture {
protected:
    // The one message shown, which must be the general start-up error ending with the connection
    // string and the database type.
    void expectGeneralError(int number, const QString& connectionString, const QString& tipoDb)
    {
        // ASSERT leaves the helper at once, so messages[0] below is never read from an empty list.
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const MessageRequest& shown = dialogs.messages[0];
        EXPECT_TRUE(shown.title.isEmpty());
        EXPECT_EQ(shown.buttons, MessageButtons::Ok);
        // The blank after the number keeps, for example, 5 from also matching 51 or 510.
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Errore KIVO Dichiarazioni num. ") + QString::number(number) + u' '))
            << shown.text.toStdString();
        // The tail is fixed: a line of two blanks, then the connection string and the database
        // type, each after a leading blank; an empty type still leaves the text ending in "TipoDb
        // ".
        EXPECT_TRUE(shown.text.endsWith(QStringLiteral("\n  \n StrConn ") + connectionString +
                                        QStringLiteral("\n TipoDb ") + tipoDb))
            << shown.text.toStdString();
        // Summed because after a failure neither the main window nor the batch may run; either one
        // counting 1 fails the check.
        EXPECT_EQ(mainWindowShown + batchRuns, 0);
    }
    void expectAdministratorMessage()
    {
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Esegui come Amministratore"));
        EXPECT_EQ(dialogs.messages[0].text, kAdministratorText);
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
        EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
    }
    // One operator row, to show that a failed start leaves the data alone.
    void addOperatorRow()
    {
        // Opens its own connection from the program's connection string, so the row is on disk
        // before the start under test.
        Database::Open(program->connectionString()).execute(QStringLiteral("INSERT INTO OPE (OCOD, ORAG) VALUES ('1', 'ROSSI')"));
    }
    void expectOperatorRowIntact()
    {
        // COUNT and MAX together show that no row was added or removed and that the one row's name
        // is unchanged.
        const auto row = Database::Open(program->connectionString()).firstRow(QStringLiteral("SELECT COUNT(*), MAX(ORAG) FROM OPE"));
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->value(0).toInt(), 1);
        EXPECT_EQ(row->value(1).toString(), QStringLiteral("ROSSI"));
    }
};

TEST_F(StartupFailure, MissingDatabaseFile)
{
    useProgram(QStringLiteral("[opzioni]\nTipoDb=N\n"), TempProgramDir::Database::Missing);
    EXPECT_FALSE(start());
    expectGeneralError(ErrorNumber::DatabaseOpen, jetString(), QStringLiteral("N"));
    // The failed open must not leave behind an empty database file.
    EXPECT_FALSE(program->exists(QStringLiteral("DataBase/KIVO_97.mdb")));  // never created by the program
    EXPECT_FALSE(ownConnectionFileWritten());
}

TEST_F(StartupFailure, FileThatIsNotADatabase)
{
    useProgram(QStringLiteral("[opzioni]\n"), TempProgramDir::Database::Missing);
    // The bytes are compared again after the start, to show that the program did not rewrite or
    // repair the file.
    const QByteArray content = "Standard Jet DB\0 not really"_qba;
    program->writeFile(QStringLiteral("DataBase/KIVO_97.mdb"), content);
    EXPECT_FALSE(start());
    // The type is empty because this configuration has no TipoDb entry.
    expectGeneralError(ErrorNumber::DatabaseOpen, jetString(), QString());
    EXPECT_EQ(program->readFile(QStringLiteral("DataBase/KIVO_97.mdb")), content);
}

TEST_F(StartupFailure, ReadOnlyDatabaseFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: file permissions do not stop root from writing";
    addOperatorRow();
    // Only the owner's read bit is left, so opening the file for writing fails.
    QFile::setPermissions(program->databasePath(), QFile::ReadOwner);
    EXPECT_FALSE(start());
    expectGeneralError(ErrorNumber::DatabaseOpen, jetString(), QString());
    // Write permission is given back before the check, so the helper below can open the database
    // again.
    QFile::setPermissions(program->databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    expectOperatorRowIntact();
}

TEST_F(StartupFailure, DatabaseLockedByAnotherProgram)
{
    addOperatorRow();
    {
        // A second connection under its own name, "locker", holds the lock in place of another
        // program; it goes through the QSQLITE driver, which opens the same file.
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        locker.setDatabaseName(program->databasePath());
        ASSERT_TRUE(locker.open());
        QSqlQuery query(locker);
        // BEGIN EXCLUSIVE keeps other connections out until the ROLLBACK, and the UPDATE leaves a
        // change that is never committed.
        ASSERT_TRUE(query.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE OPE SET ORAG = 'IN CORSO'")));
        EXPECT_FALSE(start());
        expectGeneralError(ErrorNumber::DatabaseOpen, jetString(), QString());
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("bloccato"))) << dialogs.messages[0].text.toStdString();
        // The rollback drops the uncommitted name, so the check at the end must find the original
        // row.
        ASSERT_TRUE(query.exec(QStringLiteral("ROLLBACK")));
        // The query and the connection are closed, and the handle leaves this scope, before
        // removeDatabase; Qt warns when a connection that is still in use is removed.
        query.finish();
        locker.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    expectOperatorRowIntact();
}

TEST_F(StartupFailure, ClientServerMessageMasksThePassword)
{
    // A user of 16 characters: the connection string carries the first 10.
    useProgram(QStringLiteral("[opzioni]\nTipoDb=Si\nServer_Utente=abcdefghijklmnop\nServer_Password=segreto\n"),
               TempProgramDir::Database::Missing);
    EXPECT_FALSE(start());
    // Only the first 10 of the 16 user characters reach UID ("abcdefghijklmnop" becomes
    // "abcdefghij"), while the context keeps the password in full.
    EXPECT_EQ(ctx.app.ConnectionString, QStringLiteral("dsn=KIVO; UID=abcdefghij; PWD=segreto"));
    EXPECT_EQ(ctx.app.VersionText, QStringLiteral("Versione 1.0 - Client/Server"));
    // In the message the password becomes four asterisks, and TipoDb=Si is reported as "S".
    expectGeneralError(ErrorNumber::DatabaseOpen, QStringLiteral("dsn=KIVO; UID=abcdefghij; PWD=****"), QStringLiteral("S"));
    EXPECT_FALSE(dialogs.messages[0].text.contains(QStringLiteral("segreto")));
}

TEST_F(StartupFailure, BadConfigurationIsNamedAndLeftAsItWas)
{
    // CRLF lines, and a word where the timeout expects a number.
    const QByteArray ini = "[opzioni]\r\nPC=Y\r\n[servizio]\r\nTimeoutRisposta=sessanta\r\n";
    program->writeFile(QStringLiteral("configurazione.ini"), ini);
    EXPECT_FALSE(start());
    expectGeneralError(ErrorNumber::InvalidProcedureCall, QString(), QString());
    // The message quotes the line that could not be read.
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("TimeoutRisposta=sessanta")));
    // The file must be unchanged byte for byte, and no result file is started even though PC=Y.
    EXPECT_EQ(program->readFile(QStringLiteral("configurazione.ini")), ini);
    EXPECT_FALSE(program->exists(QStringLiteral("VERIFICA_KIVO.TXT")));
}

TEST_F(StartupFailure, UnreadableConfiguration)
{
    QFile::remove(program->iniPath());
    // A directory at the configuration path makes reading it fail; this is reported as permission
    // denied, naming the file.
    QDir().mkpath(program->iniPath());  // a folder where the file should be
    EXPECT_FALSE(start());
    expectGeneralError(ErrorNumber::PermissionDenied, QString(), QString());
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("configurazione.ini")));
}

TEST_F(StartupFailure, FailuresOfTheBatchGoThroughTheSameHandler)
{
    struct Case {
        std::function<void()> fail;
        QString expectedStart;
    };
    // A KivoError keeps its own number (Transport, 440 here), while a plain std::exception is
    // reported as 51 followed by its what() text.
    const Case cases[] = {
        {[] { throw KivoError(ErrorNumber::Transport, QStringLiteral("Servizio non raggiungibile")); },
         QStringLiteral("Errore KIVO Dichiarazioni num. 440 Servizio non raggiungibile\n")},
        {[] { throw std::runtime_error("guasto"); }, QStringLiteral("Errore KIVO Dichiarazioni num. 51 guasto\n")},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        // Capturing c by reference is sound because the batch runs inside start(), within the same
        // loop pass.
        batch = [&c](AppContext&) { c.fail(); };
        // A non-empty command line sends start into the batch instead of the main window.
        EXPECT_FALSE(start(QStringLiteral("A,B,C")));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(c.expectedStart)) << dialogs.messages[0].text.toStdString();
    }
    // A file that cannot be written during the batch is the administrator message.
    dialogs.messages.clear();
    batch = [](AppContext&) {
        // ErrorKind::AccessDenied selects the administrator message whatever the number and the
        // text are.
        throw KivoError(ErrorNumber::PermissionDenied, QStringLiteral("x"), {}, ErrorKind::AccessDenied);
    };
    EXPECT_FALSE(start(QStringLiteral("A")));
    expectAdministratorMessage();
}

TEST_F(StartupFailure, HandoverWithoutConnectionFileWriterIsRefused)
{
    // RunStartup is called directly with a Handover that sets only showMainWindow and leaves
    // writeOwnConnectionFile unset.
    ctx = program->context(dialogs);
    bool shown = false;
    Handover handover;
    handover.showMainWindow = [&shown](AppContext&) { shown = true; };
    EXPECT_FALSE(RunStartup(ctx, QString(), handover));
    EXPECT_FALSE(shown);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The start is refused with the general error number 51 before the window would be shown.
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Errore KIVO Dichiarazioni num. 51 ")));
}

}  // namespace
