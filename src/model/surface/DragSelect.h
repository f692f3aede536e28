#pragma once
// TDragSelect: the rubber band of the design surface. While the left button
// is dragged over its target it shows a rectangle, a line, a solid outline or
// an ellipse outline on the overlay of its base control, and when the button
// comes up it reports the final rectangle. It watches the target's mouse
// through an event filter and can also be driven directly. While a band is
// being drawn, Shift and Ctrl reshape it at once, wherever the keyboard
// focus is.
//
// Points given to StartSelection and UpdateSelection are in the coordinates
// of the target's parent; the reported rectangle is in the target's. The
// target's own mouse events give points in its own coordinates, which agree
// for a target at its parent's origin; a band of the surface drives the
// selection itself and draws "on the screen", the surface being the base.

#include "u_Controls.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>

namespace qv {

enum TDSType { dsRect, dsLine, dsSolidRect, dsOval };
enum TDragConstraint { dcTop = 0x1, dcLeft = 0x2, dcBottom = 0x4, dcRight = 0x8 };
using TDragConstraints = QFlags<TDragConstraint>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TDragConstraints)

// The band from `start` to `current`. dsLine gives the two end points as
// they are (Left, Top the start); the other types a normalised rectangle kept
// inside `limits` on the sides `constraints` names.
struct TBandInput
{
    TDSType Type = dsRect;
    QPoint Start;
    QPoint Current;
    bool Shift = false;
    bool ConstrainWhenShiftPressed = true;
    TDragConstraints Constraints;
    TRect Limits;
};
TRect ComputeBand(const TBandInput &input);

class TDragSelect : public QObject, public TComponent
{
    Q_OBJECT

public:
    explicit TDragSelect(TComponent *owner);
    ~TDragSelect() override;

    // For dsRect the number of nested rectangles.
    int LineWidth() const { return m_lineWidth; }
    void SetLineWidth(int value) { m_lineWidth = value; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    bool ConstrainWhenShiftPressed() const { return m_constrainWhenShiftPressed; }
    void SetConstrainWhenShiftPressed(bool value) { m_constrainWhenShiftPressed = value; }
    // The band goes on the overlay of the base control either way; on the
    // "screen" the points are taken as the base's own.
    bool DrawRectOnScreenCanvas() const { return m_drawRectOnScreenCanvas; }
    void SetDrawRectOnScreenCanvas(bool value) { m_drawRectOnScreenCanvas = value; }
    TDSType SelectType() const { return m_selectType; }
    void SetSelectType(TDSType value) { m_selectType = value; }
    QWidget *TargeTControl() const { return m_target; }
    void SetTargeTControl(QWidget *value);
    // The control drawn on; the target when none.
    QWidget *BaseDrawControl() const { return m_base; }
    void SetBaseDrawControl(QWidget *value) { m_base = value; }
    TDragConstraints DragConstraints() const { return m_dragConstraints; }
    void SetDragConstraints(TDragConstraints value) { m_dragConstraints = value; }

    std::function<void(TDragSelect *sender, const TRect &selRect)> OnSelect;

    bool Selecting() const { return m_selecting; }
    // The band as last computed.
    TRect SelRect() const { return m_band; }

    void StartSelection(int x, int y);
    void UpdateSelection(int x, int y);
    void FinishSelection();
    void CancelSelection();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class TKeyWatcher;

    QWidget *DrawControl() const;
    TRect Limits() const;
    void Compute();
    void Draw();
    void Erase();
    void Redraw();
    void WatchKeys(bool on);

    int m_lineWidth = 2;
    bool m_enabled = true;
    bool m_constrainWhenShiftPressed = true;
    bool m_drawRectOnScreenCanvas = false;
    TDSType m_selectType = dsRect;
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_base;
    TDragConstraints m_dragConstraints;

    bool m_selecting = false;
    bool m_shift = false;
    QPoint m_start;
    QPoint m_current;
    TRect m_band;
    std::unique_ptr<TKeyWatcher> m_keyWatcher;
};

} // namespace qv
