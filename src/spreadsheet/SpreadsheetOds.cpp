// .ods: the first table of content.xml. A cell's paragraphs hold the text the spreadsheet shows, so
// numbers and dates come out as displayed; typed values are the fallback for cells without one.
#include "spreadsheet/SpreadsheetFormats.h"
#include "spreadsheet/SpreadsheetXml.h"
#include "spreadsheet/ZipArchive.h"

#include <QRegularExpression>
#include <QTime>
#include <algorithm>

namespace {

// The most rows a sheet has; a larger repeat count is a damaged or hostile file.
constexpr int kMaxRows = 1048576;

QString ParagraphText(const pugi::xml_node& node)
{
    QString text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += QString::fromUtf8(child.value());
        else if (IsNamed(child, "s"))
            text += QString(std::max(1, Attribute(child, "c").as_int(1)), u' ');
        else if (IsNamed(child, "tab"))
            text += u'\t';
        else if (IsNamed(child, "line-break"))
            text += u'\n';
        else if (IsNamed(child, "annotation"))
            continue;  // a comment attached to the cell, not its content
        else if (child.type() == pugi::node_element)
            text += ParagraphText(child);
    }
    return text;
}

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

QString TypedValue(const pugi::xml_node& cell)
{
    const QString type = QString::fromUtf8(Attribute(cell, "value-type").value());
    if (type == QStringLiteral("float") || type == QStringLiteral("percentage") || type == QStringLiteral("currency"))
        return ShowNumber(Attribute(cell, "value").as_double());
    if (type == QStringLiteral("date"))
        return ShowIsoDate(QString::fromUtf8(Attribute(cell, "date-value").value()));
    if (type == QStringLiteral("time"))
        return ShowDuration(QString::fromUtf8(Attribute(cell, "time-value").value()));
    if (type == QStringLiteral("boolean"))
        return ShowBoolean(QString::fromUtf8(Attribute(cell, "boolean-value").value()) == QStringLiteral("true"));
    return QString::fromUtf8(Attribute(cell, "string-value").value());
}

QString ShownValue(const pugi::xml_node& cell)
{
    QStringList paragraphs;
    for (pugi::xml_node child : cell.children()) {
        if (IsNamed(child, "p"))
            paragraphs << ParagraphText(child);
    }
    return paragraphs.isEmpty() ? TypedValue(cell) : paragraphs.join(u'\n');
}

bool IsCell(const pugi::xml_node& node)
{
    return IsNamed(node, "table-cell") || IsNamed(node, "covered-table-cell");
}

bool HasContent(const pugi::xml_node& cell)
{
    return Child(cell, "p") || Attribute(cell, "value-type");
}

pugi::xml_node FirstTable(const pugi::xml_document& document)
{
    const pugi::xml_node spreadsheet = Child(Child(Child(document, "document-content"), "body"), "spreadsheet");
    const pugi::xml_node table = Child(spreadsheet, "table");
    if (!table)
        throw SheetFailure{SheetProblem::Empty, {}};
    return table;
}

// Rows of the table in order, also those inside header-row and row-group containers.
class RowWalker {
public:
    explicit RowWalker(ColumnA& column) : column_(column) {}

    // False once the list has ended.
    bool walk(const pugi::xml_node& container)
    {
        for (pugi::xml_node child : container.children()) {
            if (IsNamed(child, "table-row")) {
                if (!row(child))
                    return false;
            } else if (IsNamed(child, "table-header-rows") || IsNamed(child, "table-row-group") ||
                       IsNamed(child, "table-rows")) {
                if (!walk(child))
                    return false;
            }
        }
        return true;
    }

private:
    bool row(const pugi::xml_node& row)
    {
        QString inColumnA;
        bool first = true;
        for (pugi::xml_node cell : row.children()) {
            if (!IsCell(cell))
                continue;
            if (HasContent(cell))
                column_.noteContent();
            if (first)
                inColumnA = ShownValue(cell);
            first = false;
        }
        const int repeated = std::clamp(Attribute(row, "number-rows-repeated").as_int(1), 1, kMaxRows);
        for (int i = 0; i < repeated && rowNumber_ < kMaxRows; ++i) {
            if (!column_.put(++rowNumber_, inColumnA))
                return false;
        }
        return true;
    }

    ColumnA& column_;
    int rowNumber_ = 0;
};

}  // namespace

void ReadOdsColumnA(const ZipArchive& archive, ColumnA& column)
{
    const char* manifest = "META-INF/manifest.xml";
    if (archive.contains(manifest) && archive.read(manifest).contains("encryption-data"))
        throw SheetFailure{SheetProblem::Encrypted, {}};
    pugi::xml_document document;
    ParseXml(document, archive.read("content.xml"), QStringLiteral("content.xml"));
    RowWalker(column).walk(FirstTable(document));
}
