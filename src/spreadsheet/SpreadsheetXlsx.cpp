// .xlsx: the first sheet named in xl/workbook.xml, its cells of column A read as a stream; texts
// from the shared strings table (only those column A uses are kept) or inline, numbers and dates
// shown through the cell's number format.
#include "spreadsheet/SpreadsheetFormats.h"
#include "spreadsheet/SpreadsheetXml.h"
#include "spreadsheet/SpreadsheetXmlStream.h"
#include "spreadsheet/ZipArchive.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

using namespace Qt::Literals::StringLiterals;

// Workbook, relationships and styles are small; larger ones are damaged or hostile.
constexpr qint64 kMaxPartBytes = 32LL * 1024 * 1024;

// What ReadWorkbook gathers from workbook.xml, its relationships and styles.xml before the sheet
// itself is streamed.
struct Workbook {
    QString firstSheet;  // member name, e.g. "xl/worksheets/sheet1.xml"
    QString sheetName;
    bool date1904 = false;
    QSet<int> dateStyles;  // indexes into cellXfs whose number format shows a date or time
};

// Reads at most kMaxPartBytes of the member. Malformed XML throws Damaged naming the member.
void ParsePart(pugi::xml_document& document, const ZipArchive& archive, const char* member)
{
    ParseXml(document, archive.read(member, kMaxPartBytes), QString::fromUtf8(member));
}

