// .csv: the first field of every record. Fields are separated by ";" (as an Italian spreadsheet
// saves them) or ","; a field may be quoted, with "" for a quote and line ends inside. Text is
// UTF-8 when it decodes as such, Windows-1252 otherwise.
#include "spreadsheet/SpreadsheetFormats.h"

#include "platform/Cp1252.h"

#include <QStringDecoder>

namespace {

QString DecodeText(const QByteArray& bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    return utf8.hasError() ? FromCp1252(body) : text;
}

// ";" when any record uses it outside quotes; otherwise "," when the heading does; otherwise the
// file has one column, and a comma inside a name stays part of it.
QChar Separator(const QString& text)
{
    bool quoted = false;
    bool commaInHeading = false;
    bool inHeading = true;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u';')
            return u';';
        else if (c == u',' && inHeading)
            commaInHeading = true;
        else if (c == u'\n' || c == u'\r')
            inHeading = false;
    }
    return commaInHeading ? QChar(u',') : QChar();
}

// Reads one record from `pos`, returns its first field and leaves `pos` at the next record.
QString FirstField(const QString& text, qsizetype& pos, QChar separator)
{
    QString field;
    bool inField = true;
    bool quoted = false;
    while (pos < text.size()) {
        const QChar c = text[pos++];
        if (quoted) {
            if (c == u'"' && pos < text.size() && text[pos] == u'"') {
                field += u'"';
                ++pos;
            } else if (c == u'"') {
                quoted = false;
            } else if (inField) {
                field += c;
            }
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && pos < text.size() && text[pos] == u'\n')
                ++pos;
            break;
        }
        if (c == u'"' && inField && field.isEmpty())
            quoted = true;
        else if (!separator.isNull() && c == separator)
            inField = false;
        else if (inField)
            field += c;
    }
    return field;
}

}  // namespace

void ReadCsvColumnA(const QByteArray& bytes, ColumnA& column)
{
    const QString text = DecodeText(bytes);
    if (!text.trimmed().isEmpty())
        column.noteContent();
    const QChar separator = Separator(text);
    qsizetype pos = 0;
    for (int row = 1; pos < text.size(); ++row) {
        if (!column.put(row, FirstField(text, pos, separator)))
            return;
    }
}
