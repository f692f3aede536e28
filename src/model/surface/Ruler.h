#pragma once
// TRuler: a measuring scale beside the design surface: a big tick and a
// number at every unit, a middle tick at every half unit and small ticks at
// every tenth, an optional caption, a shaded end zone, an inverted span that
// marks the selection's extent and a line that follows the mouse. Dragging
// can roll the scale. The arithmetic of ticks, numbers and the caption is
// exposed as plain functions below.

#include "u_Color.h"
#include "u_Controls.h"

#include <QPoint>
#include <QString>
#include <algorithm>
#include <vector>

namespace qv {

enum TOrientation { orHoriz, orVert };
enum TCaptionAlign { caTopLeft, caBottomRight };
enum TNumberAlign { naCenter, naBottomRight, naTopLeft };
enum TTickAlign { taBottomRight, taTopLeft };
enum TFontRotation { fr0, fr90, fr180, fr270 };

// The limits of StartValue while the scale is rolled with the mouse.
struct TValRange
{
    bool MinValid = false;
    double Min = 0;
    bool MaxValid = false;
    double Max = 100.0;
};

enum TTickKind { tkBig, tkMiddle, tkSmall };

struct TRulerTick
{
    int Position = 0;
    TTickKind Kind = tkSmall;
    double Unit = 0; // the unit index a big tick stands for
    bool operator==(const TRulerTick &) const = default;
};

// A UnitSize below this paints no ticks: they would stand less than a tenth
// of a pixel apart.
inline constexpr double MinTickUnitSize = 1.0;

// The ticks of a ruler `length` pixels long whose start shows `startValue`
// units, with `unitSize` pixels per unit; the first lies up to a unit before
// the ruler's start.
std::vector<TRulerTick> RulerTicks(double startValue, double unitSize, int length);

// The number of a big tick as shown: unit x unitPrice with `precision`
// decimals in the user's locale, without group separators.
QString RulerNumberText(double unit, double unitPrice, int precision);

// The top-left corner of the unrotated text cell of a number at tick
// position o: w the text's width, t the height of "0", indent the
// NumberIndent.
QPoint NumberPoint(TOrientation orientation, TNumberAlign align, TFontRotation rotation, int o, int w, int t,
                   int indent);

// The same for the caption of a ruler of the given size.
QPoint CaptionPoint(TOrientation orientation, TCaptionAlign align, TFontRotation rotation, int w, int t, int indent1,
                    int indent2, int width, int height);

class TRuler : public TControl
{
    Q_OBJECT

public:
    explicit TRuler(TComponent *owner);
    ~TRuler() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value) { ChangeProperty(m_caption, value); }
    TCaptionAlign CaptionAlign() const { return m_captionAlign; }
    void SetCaptionAlign(TCaptionAlign value) { ChangeProperty(m_captionAlign, value); }
    int CaptionIndent1() const { return m_captionIndent1; }
    void SetCaptionIndent1(int value) { ChangeProperty(m_captionIndent1, value); }
    int CaptionIndent2() const { return m_captionIndent2; }
    void SetCaptionIndent2(int value) { ChangeProperty(m_captionIndent2, value); }
    TColor Color() const { return m_color; }
    void SetColor(TColor value) { ChangeProperty(m_color, value); }
    TColor Color2() const { return m_color2; }
    void SetColor2(TColor value) { ChangeProperty(m_color2, value); }
    // The shaded zone at the right end; negative values become 0.
    int Color2Width() const { return m_color2Width; }
    void SetColor2Width(int value) { ChangeProperty(m_color2Width, std::max(0, value)); }
    // The setters invalidate the ruler only while this is set.
    bool EnableRepaint() const { return m_enableRepaint; }
    void SetEnableRepaint(bool value) { ChangeProperty(m_enableRepaint, value); }
    TFontRotation FontRotation() const { return m_fontRotation; }
    void SetFontRotation(TFontRotation value) { ChangeProperty(m_fontRotation, value); }
    TNumberAlign NumberAlign() const { return m_numberAlign; }
    void SetNumberAlign(TNumberAlign value) { ChangeProperty(m_numberAlign, value); }
    int NumberIndent() const { return m_numberIndent; }
    void SetNumberIndent(int value) { ChangeProperty(m_numberIndent, value); }
    // Only stored: the caller sizes the ruler and picks the rotation.
    TOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TOrientation value) { ChangeProperty(m_orientation, value); }
    bool RollEnabled() const { return m_rollEnabled; }
    void SetRollEnabled(bool value) { ChangeProperty(m_rollEnabled, value); }
    TValRange &RollLimits() { return m_rollLimits; }
    double StartValue() const { return m_startValue; }
    void SetStartValue(double value) { ChangeProperty(m_startValue, value); }
    TTickAlign TickAlign() const { return m_tickAlign; }
    void SetTickAlign(TTickAlign value) { ChangeProperty(m_tickAlign, value); }
    TColor TickColor() const { return m_tickColor; }
    void SetTickColor(TColor value) { ChangeProperty(m_tickColor, value); }
    // Tick lengths in percent of the ruler's thickness.
    int TickSizeBig() const { return m_tickSizeBig; }
    void SetTickSizeBig(int value) { ChangeProperty(m_tickSizeBig, value); }
    int TickSizeMiddle() const { return m_tickSizeMiddle; }
    void SetTickSizeMiddle(int value) { ChangeProperty(m_tickSizeMiddle, value); }
    int TickSizeSmall() const { return m_tickSizeSmall; }
    void SetTickSizeSmall(int value) { ChangeProperty(m_tickSizeSmall, value); }
    // Pixels per unit; below MinTickUnitSize no ticks, at 0 or below no rolling.
    double UnitSize() const { return m_unitSize; }
    void SetUnitSize(double value) { ChangeProperty(m_unitSize, value); }
    double UnitPrice() const { return m_unitPrice; }
    void SetUnitPrice(double value) { ChangeProperty(m_unitPrice, value); }
    // Decimals of the numbers; negative values become 0.
    int UnitPrecision() const { return m_unitPrecision; }
    void SetUnitPrecision(int value) { ChangeProperty(m_unitPrecision, std::max(0, value)); }
    bool TrackMouse() const { return m_trackMouse; }
    void SetTrackMouse(bool value) { ChangeProperty(m_trackMouse, value); }
    TColor MouseTickColor() const { return m_mouseTickColor; }
    void SetMouseTickColor(TColor value) { ChangeProperty(m_mouseTickColor, value); }

    // The inverted span, in pixels along the ruler; a length of 0 hides it,
    // negative lengths become 0.
    int SelectionStart() const { return m_selectionStart; }
    void SetSelectionStart(int value);
    int SelectionLength() const { return m_selectionLength; }
    void SetSelectionLength(int value);
    // The mouse line, in pixels along the ruler; -2 puts it out of sight.
    int MousePosition() const { return m_mousePosition; }
    void SetMousePosition(int value);
    bool Rolling() const { return m_rolling; }

    // Holds back repainting until as many UnlockCanvas calls have come; the
    // last one repaints.
    void LockCanvas();
    void UnlockCanvas();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Pressing remembers the point and, with RollEnabled, starts rolling; it
    // fires no OnMouseDown. Releasing ends rolling with OnClick and fires no
    // OnMouseUp.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void PropertyChanged() override;

