// The edit of one row of the main window's property inspector: its live
// change, its commit, the extended buttons and the property setters the
// other commands share.
//
// An edit of a row has two phases. Every change of the editor's text is
// applied at once to every target with undo recording suspended; before
// the first change each target's XML values (and those of everything the
// edit may move along: the targets' bands, the report, for the orientation
// every element) are kept. The commit applies the geometry and records one
// group holding every value that differs from what was kept, so each target
// gets its own old value back on undo and side effects are undone with it.

#include "u_PropertyInspector.h"

#include "u_DesignerCore.h"
#include "u_MainWindowControls.h"
#include <QMainWindow>

#include "FormElementPropertiesDialog.h"
#include "FormPreviewReport.h"
#include "FormTextEdit.h"
#include "Handles.h"
#include "OKDialog.h"
#include "u_Beep.h"
#include "u_DTDParser.h"
#include "u_FormattingToolbar.h"
#include "u_Localization.h"
#include "u_PropertyEditing.h"
#include "u_PropertySync.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportItemUtils.h"
#include "u_SelectionHelpers.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_Text.h"
#include "u_UndoJournal.h"

#include <QScopeGuard>

namespace qv {

namespace {

// ApplyInspectorValue passes over these four while the user is typing. Only the commit in
// vstPropertiesPostData applies them, by passing true for includeGeometry.
const QStringList kGeometryAttributes = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                         QStringLiteral("height")};
// A change of one of these on the report itself makes ApplyInspectorValue call RecalcColumnWidth
// once the new value is stored.
const QStringList kColumnWidthAttributes = {QStringLiteral("columnCount"), QStringLiteral("columnSpacing"),
                                            QStringLiteral("pageWidth"), QStringLiteral("leftMargin"),
                                            QStringLiteral("rightMargin")};
// The formatting toolbar's font attributes, which a report style replaces.
const QStringList kStyledFontAttributes = {QStringLiteral("pdfFontName"), QStringLiteral("size"),
                                           QStringLiteral("isBold"),      QStringLiteral("isItalic"),
                                           QStringLiteral("isUnderline"), QStringLiteral("isStrikeThrough")};

// Whether the attribute (else the element) is one of the XML element's or
// of its descendants'; addresses are only compared, never followed.
bool XmlHolds(const TXMLElement *root, const TXMLElement *element, const TXMLAttribute *attribute)
{
    // Depth-first walk with its own stack instead of recursion. Null children may be pushed and
    // are dropped when they are popped.
    std::vector<const TXMLElement *> pending{root};
    while (!pending.empty()) {
        const TXMLElement *at = pending.back();
        pending.pop_back();
        if (!at)
            continue;
        // When an attribute is given it alone decides, and the element is not compared. With
        // neither given no node can match, so the answer is false.
        if (attribute ? std::any_of(at->Attributes.begin(), at->Attributes.end(),
                                    [attribute](const TXMLAttribute &held) { return &held == attribute; })
                      : at == element)
            return true;
        for (const TXMLChild &child : at->Children)
            pending.push_back(child.Element.get());
    }
    return false;
}

} // namespace

// Gives the node's row only while it still describes what the surface shows: the first selected
// element, else the current band, else the report. That is the order in which ApplyInspectorValue
// picks its targets, so a row returned here belongs to the first target. The edit handlers ask
// again on each call and do nothing when they get null.
TPropertyRowData *TPropertyInspector::EditableInspectorRow(PVirtualNode node, TQVReport *report) const
{
    TPropertyRowData *row = InspectorRow(node);
    if (!row || !report || (!row->Element && !row->Attribute))
        return nullptr;
    const std::vector<TReportComponent *> selected = SelectedElements(*Areas().Surface->shReport);
    // One selected element of another report is enough to refuse the row, because the edit would
    // reach the whole selection but record its undo in this report.
    if (std::any_of(selected.begin(), selected.end(),
                    [report](const TReportComponent *element) { return FindOwnerReport(element) != report; }))
        return nullptr;
    TControl *shown = !selected.empty()              ? static_cast<TControl *>(selected.front())
                      : Areas().Surface->CurrentBand ? static_cast<TControl *>(Areas().Surface->CurrentBand.data())
                                                     : report;
    // Mostly matters for the current band, since the selected elements were checked above. The
    // report itself needs no owner.
    if (shown != report && FindOwnerReport(shown) != report)
        return nullptr;
    // The row holds plain pointers into an XML tree that may have been rebuilt since the row was
    // filled. Finding them in the shown control's present tree is what allows the callers to
    // follow them.
    return XmlHolds(ControlXmlElement(shown), row->Element, row->Attribute) ? row : nullptr;
}

