#include "reports/PdfPagesPieces.h"

namespace {

// The report's values are HTML-escaped, so every '<' left in the text opens a tag of the
// template itself; a light scan of those tags is enough to find tables and rows.
struct Tag {
    qsizetype start = -1;  // at '<'
    qsizetype end = -1;    // after '>'
    QString name;          // lower case, with a leading '/' for a closing tag
};

qsizetype TagEnd(const QString& html, qsizetype from) {
    QChar quote;
    for (qsizetype i = from; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return html.size();
}

// The next tag at or after `from` (comments skipped); start -1 when there is none.
Tag NextTag(const QString& html, qsizetype from) {
    for (qsizetype at = html.indexOf(u'<', from); at >= 0; at = html.indexOf(u'<', at + 1)) {
        if (html.mid(at, 4) == QLatin1String("<!--")) {
            const qsizetype close = html.indexOf(QLatin1String("-->"), at + 4);
            if (close < 0)
                break;
            at = close + 2;
            continue;
        }
        qsizetype i = at + 1;
        if (i < html.size() && html.at(i) == u'/')
            ++i;
        while (i < html.size() && html.at(i).isLetterOrNumber())
            ++i;
        if (i == at + 1)
            continue;  // a lone '<' is text
        return {at, TagEnd(html, i), html.mid(at + 1, i - at - 1).toLower()};
    }
    return {};
}

struct TableSpan {
    qsizetype start = 0;                // at "<table"
    std::vector<qsizetype> rowStarts;   // the body rows at the table's own level, at "<tr"
    qsizetype closeStart = 0;           // at "</table>"
    bool headerAfterRows = false;       // a <thead> below body rows cannot be repeated piece by piece
};

// Reads the table opened by `open` up to its closing tag; returns where scanning goes on.
qsizetype ReadTable(const QString& html, const Tag& open, TableSpan& table) {
    table.start = open.start;
    int depth = 1;
    bool inHeader = false;
    for (Tag tag = NextTag(html, open.end); tag.start >= 0; tag = NextTag(html, tag.end)) {
        if (tag.name == QLatin1String("table")) {
            ++depth;
        } else if (tag.name == QLatin1String("/table")) {
            if (--depth == 0) {
                table.closeStart = tag.start;
                return tag.end;
            }
        } else if (depth == 1 && tag.name == QLatin1String("thead")) {
            inHeader = true;
            table.headerAfterRows = !table.rowStarts.empty();
        } else if (depth == 1 && tag.name == QLatin1String("/thead")) {
            inHeader = false;
        } else if (depth == 1 && !inHeader && tag.name == QLatin1String("tr")) {
            table.rowStarts.push_back(tag.start);
        }
    }
    table.closeStart = -1;  // never closed: left whole
    return html.size();
}

// The tables at the top of the body (not inside another table) worth splitting, in order.
std::vector<TableSpan> LongTables(const QString& html, qsizetype bodyStart, int rowsPerPiece) {
    std::vector<TableSpan> tables;
    for (Tag tag = NextTag(html, bodyStart); tag.start >= 0;) {
        if (tag.name != QLatin1String("table")) {
            tag = NextTag(html, tag.end);
            continue;
        }
        TableSpan table;
        const qsizetype after = ReadTable(html, tag, table);
        if (table.closeStart >= 0 && !table.headerAfterRows && table.rowStarts.size() > size_t(rowsPerPiece))
            tables.push_back(std::move(table));
        tag = NextTag(html, after);
    }
    return tables;
}

}  // namespace

std::vector<HtmlPiece> SplitIntoPieces(const QString& html, int rowsPerPiece) {
    qsizetype bodyStart = -1;
    for (Tag tag = NextTag(html, 0); tag.start >= 0 && bodyStart < 0; tag = NextTag(html, tag.end)) {
        if (tag.name == QLatin1String("body"))
            bodyStart = tag.end;
    }
    if (bodyStart < 0 || rowsPerPiece < 1)
        return {{html, false, false}};
    const std::vector<TableSpan> tables = LongTables(html, bodyStart, rowsPerPiece);
    const QString head = html.left(bodyStart);
    const QString ending = QStringLiteral("</table></body></html>");

    std::vector<HtmlPiece> pieces;
    HtmlPiece piece{head, false, false};
    qsizetype from = bodyStart;
    for (const TableSpan& table : tables) {
        // The opening tag and the header rows go with every run of rows.
        const QString opening = html.mid(table.start, table.rowStarts.front() - table.start);
        piece.html += QStringView(html).mid(from, table.start - from);
        const size_t rows = table.rowStarts.size();
        for (size_t first = 0; first < rows; first += size_t(rowsPerPiece)) {
            if (first > 0)
                piece = {head, true, false};
            piece.html += opening;
            const size_t end = std::min(rows, first + size_t(rowsPerPiece));
            const qsizetype rowsEnd = end < rows ? table.rowStarts[end] : table.closeStart;
            piece.html += QStringView(html).mid(table.rowStarts[first], rowsEnd - table.rowStarts[first]);
            if (end < rows) {
                piece.html += ending;
                piece.tableGoesOn = true;
                pieces.push_back(std::move(piece));
            }
        }
        from = table.closeStart;  // the last run keeps the closing tag and what follows it
    }
    piece.html += QStringView(html).mid(from);
    pieces.push_back(std::move(piece));
    return pieces;
}
