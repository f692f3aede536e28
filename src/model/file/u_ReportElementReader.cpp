// Reading report XML nodes into the model: attributes and texts into XML
// element instances, band sections, groups, elements with their element
// groups, and the chart data functions of charts.

#include "u_ChartSettings.h"
#include "u_ColorUtils.h"
#include "u_PropertySync.h"
#include "u_QueryBuilderServices.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_ReportHelpers.h"
#include "u_ReportReader.h"
#include "u_ReportTextUtils.h"
#include "u_SharedRegistry.h"
#include "u_XmlText.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace qv {

namespace {

constexpr QLatin1StringView BlankMarker(":?QVZRSpaceBuffer:?");
constexpr QLatin1StringView PageBreakTemplate(
    "getPageContext().getServletContext().getRealPath(\"/WEB-INF\") & \"/qvtags/qvreport_pagebreak.qvr\"");

// Bytes that read the same as Latin-1 and as UTF-8.
bool IsAsciiText(QLatin1StringView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

// An attribute value as read. Short values repeat across a report's
// elements ("0", "Opaque", "#000000", the same sizes and places): each is
// made once and shared by every attribute that holds it, until so many
// different ones were read that the table starts afresh.
QString ReadAttributeValue(const char *utf8)
{
    constexpr size_t sharedLength = 32;
    constexpr size_t sharedValues = 4096;
    const std::string_view bytes(utf8);
    if (bytes.size() > sharedLength)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    struct THash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    thread_local std::unordered_map<std::string, QString, THash, std::equal_to<>> values;
    if (const auto found = values.find(bytes); found != values.end())
        return found->second;
    if (values.size() >= sharedValues)
        values.clear();
    return values.emplace(bytes, QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))).first->second;
}