// Only "1" or "true" in any case count. A missing attribute has an empty value and so is false.
bool IsTrue(const pugi::xml_attribute& attribute)
{
    const QString value = QString::fromUtf8(attribute.value());
    return value == QStringLiteral("1") || value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// Relationship targets are relative to xl/ unless they start with '/'. For example,
// "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "/xl/worksheets/s.xml" becomes
// "xl/worksheets/s.xml".
QString MemberOfTarget(const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

// The sheet's id attribute is matched whatever its prefix against each Relationship's Id. Without
// a relationships part or a match, the usual first-sheet path is used.
QString FirstSheetMember(const ZipArchive& archive, const pugi::xml_node& sheet)
{
    const QString id = QString::fromUtf8(Attribute(sheet, "id").value());
    const char* relsName = "xl/_rels/workbook.xml.rels";
    if (archive.contains(relsName)) {
        pugi::xml_document rels;
        ParsePart(rels, archive, relsName);
        for (pugi::xml_node rel : Child(rels, "Relationships").children()) {
            if (IsNamed(rel, "Relationship") && QString::fromUtf8(rel.attribute("Id").value()) == id)
                return MemberOfTarget(QString::fromUtf8(rel.attribute("Target").value()));
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// Example: "0.00\" kg\"" reduces to "0.00" and is a number, "dd/mm/yyyy" is a date, and "[h]:mm"
// loses "[h]" but keeps ":mm". An 'm' counts whether it means month or minute.
bool IsDateFormatCode(QString code)
{
    // Quoted literals, escaped characters and [colour]/[locale] sections are not format letters.
    static const QRegularExpression literals(QStringLiteral("\"[^\"]*\"|\\\\.|\\[[^\\]]*\\]|_.|\\*."));
    code.remove(literals);
    if (code.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
        return false;
    static const QRegularExpression dateLetters(QStringLiteral("[dmyhs]"), QRegularExpression::CaseInsensitiveOption);
    return code.contains(dateLetters);
}

// Any numFmtId in these ranges is taken as a date or time without consulting a numFmt entry. Ids
// outside them, such as 0, count only if a custom numFmt with that id passed IsDateFormatCode.
bool IsBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// Without styles.xml the set stays empty, so every numeric cell is shown as a plain number.
QSet<int> DateStyles(const ZipArchive& archive)
{
    QSet<int> styles;
    const char* member = "xl/styles.xml";
    if (!archive.contains(member))
        return styles;
    pugi::xml_document document;
    ParsePart(document, archive, member);
    const pugi::xml_node styleSheet = Child(document, "styleSheet");
    QSet<int> customDateFormats;
    for (pugi::xml_node format : Child(styleSheet, "numFmts").children()) {
        if (IsNamed(format, "numFmt") && IsDateFormatCode(QString::fromUtf8(format.attribute("formatCode").value())))
            customDateFormats.insert(format.attribute("numFmtId").as_int());
    }
    // Only xf elements advance the index, so it matches a cell's s attribute: s="3" is the fourth
    // xf.
    int index = 0;
    for (pugi::xml_node xf : Child(styleSheet, "cellXfs").children()) {
        if (!IsNamed(xf, "xf"))
            continue;
        const int id = xf.attribute("numFmtId").as_int();
        if (IsBuiltInDateFormat(id) || customDateFormats.contains(id))
            styles.insert(index);
        ++index;
    }
    return styles;
}

// The first sheet element in document order is the one read. The date system and the date styles
// are collected here so PutCell needs only this struct.
Workbook ReadWorkbook(const ZipArchive& archive)
{
    pugi::xml_document document;
    ParsePart(document, archive, "xl/workbook.xml");
    const pugi::xml_node workbook = Child(document, "workbook");
    const pugi::xml_node sheet = Child(Child(workbook, "sheets"), "sheet");
    // A workbook with no sheet element is reported as Empty rather than Damaged.
    if (!sheet)
        throw SheetFailure{SheetProblem::Empty, {}};
    Workbook result;
    result.firstSheet = FirstSheetMember(archive, sheet);
    result.sheetName = QString::fromUtf8(sheet.attribute("name").value());
    result.date1904 = IsTrue(Child(workbook, "workbookPr").attribute("date1904"));
    result.dateStyles = DateStyles(archive);
    return result;
}

// The text runs of a shared or inline string whose start element is current, up to its end;
// phonetic guides (rPh) are not part of the shown text.
QString RichText(SheetXmlStream& xml)
{
    CellText text;
    // Depth starts at 1 for the element already current and reaches 0 at its end tag, which ends
    // the loop.
    int depth = 1;
    int textDepth = 0;  // depth of the open <t>, 0 outside one
    while (depth > 0 && xml.next()) {
        if (xml.isEnd()) {
            // Closing a <t> drops depth below the recorded textDepth. For
            // <si><r><t>Ab</t></r><r><t>c</t></r></si>, textDepth is 3 while inside each t and
            // returns to 0 after it, giving "Abc".
            if (--depth < textDepth)
                textDepth = 0;
        } else if (xml.isText()) {
            if (textDepth > 0)
                text.append(xml.text());
        } else if (xml.isNamed("rPh"_L1)) {
            xml.skipElement();
        } else {
            ++depth;
            // A <t> nested inside another <t> does not reset textDepth, so text is kept until the
            // outer one closes.
            if (xml.isNamed("t"_L1) && textDepth == 0)
                textDepth = depth;
        }
    }
    return text.text();
}

// One cell as written: its attributes and what its children hold.
struct RawCell {
    QString reference;
    QString type;
    int style = 0;
    bool hasValue = false;  // a <v> element
    bool hasFormula = false;
    QString value;          // the <v> text, or the inline string
};

// The attributes are taken before next() moves past the <c> start element that owns them. A
// missing s gives style 0, and the loop consumes the cell through its end tag.
RawCell ReadRawCell(SheetXmlStream& xml)
{
    RawCell cell;
    cell.reference = xml.attribute("r"_L1).toString();
    cell.type = xml.attribute("t"_L1).toString();
    cell.style = xml.attribute("s"_L1).toInt();
    CellText value;
    int depth = 1;
    bool inValue = false;
    while (depth > 0 && xml.next()) {
        if (xml.isEnd()) {
            --depth;
            inValue = false;
        } else if (xml.isText()) {
            if (inValue)
                value.append(xml.text());
        } else if (depth == 1 && xml.isNamed("is"_L1)) {
            cell.hasValue = true;
            value.append(RichText(xml));
        } else if (depth == 1 && xml.isNamed("f"_L1)) {
            cell.hasFormula = true;
            xml.skipElement();
        } else {
            ++depth;
            // Only a <v> directly under <c> collects text. Any end tag clears the flag.
            inValue = depth == 2 && xml.isNamed("v"_L1);
            cell.hasValue = cell.hasValue || inValue;
        }
    }
    cell.value = value.text();
    return cell;
}

// "A12" -> "A"; cells without a reference follow one another from column A.
bool IsColumnA(const RawCell& cell, int position)
{
    // Example: "A12" has 1 letter, "a5" is accepted in lower case, and "AB12" (2 letters) or "12"
    // (0 letters) are not column A.
    if (cell.reference.isEmpty())
        return position == 0;
    qsizetype letters = 0;
    while (letters < cell.reference.size() && cell.reference[letters].isLetter())
        ++letters;
    return letters == 1 && cell.reference[0].toUpper() == u'A';
}

void PutCell(const Workbook& book, const RawCell& cell, int row, ColumnA& column)
{
    // A formula never calculated has nothing to show, so the row records an error instead of a
    // blank.
    if (!cell.hasValue && cell.hasFormula) {
        column.putError(row, FormulaWithoutValueReason());
        return;
    }
    const QString& raw = cell.value;
    // Only the index is stored here. The text is filled in by ResolveSharedStrings once the whole
    // sheet has been read and every needed index is known.
    if (cell.type == "s"_L1) {
        bool ok = false;
        const int index = raw.toInt(&ok);
        if (!ok || index < 0)
            throw SheetFailure{SheetProblem::Damaged, QStringLiteral("testo condiviso %1 inesistente").arg(raw)};
        column.putShared(row, index);
        return;
    }
    // Text types, error codes and cells with no value are shown exactly as written.
    if (cell.type == "inlineStr"_L1 || cell.type == "str"_L1 || cell.type == "e"_L1 || raw.isEmpty()) {
        column.put(row, raw);
        return;
    }
    // Only "1" is true; any other value shows as FALSO.
    if (cell.type == "b"_L1) {
        column.put(row, ShowBoolean(raw == "1"_L1));
        return;
    }
    if (cell.type == "d"_L1) {
        column.put(row, ShowIsoDate(raw));
        return;
    }
    // Unparsable raw text is kept as written. A number whose style index is in dateStyles becomes
    // a date in the workbook's date system.
    bool ok = false;
    const double number = raw.toDouble(&ok);
    if (!ok)
        column.put(row, raw);
    else if (book.dateStyles.contains(cell.style))
        column.put(row, ShowSerialDate(number, book.date1904));
    else
        column.put(row, ShowNumber(number));
}

// Streams the sheet once and hands one value per <row> element to the column: its column A cell,
// or an empty value when the row has none.
class SheetReader {
public:
    SheetReader(const Workbook& book, SheetXmlStream& xml, ColumnA& column) : book_(book), xml_(xml), column_(column) {}

    void read()
    {
        while (xml_.next()) {
            if (xml_.startOf("row"_L1))
                row();
        }
    }

private:
    void row()
    {
        const int given = xml_.attribute("r"_L1).toInt();
        // A missing or non-positive r continues from the previous row. rowNumber_ starts at 0, so
        // an unnumbered first row is 1, and rows r="3" then unnumbered give 3 and 4.
        rowNumber_ = given > 0 ? given : rowNumber_ + 1;
        std::optional<RawCell> inColumnA;
        int position = 0;
        int depth = 1;
        while (depth > 0 && xml_.next()) {
            if (xml_.isEnd()) {
                --depth;
            } else if (xml_.startOf("c"_L1)) {
                RawCell cell = ReadRawCell(xml_);
                // Content is noted for cells in any column, not only column A.
                if (cell.hasValue || cell.hasFormula)
                    column_.noteContent();
                // Only the first column A cell of a row is kept. Position counts every <c>, so
                // unreferenced cells take the columns in turn starting from A.
                if (!inColumnA && IsColumnA(cell, position))
                    inColumnA = std::move(cell);
                ++position;
            } else if (xml_.isStart()) {
                ++depth;
            }
        }
        if (inColumnA)
            PutCell(book_, *inColumnA, rowNumber_, column_);
        else
            column_.put(rowNumber_, {});
    }

    const Workbook& book_;
    SheetXmlStream& xml_;
    ColumnA& column_;
    int rowNumber_ = 0;
};

// The shared texts that column A uses, streamed from the table: the others are never kept.
void ResolveSharedStrings(const ZipArchive& archive, ColumnA& column)
{
    // The walk advances through `wanted` in step with the table, so it relies on the indexes being
    // ascending without repeats.
    const std::vector<int> wanted = column.sharedIndexes();
    if (wanted.empty())
        return;
    const char* member = "xl/sharedStrings.xml";
    if (!archive.contains(member))
        throw SheetFailure{SheetProblem::Damaged, QStringLiteral("manca xl/sharedStrings.xml")};
    QHash<int, QString> texts;
    SheetXmlStream xml(archive, member, kMaxSheetXmlBytes);
    int index = 0;
    auto next = wanted.begin();
    // Reading stops as soon as the last wanted index is found; the rest of the table is never
    // parsed.
    while (next != wanted.end() && xml.next()) {
        if (!xml.startOf("si"_L1))
            continue;
        // Example: with wanted {2, 5}, entries 0, 1, 3 and 4 are skipped, entries 2 and 5 are
        // kept, and the loop then ends.
        if (index == *next) {
            texts.insert(index, RichText(xml));
            ++next;
        } else {
            xml.skipElement();
        }
        ++index;
    }
    // An index beyond the end of the table has no text, and the callback throws Damaged for it.
    column.resolveShared([&texts](int i) {
        const auto found = texts.constFind(i);
        if (found == texts.constEnd())
            throw SheetFailure{SheetProblem::Damaged, QStringLiteral("testo condiviso %1 inesistente").arg(i)};
        return *found;
    });
}

}  // namespace

// Reads the workbook metadata, then streams the first sheet, then resolves shared texts. Shared
// texts must come last because the indexes needed are known only after the sheet is read.
void ReadXlsxColumnA(const ZipArchive& archive, ColumnA& column, QString& sheet)
{
    const Workbook book = ReadWorkbook(archive);
    sheet = book.sheetName;
    const QByteArray member = book.firstSheet.toUtf8();
    {
        SheetXmlStream xml(archive, member.constData(), kMaxSheetXmlBytes);
        SheetReader(book, xml, column).read();
    }
    ResolveSharedStrings(archive, column);
}
