/*
 * Provides a tree of named components that own each other, and a control class that puts such
 * components on top of QWidget. A component registers with its owner under a running number and,
 * once named, under a case-folded key; destroying the owner destroys what it owns. Qt events enter
 * TControl through the overridden event methods, become calls of virtual methods such as
 * MouseDown, and end in the On... callbacks. A TAlignKeeper attached to a parent lays out its
 * aligned controls, driven by the parent's events and by changes to the controls themselves.
 * Program cursors can be registered only between InitialiseControls and FinaliseControls.
 */
#include "u_Controls.h"

#include "u_Localization.h"
#include "u_Numeric.h"
#include "u_Text.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qv {

namespace {

// Accepts ASCII letters, digits and underscores with no digit in front: "a1" passes, "1a" and the
// empty string do not.
bool IsValidIdent(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// A name's key in its owner's index: the name case-folded. Valid names are
// ASCII, where folding is lowering A-Z, done here without the general
// folding's cost.
QString NameKey(const QString &name)
{
    const auto isUpper = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    // SetName refuses such names, but FindComponent may be asked for any text.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x80; }))
        return name.toCaseFolded();
    // A name already in lower case is returned as it is, sharing its data instead of building a
    // new string.
    if (std::none_of(name.begin(), name.end(), isUpper))
        return name;
    QString key = name;
    for (QChar &c : key)
        if (isUpper(c))
            c = QChar(c.unicode() + (u'a' - u'A'));
    return key;
}

} // namespace

TComponent::TComponent(TComponent *owner) : m_owner(owner)
{
    if (m_owner) {
        // Numbers rise with each new component, so the owner's map is in order of creation and the
        // destructor can find its entry without a search.
        m_number = m_owner->m_nextNumber++;
        m_owner->m_components.emplace(m_number, this);
    }
}

TComponent::~TComponent()
{
    // Owned components go first, while this one is still registered with its own owner. m_owner is
    // null here when the owner itself is doing the deleting, and then there is nothing to
    // unregister.
    DestroyComponents();
    if (m_owner) {
        m_owner->m_components.erase(m_number);
        if (!m_name.isEmpty())
            m_owner->m_names.remove(NameKey(m_name));
    }
}

void TComponent::DestroyComponents()
{
    // A component may free others of this owner (its Qt children) as it goes.
    while (!m_components.empty()) {
        // The end is looked up anew on each pass, since deleting one component may have removed
        // others from the map.
        const auto newest = std::prev(m_components.end());
        TComponent *component = newest->second;
        // The entry is removed and the owner cleared before the delete, so the component's
        // destructor does not reach back into this map.
        m_components.erase(newest);
        component->m_owner = nullptr;
        delete component;
    }
    // Components deleted above had no owner left to take their names out of, so the index is
    // emptied here.
    m_names.clear();
}

// The index is a position, not the component's number: if 4, 5 and 6 were created and 5 is gone,
// index 1 gives 6. Reaching it walks the map from the start, so the cost grows with the index.
TComponent *TComponent::Component(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw std::out_of_range("component index");
    return std::next(m_components.begin(), index)->second;
}

TComponent *TComponent::FindComponent(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // An unknown name yields a null pointer, and letter case does not matter.
    return m_names.value(NameKey(name));
}

// All checks come before the first change, so a refused name leaves both the component and the
// owner's index as they were. An empty name is allowed and simply is not indexed. Without an owner
// there is nothing to clash with, so only the spelling is checked.
void TComponent::SetName(const QString &name)
{
    if (name == m_name)
        return;
    if (!name.isEmpty() && !IsValidIdent(name))
        throw EComponentError(FormatText(TranslateText(QStringLiteral("'%s' is not a valid component name")), {name}));
    if (m_owner) {
        const TComponent *other = m_owner->FindComponent(name);
        // Finding itself is no clash, which permits a change of case alone, such as "Edit1" to
        // "EDIT1".
        if (other && other != this)
            throw EComponentError(
                FormatText(TranslateText(QStringLiteral("A component named %s already exists")), {name}));
        // The old key must go before the new one is added: after a change of case both are equal,
        // and the reverse order would delete the fresh entry.
        if (!m_name.isEmpty())
            m_owner->m_names.remove(NameKey(m_name));
        if (!name.isEmpty())
            m_owner->m_names.insert(NameKey(name), this);
    }
    m_name = name;
}

// Band starts are offsets from the area's left or top edge. Bands are painted in list order, so a
// later one covers an earlier one where they overlap.
void PaintColorBands(QPainter &painter, const std::vector<TColorBand> &bands, bool alongX, const TRect &area)
{
    for (const TColorBand &band : bands) {
        if (band.Length <= 0)
            continue;
        const QColor color = ToQColor(band.Color);
        if (alongX)
            painter.fillRect(area.Left + band.Start, area.Top, band.Length, area.Height(), color);
        else
            painter.fillRect(area.Left, area.Top + band.Start, area.Width(), band.Length, color);
    }
}

// Draws a thin line without its end point, whatever cap the pen has: from (10, 0) to (10, 7) it
// paints rows 0 to 6. Equal points paint nothing. Pens wider than 1 go straight to Qt with their
// own cap.
void DrawPlatformLine(QPainter &painter, QPoint from, QPoint to)
{
    const QPen pen = painter.pen();
    if (pen.widthF() > 1) {
        painter.drawLine(from, to);
        return;
    }
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    // The longer axis decides the number of pixels. From (0, 0) to (10, 4) that is 10, and one
    // step back from the end gives (9, 4).
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0)
        return;
    // The last point before `to`, with both ends drawn.
    const QPoint last(to.x() - RoundHalfEven(double(dx) / steps), to.y() - RoundHalfEven(double(dy) / steps));
    QPen bothEnds = pen;
    // A square cap makes Qt paint the last point as well, so the shortened line ends exactly
    // there.
    bothEnds.setCapStyle(Qt::SquareCap);
    painter.setPen(bothEnds);
    painter.drawLine(from, last);
    // The caller's pen is put back, because callers draw many lines with one setting.
    painter.setPen(pen);
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

// ---- cursors ----

namespace {

// A program cursor: how it is drawn, and the picture once it is.
struct TOwnCursor
{
    std::function<QCursor()> Draw;
    std::optional<QCursor> Image;
};

// Null until InitialiseControls and again after FinaliseControls, so users must test it before
// looking inside. Holding the map by pointer lets the cursor pictures be released at a chosen
// moment instead of at static destruction.
std::unique_ptr<std::map<TCursor, TOwnCursor>> &OwnCursors()
{
    static std::unique_ptr<std::map<TCursor, TOwnCursor>> cursors;
    return cursors;
}

Qt::CursorShape StandardCursorShape(TCursor cursor)
{
    switch (cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    // Numbers without a shape of their own, crDefault included, show the arrow.
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

QCursor CursorImage(TCursor cursor)
{
    // Only positive numbers are looked up among the program's cursors; one that was not registered
    // falls through to the standard shapes.
    if (cursor > 0 && OwnCursors()) {
        const auto found = OwnCursors()->find(cursor);
        if (found != OwnCursors()->end()) {
            TOwnCursor &own = found->second;
            // The picture is made on first use and kept, so the drawing function runs once per
            // registration.
            if (!own.Image)
                own.Image = own.Draw();
            return *own.Image;
        }
    }
    return QCursor(StandardCursorShape(cursor));
}

// Registering a number again discards its old picture, and the next CursorImage call draws the new
// one. A control that already shows the old cursor keeps it until its SetCursor is called again.
// Without the table the call does nothing.
void SetCursorImage(TCursor cursor, std::function<QCursor()> draw)
{
    if (OwnCursors())
        (*OwnCursors())[cursor] = {std::move(draw), std::nullopt};
}

// A repeated call starts with an empty table and drops the cursors registered so far.
void InitialiseControls()
{
    OwnCursors() = std::make_unique<std::map<TCursor, TOwnCursor>>();
}

void FinaliseControls()
{
    OwnCursors().reset();
}

// ---- alignment ----

namespace {

// Arranges the aligned controls of one parent whenever the parent's size or
// contents rectangle changes or one of its children goes; lives as a child
// of the parent.
class TAlignKeeper : public QObject
{
public:
    explicit TAlignKeeper(QWidget *parent) : QObject(parent), m_parent(parent) { parent->installEventFilter(this); }

    // The parent's keeper; none while no control was aligned on it.
    static TAlignKeeper *Find(const QWidget *parent)
    {
        // The class has no Q_OBJECT macro, so the keeper is recognised with dynamic_cast rather
        // than qobject_cast.
        for (QObject *child : parent->children())
            if (auto *keeper = dynamic_cast<TAlignKeeper *>(child))
                return keeper;
        return nullptr;
    }

    // Creates the keeper on first need; Qt deletes it together with the parent.
    static TAlignKeeper *Of(QWidget *parent)
    {
        TAlignKeeper *keeper = Find(parent);
        return keeper ? keeper : new TAlignKeeper(parent);
    }

    void Realign();

protected:
    // A filter sees the event before the widget does, so on a resize the aligned children are
    // already in place when the parent's OnResize runs. Returning false lets the parent handle the
    // event as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_parent) {
            switch (event->type()) {
            case QEvent::Resize:
            case QEvent::ContentsRectChange:
            case QEvent::ChildRemoved:
                Realign();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    QWidget *m_parent;
    bool m_aligning = false;
};

// Gives each edge in turn a strip of what is left, and the client controls the remainder. In a 200
// by 100 parent, a top control 20 high takes the full width, a left control 30 wide then gets
// height 80, and a client control gets 170 by 80 at (30, 20). Several client controls all receive
// that same rectangle.
void TAlignKeeper::Realign()
{
    // SetBounds on an aligned control calls back into this method; the flag ends that recursion at
    // once.
    if (m_aligning)
        return;
    m_aligning = true;
    const QRect contents = m_parent->contentsRect();
    TRect rest = TRect::FromQRect(contents);
    const std::vector<TControl *> controls = ControlsOf(m_parent);
    for (const TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl *> aligned;
        for (TControl *control : controls)
            if (control->Align() == align && control->Visible())
                aligned.push_back(control);
        // Controls of one edge keep their order along it; ties keep the z-order.
        std::stable_sort(aligned.begin(), aligned.end(), [align](TControl *a, TControl *b) {
            switch (align) {
            case alTop:
                return a->Top() < b->Top();
            case alBottom:
                // For the bottom and right edges the control reaching furthest out comes first, so
                // it stays nearest the edge.
                return a->Top() + a->Height() > b->Top() + b->Height();
            case alLeft:
                return a->Left() < b->Left();
            case alRight:
                return a->Left() + a->Width() > b->Left() + b->Width();
            default:
                return false;
            }
        });
        for (TControl *control : aligned) {
            // The remainder can become negative when the strips exceed the parent: two top
            // controls of 60 in a height of 100 leave -20, which counts as 0.
            const int width = std::max(0, rest.Width());
            const int height = std::max(0, rest.Height());
            switch (align) {
            case alTop:
                control->SetBounds(rest.Left, rest.Top, width, control->Height());
                rest.Top += control->Height();
                break;
            case alBottom:
                control->SetBounds(rest.Left, rest.Bottom - control->Height(), width, control->Height());
                rest.Bottom -= control->Height();
                break;
            case alLeft:
                control->SetBounds(rest.Left, rest.Top, control->Width(), height);
                rest.Left += control->Width();
                break;
            case alRight:
                control->SetBounds(rest.Right - control->Width(), rest.Top, control->Width(), height);
                rest.Right -= control->Width();
                break;
            default:
                control->SetBounds(rest.Left, rest.Top, width, height);
                break;
            }
        }
    }
    m_aligning = false;
}

void RealignParentOf(const TControl *control)
{
    // A control without a parent has nothing to be aligned to; for others the keeper is created if
    // this is the first call.
    if (QWidget *parent = control->parentWidget())
        TAlignKeeper::Of(parent)->Realign();
}

// Windowed controls, and widgets that are not controls at all, stand above
// every control that is not windowed.
bool IsWindowed(const QWidget *widget)
{
    if (auto *control = dynamic_cast<const TControl *>(widget))
        return control->Windowed();
    return true;
}

// Every control enters its parent on top of its kind (SetParent), so the
// windowed siblings stand in one run at the top of the z-order: the lowest
// of them is found from the top, past the windowed ones only, and a control
// added on top of many elements costs what it costs on an empty band.
QWidget *LowestWindowedSibling(const QWidget *widget)
{
    // Qt keeps child widgets in z-order with the topmost last, so walking backwards goes from top
    // to bottom. The widget must have a parent.
    const QObjectList &children = widget->parentWidget()->children();
    QWidget *lowest = nullptr;
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        auto *sibling = qobject_cast<QWidget *>(*child);
        if (!sibling || sibling == widget || sibling->isWindow())
            continue;
        // The run of windowed siblings ends here, so nothing further down needs to be looked at.
        if (!IsWindowed(sibling))
            break;
        lowest = sibling;
    }
    return lowest;
}

} // namespace

// Lists direct children only, from the bottom of the z-order to the top. The list is a copy, so
// the order of the children may change while a caller goes through it.
std::vector<TControl *> ControlsOf(const QWidget *parent)
{
    std::vector<TControl *> controls;
    if (!parent)
        return controls;
    for (QObject *child : parent->children())
        if (auto *control = dynamic_cast<TControl *>(child))
            controls.push_back(control);
    return controls;
}

// ---- TControl ----

TControl::TControl(TComponent *owner, bool windowed, QWidget *parent)
    : QWidget(parent), TComponent(owner), m_windowed(windowed)
{
    // Starts empty instead of with the size Qt gives a new widget.
    setGeometry(0, 0, 0, 0);
    // Without tracking, Qt reports moves only while a button is held, and MouseMove would miss
    // plain hovering.
    setMouseTracking(true);
}

TControl::~TControl()
{
    // Owned components are destroyed while this object is still a full TControl; the call in the
    // base destructor then finds none left.
    DestroyComponents();
}

// The old parent needs no call here: losing the child sends it ChildRemoved, and its keeper, if it
// has one, closes the gap.
void TControl::SetParent(QWidget *parent)
{
    if (parent == parentWidget())
        return;
    setParent(parent);
    if (parent)
        EnterParent();
}

void TControl::EnterParent()
{
    BringToFront();
    // Qt hides a widget when its parent changes, so a control meant to be visible has to be shown
    // again.
    if (m_visible)
        QWidget::setVisible(true);
    if (m_align != alNone)
        RealignParentOf(this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    const QRect bounds(left, top, std::max(0, width), std::max(0, height));
    // Unchanged bounds end here, so a layout that is already right causes no further work.
    if (bounds == geometry())
        return;
    const bool resized = bounds.size() != size();
    setGeometry(bounds);
    // A hidden widget hears of its new size only once it is shown; its
    // aligned controls take the size now, so that what is measured before
    // the show (a report read and laid out before its window appears) is
    // already true.
    if (resized && !isVisible())
        if (TAlignKeeper *keeper = TAlignKeeper::Find(this))
            keeper->Realign();
    // An aligned control is put back at its edge, but the size it chose across that edge counts: a
    // top control made taller pushes the others down.
    if (m_align != alNone)
        RealignParentOf(this);
}

void TControl::SetAlign(TAlign value)
{
    if (value == m_align)
        return;
    m_align = value;
    // Also done when the new value is alNone: the control keeps its bounds, and its siblings take
    // over the space.
    RealignParentOf(this);
}

void TControl::SetVisible(bool value)
{
    if (value == m_visible)
        return;
    m_visible = value;
    // Without a parent the wish is only stored, since showing the widget would open it as a window
    // of its own; EnterParent applies it later.
    if (parentWidget())
        QWidget::setVisible(value);
    if (m_align != alNone)
        RealignParentOf(this);
}

void TControl::SetCursor(TCursor value)
{
    m_cursor = value;
    // With no cursor of its own, the widget shows that of its parent.
    if (value == crDefault)
        unsetCursor();
    else
        setCursor(CursorImage(value));
}

void TControl::BringToFront()
{
    if (!parentWidget())
        return;
    // Qt finds the widget among all its siblings to raise it; a control
    // that just entered its parent is on top already.
    if (parentWidget()->children().constLast() != this)
        raise();
    // A control that is not windowed goes directly beneath the lowest windowed sibling. With A
    // plain and W1, W2 windowed, raising A gives W1, W2, A, and this step restores A, W1, W2.
    if (!m_windowed)
        if (QWidget *windowed = LowestWindowedSibling(this))
            stackUnder(windowed);
}

// A plain control goes to the very bottom, but a windowed one only to the bottom of the windowed
// run. If it is the only windowed one, it is raised, which keeps it above the plain controls.
void TControl::SendToBack()
{
    if (!parentWidget())
        return;
    if (!m_windowed) {
        lower();
        return;
    }
    if (QWidget *windowed = LowestWindowedSibling(this))
        stackUnder(windowed);
    else
        raise();
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The second press of a double click does not arm a click, so a double click yields one Click
    // and one DblClick. An override that does not call this method gets no Click from MouseUp.
    if (button == mbLeft && !(shift & ssDouble))
        m_clicked = true;
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && m_clicked) {
        // Cleared before Click runs, so a handler that starts another event loop cannot meet a
        // stale flag.
        m_clicked = false;
        // A release outside the control cancels the click, but OnMouseUp below is still called.
        if (rect().contains(x, y))
            Click();
    }
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

// The key is passed by reference: a handler that sets it to 0 stops all further handling in
// keyPressEvent.
void TControl::KeyDown(int &key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TControl::KeyUp(int &key, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TControl::KeyPress(QChar &key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

// Returns false for any other button and leaves the output unset, so callers must not read it
// then; they hand the event to QWidget.
bool ToMouseButton(Qt::MouseButton qtButton, TMouseButton &button)
{
    switch (qtButton) {
    case Qt::LeftButton:
        button = mbLeft;
        return true;
    case Qt::RightButton:
        button = mbRight;
        return true;
    case Qt::MiddleButton:
        button = mbMiddle;
        return true;
    default:
        return false;
    }
}

void TControl::mousePressEvent(QMouseEvent *event)
{
    TMouseButton button;
    if (!ToMouseButton(event->button(), button))
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    MouseDown(button, ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
}

// Qt sends this in place of the second press, so MouseDown is called from here too, after DblClick
// and marked with ssDouble.
void TControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    TMouseButton button;
    if (!ToMouseButton(event->button(), button))
        return QWidget::mouseDoubleClickEvent(event);
    if (button == mbLeft)
        DblClick();
    const QPoint at = event->position().toPoint();
    MouseDown(button, ShiftStateOf(event->modifiers(), event->buttons()) | ssDouble, at.x(), at.y());
}

void TControl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    MouseMove(ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
}

void TControl::mouseReleaseEvent(QMouseEvent *event)
{
    TMouseButton button;
    if (!ToMouseButton(event->button(), button))
        return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // Qt has already taken the released button out of buttons(), so the shift state does not
    // contain it.
    MouseUp(button, ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
}

// Offers the key to KeyDown first, then each character it typed to KeyPress; keys without text,
// such as the arrows, skip the second stage. Qt's own handling follows only if neither consumed
// the key. A handler's replacement value is not written back: QWidget receives the original event.
void TControl::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    KeyDown(key, ShiftStateOf(event->modifiers(), QGuiApplication::mouseButtons()));
    if (key == 0)
        return;
    bool swallowed = false;
    for (QChar typed : event->text()) {
        KeyPress(typed);
        // A character set to null marks the key as consumed, though the remaining characters are
        // still offered.
        swallowed = swallowed || typed.isNull();
    }
    if (!swallowed)
        QWidget::keyPressEvent(event);
}

void TControl::keyReleaseEvent(QKeyEvent *event)
{
    // While a key is held, Qt sends a release before each repeated press; leaving these out makes
    // KeyUp report only the real release.
    if (event->isAutoRepeat())
        return QWidget::keyReleaseEvent(event);
    int key = event->key();
    KeyUp(key, ShiftStateOf(event->modifiers(), QGuiApplication::mouseButtons()));
    if (key != 0)
        QWidget::keyReleaseEvent(event);
}

void TControl::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popupMenu)
        return QWidget::contextMenuEvent(event);
    // popup returns at once, so the menu is still open when this method ends.
    m_popupMenu->popup(event->globalPos());
}

void TControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        OnResize(this);
}

void TControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (OnEnter)
        OnEnter(this);
}

void TControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (OnExit)
        OnExit(this);
}

void TControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a window is restored, and
    // do not change the control's own shown state.
    if (event->spontaneous())
        return;
    // Qt shows a parent's children before the parent hears of its own
    // show, and then asks for the parent's repaint, which paints them too.
    const auto *parent = dynamic_cast<const TControl *>(parentWidget());
    // m_shown of the parent is still false while its own show is in progress; a control shown
    // later, under a parent already shown, gets its repaint in the normal way.
    m_paintsWithParent = parent && !parent->m_shown;
    m_shown = true;
}

void TControl::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // Both flags start afresh, so the next show is judged anew.
    m_shown = false;
    m_paintsWithParent = false;
}

bool TControl::event(QEvent *event)
{
    // Until the parent's repaint reaches the control, the repaints Qt asks
    // for on its own (once for each show) are part of it.
    if (event->type() == QEvent::UpdateLater && m_paintsWithParent)
        return true;
    if (event->type() == QEvent::Paint)
        m_paintsWithParent = false;
    return QWidget::event(event);
}

} // namespace qv
