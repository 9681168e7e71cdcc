// Files that cannot be written, worded by what happened: only a denied access asks for more rights.
#include "platform/FileErrors.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One failing write: a label for messages, the path to append to, and the error number and
// description it must raise.
struct WriteFailure {
    const char* what;
    QString path;
    int number;
    QString description;
};

TEST(FileErrors, WritingALineSaysWhatHappened)
{
    QTemporaryDir dir;
    // A plain file named "file" stands where folders are expected, so paths below it cannot be
    // created.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Whether the path is one level or several levels below the plain file, the description names
    // the file itself with number 76. A missing folder instead names the whole path.
    const WriteFailure cases[] = {
        // /dev/full answers every write as a full disk does.
        {"full disk", QStringLiteral("/dev/full"), 61, QStringLiteral("Spazio su disco esaurito: impossibile scrivere /dev/full")},
        {"file in place of a folder", dir.filePath(QStringLiteral("file/VERIFICA_KIVO.TXT")), 76,
         dir.filePath(QStringLiteral("file")) + QString::fromUtf8(" non è una cartella")},
        {"file deeper below a file", dir.filePath(QStringLiteral("file/a/b/VERIFICA_KIVO.TXT")), 76,
         dir.filePath(QStringLiteral("file")) + QString::fromUtf8(" non è una cartella")},
        {"missing folder", dir.filePath(QStringLiteral("missing/VERIFICA_KIVO.TXT")), 76,
         QStringLiteral("Impossibile trovare il percorso ") + dir.filePath(QStringLiteral("missing/VERIFICA_KIVO.TXT"))},
        {"path is a folder", dir.path(), 75,
         QStringLiteral("Errore di accesso al percorso/file ") + dir.path() + QString::fromUtf8(": è una cartella")},
    };
    for (const WriteFailure& c : cases) {
        try {
            // Each error must carry "Prova", the source passed here, as its source.
            AppendTextLine(c.path, QStringLiteral("ESITO=0"), QStringLiteral("Prova"));
            // Reaching this line means AppendTextLine returned without throwing.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const KivoError& error) {
            EXPECT_EQ(error.number, c.number) << c.what;
            EXPECT_EQ(error.description, c.description) << c.what;
            EXPECT_EQ(error.kind, ErrorKind::General) << c.what;
            EXPECT_EQ(error.source, QStringLiteral("Prova")) << c.what;
        }
    }
}

// Only a denied access is a matter of rights; a full disk is not, whatever the path looks like.
TEST(FileErrors, TheSystemErrorDecides)
{
    // The path need not exist, because the system error is handed in directly rather than produced
    // by a real write.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    const struct {
        int systemError;
        ErrorKind kind;
        int number;
    } cases[] = {
        {EACCES, ErrorKind::AccessDenied, ErrorNumber::PermissionDenied},
        {EPERM, ErrorKind::AccessDenied, ErrorNumber::PermissionDenied},
        {ENOSPC, ErrorKind::General, 61},
        {EDQUOT, ErrorKind::General, 61},
        {EROFS, ErrorKind::AccessDenied, ErrorNumber::PermissionDenied},
        {EIO, ErrorKind::General, 75},
    };
    // Writing a file and creating a folder must classify each errno alike. EACCES, EPERM and EROFS
    // mean access denied, ENOSPC and EDQUOT give 61, and EIO gives 75.
    for (const auto& c : cases) {
        const KivoError file = FileWriteError(path, {}, c.systemError);
        EXPECT_EQ(file.kind, c.kind) << c.systemError;
        EXPECT_EQ(file.number, c.number) << c.systemError;
        const KivoError folder = FolderCreateError(dir.filePath(QStringLiteral("sub")), {}, c.systemError);
        EXPECT_EQ(folder.kind, c.kind) << c.systemError;
        EXPECT_EQ(folder.number, c.number) << c.systemError;
    }
}

}  // namespace
