#include "platform/FileErrors.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

constexpr int kPathFileAccess = 75;
constexpr int kDiskFull = 61;

bool IsDiskFull(int systemError)
{
    return systemError == ENOSPC || systemError == EDQUOT;
}

// The first thing that exists on the way up from path, when it is not a folder.
std::optional<QString> FileInPlaceOfFolder(const QString& path)
{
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

}  // namespace

KivoError FileWriteError(const QString& path, const QString& source, int systemError)
{
    const QFileInfo info(path);
    if (const std::optional<QString> file = FileInPlaceOfFolder(info.absolutePath()))
        return NotAFolder(*file, source);
    if (!QFileInfo(info.absolutePath()).isDir()) {
        return KivoError(ErrorNumber::PathNotFound, QStringLiteral("Impossibile trovare il percorso ") + path,
                         source, ErrorKind::General);
    }
    if (info.isDir()) {
        return KivoError(kPathFileAccess, QStringLiteral("Errore di accesso al percorso/file ") + path +
                                              QStringLiteral(": è una cartella"),
                         source, ErrorKind::General);
    }
    if (IsDiskFull(systemError))
        return DiskFull(path, source);
    return KivoError(ErrorNumber::PermissionDenied, QStringLiteral("Permesso negato: ") + path, source,
                     ErrorKind::AccessDenied);
}

KivoError FolderCreateError(const QString& path, const QString& source, int systemError)
{
    if (const std::optional<QString> file = FileInPlaceOfFolder(path))
        return NotAFolder(*file, source);
    if (IsDiskFull(systemError))
        return DiskFull(path, source);
    return KivoError(ErrorNumber::PermissionDenied,
                     QStringLiteral("Permesso negato: impossibile creare la cartella ") + path, source,
                     ErrorKind::AccessDenied);
}
