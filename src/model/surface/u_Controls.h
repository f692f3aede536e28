#pragma once
// The controls of the design surface: shapes, panels, rulers, the sizing
// handle. They keep the shape of the platform's component and control
// classes, on top of QWidget:
//
// - TComponent: an owner that is separate from the Qt parent (the owner
//   frees its components when it goes; the Qt parent only shows them), and a
//   name that is a valid identifier, unique among the owner's components
//   regardless of case. A refused name raises EComponentError and keeps the
//   old name.
// - TControl: Left/Top/Width/Height and one virtual SetBounds that every move
//   and resize made through this interface goes through; Align, which places
//   the control along an edge of its parent's contents rectangle (or fills it)
//   whenever the parent or one of its aligned controls changes; a windowed
//   flag (windowed controls stand in their parent's z-order above all
//   controls that are not windowed, as on the platform); a logical cursor id;
//   a pop-up menu; single-handler events. Set the parent with SetParent and
//   the visibility with SetVisible, not with the QWidget calls, so that the
//   control keeps its visibility and z-order rules across parents.
// - The z-order of a parent's controls is the order of its child widgets,
//   bottom first (ControlsOf).
//
// A control shown along with its parent control leaves its first repaint to
// the parent's. Qt would list each such control as a widget of its own to
// repaint, and compares each one it lists with every sibling above it: the
// first paint of a band of n elements would cost n * n.
//
// Mouse and key handling goes through the virtual MouseDown, MouseMove,
// MouseUp, KeyDown, KeyUp and KeyPress: their base implementations are the
// platform's handling (click detection and the On... events); an override
// that does not call the base suppresses both. Property setters store through
// ChangeProperty, which runs the virtual PropertyChanged (a repaint) only
// when the value differs.
//
// Also here: the painting helpers the controls share (the platform's
// rectangles and line ends, colour bands) and the table of cursor pictures.

#include "u_Color.h"
#include "u_Exception.h"

#include <QCursor>
#include <QFlags>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class QPainter;

namespace qv {

// A rectangle as the platform gives it: Right and Bottom lie just outside.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect FromQRect(const QRect &rect)
    {
        return {rect.left(), rect.top(), rect.x() + rect.width(), rect.y() + rect.height()};
    }
    bool operator==(const TRect &) const = default;
};

// One band of a colour gradient: Length pixels from Start along the gradient.
struct TColorBand
{
    int Start = 0;
    int Length = 0;
    TColor Color = clBlack;
    bool operator==(const TColorBand &) const = default;
};

// Fills each band solid across `area`, the bands running along x when
// `alongX`, else along y, counted from the area's origin.
void PaintColorBands(QPainter &painter, const std::vector<TColorBand> &bands, bool alongX, const TRect &area);

// A line as the platform draws it: from `from` up to, but without, `to`.
// Pens wider than one pixel draw the whole segment with their own caps.
void DrawPlatformLine(QPainter &painter, QPoint from, QPoint to);

class EComponentError : public Exception
{
public:
    using Exception::Exception;
};

class TComponent
{
public:
    explicit TComponent(TComponent *owner);
    virtual ~TComponent();
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    TComponent *Owner() const { return m_owner; }
    int ComponentCount() const { return int(m_components.size()); }
    // The owned components in the order they were made.
    TComponent *Component(int index) const;
    // The owned component of that name, regardless of case; none for "".
    TComponent *FindComponent(const QString &name) const;

    QString Name() const { return m_name; }
    // Empty, or a letter or "_" followed by letters, digits and "_", not used
    // by another component of the same owner in any case.
    void SetName(const QString &name);

protected:
    // Frees the owned components, newest first. Controls call it before
    // their widget part goes, so that the components never see a half
    // destroyed owner.
    void DestroyComponents();

private:
    TComponent *m_owner;
    QString m_name;
    // The owned components by the number of their making, and the named
    // ones by their case-folded name: a lookup, an insertion and a removal
    // stay cheap however many components an owner has.
    std::map<quint64, TComponent *> m_components;
    QHash<QString, TComponent *> m_names;
    quint64 m_nextNumber = 0;
    quint64 m_number = 0; // under the owner
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};
using TShiftState = QFlags<TShiftStateFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// The state of the modifier keys and of the given mouse buttons.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// The button of a Qt button; false for a button without a counterpart.
bool ToMouseButton(Qt::MouseButton qtButton, TMouseButton &button);