TQVReport *TPropertyInspector::EditedReport() const
{
    return m_inspectorEdit.Report;
}

// Opens the edit of a row, or keeps the open one when node and report are the same. It is called
// for every change of the text, and a second capture would take half-typed values for the old
// ones. Another node or report replaces the edit and drops its snapshots without restoring them.
void TPropertyInspector::BeginInspectorEdit(PVirtualNode node, TQVReport *report)
{
    TInspectorEdit &edit = m_inspectorEdit;
    if (edit.Node == node && edit.Report == report)
        return;
    edit = TInspectorEdit();
    edit.Node = node;
    edit.Report = report;
    // The text the row shows before the first change. vstPropertiesSetValue compares with it to
    // notice that the user has typed back to the start.
    edit.StartText = PropertyRowText(node, 1, ttNormal);
    const TPropertyRowData *row = InspectorRow(node);
    // Keeps each control once, in order of first mention, and ignores null. Three selected
    // elements in one band give five entries: the first element, the band, the other two elements
    // and the report.
    std::vector<TControl *> watched;
    const auto watch = [&watched](TControl *control) {
        if (control && std::find(watched.begin(), watched.end(), control) == watched.end())
            watched.push_back(control);
    };
    const std::vector<TReportComponent *> selected = SelectedElements(*Areas().Surface->shReport);
    for (TReportComponent *element : selected) {
        watch(element);
        watch(SurfaceBandOf(element));
    }
    if (selected.empty())
        watch(Areas().Surface->CurrentBand ? static_cast<TControl *>(Areas().Surface->CurrentBand.data()) : nullptr);
    // The report is kept for any row, because it can be the target itself and RestoreInspectorEdit
    // reads it again at the end.
    watch(report);
    // Committing an orientation calls KeepElementsInsideBands, which works on elements that need
    // not be selected. Without their snapshots the undo group could not put them back.
    if (row && row->Attribute && row->Attribute->Name() == QLatin1String("orientation"))
        for (int i = 0; i < report->BandCount(); ++i)
            for (TReportComponent *element : report->GetBand(i)->Elements())
                watch(element);
    // This has to come before the new value is applied, since the commit records the difference
    // from these values and a refusal returns to them.
    for (TControl *control : watched)
        edit.Snapshots.push_back(CaptureXmlValues(control));
}

// Runs a change that writes straight into the XML and makes it undoable: the elements' values are
// captured, the change runs with recording suspended, and the differences are then written as
// records. Only the elements passed in are captured, so a change to another control would leave no
// record.
void TPropertyInspector::RecordedXmlChange(TQVReport *report, const std::vector<TReportComponent *> &elements,
                                           const std::function<void()> &change)
{
    std::vector<TXmlSnapshot> snapshots;
    snapshots.reserve(elements.size());
    for (TReportComponent *element : elements)
        snapshots.push_back(CaptureXmlValues(element));
    {
        // The inner block ends the suspension before WriteXmlChangeRecords runs. In the same scope
        // as the writing, the guard would lift it only after the records were due.
        report->SuspendUndo(true);
        const auto resume = qScopeGuard([report] { report->SuspendUndo(false); });
        change();
    }
    WriteXmlChangeRecords(snapshots, report);
}

