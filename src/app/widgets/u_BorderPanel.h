#pragma once
// A panel whose own painting can be held back during bulk changes: between
// BeginUpdate and the matching EndUpdate it paints nothing (its children
// still paint), and the last EndUpdate repaints it.

#include "u_BevelPanel.h"

namespace qv {

class TBorderPanel : public TBevelPanel<QWidget>
{
public:
    explicit TBorderPanel(QWidget *parent = nullptr);

    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_updateCount = 0;
};

} // namespace qv
