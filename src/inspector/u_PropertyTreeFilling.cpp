/*
 * Turns the XML element of the selected component, band or report into the rows of the property
 * inspector's tree, and takes those rows away again. FillPropertyTree drives it: AddElementRows
 * walks the XML, GetPropertyParentNode puts each row under its group, and then the rows are
 * arranged, stripped of needless qualifiers, sorted, focused and expanded, in that order.
 * LoadPropertyGrouping has to run before the first fill, or properties land in the unknown group.
 * Rows hold bare pointers into the component's XML, so g_held watches that component and the rows
 * go when it is freed. g_place outlives the rows and lets the next fill return to the same spot.
 */
#include "u_PropertyTreeFilling.h"

#include "Handles.h"
#include "u_DTDParser.h"
#include "u_FileUtils.h"
#include "u_FormattingToolbar.h"
#include "u_Localization.h"
#include "u_Paths.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportPropertyEditors.h"
#include "u_SharedRegistry.h"

#include <QHash>
#include <QPointer>
#include <QScrollBar>

namespace qv {

namespace {

// Label of the group for properties that no "Group:" section lists. It is also that group's sort
// key and, through RowKey, its part of a focus path.
const QLatin1StringView kUnknownGrouping("Unknown Grouping");

// The grouping read at start: "parent:child" label lines, and the group
// number (label position + 1) of each property name, lower-cased.
QStringList g_subgroups;
// Numbers start at 1 so that 0 can mean "in no group", which is what a lookup with default 0 gives
// for an unlisted name.
QHash<QString, int> g_propertyGroupIndex;

// The component, band or report whose XML the rows point into; turns null by itself when that
// object is destroyed.
QPointer<TControl> g_held;
// Kept so that SetHeld can end the watch on the former component before it starts one on the next.
QMetaObject::Connection g_heldDestroyed;

// Null when no tree is published yet or any longer; callers have to cope with that, and filling
// then still updates the formatting toolbar.
TVTPropertyTree *PublishedTree()
{
    return qobject_cast<TVTPropertyTree *>(SharedRegistry().PropertyTree.data());
}

// The rows point into the held component's XML: once it is freed they go
// at once, and an edit still open is dropped, not posted.
void DropRowsOfFreedComponent()
{
    TVTPropertyTree *tree = PublishedTree();
    if (!tree)
        return;
    // The destroyed signal comes from QObject's own destructor, when the component's derived parts
    // are already gone, so a handler run during Clear could write through dangling row pointers.
    const auto onPostData = std::exchange(tree->OnPostData, nullptr);
    tree->Clear();
    tree->OnPostData = onPostData;
}

// Holding the same component again keeps the one connection instead of adding a second. A freed
// component has already turned g_held null, so a new one that happens to get the same address is
// still connected.
void SetHeld(TControl *control)
{
    if (g_held == control)
        return;
    QObject::disconnect(g_heldDestroyed);
    g_held = control;
    if (control)
        g_heldDestroyed = QObject::connect(control, &QObject::destroyed, [] { DropRowsOfFreedComponent(); });
}

// The first element the designer's sizing handle holds, or none.
TReportComponent *HandleFirstElement()
{
    // With several elements selected only the first counts; it must also be a TReportComponent,
    // otherwise the result is null.
    const TStretchHandle *handle = SharedRegistry().DesignerStretchHandle;
    return handle && handle->HasChildren() ? qobject_cast<TReportComponent *>(handle->GetChild(0)) : nullptr;
}

// For these elements "forecolor" is sorted and grouped under the name "fontColor".
bool IsTextElement(const TReportComponent *component)
{
    return qobject_cast<const TReportStaticText *>(component) || qobject_cast<const TReportTextField *>(component);
}

// The element the tree shows rows of, none for a band or the report.
const TReportComponent *HeldElement()
{
    return qobject_cast<const TReportComponent *>(HeldPropertyComponent());
}

// Entries of Children may carry no element, so a non-empty list alone does not prove that there
// are child elements.
bool HasChildElements(const TXMLElement *element)
{
    return std::any_of(element->Children.begin(), element->Children.end(),
                       [](const TXMLChild &child) { return child.Element != nullptr; });
}

TPropertyRowData *RowData(const TVTPropertyTree *tree, PVirtualNode node)
{
    return tree->GetNodeData<TPropertyRowData>(node);
}

// The rows under a row (the top level for none), in order.
std::vector<PVirtualNode> ChildRows(const TVTPropertyTree *tree, PVirtualNode parent)
{
    // Returns a copy of the pointers, so a caller may delete rows while it loops over the result.
    // The first child's Parent leads to the list even at the top level, where `parent` is null.
    std::vector<PVirtualNode> rows;
    if (const PVirtualNode first = tree->GetFirstChild(parent))
        for (const auto &child : first->Parent->Children)
            rows.push_back(child.get());
    return rows;
}

// The part of a dotted path that stands for a row.
QString RowKey(const TPropertyRowData *row)
{
    // The key includes the qualifier, so keys match between two fills only after
    // QualifyRepeatedRows has settled it, as it has both when a path is remembered and when it is
    // looked up.
    if (!row)
        return QString();
    if (row->Element)
        return DtdNameToDisplayName(row->Element->Name);
    if (row->Attribute)
        return QualifiedRowName(row, DtdNameToDisplayName(row->Attribute->Name()));
    return row->GroupIndex >= 0 ? DtdNameToDisplayName(GroupLabel(row->GroupIndex)) : QString();
}

// One part of the focused row's path: its key and where such a row sorts.
struct TPathPart
{
    QString Key;
    QString SortKey;
};

// Climbs from the focused row and inserts in front, so the path reads from the top row down; the
// level test ends the climb at the tree's hidden root. It reads the rows' XML and the held
// element, so both must still be there. Empty when no row is focused.
std::vector<TPathPart> FocusedPath(const TVTPropertyTree *tree)
{
    std::vector<TPathPart> path;
    for (PVirtualNode node = tree->FocusedNode(); node && tree->GetNodeLevel(node) >= 0; node = node->Parent) {
        const TPropertyRowData *row = RowData(tree, node);
        path.insert(path.begin(), {RowKey(row), PropertyRowSortKey(row, HeldElement())});
    }
    return path;
}

// Where the inspector was when its rows last went: what it showed, the
// focused row's path and how far the rows were scrolled.
struct TShownPlace
{
    // When this component is freed the pointer empties, and the next fill ignores the path. While
    // it lives the path is used for other components too, but the scroll position only for the
    // same one.
    QPointer<TControl> Shown;
    std::vector<TPathPart> Path;
    int Scroll = 0;
};
TShownPlace g_place;

// With nothing held or no rows it leaves the former place alone, so a fill that follows a refresh
// does not overwrite what the refresh remembered.
void RememberPlace(const TVTPropertyTree *tree)
{
    if (!g_held || tree->ChildCount(nullptr) == 0)
        return;
    g_place = {g_held, FocusedPath(tree), tree->verticalScrollBar()->value()};
}

// Rows of the same name under one parent (the Border group's five
// "lineWidth" rows) keep the name of the element holding each; a row whose
// name stands alone loses it.
void QualifyRepeatedRows(const TVTPropertyTree *tree, PVirtualNode parent)
{
    // Counts attribute rows per parent, then recurses into each row. A name counted once loses its
    // qualifier, while one counted five times keeps it on all five rows. It has to run before
    // SortRows, because the sort key contains the qualifier.
    const std::vector<PVirtualNode> rows = ChildRows(tree, parent);
    QHash<QString, int> counts;
    for (const PVirtualNode row : rows)
        if (const TPropertyRowData *data = RowData(tree, row); data && data->Attribute)
            ++counts[data->Attribute->Name()];
    for (const PVirtualNode row : rows) {
        if (TPropertyRowData *data = RowData(tree, row);
            data && data->Attribute && counts.value(data->Attribute->Name()) < 2)
            data->Qualifier.clear();
        QualifyRepeatedRows(tree, row);
    }
}

// Opens all ancestors first, so that the row is visible when it takes the focus.
void FocusRow(TVTPropertyTree *tree, PVirtualNode node)
{
    for (PVirtualNode parent = node->Parent; parent && tree->GetNodeLevel(parent) >= 0; parent = parent->Parent)
        tree->SetExpanded(parent, true);
    tree->SetFocusedNode(node);
    tree->SetSelected(node, true);
}

// Walks the path from the top: a child with the part's key goes on with the
// next part; the first child that sorts after the part stops the walk at
// the child before it.
void Refocus(TVTPropertyTree *tree, const std::vector<TPathPart> &path)
{
    // No remembered path, as on the first fill, puts the focus on the first row.
    if (path.empty()) {
        if (const PVirtualNode first = tree->GetFirstChild(nullptr))
            FocusRow(tree, first);
        return;
    }
    PVirtualNode current = nullptr;
    for (const TPathPart &part : path) {
        if (current)
            tree->SetExpanded(current, true);
        // Relies on sorted children. If the part sorted as "M" is gone and the children sort as
        // "A", "K" and "P", then "P" stops the walk and "K" gets the focus. A part that would come
        // before the first or after the last child leaves the focus unset.
        PVirtualNode match = nullptr, previous = nullptr;
        bool stopped = false;
        for (const PVirtualNode child : ChildRows(tree, current)) {
            const TPropertyRowData *row = RowData(tree, child);
            if (RowKey(row) == part.Key) {
                match = child;
                break;
            }
            if (row && row->SortKey > part.SortKey) {
                stopped = true;
                break;
            }
            previous = child;
        }
        if (!match) {
            if (stopped && previous)
                FocusRow(tree, previous);
            return;
        }
        current = match;
    }
    FocusRow(tree, current);
}

// Group rows the author expanded or collapsed take that state again; every
// other top-level row is expanded.
void RestoreExpandedGroups(TVTPropertyTree *tree)
{
    // Runs after Refocus, which expands rows as well, so the state set here is the one a top-level
    // row ends up with. Rows without a group label, and groups with no recorded state, are
    // expanded.
    const TExpandedArray states = GetTreeExpandedStates(tree);
    for (const PVirtualNode node : ChildRows(tree, nullptr)) {
        const TPropertyRowData *row = RowData(tree, node);
        const QString label = row && row->GroupIndex >= 0 ? GroupLabel(row->GroupIndex) : QString();
        tree->SetExpanded(node, label.isEmpty() || !HasExpandedPath(states, label) || IsPathExpanded(states, label));
    }
}

// Each row's sort key is worked out once, before the sort compares them.
void SortRows(TVTPropertyTree *tree)
{
    const TReportComponent *held = HeldElement();
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node))
        if (TPropertyRowData *row = RowData(tree, node))
            row->SortKey = PropertyRowSortKey(row, held);
    // A comparison already set on the tree is used as it is. Otherwise one is lent for this sort
    // only and removed again, also when the sort throws.
    if (tree->OnCompareNodes) {
        tree->SortTree(0, Qt::AscendingOrder);
        return;
    }
    tree->OnCompareNodes = [tree](PVirtualNode a, PVirtualNode b, int, int &result) {
        result = ComparePropertyRows(RowData(tree, a), RowData(tree, b));
    };
    try {
        tree->SortTree(0, Qt::AscendingOrder);
    } catch (...) {
        tree->OnCompareNodes = nullptr;
        throw;
    }
    tree->OnCompareNodes = nullptr;
}