bool IsTextNode(const pugi::xml_node &node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Whether the node's content is text only (at least one text or CDATA
// child and no element child).
bool IsTextOnly(const pugi::xml_node &node)
{
    bool text = false;
    for (const pugi::xml_node &child : node.children()) {
        if (child.type() == pugi::node_element)
            return false;
        text = text || IsTextNode(child);
    }
    return text;
}

QString NodeText(const pugi::xml_node &node)
{
    QString text;
    for (const pugi::xml_node &child : node.children())
        if (IsTextNode(child))
            text += QString::fromUtf8(child.value());
    return text;
}

pugi::xml_node FirstElementChild(const pugi::xml_node &node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return child;
    return {};
}

// Places the element children of a node in the children of an instance:
// the k-th node of a name in the k-th child of that name. A name that may
// stand any number of times gets a new child for each further node, and the
// children that may repeat keep the order of their nodes; a child that the
// expansion of a content model holding itself left without an instance gets
// one when a node asks for it. An ASCII name (nearly every one) is compared
// as it stands, without making a string of it.
class TChildPlacement
{
public:
    explicit TChildPlacement(TXMLElement *element) : m_children(element->Children), m_original(m_children.size()) {}
    TChildPlacement(const TChildPlacement &) = delete;
    TChildPlacement &operator=(const TChildPlacement &) = delete;
    ~TChildPlacement() { KeepNodeOrder(); }

    // The instance for the next node of that name; none where it has no
    // place, or where its definition keeps it as written.
    TXMLElement *Place(const char *nodeName)
    {
        const QLatin1StringView ascii(nodeName);
        const QString wide = IsAsciiText(ascii) ? QString() : QString::fromUtf8(nodeName);
        const auto named = [&](const TXMLChild &child) {
            return wide.isNull() ? child.Name == ascii : child.Name == wide;
        };
        const int nodeOccurrence = NextOccurrence(nodeName);
        int occurrence = nodeOccurrence;
        bool repeatable = false;
        size_t index = m_children.size();
        for (size_t i = 0; i < m_children.size() && index == m_children.size(); ++i) {
            if (!named(m_children[i]))
                continue;
            repeatable = repeatable || m_children[i].Code == OccursAny;
            if (occurrence-- == 0)
                index = i;
        }
        if (index == m_children.size()) {
            if (!repeatable)
                return nullptr;
            std::unique_ptr<TXMLElement> made = CreateElementInstance(wide.isNull() ? QString(ascii) : wide);
            if (!made || made->KeptAsWritten)
                return nullptr;
            m_children.push_back({made->Name, OccursAny, std::move(made)});
        } else if (!m_children[index].Element) {
            std::unique_ptr<TXMLElement> made = CreateElementInstance(m_children[index].Name);
            if (!made || made->KeptAsWritten)
                return nullptr;
            m_children[index].Element = std::move(made);
        }
        if (m_children[index].Code == OccursAny) {
            m_reorder = m_reorder || index >= m_original || (!m_read.empty() && index < m_read.back());
            m_read.push_back(index);
        }
        m_lastName = nodeName;
        m_lastOccurrence = nodeOccurrence;
        return m_children[index].Element.get();
    }

    // The last node placed, by name and which one of that name: a node kept
    // as written after it stands after its instance. An empty name before
    // the first.
    QString LastPlacedName() const { return m_lastName ? QString::fromUtf8(m_lastName) : QString(); }
    int LastPlacedOccurrence() const { return m_lastOccurrence; }

private:
    int NextOccurrence(const char *nodeName)
    {
        for (auto &[name, count] : m_seen)
            if (std::strcmp(name, nodeName) == 0)
                return count++;
        m_seen.emplace_back(nodeName, 1);
        return 0;
    }

    // Each run of children that may repeat holds those that nodes were read
    // into in the nodes' order, and then the places left empty.
    void KeepNodeOrder()
    {
        if (!m_reorder)
            return;
        std::vector<TXMLChild> children = std::move(m_children);
        m_children.clear();
        std::vector<size_t> readAt(children.size(), m_read.size());
        for (size_t position = m_read.size(); position-- > 0;)
            readAt[m_read[position]] = position;
        std::vector<bool> taken(children.size(), false);
        for (size_t i = 0; i < m_original;) {
            if (children[i].Code != OccursAny) {
                m_children.push_back(std::move(children[i++]));
                continue;
            }
            std::vector<size_t> run;
            for (; i < m_original && children[i].Code == OccursAny; ++i)
                run.push_back(i);
            const size_t originals = run.size();
            for (size_t added = m_original; added < children.size(); ++added)
                for (size_t k = 0; k < originals && !taken[added]; ++k)
                    if (children[added].Name == children[run[k]].Name) {
                        taken[added] = true;
                        run.push_back(added);
                    }
            std::stable_sort(run.begin(), run.end(), [&](size_t a, size_t b) { return readAt[a] < readAt[b]; });
            for (const size_t index : run)
                m_children.push_back(std::move(children[index]));
        }
    }

    std::vector<TXMLChild> &m_children;
    const size_t m_original;
    std::vector<std::pair<const char *, int>> m_seen;
    // The children read into that may repeat, in the nodes' order.
    std::vector<size_t> m_read;
    bool m_reorder = false;
    const char *m_lastName = nullptr;
    int m_lastOccurrence = 0;
};

// The colours the dynamic-area writer gives a second "#".
bool IsDoubledColour(const QString &name)
{
    static const QStringList names = {QStringLiteral("backcolor"),        QStringLiteral("forecolor"),
                                      QStringLiteral("borderColor"),      QStringLiteral("leftBorderColor"),
                                      QStringLiteral("rightBorderColor"), QStringLiteral("topBorderColor"),
                                      QStringLiteral("bottomBorderColor")};
    return names.contains(name);
}

void UndoDoubledColours(TXMLElement *element)
{
    for (TXMLAttribute &attribute : element->Attributes)
        if (IsDoubledColour(attribute.Name()) && attribute.Value.startsWith(QLatin1String("##")))
            attribute.Value.remove(0, 1);
    for (const TXMLChild &child : element->Children)
        if (child.Element)
            UndoDoubledColours(child.Element.get());
}

// A dynamic area's loop: its output element's content is the area's, its
// kind the area's adHocStyle, and its position and width those the loop
// starts from.
void ReadDynamicAreaLoop(const pugi::xml_node &node, TXMLElement *element)
{
    QString left;
    QString width;
    for (const pugi::xml_node &child : node.children()) {
        const QString name = NodeName(child);
        if (name == QLatin1String("qvset")) {
            if (child.attribute("MaxWidth"))
                width = NodeAttribute(child, "MaxWidth");
            if (child.attribute("StartLeft"))
                left = NodeAttribute(child, "StartLeft");
        } else if (name == QLatin1String("qvoutput")) {
            const pugi::xml_node output = FirstElementChild(child);
            if (!output)
                continue;
            SetElementAttribute(element, QStringLiteral("adHocStyle"), NodeName(output));
            ReadElementAttributes(output, element);
        }
    }
    if (!width.isNull())
        SetElementAttribute(element, QStringLiteral("width"), width);
    if (!left.isNull())
        SetElementAttribute(element, QStringLiteral("x"), left);
    UndoDoubledColours(element);
}

QString ElementTagOfNode(const pugi::xml_node &node)
{
    static const QHash<QString, QString> tags = {
        {QStringLiteral("image"), ElementTagImage},
        {QStringLiteral("baseImage"), ElementTagImage},
        {QStringLiteral("chart"), ElementTagChart},
        {QStringLiteral("rectangle"), ElementTagRectangle},
        {QStringLiteral("line"), ElementTagLine},
        {QStringLiteral("ellipse"), ElementTagEllipse},
        {QStringLiteral("staticText"), ElementTagStaticText},
        {QStringLiteral("baseStaticText"), ElementTagStaticText},
        {QStringLiteral("textField"), ElementTagTextField},
        {QStringLiteral("baseTextField"), ElementTagTextField},
        {QStringLiteral("break"), ElementTagBreak},
        {QStringLiteral("pageBreak"), ElementTagBreak},
        {QStringLiteral("qvloop"), ElementTagAdHoc},
        {QStringLiteral("subreport"), ElementTagSubreport},
    };
    const QString tag = tags.value(NodeName(node));
    if (tag == ElementTagSubreport &&
        NodeText(node.child("subreportExpression")).trimmed() == QString(PageBreakTemplate))
        return ElementTagBreak;
    return tag;
}

// Closes the innermost open element group: it takes the next index of the
// report's table, its members take that index, and the group enclosing it
// lists them under it.
void CloseElementGroup(TQVReport *report)
{
    TSharedRegistry &registry = SharedRegistry();
    const QStringList members = registry.OpenElementGroups.takeLast();
    const int index = int(report->ElementGroups().size());
    report->ElementGroups() << members.join(QLatin1Char(','));
    for (const QString &member : members) {
        const QString name = member.left(member.indexOf(QLatin1Char('=')));
        if (auto *element = dynamic_cast<TReportComponent *>(report->FindComponent(name)))
            element->SetElementGroupId(index);
        if (!registry.OpenElementGroups.isEmpty())
            registry.OpenElementGroups.last() << name + QLatin1Char('=') + QString::number(index);
    }
}

void SetElementPropertyQuietly(TReportComponent *element, int number, const QString &value, const char *mapping)
{
    bool objectRecord = false;
    SetElementProperty(element, number, value, MappingIndexOf(QLatin1String(mapping)), objectRecord, false, true);
}

// Whether the node or a node below it carries the attribute.
bool NodeCarries(const pugi::xml_node &node, const QByteArray &attribute)
{
    if (node.attribute(attribute.constData()))
        return true;
    for (const pugi::xml_node &child : node.children())
        if (child.type() == pugi::node_element && NodeCarries(child, attribute))
            return true;
    return false;
}

// The element's font reference kept as a style reference, as newer files
// write it; the style name moved, or none.
QString MoveLegacyFontReference(TReportComponent *element)
{
    TXMLAttribute *reportFont = FindElementAttribute(QStringLiteral("reportFont"),
                                                     FindElementByName(QStringLiteral("font"), element->Element()));
    TXMLAttribute *style = FindElementAttribute(QStringLiteral("style"),
                                                FindElementByName(QStringLiteral("reportElement"), element->Element()));
    if (!reportFont || !style || reportFont->Value.isEmpty())
        return QString();
    style->Value = std::exchange(reportFont->Value, QString());
    return style->Value;
}

// A key of the file being read that an element read before already has
// (or another component goes by as its name) is renamed to the first free one
// of the key followed by "_" and a number, free of the keys the file holds
// too, and the renaming is noted for the author. The name the element itself
// was given when it was made never stands in its way. The key the element is
// to keep.
QString FreeFileKey(TQVReport *report, const TReportComponent *element, const QString &key)
{
    TSharedRegistry::TFileRead &read = SharedRegistry().FileRead;
    const auto given = [&](const QString &candidate) {
        const TComponent *holder = report->FindComponent(candidate);
        return read.KeysGiven.contains(candidate.toCaseFolded()) || (holder && holder != element);
    };
    QString free = key;
    for (int number = 1; given(free) || (free != key && read.KeysInFile.contains(free.toCaseFolded())); ++number)
        free = key + QLatin1Char('_') + QString::number(number);
    if (free != key)
        report->RenamedKeys << key + QStringLiteral(" \u2192 ") + free;
    read.KeysGiven.insert(free.toCaseFolded());
    return free;
}

// The element keeps the key its file gives it, whether or not that key is a
// name a component can have. While a file is read a repeated key is renamed
// (FreeFileKey, `fileKey`); otherwise a key another element already goes by
// gives way to the element's name.
void KeepFileKey(TQVReport *report, TReportComponent *element, const pugi::xml_node &reportElement,
                 const std::optional<QString> &fileKey)
{
    const pugi::xml_attribute key = reportElement.attribute("key");
    TXMLAttribute *target =
        OwnAttribute(FindElementByName(QStringLiteral("reportElement"), element->Element()), QStringLiteral("key"));
    if (!key || !target)
        return;
    if (fileKey) {
        target->Value = *fileKey;
        return;
    }
    // A key that became the element's name is its own; any other is looked
    // up, which the few keys that are no component names need.
    const QString value = QString::fromUtf8(key.value());
    if (value.compare(element->Name(), Qt::CaseInsensitive) == 0) {
        target->Value = value;
        return;
    }
    const TComponent *holder = value.isEmpty() ? nullptr : report->FindComponent(value);
    target->Value = holder && holder != element ? element->Name() : value;
}

// Gives the element the style its file names (pnStyleName, or pnReportFont for a
// report font). In a file with entities that are not read, a reference to a
// style the report does not define (one such an entity would have brought)
// is dropped instead, so that a save never refers to it, and noted for the
// author; other files leave that to the question before a save. Whether
// the element names its style.
bool SetFileStyle(TQVReport *report, TReportComponent *element, int number, const QString &name, const char *mapping)
{
    const TSharedRegistry &registry = SharedRegistry();
    if (name.isEmpty() || !registry.ReportReadInProgress || !registry.FileRead.ExternalEntities ||
        FindReportStyle(report, name)) {
        SetElementPropertyQuietly(element, number, name, mapping);
        return true;
    }
    report->UnkeptParts << UndefinedStyleReference();
    TXMLElement *xml = element->Element();
    TXMLElement *reportElement = FindElementByName(QStringLiteral("reportElement"), xml);
    SetElementAttribute(reportElement, QStringLiteral("style"), QString());
    SetElementAttribute(reportElement, QStringLiteral("reportFont"), QString());
    SetElementAttribute(FindElementByName(QStringLiteral("font"), xml), QStringLiteral("reportFont"), QString());
    return false;
}

// A sub-report's parameter node as a parameter of the element.
void ReadSubreportParameter(const pugi::xml_node &node, TReportElementList &parameters, TForeignParts foreign)
{
    if (std::unique_ptr<TXMLElement> parameter = CreateElementInstance(QStringLiteral("subreportParameter"))) {
        ReadElementAttributes(node, parameter.get(), nullptr, foreign);
        parameters.push_back(std::move(parameter));
    }
}

// Moves the element's position in its XML by the offset of the frames it
// stood in: a frame's children are placed relative to the frame.
void ShiftElement(TReportComponent *element, QPoint offset)
{
    if (offset.isNull())
        return;
    const TXMLElement *reportElement = FindElementByName(QStringLiteral("reportElement"), element->Element());
    for (const auto &[name, delta] : {std::pair{"x", offset.x()}, std::pair{"y", offset.y()}})
        if (TXMLAttribute *attribute = OwnAttribute(reportElement, QString::fromLatin1(name)))
            attribute->Value = QString::number(attribute->Value.toInt() + delta);
}

// The width of the report's bands as its page gives it, the page less its
// side margins: the bands themselves take it only once they are laid out.
int PageContentWidth(const TQVReport *report)
{
    const auto [left, right] = report->GetSideMargins();
    return (OwnAttributeValue(report->Element(), QStringLiteral("pageWidth")).toInt() - left - right) * report->Zoom();
}

// The wizard's tokens: false when the element is to go.
bool ReplaceToken(TReportComponent *element, const TReplaceTokens &tokens)
{
    const QString caption = element->Caption().toUpper();
    QString text;
    if (caption == QLatin1String("REPLACETOKEN.REPORTTITLE"))
        text = tokens.Title;
    else if (caption == QLatin1String("REPLACETOKEN.PAGEHEADER"))
        text = tokens.PageHeader;
    else if (caption == QLatin1String("REPLACETOKEN.PAGEFOOTER"))
        text = tokens.PageFooter;
    else
        return true;
    if (text.isEmpty() && caption != QLatin1String("REPLACETOKEN.REPORTTITLE"))
        return false;
    element->SetCaption(text);
    const bool field = dynamic_cast<TReportTextField *>(element);
    if (TXMLElement *holder = FindElementByName(field ? QStringLiteral("textFieldExpression") : QStringLiteral("text"),
                                                element->Element()))
        holder->Text = text;
    return true;
}

} // namespace

