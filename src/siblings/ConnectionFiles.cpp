/*
 * Writes this program's connection file and reads those of its siblings, in the SYSTEM folder
 * under the Windows directory. ScrambleText shifts each Windows-1252 code by the line constant
 * plus the character's position, forward when writing and back when reading.
 * WriteOwnConnectionFile scrambles three lines and replaces the file in one step.
 * SiblingConnection reads a sibling's file, opens the database it names and stores the result in
 * the context, ending the program when either step fails.
 */
#include "siblings/ConnectionFiles.h"

#include "platform/Cp1252.h"
#include "platform/FileErrors.h"
#include "platform/KivoError.h"
#include "platform/WindowsDirectory.h"
#include "siblings/ConnectionFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kSource = QStringLiteral("ConnectionFiles");

int LineConstant(int lineNumber)
{
    return kConnectionLineConstants[static_cast<size_t>(lineNumber - 1)];
}

QString FileName(Sibling sibling)
{
    switch (sibling) {
    case Sibling::ZARVA: return QStringLiteral("FSYSCOZ.DLL");
    case Sibling::MOVIK: return QStringLiteral("FSYSCOM.DLL");
    case Sibling::LUTERA: return QStringLiteral("FSYSCOLU.DLL");
    }
    // Reached only for a value outside the three siblings, and the path then ends in "/SYSTEM/".
    return {};
}

[[noreturn]] void FailScramble(const QString& why)
{
    throw KivoError(ErrorNumber::InvalidProcedureCall,
                    QStringLiteral("Chiamata di routine o argomento non validi (") + why + u')', kSource);
}

void ShowConnectionFailureAndEnd(AppContext& ctx, const QString& connectionString, const QString& description)
{
    ctx.dialogs->inform(QStringLiteral("Connessione: ") + MaskPassword(connectionString) +
                        QStringLiteral("\n Errore: ") + description);
    // The program ends here with exit code 1 after the message; the connection string is shown
    // with its password masked.
    ctx.endProgramNow(1);
}

}  // namespace

QString ScrambleText(const QString& text, const QString& mode, int k)
{
    // Any mode other than "Scrivi" or "Leggi" returns the text as it is, unchecked.
    int direction = 0;
    if (mode == QStringLiteral("Scrivi"))
        direction = 1;
    else if (mode == QStringLiteral("Leggi"))
        direction = -1;
    else
        return text;

    QString result;
    result.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const int code = Cp1252Code(text[index]);
        if (code < 0)
            FailScramble(QStringLiteral("carattere non rappresentabile: ") + text[index]);
        const int position = static_cast<int>(index) + 1;
        // With k = 5, "A" (65) at position 1 becomes 71, "G", when writing, and reading 71 gives
        // back 65. A shift below 0 or above 255 fails instead of wrapping.
        const int shifted = code + direction * (k + position);
        if (shifted < 0 || shifted > 255)
            FailScramble(QStringLiteral("codice %1 fuori dall'intervallo 0-255 alla posizione %2").arg(shifted).arg(position));
        result.append(Cp1252ToChar(static_cast<unsigned char>(shifted)));
    }
    return result;
}

QString OwnConnectionFilePath()
{
    return WindowsDirectory() + QStringLiteral("/SYSTEM/FSYSCOK.DLL");
}

QString SiblingConnectionFilePath(Sibling sibling)
{
    return WindowsDirectory() + QStringLiteral("/SYSTEM/") + FileName(sibling);
}

namespace {

QByteArray OwnConnectionFileContent(const AppContext& ctx)
{
    // Three lines, each ended by CR LF: the connection string, the first character of TipoDb and
    // the program folder.
    const QStringList lines{ctx.app.ConnectionString, ctx.settings.TipoDb.left(1), ctx.programDir};
    QByteArray content;
    for (int n = 1; n <= lines.size(); ++n)
        content += ToCp1252(ScrambleText(lines[n - 1], QStringLiteral("Scrivi"), LineConstant(n))) + "\r\n";
    return content;
}

// Written aside and renamed over the old file: a sibling, or a kill, never meets half a file.
void ReplaceOwnConnectionFile(const QString& path, const QByteArray& content)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw FolderCreateError(folder, kSource);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw FileWriteError(path, kSource);
}

}  // namespace

void WriteOwnConnectionFile(const AppContext& ctx)
{
    const QString path = OwnConnectionFilePath();
    try {
        ReplaceOwnConnectionFile(path, OwnConnectionFileContent(ctx));
    } catch (const KivoError&) {
        // An old file would send the siblings to another installation's database.
        QFile::remove(path);
        throw;
    }
}

bool SiblingConnection(AppContext& ctx, Sibling sibling)
{
    const QString path = SiblingConnectionFilePath(sibling);
    // The path is recorded even when the file is absent.
    ctx.sibling.filePath = path;
    if (!QFileInfo::exists(path))
        return false;

    const ConnectionFileContent content = ReadConnectionFile(path);
    // A file that cannot be read whole ends the program; the message shows the connection string
    // read before the failure, or nothing if none was read.
    if (!content.whole()) {
        ShowConnectionFailureAndEnd(ctx, content.connectionString(), content.failure);
        return false;
    }
    try {
        ctx.sibling.connection = Database::Open(content.connectionString(), DatabaseUse::Sibling);
    } catch (const KivoError& error) {
        ShowConnectionFailureAndEnd(ctx, content.connectionString(), error.description);
        return false;
    } catch (const std::exception& error) {
        ShowConnectionFailureAndEnd(ctx, content.connectionString(), QString::fromLocal8Bit(error.what()));
        return false;
    }
    // The context takes the connection string and the attachments root only after the database has
    // opened.
    ctx.sibling.connectionString = content.connectionString();
    ctx.sibling.attachmentsRoot = content.attachmentsRoot();
    return true;
}
