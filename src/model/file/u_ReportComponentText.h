#pragma once
// The component text of a saved report: a generated QVML component whose
// functions give the server the report XML with its document type header,
// the default parameter values, a version number, the parameters and
// fields, the report's query object, the author's own functions, the
// default output format, the "clickable" flag and one data function per
// chart. Lines are joined with CR LF when saved; every line break inside a
// line is a CR LF as well.

#include <QStringList>
#include <vector>

namespace qv {

class TQVReport;
class TReportGraph;

// The whole component text of the report. Its charts' chartExpression texts
// name their data functions, numbered in writing order from 0.
QStringList WriteReportComponent(TQVReport *report);

// Adds one chart data function per chart, GetChartData_0 for the first.
void WriteChartDataFunction(QStringList &lines, const std::vector<TReportGraph *> &charts);

} // namespace qv