void BindElementEvents(TReportComponent *element)
{
    auto qtButton = [](TMouseButton button) {
        return button == mbRight ? Qt::RightButton : button == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
    };
    auto qtModifiers = [](TShiftState shift) {
        Qt::KeyboardModifiers modifiers;
        modifiers.setFlag(Qt::ShiftModifier, shift.testFlag(ssShift));
        modifiers.setFlag(Qt::AltModifier, shift.testFlag(ssAlt));
        modifiers.setFlag(Qt::ControlModifier, shift.testFlag(ssCtrl));
        return modifiers;
    };
    element->OnMouseDown = [=](TControl *sender, TMouseButton button, TShiftState shift, int x, int y) {
        if (const auto &handler = SharedRegistry().ElementMouseDownHandler)
            handler(sender, qtButton(button), qtModifiers(shift), x, y);
    };
    element->OnMouseMove = [=](TControl *sender, TShiftState shift, int x, int y) {
        if (const auto &handler = SharedRegistry().ElementMouseMoveHandler)
            handler(sender, qtModifiers(shift), x, y);
    };
    element->OnMouseUp = [=](TControl *sender, TMouseButton button, TShiftState shift, int x, int y) {
        if (const auto &handler = SharedRegistry().ElementMouseUpHandler)
            handler(sender, qtButton(button), qtModifiers(shift), x, y);
    };
}

