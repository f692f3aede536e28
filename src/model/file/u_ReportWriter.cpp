#include "u_ReportWriter.h"

#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_StyleChain.h"
#include "u_Text.h"
#include "u_XmlText.h"

#include <QHash>
#include <QPoint>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace qv {

namespace {

constexpr QLatin1StringView kSpaceMarker(":?QVZRSpaceBuffer:?");

QString Indent(int depth)
{
    return QString(std::max(depth, 0), QLatin1Char('\t'));
}

bool HasChildInstances(const TXMLElement *element)
{
    return std::any_of(element->Children.begin(), element->Children.end(),
                       [](const TXMLChild &child) { return child.Element != nullptr; });
}

bool HasKeptNodes(const TXMLElement *element)
{
    return element->Kept && !element->Kept->Nodes.empty();
}

bool HasKeptParts(const TXMLElement *element)
{
    return element->Kept && (!element->Kept->Nodes.empty() || !element->Kept->Attributes.empty());
}

// Writes the nodes an element keeps as written, each where it stood among
// the element's children: before the first, or after the child it
// followed. Told the children in order, it writes each node once.
class TKeptNodeWriter
{
public:
    // Silent, it only notes the nodes it passes, until Resume.
    TKeptNodeWriter(const TXMLElement *element, QStringList &lines, int depth, bool silent = false)
        : m_kept(element->Kept.get()), m_lines(lines), m_depth(depth), m_silent(silent)
    {
        if (m_kept)
            m_written.assign(m_kept->Nodes.size(), false);
        WriteAfter(QString(), 0);
    }

    void Resume() { m_silent = false; }

    // The next child, of that name, was written (or left out).
    void ChildDone(const QString &name)
    {
        if (!m_kept)
            return;
        int &occurrence = m_occurrences[name];
        WriteAfter(name, occurrence++);
    }

    // The nodes not written yet: those whose child is gone, or which follow
    // a child written open, whose content the caller adds.
    void WriteRest()
    {
        for (size_t i = 0; m_kept && i < m_kept->Nodes.size(); ++i)
            Write(i);
    }

    bool WroteAny() const { return m_wroteAny; }

private:
    void WriteAfter(const QString &name, int occurrence)
    {
        for (size_t i = 0; m_kept && i < m_kept->Nodes.size(); ++i)
            if (m_kept->Nodes[i].AfterName == name && m_kept->Nodes[i].AfterOccurrence == occurrence)
                Write(i);
    }

    void Write(size_t index)
    {
        if (m_written[index])
            return;
        m_written[index] = true;
        if (m_silent)
            return;
        m_wroteAny = true;
        const QString indent = Indent(m_depth);
        for (const QString &line : m_kept->Nodes[index].Lines)
            m_lines << indent + line;
    }

    const TKeptParts *m_kept;
    QStringList &m_lines;
    const int m_depth;
    bool m_silent;
    std::vector<bool> m_written;
    QHash<QString, int> m_occurrences;
    bool m_wroteAny = false;
};

bool HasTextValue(const TXMLElement *element)
{
    return element->HasText && !element->Text.isEmpty();
}

// The text grows once, geometrically, and the pieces are copied into it.
void AppendAttribute(QString &text, const QString &name, const QString &value)
{
    const QString escaped = EscapeXmlAttribute(value);
    const qsizetype start = text.size();
    text.resize(start + name.size() + escaped.size() + 4);
    QChar *out = text.data() + start;
    *out++ = u' ';
    out = std::copy(name.begin(), name.end(), out);
    *out++ = u'=';
    *out++ = u'"';
    out = std::copy(escaped.begin(), escaped.end(), out);
    *out = u'"';
}

// Opening tags are put together here, in room kept from tag to tag, and
// copied out at their size: a tag is complete before its children's.
QString &OpeningBuffer()
{
    thread_local QString opening;
    return opening;
}

QString Attribute(const QString &name, const QString &value)
{
    QString text;
    AppendAttribute(text, name, value);
    return text;
}

bool IsEncoding(const TXMLElement *element, const TXMLAttribute &attribute)
{
    return attribute.Name() == QLatin1StringView("pdfEncoding") &&
           (element->Name == QLatin1StringView("style") || element->Name == QLatin1StringView("font"));
}

QString DefaultEncoding()
{
    return GetSetting(siPDFDefaultEncoding).toString();
}

// What a write knows of the styles of what it writes.
struct TWriteStyles
{
    // The chain the values of the control's element come from; for a style
    // written as a report's style, the chain above it.
    TStyleChain Chain;
    // Whether the tree is written for a control, whose values its chain
    // gives where the tree does not.
    bool ForControl = false;
    QString ControlTag;
    // The element the write starts from.
    const TXMLElement *Top = nullptr;

