/*
 * Writes one CR LF-terminated Windows-1252 line per call, control characters blanked first, either
 * truncating the file or appending to it. WriteLine does both and throws FileWriteError on a
 * failed open, a short write or a failed flush.
 */
#include "platform/TextFile.h"

#include "platform/ControlCharacters.h"
#include "platform/Cp1252.h"
#include "platform/FileErrors.h"

#include <QFile>

namespace {

void WriteLine(const QString& path, const QString& line, QIODevice::OpenMode mode, const QString& source)
{
    QFile file(path);
    // One line is one line: a line break inside a value must not start another.
    const QByteArray bytes = ToCp1252(ControlCharactersToBlanks(line)) + "\r\n";
    if (!file.open(mode) || file.write(bytes) != bytes.size() || !file.flush())
        throw FileWriteError(path, source);
}

}  // namespace

void WriteTextLine(const QString& path, const QString& line, const QString& source)
{
    WriteLine(path, line, QIODevice::WriteOnly | QIODevice::Truncate, source);
}

void AppendTextLine(const QString& path, const QString& line, const QString& source)
{
    WriteLine(path, line, QIODevice::WriteOnly | QIODevice::Append, source);
}
