/*
 * Takes an exclusive, non-blocking flock on VERIFICA_DI_MASSA.LOCK in the program directory and
 * keeps the descriptor open for the object's lifetime. On success it first removes the temporary
 * files that a previous holder listed, then rewrites the file with one holder line; noteTemporary
 * appends "TEMP " lines after that line. When another process holds the lock, the file's first
 * line becomes the holder text that MassaBusyMessage shows. The destructor empties the file and
 * releases the lock.
 */
#include "massa/MassaRunLock.h"

#include <QDateTime>
#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Marks a line as naming a temporary file: removeLeftovers matches it at the line start and uses
// its size as the offset of the path.
const QByteArray kTemporaryTag = "TEMP ";

// Reads the whole file from offset 0. It gives empty text if the seek fails, and stops at end of
// file or at the first read error, so the text may be partial.
QByteArray ReadAll(int fd)
{
    QByteArray text;
    char buffer[4096];
    if (lseek(fd, 0, SEEK_SET) != 0)
        return text;
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    return text;
}

// Writes until every byte is out, retrying a write interrupted by a signal (EINTR); any other
// error or a zero-byte write gives up silently.
void WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;  // the lock itself holds; a note it cannot keep costs only a later clean-up
        done += wrote;
    }
}

QString HostName()
{
    // One byte of the zero-filled buffer is never handed to gethostname, so the name stays
    // NUL-terminated even when it is truncated.
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return QString::fromLocal8Bit(name);
}

}  // namespace

MassaRunLock::MassaRunLock(const QString& programDir) : path_(programDir + QStringLiteral("/VERIFICA_DI_MASSA.LOCK"))
{
    // O_CREAT lets the first run create the file; O_CLOEXEC keeps the descriptor out of any
    // program started with exec.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
    if (fd < 0) {
        holder_ = QStringLiteral("impossibile aprire ") + path_ + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // LOCK_NB makes flock fail at once instead of waiting while another process holds the lock.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        otherRun_ = true;
        const QByteArray text = ReadAll(fd);
        // Only the first line names the holder; with no newline, left(-1) keeps the whole text, so
        // an empty file gives an empty holder.
        holder_ = QString::fromUtf8(text.left(text.indexOf('\n'))).trimmed();
        ::close(fd);
        return;
    }
    fd_ = fd;
    // Read before writeHolder truncates the file; otherwise the TEMP lines of a killed run would
    // be lost before their files are removed.
    removeLeftovers(ReadAll(fd_));
    writeHolder();
}

MassaRunLock::~MassaRunLock()
{
    if (fd_ < 0)
        return;
    // Emptied, not removed: a file removed while another process waits to open it would let two
    // runs lock two different files.
    if (ftruncate(fd_, 0) != 0) {
        // Left as it is, it only names a holder that no longer locks it.
    }
    flock(fd_, LOCK_UN);
    ::close(fd_);
}

void MassaRunLock::noteTemporary(const QString& path)
{
    if (fd_ < 0)
        return;
    // Appends at the end, so each note follows the holder line and the earlier notes.
    lseek(fd_, 0, SEEK_END);
    WriteAll(fd_, kTemporaryTag + QFile::encodeName(path) + '\n');
}

void MassaRunLock::removeLeftovers(const QByteArray& previous)
{
    for (const QByteArray& line : previous.split('\n')) {
        if (line.startsWith(kTemporaryTag))
            QFile::remove(QFile::decodeName(line.mid(kTemporaryTag.size())));
    }
}

void MassaRunLock::writeHolder()
{
    // Truncating first leaves the holder as the file's only line, the first line that a refused
    // run reads.
    if (ftruncate(fd_, 0) != 0)
        return;
    const QString holder = QStringLiteral("processo %1 su %2, dal %3")
                               .arg(getpid())
                               .arg(HostName())
                               .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    WriteAll(fd_, holder.toUtf8() + '\n');
}

QString MassaBusyMessage(const MassaRunLock& lock)
{
    // Not held and not another run: the file could not be opened, and holder_ carries the path and
    // the system error text.
    if (!lock.otherRun())
        return QStringLiteral("La verifica di massa non può iniziare: ") + lock.holder();
    return QStringLiteral("Una verifica di massa è già in corso su questa cartella del programma (") + lock.holder() +
           QStringLiteral("). Attendere che termini e riprovare.\nBlocco: ") + lock.path();
}