// Puts back the values kept by BeginInspectorEdit, without recording undo. The edit stays open
// with its snapshots, so typing can go on and be restored again. With no edit open it does
// nothing.
void TPropertyInspector::RestoreInspectorEdit()
{
    TQVReport *report = m_inspectorEdit.Report;
    if (!report)
        return;
    report->SuspendUndo(true);
    const auto resume = qScopeGuard([report] { report->SuspendUndo(false); });
    const TUpdatingElements updating;
    // The list is copied before DetachAll so that the same controls can be attached again, in the
    // same order, once their properties have been read back.
    const std::vector<TControl *> children = Areas().Surface->shReport->Children();
    Areas().Surface->shReport->DetachAll(true);
    bool orientationChanged = false;
    for (const TXmlSnapshot &snapshot : m_inspectorEdit.Snapshots) {
        // Has to be found out before RestoreXmlValues puts the old value back, since after that
        // the current and the kept value no longer differ.
        orientationChanged =
            orientationChanged ||
            std::any_of(snapshot.Values.begin(), snapshot.Values.end(), [](const TXmlValue &value) {
                return value.Attribute && value.Name == QLatin1String("orientation") && value.Current() != value.Value;
            });
        // A control is read from its XML again only when RestoreXmlValues returns true for it. The
        // report is left out here because it is read once below, after a possible swap of the
        // orientation.
        if (RestoreXmlValues(snapshot) && snapshot.Control != report)
            ReadElementProperties(snapshot.Control, true, false, true, false);
    }
    // Undoes the swap that ApplyInspectorValue made when the orientation changed. As there, it
    // follows the storing of the attribute.
    if (orientationChanged)
        report->SwapPageOrientation();
    ReadElementProperties(report, true, false, true, false);
    for (TControl *child : children)
        Areas().Surface->shReport->Attach(child, true);
    Areas().Surface->shReport->update();
}

// The live phase of an edit, called with the text as it stands in the editor. It writes no undo
// records of its own group; vstPropertiesPostData does that from the snapshots taken here.
void TPropertyInspector::vstPropertiesSetValue(PVirtualNode node, const QString &value)
{
    TQVReport *report = Core().ActiveDocumentReport();
    TPropertyRowData *row = EditableInspectorRow(node, report);
    if (!row)
        return;
    BeginInspectorEdit(node, report);
    // Typed back to where it began (or Escape): every target its own value.
    if (value == m_inspectorEdit.StartText) {
        // Restoring differs from applying the start text. With sizes 10 and 12 selected and 10
        // shown, typing 14 sets both to 14; typing 10 again must give 10 and 12, not 10 twice.
        RestoreInspectorEdit();
        return;
    }
    ApplyInspectorValue(node, value, false);
    // Index 2 is the report style, and ApplyReportStyle clears the font attributes of the element,
    // so other rows now show outdated values. The refill comes last because the row is not used
    // after it.
    if (PrimaryElement() && row->Attribute && PropertyIndexOf(row->Attribute->Name()) == 2)
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, Areas().Surface->CurrentBand, report);
}