    // A font or report style that sets no encoding is written with the
    // preferred one, unless a style it inherits from gives it one. The
    // style of a conditional style sets only what the condition changes.
    bool TakesDefaultEncoding(const TXMLElement *element) const
    {
        if (element->Name == QLatin1StringView("style") && element != Top)
            return false;
        return Chain.IsEmpty();
    }

    // The style attribute that sets an attribute of the control's element,
    // and the value the element has where it sets none itself; none when no
    // style sets such an attribute.
    struct TInherited
    {
        QString StyleAttribute;
        QString Value;
    };
    std::optional<TInherited> Inherited(const TXMLElement *holder, const QString &attribute) const
    {
        if (!ForControl || Chain.IsEmpty())
            return std::nullopt;
        QString styleAttribute = StyleAttributeFor(Chain.First(), attribute);
        if (styleAttribute.isEmpty())
            return std::nullopt;
        QString value = InheritedValue(holder, styleAttribute, Chain, ControlTag);
        return TInherited{std::move(styleAttribute), std::move(value)};
    }
};

// The styles a write for the control uses; none without a control.
TWriteStyles ControlStyles(const TReportComponent *control, const TXMLElement *top)
{
    TWriteStyles styles;
    styles.Top = top;
    if (!control)
        return styles;
    styles.ForControl = true;
    styles.ControlTag = control->GetTagName();
    styles.Chain = TStyleChain::OfElement(FindOwnerReport(control), control->GetStyleName());
    return styles;
}

// A box writes a side's border colour only while that side has a border.
bool BorderColorLeftOut(const TXMLElement *element, const QString &attribute)
{
    static const QLatin1StringView sides[] = {QLatin1StringView("left"), QLatin1StringView("right"),
                                              QLatin1StringView("top"), QLatin1StringView("bottom")};
    constexpr QLatin1StringView suffix("BorderColor");
    if (element->Name != QLatin1StringView("box") || !attribute.endsWith(suffix))
        return false;
    const QStringView side = QStringView(attribute).chopped(suffix.size());
    for (const QLatin1StringView known : sides) {
        if (side != known)
            continue;
        const TXMLAttribute *border = FindElementAttribute(known + QLatin1StringView("Border"), element);
        return border && border->Value == QLatin1StringView("None");
    }
    return false;
}

// The page geometry of a report is written whole, so that a file reopens
// with the geometry it was saved with whatever defaults the reader assumes.
bool IsPageGeometry(const TXMLElement *element, const QString &attribute)
{
    static const QStringList names = {QStringLiteral("pageWidth"),   QStringLiteral("pageHeight"),
                                      QStringLiteral("columnWidth"), QStringLiteral("leftMargin"),
                                      QStringLiteral("rightMargin"), QStringLiteral("topMargin"),
                                      QStringLiteral("bottomMargin")};
    return element->Name == ElementTagJasperReport && names.contains(attribute);
}

// Appends the attribute as the opening tag carries it, unless it is left
// out. An attribute a style can set is written where the file gave it or
// where it differs from what the element inherits; any other where it
// differs from its default.
void AppendAttributeText(QString &opening, const TXMLElement *element, const TXMLAttribute &attribute,
                         const TWriteStyles &styles)
{
    if (IsEncoding(element, attribute) && attribute.Value.isEmpty()) {
        if (styles.TakesDefaultEncoding(element))
            AppendAttribute(opening, attribute.Name(), DefaultEncoding());
        return;
    }
    const QString &text = attribute.Value.isEmpty() ? attribute.DefaultValue() : attribute.Value;
    if (text.isEmpty() || BorderColorLeftOut(element, attribute.Name()))
        return;
    if (const auto inherited = styles.Inherited(element, attribute.Name())) {
        if (attribute.Given || !SameStyleValue(inherited->StyleAttribute, inherited->Value, text))
            AppendAttribute(opening, attribute.Name(), text);
        return;
    }
    const bool alwaysWritten = attribute.Name() == QLatin1StringView("name") ||
                               attribute.Name() == QLatin1StringView("isStyledText") ||
                               IsPageGeometry(element, attribute.Name());
    if (attribute.Value != attribute.DefaultValue() || alwaysWritten)
        AppendAttribute(opening, attribute.Name(), text);
}

// An element with attributes that has nothing to write anywhere in its
// tree: no value or default in any attribute, no text. Such an element is
// left out whole, as the sides of a box or graphic element the author never
// drew.
bool IsBlankTree(const TXMLElement *element)
{
    if (element->Attributes.empty() || HasTextValue(element) || HasKeptParts(element) ||
        element->Name == QLatin1StringView("style") || element->Name == QLatin1StringView("font"))
        return false;
    for (const TXMLAttribute &attribute : element->Attributes)
        if (!attribute.Value.isEmpty() || !attribute.DefaultValue().isEmpty())
            return false;
    return std::all_of(element->Children.begin(), element->Children.end(), [](const TXMLChild &child) {
        const TXMLElement *inner = child.Element.get();
        return !inner || IsBlankTree(inner) ||
               (inner->Attributes.empty() && !HasChildInstances(inner) && !HasTextValue(inner) && !HasKeptParts(inner));
    });
}

// Whether an element holds no value but its defaults and no text anywhere
// in its tree. Where a child may stand any number of times, such a child is
// a place the file left empty: nothing is written for it.
bool HoldsNothing(const TXMLElement *element)
{
    if (HasTextValue(element) || HasKeptParts(element))
        return false;
    for (const TXMLAttribute &attribute : element->Attributes)
        if (!attribute.Value.isEmpty() && attribute.Value != attribute.DefaultValue())
            return false;
    return std::all_of(element->Children.begin(), element->Children.end(),
                       [](const TXMLChild &child) { return !child.Element || HoldsNothing(child.Element.get()); });
}

// The subreport whose own parameters a subreportParameter written for it
// stands for; none for any other element.
TReportSubReport *ParametersOf(const TXMLElement *element, TReportComponent *control)
{
    return element->Name == QLatin1StringView("subreportParameter") ? dynamic_cast<TReportSubReport *>(control)
                                                                    : nullptr;
}

// A child that may stand any number of times and that holds nothing.
bool IsEmptyPlace(const TXMLChild &child, TReportComponent *control)
{
    return child.Code == OccursAny && !ParametersOf(child.Element.get(), control) && HoldsNothing(child.Element.get());
}

bool IsBlankOrBreak(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

// A static text keeps its blanks and line breaks at both ends behind the
// marker, which the reader takes off again; other texts are trimmed.
QString CDataText(const TXMLElement *element)
{
    if (element->Name != QLatin1StringView("text"))
        return Trim(element->Text);
    QString text = element->Text;
    if (IsBlankOrBreak(text.front()))
        text.prepend(kSpaceMarker);
    if (IsBlankOrBreak(text.back()))
        text.append(kSpaceMarker);
    return text;
}

// Sets attributes for the time of a write and gives them back their values.
class TTemporaryValues
{
public:
    TTemporaryValues() = default;
    TTemporaryValues(const TTemporaryValues &) = delete;
    TTemporaryValues &operator=(const TTemporaryValues &) = delete;
    ~TTemporaryValues()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            it->first->Value = it->second;
    }
    void Set(TXMLAttribute *attribute, const QString &value)
    {
        if (!attribute)
            return;
        m_saved.emplace_back(attribute, attribute->Value);
        attribute->Value = value;
    }

private:
    std::vector<std::pair<TXMLAttribute *, QString>> m_saved;
};

bool WriteTree(QStringList &lines, TXMLElement *element, int depth, TReportComponent *control,
               const TWriteStyles &styles, bool closeTag);

// An element written open writes its band child open as well: the band's
// elements follow.
bool IsWrittenOpen(const TXMLChild &child, bool closeTag)
{
    return !closeTag && child.Name == ElementTagBand;
}

// The nodes a section keeps after its band, and those whose child is gone:
// written once the band with its elements is closed.
void WriteKeptTail(QStringList &lines, const TXMLElement *element, int depth)
{
    TKeptNodeWriter kept(element, lines, depth, true);
    for (const TXMLChild &child : element->Children) {
        if (IsWrittenOpen(child, false))
            break;
        kept.ChildDone(child.Name);
    }
    kept.Resume();
    kept.WriteRest();
}

// A dynamic area: the server repeats its element for every column of the
// query, side by side. The element's position, width and colours are set
// for the loop only; the model keeps its own values.
void WriteAdHocLoop(QStringList &lines, TXMLElement *element, int depth, TReportComponent *control,
                    const TWriteStyles &styles, bool closeTag)
{
    const QString indent = Indent(depth);
    const TXMLAttribute *width = FindElementAttribute(QStringLiteral("width"), element);
    const TXMLAttribute *x = FindElementAttribute(QStringLiteral("x"), element);
    const QString left = x && !x->Value.isEmpty() ? x->Value : QStringLiteral("0");
    const TXMLAttribute *style = FindElementAttribute(QStringLiteral("adHocStyle"), element);
    const QString kind = style && style->Value == QLatin1StringView("textField") ? QStringLiteral("textField")
                                                                                 : QStringLiteral("staticText");

    lines << indent + QStringLiteral("<qvloop list=\"#columnList#\" index=\"columnName\">")
          << indent + QStringLiteral("\t<qvset") +
                 Attribute(QStringLiteral("MaxWidth"), width ? width->Value : QString()) + QStringLiteral("/>")
          << indent + QStringLiteral("\t<qvset") + Attribute(QStringLiteral("StartLeft"), left) + QStringLiteral("/>")
          << indent + QStringLiteral("\t<qvset itemWidth=\"#(MaxWidth \\ columnLength) - 1#\"/>")
          << indent + QStringLiteral("\t<qvset index=\"#ListFind(columnList, columnName)#\"/>")
          << indent + QStringLiteral("\t<qvset adhocLeft=\"#StartLeft + (itemWidth + 1) * (index - 1)#\"/>")
          << indent + QStringLiteral("\t<qvoutput>")
          << indent + QStringLiteral("\t\t<") + kind +
                 (kind == QLatin1StringView("textField") ? QStringLiteral(" isBlankWhenNull=\"true\"") : QString()) +
                 u'>';

    TTemporaryValues loopValues;
    const TXMLElement *reportElement = FindElementByName(QStringLiteral("reportElement"), element);
    loopValues.Set(OwnAttribute(reportElement, QStringLiteral("x")), QStringLiteral("#adhocLeft#"));
    loopValues.Set(OwnAttribute(reportElement, QStringLiteral("width")), QStringLiteral("#itemWidth#"));
    // A colour "#RRGGBB" would open an expression in the loop's text.
    const auto protectColor = [&loopValues](TXMLAttribute *colour) {
        if (colour && colour->Value.size() > 1 && colour->Value.startsWith(u'#'))
            loopValues.Set(colour, u'#' + colour->Value);
    };
    for (const char *name : {"backcolor", "forecolor"})
        protectColor(OwnAttribute(reportElement, QString::fromLatin1(name)));
    const TXMLElement *box = FindElementByName(QStringLiteral("box"), element);
    for (const char *name :
         {"borderColor", "leftBorderColor", "rightBorderColor", "topBorderColor", "bottomBorderColor"})
        protectColor(OwnAttribute(box, QString::fromLatin1(name)));

    for (const TXMLChild &child : element->Children)
        if (child.Element)
            WriteTree(lines, child.Element.get(), depth + 3, control, styles, closeTag);

    lines << indent + QStringLiteral("\t\t</") + kind + u'>' << indent + QStringLiteral("\t</qvoutput>")
          << indent + QStringLiteral("</qvloop>");
}

// The names of the members of an element-group entry ("name=id,...").
QStringList ElementGroupMembers(const QString &entry)
{
    QStringList names;
    for (const QString &member : entry.split(u',', Qt::SkipEmptyParts))
        names << member.left(member.indexOf(u'='));
    return names;
}

// An element's place in its band's XML, as the report element's x and y.
QPoint XmlPosition(const TReportComponent *element)
{
    const TXMLElement *reportElement = FindElementByName(QStringLiteral("reportElement"), element->Element());
    return {OwnAttributeValue(reportElement, QStringLiteral("x")).toInt(),
            OwnAttributeValue(reportElement, QStringLiteral("y")).toInt()};
}

// Writes a band's elements: each element group around its members, each
// frame of the band around the elements that stand in it, placed from the
// frame's corner, and every element once.
class TElementGroupWriter
{
public:
    TElementGroupWriter(QStringList &lines, TReportBand *band)
        : m_lines(lines), m_elements(band->Elements()),
          m_table(band->Report() ? band->Report()->ElementGroups() : QStringList())
    {
        QHash<QString, TReportComponent *> frames;
        for (TReportComponent *element : m_elements)
            if (element->GetTagName() == ElementTagFrame)
                frames.insert(element->Name(), element);
        for (TReportComponent *element : m_elements)
            if (TReportComponent *frame = frames.value(element->FrameName()); frame && frame != element) {
                m_frameOf.insert(element, frame);
                m_members[frame].push_back(element);
            }
    }