namespace {

TElementReadProgress &ElementReadProgress()
{
    static TElementReadProgress progress;
    return progress;
}

int ElementsRead = 0;

// Creates the element of one node on the band; none when the token
// replacement removes it.
TReportComponent *ReadElement(TQVReport *report, const pugi::xml_node &node, const QString &tag, TReportBand *band,
                              const TReplaceTokens *tokens, QPoint offset, TForeignParts foreign)
{
    TSharedRegistry &registry = SharedRegistry();
    TReportComponent *element = CreateReportElementForTag(tag, report, band);
    if (!element)
        return nullptr;
    // A sub-report that stands for a page break becomes one, and nothing of
    // the sub-report stays.
    if (NodeName(node) != tag && tag == ElementTagBreak)
        foreign = TForeignParts::LeftOut;
    // A subreport's parameters go to its own list, once.
    auto *subreport = dynamic_cast<TReportSubReport *>(element);
    ReadElementAttributes(node, element->Element(), subreport ? &subreport->Parameters : nullptr, foreign);
    const pugi::xml_node reportElement = node.child("reportElement");
    std::optional<QString> fileKey;
    if (registry.ReportReadInProgress && reportElement.attribute("key")) {
        fileKey = FreeFileKey(report, element, NodeAttribute(reportElement, "key"));
        SetElementAttribute(FindElementByName(QStringLiteral("reportElement"), element->Element()),
                            QStringLiteral("key"), *fileKey);
    }
    // The font reference becomes the style before the element's own values
    // are read again, as they are for an element that names its style.
    bool styled = false;
    if (const QString style = MoveLegacyFontReference(element); !style.isEmpty())
        styled = SetFileStyle(report, element, pnStyleName, style, "style");
    else if (reportElement.attribute("style"))
        styled = SetFileStyle(report, element, pnStyleName, NodeAttribute(reportElement, "style"), "style");
    else if (reportElement.attribute("reportFont"))
        styled = SetFileStyle(report, element, pnReportFont, NodeAttribute(reportElement, "reportFont"), "reportFont");
    if (const pugi::xml_node graphic = node.child("graphicElement"); graphic.attribute("pen"))
        SetElementPropertyQuietly(element, pnPen, NodeAttribute(graphic, "pen"), "pen");
    // Only a style writes into the XML: without one, the values read stand
    // as they are.
    if (styled) {
        TReportElementList parametersAgain;
        ReadElementAttributes(node, element->Element(), subreport ? &parametersAgain : nullptr, foreign);
        // The second reading gave the font its reference back.
        MoveLegacyFontReference(element);
    }
    ShiftElement(element, offset);
    ReadElementProperties(element, false, false, true, false);
    const bool pageBreak = dynamic_cast<TReportPageBreak *>(element);
    if (pageBreak) {
        // While a file is read its bands are not yet laid out to its page.
        const int width = registry.ReportReadInProgress ? PageContentWidth(report) : GetControlWidth(band);
        element->SetBounds(0, element->Top(), width, element->Height());
        element->SetOutlineColor(clRed);
    }
    if (!element->GetStyleName().isEmpty() || pageBreak) {
        // A file holds only the values in which the element differs from
        // its style: those the node carries stand after the style is applied.
        const std::vector<TOwnStyleValue> ownValues =
            OwnStyleValues(element, FindReportStyle(report, element->GetStyleName()),
                           [&node](const QString &name, const QString &, const QString &) {
                               return NodeCarries(node, name.toUtf8());
                           });
        const bool reading = std::exchange(registry.ReportReadInProgress, false);
        element->SetStyleName(element->GetStyleName());
        registry.ReportReadInProgress = reading;
        RestoreOwnStyleValues(element, ownValues, false);
    }
    KeepFileKey(report, element, reportElement, fileKey);
    if (tokens && !ReplaceToken(element, *tokens)) {
        delete element;
        return nullptr;
    }
    BindElementEvents(element);
    if (!registry.OpenElementGroups.isEmpty())
        registry.OpenElementGroups.last() << element->Name() + QStringLiteral("=-1");
    if (ElementReadProgress())
        ElementReadProgress()(++ElementsRead);
    return element;
}

// Whether the node is a part of another tool that stands on a band as an
// element the designer keeps as written: it holds a report element (a
// component, crosstab, frame, generic element), or, as a chart the engine
// draws, its chart holds one.
bool IsKeptElementNode(const pugi::xml_node &node)
{
    if (node.child("reportElement"))
        return true;
    if (!QLatin1StringView(node.name()).endsWith(QLatin1StringView("Chart")))
        return false;
    const pugi::xml_node chart = FirstElementChild(node);
    return QLatin1StringView(chart.name()) == ElementTagChart && chart.child("reportElement");
}

// Whether the node stands on a band as an element: one of the designer's,
// an element group, or a part of another tool the designer keeps. A band
// holds its elements as controls, not in its XML.
bool IsBandElementNode(const pugi::xml_node &node)
{
    return QLatin1StringView(node.name()) == ElementTagElementGroup || IsKeptElementNode(node) ||
           !ElementTagOfNode(node).isEmpty();
}

// A group holds its header and footer as bands, not in its XML.
bool IsGroupSection(const pugi::xml_node &node)
{
    const QLatin1StringView name(node.name());
    return name == ElementTagGroupHeader || name == ElementTagGroupFooter;
}

// The place and size of a kept part: a report element with only these.
std::unique_ptr<TXMLElement> KeptPlacement()
{
    auto placement = std::make_unique<TXMLElement>(QStringLiteral("reportElement"));
    for (const char *name : {"x", "y", "width", "height"})
        placement->Attributes.emplace_back(QString::fromLatin1(name), QString());
    return placement;
}

// The XML of a kept part before it is read: its name, and the way to its
// report element, whose place and size are all it reads; the rest stays as
// written.
std::unique_ptr<TXMLElement> KeptElementTree(const pugi::xml_node &node)
{
    auto tree = std::make_unique<TXMLElement>(NodeName(node));
    TXMLElement *holder = tree.get();
    if (!node.child("reportElement")) {
        auto chart = std::make_unique<TXMLElement>(QString(ElementTagChart));
        holder = chart.get();
        tree->Children.push_back({chart->Name, OccursOnce, std::move(chart)});
    }
    holder->Children.push_back({QStringLiteral("reportElement"), OccursOnce, KeptPlacement()});
    return tree;
}

// "pie3DChart" as "pie 3D chart": words at each capital or digit that
// follows a small letter, lower case except for words in capitals.
QString NameWords(const QString &name)
{
    QStringList words;
    QString word;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const QChar before = i > 0 ? name[i - 1] : QChar();
        const bool starts =
            i > 0 && ((c.isUpper() && !before.isUpper()) || (c.isDigit() && before.isLetter()) ||
                      (c.isUpper() && before.isUpper() && i + 1 < name.size() && name[i + 1].isLower()));
        if (starts) {
            words << word;
            word.clear();
        }
        word += c;
    }
    words << word;
    for (QString &each : words)
        if (each != each.toUpper() || each.size() == 1)
            each = each.toLower();
    return words.join(QLatin1Char(' '));
}

} // namespace

