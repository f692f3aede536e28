#include "u_PropertySync.h"

#include "Handles.h"
#include "u_Localization.h"
#include "u_PropertyEditing.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SharedRegistry.h"
#include "u_StyleChain.h"
#include "u_UndoJournal.h"

#include <QHash>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <utility>

namespace qv {

namespace {

// Whether an element's new value only repeats what an empty attribute
// already means, so that the attribute stays empty.
bool RepeatsDefault(const TReportComponent *element, int number, const QString &value)
{
    if (number >= pnBold && number <= pnFontSize && value == QLatin1String("false")) {
        const TStyleChain chain = TStyleChain::OfElement(FindOwnerReport(element), element->GetStyleName());
        if (chain.IsEmpty())
            return number <= pnStrikeThrough;
        static const char *const styleNames[] = {"isBold",          "isItalic",    "isUnderline",
                                                 "isStrikeThrough", "pdfFontName", "fontSize"};
        return chain.Value(QString::fromLatin1(styleNames[number - pnBold])).isEmpty();
    }
    return (number == pnForeColor && value == QLatin1String("#000000")) ||
           (number == pnBackColor && value == QLatin1String("#FFFFFF")) ||
           (number == pnHAlign && value == QLatin1String("Left"));
}

// Values the control cannot show keep their own: it draws justified text
// left-aligned, and images in their natural size keep their shape.
bool IsShownAs(const QString &value, const QString &shown)
{
    if (value == QLatin1String("Justified"))
        return shown == QLatin1String("Left");
    if (value == QLatin1String("RealHeight") || value == QLatin1String("RealSize"))
        return shown == QLatin1String("RetainShape");
    return false;
}

// Where a mapping finds its value in an element's XML: the first element of
// its name (for a value held as text) or the first attribute of its name,
// the element itself and its own attributes before its children's, children
// in order.
struct TMappedNode
{
    TXMLElement *Element = nullptr;
    TXMLAttribute *Attribute = nullptr;
};

// The mapped names, each with the positions of its mappings in the list;
// made again whenever the list changes.
//
// A name is found by the address of its text first: an element's names share
// their text with the schema's definitions, so most lookups need no hashing
// of characters. The index keeps a copy of every name it learnt the address
// of, so that no text it knows is freed and reused for another name; it
// forgets them all past a bound, for names that share nothing.
class TMappingIndex
{
public:
    using TPositions = std::vector<size_t>;

    // The index of the list, made again when the list changed.
    static TMappingIndex &Of(const std::vector<TPropertyMapping> &mappings)
    {
        static TMappingIndex index;
        // The copy kept shares its names' text with the list: the same text
        // is the same name without comparing it.
        const auto same = [](const TPropertyMapping &a, const TPropertyMapping &b) {
            return a.Number == b.Number &&
                   ((a.Name.constData() == b.Name.constData() && a.Name.size() == b.Name.size()) || a.Name == b.Name);
        };
        if (!std::equal(index.m_known.begin(), index.m_known.end(), mappings.begin(), mappings.end(), same)) {
            index.m_known = mappings;
            index.m_byName.clear();
            index.m_byText.clear();
            for (size_t i = 0; i < mappings.size(); ++i)
                index.m_byName[mappings[i].Name].push_back(i);
        }
        return index;
    }

    // The positions of the name's mappings; none for a name no mapping has.
    const TPositions *Find(const QString &name)
    {
        const auto known = m_byText.find(name.constData());
        if (known != m_byText.end() && known->second.Name.size() == name.size())
            return known->second.Positions;
        const auto found = m_byName.constFind(name);
        const TPositions *positions = found == m_byName.cend() ? nullptr : &*found;
        // Text the name does not own (literals, raw data) is not kept.
        if (!name.data_ptr().isMutable())
            return positions;
        if (m_byText.size() >= kMaxTexts)
            m_byText.clear();
        m_byText[name.constData()] = {name, positions};
        return positions;
    }

private:
    static constexpr size_t kMaxTexts = 4096;
    struct TText
    {
        QString Name; // holds the text
        const TPositions *Positions;
    };

