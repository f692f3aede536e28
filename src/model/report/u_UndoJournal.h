#pragma once
// The records a report's undo journal (TUndoJournal, u_UndoGroups) keeps,
// their replay and what the main window shows of them.

#include "u_UndoGroups.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace qv {

class TComponent;
class TControl;
class TQVReport;
class TReportBand;
class TReportComponent;
class TReportGraph;
class TReportSubReport;
class TXMLAttribute;
class TXMLElement;

// Brings the main window's commands in step with the report's journal (the
// active report when none is given): Undo and Redo enabled while Save is and
// the journal allows them (never with `disable`), the " *" of the report
// window's caption and document tab (skipped with `disable`), and the two
// drop-down lists: the messages of the newest ten groups, "Unknown Undo Item"
// for a group without one. Every published control may be absent.
void RefreshUndoState(TQVReport *report, bool disable = false);
// The document window that holds the report: its sub-window, or the window
// it stands in.
QWidget *ReportDocumentWindow(TQVReport *report);
// Replays a group's records on the report; backwards for undo.
void ApplyUndoGroup(TQVReport *report, const QString &groupText, bool backwards);

// Record values protected for an attribute: '"', "&", "<", ">", tab, CR LF,
// a lone CR and a lone LF become the words QVRQuote, QVRAmpersand,
// QVRLessThan, QVRGreaterThan, QVRTab, QVRCarriageLineFeed,
// QVRCarriageReturn and QVRLineFeed; a "QVR" of the value itself becomes
// QVRQVR, so that every value comes back exactly.
QString EscapeUndoValue(const QString &value);
QString UnescapeUndoValue(const QString &value);

// Appends a modify record for the target (an element, band or the report)
// to the report's open group, opening the object record before it and
// closing it after it when asked. False, writing nothing, for a missing
// target, equal values without force, a target of no object type, and a
// report that is not recording.
bool WriteModifyRecord(TComponent *target, const QString &attribute, const QString &oldValue, const QString &newValue,
                       bool force, bool openObject, bool closeObject, TQVReport *report);
// The same for a report-level element of that kind and position ("Auxiliary";
// kind 5 is the group at that position, kind 10 at -1 the report's element).
bool WriteModifyRecord(TQVReport *report, int kind, int position, const QString &attribute, const QString &oldValue,
                       const QString &newValue, bool force, bool openObject, bool closeObject);
// The XML element of a report-level item: kind 5 is the group at that
// position, kind 10 at -1 the report's own element; none when missing.
TXMLElement *FindAuxiliaryElement(const TQVReport *report, int kind, int position);
// The XML element of a control: an element's, a band's or the report's own;
// none for another control.
TXMLElement *ControlXmlElement(TControl *control);

