/*
 * Chooses the KivoError that names what went wrong when a file write or a folder creation fails.
 * The path itself is examined first: a file standing where a folder belongs, a missing parent
 * folder, or a folder where a file was meant. Only then is the errno passed in used: a full disk
 * or quota comes first, then any other reason than denied access with strerror's text, and last
 * the permission error, the only one of kind AccessDenied.
 */
#include "platform/FileErrors.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <optional>

namespace {

// Error numbers that ErrorNumber gives no name to.
constexpr int kPathFileAccess = 75;
constexpr int kDiskFull = 61;

// No error number at all is taken as denied access, the usual cause of a refused write.
bool IsAccessDenied(int systemError)
{
    return systemError == 0 || systemError == EACCES || systemError == EPERM || systemError == EROFS;
}

bool IsDiskFull(int systemError)
{
    return systemError == ENOSPC || systemError == EDQUOT;
}

// The first thing that exists on the way up from path, when it is not a folder.
std::optional<QString> FileInPlaceOfFolder(const QString& path)
{
    // Walks up from the absolute, cleaned path until something exists, and reaching the root with
    // nothing found gives nullopt, since the root's parent is itself. Example: for /a/f.txt/b/c
    // with f.txt a file, /a/f.txt/b/c and /a/f.txt/b do not exist, /a/f.txt does and is no folder,
    // so /a/f.txt is returned.
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(current)) {
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            return std::nullopt;
        current = parent;
    }
    if (QFileInfo(current).isDir())
        return std::nullopt;
    return current;
}

KivoError NotAFolder(const QString& path, const QString& source)
{
    return KivoError(ErrorNumber::PathNotFound, path + QStringLiteral(" non è una cartella"), source,
                     ErrorKind::General);
}

KivoError DiskFull(const QString& path, const QString& source)
{
    return KivoError(kDiskFull, QStringLiteral("Spazio su disco esaurito: impossibile scrivere ") + path, source,
                     ErrorKind::General);
}

// Neither a matter of rights nor of space: the system's own reason.
KivoError PathAccess(const QString& path, const QString& reason, const QString& source)
{
    return KivoError(kPathFileAccess, QStringLiteral("Errore di accesso al percorso/file ") + path + QStringLiteral(": ") + reason,
                     source, ErrorKind::General);
}

QString SystemReason(int systemError)
{
    return QString::fromLocal8Bit(std::strerror(systemError));
}

}  // namespace

KivoError FileWriteError(const QString& path, const QString& source, int systemError)
{
    const QFileInfo info(path);
    // This is checked first because a file in the way also makes the parent folder missing, and
    // this wording says why.
    if (const std::optional<QString> file = FileInPlaceOfFolder(info.absolutePath()))
        return NotAFolder(*file, source);
    if (!QFileInfo(info.absolutePath()).isDir()) {
        return KivoError(ErrorNumber::PathNotFound, QStringLiteral("Impossibile trovare il percorso ") + path,
                         source, ErrorKind::General);
    }
    // The path exists but is a folder, and this is reported whatever errno holds.
    if (info.isDir())
        return PathAccess(path, QStringLiteral("è una cartella"), source);
    if (IsDiskFull(systemError))
        return DiskFull(path, source);
    if (!IsAccessDenied(systemError))
        return PathAccess(path, SystemReason(systemError), source);
    return KivoError(ErrorNumber::PermissionDenied, QStringLiteral("Permesso negato: ") + path, source,
                     ErrorKind::AccessDenied);
}

KivoError FolderCreateError(const QString& path, const QString& source, int systemError)
{
    if (const std::optional<QString> file = FileInPlaceOfFolder(path))
        return NotAFolder(*file, source);
    if (IsDiskFull(systemError))
        return DiskFull(path, source);
    if (!IsAccessDenied(systemError))
        return PathAccess(path, SystemReason(systemError), source);
    return KivoError(ErrorNumber::PermissionDenied,
                     QStringLiteral("Permesso negato: impossibile creare la cartella ") + path, source,
                     ErrorKind::AccessDenied);
}
