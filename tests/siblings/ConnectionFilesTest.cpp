// Our own connection file and the connection to a sibling's database, in a temporary Windows
// directory.
#include "platform/Cp1252.h"
#include "platform/KivoError.h"
#include "siblings/ConnectionFileReader.h"
#include "siblings/ConnectionFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// alike here; tests that need to tell them apart use QFileInfo::exists instead.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, so a test can put a file in the SYSTEM folder before anything
// else has created it. Truncate lets a shorter file replace a longer one. A failed ASSERT here
// returns only from this helper and records the failure; the test itself goes on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A sibling's file as the sibling writes it: four scrambled lines.
QByteArray SiblingFile(const QStringList& fields)
{
    // Field n is scrambled with the table's constant n - 1, and each field is followed by CR LF.
    // For example, three fields give three lines, which is how the damaged-file test builds a file
    // with a field missing.
    QByteArray bytes;
    for (int n = 1; n <= fields.size(); ++n)
        bytes += ToCp1252(ScrambleText(fields[n - 1], QStringLiteral("Scrivi"), kConnectionLineConstants[n - 1])) + "\r\n";
    return bytes;
}

// Each test gets a fresh temporary program directory and a dialog recorder. The members are built
// in declaration order, so program and dialogs already exist when ctx is built from them.
class ConnectionFiles : public ::testing::Test {
protected:
    ConnectionFiles() : ctx(program.context(dialogs))
    {
        // Ending the program only records the exit code, so a test can check that the program
        // would have ended and still go on.
        ctx.endProgram = [this](int code) { endedWith = code; };
        // The connection string and the TipoDb value are what the own file's first two lines must
        // hold.
        ctx.app.ConnectionString = program.connectionString();
        ctx.settings.TipoDb = QStringLiteral("N");
    }
    TempProgramDir program;
    ScriptedDialogs dialogs;
    AppContext ctx;
    // -1 means endProgram was never called. Tests that call it more than once reset this before
    // each case.
    int endedWith = -1;
};

TEST_F(ConnectionFiles, OwnFileHoldsThreeScrambledLines)
{
    WriteOwnConnectionFile(ctx);
    const QString path = program.windowsDir() + QStringLiteral("/SYSTEM/FSYSCOK.DLL");
    EXPECT_EQ(OwnConnectionFilePath(), path);
    const QByteArray bytes = ReadAll(path);
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Dropping the final CR LF and splitting on LF leaves a CR at the end of every line but the
    // last, which is why each line is trimmed below.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    ASSERT_EQ(lines.size(), 3);
    const QStringList expected{program.connectionString(), QStringLiteral("N"), program.path()};
    for (int n = 1; n <= 3; ++n) {
        QByteArray line = lines[n - 1];
        if (line.endsWith('\r'))
            line.chop(1);
        // The reader ends a field at a comma, so a comma inside a scrambled line would split that
        // field in two.
        EXPECT_FALSE(line.contains(',')) << n;
        // Unscrambling with "Leggi" and the same per-line constant must give back the connection
        // string, TipoDb and the program path, in that order.
        EXPECT_EQ(ScrambleText(FromCp1252(line), QStringLiteral("Leggi"), kConnectionLineConstants[n - 1]),
                  expected[n - 1]);
    }
}

TEST_F(ConnectionFiles, OwnFileIsReplacedAtEveryStart)
{
    // 500 bytes is longer than the new content. Any "xxx" left after the write would mean the old
    // file was overwritten from the start and not replaced.
    WriteAll(OwnConnectionFilePath(), QByteArray(500, 'x'));
    WriteOwnConnectionFile(ctx);
    EXPECT_EQ(ReadAll(OwnConnectionFilePath()).count("\r\n"), 3);
    EXPECT_FALSE(ReadAll(OwnConnectionFilePath()).contains("xxx"));
}

