// The program directory of a build or copied folder, or the per-user one of an installed program.
#include "startup/ProgramDirectory.h"

#include "data/Database.h"
#include "platform/KivoError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kSource = QStringLiteral("Dichiarazioni");
const QString kIni = QStringLiteral("configurazione.ini");
const QString kDefaults = QStringLiteral("predefiniti");
const QString kDatabase = QStringLiteral("DataBase/KIVO_97.mdb");

[[noreturn]] void FailToPrepare(const QString& what, const QString& path)
{
    throw KivoError(ErrorNumber::PathNotFound,
                    QStringLiteral("Impossibile preparare la cartella del programma: %1 %2").arg(what, path), kSource);
}

void MakeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        FailToPrepare(QStringLiteral("non si crea la cartella"), path);
}

// A link, not a copy: templates and help follow the installed version. A folder or file of that
// name put there by the firm (its own headings, say) is left as it is.
void LinkReadOnlyFolder(const QString& installDir, const QString& userDir, const QString& name)
{
    const QString target = QDir(installDir).filePath(name);
    const QString link = QDir(userDir).filePath(name);
    if (!QFileInfo(target).isDir() || QFileInfo(link).exists() || QFileInfo(link).isSymLink())
        return;
    if (!QFile::link(target, link))
        FailToPrepare(QStringLiteral("non si crea il collegamento"), link);
}

void CopyDefaultIni(const QString& installDir, const QString& userDir)
{
    const QString source = QDir(installDir).filePath(kDefaults + u'/' + kIni);
    const QString partial = QDir(userDir).filePath(kIni + QStringLiteral(".nuovo"));
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        FailToPrepare(QStringLiteral("non si copia"), source);
    // The shipped file is read-only for users; the user's own copy is his to edit.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFile::rename(partial, QDir(userDir).filePath(kIni)))
        FailToPrepare(QStringLiteral("non si scrive"), QDir(userDir).filePath(kIni));
}

}  // namespace

QString PerUserProgramDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kivo");
}

bool IsInstalledProgram(const QString& executableDir)
{
    const QDir dir(executableDir);
    return !QFileInfo::exists(dir.filePath(kIni)) && QFileInfo::exists(dir.filePath(kDefaults + u'/' + kIni));
}

void PreparePerUserDirectory(const QString& installDir, const QString& userDir)
{
    const QDir user(userDir);
    MakeFolder(user.filePath(QStringLiteral("ALLEGATI")));
    MakeFolder(user.filePath(QStringLiteral("DataBase")));
    for (const QString& name : {QStringLiteral("stampe"), QStringLiteral("help")})
        LinkReadOnlyFolder(installDir, userDir, name);
    if (QFileInfo::exists(user.filePath(kIni)))
        return;
    if (!QFileInfo::exists(user.filePath(kDatabase)))
        CreateDatabaseFile(user.filePath(kDatabase), QDir(installDir).filePath(kDefaults + QStringLiteral("/schema.sql")));
    CopyDefaultIni(installDir, userDir);
}

QString ChooseProgramDirectory(const QString& executableDir)
{
    if (!IsInstalledProgram(executableDir))
        return executableDir;
    const QString userDir = PerUserProgramDirectory();
    PreparePerUserDirectory(executableDir, userDir);
    return userDir;
}
