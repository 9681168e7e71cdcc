/*
 * Turns a template and its settings into a report. The setters store the template text, the
 * parameters, named connections and dataset statements, and RenderHtmlUtf8 combines them into the
 * HTML that every output starts from. Parameters and the printing time fill the Mustache data.
 * Each dataset's query runs on the last connection set and expands its sections in the template
 * text, and RenderTemplate fills the remaining tags at the end.
 */
#include "reports/ReportEngine.h"

#include "data/Database.h"
#include "platform/KivoError.h"
#include "reports/PdfPages.h"
#include "reports/TemplateData.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

KivoError ReportError(int number, const QString& description) {
    return KivoError(number, description, QStringLiteral("ReportEngine"));
}

// Reads the whole file as UTF-8, or throws a FileNotFound KivoError that names the path.
QString ReadTemplate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(ErrorNumber::FileNotFound, QStringLiteral("Modello di stampa non trovato: ") + path);
    return QString::fromUtf8(file.readAll());
}

}  // namespace

// The path is stored only after the read succeeds, so a failed call leaves the previous template
// in place.
void ReportEngine::SetTemplate(const QString& path) {
    templateText_ = ReadTemplate(path);
    templatePath_ = path;
}

// A name that is set again keeps its first position and takes the new value.
void ReportEngine::SetParameter(const QString& name, const QString& value) {
    for (auto& parameter : parameters_) {
        if (parameter.first == name) {
            parameter.second = value;
            return;
        }
    }
    parameters_.emplace_back(name, value);
}

void ReportEngine::SetConnection(const QString& name, const Database& connection) {
    connections_.insert(name, connection);
    lastConnection_ = name;
}

void ReportEngine::SetDatasetSql(const QString& name, const QString& sql) { datasets_.insert(name, sql); }

// Datasets are taken in the name order of the map, and every one of them runs on the connection
// set last. Its sections are expanded in text before RenderTemplate fills what remains.
std::string ReportEngine::RenderHtmlUtf8() const {
    if (templatePath_.isEmpty())
        throw ReportError(ErrorNumber::Report, QStringLiteral("Modello di stampa non impostato"));
    std::string text = templateText_.toStdString();
    MustacheData data;
    RenderedRows rows;
    for (const auto& [name, value] : parameters_)
        data.set(name.toStdString(), value.toStdString());
    data.set("DATA_STAMPA",
             QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toStdString());
    if (!datasets_.isEmpty()) {
        if (lastConnection_.isEmpty())
            throw ReportError(ErrorNumber::Report, QStringLiteral("Connessione della stampa non impostata"));
        const Database database = connections_.value(lastConnection_);
        for (auto it = datasets_.cbegin(); it != datasets_.cend(); ++it) {
            QSqlQuery query = database.select(it.value());
            RenderDatasetSections(text, it.key().toStdString(), query, data, rows);
        }
    }
    return RenderTemplate(text, data, rows);
}

QString ReportEngine::RenderHtml() const { return QString::fromStdString(RenderHtmlUtf8()); }

QByteArray ReportEngine::RenderPdf() const { return HtmlToPdf(RenderHtml()); }

void ReportEngine::SaveAsPdf(const QString& path) { HtmlToPdfFile(RenderHtmlUtf8(), path); }

QString ReportEngine::TemplateName() const {
    return QFileInfo(templatePath_).completeBaseName();
}