// The old file may be another installation's: a sibling must not be sent to its database.
TEST_F(ConnectionFiles, LineTooLongToScrambleRemovesTheOldFile)
{
    WriteAll(OwnConnectionFilePath(), "old\r\n");
    // A program directory of 201 characters is too long for the third line to be scrambled, so
    // writing the file must throw.
    ctx.programDir = QStringLiteral("/") + QString(200, u'z');
    try {
        WriteOwnConnectionFile(ctx);
        FAIL() << "no error";
    } catch (const KivoError& error) {
        EXPECT_EQ(error.kind, ErrorKind::General);
    }
    // After the error, no file may be left behind, neither the old one nor a new one.
    EXPECT_FALSE(QFileInfo::exists(OwnConnectionFilePath()));
}

// A sibling that has the file open while we start reads the old file whole, never an emptied one:
// the new content is written aside and renamed over it.
TEST_F(ConnectionFiles, OwnFileIsReplacedWholeNotRewrittenInPlace)
{
    const QByteArray old = SiblingFile({QStringLiteral("vecchia"), QStringLiteral("N"), QStringLiteral("/vecchia")});
    WriteAll(OwnConnectionFilePath(), old);
    // The handle is opened before the write. On POSIX it keeps reading the old file even after
    // another file has been renamed over its path.
    QFile reader(OwnConnectionFilePath());
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    WriteOwnConnectionFile(ctx);
    EXPECT_EQ(reader.readAll(), old);
    EXPECT_EQ(ReadAll(OwnConnectionFilePath()).count("\r\n"), 3);
    // QDir::Files lists only files, so any temporary file left beside FSYSCOK.DLL would show up in
    // this list.
    EXPECT_TRUE(QDir(QFileInfo(OwnConnectionFilePath()).path()).entryList(QDir::Files) ==
                QStringList{QStringLiteral("FSYSCOK.DLL")})
        << "a temporary file was left behind";
}

// Only a regular file of connection-file size is read: a FIFO would block for ever, a link to an
// endless device would be read without end.
TEST_F(ConnectionFiles, SpecialAndOversizedFilesEndTheProgramWithoutHanging)
{
    struct Special {
        const char* name;
        std::function<void(const QString& path)> make;
    };
    const Special cases[] = {
        {"fifo", [](const QString& path) { ASSERT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0); }},
        {"link to /dev/zero", [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }},
        {"folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }},
        {"one megabyte", [](const QString& path) { WriteAll(path, QByteArray(1 << 20, 'A')); }},
    };
    for (const Special& c : cases) {
        const QString path = SiblingConnectionFilePath(Sibling::LUTERA);
        // Removes whatever the previous case left at the path: QFile::remove deletes a file or a
        // link, and removeRecursively deletes a folder.
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        QDir(path).removeRecursively();
        c.make(path);
        // The dialog messages and the exit code are reset for each case, so the counts checked
        // below belong to this case alone.
        dialogs.messages.clear();
        endedWith = -1;
        EXPECT_FALSE(SiblingConnection(ctx, Sibling::LUTERA)) << c.name;
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
        // Nothing could be read, so the connection part of the message is empty.
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Connessione: \n Errore: ")))
            << c.name << ": " << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(endedWith, 1) << c.name;
    }
}