// Group rows that got no rows go; then each "parent:child" line moves the
// child group under the parent group when this fill made both.
void ArrangeGroups(TPropertyFillContext &context)
{
    // In alphabetical mode no group rows are made, so GroupRows is empty and nothing happens here.
    TVTPropertyTree *tree = context.Tree;
    // The iterator moves on either through erase or through the increment, never both. A row that
    // fails to be deleted still leaves GroupRows, so it takes no part in the moves below.
    for (auto group = context.GroupRows.begin(); group != context.GroupRows.end();) {
        if (tree->ChildCount(group->second) == 0) {
            try {
                tree->DeleteNode(group->second);
            } catch (...) {
            }
            group = context.GroupRows.erase(group);
        } else {
            ++group;
        }
    }
    QHash<QString, PVirtualNode> byLabel;
    for (const auto &[index, row] : context.GroupRows)
        byLabel.insert(GroupLabel(index), row);
    for (const QString &line : std::as_const(g_subgroups)) {
        // Splits at the first colon: "Border:Lines" moves the group "Lines" under "Border". Labels
        // must match exactly, including case and spaces; if either group has no row in this fill,
        // the other stays where it is.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const PVirtualNode parent = byLabel.value(line.left(colon)), child = byLabel.value(line.mid(colon + 1));
        if (parent && child)
            tree->MoveTo(child, parent, amAddChildLast);
    }
}