    // The band's elements, in their order.
    const std::vector<TReportComponent *> &Elements() const { return m_elements; }

    // The element where the band holds it: one inside a frame of the band
    // comes with its frame.
    void WriteTopLevel(TReportComponent *element, int depth)
    {
        if (!m_frameOf.contains(element))
            WriteElement(element, depth, std::nullopt);
    }

private:
    // `origin`: the corner of the frame the element is written in.
    void WriteElement(TReportComponent *element, int depth, std::optional<QPoint> origin)
    {
        if (element->ElementGroupId() == -1)
            WriteOne(element, depth, origin);
        else
            WriteGroup(element->ElementGroupId(), depth, origin, nullptr);
    }

    // An element of a frame: its element group with it when the whole group
    // stands in the frame, else the element alone (a group that holds the
    // frame holds its elements as well, and is written around the frame).
    void WriteFrameMember(TReportComponent *member, const TReportComponent *frame, int depth, QPoint origin)
    {
        const int id = member->ElementGroupId();
        if (id != -1 && GroupWithin(id, frame))
            WriteGroup(id, depth, origin, frame);
        else
            WriteOne(member, depth, origin);
    }

    bool InGroup(const TReportComponent *element, int id, const QStringList &members) const
    {
        return element->ElementGroupId() == id || members.contains(element->Name());
    }

