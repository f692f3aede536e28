/*
 * Turns reports, bands and elements into one-line entries and paints those entries in two columns.
 * An item holds just a guarded pointer to its object and builds the text whenever the display text
 * is asked for. The last colon in that text is where the painting code splits it again, so the
 * entry builders and the splitter have to agree on it. The delegate for the open rows and the
 * function for the closed box share one drawing routine, which keeps the two alike.
 */
#include "u_ElementList.h"

#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportItemUtils.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QPainter>
#include <QPointer>
#include <QStandardItem>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace qv {

// The colon belongs to the translated text, so a translation has to keep it or the whole entry
// lands in the left column.
QString ElementListReportEntry(const TQVReport *report)
{
    return ExtractFileBaseName(report->FileName()) + TranslateText(QStringLiteral(": Quavindrel Report"));
}

QString ElementListBandEntry(const TReportBand *band)
{
    return band->BandCaption() + TranslateText(QStringLiteral(": Report Band"));
}

// The leading spaces indent an element under its band; they survive the split because just the
// right part is trimmed.
QString ElementListElementEntry(const TReportComponent *element)
{
    return QStringLiteral("   ") + GetElementDescription(element, true, -1);
}

TElementListColumns ElementListColumns(const QString &entry, int left, int width)
{
    TElementListColumns columns;
    // The last colon counts, so a name may hold one itself: "A:B: Label" gives "A:B" on the left
    // and "Label" on the right.
    const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
    columns.Left = colon < 0 ? entry : entry.left(colon);
    columns.Right = colon < 0 ? QString() : entry.mid(colon + 1).trimmed();
    columns.LeftX = left + 2;
    // With left 0 and width 300 the split is 180 and the right text starts at 185. With width 200
    // the split would be 80, under half the width, so it becomes 95 and the text starts at 100.
    int split = left + width - 120;
    if (split - left < width / 2)
        split = left + width / 2 - 5;
    columns.RightX = split + 5;
    return columns;
}

namespace {

// One entry of the element list, in its two columns: a selected one in the
// highlight colours, another in the window colours with its right column
// in the grey text colour.
void DrawElementListEntry(QPainter &painter, const QRect &row, const QString &entry, bool selected,
                          const QPalette &palette)
{
    painter.fillRect(row, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    const TElementListColumns columns = ElementListColumns(entry, row.left(), row.width());
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.setPen(text);
    // The rectangle ends where the right column starts, so a long name is clipped there instead of
    // running into the second text.
    painter.drawText(QRect(columns.LeftX, row.top(), columns.RightX - columns.LeftX, row.height()), flags,
                     columns.Left);
    painter.setPen(selected ? text : palette.color(QPalette::Disabled, QPalette::Text));
    // QRect::right() is left + width - 1, hence the + 1 to reach the row's full width.
    painter.drawText(QRect(columns.RightX, row.top(), row.right() + 1 - columns.RightX, row.height()), flags,
                     columns.Right);
}

class TElementListDelegate : public QAbstractItemDelegate
{
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        DrawElementListEntry(*painter, option.rect, index.data().toString(),
                             option.state.testFlag(QStyle::State_Selected), option.palette);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), ElementListRowHeight};
    }
};

// An entry of the element list: its object, and its text worked out when
// it is shown, so that a list of many elements costs only what is shown.
class TElementListItem : public QStandardItem
{
public:
    explicit TElementListItem(QObject *object) : m_object(object) {}
    QVariant data(int role) const override
    {
        // The guarded pointer turns null when the object is destroyed, so a stale entry hands out
        // a null object and, further down, an empty text.
        if (role == Qt::UserRole)
            return QVariant::fromValue<QObject *>(m_object.data());
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QStandardItem::data(role);
        if (const auto *element = qobject_cast<const TReportComponent *>(m_object))
            return ElementListElementEntry(element);
        if (const auto *band = qobject_cast<const TReportBand *>(m_object))
            return ElementListBandEntry(band);
        if (const auto *report = qobject_cast<const TQVReport *>(m_object))
            return ElementListReportEntry(report);
        return QString();
    }

private:
    QPointer<QObject> m_object;
};

} // namespace

QAbstractItemDelegate *NewElementListDelegate(QObject *parent)
{
    return new TElementListDelegate(parent);
}

void PaintElementListBox(QComboBox &list)
{
    QStylePainter painter(&list);
    QStyleOptionComboBox option;
    option.initFrom(&list);
    option.editable = false;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The style decides where the text area lies inside the frame and beside the button, so the
    // entry is drawn in that rectangle, not in the widget's own.
    const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
    if (list.currentIndex() >= 0)
        DrawElementListEntry(painter, field, list.currentText(), list.hasFocus(), list.palette());
}

QStandardItem *NewElementListItem(QObject *object)
{
    return new TElementListItem(object);
}

} // namespace qv