// PropertyTreeFilling stays raised while rows are made, also on failure.
class TFillingFlag
{
public:
    // The flag goes up before BeginUpdate and down after EndUpdate, so whatever EndUpdate sets off
    // still sees it raised. The destructor lowers it unconditionally, so two of these must not be
    // nested. A null tree is allowed.
    explicit TFillingFlag(TVTPropertyTree *tree) : m_tree(tree)
    {
        PropertyTreeFilling = true;
        if (m_tree)
            m_tree->BeginUpdate();
    }
    ~TFillingFlag()
    {
        if (m_tree)
            m_tree->EndUpdate();
        PropertyTreeFilling = false;
    }
    TFillingFlag(const TFillingFlag &) = delete;
    TFillingFlag &operator=(const TFillingFlag &) = delete;

private:
    TVTPropertyTree *m_tree;
};

} // namespace

TControl *HeldPropertyComponent()
{
    return g_held;
}

// Replaces the whole grouping and resets the inspector's mode to grouped, with nothing held.
void LoadPropertyGrouping()
{
    const QString fileName = ProgramFolder() + QStringLiteral("/QVReportBuilder.ini");
    GroupingLabels.clear();
    g_subgroups.clear();
    g_propertyGroupIndex.clear();
    try {
        const QStringList fileLines = ReadIniLines(fileName);
        GroupingLabels = IniSectionLines(fileLines, QStringLiteral("GroupingLabels"));
        g_subgroups = IniSectionLines(fileLines, QStringLiteral("Subgroups"));
        for (qsizetype i = 0; i < GroupingLabels.size(); ++i) {
            const QStringList names = IniSectionLines(fileLines, QStringLiteral("Group:") + GroupingLabels[i]);
            // The first group that lists a name keeps it: a name under the first and the third
            // label gets 1, and the third pass finds that 1 and stores it again instead of 3. Case
            // does not matter.
            for (const QString &name : std::as_const(names))
                g_propertyGroupIndex.insert(name.toLower(), g_propertyGroupIndex.value(name.toLower(), int(i) + 1));
        }
    } catch (const std::exception &) {
        // An unreadable file groups nothing, as a missing one does.
        GroupingLabels.clear();
        g_subgroups.clear();
        g_propertyGroupIndex.clear();
    }
    PropertiesAlphabetical = false;
    PropertyTreeFilling = false;
    SetHeld(nullptr);
}

