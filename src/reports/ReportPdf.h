#pragma once
// Draws a laid-out report with our PdfWriter: its built-in sans serif, plain and bold (Helvetica
// metrics, nothing embedded), compressed page contents, and at the foot of every page a rule, the
// report's title and "Pagina n di m", numbered as each page is written since the layout knows the
// count beforehand.

#include "reports/ReportDocument.h"

#include <string>

namespace report {

// Writes the report to `path`; returns the writer's error description, empty when all went well.
std::string WriteReportPdf(const ReportDocument& doc, const std::string& path);

}  // namespace report
