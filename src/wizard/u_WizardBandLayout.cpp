/*
 * Turns the children of a style's detail section into positioned report elements. BuildStyleDetail
 * sends each child to a detail, header or footer builder, which picks the band, reads the template
 * into it, computes the geometry and then describes its rows as requests. BuildElementRow runs a
 * request and BuildRowElement makes one element per name, so captions, values and totals share the
 * same placement code. The current geometry is shared state: ComputeRowGeometry must run for a
 * child before its rows are built, and each call overwrites the previous child's numbers. After an
 * element is moved or resized, it is stored again to bring its XML up to date.
 */
#include "u_WizardBandLayout.h"

#include "u_DTDParser.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_ReportItemUtils.h"
#include "u_SharedRegistry.h"
#include "u_XmlText.h"

#include <QFontMetrics>

#include <algorithm>

namespace qv {

namespace {

// Skips comments and text between the tags; a node without an element child gives a null node,
// which pugixml lets callers query further.
pugi::xml_node FirstTemplateElement(const pugi::xml_node &node)
{
    return node.find_child([](const pugi::xml_node &child) { return child.type() == pugi::node_element; });
}

// The height the template gives its element; 0 without a template.
int TemplateHeight(const pugi::xml_node &node)
{
    return StrToIntDefault(NodeAttribute(FirstTemplateElement(node).child("reportElement"), "height"), 0);
}

void StoreLaidOutElement(TReportComponent *element)
{
    StoreElementProperties(element, false, false);
}

// Adds a line one unit high and returns it, or null when the element can't be created. Callers may
// pass a width far beyond the band and leave the cut to ClampElementsToWidth.
TReportComponent *AddRowLine(TQVReport *report, TReportBand *band, int left, int top, int width)
{
    TReportComponent *line = CreateReportElementForTag(ElementTagLine, report, band);
    if (!line)
        return nullptr;
    BindElementEvents(line);
    line->SetBounds(left, top, width, 1);
    // The written width is that of the line without its pen.
    bool objectRecord = false;
    SetElementProperty(line, pnWidth, QString::number(width), -1, objectRecord, false, false);
    StoreLaidOutElement(line);
    return line;
}

// Returns -1 for a band without elements, so that a caller can tell an empty band from one whose
// elements end at 0.
int LowestBottom(const TReportBand *band)
{
    int bottom = -1;
    for (const TReportComponent *element : band->Elements())
        bottom = std::max(bottom, element->Top() + element->Height());
    return bottom;
}

// Wraps an expression in the format call for its Java class; other classes keep the bare
// expression. The first match wins, so an integer class gets no decimals even if the numeric test
// would accept it too. For a date, query.Sold becomes DateFormat(query.Sold, "mmm-dd-yyyy").
QString ValueFormat(const QString &className, const QString &expression)
{
    if (IsIntegerJavaClass(className) >= 0)
        return QStringLiteral("LSNumberFormat(%1, \",\")").arg(expression);
    if (IsDateJavaClass(className) >= 0)
        return QStringLiteral("DateFormat(%1, \"mmm-dd-yyyy\")").arg(expression);
    if (IsNumericJavaClass(className) >= 0)
        return QStringLiteral("LSNumberFormat(%1, \",_.__\")").arg(expression);
    return expression;
}

} // namespace

void SetElementText(TReportComponent *element, const QString &text)
{
    const bool field = dynamic_cast<TReportTextField *>(element);
    // An element without the holding child still gets its caption below; only the XML part is
    // skipped.
    if (TXMLElement *holder = FindElementByName(field ? QStringLiteral("textFieldExpression") : QStringLiteral("text"),
                                                element->Element()))
        holder->Text = text;
    element->SetCaption(text);
}

TLayoutOptions ReadLayoutOptions(const pugi::xml_node &root)
{
    TLayoutOptions options;
    for (const pugi::xml_node &child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // Calls the setter only when the attribute is present, so an absent one keeps the default
        // or the value of an earlier child. An attribute that is present but empty still counts.
        auto read = [&child](const char *name, const std::function<void(const QString &)> &apply) {
            if (const pugi::xml_attribute attribute = child.attribute(name))
                apply(QString::fromUtf8(attribute.value()));
        };
        read("useGroupsInReport", [&](const QString &v) { options.UseGroups = v == QLatin1String("true"); });
        read("insertHeaderOnBand",
             [&](const QString &v) { options.HeaderOnFirstGroup = v == QLatin1String("FirstGroup"); });
        read("printGroupLabelsInHeader",
             [&](const QString &v) { options.GroupLabelsInHeader = v == QLatin1String("true"); });
        // Text that is not a number falls back to the current value, not to the struct's default,
        // so a bad later child doesn't undo an earlier one.
        read("detailSpacing", [&](const QString &v) { options.Spacing = StrToIntDefault(v, options.Spacing); });
        read("indent", [&](const QString &v) { options.Indent = StrToIntDefault(v, options.Indent); });
        read("useAutoIndentation", [&](const QString &v) { options.AutoIndent = v == QLatin1String("true"); });
        // Any other text, including an empty one, means beside the content here, and nothing for
        // groupContent below.
        read("headerStyle", [&](const QString &v) {
            options.HeaderStyle = v == QLatin1String("AboveContent") ? 0 : v == QLatin1String("BelowContent") ? 1 : 2;
        });
        read("groupContent", [&](const QString &v) {
            options.GroupContent = v == QLatin1String("Label")   ? 0
                                   : v == QLatin1String("Field") ? 1
                                   : v == QLatin1String("Both")  ? 2
                                                                 : 3;
        });
    }
    // Applied after the loop because a later child can still change UseGroups or the label option.
    if (!options.UseGroups)
        options.GroupLabelsInHeader = true;
    return options;
}

int TTextMeasurer::TextWidth(const TReportComponent *element, const QString &text) const
{
    return QFontMetrics(element->font()).horizontalAdvance(text);
}

TFontOverrides FindFontOverrides(const pugi::xml_node &child)
{
    return {child.child("staticTextFontOverride"), child.child("textFieldFontOverride")};
}

// The options are copied, but the report and the measurer are only referred to, so both must
// outlive this object.
TWizardBandLayout::TWizardBandLayout(TQVReport *report, const TLayoutOptions &options, const TTextMeasurer &measurer)
    : m_report(report), m_options(options), m_measurer(measurer)
{
}

// Group fields come first, and column positions follow from the index in this list. Rows that are
// to line up must therefore use the same list.
QStringList TWizardBandLayout::RowNames() const
{
    return m_options.GroupLabelsInHeader ? GroupFields + OtherFields : OtherFields;
}

// Asks the report for its actual groups, which is separate from the UseGroups option and from the
// GroupFields list.
bool TWizardBandLayout::HasGroups() const
{
    return m_report->GroupCount() > 0;
}

// Empty when the name is not among the shown fields or its element has no class attribute.
QString TWizardBandLayout::FieldClass(const QString &name) const
{
    const TXMLElement *field = Fields.value(name);
    const TXMLAttribute *attribute = field ? FindElementAttribute(QStringLiteral("class"), field) : nullptr;
    return attribute ? attribute->Value : QString();
}

void TWizardBandLayout::BuildBandFromTemplate(TReportBand *band, const pugi::xml_node &node)
{
    ReadBandNode(m_report, node, band, &Texts);
    ClampElementsToWidth(band, 0, false);
    // Clamping stores only the elements it changes, so this loop is what stores those that already
    // fitted.
    for (TReportComponent *element : band->Elements())
        StoreLaidOutElement(element);
}

// With a limit of 500, an element at 450 that is 100 wide moves to 400. If minimumLeft is 420, it
// starts at 420 instead and is cut to 80. The width never drops below 1, and elements that fit are
// left alone and not stored.
void TWizardBandLayout::ClampElementsToWidth(TReportBand *band, int minimumLeft, bool useColumnWidth)
{
    const int limit = useColumnWidth ? m_report->GetColumnWidth() : GetControlWidth(band);
    for (TReportComponent *element : band->Elements()) {
        if (element->Left() + element->Width() <= limit)
            continue;
        const int left = limit - element->Width();
        if (left < minimumLeft)
            element->SetBounds(minimumLeft, element->Top(), std::max(limit - minimumLeft, 1), element->Height());
        else
            element->SetLeft(left);
        StoreLaidOutElement(element);
    }
}

const TRowGeometry &TWizardBandLayout::ComputeRowGeometry(const pugi::xml_node &child)
{
    TRowGeometry &g = m_geometry;
    g.TextStartX = StrToIntDefault(NodeAttribute(child, "textStartX"), 0);
    g.TextStartY = StrToIntDefault(NodeAttribute(child, "textStartY"), 0);
    g.RightTextMargin = StrToIntDefault(NodeAttribute(child, "rightTextMargin"), 0);
    int width = m_report->BandCount() > 0 ? GetControlWidth(m_report->GetBand(0)) : 0;
    // The gaps between columns are taken off before dividing: a band 500 wide with two columns and
    // a spacing of 20 gives 240 for each.
    if (ColumnCount > 0)
        width = (width - ColumnSpacing * (ColumnCount - 1)) / ColumnCount;
    g.W = width - g.TextStartX - g.RightTextMargin;
    g.D = 0;
    // Beside the content, the field width starts as the whole usable width. BuildDetail splits it
    // once the captions have been measured.
    if (m_options.HeaderStyle == 2) {
        g.F = std::max(g.W, 1);
        return g;
    }
    const int s = m_options.Spacing;
    const int rows = int(RowNames().size());
    const int groups = int(GroupFields.size());
    if (m_options.UseGroups && !m_options.GroupLabelsInHeader) {
        // With W 300, spacing 2, one group and two other fields, shared is 300 - 2 * 2 = 296, u is
        // 148 and D is 150. The field width below is then (300 - 150 - 2) / 2 = 74.
        if (m_options.AutoIndent) {
            // With every shown field grouped there is no row to share W.
            const int shared = g.W - (groups + int(OtherFields.size()) - 1) * s;
            const int u = std::max(rows > 0 ? shared / rows : shared, 1);
            g.D = groups * (u + s);
        } else {
            g.D = groups * m_options.Indent;
        }
    }
    // Divides what the indent and the gaps leave among the rows' names. The lower bound of 1 keeps
    // the width positive when the margins or the indent use up the space.
    g.F = std::max(rows > 0 ? (g.W - g.D - (rows - 1) * s) / rows : g.W - g.D, 1);
    return g;
}

// Uses the same choice of template as the value elements: a binary field falls back to the value
// template when the style has no binary one.
int TWizardBandLayout::SideBySideRowHeight(const QString &name) const
{
    const bool binary = FieldClass(name) == QLatin1String("java.io.InputStream") && BinaryTemplate;
    return std::max(TemplateHeight(LabelTemplate), TemplateHeight(binary ? BinaryTemplate : ValueTemplate));
}

// Makes the element for one name, or returns null when the name has no place in this row. A
// skipped name keeps its index, so its column or row stays empty and the others don't shift. The
// caller stores the element, because its width may still change.
TReportComponent *TWizardBandLayout::BuildRowElement(const TRowRequest &request, int index,
                                                     const std::vector<int> &sideBySideTops, int &widest)
{
    const QString &name = request.Names.at(index);
    const QString className = FieldClass(name);
    const bool numeric = IsNumericJavaClass(className) >= 0;
    if (request.Totals && (!numeric || !Totals))
        return nullptr;
    const bool detailBand = request.Band == m_report->GetStandardBand(sbDetail);
    const bool groupField = GroupFields.contains(name);
    // With groups in use, a group field is shown in its group's header, so the detail band leaves
    // it out.
    if (detailBand && m_options.UseGroups && groupField)
        return nullptr;
    // Caption requests carry no binary template, so the caption of a picture field is built from
    // the label template like the others.
    const bool binary = className == QLatin1String("java.io.InputStream") && request.BinaryTemplate;
    const pugi::xml_node templateNode = binary ? request.BinaryTemplate : request.Template;
    TReportComponent *element =
        ReadElements(m_report, FirstTemplateElement(templateNode), request.Band, nullptr, false);
    if (!element)
        return nullptr;
    // Must come before the text is measured below, since the measured width depends on the
    // element's font.
    if (request.FontOverride) {
        ReadElementAttributes(request.FontOverride, element->Element());
        ReadElementProperties(element, false, false, true, false);
    }
    int adjustment = 0;
    // Right-aligned numbers end 6 short of the column's right edge, because the left edge stays
    // where it is: a column 80 wide gives an element 74 wide.
    if (numeric && (request.Totals || detailBand) && m_options.HeaderStyle != 2) {
        element->SetAlignment(tRight);
        adjustment = -6;
    }
    if (!request.StyleName.isEmpty())
        element->SetStyleName(request.StyleName);

    const TRowGeometry &g = m_geometry;
    const int s = m_options.Spacing;
    const int height = element->Height();
    if (m_options.HeaderStyle == 2) {
        element->SetBounds(g.TextStartX + g.D + s, sideBySideTops.at(size_t(index)), g.F, height);
    } else {
        // A full row places names by column: with TextStartX 0, D 150, F 74 and spacing 2, index 1
        // starts at 150 + 76 = 226. A single-name row ignores the column and uses the offset from
        // its request.
        const int left = request.Index < 0 ? g.TextStartX + g.D + index * (g.F + s) : g.TextStartX + request.LeftOffset;
        // A column too narrow to lose 6 keeps its full width, so F 7 gives 1 but F 6 stays 6.
        const int width = g.F + adjustment < 1 ? g.F : g.F + adjustment;
        element->SetBounds(left, g.TextStartY + request.TopOffset, width, height);
        // The line lies on the top edge of the total and spans the whole column, not the narrowed
        // width.
        if (request.Totals)
            AddRowLine(m_report, request.Band, left, element->Top(), g.F);
    }

    QString text;
    if (request.Captions) {
        const TXMLElement *field = Fields.value(name);
        // The const_cast is there only to call the lookup; the field's element is read, not
        // changed.
        const TXMLElement *description =
            field ? FindElementByName(QStringLiteral("fieldDescription"), const_cast<TXMLElement *>(field)) : nullptr;
        text = description ? description->Text.trimmed() : QString();
        if (text.isEmpty())
            text = IdentifierToCaption(name);
    } else if (request.Totals) {
        QString scope;
        // The group chosen here matches the band that BuildDetailFooter picks. For a group Region
        // and a field Amount the text is calc.RegionSumAmount, and without groups it is
        // calc.SumAmount.
        if (m_options.UseGroups && !GroupFields.isEmpty())
            scope = m_options.HeaderOnFirstGroup ? GroupFields.first() : GroupFields.last();
        text = QStringLiteral("calc.") + scope + QStringLiteral("Sum") + name;
    } else {
        text = QStringLiteral("query.") + name;
        // An image takes the bare expression in its own child, without the number or date format
        // that is applied below.
        if (TXMLElement *expression = FindElementByName(QStringLiteral("imageExpression"), element->Element()))
            expression->Text = text;
    }
    if (request.RightAlign)
        element->SetAlignment(tRight);
    widest = std::max(widest, m_measurer.TextWidth(element, text));
    // Without groups, a group field is an ordinary element of the detail band; this attribute
    // keeps the same value from being printed again on every record.
    if (detailBand && groupField && !m_options.UseGroups)
        SetElementAttribute(FindElementByName(QStringLiteral("reportElement"), element->Element()),
                            QStringLiteral("isPrintRepeatedValues"), QStringLiteral("false"));
    SetElementText(element, request.Captions ? text : ValueFormat(className, text));
    return element;
}

int TWizardBandLayout::BuildElementRow(const TRowRequest &request)
{
    // Side by side, each name has a row of its own below the one before,
    // as high as the taller of its caption and its value (a picture is
    // taller than a text), so captions and values share their rows and no
    // row runs into the next.
    std::vector<int> sideBySideTops;
    if (m_options.HeaderStyle == 2) {
        int top = m_geometry.TextStartY;
        for (const QString &name : request.Names) {
            sideBySideTops.push_back(top);
            top += SideBySideRowHeight(name) + m_options.Spacing;
        }
    }
    std::vector<TReportComponent *> made;
    int widest = 0;
    const int first = request.Index < 0 ? 0 : request.Index;
    // A single index becomes a range of one, cut at the end of the list, so an index past the end
    // builds nothing.
    const int last =
        request.Index < 0 ? int(request.Names.size()) : std::min(request.Index + 1, int(request.Names.size()));
    for (int index = first; index < last; ++index)
        if (TReportComponent *element = BuildRowElement(request, index, sideBySideTops, widest))
            made.push_back(element);
    // When no element was made, this is just twice the spacing.
    const int result = widest + 2 * m_options.Spacing;
    for (TReportComponent *element : made) {
        // The common width is known only after every text has been measured, hence the second
        // loop, which also stores the elements in their final size.
        if (request.EqualWidths)
            element->SetWidth(result);
        StoreLaidOutElement(element);
    }
    return result;
}

// The left edge that clamping must respect, so that cut elements don't run into the space indented
// for groups. With automatic indentation it depends on the field width, so ComputeRowGeometry has
// to run first.
int TWizardBandLayout::ClampLeft() const
{
    if (!HasGroups() || m_options.GroupLabelsInHeader)
        return 0;
    const int groups = int(GroupFields.size());
    return m_options.AutoIndent ? groups * m_geometry.F : groups * m_options.Indent;
}

void TWizardBandLayout::BuildStyleDetail(const pugi::xml_node &styleDetail)
{
    for (const pugi::xml_node &child : styleDetail.children()) {
        const QString name = NodeName(child);
        // Side by side, the captions are built with the values in the detail band, so the header
        // and footer children are passed over.
        if (name == QLatin1String("detail"))
            BuildDetail(child);
        else if (name == QLatin1String("detailHeader") && m_options.HeaderStyle != 2)
            BuildDetailHeader(child);
        else if (name == QLatin1String("detailFooter") && m_options.HeaderStyle != 2)
            BuildDetailFooter(child);
    }
}

void TWizardBandLayout::BuildDetail(const pugi::xml_node &child)
{
    TReportBand *band = m_report->GetStandardBand(sbDetail);
    ReadBandNode(m_report, child, band);
    ComputeRowGeometry(child);
    const int s = m_options.Spacing;
    if (m_options.HeaderStyle == 2 && band->Elements().empty()) {
        // The width is deliberately too large: the clamp at the end cuts the line to the column
        // width. The rows move down 3 to clear it, which must happen after ComputeRowGeometry has
        // set the start.
        AddRowLine(m_report, band, 0, 0, 10000);
        m_geometry.TextStartY += 3;
    }
    const TFontOverrides overrides = FindFontOverrides(child);
    if (m_options.HeaderStyle == 2) {
        TRowRequest captions;
        captions.Band = band;
        captions.Template = LabelTemplate;
        captions.Names = RowNames();
        captions.EqualWidths = captions.RightAlign = captions.Captions = true;
        captions.FontOverride = overrides.Label;
        // Captions are built first because their width decides where the values begin. With F 300,
        // spacing 2 and a widest caption of 60, the row returns 64, D becomes 70 and F becomes
        // 228. The values then start 72 from the text start and end at 300.
        m_geometry.D = BuildElementRow(captions) + 3 * s;
        m_geometry.F = std::max(m_geometry.F - m_geometry.D - s, 1);
    }
    TRowRequest values;
    values.Band = band;
    values.BinaryTemplate = BinaryTemplate;
    values.Template = ValueTemplate;
    values.Names = RowNames();
    values.FontOverride = overrides.Value;
    BuildElementRow(values);
    band->GrowToFitElements(true);
    ClampElementsToWidth(band, 0, true);
}

void TWizardBandLayout::BuildDetailHeader(const pugi::xml_node &child)
{
    // The captions go above the records of the innermost group, or in the column header when there
    // are no groups or the header belongs to the first group.
    TReportBand *band = HasGroups() && !m_options.HeaderOnFirstGroup
                            ? m_report->GetGroup(m_report->GroupCount() - 1)->HeaderBand
                            : m_report->GetStandardBand(sbColumnHeader);
    ReadBandNode(m_report, child, band);
    ComputeRowGeometry(child);
    const TFontOverrides overrides = FindFontOverrides(child);
    TRowRequest captions;
    captions.Band = band;
    captions.Template = LabelTemplate;
    captions.Names = RowNames();
    captions.Captions = true;
    captions.FontOverride = overrides.Label;
    BuildElementRow(captions);
    // Runs before the group rows are added, so it applies only to the template's elements and the
    // captions.
    ClampElementsToWidth(band, ClampLeft(), true);
    if (m_options.UseGroups && HasGroups()) {
        for (int group = 0; group < m_report->GroupCount(); ++group)
            BuildGroupRow(group, overrides);
    } else {
        band->GrowToFitElements(true);
    }
}

// Puts one group's caption, value or both into its header band, indented by the group's depth. A
// group whose name is not in the list gets no row, but its band is still grown.
void TWizardBandLayout::BuildGroupRow(int group, const TFontOverrides &overrides)
{
    const int s = m_options.Spacing;
    const int left = m_options.AutoIndent ? group * (s + m_geometry.F) : group * m_options.Indent;
    TReportGroup *reportGroup = m_report->GetGroup(group);
    TReportBand *band = reportGroup->HeaderBand;
    const int lowest = LowestBottom(band);
    // With the header style below the content, the row goes to the top and the elements already
    // there are moved down afterwards; otherwise it goes under the lowest one.
    const int top = m_options.HeaderStyle == 1 ? 0 : lowest < 0 ? 0 : lowest + s;
    const QStringList names = m_options.GroupLabelsInHeader ? RowNames() : GroupFields;
    const int index = int(names.indexOf(reportGroup->GetName()));
    if (index >= 0) {
        // A copy taken before the row is built, so that old and new elements can be told apart
        // later.
        const std::vector<TReportComponent *> earlier = band->Elements();
        TRowRequest row;
        row.Band = band;
        row.StyleName = QStringLiteral("SubTitle");
        row.TopOffset = top;
        row.LeftOffset = left;
        row.Index = index;
        row.Names = names;
        auto captionRow = [&] {
            TRowRequest captions = row;
            captions.Template = LabelTemplate;
            captions.Captions = true;
            captions.FontOverride = overrides.Label;
            // A value follows the caption: the caption ends where it starts.
            captions.EqualWidths = m_options.GroupContent == 2;
            return BuildElementRow(captions);
        };
        auto valueRow = [&](int offset) {
            TRowRequest values = row;
            values.LeftOffset = offset;
            values.BinaryTemplate = BinaryTemplate;
            values.Template = ValueTemplate;
            values.FontOverride = overrides.Value;
            BuildElementRow(values);
        };
        if (m_options.GroupContent == 0)
            captionRow();
        else if (m_options.GroupContent == 1)
            valueRow(left);
        else if (m_options.GroupContent == 2)
            valueRow(left + captionRow());
        if (m_options.HeaderStyle == 1) {
            int bottom = 0;
            // Only the new elements count towards the shift. If they end at 18 and the spacing is
            // 2, an earlier element at 0 moves to 20.
            for (const TReportComponent *element : band->Elements())
                if (std::find(earlier.begin(), earlier.end(), element) == earlier.end())
                    bottom = std::max(bottom, element->Top() + element->Height());
            for (TReportComponent *element : earlier) {
                element->SetTop(element->Top() + bottom + s);
                StoreLaidOutElement(element);
            }
        }
    }
    band->GrowToFitElements(true);
}

void TWizardBandLayout::BuildDetailFooter(const pugi::xml_node &child)
{
    TReportBand *band = m_report->GetStandardBand(sbSummary);
    // Totals go in the footer of the first or the innermost group, following the same option as
    // the scope in their expressions; without groups they go in the summary.
    if (HasGroups())
        band = (m_options.HeaderOnFirstGroup ? m_report->GetGroup(0) : m_report->GetGroup(m_report->GroupCount() - 1))
                   ->FooterBand;
    // Drops the height the band had, and stores that, before the template's elements and the
    // totals are added.
    band->SetBandHeight(0);
    StoreElementProperties(band, false, false);
    ReadBandNode(m_report, child, band);
    ComputeRowGeometry(child);
    TRowRequest totals;
    totals.Band = band;
    totals.Template = ValueTemplate;
    totals.Names = RowNames();
    totals.Totals = true;
    totals.FontOverride = FindFontOverrides(child).Value;
    BuildElementRow(totals);
    band->GrowToFitElements(true);
    ClampElementsToWidth(band, ClampLeft(), true);
}

} // namespace qv
