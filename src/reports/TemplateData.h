#pragma once
// Builds the data a report template is rendered with: parameters by name and each dataset's rows.

#include <kainjow/mustache.hpp>

#include <QSqlQuery>
#include <QString>
#include <string>
#include <utility>
#include <vector>

using MustacheData = kainjow::mustache::data;
// The rendered rows of each dataset section beside the marker that stands for them in the template
// text: spliced in once at the end, a long report's rows are not copied through the template engine.
using RenderedRows = std::vector<std::pair<std::string, std::string>>;

// Renders the sections {{#NAME}}...{{/NAME}} of dataset NAME once per row of the query, as the
// rows are read, and puts the result in their place: only one row's data is held at a time, which
// a list of every row's keys would multiply for a long report. Sets NAME_COUNT and, for the
// sections {{^NAME}}, NAME (empty when there is no row). See ReportEngine.h for the keys of a row.
// Throws KivoError (ErrorNumber::Report) when a section is malformed.
void RenderDatasetSections(std::string& templateText, const std::string& name, QSqlQuery& query, MustacheData& data,
                           RenderedRows& rows);

// Renders the template text with the rows in place; throws KivoError (ErrorNumber::Report) when the
// template is malformed.
std::string RenderTemplate(const std::string& templateText, const MustacheData& data, const RenderedRows& rows);
