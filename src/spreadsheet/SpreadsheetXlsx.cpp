// .xlsx: the first sheet named in xl/workbook.xml, its cells of column A; texts from the shared
// strings table or inline, numbers and dates shown through the cell's number format.
#include "spreadsheet/SpreadsheetFormats.h"
#include "spreadsheet/SpreadsheetXml.h"
#include "spreadsheet/ZipArchive.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

struct Workbook {
    QString firstSheet;  // member name, e.g. "xl/worksheets/sheet1.xml"
    bool date1904 = false;
    QStringList sharedStrings;
    QSet<int> dateStyles;  // indexes into cellXfs whose number format shows a date or time
};

bool IsTrue(const pugi::xml_attribute& attribute)
{
    const QString value = QString::fromUtf8(attribute.value());
    return value == QStringLiteral("1") || value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// A text run of a shared or inline string; phonetic guides (rPh) are not part of the shown text.
QString RichText(const pugi::xml_node& node)
{
    QString text;
    for (pugi::xml_node child : node.children()) {
        if (IsNamed(child, "t"))
            text += QString::fromUtf8(child.text().get());
        else if (IsNamed(child, "r"))
            text += RichText(child);
    }
    return text;
}

QString MemberOfTarget(const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

QString FirstSheetMember(const ZipArchive& archive, const pugi::xml_node& workbook)
{
    const pugi::xml_node sheet = Child(Child(workbook, "sheets"), "sheet");
    if (!sheet)
        throw SheetFailure{SheetProblem::Empty, {}};
    const QString id = QString::fromUtf8(Attribute(sheet, "id").value());
    const char* relsName = "xl/_rels/workbook.xml.rels";
    if (archive.contains(relsName)) {
        pugi::xml_document rels;
        ParseXml(rels, archive.read(relsName), QString::fromUtf8(relsName));
        for (pugi::xml_node rel : Child(rels, "Relationships").children()) {
            if (IsNamed(rel, "Relationship") && QString::fromUtf8(rel.attribute("Id").value()) == id)
                return MemberOfTarget(QString::fromUtf8(rel.attribute("Target").value()));
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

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

bool IsBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

QSet<int> DateStyles(const ZipArchive& archive)
{
    QSet<int> styles;
    const char* member = "xl/styles.xml";
    if (!archive.contains(member))
        return styles;
    pugi::xml_document document;
    ParseXml(document, archive.read(member), QString::fromUtf8(member));
    const pugi::xml_node styleSheet = Child(document, "styleSheet");
    QSet<int> customDateFormats;
    for (pugi::xml_node format : Child(styleSheet, "numFmts").children()) {
        if (IsNamed(format, "numFmt") && IsDateFormatCode(QString::fromUtf8(format.attribute("formatCode").value())))
            customDateFormats.insert(format.attribute("numFmtId").as_int());
    }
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

QStringList SharedStrings(const ZipArchive& archive)
{
    QStringList strings;
    const char* member = "xl/sharedStrings.xml";
    if (!archive.contains(member))
        return strings;
    pugi::xml_document document;
    ParseXml(document, archive.read(member), QString::fromUtf8(member));
    for (pugi::xml_node item : Child(document, "sst").children()) {
        if (IsNamed(item, "si"))
            strings << RichText(item);
    }
    return strings;
}

Workbook ReadWorkbook(const ZipArchive& archive)
{
    pugi::xml_document document;
    ParseXml(document, archive.read("xl/workbook.xml"), QStringLiteral("xl/workbook.xml"));
    const pugi::xml_node workbook = Child(document, "workbook");
    Workbook result;
    result.firstSheet = FirstSheetMember(archive, workbook);
    result.date1904 = IsTrue(Child(workbook, "workbookPr").attribute("date1904"));
    result.sharedStrings = SharedStrings(archive);
    result.dateStyles = DateStyles(archive);
    return result;
}

QString ShownValue(const Workbook& book, const pugi::xml_node& cell)
{
    const QString type = QString::fromUtf8(cell.attribute("t").value());
    if (type == QStringLiteral("inlineStr"))
        return RichText(Child(cell, "is"));
    const pugi::xml_node v = Child(cell, "v");
    const QString raw = QString::fromUtf8(v.text().get());
    if (type == QStringLiteral("s")) {
        bool ok = false;
        const int index = raw.toInt(&ok);
        if (!ok || index < 0 || index >= book.sharedStrings.size())
            throw SheetFailure{SheetProblem::Damaged, QStringLiteral("testo condiviso %1 inesistente").arg(raw)};
        return book.sharedStrings[index];
    }
    if (type == QStringLiteral("b"))
        return ShowBoolean(raw == QStringLiteral("1"));
    if (type == QStringLiteral("d"))
        return ShowIsoDate(raw);
    if (type == QStringLiteral("str") || type == QStringLiteral("e") || raw.isEmpty())
        return raw;
    bool ok = false;
    const double number = raw.toDouble(&ok);
    if (!ok)
        return raw;
    if (book.dateStyles.contains(cell.attribute("s").as_int()))
        return ShowSerialDate(number, book.date1904);
    return ShowNumber(number);
}

bool HasValue(const pugi::xml_node& cell)
{
    return !QString::fromUtf8(Child(cell, "v").text().get()).isEmpty() || Child(cell, "is");
}

// "A12" -> "A"; cells without a reference follow one another from column A.
QString ColumnLetters(const pugi::xml_node& cell, int position)
{
    const QString reference = QString::fromUtf8(cell.attribute("r").value());
    if (reference.isEmpty())
        return position == 0 ? QStringLiteral("A") : QString();
    qsizetype letters = 0;
    while (letters < reference.size() && reference[letters].isLetter())
        ++letters;
    return reference.left(letters).toUpper();
}

}  // namespace

void ReadXlsxColumnA(const ZipArchive& archive, ColumnA& column)
{
    const Workbook book = ReadWorkbook(archive);
    pugi::xml_document document;
    const QByteArray member = book.firstSheet.toUtf8();
    ParseXml(document, archive.read(member.constData()), book.firstSheet);
    const pugi::xml_node sheetData = Child(Child(document, "worksheet"), "sheetData");

    int rowNumber = 0;
    for (pugi::xml_node row : sheetData.children()) {
        if (!IsNamed(row, "row"))
            continue;
        const int given = row.attribute("r").as_int();
        rowNumber = given > 0 ? given : rowNumber + 1;
        QString inColumnA;
        int position = 0;
        for (pugi::xml_node cell : row.children()) {
            if (!IsNamed(cell, "c"))
                continue;
            if (HasValue(cell))
                column.noteContent();
            if (ColumnLetters(cell, position++) == QStringLiteral("A"))
                inColumnA = ShownValue(book, cell);
        }
        if (!column.put(rowNumber, inColumnA))
            return;
    }
}
