/*
 * Makes written data durable: opens a path read-only, runs fsync or syncfs on that descriptor, and
 * closes it. A failed open also returns false, with open's errno.
 */
#include "massa/DiskFlush.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool WithDescriptor(const QString& path, int flags, int (*flush)(int))
{
    // O_CLOEXEC keeps the short-lived descriptor from leaking into any child process started
    // meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = flush(fd) == 0;
    // close may overwrite errno, so the flush's error is saved here and restored after closing.
    const int error = errno;
    ::close(fd);
    errno = error;
    return flushed;
}

}  // namespace

bool FlushFileToDisk(const QString& path)
{
    return WithDescriptor(path, O_RDONLY, ::fsync);
}

bool FlushFolderToDisk(const QString& folder)
{
    return WithDescriptor(folder, O_RDONLY | O_DIRECTORY, ::fsync);
}

bool FlushFileSystemToDisk(const QString& folder)
{
    return WithDescriptor(folder, O_RDONLY | O_DIRECTORY, ::syncfs);
}