// Closes the object record a modify record opened: appends "</object>" to
// the group text of the report (the target's report when none is given).
void EndObjectRecord(TComponent *target, TQVReport *report);
// One XML value of a control's element tree as it was captured: the text of
// an element that may hold text (attribute none) or one attribute.
struct TXmlValue
{
    TXMLElement *Element = nullptr;
    TXMLAttribute *Attribute = nullptr;
    QString Name;
    QString Value;
    // The value it has now.
    QString Current() const;
};
// The XML values of one element, band or the report.
struct TXmlSnapshot
{
    QPointer<TControl> Control;
    std::vector<TXmlValue> Values;
};
// The XML values of the control (an element, band or the report), kept to
// record what a change does to them, or to give them back.
TXmlSnapshot CaptureXmlValues(TControl *control);
// The value a modify record's attribute names in the target's XML element
// (Element none when none matches). A plain name: the element's text when
// the element has that name and may hold text, else its attribute of that
// name, else the first match among its children, depth first. A path
// "{step}/.../{name}": each step a child of the element reached so far, as
// "{element name}" for the first child of that name or "{element name}[n]"
// for the n-th after it; then the text or attribute of that name of the
// element the steps lead to, found as above without the children.
TXmlValue FindRecordValue(TXMLElement *target, const QString &attribute);
// The attribute a modify record gives a captured value of the target's XML
// element: its name when FindRecordValue finds the value by it, else its
// path (a pen's lineWidth in a box holding several pens).
QString RecordValueName(TXMLElement *target, const TXmlValue &value);
// A modify record, old and new value as the XML holds them, for every kept
// value that changed; one object record per control. An orientation that
// changed leaves the page sizes to its own replay, which swaps them.
void WriteXmlChangeRecords(const std::vector<TXmlSnapshot> &snapshots, TQVReport *report);
// Every kept value of a control that is still there back as it was; true
// when any had changed.
bool RestoreXmlValues(const TXmlSnapshot &snapshot);
// Add and delete records of an element or a band, appended to its report's
// open group while it records; false when nothing was written:
//   <add type="Component" name="{element}" band="{band position}"
//   position="{stacking position}">{content}</add>
//   <add type="Band" name="{band position}" band="0">{content}</add>
// ("delete" in place of "add"). {content} is the target's report XML as
// the writer gives it (an element with its control, a band's section
// element without its elements) at depth 0, every line without its leading
// tabs and the lines joined with nothing between them; nothing else is
// taken out, so texts and attribute values keep their line breaks and tabs
// (a CDATA text byte for byte, attributes as character references). A
// chart's content goes on with its data function, GetChartData_0, in the
// same form; its chartExpression calls that function. An element's record
// carries its place in the band's stacking order (ControlsOf), which it takes
// again when the record brings it back.
bool WriteAddRecord(TControl *target);
bool WriteDeleteRecord(TControl *target);
// The same for a report-level element of that kind and position (kind 5 the
// group's own element), without control:
//   <add type="Auxiliary" name="{kind}|{position}" band="0">{content}</add>
bool WriteAddAuxiliaryRecord(TQVReport *report, int kind, int position);
bool WriteDeleteAuxiliaryRecord(TQVReport *report, int kind, int position);
// The new order of the report's groups, by name, to the report's open group
// while it records; false when nothing was written (equal orders too):
//   <grouporder oldorder="{names, comma-separated}" neworder="{names}"/>
bool WriteGroupOrderRecord(TQVReport *report, const QStringList &oldOrder, const QStringList &newOrder);
// The chart's data function (numbered 0) in the content form above.
QString GetChartInfoText(TReportGraph *chart);
// The subreport's parameter elements (no control, closed) in the content
// form above.
QString GetSubReportInfoText(TReportSubReport *subreport);
// When the texts differ, appends to the group text of the element's report
//   <ChartInfoBefore name="{chart}">{before}</ChartInfoBefore><ChartInfoAfter name="{chart}">{after}</ChartInfoAfter>
// with the texts as given (GetChartInfoText's form), whatever the recording
// flag (a suspended journal takes nothing).
void WriteChartInfoRecord(TReportComponent *chart, const QString &before, const QString &after);
// The same with SubReportInfoBefore and SubReportInfoAfter around
// GetSubReportInfoText's texts.
void WriteSubReportInfoRecord(TReportComponent *subreport, const QString &before, const QString &after);
// The report's query definition before and after a change, to the report's
// open group while it records, equal texts too:
//   <QueryInfoBefore text="{before}"/><QueryInfoAfter text="{after}"/>
// the texts protected as EscapeUndoValue does, so each comes back exactly.
// The replay gives the report the query definition of the side it goes to.
void WriteQueryInfoRecord(TQVReport *report, const QString &before, const QString &after);
// One of the report's own functions: its name and its lines.
struct TReportFunction
{
    QString Name;
    QStringList Lines;
    bool operator==(const TReportFunction &) const = default;
};
using TReportFunctions = std::vector<TReportFunction>;
TReportFunctions CaptureReportFunctions(const TQVReport *report);
// The report's functions before and after a change, to the report's open
// group while it records, equal lists too:
//   <ReportFunctionsBefore><function name="{name}" text="{lines}"/>...
//   </ReportFunctionsBefore><ReportFunctionsAfter>...</ReportFunctionsAfter>
// each name and text (the lines joined by LF) protected as above. The
// replay puts the functions of the side it goes to in place of the
// report's, in their order.
void WriteReportFunctionsRecord(TQVReport *report, const TReportFunctions &before, const TReportFunctions &after);
// Records the elements moved from one band to another (positions in the
// report's band list); nothing when either band is not in the list. With
// their stacking positions on the old band given (one per element), undo
// puts each back at its place in the old band's z-order.
void WriteChangeBandsRecord(TQVReport *report, TReportBand *oldBand, TReportBand *newBand,
                            const std::vector<TReportComponent *> &elements, const std::vector<int> &oldPositions = {});
// The names of the band's elements in stacking order, back first.
QStringList ElementStackingOrder(const TReportBand *band);
// The band's stacking order before and after a change, to the report's open
// group while it records; false when nothing was written (equal orders, a
// band that is not in the report's list):
//   <zorder Band="{band position}" oldorder="{names}" neworder="{names}"/>
// The replay brings the named elements to the front in the order of the
// side it goes to.
bool WriteZOrderRecord(TQVReport *report, TReportBand *band, const QStringList &oldOrder, const QStringList &newOrder);

// The report's element-group table with the group numbers of some elements,
// as one side of an element-group record.
struct TElementGroupState
{
    QStringList Entries;
    std::vector<std::pair<QString, int>> Members; // element name, group number
};
// The table as it stands, with the numbers of the given elements.
TElementGroupState CaptureElementGroups(const TQVReport *report, const std::vector<TReportComponent *> &members);
// Records a change of the table and of its members' numbers, to the report's
// open group while it records; false when nothing was written (equal
// states too):
//   <elementgroups><before><entry text="..."/>...<member name="..."
//   id="N"/>...</before><after>...</after></elementgroups>
// The replay sets the table and the numbers of the named elements that
// exist to the side it goes to. Write it before the records that delete
// members, so that undo finds them made again.
bool WriteElementGroupRecord(TQVReport *report, const TElementGroupState &before, const TElementGroupState &after);

} // namespace qv