// Fields end at CR LF, CR, LF or a comma, as the sibling's reader takes them; a fifth is ignored.
TEST(ConnectionFileReader, FieldsEndAtAnyLineEndOrComma)
{
    const auto scrambled = [](const char* text, int n) {
        return ToCp1252(ScrambleText(QString::fromLatin1(text), QStringLiteral("Scrivi"), kConnectionLineConstants[n - 1]));
    };
    // The empty third field must come back as a null QString, as in expected.
    const QByteArray a = scrambled("dsn=X; UID=u", 1), b = scrambled("S", 2), c = scrambled("", 3), d = scrambled("/arc", 4);
    const QStringList expected{QStringLiteral("dsn=X; UID=u"), QStringLiteral("S"), QString(), QStringLiteral("/arc")};
    // The three files are: CR LF throughout; CR, LF and a comma with no final line end; and commas
    // followed by a fifth field, which is dropped.
    const QByteArray files[] = {
        a + "\r\n" + b + "\r\n" + c + "\r\n" + d + "\r\n",
        a + "\r" + b + "\n" + c + "," + d,
        a + "," + b + "," + c + "," + d + "\r\n" + scrambled("fifth", 1) + "\r\n",
    };
    for (const QByteArray& bytes : files) {
        const ConnectionFileContent content = ParseConnectionFile(bytes);
        EXPECT_TRUE(content.whole()) << content.failure.toStdString();
        EXPECT_EQ(content.fields, expected) << bytes.toStdString();
        EXPECT_EQ(content.attachmentsRoot(), QStringLiteral("/arc"));
    }
    // A field that cannot be unscrambled stops the reading; what came before it is kept for the message.
    const ConnectionFileContent broken = ParseConnectionFile(a + "\r\n" + b + "\r\n\x01\r\n" + d + "\r\n");
    EXPECT_FALSE(broken.whole());
    EXPECT_EQ(broken.fields, expected.first(2));
    EXPECT_EQ(broken.connectionString(), expected.first());
}