// Applies one text to all targets and stores it in their XML. The first target uses the row's own
// pointers and the others their namesakes. Both phases use it: the live change with
// includeGeometry false, the commit of a geometry row with true.
void TPropertyInspector::ApplyInspectorValue(PVirtualNode node, const QString &value, bool includeGeometry)
{
    TQVReport *report = Core().ActiveDocumentReport();
    TPropertyRowData *row = EditableInspectorRow(node, report);
    if (!row)
        return;
    const QString rowName = row->Attribute ? row->Attribute->Name() : row->Element ? row->Element->Name : QString();
    // The link type is not set from text. The row's button changes it through
    // EditElementHyperlink, together with the link's expressions.
    if (rowName == QLatin1String("hyperlinkType") && row->Attribute)
        return;
    if (row->Attribute && kGeometryAttributes.contains(rowName) && !includeGeometry)
        return;

    report->SuspendUndo(true);
    const TUpdatingElements updating;
    std::vector<TControl *> targets;
    const std::vector<TReportComponent *> selected = SelectedElements(*Areas().Surface->shReport);
    for (TReportComponent *element : selected)
        targets.push_back(element);
    // Without a selection there is exactly one target, the current band or else the report, and
    // component stays null for it in the loop below.
    if (targets.empty())
        targets.push_back(Areas().Surface->CurrentBand ? static_cast<TControl *>(Areas().Surface->CurrentBand.data())
                                                       : report);
    const bool elements = !selected.empty();
    if (elements)
        Areas().Surface->shReport->DetachAll(true);
    // Leaves the surface attached and recording resumed on any way out. The band grows first,
    // while recording is still suspended, so its new size is recorded by the commit from the
    // band's snapshot and not as a step of its own.
    const auto done = qScopeGuard([&] {
        if (elements) {
            if (kGeometryAttributes.contains(rowName))
                if (TReportBand *band = SurfaceBandOf(selected.front()); band && band->GrowToFitElements(false))
                    StoreElementProperties(band, false, false);
            for (TReportComponent *element : selected) {
                element->update();
                Areas().Surface->shReport->Attach(element, true);
            }
            Areas().Surface->shReport->update();
            FillElementList(true, false, nullptr);
        }
        report->SuspendUndo(false);
        RefreshUndoState(report);
        Areas().Surface->UpdateSelectionRulers();
    });

    TReportComponent *primary = elements ? selected.front() : nullptr;
    for (size_t i = 0; i < targets.size(); ++i) {
        TControl *target = targets[i];
        auto *component = dynamic_cast<TReportComponent *>(target);
        TXMLElement *targetXml = ControlXmlElement(target);
        TXMLElement *element = row->Element;
        TXMLAttribute *attribute = row->Attribute;
        // The row's pointers belong to the first target, so the others are searched by name. A
        // target that has neither the element nor the attribute is skipped, and the rest still get
        // the value.
        if (i > 0) {
            element = element ? FindElementByName(element->Name, targetXml) : nullptr;
            attribute = attribute ? FindElementAttribute(attribute->Name(), targetXml) : nullptr;
            if (!element && !attribute)
                continue;
        }
        if (element && !attribute) {
            if (!element->HasText)
                continue;
            const int index = PropertyIndexOf(element->Name);
            // Index 0 means the name has no property behind it, so the text goes into the XML
            // alone. Otherwise it is stored only when the property accepted it.
            if (index == 0 || ApplyPropertyByIndex(index, value, component, element->Name))
                element->Text = value;
            continue;
        }
        if (!attribute)
            continue;
        const QString name = attribute->Name();
        QString text = value;
        bool applied = true;
        // The editor shows a readable text for these attributes, so it is turned into the value to
        // store before anything is applied.
        if (!attribute->AllowedValues().isEmpty() ||
            (name == QLatin1String("class") && qobject_cast<const TReportImage *>(primary))) {
            text = ComboValueOfText(attribute, value, primary);
        }
        // The name is only trimmed here. Whether it is valid is decided at the commit, so a
        // half-typed name raises no message.
        if (name == QLatin1String("name")) {
            text = value.trimmed();
        } else if (const int index = PropertyIndexOf(name); index != 0) {
            // Values out of range are replaced, not refused, so an editor that is empty for a
            // moment causes no error. For index 13, an empty text, "abc" and "0" all become "1";
            // for index 21, "-3" becomes "0" and "0" stays.
            bool number = false;
            const int amount = text.toInt(&number);
            if (index == 13 && (!number || amount < 1))
                text = QStringLiteral("1");
            else if (index == 21 && (!number || amount < 0))
                text = QStringLiteral("0");
            else if (index == 17 && (!number || amount < 1))
                text = QStringLiteral("1");
            applied = ApplyPropertyByIndex(index, text, component, name);
            // ApplyReportStyle has written the style itself, so the text is read back and the
            // store below changes nothing. Colours are normalised again because
            // ApplyPropertyByIndex did so on its own copy, and the XML should hold the same form.
            if (applied && index == 2) {
                if (component)
                    ApplyReportStyle(text, {component});
                text = attribute->Value;
            } else if (applied && index == 14) {
                text = NormaliseColourText(text, true);
            } else if (applied && index == 15) {
                text = NormaliseColourText(text, false);
            }
        }
        // A value the property refused leaves this target's XML as it was, and the loop goes on
        // with the next target.
        if (!applied)
            continue;
        // The old value is needed because this runs at every change of the text. Swapping the page
        // when the orientation is the same as before would turn it against its own attribute.
        const QString old = attribute->Value;
        attribute->Value = text;
        if (component)
            SyncFormattingControl(component, PropertyIndexOf(name), attribute, false);
        if (name == QLatin1String("orientation") && old != text && target == report)
            report->SwapPageOrientation();
        if (kColumnWidthAttributes.contains(name) && target == report)
            report->RecalcColumnWidth();
    }
}