// Logical cursor ids: the platform's standard cursors are negative, 0 is
// "the parent's cursor", positive ids are the program's own cursors, which
// start-up code registers with SetCursorImage.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

// The picture of a cursor id; an id without one gives the arrow.
QCursor CursorImage(TCursor cursor);
// Registers a program cursor; `draw` makes its picture at its first use.
void SetCursorImage(TCursor cursor, std::function<QCursor()> draw);

// The unit's process-wide state: the table of the program's own cursors.
void InitialiseControls();
void FinaliseControls();

class TControl : public QWidget, public TComponent
{
    Q_OBJECT

public:
    // A control made on its parent is a child from the start, which spares
    // Qt making it a window first; it enters the parent (EnterParent) once
    // its most derived class is made.
    TControl(TComponent *owner, bool windowed, QWidget *parent = nullptr);
    ~TControl() override;

    bool Windowed() const { return m_windowed; }

    // Reparents the control: it stays visible when Visible is set, a control
    // that is not windowed enters below its new siblings that are, and the
    // new parent's aligned controls are arranged again.
    void SetParent(QWidget *parent);

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
    void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
    void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
    void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
    // Every move and resize goes through here; negative sizes become 0.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return TRect::FromQRect(geometry()); }
    TRect ClientRect() const { return {0, 0, width(), height()}; }

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign value);

    bool Visible() const { return m_visible; }
    void SetVisible(bool value);

    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor value);

    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    // Top or bottom of the parent's z-order, among the controls of the same
    // kind (windowed or not).
    void BringToFront();
    void SendToBack();

    std::function<void(TControl *sender)> OnClick;
    std::function<void(TControl *sender)> OnDblClick;
    std::function<void(TControl *sender, TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(TControl *sender, TShiftState shift, int x, int y)> OnMouseMove;
    std::function<void(TControl *sender, TMouseButton button, TShiftState shift, int x, int y)> OnMouseUp;
    // Key is a Qt::Key; setting it to 0 swallows the key.
    std::function<void(TControl *sender, int &key, TShiftState shift)> OnKeyDown;
    std::function<void(TControl *sender, int &key, TShiftState shift)> OnKeyUp;
    // Key is the typed character; setting it to 0 swallows it.
    std::function<void(TControl *sender, QChar &key)> OnKeyPress;
    std::function<void(TControl *sender)> OnResize;
    std::function<void(TControl *sender)> OnEnter;
    std::function<void(TControl *sender)> OnExit;

protected:
    // What joining the parent it has brings: the control stays visible when
    // Visible is set, goes on top of its kind, and the parent's aligned
    // controls are arranged again.
    void EnterParent();

    // Stores a property's value; when it differs, PropertyChanged runs.
    template <class T> void ChangeProperty(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        PropertyChanged();
    }
    // What a changed property does: repaint. Descendants may hold it back.
    virtual void PropertyChanged() { update(); }

    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();
    virtual void DblClick();
    virtual void KeyDown(int &key, TShiftState shift);
    virtual void KeyUp(int &key, TShiftState shift);
    virtual void KeyPress(QChar &key);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool m_windowed;
    bool m_visible = true;
    bool m_clicked = false;
    // Shown (not counting the window system's hiding and showing again).
    bool m_shown = false;
    // Shown along with its parent control and not painted since: the
    // parent's repaint covers the control's own.
    bool m_paintsWithParent = false;
    TAlign m_align = alNone;
    TCursor m_cursor = crDefault;
    QPointer<QMenu> m_popupMenu;
};

// The controls among the parent's child widgets, in z-order, bottom first.
std::vector<TControl *> ControlsOf(const QWidget *parent);

} // namespace qv