QString KindOfName(const QString &name)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("subDataset"), QStringLiteral("sub-dataset")},
        {QStringLiteral("lastPageFooter"), QStringLiteral("last-page footer")},
        {QStringLiteral("noData"), QStringLiteral("no-data band")}};
    if (const auto found = named.constFind(name); found != named.constEnd())
        return *found;
    return NameWords(name.mid(name.indexOf(QLatin1Char(':')) + 1));
}

QString KeptPartKind(const pugi::xml_node &node)
{
    const QString name = NodeName(node);
    if (name != QLatin1String("componentElement"))
        return KindOfName(name);
    pugi::xml_node component = FirstElementChild(node);
    while (component && QLatin1StringView(component.name()) == QLatin1StringView("reportElement"))
        component = component.next_sibling();
    if (!component)
        return QStringLiteral("component");
    const QString local = NodeName(component).mid(NodeName(component).indexOf(QLatin1Char(':')) + 1);
    static const QStringList barcodes = {QStringLiteral("barbecue"),
                                         QStringLiteral("Codabar"),
                                         QStringLiteral("Code128"),
                                         QStringLiteral("EAN128"),
                                         QStringLiteral("DataMatrix"),
                                         QStringLiteral("Code39"),
                                         QStringLiteral("Interleaved2Of5"),
                                         QStringLiteral("UPCA"),
                                         QStringLiteral("UPCE"),
                                         QStringLiteral("EAN13"),
                                         QStringLiteral("EAN8"),
                                         QStringLiteral("USPSIntelligentMail"),
                                         QStringLiteral("RoyalMailCustomer"),
                                         QStringLiteral("POSTNET"),
                                         QStringLiteral("PDF417"),
                                         QStringLiteral("QRCode")};
    return barcodes.contains(local) ? QStringLiteral("barcode") : NameWords(local) + QStringLiteral(" component");
}

