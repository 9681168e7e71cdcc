#include "reports/TemplateData.h"

#include "platform/KivoError.h"

#include <QSqlRecord>
#include <sstream>
#include <vector>

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

void SetColumn(MustacheData& row, const QString& name, const QString& value) {
    const std::string text = Utf8(value);
    row.set(Utf8(name), text);
    row.set(Utf8(name.toLower()), text);
    row.set(Utf8(name.toUpper()), text);
    // A one-character code (a detail line's type) can drive a section of its own.
    if (value.size() == 1 && value.at(0).isLetterOrNumber())
        row.set(Utf8(name.toLower() + QLatin1Char('_') + value), true);
}

MustacheData RowData(const QSqlRecord& record, int number) {
    MustacheData row;
    row.set("_n", std::to_string(number));
    row.set("_odd", number % 2 == 1);
    for (int i = 0; i < record.count(); ++i)
        SetColumn(row, record.fieldName(i), record.isNull(i) ? QString() : record.value(i).toString());
    return row;
}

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

}  // namespace

void RenderDatasetSections(std::string& templateText, const std::string& name, QSqlQuery& query, MustacheData& data) {
    const std::string placeholder = "__" + name + "_rows_";
    const std::vector<std::string> sectionTexts = TakeSections(templateText, name, placeholder);
    std::vector<kainjow::mustache::mustache> sections;
    for (const std::string& text : sectionTexts)
        sections.push_back(CheckedTemplate(text));
    std::vector<std::ostringstream> rendered(sections.size());

    // Each row sits above the parameters, as a list section would put it.
    kainjow::mustache::context<std::string> context{&data};
    int count = 0;
    while (query.next()) {
        const MustacheData row = RowData(query.record(), ++count);
        context.push(&row);
        for (size_t i = 0; i < sections.size(); ++i)
            sections[i].render(context, rendered[i]);
        context.pop();
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!sections[i].is_valid())
            throw TemplateError(sections[i].error_message());
        data.set(placeholder + std::to_string(i), rendered[i].str());
    }
    data.set(name + "_COUNT", std::to_string(count));
    MustacheData presence{MustacheData::type::list};
    if (count > 0)
        presence.push_back(MustacheData{});
    data.set(name, presence);
}

QString RenderTemplate(const std::string& templateText, const MustacheData& data) {
    kainjow::mustache::mustache engine = CheckedTemplate(templateText);
    const std::string html = engine.render(data);
    if (!engine.is_valid())
        throw KivoError(ErrorNumber::Report, QString::fromStdString(engine.error_message()),
                        QStringLiteral("ReportEngine"));
    return QString::fromStdString(html);
}
