// .csv: the first field of every record. Fields are separated by ";" (as an Italian spreadsheet
// saves them) or ","; a field may be quoted, with "" for a quote and line ends inside. A byte order
// mark tells UTF-16 (little or big endian, as "Unicode text" is saved) or UTF-8; without one the
// text is UTF-8 when it decodes as such, Windows-1252 otherwise.
#include "spreadsheet/SpreadsheetFormats.h"

#include "platform/Cp1252.h"

#include <QStringDecoder>

namespace {

struct ByteOrderMark {
    QByteArrayView bytes;
    QStringDecoder::Encoding encoding;
};

const ByteOrderMark kMarks[] = {
    {QByteArrayView("\xFF\xFE", 2), QStringDecoder::Utf16LE},
    {QByteArrayView("\xFE\xFF", 2), QStringDecoder::Utf16BE},
    {QByteArrayView("\xEF\xBB\xBF", 3), QStringDecoder::Utf8},
};

QString DecodeText(const QByteArray& bytes)
{
    for (const ByteOrderMark& mark : kMarks) {
        if (bytes.startsWith(mark.bytes)) {
            QStringDecoder decoder(mark.encoding, QStringDecoder::Flag::Stateless);
            return decoder.decode(QByteArrayView(bytes).sliced(mark.bytes.size()));
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? FromCp1252(bytes) : text;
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
    CellText field;
    bool inField = true;
    bool quoted = false;
    while (pos < text.size()) {
        const QChar c = text[pos++];
        if (quoted) {
            if (c == u'"' && pos < text.size() && text[pos] == u'"') {
                field.append(u"\"");
                ++pos;
            } else if (c == u'"') {
                quoted = false;
            } else if (inField) {
                field.append(QStringView(&c, 1));
            }
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && pos < text.size() && text[pos] == u'\n')
                ++pos;
            break;
        }
        if (c == u'"' && inField && field.text().isEmpty())
            quoted = true;
        else if (!separator.isNull() && c == separator)
            inField = false;
        else if (inField)
            field.append(QStringView(&c, 1));
    }
    return field.text();
}

}  // namespace

void ReadCsvColumnA(const QByteArray& bytes, ColumnA& column)
{
    const QString text = DecodeText(bytes);
    if (!text.trimmed().isEmpty())
        column.noteContent();
    const QChar separator = Separator(text);
    qsizetype pos = 0;
    for (int row = 1; pos < text.size(); ++row)
        column.put(row, FirstField(text, pos, separator));
}