    bool GroupWithin(int id, const TReportComponent *frame)
    {
        const auto known = m_groupFrames.constFind(id);
        if (known != m_groupFrames.constEnd())
            return *known == frame;
        const QStringList members = Members(id);
        const TReportComponent *common = nullptr;
        bool first = true;
        for (const TReportComponent *element : m_elements) {
            if (!InGroup(element, id, members))
                continue;
            const TReportComponent *own = m_frameOf.value(element);
            common = first || own == common ? own : nullptr;
            first = false;
        }
        m_groupFrames.insert(id, common);
        return common == frame;
    }

    void WriteOne(TReportComponent *element, int depth, std::optional<QPoint> origin)
    {
        // Only a band with frames can reach an element twice.
        if (!m_frameOf.isEmpty()) {
            if (m_done.contains(element))
                return;
            m_done.insert(element);
        }
        const QPoint position = XmlPosition(element);
        TTemporaryValues relative;
        if (origin) {
            TXMLElement *reportElement = FindElementByName(QStringLiteral("reportElement"), element->Element());
            relative.Set(OwnAttribute(reportElement, QStringLiteral("x")), QString::number(position.x() - origin->x()));
            relative.Set(OwnAttribute(reportElement, QStringLiteral("y")), QString::number(position.y() - origin->y()));
        }
        const auto members = m_members.constFind(element);
        if (members == m_members.constEnd()) {
            WriteElementXml(m_lines, element->Element(), depth, element, true);
            return;
        }
        WriteElementXml(m_lines, element->Element(), depth, element, false);
        for (TReportComponent *member : *members)
            WriteFrameMember(member, element, depth + 1, position);
        WriteEndTag(m_lines, element->Element(), depth);
    }