namespace {

// A part the designer keeps as written, as a box on the band; a frame's
// elements are read onto the band by the caller.
TReportKeptElement *ReadKeptElement(TQVReport *report, const pugi::xml_node &node, TReportBand *band, QPoint offset,
                                    const QString &frame)
{
    TSharedRegistry &registry = SharedRegistry();
    auto *element = CreateReportElement<TReportKeptElement>(report, band);
    element->Keep(KeptElementTree(node), KeptPartKind(node));
    ReadElementAttributes(node, element->Element(), nullptr, TForeignParts::Kept,
                          NodeName(node) == ElementTagFrame ? IsBandElementNode : nullptr);
    ShiftElement(element, offset);
    ReadElementProperties(element, false, false, true, false);
    element->SetFrameName(frame);
    BindElementEvents(element);
    if (!registry.OpenElementGroups.isEmpty())
        registry.OpenElementGroups.last() << element->Name() + QStringLiteral("=-1");
    if (registry.ReportReadInProgress)
        report->KeptParts << element->Kind();
    return element;
}

// A node of an element group that is no element: kept as written in the
// band's XML, after the band's own children.
void KeepInBand(TReportBand *band, const pugi::xml_node &node)
{
    TXMLElement *holder = FindElementByName(ElementTagBand, band->Element());
    if (!holder)
        return;
    if (!holder->Kept)
        holder->Kept = std::make_unique<TKeptParts>();
    holder->Kept->Nodes.push_back({NodeName(node), QString(), -1, NodeXmlLines(node)});
}

// The position of a frame's reportElement.
QPoint FramePosition(const pugi::xml_node &frame)
{
    const pugi::xml_node reportElement = frame.child("reportElement");
    return {NodeAttribute(reportElement, "x").toInt(), NodeAttribute(reportElement, "y").toInt()};
}

TReportComponent *ReadElementsAt(TQVReport *report, const pugi::xml_node &first, TReportBand *band,
                                 const TReplaceTokens *tokens, bool siblings, TForeignParts foreign)
{
    TSharedRegistry &registry = SharedRegistry();
    const bool keep = foreign == TForeignParts::Kept;
    TReportComponent *last = nullptr;
    // The wrappers being walked, outermost first: a stack of our own, so that
    // any depth of nesting reads without deepening the calls. Each keeps the
    // offset and the frame of the level it was found on.
    struct TWrapper
    {
        pugi::xml_node Node;
        bool Group;
        QPoint Offset;
        QString Frame;
    };
    std::vector<TWrapper> open;
    QPoint offset;
    QString frame;
    const auto next = [&](const pugi::xml_node &node) {
        return siblings || !open.empty() ? node.next_sibling() : pugi::xml_node();
    };
    for (pugi::xml_node node = first;;) {
        if (!node) {
            if (open.empty())
                break;
            const TWrapper done = open.back();
            open.pop_back();
            if (done.Group)
                CloseElementGroup(report);
            offset = done.Offset;
            frame = done.Frame;
            node = next(done.Node);
            continue;
        }
        if (node.type() != pugi::node_element) {
            node = next(node);
            continue;
        }
        const QString tag = ElementTagOfNode(node);
        if (!tag.isEmpty()) {
            if (TReportComponent *element = ReadElement(report, node, tag, band, tokens, offset, foreign)) {
                element->SetFrameName(frame);
                last = element;
            }
            node = next(node);
            continue;
        }
        const QString name = NodeName(node);
        const bool group = name == ElementTagElementGroup;
        QPoint childOffset = offset;
        QString childFrame = frame;
        if (keep && !group) {
            // A file's band holds its first band's elements; anything else
            // that is no element stays in the section or band as written,
            // and what stood in an element group, which keeps no XML, in the
            // band after its own children.
            const bool firstBand = name == ElementTagBand && !node.previous_sibling(node.name());
            if (!firstBand && !IsKeptElementNode(node)) {
                if (!open.empty() && open.back().Group)
                    KeepInBand(band, node);
                node = next(node);
                continue;
            }
            if (!firstBand) {
                TReportKeptElement *kept = ReadKeptElement(report, node, band, offset, frame);
                last = kept;
                if (name != ElementTagFrame) {
                    node = next(node);
                    continue;
                }
                // A frame's elements stand on the band, placed from the
                // frame's corner, and keep their frame.
                childOffset += FramePosition(node);
                childFrame = kept->Name();
            }
        }
        if (group)
            registry.OpenElementGroups.append(QStringList());
        open.push_back({node, group, offset, frame});
        offset = childOffset;
        frame = childFrame;
        node = FirstElementChild(node);
    }
    return last;
}

// ---- chart data functions ----

QString ChartValue(const QString &value)
{
    return UnescapeQuotes(value).replace(QLatin1String("##"), QLatin1String("#"));
}

QString JoinAttributes(const pugi::xml_node &node, const QStringList &skipped)
{
    QStringList pairs;
    for (const pugi::xml_attribute &attribute : node.attributes()) {
        const QString name = QString::fromUtf8(attribute.name());
        if (!skipped.contains(name))
            pairs << name + QLatin1Char('=') + ChartValue(QString::fromUtf8(attribute.value()));
    }
    return pairs.join(QLatin1Char(';'));
}

void ReadChartSeries(TReportGraph *chart, const pugi::xml_node &qvchart, const QString &functionName,
                     const QHash<QString, pugi::xml_node> &functions)
{
    chart->ChartAttributes = JoinAttributes(qvchart, {QStringLiteral("name"), QStringLiteral("returnAsInputStream"),
                                                      QStringLiteral("format"), QStringLiteral("chartheight"),
                                                      QStringLiteral("chartwidth")});
    for (const pugi::xml_node &child : qvchart.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const int position = int(chart->Series.size());
        auto series = std::make_unique<TGraphSeriesObject>();
        if (NodeName(child) == QLatin1String("qvchartseries")) {
            series->Attributes = JoinAttributes(
                child, {QStringLiteral("chartheight"), QStringLiteral("chartwidth"), QStringLiteral("query")});
            series->DisplayName = NodeAttribute(child, "serieslabel");
            series->DisplayStyle = NodeAttribute(child, "type");
            // The writer doubles a colour's "#" as it does in the attribute text.
            if (child.attribute("seriescolor"))
                series->SeriesColor = HexToColor(ChartValue(NodeAttribute(child, "seriescolor")).mid(1));
            if (child.attribute("query")) {
                series->DataFrom = 1;
                const pugi::xml_node query =
                    functions.value(functionName + QStringLiteral("generatedquery_") + QString::number(position));
                if (query)
                    series->QueryMetadata = NodeXmlText(query);
            }
        }
        if (series->DataFrom != 1) {
            QStringList pairs;
            for (const pugi::xml_node &data : child.children("qvchartdata"))
                pairs << ChartValue(NodeAttribute(data, "item")) + QLatin1Char('=') +
                             ChartValue(NodeAttribute(data, "value"));
            series->Values = pairs.join(QLatin1Char(';'));
        }
        chart->Series.push_back({series->DisplayName, std::move(series)});
    }
}

void ReadColumnInformation(TReportGraph *chart, const pugi::xml_node &information)
{
    for (const pugi::xml_node &column : information.children("columninfo")) {
        bool number = false;
        const int position = NodeAttribute(column, "name").toInt(&number);
        if (!number || position < 0 || position >= int(chart->Series.size()))
            continue;
        TGraphSeriesObject *series = chart->Series[size_t(position)].Series.get();
        series->ColumnList = NodeAttribute(column, "columns");
        try {
            series->Query = UnescapeAttribute(NodeText(column));
        } catch (const std::exception &) {
            series->Query.clear();
        }
    }
}

} // namespace

