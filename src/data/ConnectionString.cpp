#include "data/ConnectionString.h"
#include "data/Database.h"

#include <functional>

namespace {

// One "key=value" pair as found in the text: the key as written, the value unquoted, and where the
// value's text (quotes included) lies.
struct Pair {
    QString key;
    QString value;
    qsizetype valueBegin = 0;
    qsizetype valueEnd = 0;
};

// Reads a quoted value starting at `at` (on the opening quote); returns the position after it.
qsizetype ReadQuoted(const QString& text, qsizetype at, QString& value)
{
    const QChar quote = text[at];
    qsizetype i = at + 1;
    while (i < text.size()) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {  // doubled: one quote inside
                value += quote;
                i += 2;
                continue;
            }
            return i + 1;
        }
        value += text[i++];
    }
    return i;  // no closing quote: the value runs to the end
}

void ForEachPair(const QString& text, const std::function<void(const Pair&)>& visit)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype equals = text.indexOf(u'=', i);
        const qsizetype semicolon = text.indexOf(u';', i);
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {  // a part without "="
            if (semicolon < 0)
                return;
            i = semicolon + 1;
            continue;
        }
        Pair pair;
        pair.key = text.sliced(i, equals - i).trimmed();
        qsizetype v = equals + 1;
        while (v < text.size() && text[v] == u' ')
            ++v;
        pair.valueBegin = v;
        if (v < text.size() && (text[v] == u'"' || text[v] == u'\'')) {
            pair.valueEnd = ReadQuoted(text, v, pair.value);
            const qsizetype next = text.indexOf(u';', pair.valueEnd);
            i = next < 0 ? text.size() : next + 1;
        } else {
            const qsizetype next = text.indexOf(u';', v);
            pair.valueEnd = next < 0 ? text.size() : next;
            pair.value = text.sliced(v, pair.valueEnd - v).trimmed();
            i = next < 0 ? text.size() : next + 1;
        }
        visit(pair);
    }
}

}  // namespace

QMap<QString, QString> ParseConnectionString(const QString& connectionString)
{
    QMap<QString, QString> pairs;
    ForEachPair(connectionString, [&](const Pair& pair) {
        if (!pair.key.isEmpty())
            pairs.insert(pair.key.toLower(), pair.value);
    });
    return pairs;
}

QString ConnectionStringValue(const QString& value)
{
    // A leading apostrophe would read as a quote too.
    if (!value.contains(u';') && !value.contains(u'"') && !value.startsWith(u'\''))
        return value;
    QString doubled = value;
    doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString MaskPassword(const QString& connectionString)
{
    // The whole value is hidden, quoted or not, whatever it holds; the key may be in any case.
    QString masked = connectionString;
    qsizetype shift = 0;
    ForEachPair(connectionString, [&](const Pair& pair) {
        const QString key = pair.key.toLower();
        if (key != QLatin1String("pwd") && key != QLatin1String("password"))
            return;
        qsizetype end = pair.valueEnd;
        while (end > pair.valueBegin && connectionString[end - 1] == u' ')  // keep the blanks before ";"
            --end;
        const qsizetype length = end - pair.valueBegin;
        masked.replace(pair.valueBegin + shift, length, QStringLiteral("****"));
        shift += 4 - length;
    });
    return masked;
}
