/*
 * SheetXmlStream feeds a QXmlStreamReader from a zip member one piece at a time, so a large sheet
 * is never held whole. next() passes on only start tags, end tags and text. Name and attribute
 * lookups drop prefixes. Callers track nesting depth themselves, and skipElement consumes an
 * element through its matching end tag.
 */
#include "spreadsheet/SpreadsheetXmlStream.h"

#include "spreadsheet/SpreadsheetFormats.h"

namespace {

// Same rule as for the DOM helpers: "x:row" gives "row".
QStringView WithoutPrefix(QStringView name)
{
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

}  // namespace

SheetXmlStream::SheetXmlStream(const ZipArchive& archive, const char* member, qint64 maxBytes)
    : member_(archive, member, maxBytes), memberName_(QString::fromUtf8(member))
{
    // Prefixes are ignored rather than resolved: an undeclared one is no reason to refuse a sheet.
    xml_.setNamespaceProcessing(false);
}

bool SheetXmlStream::next()
{
    for (;;) {
        // Tokens other than the three returned below, such as the document start, comments and
        // processing instructions, are passed over by the loop.
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::EndDocument)
            return false;
        if (token == QXmlStreamReader::Invalid) {
            // Running out of buffered data is not an error; it means the next piece must be fed.
            // Any other reader error means the member is malformed.
            if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                throw SheetFailure{SheetProblem::Damaged, QStringLiteral("%1: %2").arg(memberName_, xml_.errorString())};
            const QByteArray piece = member_.next();
            // An empty piece means the member ended before the document did.
            if (piece.isEmpty())
                throw SheetFailure{SheetProblem::Damaged, QStringLiteral("%1: documento troncato").arg(memberName_)};
            xml_.addData(piece);
            continue;
        }
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement ||
            token == QXmlStreamReader::Characters)
            return true;
    }
}

bool SheetXmlStream::isNamed(QLatin1StringView localName) const
{
    return WithoutPrefix(xml_.qualifiedName()) == localName;
}

std::optional<QStringView> SheetXmlStream::findAttribute(QLatin1StringView localName) const
{
    for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
        if (WithoutPrefix(attribute.qualifiedName()) == localName)
            return attribute.value();
    }
    return std::nullopt;
}

QStringView SheetXmlStream::attribute(QLatin1StringView localName) const
{
    // An absent attribute gives an empty view, so toInt() yields 0 and toString() yields an empty
    // string.
    return findAttribute(localName).value_or(QStringView());
}

bool SheetXmlStream::hasAttribute(QLatin1StringView localName) const
{
    return findAttribute(localName).has_value();
}

// Call it with a start element current; depth 1 stands for it. For example, on <f>SUM(A1)</f> the
// text is passed over and the </f> brings depth to 0.
void SheetXmlStream::skipElement()
{
    int depth = 1;
    while (depth > 0 && next()) {
        if (isStart())
            ++depth;
        else if (isEnd())
            --depth;
    }
}