// Sets the property of that number on one component, or with a null component on the whole
// selection, else on the current band, else on the report. False means refused, or that at least
// one target failed; the callers then leave the XML value alone.
bool TPropertyInspector::ApplyPropertyByIndex(int index, const QString &value, TReportComponent *component,
                                              const QString &attributeName)
{
    QString text = value;
    // These numbers take whole numbers or nothing: "12" and an empty text pass, while "12a" and
    // "1.5" bring up the message and return before any target is touched.
    if ((index >= 3 && index <= 6) || index == 13) {
        bool number = false;
        text.toInt(&number);
        if (!text.isEmpty() && !number) {
            ShowErrorBox(FormatText(TranslateText(QStringLiteral("Invalid property value \"%s\"")), {value}));
            return false;
        }
    }
    if (index == 14 || index == 15)
        text = NormaliseColourText(text, index == 14);
    TReportComponent *primary = PrimaryElement();
    TQVReport *report = Core().ActiveDocumentReport();
    // Used only to choose the mapping below, not as the target of the change.
    TXMLElement *object = component                      ? component->Element()
                          : primary                      ? primary->Element()
                          : Areas().Surface->CurrentBand ? Areas().Surface->CurrentBand->Element()
                          : report                       ? report->Element()
                                                         : nullptr;
    // The attribute's own mapping, else the first of that number the object
    // carries.
    int mapping = -1;
    const std::vector<TPropertyMapping> &mappings = SharedRegistry().ComponentPropertyMappings;
    for (size_t i = 0; i < mappings.size() && mapping < 0; ++i)
        if (mappings[i].Number == index && mappings[i].Name == attributeName)
            mapping = int(i);
    for (size_t i = 0; i < mappings.size() && mapping < 0; ++i)
        if (mappings[i].Number == index && object && ElementContainsName(object, mappings[i].Name))
            mapping = int(i);
    // When neither search finds an entry, the setters get the first mapping instead of a negative
    // index.
    mapping = std::max(mapping, 0);

    std::vector<TReportComponent *> targets;
    if (component)
        targets.push_back(component);
    else
        targets = SelectedElements(*Areas().Surface->shReport);
    if (!targets.empty()) {
        TQVReport *owner = FindOwnerReport(targets.front());
        // A group is opened only when none is open, and only the call that opened it closes it.
        // Called inside another command's group, the records join that group.
        const bool openGroup = owner && owner->UndoGroupClosed();
        if (openGroup)
            owner->BeginUndoGroup(TranslateText(QStringLiteral("Update Properties")));
        // With a single component the caller looks after the surface: ApplyInspectorValue has
        // already detached everything and attaches it again in its guard.
        if (!component)
            Areas().Surface->shReport->DetachAll(true);
        bool success = true;
        bool objectRecord = false;
        for (TReportComponent *target : targets) {
            bool record = false;
            // The call stands before "&& success" so that a failure does not stop the later
            // targets. If the second of three fails, the third is still set and the result is
            // false.
            success = SetElementProperty(target, index, text, mapping, record, true, false) && success;
            objectRecord = objectRecord || record;
            // A static text marked to size itself needs a new width after this property changes.
            if (index == 7 && qobject_cast<TReportStaticText *>(target)) {
                const TXMLAttribute *autoSize =
                    FindElementAttribute(QStringLiteral("designerAutoSize"), target->Element());
                if (autoSize && autoSize->Value == QLatin1String("true"))
                    Areas().Surface->FitTextWidth(target);
            }
            if (!component)
                Areas().Surface->shReport->Attach(target, true);
        }
        // One closing call serves the whole batch, made if any target asked for a record, and it
        // must come before the group is closed.
        if (objectRecord && owner)
            EndObjectRecord(targets.front(), owner);
        if (openGroup)
            owner->EndUndoGroup();
        if (owner)
            RefreshUndoState(owner);
        // A batch over the selection refills the list once, when it ends.
        if (!SharedRegistry().UpdatingElements)
            FillElementList(true, false, nullptr);
        return success;
    }
    if (Areas().Surface->CurrentBand)
        return SetBandPropertyByIndex(Areas().Surface->CurrentBand, index, text, mapping);
    return report && SetReportPropertyByIndex(report, index, text, mapping);
}

