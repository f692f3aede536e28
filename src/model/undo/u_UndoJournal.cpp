/*
 * Turns changes to a report, its bands, elements and report-level items into XML text and appends
 * it to the report's open undo group. Modify records come from given old and new values or from
 * snapshots: XML values are captured before a change and compared with the live tree after it, and
 * the differences are recorded or written back. Add and delete records carry the target's XML as
 * the report writer gives it. Bands and report-level items are named by position, so a record must
 * be written while its target stands there. RecordValueName and FindRecordValue must agree on the
 * path form of nested values.
 */
#include "u_UndoJournal.h"

#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportComponentText.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_ReportWriter.h"
#include "u_XmlText.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace qv {

namespace {

// The characters a record value must not hold as they are, with their words;
// "QVR" itself comes first so that a value's own "QVR" is protected.
struct TEscapeWord
{
    QLatin1StringView Text;
    QLatin1StringView Word;
};
const std::array<TEscapeWord, 9> &EscapeWords()
{
    // The first entry that fits wins, so CR LF stands before the lone CR; the other way round the
    // pair's own word would never be used. Tabs and line breaks need words because an XML parser
    // turns them into spaces when they stand raw in an attribute.
    static const std::array<TEscapeWord, 9> words = {{
        {QLatin1StringView("QVR"), QLatin1StringView("QVRQVR")},
        {QLatin1StringView("\""), QLatin1StringView("QVRQuote")},
        {QLatin1StringView("&"), QLatin1StringView("QVRAmpersand")},
        {QLatin1StringView("<"), QLatin1StringView("QVRLessThan")},
        {QLatin1StringView(">"), QLatin1StringView("QVRGreaterThan")},
        {QLatin1StringView("\t"), QLatin1StringView("QVRTab")},
        {QLatin1StringView("\r\n"), QLatin1StringView("QVRCarriageLineFeed")},
        {QLatin1StringView("\r"), QLatin1StringView("QVRCarriageReturn")},
        {QLatin1StringView("\n"), QLatin1StringView("QVRLineFeed")},
    }};
    return words;
}

// One left-to-right pass: at each position the first entry whose `from`
// text stands there is replaced by its `to` text.
QString ReplaceWords(const QString &value, bool escape)
{
    QString result;
    result.reserve(value.size());
    // Replaced text is not scanned again, which makes the way back exact. The value QVRTab is
    // escaped to QVRQVRTab; unescaping takes QVRQVR at position 0, moves on six characters and
    // copies Tab as it is, so QVRTab comes back. Replacing one word after another over the whole
    // string would get QVRTab first and then turn it into a tab.
    for (qsizetype i = 0; i < value.size();) {
        bool replaced = false;
        for (const TEscapeWord &entry : EscapeWords()) {
            const QLatin1StringView from = escape ? entry.Text : entry.Word;
            if (QStringView(value).sliced(i).startsWith(from)) {
                result += escape ? entry.Word : entry.Text;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            result += value[i++];
    }
    return result;
}

} // namespace

QString EscapeUndoValue(const QString &value)
{
    return ReplaceWords(value, true);
}

QString UnescapeUndoValue(const QString &value)
{
    return ReplaceWords(value, false);
}

// ---- record writers ----

TXMLElement *ControlXmlElement(TControl *control)
{
    // A null control fails each of these casts, so it ends as none without a check of its own.
    if (auto *element = dynamic_cast<TReportComponent *>(control))
        return element->Element();
    if (auto *band = dynamic_cast<TReportBand *>(control))
        return band->Element();
    if (auto *report = dynamic_cast<TQVReport *>(control))
        return report->Element();
    return nullptr;
}

TXMLElement *FindAuxiliaryElement(const TQVReport *report, int kind, int position)
{
    if (!report)
        return nullptr;
    if (kind == rkReportElement && position == -1)
        return report->Element();
    // A group position is checked against the group count here; a pair that is neither the
    // report's own element nor a group goes to GetReportElement as given.
    if (kind == rkGroup)
        return position >= 0 && position < report->GroupCount() ? report->GetGroup(position)->Element() : nullptr;
    return report->GetReportElement(kind, position);
}

namespace {

// The report of an element, band or report.
TQVReport *ReportOf(TComponent *target)
{
    if (auto *report = dynamic_cast<TQVReport *>(target))
        return report;
    if (auto *band = dynamic_cast<TReportBand *>(target))
        return band->Report();
    if (auto *element = dynamic_cast<TReportComponent *>(target))
        return FindOwnerReport(element);
    return nullptr;
}

// The report when it records, else none.
TQVReport *RecordingReport(TQVReport *report)
{
    // Null is accepted and given back, so callers cover a missing report and one that is not
    // recording with a single test.
    return report && report->UndoRecording() ? report : nullptr;
}

QString ObjectOpening(const QString &type, const QString &name)
{
    // The type goes in unescaped, so callers must pass a plain fixed word. For the group at
    // position 2 the type is Auxiliary and the name 5|2.
    return QLatin1String("<object type=\"") + type + QLatin1String("\" name=\"") + name.toHtmlEscaped() +
           QLatin1String("\">");
}

void WriteObjectModify(TQVReport *report, const QString &opening, const QString &attribute, const QString &oldValue,
                       const QString &newValue, bool openObject, bool closeObject)
{
    // Several modify records can share one object: the first call opens it, the next ones pass
    // false for both flags, and the last call or EndObjectRecord closes it. Flags that do not pair
    // up leave XML in the group that is not well formed.
    QString text = openObject ? opening : QString();
    // The values take the QVR words instead of HTML escapes, so a"b is written as aQVRQuoteb. The
    // attribute name may be a path from RecordValueName and is only HTML-escaped.
    text += QLatin1String("<modify attrib=\"") + attribute.toHtmlEscaped() + QLatin1String("\" oldvalue=\"") +
            EscapeUndoValue(oldValue) + QLatin1String("\" newvalue=\"") + EscapeUndoValue(newValue) +
            QLatin1String("\"/>");
    if (closeObject)
        text += QLatin1String("</object>");
    report->AppendUndoText(text);
}

} // namespace

bool WriteModifyRecord(TComponent *target, const QString &attribute, const QString &oldValue, const QString &newValue,
                       bool force, bool openObject, bool closeObject, TQVReport *report)
{
    if (!target || (oldValue == newValue && !force))
        return false;
    if (!report)
        report = ReportOf(target);
    QString opening;
    if (dynamic_cast<TQVReport *>(target)) {
        opening = ObjectOpening(QStringLiteral("Report"), QString());
    } else if (auto *band = dynamic_cast<TReportBand *>(target)) {
        // Records know a band only by its current index, so one that is not in the report's list
        // cannot be recorded.
        const int index = report ? report->IndexOfBand(band) : -1;
        if (index < 0)
            return false;
        opening = ObjectOpening(QStringLiteral("Band"), QString::number(index));
    } else if (dynamic_cast<TReportComponent *>(target)) {
        opening = ObjectOpening(QStringLiteral("Component"), target->Name());
    } else {
        return false;
    }
    // Nothing has been appended up to here, so every false return leaves the group text as it was.
    if (!(report = RecordingReport(report)))
        return false;
    WriteObjectModify(report, opening, attribute, oldValue, newValue, openObject, closeObject);
    return true;
}

bool WriteModifyRecord(TQVReport *report, int kind, int position, const QString &attribute, const QString &oldValue,
                       const QString &newValue, bool force, bool openObject, bool closeObject)
{
    // The lookup also covers a null report. The item must exist at the time of the call, so its
    // changes are recorded before it is removed.
    if (!FindAuxiliaryElement(report, kind, position) || (oldValue == newValue && !force) || !RecordingReport(report))
        return false;
    WriteObjectModify(report,
                      ObjectOpening(QStringLiteral("Auxiliary"),
                                    QString::number(kind) + QLatin1Char('|') + QString::number(position)),
                      attribute, oldValue, newValue, openObject, closeObject);
    return true;
}

void EndObjectRecord(TComponent *target, TQVReport *report)
{
    if (!report)
        report = ReportOf(target);
    // The recording state is not asked here. Call this only after a modify record that opened the
    // object returned true, or the group gets a closing tag without its opening one.
    if (report)
        report->AppendUndoText(QStringLiteral("</object>"));
}

namespace {

void CollectXmlValues(TXMLElement *element, std::vector<TXmlValue> &values)
{
    if (!element)
        return;
    // HasText decides, not whether the text is empty, so an empty text is kept too and shows up as
    // a change once it is filled.
    if (element->HasText)
        values.push_back({element, nullptr, element->Name, element->Text});
    // The address of the live attribute is kept, not a copy. The captured values are usable only
    // while these elements and attributes stay where they are in memory.
    for (TXMLAttribute &attribute : element->Attributes)
        values.push_back({element, &attribute, attribute.Name(), attribute.Value});
    for (const TXMLChild &child : element->Children)
        CollectXmlValues(child.Element.get(), values);
}

} // namespace

QString TXmlValue::Current() const
{
    // Reads through the kept pointers, so it must not be called on the empty result of a failed
    // lookup, where both are null.
    return Attribute ? Attribute->Value : Element->Text;
}

TXmlSnapshot CaptureXmlValues(TControl *control)
{
    TXmlSnapshot snapshot;
    snapshot.Control = control;
    // A control without an XML element gives a snapshot with no values, which comparing and
    // restoring pass over.
    CollectXmlValues(ControlXmlElement(control), snapshot.Values);
    return snapshot;
}

void WriteXmlChangeRecords(const std::vector<TXmlSnapshot> &snapshots, TQVReport *report)
{
    for (const TXmlSnapshot &snapshot : snapshots) {
        TControl *control = snapshot.Control;
        // The QPointer turns null when the control is destroyed. The raw XML pointers in Values
        // have no such guard, so they are left alone for a control that is gone.
        if (!control)
            continue;
        // Set only for the report's own snapshot and only when the orientation differs. If a page
        // of 210 by 297 became 297 by 210, the orientation record alone stands for all three
        // changes, since its replay swaps the sizes.
        const bool swapped =
            control == report && std::any_of(snapshot.Values.begin(), snapshot.Values.end(), [](const auto &value) {
                return value.Attribute && value.Name == QLatin1String("orientation") && value.Current() != value.Value;
            });
        bool open = false;
        // Only captured values are compared, so an attribute or element added since the capture
        // gives no record here.
        for (const TXmlValue &value : snapshot.Values) {
            const QString now = value.Current();
            if (now == value.Value)
                continue;
            if (swapped && (value.Name == QLatin1String("pageWidth") || value.Name == QLatin1String("pageHeight")))
                continue;
            // The flag turns true only when a record was really written. The first written one
            // therefore carries the opening tag, later ones continue the same object, and a
            // control without any record leaves neither tag behind.
            if (WriteModifyRecord(control, RecordValueName(ControlXmlElement(control), value), value.Value, now, false,
                                  !open, false, report))
                open = true;
        }
        if (open)
            EndObjectRecord(control, report);
    }
}

namespace {

// The value of that name the element itself holds: its text, else its
// attribute.
TXmlValue OwnRecordValue(TXMLElement *element, const QString &name)
{
    // Value stays empty in the result. Callers test Element to see whether something was found and
    // ask Current for the value.
    if (element->Name == name && element->HasText)
        return {element, nullptr, name, QString()};
    for (TXMLAttribute &attribute : element->Attributes)
        if (attribute.Name() == name)
            return {element, &attribute, name, QString()};
    return {};
}

TXmlValue FirstRecordValue(TXMLElement *element, const QString &name)
{
    // The search runs in the order of CollectXmlValues: own text, own attributes, then the
    // children depth first. RecordValueName depends on this to tell whether a plain name is
    // enough.
    if (TXmlValue own = OwnRecordValue(element, name); own.Element)
        return own;
    for (const TXMLChild &child : element->Children)
        if (child.Element)
            if (TXmlValue found = FirstRecordValue(child.Element.get(), name); found.Element)
                return found;
    return {};
}

// The steps from `at` down to `wanted`, as FindRecordValue reads them.
bool StepsTo(const TXMLElement *at, const TXMLElement *wanted, QStringList &steps)
{
    // The starting element adds no step of its own, so the path is relative to it.
    if (at == wanted)
        return true;
    QHash<QString, int> seen;
    for (const TXMLChild &child : at->Children) {
        if (!child.Element)
            continue;
        // Children are numbered per name from 0, and the number 0 is left out. The children box,
        // line, box give the steps box, line and box[1].
        const int n = seen[child.Element->Name]++;
        steps << (n == 0 ? child.Element->Name : child.Element->Name + QStringLiteral("[%1]").arg(n));
        if (StepsTo(child.Element.get(), wanted, steps))
            return true;
        // A branch that did not lead to the wanted element takes its step back, so on success the
        // list holds just the path and on failure it is unchanged.
        steps.removeLast();
    }
    return false;
}

} // namespace

TXmlValue FindRecordValue(TXMLElement *target, const QString &attribute)
{
    if (!target)
        return {};
    // A plain name is searched in the whole tree below the target. A path must fit step by step,
    // and then only values held by the last element itself count, not those of its children.
    if (!attribute.contains(QLatin1Char('/')))
        return FirstRecordValue(target, attribute);
    QStringList steps = attribute.split(QLatin1Char('/'));
    const QString name = steps.takeLast();
    // A step is a name without an opening bracket, followed by an optional number in brackets.
    // Being static, the pattern is compiled once and not on every call.
    static const QRegularExpression stepPattern(QStringLiteral("^([^\\[]+)(?:\\[(\\d+)\\])?$"));
    TXMLElement *at = target;
    for (const QString &step : steps) {
        const QRegularExpressionMatch match = stepPattern.match(step);
        if (!match.hasMatch())
            return {};
        // Without a number the second capture is empty and toInt gives 0, which means the first
        // child of that name, just as StepsTo writes it.
        int n = match.captured(2).toInt();
        TXMLElement *next = nullptr;
        // The counter drops only at children whose name fits, because the test stops earlier for
        // the others. For box[2] it starts at 2, so two box children are passed over and the third
        // is taken, whatever stands between them.
        for (const TXMLChild &child : at->Children)
            if (child.Element && child.Element->Name == match.captured(1) && n-- == 0) {
                next = child.Element.get();
                break;
            }
        if (!(at = next))
            return {};
    }
    return OwnRecordValue(at, name);
}

QString RecordValueName(TXMLElement *target, const TXmlValue &value)
{
    // The target must not be null. The short name is kept when a plain search finds this very
    // value, else the path is used: with two font children that each have a size attribute, the
    // first is recorded as size and the second as font[1]/size. A value that is not found under
    // the target keeps its plain name.
    const TXmlValue first = FirstRecordValue(target, value.Name);
    QStringList steps;
    if ((first.Element == value.Element && first.Attribute == value.Attribute) ||
        !StepsTo(target, value.Element, steps))
        return value.Name;
    steps << value.Name;
    return steps.join(QLatin1Char('/'));
}

bool RestoreXmlValues(const TXmlSnapshot &snapshot)
{
    if (!snapshot.Control)
        return false;
    bool changed = false;
    // This writes no undo record, and it does not remove what was added to the tree since the
    // capture.
    for (const TXmlValue &value : snapshot.Values) {
        if (value.Current() == value.Value)
            continue;
        changed = true;
        if (value.Attribute)
            value.Attribute->Value = value.Value;
        else
            value.Element->Text = value.Value;
    }
    return changed;
}

namespace {

// The element's report XML: its lines at depth 0 without their indentation,
// joined with nothing between them; a chart's element is followed by its
// data function, GetChartData_0, which its chartExpression then calls.
QString ElementContent(TReportComponent *element)
{
    QStringList lines;
    // Chart numbers run on from one chart to the next, so without this reset the function called
    // in the content might not be GetChartData_0.
    ResetChartNumbering();
    WriteElementXml(lines, element->Element(), 0, element, true);
    if (auto *chart = dynamic_cast<TReportGraph *>(element))
        WriteChartDataFunction(lines, {chart});
    return JoinWriterLines(lines);
}

// An element instance without control (a band's section, a report-level
// element) in the same form.
QString InstanceContent(TXMLElement *element)
{
    QStringList lines;
    WriteElementXml(lines, element, 0, nullptr, true);
    return JoinWriterLines(lines);
}

// `frame`: the frame an element stands in, which it takes again when the
// record brings it back; `position`: its place in its band's stacking
// order, which it takes again too (none when negative).
QString ContentRecord(const QString &record, const QString &type, const QString &name, int band, const QString &content,
                      const QString &frame = QString(), int position = -1)
{
    // The optional attributes are built apart from the main pattern, so a record without frame and
    // position has no empty attributes.
    QString extra = frame.isEmpty() ? QString() : QStringLiteral(" frame=\"%1\"").arg(EscapeXmlAttribute(frame));
    if (position >= 0)
        extra += QStringLiteral(" position=\"%1\"").arg(position);
    // One arg call with all texts fills the places in a single pass. With chained calls, a %1 or
    // %2 inside a name or the content would be taken for a place and replaced by a later argument.
    return QStringLiteral("<%1 type=\"%2\" name=\"%3\" band=\"%4\"%6>%5</%1>")
        .arg(record, type, EscapeXmlAttribute(name), QString::number(band), content, extra);
}

// The add or delete record of an element or band, when its report records.
bool WriteTargetRecord(const QString &record, TControl *target)
{
    if (auto *element = dynamic_cast<TReportComponent *>(target)) {
        TQVReport *report = RecordingReport(FindOwnerReport(element));
        // The element must still be a child of its band, so an add record is written after it was
        // put there and a delete record before it is taken out.
        auto *band = dynamic_cast<TReportBand *>(element->parentWidget());
        if (!report || !band)
            return false;
        const std::vector<TControl *> stacked = ControlsOf(band);
        // The position counts among all controls that ControlsOf gives for the band. An element
        // that is not among them gets -1, and the attribute is left out.
        const auto at = std::find(stacked.begin(), stacked.end(), element);
        report->AppendUndoText(ContentRecord(record, QStringLiteral("Component"), element->Name(),
                                             report->IndexOfBand(band), ElementContent(element), element->FrameName(),
                                             at == stacked.end() ? -1 : int(at - stacked.begin())));
        return true;
    }
    if (auto *band = dynamic_cast<TReportBand *>(target)) {
        TQVReport *report = RecordingReport(band->Report());
        if (!report)
            return false;
        QStringList lines;
        WriteBandElementXml(lines, band, 0);
        // The index is read at this moment, so the band has to be in the report's list: after
        // adding it, but before deleting it.
        report->AppendUndoText(ContentRecord(record, QStringLiteral("Band"), QString::number(report->IndexOfBand(band)),
                                             0, JoinWriterLines(lines)));
        return true;
    }
    return false;
}

bool WriteAuxiliaryRecord(const QString &record, TQVReport *report, int kind, int position)
{
    // The item is looked up by its position, so the same order holds here: the record comes after
    // an addition and before a removal.
    TXMLElement *element = FindAuxiliaryElement(report, kind, position);
    if (!element || !RecordingReport(report))
        return false;
    report->AppendUndoText(ContentRecord(record, QStringLiteral("Auxiliary"),
                                         QString::number(kind) + QLatin1Char('|') + QString::number(position), 0,
                                         InstanceContent(element)));
    return true;
}

void WriteBeforeAfterRecord(const QString &stem, TReportComponent *element, const QString &before, const QString &after)
{
    // Equal texts are treated like a missing report, so the one test below ends both cases.
    TQVReport *report = before == after ? nullptr : FindOwnerReport(element);
    if (!report)
        return;
    const QString name = EscapeXmlAttribute(element->Name());
    // Both texts are XML already and go in as content without escaping; only the name is an
    // attribute and needs it. The single arg call keeps percent signs in the texts untouched.
    report->AppendUndoText(QStringLiteral("<%1Before name=\"%2\">%3</%1Before><%1After name=\"%2\">%4</%1After>")
                               .arg(stem, name, before, after));
}

} // namespace

bool WriteAddRecord(TControl *target)
{
    return WriteTargetRecord(QStringLiteral("add"), target);
}

bool WriteDeleteRecord(TControl *target)
{
    return WriteTargetRecord(QStringLiteral("delete"), target);
}

bool WriteAddAuxiliaryRecord(TQVReport *report, int kind, int position)
{
    return WriteAuxiliaryRecord(QStringLiteral("add"), report, kind, position);
}

bool WriteDeleteAuxiliaryRecord(TQVReport *report, int kind, int position)
{
    return WriteAuxiliaryRecord(QStringLiteral("delete"), report, kind, position);
}

bool WriteGroupOrderRecord(TQVReport *report, const QStringList &oldOrder, const QStringList &newOrder)
{
    if (oldOrder == newOrder || !(report = RecordingReport(report)))
        return false;
    report->AppendUndoText(QLatin1String("<grouporder oldorder=\"") + oldOrder.join(QLatin1Char(',')).toHtmlEscaped() +
                           QLatin1String("\" neworder=\"") + newOrder.join(QLatin1Char(',')).toHtmlEscaped() +
                           QLatin1String("\"/>"));
    return true;
}

QString GetChartInfoText(TReportGraph *chart)
{
    QStringList lines;
    WriteChartDataFunction(lines, {chart});
    return JoinWriterLines(lines);
}

QString GetSubReportInfoText(TReportSubReport *subreport)
{
    QStringList lines;
    for (const auto &parameter : subreport->Parameters)
        WriteElementXml(lines, parameter.get(), 0, nullptr, true);
    return JoinWriterLines(lines);
}

void WriteChartInfoRecord(TReportComponent *chart, const QString &before, const QString &after)
{
    WriteBeforeAfterRecord(QStringLiteral("ChartInfo"), chart, before, after);
}

void WriteSubReportInfoRecord(TReportComponent *subreport, const QString &before, const QString &after)
{
    WriteBeforeAfterRecord(QStringLiteral("SubReportInfo"), subreport, before, after);
}

void WriteQueryInfoRecord(TQVReport *report, const QString &before, const QString &after)
{
    if (!(report = RecordingReport(report)))
        return;
    // The query text stands in an attribute here, unlike the chart and subreport texts, which are
    // child content. That is why it needs the QVR words.
    report->AppendUndoText(QLatin1String("<QueryInfoBefore text=\"") + EscapeUndoValue(before) +
                           QLatin1String("\"/><QueryInfoAfter text=\"") + EscapeUndoValue(after) +
                           QLatin1String("\"/>"));
}

TReportFunctions CaptureReportFunctions(const TQVReport *report)
{
    TReportFunctions functions;
    if (!report)
        return functions;
    functions.reserve(size_t(report->UserFunctionCount()));
    // Names and lines are copied, so a list taken before a change keeps the old state while the
    // report moves on.
    for (int i = 0; i < report->UserFunctionCount(); ++i)
        functions.push_back({report->UserFunctionName(i), report->GetUserFunction(i)});
    return functions;
}

void WriteReportFunctionsRecord(TQVReport *report, const TReportFunctions &before, const TReportFunctions &after)
{
    if (!(report = RecordingReport(report)))
        return;
    // The stated return type makes a finished QString. If Qt's string builder is switched on, the
    // joined expression would otherwise refer to the local text after it is gone.
    const auto side = [](const char *name, const TReportFunctions &functions) -> QString {
        QString text = QLatin1String("<ReportFunctions") + QLatin1String(name) + QLatin1Char('>');
        // The line feeds that join the lines are escaped too, so a function with the lines a and b
        // gets the text aQVRLineFeedb.
        for (const TReportFunction &function : functions)
            text += QLatin1String("<function name=\"") + EscapeUndoValue(function.Name) + QLatin1String("\" text=\"") +
                    EscapeUndoValue(function.Lines.join(QLatin1Char('\n'))) + QLatin1String("\"/>");
        return text + QLatin1String("</ReportFunctions") + QLatin1String(name) + QLatin1Char('>');
    };
    report->AppendUndoText(side("Before", before) + side("After", after));
}

void WriteChangeBandsRecord(TQVReport *report, TReportBand *oldBand, TReportBand *newBand,
                            const std::vector<TReportComponent *> &elements, const std::vector<int> &oldPositions)
{
    if (!(report = RecordingReport(report)))
        return;
    const int oldIndex = report->IndexOfBand(oldBand);
    const int newIndex = report->IndexOfBand(newBand);
    // Both bands are checked before any text is built, so the group never gets half a record.
    if (oldIndex < 0 || newIndex < 0)
        return;
    QString text = QLatin1String("<changeBands oldIndex=\"") + QString::number(oldIndex) +
                   QLatin1String("\" newIndex=\"") + QString::number(newIndex) + QLatin1String("\">");
    for (size_t i = 0; i < elements.size(); ++i) {
        text += QLatin1String("<reportComponent name=\"") + elements[i]->Name().toHtmlEscaped() + QLatin1Char('"');
        // Positions belong to elements by index. When the list is shorter, the remaining elements
        // are written without the attribute instead of reading past its end.
        if (i < oldPositions.size())
            text += QLatin1String(" oldPosition=\"") + QString::number(oldPositions[i]) + QLatin1Char('"');
        text += QLatin1String("/>");
    }
    report->AppendUndoText(text + QLatin1String("</changeBands>"));
}

QStringList ElementStackingOrder(const TReportBand *band)
{
    QStringList names;
    // Take this list once before and once after the change and give both to WriteZOrderRecord. The
    // band must not be null.
    for (const TReportComponent *element : band->Elements())
        names << element->Name();
    return names;
}

bool WriteZOrderRecord(TQVReport *report, TReportBand *band, const QStringList &oldOrder, const QStringList &newOrder)
{
    if (oldOrder == newOrder || !(report = RecordingReport(report)))
        return false;
    const int index = report->IndexOfBand(band);
    if (index < 0)
        return false;
    report->AppendUndoText(QLatin1String("<zorder Band=\"") + QString::number(index) + QLatin1String("\" oldorder=\"") +
                           oldOrder.join(QLatin1Char(',')).toHtmlEscaped() + QLatin1String("\" neworder=\"") +
                           newOrder.join(QLatin1Char(',')).toHtmlEscaped() + QLatin1String("\"/>"));
    return true;
}

namespace {

QString ElementGroupSide(const char *tag, const TElementGroupState &state)
{
    QString text = QLatin1Char('<') + QLatin1String(tag) + QLatin1Char('>');
    for (const QString &entry : state.Entries)
        text += QLatin1String("<entry text=\"") + entry.toHtmlEscaped() + QLatin1String("\"/>");
    for (const auto &[name, id] : state.Members)
        text += QLatin1String("<member name=\"") + name.toHtmlEscaped() + QLatin1String("\" id=\"") +
                QString::number(id) + QLatin1String("\"/>");
    return text + QLatin1String("</") + QLatin1String(tag) + QLatin1Char('>');
}

} // namespace

TElementGroupState CaptureElementGroups(const TQVReport *report, const std::vector<TReportComponent *> &members)
{
    TElementGroupState state;
    if (report)
        state.Entries = report->ElementGroups();
    // Give the same elements in the same order for the before and after states.
    // WriteElementGroupRecord compares the member lists place by place, so a different order alone
    // would count as a change.
    for (const TReportComponent *element : members)
        state.Members.emplace_back(element->Name(), element->ElementGroupId());
    return state;
}

bool WriteElementGroupRecord(TQVReport *report, const TElementGroupState &before, const TElementGroupState &after)
{
    if (!(report = RecordingReport(report)))
        return false;
    if (before.Entries == after.Entries && before.Members == after.Members)
        return false;
    // Each side holds the whole table and not just the difference, so either one can be set
    // without reading the other.
    report->AppendUndoText(QLatin1String("<elementgroups>") + ElementGroupSide("before", before) +
                           ElementGroupSide("after", after) + QLatin1String("</elementgroups>"));
    return true;
}

} // namespace qv
