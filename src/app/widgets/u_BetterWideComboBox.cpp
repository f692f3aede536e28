/*
 * Each opening of the combo box measures its items anew and sets the minimum width of the list
 * before Qt shows it. While the list is open, a change of highlight replaces the hint label, which
 * appears only for text too wide for the popup. Closing the list or destroying the box removes the
 * hint.
 */
#include "u_BetterWideComboBox.h"
#include "u_Application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace qv {

TBetterWideComboBox::TBetterWideComboBox(QWidget *parent) : QComboBox(parent), m_dropDownWidth(width())
{
    connect(this, qOverload<int>(&QComboBox::highlighted), this, Guarded(this, &TBetterWideComboBox::ItemHighlighted));
}

TBetterWideComboBox::~TBetterWideComboBox()
{
    ReleaseHint();
}

void TBetterWideComboBox::SetDropDownWidth(int width)
{
    if (width == 0)
        width = this->width();
    if (width == m_dropDownWidth)
        return;
    m_dropDownWidth = width;
    view()->setMinimumWidth(width);
}

int TBetterWideComboBox::FittedDropDownWidth() const
{
    QString longest;
    for (int i = 0; i < count(); ++i) {
        const QString text = itemText(i);
        if (text.size() > longest.size())
            longest = text;
    }
    int fitted = QFontMetrics(QApplication::font()).horizontalAdvance(longest);
    fitted += count() > maxVisibleItems() ? 25 : 10;

    const QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        // Screen coordinates need not start at 0: on a screen at x 1920 that is 1280 wide, a box
        // at 3000 has 200 pixels of room. A box starting beyond the right edge has no room, and
        // the limit is then skipped.
        const int room = screen->availableGeometry().x() + screen->availableGeometry().width() - bottomLeft.x();
        if (fitted > room && room > 0)
            fitted = room;
    }

    fitted += m_extraDropDownWidth;
    // x() is relative to the parent, so a box at 50 in a parent 200 wide gets at most 150. For a
    // window x() is a screen position, hence the isWindow test.
    if (const QWidget *parent = parentWidget(); parent && !isWindow() && x() + fitted > parent->width())
        fitted = parent->width() - x();
    return fitted;
}

void TBetterWideComboBox::showPopup()
{
    // This replaces any width set earlier through SetDropDownWidth.
    SetDropDownWidth(FittedDropDownWidth());
    QComboBox::showPopup();
}

void TBetterWideComboBox::hidePopup()
{
    ReleaseHint();
    QComboBox::hidePopup();
}

void TBetterWideComboBox::ItemHighlighted(int index)
{
    ReleaseHint();
    QAbstractItemView *list = view();
    QWidget *popup = list->parentWidget();
    if (!popup || !popup->isVisible())
        return;
    const QRect itemRect = list->visualRect(model()->index(index, modelColumn(), rootModelIndex()));
    // A row scrolled out of view has no place to attach a hint to.
    if (!list->viewport()->rect().intersects(itemRect))
        return;

    const QString text = itemText(index);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text);
    const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int listWidth = popup->width();
    // With a popup of 200 and a scroll bar of 16, text up to 181 pixels counts as readable and 182
    // brings up the hint.
    if (textWidth <= listWidth - scrollBarWidth - 3)
        return;

    // Right-aligned over the list, just under the item, but no further than
    // 5 pixels below the list's bottom.
    const QPoint listOrigin = popup->mapToGlobal(QPoint(0, 0));
    const int textHeight = metrics.height();
    const int left = listOrigin.x() + listWidth - scrollBarWidth - textWidth;
    const int itemTop = list->viewport()->mapToGlobal(itemRect.topLeft()).y();
    const int top = std::min(itemTop + textHeight + 5, listOrigin.y() + popup->height() + 5);

    // The ToolTip flag makes the label a window of its own although it has a parent, so its
    // geometry is in screen coordinates.
    m_hint = new QLabel(text, this, Qt::ToolTip | Qt::FramelessWindowHint);
    m_hint->setAutoFillBackground(true);
    QPalette palette = m_hint->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
    m_hint->setPalette(palette);
    m_hint->setFont(font());
    m_hint->setContentsMargins(0, 0, 0, 0);
    m_hint->setGeometry(left, top, textWidth + 10, textHeight + 2);
    m_hint->show();
}

void TBetterWideComboBox::ReleaseHint()
{
    // The QPointer turns null by itself, so HintWindow reports no hint and a repeated call deletes
    // nothing.
    delete m_hint.data();
}

} // namespace qv
