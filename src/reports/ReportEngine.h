#pragma once
// The program's report engine. Callers drive it in one fixed order: SetTemplate, SetParameter (one
// per parameter), SetConnection, SetDatasetSql, SetConnection, then SaveAsPdf, or RenderPdf for a
// preview.
//
// A template (stampe/*.rep) is HTML with Mustache tags:
//   {{NAME}}            a report parameter, HTML-escaped
//   {{#DS}}...{{/DS}}   one repetition per row of the dataset "DS", in the order of its statement;
//                       inside, every column by its name as the database returns it, in lower case
//                       and in upper case ({{nome}}, {{NOME}}), plus
//                         {{_n}}            the row's number from 1,
//                         {{#_odd}}         true on rows 1, 3, 5... (for banded tables),
//                         {{#<col>_<v>}}    true when the one-character value of <col> is <v>
//                                           (e.g. {{#tr_H}} for a heading line of a detail)
//   {{^DS}}...{{/DS}}   shown when the dataset has no row
//   {{DS_COUNT}}        the number of rows;  {{DATA_STAMPA}} the printing date and time
// The HTML <title> becomes the PDF title and the left side of every page footer; the right side
// reads "Pagina n di m". A table's <thead> rows repeat at the top of every page. The HTML is laid
// out and drawn by our own PDF writer, which understands the part of HTML and CSS listed in
// ReportDocument.h: a firm may change the texts, headings, colours and sizes of stampe/*.rep.

#include "data/Database.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

class ReportEngine {
public:
    // Reads the template; throws KivoError when it cannot be read.
    void SetTemplate(const QString& path);
    void SetParameter(const QString& name, const QString& value);
    // The report reads through a connection the program already holds: a second connection of
    // its own to the same file would only add a way to lose the first one's locks.
    void SetConnection(const QString& name, const Database& connection);
    void SetDatasetSql(const QString& name, const QString& sql);

    // Writes the report as a compressed PDF; returns when the file is complete. A file that cannot
    // be written is left untouched. Throws KivoError.
    void SaveAsPdf(const QString& path);
    // The template's file name without its extension: the caption of the report's preview.
    QString TemplateName() const;

    // The pieces the two outputs share, for tests and benchmarks.
    QString RenderHtml() const;
    QByteArray RenderPdf() const;

private:
    std::string RenderHtmlUtf8() const;

    QString templatePath_;
    QString templateText_;
    std::vector<std::pair<QString, QString>> parameters_;  // in the order set
    QMap<QString, Database> connections_;
    QString lastConnection_;
    QMap<QString, QString> datasets_;
};