// Gives the targets a style and takes away their own font settings as one recorded change. The
// report is taken from the first target, so all targets should belong to the same one.
void TPropertyInspector::ApplyReportStyle(const QString &styleName, const std::vector<TReportComponent *> &targets)
{
    if (targets.empty())
        return;
    TQVReport *report = FindOwnerReport(targets.front());
    if (!report)
        return;
    RecordedXmlChange(report, targets, [&] {
        for (TReportComponent *element : targets) {
            // The attributes stay in place and only their values are emptied, so they no longer
            // compete with the style's font.
            for (const QString &name : kStyledFontAttributes)
                if (TXMLAttribute *attribute = FindElementAttribute(name, element->Element()))
                    attribute->Value.clear();
            // The style attribute is looked up inside the reportElement child, not in the whole
            // element.
            if (TXMLAttribute *style = FindElementAttribute(
                    QStringLiteral("style"), FindElementByName(QStringLiteral("reportElement"), element->Element())))
                style->Value = styleName;
            // The control takes its look from the changed XML. With an empty name no style
            // supplies the font any more, so the control's properties are then written back into
            // the XML.
            ReadElementProperties(element, true, true, false, false);
            if (styleName.isEmpty())
                StoreElementProperties(element, false, false);
            element->update();
        }
    });
}

