#include "u_DeferredListCombo.h"

#include <QAbstractItemView>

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

} // namespace qv