    std::vector<TPropertyMapping> m_known;
    QHash<QString, TPositions> m_byName;
    std::unordered_map<const QChar *, TText> m_byText;
};

// Finds the node of every mapping in one walk of the element's XML, in place
// of one search per mapping; isText tells the mappings whose value is an
// element's text.
template <class TIsText>
void FindMappedNodes(TXMLElement *element, TMappingIndex &index, const std::vector<TPropertyMapping> &mappings,
                     const TIsText &isText, std::vector<TMappedNode> &nodes)
{
    if (!element)
        return;
    const auto mark = [&](const QString &name, TXMLAttribute *attribute) {
        const TMappingIndex::TPositions *positions = index.Find(name);
        if (!positions)
            return;
        for (const size_t position : *positions) {
            TMappedNode &node = nodes[position];
            if (isText(mappings[position].Number - 1) != !attribute || node.Element || node.Attribute)
                continue;
            if (attribute)
                node.Attribute = attribute;
            else
                node.Element = element;
        }
    };
    mark(element->Name, nullptr);
    for (TXMLAttribute &attribute : element->Attributes)
        mark(attribute.Name(), &attribute);
    for (const TXMLChild &child : element->Children)
        FindMappedNodes(child.Element.get(), index, mappings, isText, nodes);
}

template <class TIsText> std::vector<TMappedNode> MappedNodes(TXMLElement *element, const TIsText &isText)
{
    const auto &mappings = SharedRegistry().ComponentPropertyMappings;
    std::vector<TMappedNode> nodes(mappings.size());
    FindMappedNodes(element, TMappingIndex::Of(mappings), mappings, isText, nodes);
    return nodes;
}

// The open inspector fill holds, whether a fill waits for the last, and the
// element the formatting toolbar is to follow when the last ends.
int InspectorFillHolds = 0;
bool InspectorFillWaiting = false;
QPointer<TReportComponent> ToolbarWaiting;

// Whether the toolbar's following of elements waits for the last hold.
bool FormattingToolbarHeld()
{
    return InspectorFillHolds > 0;
}

// With refresh the formatting toolbar follows each value written, unless a
// hold keeps it for the last element.
void StoreComponent(TReportComponent *element, bool recordUndo, bool refresh)
{
    TXMLElement *xml = element->Element();
    TQVReport *report = FindOwnerReport(element);
    bool objectRecord = false;
    auto record = [&](const QString &name, const QString &oldValue, const QString &newValue) {
        if (recordUndo && WriteModifyRecord(element, name, oldValue, newValue, false, !objectRecord, false, report))
            objectRecord = true;
    };
    const auto &mappings = SharedRegistry().ComponentPropertyMappings;
    const std::vector<TMappedNode> nodes = MappedNodes(xml, [](int number) { return number == pnText; });
    for (size_t index = 0; index < mappings.size(); ++index) {
        const TPropertyMapping &mapping = mappings[index];
        const int number = mapping.Number - 1;
        const QString value = GetElementProperty(element, number);
        if (number == pnText) {
            if (TXMLElement *child = nodes[index].Element) {
                record(mapping.Name, child->Text, value);
                child->Text = value;
            }
            continue;
        }
        TXMLAttribute *attribute = nodes[index].Attribute;
        if (!attribute)
            continue;
        QString newValue = value;
        if (attribute->Value.isEmpty() && RepeatsDefault(element, number, value))
            newValue.clear();
        if (IsShownAs(attribute->Value, value))
            newValue = attribute->Value;
        record(mapping.Name, attribute->Value, newValue);
        attribute->Value = newValue;
        if (refresh && !FormattingToolbarHeld())
            PropertyEditing().SyncFormattingControl(element, number, attribute, false);
    }
    if (objectRecord)
        EndObjectRecord(element, report);
}

// The formatting toolbar shows each mapped attribute of the element.
void SyncFormattingToolbar(TReportComponent *element)
{
    const auto &mappings = SharedRegistry().ComponentPropertyMappings;
    const std::vector<TMappedNode> nodes = MappedNodes(element->Element(), [](int number) { return number == pnText; });
    for (size_t index = 0; index < mappings.size(); ++index)
        if (TXMLAttribute *attribute = nodes[index].Attribute; attribute && mappings[index].Number - 1 != pnText)
            PropertyEditing().SyncFormattingControl(element, mappings[index].Number - 1, attribute, false);
}

QString MappingName(int index)
{
    const auto &mappings = SharedRegistry().ComponentPropertyMappings;
    return index >= 0 && size_t(index) < mappings.size() ? mappings[size_t(index)].Name : QString();
}

bool DesignerHandleHasChildren()
{
    const TStretchHandle *handle = SharedRegistry().DesignerStretchHandle;
    return handle && handle->HasChildren();
}

void FillInspector()
{
    if (InspectorFillHolds > 0)
        InspectorFillWaiting = true;
    else
        PropertyEditing().FillPropertyTree(SharedRegistry().DesignerStretchHandle, nullptr, nullptr);
}

// Without a selection, the formatting toolbar shows what the element
// allows.
void ShowElementInFormattingToolbar(TReportComponent *element)
{
    TPropertyEditing &editing = PropertyEditing();
    editing.ResetFormattingToolbar();
    editing.EnableFormattingActions(element);
}

// The inspector follows the selection; without one, an element's
// formatting toolbar follows the element, the last one when a hold ends.
void RefreshInspector(TReportComponent *element)
{
    if (DesignerHandleHasChildren())
        FillInspector();
    else if (element && FormattingToolbarHeld())
        ToolbarWaiting = element;
    else if (element)
        ShowElementInFormattingToolbar(element);
}

// The end of the last hold: the inspector's fill or the toolbar's following
// of the last element, when one waits.
void EndInspectorFillHold()
{
    const QPointer<TReportComponent> element = std::exchange(ToolbarWaiting, nullptr);
    if (std::exchange(InspectorFillWaiting, false))
        FillInspector();
    if (element && !DesignerHandleHasChildren()) {
        SyncFormattingToolbar(element);
        ShowElementInFormattingToolbar(element);
    }
}

// Writes the values a band or report has (only its numbers that give a
// value) into the mapped attributes of its XML.
void StoreControl(TComponent *target, TXMLElement *xml, TQVReport *report, const QString &value, int valueNumber,
                  bool recordUndo)
{
    for (const TPropertyMapping &mapping : SharedRegistry().ComponentPropertyMappings) {
        if (mapping.Number - 1 != valueNumber)
            continue;
        TXMLAttribute *attribute = FindElementAttribute(mapping.Name, xml);
        if (!attribute)
            continue;
        if (recordUndo)
            WriteModifyRecord(target, mapping.Name, attribute->Value, value, false, true, true, report);
        attribute->Value = value;
    }
}

void StoreReport(TQVReport *report, bool recordUndo)
{
    for (const int number : {5, 17})
        StoreControl(report, report->Element(), report, GetReportProperty(report, number), number, recordUndo);
}

void CloseReadGroup(TQVReport *report, TReportComponent *element, bool objectRecord, bool openedGroup)
{
    if (objectRecord)
        EndObjectRecord(element, report);
    if (openedGroup && report) {
        report->EndUndoGroup();
        RefreshUndoState(report);
    }
}

} // namespace

void StoreElementProperties(TControl *control, bool recordUndo, bool refresh)
{
    if (SharedRegistry().ReportReadInProgress)
        return;
    auto *element = dynamic_cast<TReportComponent *>(control);
    if (element)
        StoreComponent(element, recordUndo, refresh);
    else if (auto *band = dynamic_cast<TReportBand *>(control))
        StoreControl(band, band->Element(), band->Report(), GetBandProperty(band, pnHeight), pnHeight, recordUndo);
    else if (auto *report = dynamic_cast<TQVReport *>(control))
        StoreReport(report, recordUndo);
    else
        return;
    if (refresh)
        RefreshInspector(element);
}

void ReadElementProperties(TControl *control, bool refresh, bool includeStyle, bool keepMode, bool recordUndo)
{
    auto *element = dynamic_cast<TReportComponent *>(control);
    auto *band = dynamic_cast<TReportBand *>(control);
    auto *report = dynamic_cast<TQVReport *>(control);
    TXMLElement *xml = ControlXmlElement(control);
    if (!xml)
        return;
    TQVReport *owner = element ? FindOwnerReport(element) : band ? band->Report() : report;
    // An element's read that is not recorded records nothing: applying the
    // style records the values it replaces, while the element's own values
    // come back after it unrecorded, so a redo of that record would leave the
    // style's values.
    const bool quiet = element && owner && includeStyle && !recordUndo;
    if (quiet)
        owner->SuspendUndo(true);
    const auto resume = qScopeGuard([owner, quiet] {
        if (quiet)
            owner->SuspendUndo(false);
    });
    const bool openGroup = owner && owner->UndoGroupClosed();
    if (openGroup)
        owner->BeginUndoGroup(QStringLiteral("Update Properties"));
    bool objectRecord = false;
    try {
        // The XML holds the element's own values: applying its style (or the
        // default one) on the way must leave those that differ from it standing.
        std::vector<TOwnStyleValue> ownValues;
        if (element && includeStyle) {
            const TXMLAttribute *style =
                FindElementAttribute(QStringLiteral("style"), FindElementByName(QStringLiteral("reportElement"), xml));
            ownValues = ValuesDifferingFromStyle(element, FindReportStyle(owner, style ? style->Value : QString()));
        }
        const auto &mappings = SharedRegistry().ComponentPropertyMappings;
        const std::vector<TMappedNode> nodes = MappedNodes(xml, [](int number) {
            return number == pnText || number == pnImageFile || number == pnSubReportExpression;
        });
        for (size_t index = 0; index < mappings.size(); ++index) {
            const int number = mappings[index].Number - 1;
            if ((number == pnReportFont || number == pnStyleName) && !includeStyle)
                continue;
            // Read as each property is set: setting one may change another's value.
            const TMappedNode &node = nodes[index];
            if (!node.Element && !node.Attribute)
                continue;
            const QString text = node.Element ? node.Element->Text : node.Attribute->Value;
            if (element)
                SetElementProperty(element, number, text, int(index), objectRecord, recordUndo, keepMode);
            else if (band)
                SetBandPropertyByIndex(band, number, text, int(index));
            else
                SetReportPropertyByIndex(report, number, text, int(index));
        }
        if (!ownValues.empty())
            RestoreOwnStyleValues(element, ownValues, recordUndo);
    } catch (...) {
        CloseReadGroup(owner, element, objectRecord, openGroup);
        throw;
    }
    CloseReadGroup(owner, element, objectRecord, openGroup);
    if (refresh)
        RefreshInspector(element);
    if (DesignerHandleHasChildren())
        FillInspector();
}

TInspectorFillHold::TInspectorFillHold() : m_exceptions(std::uncaught_exceptions())
{
    ++InspectorFillHolds;
}

TInspectorFillHold::~TInspectorFillHold() noexcept(false)
{
    if (--InspectorFillHolds > 0)
        return;
    if (std::uncaught_exceptions() == m_exceptions) {
        EndInspectorFillHold();
        return;
    }
    // Unwinding already: the failure on its way is the one the user sees.
    try {
        EndInspectorFillHold();
    } catch (...) {
    }
}

bool SetBandPropertyByIndex(TReportBand *band, int number, const QString &text, int mappingIndex)
{
    if (number != pnHeight)
        return false;
    const int old = band->HeightBeforeDrag() >= 0 ? band->HeightBeforeDrag() : band->BandHeight();
    WriteModifyRecord(band, MappingName(mappingIndex), QString::number(old), text, false, true, true, band->Report());
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (!isNumber)
        return false;
    band->SetBandHeight(value * (band->Report() ? band->Report()->Zoom() : 1));
    return true;
}

QString GetBandProperty(const TReportBand *band, int number)
{
    return number == pnHeight ? QString::number(band->BandHeight()) : QString();
}

bool SetReportPropertyByIndex(TQVReport *report, int number, const QString &text, int mappingIndex)
{
    bool isNumber = false;
    switch (number) {
    case pnWidth: {
        WriteModifyRecord(report, MappingName(mappingIndex), QString::number(report->GetPageWidth()), text, false, true,
                          true, report);
        const int pageWidth = text.toInt(&isNumber);
        if (!isNumber)
            return false;
        report->ApplyPageWidth(pageWidth);
        return true;
    }
    case pnColumnCount: {
        WriteModifyRecord(report, MappingName(mappingIndex), QString::number(report->ColumnCount()), text, false, true,
                          true, report);
        const int count = text.toInt(&isNumber);
        if (!isNumber)
            return false;
        report->SetColumnCount(count);
        report->RecalcColumnWidth();
        return true;
    }
    case pnLeftMargin:
    case pnRightMargin: {
        auto [left, right] = report->GetSideMargins();
        (number == pnLeftMargin ? left : right) = text.toInt();
        report->ApplySideMargins(left, right);
        return true;
    }
    default:
        return false;
    }
}

QString GetReportProperty(const TQVReport *report, int number)
{
    switch (number) {
    case pnWidth:
        return QString::number(report->GetPageWidth());
    case pnColumnCount:
        return QString::number(report->ColumnCount());
    default:
        return QString();
    }
}

} // namespace qv
