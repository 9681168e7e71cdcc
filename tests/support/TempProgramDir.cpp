/*
 * Sets up and tears down a temporary program directory for one test. The constructor makes two
 * temporary folders, saves WINDIR and XDG_CONFIG_HOME and points both into the second folder. It
 * then creates the DataBase and ALLEGATI folders, the ini file and, on request, the database. The
 * destructor puts both variables back, or unsets them if they were unset before. The file helpers
 * resolve paths relative to the program directory, and context gives the program its starting
 * AppContext.
 */
#include "support/TempProgramDir.h"

#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

// Copies a file, or a folder with everything in it. An existing target file is replaced, and a
// failed copy throws.
void CopyRecursively(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (source.isFile()) {
        QDir().mkpath(QFileInfo(to).path());
        // QFile::copy does not overwrite, so the old file is removed first.
        QFile::remove(to);
        if (!QFile::copy(from, to))
            throw std::runtime_error(("cannot copy " + from + " to " + to).toStdString());
        return;
    }
    QDir().mkpath(to);
    const QDir sourceDir(from);
    for (const QFileInfo& entry : sourceDir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        CopyRecursively(entry.filePath(), to + u'/' + entry.fileName());
}

}  // namespace

TempProgramDir::TempProgramDir(const QString& iniContent, Database database)
{
    if (!dir_.isValid() || !windows_.isValid())
        throw std::runtime_error("cannot create a temporary directory");
    // Whether the variable existed is kept apart from its value, so an unset variable is unset
    // again rather than set to empty.
    hadWindir_ = qEnvironmentVariableIsSet("WINDIR");
    previousWindir_ = qgetenv("WINDIR");
    qputenv("WINDIR", windows_.path().toLocal8Bit());
    // What the program remembers for the user (UserPlaces) goes there too, never to the user's own.
    hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    previousConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (windows_.path() + QStringLiteral("/config")).toLocal8Bit());

    QDir(path()).mkpath(QStringLiteral("DataBase"));
    QDir(path()).mkpath(QStringLiteral("ALLEGATI"));
    writeIni(iniContent);
    // With Missing, the DataBase folder exists but holds no file.
    if (database == Database::Created)
        CreateDatabaseFile(databasePath(), QStringLiteral(KIVO_RESOURCES_DIR "/DataBase/schema.sql"));
}

TempProgramDir::~TempProgramDir()
{
    if (hadWindir_)
        qputenv("WINDIR", previousWindir_);
    else
        qunsetenv("WINDIR");
    if (hadConfigHome_)
        qputenv("XDG_CONFIG_HOME", previousConfigHome_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TempProgramDir::path() const
{
    return dir_.path();
}

QString TempProgramDir::filePath(const QString& relative) const
{
    return path() + u'/' + relative;
}

QString TempProgramDir::windowsDir() const
{
    return windows_.path();
}

QString TempProgramDir::connectionString() const
{
    return QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + databasePath();
}

void TempProgramDir::writeIni(const QString& content) const
{
    writeFile(QStringLiteral("configurazione.ini"), content.toUtf8());
}

void TempProgramDir::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString target = filePath(relative);
    // Parent folders come first, so writeFile("stampe/a.txt", ...) also makes stampe.
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + target).toStdString());
}

QByteArray TempProgramDir::readFile(const QString& relative) const
{
    QFile file(filePath(relative));
    // A missing or unreadable file reads as empty, just like an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool TempProgramDir::exists(const QString& relative) const
{
    return QFileInfo::exists(filePath(relative));
}

void TempProgramDir::copyResource(const QString& relative) const
{
    CopyRecursively(QStringLiteral(KIVO_RESOURCES_DIR "/") + relative, filePath(relative));
}

AppContext TempProgramDir::context(Dialogs& dialogs) const
{
    // Only these three fields are set, and the rest keep AppContext's defaults. dialogs is kept by
    // address, so it must outlive the context.
    AppContext ctx;
    ctx.programDir = path();
    ctx.iniPath = iniPath();
    ctx.dialogs = &dialogs;
    return ctx;
}