TEST_F(ConnectionFiles, ReaderTakesAFileUpToItsSizeBound)
{
    const QString path = SiblingConnectionFilePath(Sibling::ZARVA);
    const QByteArray whole = SiblingFile({QStringLiteral("dsn=X"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("/arc")});
    // Blank lines after the fourth field are never read as fields: the file may be padded up to the bound.
    WriteAll(path, whole + QByteArray(8192 - whole.size(), '\n'));
    EXPECT_TRUE(ReadConnectionFile(path).whole()) << ReadConnectionFile(path).failure.toStdString();
    // One byte more, 8193, and nothing is parsed at all: the file is not whole and has no fields.
    WriteAll(path, whole + QByteArray(8193 - whole.size(), '\n'));
    const ConnectionFileContent oversized = ReadConnectionFile(path);
    EXPECT_FALSE(oversized.whole());
    EXPECT_TRUE(oversized.fields.isEmpty());
}

TEST_F(ConnectionFiles, WindowsDirectoryThatIsAFileSaysSo)
{
    // WINDIR names a plain file: its SYSTEM folder cannot be made, and more rights would not help.
    WriteAll(program.filePath(QStringLiteral("notafolder")), "x");
    // With WINDIR pointing at a plain file, the SYSTEM folder path goes through a file.
    qputenv("WINDIR", program.filePath(QStringLiteral("notafolder")).toLocal8Bit());
    try {
        WriteOwnConnectionFile(ctx);
        FAIL() << "no error";
    } catch (const KivoError& error) {
        EXPECT_EQ(error.kind, ErrorKind::General);
        EXPECT_EQ(error.description, program.filePath(QStringLiteral("notafolder")) + QString::fromUtf8(" non è una cartella"));
    }
    // The plain file is left as it was.
    EXPECT_EQ(ReadAll(program.filePath(QStringLiteral("notafolder"))), QByteArray("x"));
}

// A missing sibling file means the sibling is not installed. Unlike a damaged file, it shows no
// message and does not end the program.
TEST_F(ConnectionFiles, MissingSiblingFileIsFalseAndKeepsTheCurrentConnection)
{
    ctx.sibling.attachmentsRoot = QStringLiteral("/previous");
    ctx.sibling.connectionString = QStringLiteral("previous");
    EXPECT_FALSE(SiblingConnection(ctx, Sibling::LUTERA));
    // filePath is set to the sibling's path even when that file does not exist.
    EXPECT_EQ(ctx.sibling.filePath, program.windowsDir() + QStringLiteral("/SYSTEM/FSYSCOLU.DLL"));
    EXPECT_EQ(ctx.sibling.attachmentsRoot, QStringLiteral("/previous"));
    EXPECT_EQ(ctx.sibling.connectionString, QStringLiteral("previous"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(endedWith, -1);
}

TEST_F(ConnectionFiles, TheSiblingReadLastWins)
{
    TempProgramDir zarva;  // two more databases standing in for the siblings'
    TempProgramDir movik;
    // WINDIR is set back to the fixture's Windows directory, so both sibling files land where
    // SiblingConnection looks.
    qputenv("WINDIR", program.windowsDir().toLocal8Bit());  // the siblings' dirs moved it
    WriteAll(SiblingConnectionFilePath(Sibling::ZARVA),
             SiblingFile({zarva.connectionString(), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("/arc/zarva")}));
    WriteAll(SiblingConnectionFilePath(Sibling::MOVIK),
             SiblingFile({movik.connectionString(), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("/arc/movik")}));

    ASSERT_TRUE(SiblingConnection(ctx, Sibling::ZARVA));
    EXPECT_EQ(ctx.sibling.attachmentsRoot, QStringLiteral("/arc/zarva"));
    // The second successful call replaces everything the first one set.
    ASSERT_TRUE(SiblingConnection(ctx, Sibling::MOVIK));
    EXPECT_EQ(ctx.sibling.attachmentsRoot, QStringLiteral("/arc/movik"));
    EXPECT_EQ(ctx.sibling.connectionString, movik.connectionString());
    EXPECT_EQ(ctx.sibling.filePath, program.windowsDir() + QStringLiteral("/SYSTEM/FSYSCOM.DLL"));
    // The open connection is MOVIK's: a row written there is seen through it.
    ctx.sibling.connection.execute(QStringLiteral("INSERT INTO OPE (OCOD) VALUES ('M1')"));
    EXPECT_TRUE(Database::Open(movik.connectionString()).firstRow(QStringLiteral("SELECT OCOD FROM OPE")).has_value());
    EXPECT_FALSE(Database::Open(zarva.connectionString()).firstRow(QStringLiteral("SELECT OCOD FROM OPE")).has_value());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ConnectionFiles, DatabaseThatDoesNotOpenEndsTheProgram)
{
    const QString broken = QStringLiteral("dsn=NESSUNA; UID=u; PWD=segreto");
    WriteAll(SiblingConnectionFilePath(Sibling::ZARVA),
             SiblingFile({broken, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("/arc")}));
    ctx.sibling.attachmentsRoot = QStringLiteral("/previous");
    EXPECT_FALSE(SiblingConnection(ctx, Sibling::ZARVA));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const MessageRequest& shown = dialogs.messages[0];
    EXPECT_TRUE(shown.title.isEmpty());
    // The password shown in the message is masked with asterisks.
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Connessione: dsn=NESSUNA; UID=u; PWD=****\n Errore: ")))
        << shown.text.toStdString();
    EXPECT_FALSE(shown.text.contains(QStringLiteral("segreto")));
    EXPECT_EQ(endedWith, 1);
    // When the database fails to open, the attachments root set before the call is kept.
    EXPECT_EQ(ctx.sibling.attachmentsRoot, QStringLiteral("/previous"));
}

TEST_F(ConnectionFiles, DamagedFilesEndTheProgram)
{
    struct Damage {
        const char* name;
        QByteArray bytes;
        QString shownConnection;
    };
    const Damage cases[] = {
        {"three fields only", SiblingFile({program.connectionString(), QStringLiteral("x"), QStringLiteral("y")}),
         program.connectionString()},
        {"empty file", QByteArray(), QString()},
        {"codes below zero", "\x01\x01\r\nx\r\ny\r\nz\r\n", QString()},
    };
    for (const Damage& damage : cases) {
        dialogs.messages.clear();
        endedWith = -1;
        // WriteAll truncates the file, so each case replaces the previous case's file.
        WriteAll(SiblingConnectionFilePath(Sibling::MOVIK), damage.bytes);
        EXPECT_FALSE(SiblingConnection(ctx, Sibling::MOVIK)) << damage.name;
        ASSERT_EQ(dialogs.messages.size(), 1u) << damage.name;
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Connessione: ") + damage.shownConnection +
                                                        QStringLiteral("\n Errore: ")))
            << damage.name << ": " << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(endedWith, 1) << damage.name;
    }
}

}  // namespace