// The commit of an edit: applies the geometry held back so far, checks the value, and then either
// restores all targets or records the differences as one group. The values of other rows were
// already applied by vstPropertiesSetValue.
void TPropertyInspector::vstPropertiesPostData(PVirtualNode node, const QString &oldText, const QString &newText)
{
    Q_UNUSED(oldText);
    // The edit is taken out before the row is checked. If the row is no longer editable, the early
    // return thereby drops the edit, and its snapshots are not applied to something else.
    TInspectorEdit edit = std::exchange(m_inspectorEdit, TInspectorEdit());
    TQVReport *report = Core().ActiveDocumentReport();
    TPropertyRowData *row = EditableInspectorRow(node, report);
    if (!row)
        return;
    m_inspectorEdit = std::move(edit);
    // Keeps the edit just put back when it belongs to this row. Otherwise, as when nothing was
    // typed, it starts one now so that there are snapshots to compare with.
    BeginInspectorEdit(node, report);
    const auto finished = qScopeGuard([this] { m_inspectorEdit = TInspectorEdit(); });
    const QString name = row->Attribute ? row->Attribute->Name() : row->Element ? row->Element->Name : QString();
    TReportComponent *primary = PrimaryElement();

    if (row->Attribute && kGeometryAttributes.contains(name)) {
        // Must precede the writing of the records, so that the new position or size and the band's
        // growth are part of the group.
        ApplyInspectorValue(node, newText, true);
        for (TReportComponent *element : SelectedElements(*Areas().Surface->shReport))
            element->update();
        Areas().Surface->shReport->update();
    }
    // A name is checked once, at the commit; a taken or invalid one leaves
    // every target as it was and nothing to undo. So is a length that holds
    // no number, which the length editor would hand on as 0, and a text that
    // is no colour in a colour row.
    QString refusal;
    // The check uses the text in the length editor itself, and only while that editor is visible
    // on this row. "cm" is refused, whereas "2 cm" holds a digit and passes.
    const TVTPropertyMeasurement *lengthEditor = m_tree->MeasurementEdit();
    const QString lengthText = lengthEditor->text();
    if (row->Attribute && lengthEditor->isVisible() && lengthEditor->Link.Node == node &&
        !std::any_of(lengthText.begin(), lengthText.end(), [](QChar c) { return c.isDigit(); }))
        refusal = FormatText(TranslateText(QStringLiteral("Invalid property value \"%s\"")), {lengthText});
    else if (row->Attribute && InspectorValueDataType(row->Element, row->Attribute) == vtColor &&
             !IsColourText(newText))
        refusal = FormatText(TranslateText(QStringLiteral("Invalid property value \"%s\"")), {newText});
    else if (row->Attribute && name == QLatin1String("name") && !IsValidItemName(newText.trimmed()))
        refusal = FormatText(
            TranslateText(QStringLiteral("\"%s\" is an invalid value for the \"%s\" property.  It may only contain A "
                                         "through Z, numbers, or an underscore ( _ ) character and cannot be blank.")),
            {newText.trimmed(), QStringLiteral("name")});
    else if (row->Attribute && name == QLatin1String("key") && primary && primary->Name() != newText)
        refusal = TranslateText(
            QStringLiteral("A component with this name already exists or the new name you typed in is invalid."));
    // A refused value ends here, before an undo group is opened, so the undo list gets no entry.
    if (!refusal.isEmpty()) {
        RestoreInspectorEdit();
        // The component's name is set from the restored key, so that the control and its XML agree
        // again.
        if (primary && name == QLatin1String("key"))
            if (const TXMLAttribute *key = FindElementAttribute(QStringLiteral("key"), primary->Element()))
                primary->SetName(key->Value);
        ShowErrorBox(refusal);
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, Areas().Surface->CurrentBand, report);
        return;
    }
    // Runs before the records are written, so that elements it moves are compared with their
    // snapshots and come back with the same undo step.
    if (row->Attribute && name == QLatin1String("orientation"))
        report->KeepElementsInsideBands();

    report->BeginUndoGroup(TranslateText(QStringLiteral("Update Property")));
    {
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        WriteXmlChangeRecords(m_inspectorEdit.Snapshots, report);
        // The expression is checked on a copy and inside the group; what the check leaves in the
        // copy is not used here.
        if (row->Element && !row->Attribute && EndsWithExpression(name)) {
            QString expression = newText;
            EditExpressionChecked(expression, name, nullptr, true, report);
        }
    }
    // The inspector is filled again with recording suspended, so that showing the values adds
    // nothing to the undo list after the group is closed.
    report->SuspendUndo(true);
    {
        const auto resume = qScopeGuard([report] { report->SuspendUndo(false); });
        ShowInInspector(primary, Areas().Surface->shReport, false, report,
                        primary ? nullptr : Areas().Surface->CurrentBand.data());
    }
    RefreshUndoState(report);
}

// ---------------------------------------------------------------------------
// Extended buttons

