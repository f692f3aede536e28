#pragma once
// The undo journal of each report. Every change is recorded as XML text in
// an undo group, "<undogroup message=...>" with records inside, while the
// outermost BeginUndoGroup/EndUndoGroup pair is open. Finished groups go to
// the undo list, undone ones to the redo list (newest first in both); Undo
// and Redo move the newest group across and replay it.
//
// Modified state by change serial: every group that enters the undo list as
// a new change gets the journal's next serial, never reused. A list's state
// is its newest group's serial, or for an empty list the serial of the group
// nearest to the current state that was discarded from it (0 when none).
// MarkSaved keeps both states; the report is modified while the undo side's
// state differs from the saved one. A saved state whose group was discarded
// never comes back.
//
// Both lists hold at most UndoLimit (preference 13, at least 1) groups; the
// groups farthest from the current state are discarded first.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <algorithm>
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

class TUndoJournal
{
public:
    enum TUndoList { ulUndo, ulRedo };

    TUndoJournal() = default;
    virtual ~TUndoJournal() = default;
    TUndoJournal(const TUndoJournal &) = delete;
    TUndoJournal &operator=(const TUndoJournal &) = delete;

    void IncUndoDepth() { ++m_depth; }
    void DecUndoDepth() { m_depth = std::max(0, m_depth - 1); }
    int UndoDepth() const { return m_depth; }
    bool UndoGroupClosed() const { return m_depth < 1; }

    // Raises (on) or lowers (off, never below 0) the suspend counter.
    void SuspendUndo(bool on);
    bool UndoSuspended() const { return m_suspendCount > 0; }
    // Whether record writers write: a group is open and nothing suspends.
    bool UndoRecording() const { return m_recording && m_suspendCount == 0; }

    // Appends to the open group's text unless recording is suspended.
    void AppendUndoText(const QString &text);
    void AppendUndoRecord(const QString &record) { AppendUndoText(record); }
    // The open group's text; it is emptied.
    QString TakeUndoText();
    QString UndoGroupText() const { return m_groupText; }

    // The groups' texts, newest first.
    QStringList UndoList() const { return Texts(m_lists[ulUndo]); }
    QStringList RedoList() const { return Texts(m_lists[ulRedo]); }
    int UndoCount() const { return int(m_lists[ulUndo].size()); }
    int RedoCount() const { return int(m_lists[ulRedo].size()); }
    // The change serial of the newest undo group; 0 while the list is empty.
    // A group an edit pushed shows as a serial that was not there before.
    quint64 NewestUndoSerial() const { return m_lists[ulUndo].isEmpty() ? 0 : m_lists[ulUndo].first().Serial; }
    // Forgets the newest redo group, as if it had never been undone.
    void DropNewestRedo();

    // The current state becomes the saved one.
    void MarkSaved();
    // No state of either list is the saved one any more: after a change that
    // undo does not take back, the report stays modified whichever way undo
    // and redo go, until it is saved.
    void ForgetSavedState();
    // Empties one list; what it held is the saved state of that side.
    void ClearUndoList(TUndoList which);

    bool IsModified() const;
    bool CanUndo() const;
    bool IsRedoChanged() const;

    // Undo replays the newest group of the undo list backwards and moves it
    // to the redo list; Redo the mirror image. Recording is suspended
    // meanwhile; a replay that raises still restores the depth, resumes
    // recording and refreshes the state before the exception passes on.
    void Undo();
    void Redo();

    // Opens a group at depth 0 unless recording is suspended: its text
    // starts with the opening tag carrying the translated message (escaped),
    // or, for a collect-only group, empty, so that its caller takes the text
    // or cancels it. The depth is raised in every case.
    void BeginUndoGroup(const QString &message, bool collectOnly = false);
    // Closes the outermost group: a group that recorded something goes on
    // top of the undo list and clears the redo list. The depth is lowered.
    void EndUndoGroup();
    // Drops the outermost group's text. The depth is lowered.
    void CancelUndoGroup();

protected:
    // Replays one group; backwards for undo.
    virtual void ReplayUndoGroup(const QString &text, bool backwards) = 0;
    // The lists or the saved state changed.
    virtual void UndoStateChanged() = 0;

private:
    struct TGroup
    {
        QString Text;
        quint64 Serial = 0;
    };
    using TGroupList = QList<TGroup>;

    static QStringList Texts(const TGroupList &list);
    quint64 State(TUndoList which) const;
    // Puts the group on top of the list and discards beyond the limit.
    void Push(TUndoList which, TGroup group);
    void Discard(TUndoList which, qsizetype from);
    void Move(TUndoList from, bool backwards);

    TGroupList m_lists[2];
    quint64 m_discarded[2] = {0, 0};
    quint64 m_saved[2] = {0, 0};
    quint64 m_lastSerial = 0;
    QString m_groupText;
    QString m_openingText;
    int m_depth = 0;
    bool m_recording = false;
    int m_suspendCount = 0;
};

bool ReportCanUndo(const TUndoJournal *journal);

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

// The message of a group's opening tag, decoded; empty when there is none.
QString UndoGroupMessage(const QString &groupText);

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
inline constexpr int rkGroup = 5;
inline constexpr int rkReportElement = 10;
TXMLElement *FindAuxiliaryElement(const TQVReport *report, int kind, int position);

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
// A modify record, old and new value as the XML holds them, for every kept
// value that changed; one object record per control. An orientation that
// changed leaves the page sizes to its own replay, which swaps them.
void WriteXmlChangeRecords(const std::vector<TXmlSnapshot> &snapshots, TQVReport *report);
// Every kept value of a control that is still there back as it was; true
// when any had changed.
bool RestoreXmlValues(const TXmlSnapshot &snapshot);
// Add and delete records of an element or a band, appended to its report's
// open group while it records; false when nothing was written:
//   <add type="Component" name="{element}" band="{band position}">{content}</add>
//   <add type="Band" name="{band position}" band="0">{content}</add>
// ("delete" in place of "add"). {content} is the target's report XML as
// the writer gives it (an element with its control, a band's section
// element without its elements) at depth 0, every line without its leading
// tabs and the lines joined with nothing between them; nothing else is
// taken out, so texts and attribute values keep their line breaks and tabs
// (a CDATA text byte for byte, attributes as character references). A
// chart's content goes on with its data function, GetChartData_0, in the
// same form; its chartExpression calls that function.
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