// Letting go of the component also ends the watch on it, so its later destruction no longer
// reaches the tree.
void FinalisePropertyGrouping()
{
    SetHeld(nullptr);
    GroupingLabels.clear();
    g_subgroups.clear();
    g_propertyGroupIndex.clear();
}

// Empty for an index outside the labels, such as the -1 of rows that are not groups.
QString GroupLabel(int groupIndex)
{
    if (groupIndex == UnknownGroupIndex)
        return kUnknownGrouping;
    return groupIndex >= 0 && groupIndex < GroupingLabels.size() ? GroupingLabels[groupIndex] : QString();
}

bool IsEditableElement(const TXMLElement *element)
{
    if (!element)
        return false;
    static const QStringList hyperlinks = {
        QStringLiteral("hyperlinkReferenceExpression"), QStringLiteral("anchorNameExpression"),
        QStringLiteral("hyperlinkAnchorExpression"), QStringLiteral("hyperlinkPageExpression")};
    if (hyperlinks.contains(element->Name))
        return false;
    // A text field's expression is hidden while the designer's handle holds a dynamic area; this
    // looks at the handle's selection, not at the element's own parent.
    return element->Name != QLatin1String("textFieldExpression") ||
           !qobject_cast<TReportDynamicArea *>(HandleFirstElement());
}