private:
    void Invalidate();

    QString m_caption;
    TCaptionAlign m_captionAlign = caTopLeft;
    int m_captionIndent1 = 0;
    int m_captionIndent2 = 0;
    TColor m_color = clYellow;
    TColor m_color2 = clBlack;
    int m_color2Width = 0;
    bool m_enableRepaint = true;
    TFontRotation m_fontRotation = fr0;
    TNumberAlign m_numberAlign = naCenter;
    int m_numberIndent = 0;
    TOrientation m_orientation = orHoriz;
    bool m_rollEnabled = false;
    TValRange m_rollLimits;
    double m_startValue = 0;
    TTickAlign m_tickAlign = taBottomRight;
    TColor m_tickColor = clBlack;
    int m_tickSizeBig = 45;
    int m_tickSizeMiddle = 35;
    int m_tickSizeSmall = 15;
    double m_unitSize = 50.0;
    double m_unitPrice = 1.0;
    int m_unitPrecision = 0;
    bool m_trackMouse = true;
    TColor m_mouseTickColor = clRed;

    int m_selectionStart = 0;
    int m_selectionLength = 0;
    int m_mousePosition = -1;
    bool m_rolling = false;
    int m_rollPosition = 0;
    int m_lockCount = 0;
};

} // namespace qv
