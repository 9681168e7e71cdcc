#include "platform/IniFile.h"

#include "platform/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <optional>

namespace {

constexpr int kValueCapacity = 127;  // buffer of 128 characters, one kept for the terminator

QString Decode(QStringDecoder::Encoding encoding, const QByteArray& bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder(bytes);
}

// Notepad's "Unicode" and "UTF-8" files start with a byte order mark. Without one, profile files
// are Windows-1252 on the machines the program came from, while a file edited here is usually
// UTF-8: valid UTF-8 wins, anything else is read as Windows-1252.
QString DecodeIniText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return Decode(QStringDecoder::Utf16LE, bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return Decode(QStringDecoder::Utf16BE, bytes.sliced(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Decode(QStringDecoder::Utf8, bytes.sliced(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? FromCp1252(bytes) : text;
}

// The profile API's blanks, the end-of-file mark of old editors (Ctrl+Z) among them.
bool IsProfileBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == QChar(0x1A);
}

QStringView TrimProfileBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsProfileBlank(text[begin]))
        ++begin;
    while (end > begin && IsProfileBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// The API keeps names and values as C strings: a NUL ends them.
QStringView CutAtNul(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.first(nul);
}

QString FoldedName(QStringView name)
{
    return CutAtNul(TrimProfileBlanks(name)).toString().toCaseFolded();
}

// "[name]" -> name; the name ends at the last ']' of the line.
std::optional<QString> SectionHeaderName(QStringView line)
{
    if (!line.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = line.lastIndexOf(u']');
    if (close < 0)
        return std::nullopt;
    return FoldedName(line.sliced(1, close - 1));
}

QString StripMatchingQuotes(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

QString CutToCapacity(const QString& value)
{
    if (value.size() <= kValueCapacity)
        return value;
    qsizetype length = kValueCapacity;
    if (value[length - 1].isHighSurrogate())
        --length;  // never leave half a character behind
    return value.left(length);
}

// Calls take(line) for every line, whichever of CR LF, LF or CR ends it.
template <typename Take>
void ForEachLine(QStringView text, Take take)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            take(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    take(text.sliced(start));
}

}  // namespace

IniFile IniFile::Load(const QString& iniPath)
{
    // Only a regular file: a FIFO or a device would block or never end.
    if (!QFileInfo(iniPath).isFile())
        return {};
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Parse(file.readAll());
}

IniFile IniFile::Parse(const QByteArray& bytes)
{
    IniFile ini;
    const QString text = DecodeIniText(bytes);
    Keys* current = nullptr;  // null: before any section, or in a repeated one
    ForEachLine(text, [&](QStringView rawLine) {
        const QStringView line = TrimProfileBlanks(rawLine);
        if (line.isEmpty())
            return;
        if (const std::optional<QString> name = SectionHeaderName(line)) {
            current = ini.sections_.contains(*name) ? nullptr : &ini.sections_[*name];
            return;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!current || equals < 0 || line.startsWith(u';'))
            return;
        const QString key = FoldedName(line.first(equals));
        if (!key.isEmpty() && !current->contains(key))
            current->insert(key, CutAtNul(TrimProfileBlanks(line.sliced(equals + 1))).toString());
    });
    return ini;
}

QString IniFile::value(const QString& section, const QString& key) const
{
    const auto keys = sections_.constFind(FoldedName(section));
    if (keys == sections_.cend())
        return {};
    const auto value = keys->constFind(FoldedName(key));
    if (value == keys->cend())
        return {};
    return CutToCapacity(StripMatchingQuotes(*value));
}

QString ReadIniValue(const QString& iniPath, const QString& section, const QString& key)
{
    return IniFile::Load(iniPath).value(section, key);
}
