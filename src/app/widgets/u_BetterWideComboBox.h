#pragma once
// A combo box whose drop-down list is as wide as its longest item, and which
// shows the whole text of a highlighted item that is still too wide to read
// in a hint window over the list.

#include <QComboBox>
#include <QPointer>

#include <QLabel>

namespace qv {

class TBetterWideComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TBetterWideComboBox(QWidget *parent = nullptr);
    ~TBetterWideComboBox() override;

    // The width of the open list in pixels. The list is never narrower than
    // the control itself.
    int DropDownWidth() const { return m_dropDownWidth; }
    // 0 means the control's width.
    void SetDropDownWidth(int width);
    // Added to the fitted width.
    int ExtraDropDownWidth() const { return m_extraDropDownWidth; }
    void SetExtraDropDownWidth(int width) { m_extraDropDownWidth = width; }

    // The width the list is fitted to when it opens: the longest item (most
    // characters) measured in the application font, plus room for a scroll
    // bar when the items outnumber maxVisibleItems, kept inside the screen
    // and the parent.
    int FittedDropDownWidth() const;

    // The hint over an over-wide highlighted item; null while none shows.
    QLabel *HintWindow() const { return m_hint; }

    // Fits the list, then opens it.
    void showPopup() override;
    // Closes the hint with the list.
    void hidePopup() override;

private:
    void ItemHighlighted(int index);
    void ReleaseHint();

    int m_dropDownWidth = 0;
    int m_extraDropDownWidth = 0;
    QPointer<QLabel> m_hint;
};

} // namespace qv
