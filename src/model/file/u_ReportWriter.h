#pragma once
// The report XML writer: turns the XML element instances of a report, its
// bands, groups and elements into the lines of the report-design body, one
// tab of indentation per depth. Values equal to their schema default or
// inherited from the element's style are left out; every value is escaped
// so that the text stays well-formed and parses back to the same values.
// The same writer serves the component text, the undo records, the
// clipboard and the group text.

#include <QString>
#include <QStringList>
#include <vector>

namespace qv {

class TQVReport;
class TReportBand;
class TReportComponent;
class TReportGraph;
class TReportGroup;
class TXMLElement;

// Adds the element's lines at that depth; `control` is the element that
// draws it (none for report-level elements, bands and groups). Without
// closeTag the opening tag stays open and no end tag is written. True when
// the element wrote anything; one whose attributes are all left out and
// that has no child instances or text writes no line and gives false, so
// that its parent closes as an empty element. A dynamic area ("adHoc"),
// written as a server-side loop over the query's columns, gives false. A chartExpression takes the call of the next
// chart data function, GetChartData_ and SharedRegistry().ChartFunctionCounter, which then advances.
bool WriteElementXml(QStringList &lines, TXMLElement *element, int depth, TReportComponent *control, bool closeTag);
// Starts the numbering of chart data functions at 0 for a new text.
void ResetChartNumbering();
// The charts numbered since the last reset, in number order.
std::vector<TReportGraph *> NumberedCharts();

// One line: depth tabs and the element's end tag.
void WriteEndTag(QStringList &lines, const TXMLElement *element, int depth);
// The band's section with its elements, nested in their element groups;
// nothing for a band of height 0.
void WriteBandXml(QStringList &lines, TReportBand *band, int depth);
// The band's section element alone, without its elements, at any height.
void WriteBandElementXml(QStringList &lines, TReportBand *band, int depth);
// The whole jasperReport element at depth 3: the report's element, the
// report-level lists, the groups with their bands and the standard bands.
void WriteReportBody(QStringList &lines, TQVReport *report);

// Writer lines as one text: each line loses its indentation and the lines
// follow one another without a break; texts inside keep every character.
QString JoinWriterLines(const QStringList &lines);

} // namespace qv
