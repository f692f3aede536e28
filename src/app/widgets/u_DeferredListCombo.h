#pragma once
// A combo box whose drop-down list its owner sets up when it first drops
// down. The list is a window of its own, with its view and scrollers; Qt
// makes it with the first delegate or width set on it, so a box that sets
// them at once pays for a list that may never show. Qt also makes it on every
// change of the box's font, to give it the font; until the box first shows,
// this box leaves the list to take the font when it is made.

#include <QComboBox>

#include <functional>

namespace qv {

class TDeferredListCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;

    // Runs setup on the box just before its list first drops down; at once
    // when it has dropped down already.
    void SetListSetup(std::function<void(QComboBox &)> setup);

    // Whether the list is dropped down now; asks without making it.
    bool ListDroppedDown() const;

    void showPopup() override;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::function<void(QComboBox &)> m_listSetup;
    bool m_listShown = false;
    bool m_boxShown = false;
};

} // namespace qv
