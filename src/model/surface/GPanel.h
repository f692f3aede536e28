#pragma once
// TGradientPanel: a panel whose background is a two- or three-colour linear
// gradient, painted in bands sized so that each band differs from the next by
// about one colour level. The report's design surface derives from it. While
// Active is off it paints as a plain panel.

#include "u_BevelPanel.h"
#include "u_Color.h"
#include "u_Controls.h"

#include <algorithm>
#include <vector>

namespace qv {

// The bands of one gradient segment from `from` to `to` (plain RGB values)
// over `length` pixels; the last band may be empty. No bands for a length of
// 0 or less; one solid band when the two colours have the same RGB.
std::vector<TColorBand> SegmentBands(TColor from, TColor to, int length);

class TGradientPanel : public TBevelPanel<TControl>
{
    Q_OBJECT

public:
    explicit TGradientPanel(TComponent *owner);
    ~TGradientPanel() override;

    bool Active() const { return m_active; }
    void SetActive(bool value) { ChangeProperty(m_active, value); }
    TColor Color_1() const { return m_color1; }
    void SetColor_1(TColor value) { ChangeProperty(m_color1, value); }
    TColor Color_2() const { return m_color2; }
    void SetColor_2(TColor value) { ChangeProperty(m_color2, value); }
    TColor Color_3() const { return m_color3; }
    void SetColor_3(TColor value) { ChangeProperty(m_color3, value); }
    // Colours change from left to right; otherwise from top to bottom.
    bool Horizontal() const { return m_horizontal; }
    void SetHorizontal(bool value) { ChangeProperty(m_horizontal, value); }
    // The share of the first segment, kept to 1..100.
    int Percent() const { return m_percent; }
    void SetPercent(int value) { ChangeProperty(m_percent, std::clamp(value, 1, 100)); }
    // The painted area; a width or height below 1 means the client's.
    int FillWidth() const { return m_fillWidth; }
    void SetFillWidth(int value) { ChangeProperty(m_fillWidth, value); }
    int FillHeight() const { return m_fillHeight; }
    void SetFillHeight(int value) { ChangeProperty(m_fillHeight, value); }
    int FillStartTop() const { return m_fillStartTop; }
    void SetFillStartTop(int value) { ChangeProperty(m_fillStartTop, value); }
    int FillStartLeft() const { return m_fillStartLeft; }
    void SetFillStartLeft(int value) { ChangeProperty(m_fillStartLeft, value); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active = true;
    TColor m_color1 = clBtnFace;
    TColor m_color2 = clWhite;
    TColor m_color3 = clAqua;
    bool m_horizontal = true;
    int m_percent = 100;
    int m_fillWidth = 0;
    int m_fillHeight = 0;
    int m_fillStartTop = 0;
    int m_fillStartLeft = 0;
};

} // namespace qv