    bool Written(int id) const { return std::find(m_written.begin(), m_written.end(), id) != m_written.end(); }

    QStringList Members(int id) const
    {
        return id >= 0 && id < m_table.size() ? ElementGroupMembers(m_table[id]) : QStringList();
    }

    // Nested groups are written inside the group that took them in: the
    // nearest entry below N that names the element.
    int InnerGroup(const QString &name, int id) const
    {
        for (int inner = id - 1; inner >= 0; --inner)
            if (Members(inner).contains(name))
                return inner;
        return -1;
    }

    // `frame`: the frame the group is written in; none on the band.
    void WriteGroup(int id, int depth, std::optional<QPoint> origin, const TReportComponent *frame)
    {
        if (Written(id) || m_writing.contains(id))
            return;
        m_writing.insert(id);
        const QString indent = Indent(depth);
        m_lines << indent + QStringLiteral("<elementGroup>");
        const QStringList members = Members(id);
        for (TReportComponent *element : m_elements) {
            // The elements of another frame come with their frame.
            if (!InGroup(element, id, members) || m_frameOf.value(element) != frame)
                continue;
            const int inner = InnerGroup(element->Name(), id);
            if (inner >= 0)
                WriteGroup(inner, depth + 1, origin, frame);
            else if (!Written(element->ElementGroupId()))
                WriteOne(element, depth + 1, origin);
        }
        m_lines << indent + QStringLiteral("</elementGroup>");
        m_written.push_back(id);
    }

