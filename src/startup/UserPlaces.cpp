/*
 * Reads and writes the per-user INI file for two kinds of remembered place: the folder of the last
 * saved file, and each window's saved geometry under a key built from the window's name. Each read
 * and each write opens its own QSettings on UserSettingsFile(), so no settings object is shared
 * between calls. SaveFolder falls back in turn from the session value in the context to the stored
 * folder, then to documents, then to home.
 */
#include "startup/UserPlaces.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kSaveFolderKey = QStringLiteral("Cartelle/UltimoSalvataggio");

QString WindowKey(const QString& window)
{
    return QStringLiteral("Finestre/") + window;
}

QVariant StoredValue(const QString& key)
{
    return QSettings(UserSettingsFile(), QSettings::IniFormat).value(key);
}

void StoreValue(const QString& key, const QVariant& value)
{
    QSettings settings(UserSettingsFile(), QSettings::IniFormat);
    settings.setValue(key, value);
    // Written now: the program may end at once (std::exit) without unwinding.
    settings.sync();
}

QString ExistingDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

}  // namespace

QString UserSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/utente.ini");
}

QString SaveFolder(const AppContext& ctx)
{
    // The session value is returned without checking that the folder still exists; only the stored
    // one is checked.
    if (!ctx.app.LastPdfFolder.isEmpty())
        return ctx.app.LastPdfFolder;
    const QString remembered = StoredValue(kSaveFolderKey).toString();
    // A folder since removed (a memory stick, a network share) is not proposed.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    return ExistingDocumentsFolder();
}

QString ProposedSavePath(const AppContext& ctx, const QString& name)
{
    return QDir(SaveFolder(ctx)).filePath(name);
}

void RememberSaveFolder(AppContext& ctx, const QString& savedFile)
{
    // The folder is kept in the context for the rest of this run and in the file for the next run.
    ctx.app.LastPdfFolder = QFileInfo(savedFile).absolutePath();
    StoreValue(kSaveFolderKey, ctx.app.LastPdfFolder);
}

QByteArray RememberedWindowPlace(const QString& window)
{
    return StoredValue(WindowKey(window)).toByteArray();
}

void RememberWindowPlace(const QString& window, const QByteArray& place)
{
    StoreValue(WindowKey(window), place);
}
