#pragma once
// The element list of the property inspector: the texts of its entries, the
// two columns they are drawn in, and the list's items, rows and closed box.

#include <QString>

class QAbstractItemDelegate;
class QComboBox;
class QObject;
class QStandardItem;

namespace qv {

class TQVReport;
class TReportBand;
class TReportComponent;

// The element list's entries.
QString ElementListReportEntry(const TQVReport *report);
QString ElementListBandEntry(const TReportBand *band);
QString ElementListElementEntry(const TReportComponent *element);

// An element-list entry drawn in two columns in a row whose left edge is at
// `left` and that is `width` wide: the text before its last ':' from 2 px in,
// the trimmed text after it from 5 px right of a split line 120 px left of
// the right edge, or 5 px left of the middle when that would leave less than
// half the width. An entry without ':' is all left column.
struct TElementListColumns
{
    QString Left;
    QString Right;
    int LeftX = 0;
    int RightX = 0;
};
TElementListColumns ElementListColumns(const QString &entry, int left, int width);
// The element list's rows are this high.
inline constexpr int ElementListRowHeight = 18;

// An entry that stands for the object (a report, band or element) and works
// out its text when it is shown.
QStandardItem *NewElementListItem(QObject *object);
// Draws the list's rows in two columns, ElementListRowHeight high.
QAbstractItemDelegate *NewElementListDelegate(QObject *parent);
// The closed list: its frame and button as the style draws them, the
// current entry in two columns inside, highlighted while the list has the
// focus.
void PaintElementListBox(QComboBox &list);

} // namespace qv
