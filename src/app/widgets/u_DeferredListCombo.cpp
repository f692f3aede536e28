#include "u_DeferredListCombo.h"

#include <QAbstractItemView>
#include <QEvent>

#include <utility>

namespace qv {

void TDeferredListCombo::SetListSetup(std::function<void(QComboBox &)> setup)
{
    m_listSetup = std::move(setup);
    if (m_listShown && m_listSetup)
        std::exchange(m_listSetup, {})(*this);
}

bool TDeferredListCombo::ListDroppedDown() const
{
    return m_listShown && view()->isVisible();
}

void TDeferredListCombo::showPopup()
{
    m_listShown = true;
    if (m_listSetup)
        std::exchange(m_listSetup, {})(*this);
    QComboBox::showPopup();
}

void TDeferredListCombo::changeEvent(QEvent *event)
{
    // Before the box first shows, Qt's own handling of a new font would make
    // the list to give it the font, which a list made later takes from the
    // box; the box's size is measured again as it first shows (as long as it
    // adjusts to its contents then), and its edit box is placed as it is
    // sized.
    if (event->type() == QEvent::FontChange && !m_listShown && !m_boxShown &&
        sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void TDeferredListCombo::showEvent(QShowEvent *event)
{
    m_boxShown = true;
    QComboBox::showEvent(event);
}

} // namespace qv
