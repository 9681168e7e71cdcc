/*
 * Renders report templates with the kainjow mustache engine while holding one query row at a time.
 * RenderDatasetSections cuts each {{#NAME}} section out of the template text and renders it once
 * per row into its own string. The placeholder left in its place is bound to a control-character
 * marker. RenderTemplate renders the remaining text against the same data, then SpliceRows swaps
 * each marker for its rows, so every dataset must be taken first.
 */
#include "reports/TemplateData.h"

#include "platform/KivoError.h"

#include <QSqlRecord>
#include <algorithm>
#include <vector>

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// Each column is reachable as named, lower-cased and upper-cased: column "Tr" with value "B" sets
// "Tr", "tr" and "TR" to "B", and "tr_B" to true.
void SetColumn(MustacheData& row, const QString& name, const QString& value) {
    const std::string text = Utf8(value);
    row.set(Utf8(name), text);
    row.set(Utf8(name.toLower()), text);
    row.set(Utf8(name.toUpper()), text);
    // A one-character code (a detail line's type) can drive a section of its own.
    if (value.size() == 1 && value.at(0).isLetterOrNumber())
        row.set(Utf8(name.toLower() + QLatin1Char('_') + value), true);
}

// The column names are read once: a record per row would copy every field's description.
MustacheData RowData(const QSqlQuery& query, const QStringList& columns, int number) {
    MustacheData row;
    // _n counts rows from 1, so _odd is true for the first, third and fifth rows.
    row.set("_n", std::to_string(number));
    row.set("_odd", number % 2 == 1);
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant value = query.value(i);
        SetColumn(row, columns[i], value.isNull() ? QString() : value.toString());
    }
    return row;
}

// Names in result order, so index i matches query.value(i) in RowData.
QStringList ColumnNames(const QSqlQuery& query) {
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

// Lets the template engine write straight onto the end of a string.
struct StringAppender {
    // Holds a reference, so the string must outlive the appender.
    std::string& out;
    StringAppender& operator<<(const std::string& text) {
        out += text;
        return *this;
    }
};

KivoError TemplateError(const std::string& message) {
    return KivoError(ErrorNumber::Report, QStringLiteral("Modello di stampa non valido: ") + QString::fromStdString(message),
                     QStringLiteral("ReportEngine"));
}

kainjow::mustache::mustache CheckedTemplate(const std::string& text) {
    kainjow::mustache::mustache engine{text};
    if (!engine.is_valid())
        throw TemplateError(engine.error_message());
    return engine;
}

// Takes each section {{#name}}...{{/name}} out of the text, leaving an unescaped placeholder
// in its place; returns the sections' inner texts in order.
std::vector<std::string> TakeSections(std::string& text, const std::string& name, const std::string& placeholder) {
    const std::string open = "{{#" + name + "}}";
    const std::string close = "{{/" + name + "}}";
    std::vector<std::string> sections;
    // Only outermost sections are taken, and a nested one of the same name stays in the inner
    // text: "a{{#D}}x{{#D}}y{{/D}}z{{/D}}b" gives the section "x{{#D}}y{{/D}}z" and the text
    // "a{{{__D_rows_0}}}b".
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        const size_t inner = at + open.size();
        size_t end = inner;
        for (int depth = 1; depth > 0;) {
            const size_t nextClose = text.find(close, end);
            if (nextClose == std::string::npos)
                throw TemplateError("{{#" + name + "}} senza {{/" + name + "}}");
            const size_t nextOpen = text.find(open, end);
            if (nextOpen < nextClose) {
                ++depth;
                end = nextOpen + open.size();
            } else {
                --depth;
                // On the matching close, end stays at its start and so marks the end of the inner
                // text, and the replace below adds close.size() to cover the tag.
                end = nextClose + (depth > 0 ? close.size() : 0);
            }
        }
        sections.push_back(text.substr(inner, end - inner));
        const std::string tag = "{{{" + placeholder + std::to_string(sections.size() - 1) + "}}}";
        text.replace(at, end + close.size() - at, tag);
        at += tag.size();
    }
    return sections;
}

// The text with each marker replaced by its rows.
std::string SpliceRows(const std::string& html, const RenderedRows& rows) {
    // Sized for each marker appearing once in the text.
    size_t length = html.size();
    for (const auto& [marker, text] : rows)
        length += text.size();
    std::string spliced;
    spliced.reserve(length);
    size_t at = 0;
    for (size_t next = html.find('\x1F'); next != std::string::npos; next = html.find('\x1F', at)) {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const auto& r) { return html.compare(next, r.first.size(), r.first) == 0; });
        // A 0x1F byte that starts no known marker is copied alone, and the scan moves on by one
        // byte.
        const size_t markerLength = row == rows.end() ? 1 : row->first.size();
        spliced.append(html, at, next - at);
        if (row == rows.end())
            spliced += '\x1F';
        else
            spliced += row->second;
        // A marker ends with its own 0x1F, so the next search starts after it.
        at = next + markerLength;
    }
    spliced.append(html, at, std::string::npos);
    return spliced;
}

}  // namespace

void RenderDatasetSections(std::string& templateText, const std::string& name, QSqlQuery& query, MustacheData& data,
                           RenderedRows& rows) {
    const std::string placeholder = "__" + name + "_rows_";
    // Sections are compiled before the first row is read, so a malformed section throws with the
    // query unread.
    const std::vector<std::string> sectionTexts = TakeSections(templateText, name, placeholder);
    std::vector<kainjow::mustache::mustache> sections;
    for (const std::string& text : sectionTexts)
        sections.push_back(CheckedTemplate(text));
    // rendered never grows, so the appenders' references into it stay valid.
    std::vector<std::string> rendered(sections.size());
    std::vector<StringAppender> appenders;
    for (std::string& text : rendered)
        appenders.push_back({text});

    // Each row sits above the parameters, as a list section would put it.
    kainjow::mustache::context<std::string> context{&data};
    const QStringList columns = ColumnNames(query);
    int count = 0;
    while (query.next()) {
        const MustacheData row = RowData(query, columns, ++count);
        // The row is popped before it goes out of scope at the end of the iteration.
        context.push(&row);
        for (size_t i = 0; i < sections.size(); ++i)
            sections[i].render(context, appenders[i]);
        context.pop();
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!sections[i].is_valid())
            throw TemplateError(sections[i].error_message());
        // A marker no template holds, since HTML text cannot carry control characters.
        const std::string marker = "\x1F" + placeholder + std::to_string(i) + "\x1F";
        // The main render copies this marker into the HTML for SpliceRows to find.
        data.set(placeholder + std::to_string(i), marker);
        rows.emplace_back(marker, std::move(rendered[i]));
    }
    data.set(name + "_COUNT", std::to_string(count));
    // NAME holds one empty element when there were rows and none otherwise, so {{^NAME}} renders
    // only for a query with no rows.
    MustacheData presence{MustacheData::type::list};
    if (count > 0)
        presence.push_back(MustacheData{});
    data.set(name, presence);
}

std::string RenderTemplate(const std::string& templateText, const MustacheData& data, const RenderedRows& rows) {
    kainjow::mustache::mustache engine = CheckedTemplate(templateText);
    std::string html;
    StringAppender appender{html};
    engine.render(data, appender);
    if (!engine.is_valid())
        throw KivoError(ErrorNumber::Report, QString::fromStdString(engine.error_message()),
                        QStringLiteral("ReportEngine"));
    // With no dataset rows, the HTML is returned as rendered.
    return rows.empty() ? html : SpliceRows(html, rows);
}