QString CleanReadText(const QString &text)
{
    QString result = text;
    if (result.size() >= BlankMarker.size() && result.startsWith(BlankMarker))
        result.remove(0, BlankMarker.size());
    if (result.size() >= BlankMarker.size() && result.endsWith(BlankMarker))
        result.chop(BlankMarker.size());
    const bool lineFeeds = result.contains(QLatin1Char('\n'));
    const bool returns = result.contains(QLatin1Char('\r'));
    if (lineFeeds && !returns)
        result.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    else if (returns && !lineFeeds)
        result.replace(QLatin1Char('\r'), QLatin1String("\r\n"));
    return result;
}

void ReadElementAttributes(const pugi::xml_node &node, TXMLElement *element, TReportElementList *parameters,
                           TForeignParts foreign, TReadElsewhere readElsewhere)
{
    if (!element)
        return;
    // The node names asked for are ASCII: their UTF-8 bytes compare as they stand.
    const QLatin1StringView nodeName(node.name());
    // A dynamic area's loop is the designer's own markup around the area.
    const bool loop = nodeName == QLatin1StringView("qvloop");
    const bool keep = foreign == TForeignParts::Kept && !loop;
    if (keep)
        element->Kept.reset();
    const auto kept = [element]() -> TKeptParts & {
        if (!element->Kept)
            element->Kept = std::make_unique<TKeptParts>();
        return *element->Kept;
    };
    const bool reportFont = nodeName == QLatin1StringView("reportFont");
    for (const pugi::xml_attribute &attribute : node.attributes()) {
        // An ASCII name (nearly every one) is looked up as it stands.
        const QLatin1StringView name(attribute.name());
        int index = -1;
        if (reportFont && name == QLatin1StringView("size"))
            index = element->IndexOfAttribute(QLatin1StringView("fontSize"));
        else if (IsAsciiText(name))
            index = element->IndexOfAttribute(name);
        else
            index = element->IndexOfAttribute(QString::fromUtf8(attribute.name()));
        TXMLAttribute *target = element->GetAttribute(index);
        if (!target) {
            if (keep)
                kept().Attributes.push_back(
                    {QString::fromUtf8(attribute.name()), ReadAttributeValue(attribute.value())});
            continue;
        }
        // A value the attribute holds already (its default, mostly) keeps
        // the text it shares with every other instance.
        const QLatin1StringView value(attribute.value());
        if (value.isEmpty() || !IsAsciiText(value) || target->Value != value)
            target->Value = ReadAttributeValue(attribute.value());
        target->Given = true;
    }
    if (loop)
        return ReadDynamicAreaLoop(node, element);
    const bool textOnly = IsTextOnly(node);
    if (textOnly && element->HasText)
        element->Text = CleanReadText(NodeText(node));
    TChildPlacement placement(element);
    for (const pugi::xml_node &child : node.children()) {
        if (child.type() == pugi::node_cdata) {
            if (element->HasText && !textOnly)
                element->Text = CleanReadText(QString::fromUtf8(child.value()));
            continue;
        }
        if (child.type() != pugi::node_element || (readElsewhere && readElsewhere(child)))
            continue;
        if (QLatin1StringView(child.name()) == QLatin1StringView("subreportParameter") && parameters) {
            ReadSubreportParameter(child, *parameters, foreign);
        } else if (TXMLElement *target = placement.Place(child.name())) {
            ReadElementAttributes(child, target, nullptr, foreign, readElsewhere);
        } else if (keep) {
            kept().Nodes.push_back(
                {NodeName(child), placement.LastPlacedName(), placement.LastPlacedOccurrence(), NodeXmlLines(child)});
        }
    }
}