// `owner` is the XML element of the component being shown, null for a band or the report, to which
// only the first exclusion applies. The checks run from general to specific, and the first one
// that decides ends the method.
bool IsEditableAttribute(const TXMLElement *element, const TXMLAttribute *attribute, const TXMLElement *owner)
{
    if (!element || !attribute)
        return false;
    const QString &in = element->Name;
    const QString &name = attribute->Name();
    const auto is = [](const QString &text, std::initializer_list<const char *> names) {
        return std::any_of(names.begin(), names.end(),
                           [&](const char *candidate) { return text == QLatin1String(candidate); });
    };
    if (in == ElementTagJasperReport && is(name, {"columnWidth", "name", "resourceBundle"}))
        return false;
    if (!owner)
        return true;
    const bool reportElement = in == QLatin1String("reportElement");
    // These hold for every kind of component. Of a box, for example, only "border" passes; its
    // other attributes get no row.
    if ((in == QLatin1String("box") && name != QLatin1String("border")) ||
        (reportElement && is(name, {"lockedInClient", "reportFont"})) ||
        (in == ElementTagTextField && name == QLatin1String("pattern")) ||
        (in == QLatin1String("font") && name == QLatin1String("reportFont")) ||
        (owner->Name == ElementTagBreak && reportElement && name == QLatin1String("style")))
        return false;
    const QString &kind = owner->Name;
    const bool graphicPen = in == QLatin1String("graphicElement") && name == QLatin1String("pen");
    // Image, chart and subreport are settled by their own return, so the rules for page breaks and
    // dynamic areas below do not reach them. A line falls through when its own rule does not
    // exclude the attribute.
    if (kind == ElementTagImage)
        return !(reportElement && name == QLatin1String("forecolor")) && !graphicPen;
    if (kind == ElementTagChart)
        return !(reportElement && is(name, {"backcolor", "forecolor", "mode"})) &&
               !(in == QLatin1String("chartExpression") && name == QLatin1String("class")) && !graphicPen;
    if (kind == ElementTagSubreport)
        return !(reportElement && is(name, {"backcolor", "forecolor", "mode"})) &&
               !(in == QLatin1String("subreportExpression") && name == QLatin1String("class"));
    if (kind == ElementTagLine && reportElement && is(name, {"backcolor", "mode"}))
        return false;
    const TReportComponent *first = HandleFirstElement();
    // For a page break the names are barred in whatever element they occur, while a dynamic area
    // bars "width" and "x" only in its reportElement.
    if (qobject_cast<const TReportPageBreak *>(first))
        return !is(name, {"mode", "forecolor", "backcolor", "height", "width", "x", "stretchType",
                          "isPrintRepeatedValues", "isRemoveLineWhenBlank"});
    if (qobject_cast<const TReportDynamicArea *>(first))
        return !(reportElement && is(name, {"width", "x"}));
    return true;
}

QString PropertyRowSortKey(const TPropertyRowData *row, const TReportComponent *primary)
{
    if (!row)
        return QString();
    // Property keys are upper-cased, and lower-case letters compare after upper-case ones, so
    // "zzzzzz" puts a row with neither property nor group behind them. Group labels are compared
    // as written.
    if (!row->Element && !row->Attribute)
        return row->GroupIndex < 0 ? QStringLiteral("zzzzzz") : GroupLabel(row->GroupIndex);
    QString name = row->Element ? row->Element->Name : row->Attribute->Name();
    if (name == QLatin1String("class") && qobject_cast<const TReportImage *>(primary))
        name = QStringLiteral("imageType");
    else if (name == QLatin1String("forecolor") && IsTextElement(primary))
        name = QStringLiteral("fontColor");
    return QualifiedRowName(row, DtdNameToDisplayName(name)).toUpper();
}

// Compares the stored keys only, so SortRows has to set them beforehand. A missing row counts as
// an empty key and comes first.
int ComparePropertyRows(const TPropertyRowData *first, const TPropertyRowData *second)
{
    const QString a = first ? first->SortKey : QString(), b = second ? second->SortKey : QString();
    return a < b ? -1 : a == b ? 0 : 1;
}

// The qualifier "pen" and the name "lineWidth" give "pen lineWidth"; without a qualifier the name
// is returned unchanged.
QString QualifiedRowName(const TPropertyRowData *row, const QString &name)
{
    return row && !row->Qualifier.isEmpty() ? row->Qualifier + QLatin1Char(' ') + name : name;
}

