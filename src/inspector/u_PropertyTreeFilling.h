#pragma once
// Filling the main window's property inspector (the published PropertyTree):
// one row per editable XML attribute of the selected element, band or
// report, alphabetically or sorted into the groups the initialisation file
// names ("GroupingLabels", "Subgroups", "Group:<label>"). A refill keeps
// the focused row's dotted path and the groups the author collapsed, a
// refill for the same element or band also how far the rows were scrolled,
// and it mirrors the formatting attributes into the formatting toolbar on
// the way.

#include "StringTree.h"

#include <QString>
#include <map>

namespace qv {

class TControl;
class TQVReport;
class TReportBand;
class TReportComponent;
class TStretchHandle;
class TVTPropertyTree;
class TXMLAttribute;
class TXMLElement;

// The group index of the rows of names no group lists.
inline constexpr int UnknownGroupIndex = -2;

// One inspector row: an element row (a child element with text content, or
// one that stands in its own row), an attribute row, or a group row whose
// GroupIndex is its label's position in GroupingLabels (UnknownGroupIndex
// for "Unknown Grouping"; -1 on the other rows).
struct TPropertyRowData : TNodeData
{
    TPropertyRowData(TXMLElement *element, TXMLAttribute *attribute, int groupIndex)
        : Element(element), Attribute(attribute), GroupIndex(groupIndex)
    {
    }
    TXMLElement *Element = nullptr;
    TXMLAttribute *Attribute = nullptr;
    int GroupIndex = -1;
    // On an attribute row whose name another row beside it shares (the same
    // attribute of several child elements): the name of the element that
    // holds the attribute, which the row's caption and key lead with.
    QString Qualifier;
    // Where the row sorts (`PropertyRowSortKey`), worked out once per row
    // when the rows are sorted.
    QString SortKey;
};

// A row's name as shown: led by its qualifier ("topPen lineWidth") when it
// has one.
QString QualifiedRowName(const TPropertyRowData *row, const QString &name);

// The element, band or report the inspector shows; none at start, after a
// refresh and once it is freed (the inspector then drops its rows at once).
TControl *HeldPropertyComponent();

// Reads the grouping sections of the initialisation file beside the
// program; a missing or unreadable file leaves every name ungrouped.
void LoadPropertyGrouping();
void FinalisePropertyGrouping();

// The label of a group index: the grouping label, or "Unknown Grouping".
QString GroupLabel(int groupIndex);

// Rebuilds the inspector for the handle's first element, else the band,
// else the report; empty with none of them.
void FillPropertyTree(TStretchHandle *handle, TReportBand *band, TQVReport *report);
// Only while the inspector posts on exit: the held control reads its XML
// again (unless skipApply), the editors close, and the rows go (group rows
// stay emptied unless the inspector is alphabetical and keepGroups is
// false). The held component becomes none.
void RefreshPropertyTree(bool skipApply, bool keepGroups);

// Whether the inspector shows the element's rows, and the attribute of the
// element, for the held element's XML as owner (none for bands, the report).
bool IsEditableElement(const TXMLElement *element);
bool IsEditableAttribute(const TXMLElement *element, const TXMLAttribute *attribute, const TXMLElement *owner);

// The order of inspector rows, which the tree's comparison and the fill's
// refocusing share: the renamed property name's display name, after the
// row's qualifier, upper-cased;
// for group rows the untranslated label ("zzzzzz" for "Unknown Grouping").
// `primary` is the element the rows belong to (none for a band or the
// report): an image's `class` sorts as "imageType", a text's `forecolor`
// as "fontColor".
QString PropertyRowSortKey(const TPropertyRowData *row, const TReportComponent *primary);
// The order of two rows of one fill by their sort keys: -1, 0 or 1.
int ComparePropertyRows(const TPropertyRowData *first, const TPropertyRowData *second);

// What one fill has made so far: the tree (none: only the toolbar follows),
// the element shown (none for a band or the report) and the group rows.
struct TPropertyFillContext
{
    TVTPropertyTree *Tree = nullptr;
    TReportComponent *Component = nullptr;
    std::map<int, PVirtualNode> GroupRows;
};

// Adds a row with the data under the row it belongs to and gives that
// parent: the given parent row when alphabetical, else the group row of the
// name (made at the top level when this fill has none yet).
PVirtualNode GetPropertyParentNode(const QString &attributeName, PVirtualNode parentRow, TPropertyFillContext &context,
                                   std::unique_ptr<TPropertyRowData> row);
// Adds the rows of one element and its children under the parent row.
void AddElementRows(TReportComponent *component, PVirtualNode parentRow, TXMLElement *element,
                    TPropertyFillContext &context);

} // namespace qv