void ReadBandNode(TQVReport *report, const pugi::xml_node &node, TReportBand *band, const TReplaceTokens *tokens,
                  TForeignParts foreign)
{
    const bool keep = foreign == TForeignParts::Kept;
    ReadElementAttributes(node, band->Element(), nullptr, foreign, keep ? IsBandElementNode : nullptr);
    ReadElementProperties(band, false, false, true, false);
    ReadElements(report, FirstElementChild(node), band, tokens, true, foreign);
    // What the section and its band keep as written (the section's other
    // bands, what no element is) the author is told of.
    if (keep && SharedRegistry().ReportReadInProgress)
        for (const TXMLElement *holder : {band->Element(), FindElementByName(ElementTagBand, band->Element())})
            if (holder && holder->Kept)
                for (const TKeptParts::TNode &kept : holder->Kept->Nodes)
                    report->KeptParts << KindOfName(kept.Name);
}

TElementReadProgress SetElementReadProgress(TElementReadProgress progress)
{
    ElementsRead = 0;
    return std::exchange(ElementReadProgress(), std::move(progress));
}

TReportComponent *ReadElements(TQVReport *report, const pugi::xml_node &first, TReportBand *band,
                               const TReplaceTokens *tokens, bool siblings, TForeignParts foreign)
{
    const TReportScroller::TPanPause panOff(report->ScrollBox());
    return ReadElementsAt(report, first, band, tokens, siblings, foreign);
}

TReportGroup *ReadGroupNode(TQVReport *report, const pugi::xml_node &node, int position)
{
    auto *group = new TReportGroup;
    report->InsertGroup(position, group);
    ReadElementAttributes(node, group->Element(), nullptr, TForeignParts::Kept, IsGroupSection);
    for (const pugi::xml_node &child : node.children()) {
        const QString name = NodeName(child);
        if (name == ElementTagGroupHeader)
            ReadBandNode(report, child, group->HeaderBand, nullptr, TForeignParts::Kept);
        else if (name == ElementTagGroupFooter)
            ReadBandNode(report, child, group->FooterBand, nullptr, TForeignParts::Kept);
    }
    group->SetName(group->GetName());
    if (position >= 0)
        for (TReportBand *band : {group->HeaderBand, group->FooterBand})
            report->SetBandWidth(band, GetControlWidth(band), false);
    return group;
}

void ReadChartFunction(const std::vector<pugi::xml_node> &functions, const std::vector<TReportGraph *> &charts,
                       bool firstFunction)
{
    QHash<QString, pugi::xml_node> byName;
    for (const pugi::xml_node &function : functions) {
        const QString name = NodeAttribute(function, "name").toLower();
        if (!byName.contains(name))
            byName.insert(name, function);
    }
    TSharedRegistry &registry = SharedRegistry();
    for (size_t i = 0; i < charts.size(); ++i) {
        TReportGraph *chart = charts[i];
        TXMLElement *expression = FindElementByName(QStringLiteral("chartExpression"), chart->Element());
        const QString text = expression ? std::exchange(expression->Text, QString()) : QString();
        pugi::xml_node function;
        QString name;
        if (firstFunction && i == 0 && !functions.empty()) {
            // The chart's own expression may be empty or name another number.
            function = functions.front();
            name = NodeAttribute(function, "name").toLower();
        } else {
            const qsizetype dot = text.indexOf(QLatin1Char('.'));
            if (dot < 0)
                continue;
            const qsizetype parenthesis = text.indexOf(QLatin1Char('('), dot);
            name = text.mid(dot + 1, parenthesis < 0 ? -1 : parenthesis - dot - 1).trimmed().toLower();
            function = byName.value(name);
        }
        if (function) {
            for (const pugi::xml_node &child : function.children()) {
                const QString childName = NodeName(child);
                if (childName == QLatin1String("qvchart")) {
                    ReadChartSeries(chart, child, name, byName);
                } else if (childName == QLatin1String("extrawizardinfo")) {
                    chart->ChartType = NodeAttribute(child, "charttype");
                    chart->ChartSubType = NodeAttribute(child, "subtype");
                } else if (childName == QLatin1String("querycolumninformation")) {
                    ReadColumnInformation(chart, child);
                }
            }
        }
        if (registry.GraphQueue)
            registry.GraphQueue->removeAll(chart);
        chart->RefreshPicture();
    }
}

} // namespace qv