// Takes over the row, appends it and returns the row it now lies under, so the caller can reach
// the new row as that parent's last child. In alphabetical mode that is `parentRow`, where null
// means the top level; in grouped mode `parentRow` is ignored. Without a tree the row is
// discarded.
PVirtualNode GetPropertyParentNode(const QString &attributeName, PVirtualNode parentRow, TPropertyFillContext &context,
                                   std::unique_ptr<TPropertyRowData> row)
{
    TVTPropertyTree *tree = context.Tree;
    if (!tree)
        return nullptr;
    if (PropertiesAlphabetical) {
        tree->AddChild(parentRow, std::move(row));
        return parentRow;
    }
    QString name = attributeName;
    // One attribute falls into different groups depending on the component. A band or the report
    // has no component in the context and so takes "borderColor".
    if (name == QLatin1String("forecolor"))
        name = IsTextElement(context.Component)                 ? QStringLiteral("fontColor")
               : qobject_cast<TReportLine *>(context.Component) ? QStringLiteral("lineColor")
                                                                : QStringLiteral("borderColor");
    // The stored number 3 means index 2 in GroupingLabels; 0, for a name not listed, leads to the
    // unknown group.
    const int number = g_propertyGroupIndex.value(name.toLower(), 0);
    const int groupIndex = number > 0 ? number - 1 : UnknownGroupIndex;
    // A reference into the map: the first use of a group finds null, and the assignment below
    // stores the new row for the later ones.
    PVirtualNode &group = context.GroupRows[groupIndex];
    if (!group)
        group = tree->AddChild(nullptr, std::make_unique<TPropertyRowData>(nullptr, nullptr, groupIndex));
    tree->AddChild(group, std::move(row));
    return group;
}

namespace {

// An image's or a chart's outline is its box's pen: the pen of its graphic
// element would list the same rows a second time.
bool IsOutlineKeptInBox(const TXMLElement *owner, const TXMLElement *parent, const TXMLElement *child)
{
    return owner && (owner->Name == ElementTagImage || owner->Name == ElementTagChart) &&
           parent->Name == QLatin1String("graphicElement") && child->Name == QLatin1String("pen");
}

} // namespace

// Recurses through the XML, with `component` null for a band or the report. It also works without
// a tree, since the formatting controls are synchronised from the same walk.
void AddElementRows(TReportComponent *component, PVirtualNode parentRow, TXMLElement *element,
                    TPropertyFillContext &context)
{
    if (!IsEditableElement(element))
        return;
    const TXMLElement *owner = component ? component->Element() : nullptr;
    for (TXMLAttribute &attribute : element->Attributes) {
        if (!IsEditableAttribute(element, &attribute, owner))
            continue;
        auto row = std::make_unique<TPropertyRowData>(nullptr, &attribute, -1);
        // Every attribute row starts out qualified; only when all rows exist can
        // QualifyRepeatedRows tell which names stand alone.
        row->Qualifier = element->Name;
        GetPropertyParentNode(attribute.Name(), parentRow, context, std::move(row));
        // Attributes mapped to a formatting control pass their value on to it; the mapping's
        // Number counts from 1, the control index from 0.
        const int mapping = MappingIndexOf(attribute.Name());
        if (mapping >= 0)
            SyncFormattingControl(component, SharedRegistry().ComponentPropertyMappings[size_t(mapping)].Number - 1,
                                  &attribute, false);
    }
    for (const TXMLChild &child : element->Children) {
        TXMLElement *childElement = child.Element.get();
        if (!childElement || IsOutlineKeptInBox(owner, element, childElement))
            continue;
        // A child that occurs once, or is optional, normally gets no row of its own: its
        // attributes join those of its parent. An optional child with child elements does get one
        // in alphabetical mode, and so does a child with any other code.
        const bool known = child.Code == OccursOnce || child.Code == OccursOptional;
        const bool ownRow = !known || child.Code == OccursAny ||
                            (child.Code == OccursOptional && PropertiesAlphabetical && HasChildElements(childElement));
        if (ownRow) {
            const PVirtualNode parent = GetPropertyParentNode(
                childElement->Name, parentRow, context, std::make_unique<TPropertyRowData>(childElement, nullptr, -1));
            // The element's row was just appended, so it is the last child of the returned parent.
            // A child marked OccursAny keeps a single row without its contents.
            if (child.Code != OccursAny)
                AddElementRows(component, context.Tree ? context.Tree->GetLastChild(parent) : nullptr, childElement,
                               context);
        } else if (IsEditableElement(childElement)) {
            AddElementRows(component, parentRow, childElement, context);
            // An element merged into its parent would otherwise lose its text, so the text gets a
            // row after the attribute rows.
            if (childElement->HasText)
                GetPropertyParentNode(childElement->Name, parentRow, context,
                                      std::make_unique<TPropertyRowData>(childElement, nullptr, -1));
        }
    }
}