void TPropertyInspector::vstPropertiesExtendedButtonClick(PVirtualNode node, QString &value, bool &accept)
{
    TQVReport *report = Core().ActiveDocumentReport();
    TPropertyRowData *row = EditableInspectorRow(node, report);
    // Stays false for the commands that change the elements themselves, such as border, chart,
    // subreport and hyperlink. Only the dialogs that hand back a text for the row can set it.
    accept = false;
    if (!row)
        return;
    TReportComponent *primary = PrimaryElement();
    const QString name = row->Attribute ? row->Attribute->Name() : row->Element ? row->Element->Name : QString();
    if (row->Attribute && name == QLatin1String("previewURL")) {
        accept = AskPreviewUrl(value);
    } else if (row->Attribute && name == QLatin1String("border")) {
        EditSelectedElementsOnPage(0);
        RefreshUndoState(report);
        m_tree->viewport()->update();
    } else if (row->Element && !row->Attribute && name == QLatin1String("text")) {
        QString text = row->Element->Text;
        // Confirming the dialog without changing the text counts as no edit, and value is left
        // alone.
        accept = EditTextDialog(text) && text != row->Element->Text;
        if (accept)
            value = text;
    } else if (row->Element && !row->Attribute && name == QLatin1String("chartExpression")) {
        if (auto *chart = qobject_cast<TReportGraph *>(primary)) {
            // The signal carries no argument, so the chart has to be in the registry before it is
            // emitted.
            SharedRegistry().WizardChart = chart;
            Q_EMIT chartWizardRequested();
        }
    } else if (row->Element && !row->Attribute && name == QLatin1String("subreportParameter")) {
        auto *subreport = qobject_cast<TReportSubReport *>(primary);
        if (!subreport) {
            MessageBeep();
            return;
        }
        // The parameters are compared as text before and after the dialog. A cancelled or
        // unchanged dialog, or no dialog being set, opens no undo group.
        const QString before = GetSubReportInfoText(subreport);
        const bool edited = EditSubreportParameters && EditSubreportParameters(subreport);
        const QString after = GetSubReportInfoText(subreport);
        if (edited && after != before) {
            report->BeginUndoGroup(TranslateText(QStringLiteral("Subreport Parameters")));
            WriteSubReportInfoRecord(subreport, before, after);
            report->EndUndoGroup();
        }
        RefreshUndoState(report);
    } else if (row->Attribute && name == QLatin1String("hyperlinkType") && primary) {
        EditElementHyperlink(primary, report);
        // The hyperlink dialog has already changed and recorded everything, so the row only takes
        // over the text it now shows.
        value = PropertyRowText(node, 1, ttNormal);
    } else {
        // The class attribute is passed on only for the image expression of an image element; for
        // other rows the expression editor gets null.
        TXMLAttribute *imageClass = nullptr;
        if (row->Element && name == QLatin1String("imageExpression") && qobject_cast<const TReportImage *>(primary))
            imageClass = FindElementAttribute(QStringLiteral("class"), row->Element);
        accept = EditExpressionChecked(value, name, imageClass, false, report);
    }
}

// Lets the dialog change the element directly and then records the link type and the four link
// texts from their values before and after, as one undo group.
void TPropertyInspector::EditElementHyperlink(TReportComponent *element, TQVReport *report)
{
    static const char *const kLinkTexts[] = {"anchorNameExpression", "hyperlinkReferenceExpression",
                                             "hyperlinkAnchorExpression", "hyperlinkPageExpression"};
    // Looked up afresh at each use, so no pointer into the XML is held while the dialog may change
    // it.
    const auto typeAttribute = [element] {
        return FindElementAttribute(QStringLiteral("hyperlinkType"), element->Element());
    };
    const auto linkText = [element](const char *name) {
        const TXMLElement *child = FindElementByName(QLatin1String(name), element->Element());
        return child ? child->Text : QString();
    };
    // The old values must be read before the dialog opens, since it edits the element itself.
    const QString oldType = typeAttribute() ? typeAttribute()->Value : QString();
    QStringList oldTexts;
    for (const char *name : kLinkTexts)
        oldTexts << linkText(name);
    if (!EditHyperlink || !EditHyperlink(element))
        return;
    report->BeginUndoGroup(TranslateText(QStringLiteral("Update Property")));
    {
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        // The first record that is written gets true for its opening flag, the later ones false.
        // If none is written, open stays false and there is no object record to end.
        bool open = false;
        const auto record = [&](const QString &name, const QString &old, const QString &now) {
            if (WriteModifyRecord(element, name, old, now, false, !open, false, report))
                open = true;
        };
        record(QStringLiteral("hyperlinkType"), oldType, typeAttribute() ? typeAttribute()->Value : QString());
        for (int i = 0; i < 4; ++i)
            record(QLatin1String(kLinkTexts[i]), oldTexts.at(i), linkText(kLinkTexts[i]));
        // Ends the object record while the group is still open; the guard closes the group when
        // this block is left.
        if (open)
            EndObjectRecord(element, report);
    }
    m_tree->viewport()->update();
}

} // namespace qv