    QStringList &m_lines;
    const std::vector<TReportComponent *> m_elements;
    const QStringList m_table;
    std::vector<int> m_written;
    QHash<const TReportComponent *, TReportComponent *> m_frameOf;
    QHash<const TReportComponent *, std::vector<TReportComponent *>> m_members;
    QSet<const TReportComponent *> m_done;
    // The frame every element of a group stands in (none for mixed ones).
    QHash<int, const TReportComponent *> m_groupFrames;
    QSet<int> m_writing;
};

} // namespace

void ResetChartNumbering()
{
    SharedRegistry().ChartFunctionCounter = 0;
    SharedRegistry().NumberedCharts.clear();
}

std::vector<TReportGraph *> NumberedCharts()
{
    std::vector<TReportGraph *> charts;
    for (const QPointer<TReportGraph> &chart : SharedRegistry().NumberedCharts)
        if (chart)
            charts.push_back(chart);
    return charts;
}

namespace {

// Writes the element and its tree for the control, whose style (looked up
// once for the whole tree) decides which attributes are its own.
bool WriteTree(QStringList &lines, TXMLElement *element, int depth, TReportComponent *control,
               const TWriteStyles &styles, bool closeTag)
{
    if (!element)
        return false;
    if (element->Name == ElementTagAdHoc) {
        WriteAdHocLoop(lines, element, depth, control, styles, closeTag);
        return false;
    }
    const bool hasChildren = HasChildInstances(element) || HasKeptNodes(element);
    if (element->Attributes.empty() && !hasChildren && !HasTextValue(element) && !HasKeptParts(element))
        return false;
    if (TReportSubReport *subreport = ParametersOf(element, control)) {
        for (const auto &parameter : subreport->Parameters)
            WriteTree(lines, parameter.get(), depth, nullptr, TWriteStyles{}, true);
        return true;
    }
    if (IsBlankTree(element))
        return false;

    QString &opening = OpeningBuffer();
    opening.resize(0);
    opening.resize(std::max(depth, 0), u'\t');
    opening += u'<';
    opening += element->Name;
    const qsizetype start = opening.size();
    for (const TXMLAttribute &attribute : element->Attributes)
        AppendAttributeText(opening, element, attribute, styles);
    if (element->Kept)
        for (const TKeptParts::TAttribute &attribute : element->Kept->Attributes)
            AppendAttribute(opening, attribute.Name, attribute.Value);
    // Nothing to write: the parent closes as if it had no such child.
    if (opening.size() == start && !hasChildren && !HasTextValue(element))
        return false;

    if (element->Name == QLatin1StringView("chartExpression")) {
        TSharedRegistry &registry = SharedRegistry();
        element->Text =
            QStringLiteral("Report.GetChartData_%1(query, calc, param)").arg(registry.ChartFunctionCounter++);
        if (auto *chart = dynamic_cast<TReportGraph *>(control))
            registry.NumberedCharts << chart;
    }
    const bool hasText = HasTextValue(element);
    const bool empty = !hasChildren && !hasText;
    opening += empty && closeTag ? QLatin1StringView("/>") : QLatin1StringView(">");
    lines << QString(opening.constData(), opening.size());

    bool wroteContent = false;
    if (hasText) {
        lines << Indent(depth + 1) + QStringLiteral("<![CDATA[") + EscapeCData(CDataText(element)) +
                     QStringLiteral("]]>");
        wroteContent = true;
    }
    // A child written open (a section's band) is followed by its content,
    // which the caller adds: the nodes kept after it follow that content.
    TKeptNodeWriter kept(element, lines, depth + 1);
    bool afterOpenChild = false;
    for (const TXMLChild &child : element->Children) {
        const bool open = IsWrittenOpen(child, closeTag);
        if (child.Element && !IsEmptyPlace(child, control) &&
            WriteTree(lines, child.Element.get(), depth + 1, control, styles, !open))
            wroteContent = true;
        afterOpenChild = afterOpenChild || open;
        if (!afterOpenChild)
            kept.ChildDone(child.Name);
    }
    if (!afterOpenChild)
        kept.WriteRest();
    wroteContent = wroteContent || kept.WroteAny();

    if (!empty && closeTag) {
        if (wroteContent) {
            WriteEndTag(lines, element, depth);
        } else {
            QString &last = lines.last();
            last.chop(1);
            last += QStringLiteral("/>");
        }
    }
    return true;
}

} // namespace