// Shows the handle's first element if there is one, else the band, else the report.
void FillPropertyTree(TStretchHandle *handle, TReportBand *band, TQVReport *report)
{
    ResetFormattingToolbar();
    TVTPropertyTree *tree = PublishedTree();
    // Must come before Clear and SetHeld, because the path is read from the old rows and the old
    // component.
    if (tree)
        RememberPlace(tree);
    // The rows may have gone before (a refresh): the place kept then serves.
    const std::vector<TPathPart> path = g_place.Shown ? g_place.Path : std::vector<TPathPart>();

    TPropertyFillContext context;
    context.Tree = tree;
    bool filled = false;
    {
        // The block ends the tree's update and lowers the flag before rows are sorted and focused.
        const TFillingFlag filling(tree);
        if (tree)
            tree->Clear();
        TReportComponent *element =
            handle && handle->HasChildren() ? qobject_cast<TReportComponent *>(handle->GetChild(0)) : nullptr;
        if (element) {
            SetHeld(element);
            context.Component = element;
            AddElementRows(element, nullptr, element->Element(), context);
            EnableFormattingActions(element);
            filled = true;
        } else if (band || report) {
            TControl *control = band ? static_cast<TControl *>(band) : report;
            SetHeld(control);
            AddElementRows(nullptr, nullptr, band ? band->Element() : report->Element(), context);
            filled = true;
        }
        if (filled && tree) {
            ArrangeGroups(context);
            QualifyRepeatedRows(tree, nullptr);
        }
    }
    if (!filled || !tree || tree->ChildCount(nullptr) == 0) {
        if (tree && filled)
            tree->CloseEditors();
        return;
    }
    // Refocus needs sorted rows, so after a failed sort the rows stay as they were added and no
    // focus is set.
    try {
        SortRows(tree);
    } catch (...) {
        tree->CloseEditors();
        return;
    }
    Refocus(tree, path);
    RestoreExpandedGroups(tree);
    if (g_place.Shown == g_held) {
        // The layout is brought up to date first, because a scroll bar clamps its value to its
        // current range and would cut off a position that only fits the new rows.
        tree->doItemsLayout();
        tree->verticalScrollBar()->setValue(g_place.Scroll);
    }
    tree->CloseEditors();
}

// Takes the rows away ahead of a new fill. It does nothing while the post-on-exit flag is down, as
// it is during a TPostOnExitPause, so work that moves the focus cannot pull the rows from under
// itself.
void RefreshPropertyTree(bool skipApply, bool keepGroups)
{
    TVTPropertyTree *tree = PublishedTree();
    if (!tree || !tree->PostOnExit())
        return;
    // Unless told to skip it, the held component reads its properties first; a failure there does
    // not keep the rows from going.
    if (!skipApply && g_held) {
        try {
            ReadElementProperties(g_held, true, true, true, false);
        } catch (...) {
        }
    }
    tree->CloseEditors();
    // Has to precede both the deletions and SetHeld(nullptr), since without rows or a held
    // component nothing would be remembered.
    RememberPlace(tree);
    if (!keepGroups && PropertiesAlphabetical) {
        tree->Clear();
    } else {
        // Top-level rows with children stay as empty headings until the next fill, and those
        // without children are deleted.
        for (const PVirtualNode node : ChildRows(tree, nullptr)) {
            if (tree->ChildCount(node) > 0)
                tree->DeleteChildren(node);
            else
                tree->DeleteNode(node);
        }
    }
    SetHeld(nullptr);
}

} // namespace qv
