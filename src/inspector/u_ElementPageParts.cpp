/*
 * Creates the groups, lists, combos, check boxes and colour pickers the dialog pages are made of,
 * and draws the line style list. A list from NewLineStyleList gets a delegate that hands each row
 * to PaintLineStyleItem, which turns the row number into a width and pen through LineFormOfIndex.
 * KeepPreviewInGroup attaches an event filter that resizes a preview with its group. Both helper
 * objects belong to the widget they serve and are deleted with it.
 */
#include "u_ElementPageParts.h"

#include "FormQVReportBase.h"
#include "u_Localization.h"
#include "u_ZQColorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>

namespace qv {

namespace {

// Asks m_color at each paint, so a changed colour shows at the next repaint without touching the
// items.
class TLineStyleDelegate : public QStyledItemDelegate
{
public:
    TLineStyleDelegate(QListWidget *list, std::function<TColor()> color)
        : QStyledItemDelegate(list), m_list(list), m_color(std::move(color))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        PaintLineStyleItem(*painter, option.rect, index.row(), index.data().toString(), m_color(),
                           selected && !m_list->hasFocus(), option.palette);
    }

private:
    QListWidget *m_list;
    std::function<TColor()> m_color;
};

// Places the preview whenever its group is resized.
class TPreviewPlacer : public QObject
{
public:
    TPreviewPlacer(QGroupBox *group, TPaintPanel *preview) : QObject(group), m_group(group), m_preview(preview) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A group of 200 by 110 gives a preview of 180 by 82.
        if (watched == m_group && event->type() == QEvent::Resize)
            m_preview->setGeometry(kGroupLeft, kGroupTop, m_group->width() - 2 * kGroupLeft,
                                   m_group->height() - kGroupTop - 10);
        return QObject::eventFilter(watched, event);
    }

private:
    QGroupBox *m_group;
    TPaintPanel *m_preview;
};

} // namespace

// Indexes 1 to 3 are their own widths; 4 draws 5 pixels, 5 is a dotted line one pixel high, and 0
// or any other index draws nothing.
TLineForm LineFormOfIndex(int index)
{
    switch (index) {
    case 1:
    case 2:
    case 3:
        return {index, ppSolid};
    case 4:
        return {5, ppSolid};
    case 5:
        return {1, ppDotted};
    default:
        return {0, ppSolid};
    }
}

void PaintLineStyleItem(QPainter &painter, const QRect &rect, int index, const QString &text, TColor color,
                        bool selectedUnfocused, const QPalette &palette)
{
    // The pen is changed below, so the painter's state is saved here and restored for the next
    // row.
    painter.save();
    painter.fillRect(rect, ToQColor(clWindow, palette));
    // In a row 100 wide the text column takes 60 and the line runs from 63 up to, not including,
    // 95.
    const int textWidth = int(std::lround(rect.width() * 0.6));
    painter.setPen(ToQColor(clWindowText, palette));
    painter.drawText(QRect(rect.left() + 3, rect.top(), textWidth - 3, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    const TLineForm form = LineFormOfIndex(index);
    const int x1 = rect.left() + textWidth + 3;
    const int x2 = rect.right() + 1 - 5;
    const QColor line = ToQColor(color, palette);
    // A row 20 high puts a 5 pixel line at offset 7; with width 0 the loop below draws nothing.
    const int top = rect.top() + (rect.height() - form.Width) / 2;
    for (int i = 0; i < form.Width; ++i) {
        if (form.Pen == ppSolid) {
            painter.fillRect(QRect(x1, top + i, x2 - x1, 1), line);
            continue;
        }
        for (int x = x1; x < x2; x += 2)
            painter.fillRect(QRect(x, top + i, 1, 1), line);
    }
    if (selectedUnfocused) {
        painter.setPen(QPen(ToQColor(clWindowText, palette), 1, Qt::DotLine));
        // The outline of drawRect reaches one pixel beyond the rectangle's size, so it is drawn
        // one smaller to stay inside the row.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

QListWidget *NewLineStyleList(QWidget *parent, const char *name, std::function<TColor()> color)
{
    auto *list = Named(new QListWidget(parent), name);
    for (const char *text : kLineStyleNames)
        list->addItem(TranslateText(QString::fromLatin1(text)));
    list->setItemDelegate(new TLineStyleDelegate(list, std::move(color)));
    list->setCurrentRow(0);
    return list;
}

QCheckBox *NewCheck(QWidget *parent, const char *name, const QString &text)
{
    return Named(new QCheckBox(text, parent), name);
}

QComboBox *NewCombo(QWidget *parent, const char *name, bool editable)
{
    auto *combo = Named(new QComboBox(parent), name);
    combo->setEditable(editable);
    return combo;
}

QGroupBox *NewGroup(QWidget *parent, const char *name, const QString &caption)
{
    return Named(new QGroupBox(caption, parent), name);
}

TZQColorPicker *NewColorPicker(QWidget *parent, const char *hint, bool none)
{
    auto *picker = new TZQColorPicker(parent);
    picker->setToolTip(QString::fromLatin1(hint));
    picker->SetColor(none ? clNone : clBlack);
    if (none)
        picker->OnGetDefaultColor = [](TColor &color) { color = clNone; };
    return picker;
}

void KeepPreviewInGroup(QGroupBox *group, TPaintPanel *preview)
{
    group->installEventFilter(new TPreviewPlacer(group, preview));
}

} // namespace qv