bool WriteElementXml(QStringList &lines, TXMLElement *element, int depth, TReportComponent *control, bool closeTag)
{
    return WriteTree(lines, element, depth, control, ControlStyles(control, element), closeTag);
}

void WriteEndTag(QStringList &lines, const TXMLElement *element, int depth)
{
    lines << Indent(depth) + QStringLiteral("</") + element->Name + u'>';
}

namespace {

void WriteSection(QStringList &lines, TReportBand *band, int depth, bool withElements)
{
    TXMLElement *section = band->Element();
    WriteElementXml(lines, section, depth, nullptr, false);
    if (withElements) {
        TElementGroupWriter groups(lines, band);
        for (TReportComponent *element : groups.Elements())
            groups.WriteTopLevel(element, depth + 2);
    }
    if (const TXMLElement *bandElement = FindElementByName(ElementTagBand, section))
        WriteEndTag(lines, bandElement, depth + 1);
    WriteKeptTail(lines, section, depth + 1);
    WriteEndTag(lines, section, depth);
}

} // namespace

void WriteBandXml(QStringList &lines, TReportBand *band, int depth)
{
    if (band && band->BandHeight() > 0)
        WriteSection(lines, band, depth, true);
}

void WriteBandElementXml(QStringList &lines, TReportBand *band, int depth)
{
    WriteSection(lines, band, depth, false);
}

namespace {

void WriteRowItems(QStringList &lines, const TQVReport *report, const QStringList &names, int depth)
{
    for (const QString &name : names)
        for (const auto &item : report->RowItems)
            if (item->Name == name)
                WriteElementXml(lines, item.get(), depth, nullptr, true);
}

} // namespace

void WriteReportBody(QStringList &lines, TQVReport *report)
{
    constexpr int reportDepth = 3;
    WriteElementXml(lines, report->Element(), reportDepth, nullptr, false);
    for (int kind = rkParameter; kind <= rkStyle; ++kind)
        for (int i = 0; i < std::max(report->ReportElementCount(kind), 0); ++i) {
            TXMLElement *item = report->GetReportElement(kind, i);
            // A style takes what it leaves empty from its parents.
            TWriteStyles styles;
            styles.Top = item;
            if (kind == rkStyle)
                styles.Chain = TStyleChain::FromStyle(report, item).Parents();
            WriteTree(lines, item, reportDepth + 1, nullptr, styles, true);
        }
    WriteRowItems(lines, report, RowItemNames(), reportDepth + 1);
    for (int i = 0; i < report->GroupCount(); ++i) {
        TReportGroup *group = report->GetGroup(i);
        WriteElementXml(lines, group->Element(), reportDepth + 1, nullptr, false);
        WriteBandXml(lines, group->HeaderBand, reportDepth + 2);
        WriteBandXml(lines, group->FooterBand, reportDepth + 2);
        WriteEndTag(lines, group->Element(), reportDepth + 1);
    }
    for (int number = sbBackground; number <= sbSummary; ++number) {
        if (number == sbSummary)
            WriteRowItems(lines, report, FooterItemNames(), reportDepth + 1);
        WriteBandXml(lines, report->GetStandardBand(number), reportDepth + 1);
    }
    WriteRowItems(lines, report, ClosingItemNames(), reportDepth + 1);
    WriteEndTag(lines, report->Element(), reportDepth);
}

QString GetGroupXml(TReportGroup *group)
{
    QStringList lines;
    WriteElementXml(lines, group->Element(), 0, nullptr, false);
    WriteBandXml(lines, group->HeaderBand, 1);
    WriteBandXml(lines, group->FooterBand, 1);
    WriteEndTag(lines, group->Element(), 0);
    return JoinWriterLines(lines);
}

QString JoinWriterLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == u'\t')
            ++indent;
        text += QStringView(line).sliced(indent);
    }
    return text;
}

} // namespace qv
