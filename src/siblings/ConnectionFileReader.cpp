/*
 * Reads a sibling's connection file and unscrambles its four fields. ReadConnectionFile checks
 * that the path is a regular file and bounds the read. ParseConnectionFile then decodes the bytes
 * as Windows-1252, splits them with SplitFields and unscrambles each field with ScrambleText in
 * "Leggi" mode, using that field's line constant. Failures are returned in ConnectionFileContent,
 * never thrown.
 */
#include "siblings/ConnectionFileReader.h"

#include "platform/Cp1252.h"
#include "platform/KivoError.h"
#include "siblings/ConnectionFiles.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kFieldCount = 4;
// Four lines of at most a few hundred characters each.
constexpr qint64 kMaxConnectionFileBytes = 8192;

// Fields end at a line end or a comma; CR LF counts as one line end.
QStringList SplitFields(const QString& text)
{
    // "a,,b\r\n" gives "a", "" and "b": an empty field between separators is kept, and only an
    // empty remainder after the last separator is dropped.
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u',' || c == u'\n' || c == u'\r') {
            fields << field;
            field.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            continue;
        }
        field.append(c);
    }
    if (!field.isEmpty())
        fields << field;
    return fields;
}

ConnectionFileContent Failed(const QString& failure)
{
    return ConnectionFileContent{{}, failure};
}

}  // namespace

ConnectionFileContent ParseConnectionFile(const QByteArray& bytes)
{
    const QStringList scrambled = SplitFields(FromCp1252(bytes));
    ConnectionFileContent content;
    for (int n = 1; n <= kFieldCount; ++n) {
        // Fields past the fourth are ignored; a missing field stops the reading and keeps the
        // fields found so far.
        if (n > scrambled.size()) {
            content.failure = QStringLiteral("Input oltre la fine del file");
            return content;
        }
        try {
            content.fields << ScrambleText(scrambled[n - 1], QStringLiteral("Leggi"), kConnectionLineConstants[n - 1]);
        } catch (const KivoError& error) {
            content.failure = error.description;
            return content;
        }
    }
    return content;
}

ConnectionFileContent ReadConnectionFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return Failed(path + QStringLiteral(" non è un file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Failed(QStringLiteral("Impossibile leggere ") + path + u' ' + file.errorString());
    // Reading one byte past the limit tells an 8192-byte file, which is parsed, from an 8193-byte
    // one, which is refused.
    const QByteArray bytes = file.read(kMaxConnectionFileBytes + 1);
    if (bytes.size() > kMaxConnectionFileBytes) {
        return Failed(QStringLiteral("Il file %1 supera %2 byte: non è un file di connessione")
                          .arg(path)
                          .arg(kMaxConnectionFileBytes));
    }
    return ParseConnectionFile(bytes);
}
