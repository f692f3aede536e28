/*
 * Counts nested update blocks and skips the panel's own painting while the count is above zero.
 */
#include "u_BorderPanel.h"

namespace qv {

TBorderPanel::TBorderPanel(QWidget *parent) : TBevelPanel<QWidget>(parent) {}

void TBorderPanel::EndUpdate()
{
    if (--m_updateCount > 0)
        return;
    // A surplus EndUpdate would otherwise leave -1 and defeat the next BeginUpdate.
    m_updateCount = 0;
    update();
}

void TBorderPanel::paintEvent(QPaintEvent *event)
{
    if (m_updateCount > 0)
        return;
    TBevelPanel<QWidget>::paintEvent(event);
}

} // namespace qv
