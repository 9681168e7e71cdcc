// .ods: the first table of content.xml, read as a stream. A cell's paragraphs hold the text the
// spreadsheet shows, so numbers and dates come out as displayed; typed values are the fallback for
// cells without one.
#include "spreadsheet/SpreadsheetFormats.h"
#include "spreadsheet/SpreadsheetXmlStream.h"
#include "spreadsheet/ZipArchive.h"

#include <QRegularExpression>
#include <QTime>
#include <algorithm>

namespace {

using namespace Qt::Literals::StringLiterals;

// "PT15H30M12S" -> 15:30:12
QString ShowDuration(const QString& duration)
{
    static const QRegularExpression parts(QStringLiteral("^-?P(?:\\d+D)?T(\\d+)H(\\d+)M(\\d+)(?:[.,]\\d+)?S$"));
    const QRegularExpressionMatch match = parts.match(duration);
    if (!match.hasMatch())
        return duration;
    const QTime time(match.captured(1).toInt() % 24, match.captured(2).toInt(), match.captured(3).toInt());
    return time.toString(QStringLiteral("HH:mm:ss"));
}

// A repeat count as written, within what a sheet can hold.
int RepeatCount(QStringView text)
{
    bool ok = false;
    const qlonglong count = text.toLongLong(&ok);
    return ok ? static_cast<int>(std::clamp<qlonglong>(count, 1, kMaxSheetRows)) : 1;
}

// The typed value of a cell, from its start element's attributes.
QString TypedValue(const SheetXmlStream& xml)
{
    const QStringView type = xml.attribute("value-type"_L1);
    if (type == "float"_L1 || type == "percentage"_L1 || type == "currency"_L1)
        return ShowNumber(xml.attribute("value"_L1).toDouble());
    if (type == "date"_L1)
        return ShowIsoDate(xml.attribute("date-value"_L1).toString());
    if (type == "time"_L1)
        return ShowDuration(xml.attribute("time-value"_L1).toString());
    if (type == "boolean"_L1)
        return ShowBoolean(xml.attribute("boolean-value"_L1) == "true"_L1);
    return xml.attribute("string-value"_L1).left(kMaxNameLength + 1).toString();
}

// Column A of one row: its value, or why it has none.
struct CellValue {
    QString value;
    QString error;
};

bool IsCell(const SheetXmlStream& xml)
{
    return xml.startOf("table-cell"_L1) || xml.startOf("covered-table-cell"_L1);
}

// Reads the cell whose start element is current, up to its end: the shown text of its paragraphs.
CellValue ReadCell(SheetXmlStream& xml)
{
    const QString typed = TypedValue(xml);
    const bool hasType = xml.hasAttribute("value-type"_L1);
    const bool formula = xml.hasAttribute("formula"_L1);
    CellText text;
    int paragraphs = 0;
    int depth = 1;
    int paragraphDepth = 0;  // depth of the open paragraph, 0 outside one
    while (depth > 0 && xml.next()) {
        if (xml.isEnd()) {
            if (--depth < paragraphDepth)
                paragraphDepth = 0;
            continue;
        }
        if (xml.isText()) {
            if (paragraphDepth > 0)
                text.append(xml.text());
            continue;
        }
        ++depth;
        if (xml.isNamed("annotation"_L1)) {  // a comment attached to the cell, not its content
            xml.skipElement();
            --depth;
        } else if (depth == 2 && xml.isNamed("p"_L1)) {
            if (paragraphs++ > 0)
                text.append(u"\n");
            paragraphDepth = depth;
        } else if (paragraphDepth > 0 && xml.isNamed("s"_L1)) {
            const QStringView count = xml.attribute("c"_L1);
            text.appendRepeated(u' ', count.isEmpty() ? 1 : std::max<qlonglong>(1, count.toLongLong()));
        } else if (paragraphDepth > 0 && xml.isNamed("tab"_L1)) {
            text.append(u"\t");
        } else if (paragraphDepth > 0 && xml.isNamed("line-break"_L1)) {
            text.append(u"\n");
        }
    }
    if (paragraphs > 0)
        return {text.text(), {}};
    if (formula && !hasType)
        return {{}, FormulaWithoutValueReason()};
    return {typed, {}};
}

bool CellHasContent(const SheetXmlStream& xml)
{
    return xml.hasAttribute("value-type"_L1) || xml.hasAttribute("formula"_L1);
}

class TableReader {
public:
    TableReader(SheetXmlStream& xml, ColumnA& column) : xml_(xml), column_(column) {}

    // Reads the table whose start element is current, up to its end; rows in header-row and
    // row-group containers count like the others.
    void read()
    {
        int depth = 1;
        while (depth > 0 && xml_.next()) {
            if (xml_.isEnd())
                --depth;
            else if (xml_.startOf("table-row"_L1))
                row();
            else if (xml_.isStart())
                ++depth;
        }
    }

private:
    void row()
    {
        const int repeat = RepeatCount(xml_.attribute("number-rows-repeated"_L1));
        CellValue inColumnA;
        bool first = true;
        int depth = 1;
        while (depth > 0 && xml_.next()) {
            if (xml_.isEnd()) {
                --depth;
            } else if (IsCell(xml_)) {
                const bool typed = CellHasContent(xml_);
                const CellValue cell = ReadCell(xml_);
                if (typed || !cell.value.isEmpty())
                    column_.noteContent();
                if (first)
                    inColumnA = cell;
                first = false;
            } else if (xml_.isStart()) {
                ++depth;
            }
        }
        const int number = rowNumber_ + 1;
        rowNumber_ = static_cast<int>(std::min<qint64>(qint64(rowNumber_) + repeat, kMaxSheetRows));
        if (inColumnA.error.isEmpty())
            column_.put(number, inColumnA.value, repeat);
        else
            column_.putError(number, inColumnA.error, repeat);
    }

    SheetXmlStream& xml_;
    ColumnA& column_;
    int rowNumber_ = 0;
};

bool ManifestSaysEncrypted(const ZipArchive& archive)
{
    const char* manifest = "META-INF/manifest.xml";
    return archive.contains(manifest) && archive.read(manifest, kMaxWholeFileBytes).contains("encryption-data");
}

}  // namespace

void ReadOdsColumnA(const ZipArchive& archive, ColumnA& column, QString& sheet)
{
    if (ManifestSaysEncrypted(archive))
        throw SheetFailure{SheetProblem::Encrypted, {}};
    SheetXmlStream xml(archive, "content.xml", kMaxSheetXmlBytes);
    bool inSpreadsheet = false;
    while (xml.next()) {
        if (xml.startOf("spreadsheet"_L1)) {
            inSpreadsheet = true;
        } else if (inSpreadsheet && xml.startOf("table"_L1)) {
            sheet = xml.attribute("name"_L1).toString();
            TableReader(xml, column).read();
            return;
        }
    }
    throw SheetFailure{SheetProblem::Empty, {}};
}
