/*
 * Implements the in-place editors of the property tree: a text edit, a measurement edit, a combo
 * box, and variants with a button or a colour sample. Open ties an editor to a tree node through
 * Link; changed text is handed to the tree with HandValue, and PostEditorValue follows on Enter,
 * on a choice or on leaving the field. Link.Handed remembers the last value handed over, so that
 * the same value is not sent twice. Navigation keys are passed to the tree. The text, measurement
 * and combo editors also work without a tree and then keep to plain widget behaviour for most
 * keys.
 */
#include "u_PropertyEditors.h"

#include "u_Application.h"
#include "u_ColorUtils.h"
#include "u_ZQColorPickerForm.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <array>

namespace qv {

namespace {

// The keypad flag is masked out, so Ctrl with a key of the numeric pad counts too; Ctrl with Shift
// does not.
bool ExactlyCtrl(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Runs an owner's handler on a change of text, where its failures must not
// stop the typing.
template <class F> void Swallowing(F &&work)
{
    try {
        work();
    } catch (...) {
    }
}

// Null images until InitialiseEditorGlyphs has run, so it must run before an editor with a button
// is created.
std::array<QImage, 2> g_glyphs;

// Index 0 is a triangle pointing down, with rows 7, 5, 3 and 1 pixels wide. Otherwise three dots
// of 2 by 2 pixels are drawn, starting at columns 1, 4 and 7.
QImage DrawGlyph(int index)
{
    QImage image(index == 0 ? QSize(7, 4) : QSize(10, 10), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (index == 0) {
        for (int row = 0; row < 4; ++row)
            painter.fillRect(row, row, 7 - 2 * row, 1, Qt::black);
    } else {
        for (int dot = 0; dot < 3; ++dot)
            painter.fillRect(1 + 3 * dot, 6, 2, 2, Qt::black);
    }
    return image;
}

} // namespace

// A guarded pointer: it turns null when the action is destroyed, so users test it before each use.
QPointer<QAction> UndoAction;

void AssignEditorGlyph(QPixmap &bitmap, int index)
{
    // An index out of range leaves the caller's bitmap as it was.
    if (index >= 0 && index < int(g_glyphs.size()))
        bitmap = QPixmap::fromImage(g_glyphs[size_t(index)]);
}

void InitialiseEditorGlyphs()
{
    g_glyphs = {DrawGlyph(0), DrawGlyph(1)};
}

void FinaliseEditorGlyphs()
{
    g_glyphs = {};
}

// The old setting is saved before it is switched off and restored by the destructor, so pauses can
// be nested.
TPostOnExitPause::TPostOnExitPause(TPropertyEditorHost &tree, bool pause) : m_tree(tree), m_saved(tree.PostOnExit())
{
    if (pause)
        tree.SetPostOnExit(false);
}

TPostOnExitPause::~TPostOnExitPause()
{
    m_tree.SetPostOnExit(m_saved);
}

// ---------------------------------------------------------------- edit

TVTPropertyEdit::TVTPropertyEdit(QWidget *parent, TPropertyEditorHost *tree) : QLineEdit(parent), m_tree(tree)
{
    if (m_tree) {
        setFrame(false);
        setToolTip(QString());
    }
    connect(this, &QLineEdit::textChanged, this, Guarded(this, [this] { TextChanged(); }));
}

void TVTPropertyEdit::Open(PVirtualNode node, const QString &text)
{
    // The link comes first: setText fires the change handler, which would otherwise still work on
    // the previous node.
    Link.Open(node, text);
    setText(text);
}

QString TVTPropertyEdit::OwnerValue(const QString &text) const
{
    return text;
}

void TVTPropertyEdit::ApplyValue()
{
    if (!m_tree || !Link.Node)
        return;
    const QString value = OwnerValue(text());
    // Before the first hand-over the comparison is with the stored text, afterwards with the last
    // value handed. With "10" stored, typing "12" hands over "12"; going back to "10" then differs
    // from "12" and is handed over as well.
    if (value == Link.Handed.value_or(OwnerValue(Link.StoredText)))
        return;
    // Noted before the call, so that a nested ApplyValue with the same text during HandValue
    // returns early.
    Link.Handed = value;
    m_tree->HandValue(Link.Node, value);
    m_tree->InvalidateNode(Link.Node);
}

void TVTPropertyEdit::RevertText()
{
    // The change of text runs the usual handler, so a visible editor hands the stored text back to
    // the owner too.
    setText(Link.StoredText);
}

void TVTPropertyEdit::RefocusEditor()
{
    // Moving the focus to the tree and back makes this edit lose it for a moment; without the
    // pause focusOutEvent would post the value. The pause has to last until the method returns.
    std::optional<TPostOnExitPause> pause;
    if (m_tree)
        pause.emplace(*m_tree);
    if (m_tree && Link.Node)
        m_tree->setFocus();
    setFocus();
    if (isReadOnly())
        setCursorPosition(int(text().size()));
    else
        selectAll();
}

void TVTPropertyEdit::PlaceOverCell()
{
    if (m_tree && Link.Node)
        setGeometry(m_tree->EditorRect(Link.Node));
}

void TVTPropertyEdit::TextChanged()
{
    // Text set while the editor is still hidden is not an input of the user and is not handed
    // over.
    if (isVisible() && Link.Node)
        Swallowing([this] { ApplyValue(); });
}

void TVTPropertyEdit::EnterReleased()
{
    // Needs a tree; keyReleaseEvent returns earlier without one. The value is handed over before
    // it is posted, and the focus is back in the edit before the Enter handler runs.
    ApplyValue();
    RefocusEditor();
    m_tree->PostEditorValue();
    m_tree->FireEnterKeypress();
}

void TVTPropertyEdit::RunUndo()
{
    if (!UndoAction || !m_tree)
        return;
    // Text still pending is handed over first, so that the undo action starts from what the user
    // sees. An exception in one step skips the steps after it.
    Swallowing([this] {
        ApplyValue();
        UndoAction->trigger();
        RefocusEditor();
        selectAll();
    });
}

QMenu *TVTPropertyEdit::CreateContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    // A writable edit's standard menu starts with its Undo.
    if (isReadOnly() || menu->actions().isEmpty())
        return menu;
    QAction *undo = menu->actions().constFirst();
    // Cuts the entry off from the line edit's own undo, which knows only the typing, so that it
    // can run the shared action instead.
    undo->disconnect();
    undo->setEnabled(m_tree && UndoAction);
    connect(undo, &QAction::triggered, this, Guarded(this, [this] { RunUndo(); }));
    return menu;
}

void TVTPropertyEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = CreateContextMenu();
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool TVTPropertyEdit::event(QEvent *event)
{
    // Tab moves to the next row instead of the next control.
    if (m_tree && event->type() == QEvent::KeyPress) {
        // Caught here because QWidget::event uses Tab for changing the focus before keyPressEvent
        // would see it.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            ApplyValue();
            m_tree->MoveFocus(true);
            m_tree->FocusEditor();
            return true;
        }
    }
    return QLineEdit::event(event);
}

bool TVTPropertyEdit::AcceptsCharacter(QChar c) const
{
    // Control characters such as Backspace pass, as the line edit needs them for editing.
    if (!NumericFilter || c.unicode() < ' ')
        return true;
    if (c.isDigit())
        return true;
    const QString current = text();
    if (c == QLatin1Char('.'))
        return !current.contains(QLatin1Char('.'));
    // A sign is taken only at the very start and only when none is there: "5" with the cursor in
    // front accepts "-", while "-5" refuses "+".
    if (c == QLatin1Char('+') || c == QLatin1Char('-'))
        return cursorPosition() == 0 &&
               (current.isEmpty() || !(current.startsWith(QLatin1Char('+')) || current.startsWith(QLatin1Char('-'))));
    return false;
}

void TVTPropertyEdit::keyPressEvent(QKeyEvent *event)
{
    if (OnKeyDown)
        OnKeyDown(*event);
    // Tested ahead of the base class, so that the key runs the shared undo action and not the line
    // edit's own.
    if (event->matches(QKeySequence::Undo)) {
        RunUndo();
        return;
    }
    if (!m_tree) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (IsEnter(key))
        return; // handled when released
    switch (key) {
    case Qt::Key_Escape:
        RevertText();
        RefocusEditor();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        m_tree->PageFromEditor(*event);
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Plain Home and End move the cursor in the text; only with Ctrl do they leave for the
        // tree's top level.
        if (!ExactlyCtrl(event->modifiers()))
            break;
        ApplyValue();
        m_tree->FocusTopLevel(key == Qt::Key_End);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Handed over while Link still names the row that is being left.
        ApplyValue();
        m_tree->MoveFocus(key == Qt::Key_Down);
        m_tree->FocusEditor();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && !AcceptsCharacter(typed.at(0)))
        return;
    QLineEdit::keyPressEvent(event);
}

void TVTPropertyEdit::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    // Enter acts on release, and releases from auto-repeat are ignored, so a key held down acts
    // once.
    if (!m_tree || !IsEnter(event->key()) || event->isAutoRepeat())
        return;
    if (ExactlyCtrl(event->modifiers())) {
        m_tree->EditorCtrlEnter(event->key(), event->modifiers());
        RefocusEditor();
        return;
    }
    EnterReleased();
}

void TVTPropertyEdit::focusOutEvent(QFocusEvent *event)
{
    // A pop-up or another window taking the focus is no end of the edit;
    // those flows post themselves.
    const bool leaves = event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    // PostOnExit is what TPostOnExitPause switches off while the focus moves on purpose.
    if (m_tree && m_tree->PostOnExit() && leaves && Link.Node) {
        ApplyValue();
        m_tree->PostEditorValue();
    }
    QLineEdit::focusOutEvent(event);
}

void TVTPropertyEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A release while the click timer still runs completes a double click that began on the tree
    // cell.
    if (m_tree && m_tree->ClickTimerActive()) {
        m_tree->ClickTimerTimer();
        if (OnDblClick)
            OnDblClick();
    }
}

void TVTPropertyEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (m_tree)
        m_tree->ClickTimerTimer(); // the release that follows is no second double click
    if (OnDblClick)
        OnDblClick();
}

// ---------------------------------------------------------------- measurement

TVTPropertyMeasurement::TVTPropertyMeasurement(QWidget *parent, TPropertyEditorHost *tree)
    : TVTPropertyEdit(parent, tree)
{
}

int TVTPropertyMeasurement::Value() const
{
    return ParseMeasurement(EffectiveUnit(), text());
}

void TVTPropertyMeasurement::ShowPoints(int points, TMeasurementUnit unit)
{
    m_value = points;
    // The flag keeps TextChanged from taking this text for typing. m_value thus stays the number
    // passed in, not one parsed back from its formatted text.
    m_setting = true;
    setText(FormatMeasurement(unit, points));
    m_setting = false;
}

void TVTPropertyMeasurement::SetValue(int points)
{
    ShowPoints(points, EffectiveUnit());
}

void TVTPropertyMeasurement::SetMeasurementUnit(TMeasurementUnit unit)
{
    const TMeasurementUnit old = m_unit;
    m_unit = unit;
    // The text is still written in the old unit and must be parsed with it before it is shown in
    // the new one. While the global unit is in use, the own unit is only remembered.
    if (!m_useGlobal && unit != old)
        ShowPoints(ParseMeasurement(old, text()), unit);
}

QString TVTPropertyMeasurement::OwnerValue(const QString &text) const
{
    // The owner gets a plain number instead of text with a unit. ApplyValue converts the stored
    // text the same way, so two spellings of one measurement count as no change.
    return QString::number(ParseMeasurement(EffectiveUnit(), text));
}

void TVTPropertyMeasurement::TextChanged()
{
    if (m_setting || !isVisible())
        return;
    m_value = Value();
    if (Link.Node)
        Swallowing([this] { ApplyValue(); });
}

void TVTPropertyMeasurement::EnterReleased()
{
    TVTPropertyEdit::EnterReleased();
    // Rewrites the text in its normal form once the value is posted; setting it drops the
    // selection, which is then made again.
    SetValue(Value());
    selectAll();
}

void TVTPropertyMeasurement::focusOutEvent(QFocusEvent *event)
{
    TVTPropertyEdit::focusOutEvent(event);
    // Without a tree, leaving the field replaces what was typed by the formatted value.
    if (!m_tree)
        SetValue(m_value);
}

// ---------------------------------------------------------------- combo

TVTPropertyCombo::TVTPropertyCombo(QWidget *parent, TPropertyEditorHost *tree)
    : TBetterWideComboBox(parent), m_tree(tree)
{
    // The combo is editable even when the user may only choose, because only then does it have a
    // line edit; read-only mode blocks the typing. It must therefore come before the calls to
    // lineEdit().
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFrame(false);
    lineEdit()->setReadOnly(true);
    lineEdit()->installEventFilter(this);
    OnDblClick = [this] { CycleValue(); };
    connect(this, &QComboBox::editTextChanged, this, Guarded(this, [this] { TextChanged(); }));
    // A choice by the user has already changed the edit text, and so handed the value over, when
    // this signal arrives; only the post remains.
    connect(this, &QComboBox::activated, this, Guarded(this, [this] {
                if (m_tree)
                    m_tree->PostEditorValue();
            }));
}

void TVTPropertyCombo::SetEditable(bool value)
{
    m_writable = value;
    lineEdit()->setReadOnly(!value);
}

void TVTPropertyCombo::Open(PVirtualNode node, const QString &text)
{
    Link.Open(node, text);
    ClearList(text);
}

void TVTPropertyCombo::ClearList(const QString &text)
{
    // Clearing the list and setting the text both fire the change signal; the flag keeps these
    // steps from reaching the owner.
    m_settingText = true;
    clear();
    setEditText(text);
    m_settingText = false;
}

void TVTPropertyCombo::PlaceOverCell()
{
    if (m_tree && Link.Node)
        setGeometry(m_tree->GetDisplayRect(Link.Node, 1).adjusted(-1, -1, 3, 0));
}

// The list is filled only when it is needed: for the popup, for cycling, for clearing by key or on
// the first typed character.
void TVTPropertyCombo::LoadList()
{
    if (m_tree)
        m_tree->ComboDropDown(*this);
}

void TVTPropertyCombo::TextChanged()
{
    if (m_settingText || !m_tree || !Link.Node)
        return;
    const QString value = currentText();
    if (value != Link.Handed.value_or(Link.StoredText)) {
        Link.Handed = value;
        m_tree->HandValue(Link.Node, value);
    }
    // The node is tested again because the hand-over may have changed the link.
    if (!m_tree->OnGetText || !Link.Node)
        return;
    QString shown = value;
    m_tree->OnGetText(Link.Node, 1, ttNormal, shown);
    if (shown != value) {
        m_settingText = true;
        setEditText(shown);
        m_settingText = false;
        // The display form counts as handed over, so that it is not sent to the owner as a new
        // value on the next change.
        Link.Handed = shown;
    }
}

void TVTPropertyCombo::CycleValue()
{
    ClearList(currentText());
    LoadList();
    if (count() == 0 || m_writable)
        return;
    const QString current = currentText();
    // Empty text stands for the first item if that is empty, otherwise for no item. The step goes
    // to the next item and wraps: of three items, position 2 leads to 0, and text not in the list
    // also leads to 0.
    int position = current.isEmpty() ? (itemText(0).isEmpty() ? 0 : -1) : findText(current, Qt::MatchExactly);
    position = position < 0 || position + 1 >= count() ? 0 : position + 1;
    setCurrentIndex(position);
    setEditText(itemText(position));
    // Setting the index from code does not emit activated, so the post is made here.
    if (m_tree)
        m_tree->PostEditorValue();
}

void TVTPropertyCombo::showPopup()
{
    LoadList();
    TBetterWideComboBox::showPopup();
}

void TVTPropertyCombo::hidePopup()
{
    // Lets the release of the Enter key that closed the list be told from an Enter in the field.
    m_listWasOpen = true;
    TBetterWideComboBox::hidePopup();
}

void TVTPropertyCombo::ClearByKey(bool loadList)
{
    if (loadList && count() == 0)
        LoadList();
    // Clearing is possible only where the list offers an empty first item; otherwise the value
    // stays. The key press may load the list for this test, the release does not.
    if (count() == 0 || !itemText(0).isEmpty())
        return;
    setCurrentIndex(0);
    setEditText(QString());
    m_lastIndex = -1;
}

void TVTPropertyCombo::keyPressEvent(QKeyEvent *event)
{
    if (!m_tree) {
        TBetterWideComboBox::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const bool ctrl = ExactlyCtrl(event->modifiers());
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && Link.Node && !m_writable) {
        ClearByKey(true);
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Noted on the press, since the list may be closed by the time the key is released.
        m_listWasOpen = view()->isVisible();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        m_tree->PageFromEditor(*event);
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!ctrl)
            break;
        m_tree->FocusTopLevel(key == Qt::Key_End);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // An open list keeps the arrow keys for its own selection; with Ctrl they also stay with
        // the combo.
        if (ctrl || view()->isVisible())
            break;
        m_tree->setFocus();
        m_tree->MoveFocus(key == Qt::Key_Down);
        m_tree->FocusEditor();
        return;
    default:
        // The first character key fills the list so that the base class has items to work with.
        // Filling may disturb the cursor and the selection in the edit part, so both are saved and
        // put back; a start of -1 means that nothing was selected.
        if (key >= Qt::Key_Space && key < Qt::Key_Escape && count() == 0) {
            const int position = lineEdit()->cursorPosition();
            const int start = lineEdit()->selectionStart(), length = int(lineEdit()->selectedText().size());
            LoadList();
            if (start >= 0)
                lineEdit()->setSelection(start, length);
            else
                lineEdit()->setCursorPosition(position);
        }
        break;
    }
    TBetterWideComboBox::keyPressEvent(event);
}

void TVTPropertyCombo::keyReleaseEvent(QKeyEvent *event)
{
    TBetterWideComboBox::keyReleaseEvent(event);
    if (!m_tree || !Link.Node || event->isAutoRepeat())
        return;
    const int key = event->key();
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && !m_writable) {
        ClearByKey(false);
    } else if (IsEnter(key)) {
        // An Enter that only chose from the open list does not count as Enter in the field, but
        // the value is posted in both cases.
        if (!m_listWasOpen)
            m_tree->FireEnterKeypress();
        m_listWasOpen = false;
        m_tree->PostEditorValue();
        if (ExactlyCtrl(event->modifiers()))
            m_tree->EditorCtrlEnter(key, event->modifiers());
    }
}

void TVTPropertyCombo::focusOutEvent(QFocusEvent *event)
{
    const bool leaves = event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    if (m_tree && m_tree->PostOnExit() && leaves && Link.Node)
        m_tree->PostEditorValue();
    TBetterWideComboBox::focusOutEvent(event);
    // Only a real change of focus drops the selection; a popup or a switch of windows leaves it.
    if (leaves)
        lineEdit()->deselect();
}

bool TVTPropertyCombo::eventFilter(QObject *watched, QEvent *event)
{
    // A release in the edit part soon after the click that opened the
    // editor counts as a double click, and so does a double click itself.
    if (watched == lineEdit() && m_tree &&
        ((event->type() == QEvent::MouseButtonRelease && m_tree->ClickTimerActive()) ||
         event->type() == QEvent::MouseButtonDblClick)) {
        m_tree->ClickTimerTimer();
        if (OnDblClick)
            OnDblClick();
    }
    return TBetterWideComboBox::eventFilter(watched, event);
}

// ---------------------------------------------------------------- editors with a button

namespace {

// The button of an editor is square, but never narrower than 16 pixels.
int EllipsisButtonWidth(int height)
{
    return std::max(height, 16);
}

QToolButton *MakeEllipsisButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    QPixmap glyph;
    AssignEditorGlyph(glyph, 1);
    button->setIcon(QIcon(glyph));
    // A click on the button must not take the focus from the edit, as that would post the value
    // before the button's own handling.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    return button;
}

} // namespace

TVTPropertyExtended::TVTPropertyExtended(QWidget *parent, TPropertyEditorHost *tree)
    : QWidget(parent), m_tree(tree), m_edit(new TVTPropertyEdit(this, tree)), m_button(MakeEllipsisButton(this))
{
    setFocusProxy(m_edit);
    m_edit->OnDblClick = [this] { ButtonClick(); };
    connect(m_button, &QToolButton::clicked, this, Guarded(this, [this] { ButtonClick(); }));
}

int TVTPropertyExtended::ButtonWidth() const
{
    return EllipsisButtonWidth(height());
}

void TVTPropertyExtended::LayoutParts()
{
    const int buttonWidth = ButtonWidth();
    // One column stays free between the parts: at width 100 and height 20 the edit covers columns
    // 0 to 78 and the button 80 to 99.
    m_edit->setGeometry(0, 0, width() - buttonWidth - 1, height());
    m_button->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
}

void TVTPropertyExtended::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutParts();
}

void TVTPropertyExtended::PlaceOverCell()
{
    if (m_tree && m_edit->Link.Node)
        setGeometry(m_tree->EditorRect(m_edit->Link.Node));
}

void TVTPropertyExtended::ButtonClick()
{
    QString value = m_edit->text();
    // A refused or cancelled request leaves the text and the owner's value as they are.
    if (!m_tree || !m_tree->AskButtonValue(m_edit->Link.Node, value))
        return;
    m_edit->setText(value);
    // In a visible edit setText has already handed the value over, and this call finds nothing
    // new; in a hidden one it does the work.
    m_edit->ApplyValue();
    m_tree->PostEditorValue();
}

TVTPropertyComboExtended::TVTPropertyComboExtended(QWidget *parent, TPropertyEditorHost *tree)
    : QWidget(parent), m_tree(tree), m_combo(new TVTPropertyCombo(this, tree)), m_button(MakeEllipsisButton(this))
{
    m_combo->SetEditable(true);
    m_combo->OnDblClick = [this] { ButtonClick(); };
    setFocusProxy(m_combo);
    connect(m_button, &QToolButton::clicked, this, Guarded(this, [this] { ButtonClick(); }));
}

void TVTPropertyComboExtended::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int buttonWidth = EllipsisButtonWidth(height());
    m_combo->setGeometry(0, 0, width() - buttonWidth, height());
    // The list is at least as wide as the whole editor, button included.
    m_combo->view()->setMinimumWidth(width());
    m_button->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
}

void TVTPropertyComboExtended::PlaceOverCell()
{
    if (m_tree && m_combo->Link.Node)
        setGeometry(m_tree->EditorRect(m_combo->Link.Node));
}

void TVTPropertyComboExtended::ButtonClick()
{
    QString value = m_combo->currentText();
    // The change of text hands the value over through the combo's TextChanged; the post follows on
    // Enter or on leaving the field.
    if (m_tree && m_tree->AskButtonValue(m_combo->Link.Node, value))
        m_combo->setEditText(value);
}

// ---------------------------------------------------------------- colour

TVTPropertyColor::TVTPropertyColor(QWidget *parent, TPropertyEditorHost *tree) : TVTPropertyExtended(parent, tree)
{
    // Runs besides the edit's own change handler, so the sample follows each typed character.
    connect(m_edit, &QLineEdit::textChanged, this, Guarded(this, [this] { ReadSample(); }));
}

void TVTPropertyColor::ReadSample()
{
    if (!m_tree)
        return;
    QString text = m_edit->text();
    // The tree is given the digits without the leading mark.
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    m_sample = m_tree->ReadColor(m_edit->Link.Node, text);
    update();
}

QRect TVTPropertyColor::SampleRect() const
{
    // Both corners are included: at height 20 the sample takes columns 1 to 13 and rows 1 to 18.
    return QRect(QPoint(1, 1), QPoint(13, height() - 2));
}

void TVTPropertyColor::LayoutParts()
{
    TVTPropertyExtended::LayoutParts();
    // Replaces the edit's place set just before, leaving 18 pixels on the left for the sample. At
    // width 100 and height 20 it covers columns 18 to 79; a cell too narrow gives a width of 0.
    m_edit->setGeometry(18, 0, std::max(0, width() - height() - 18), height());
}

void TVTPropertyColor::PlaceOverCell()
{
    TVTPropertyExtended::PlaceOverCell();
    // A move to a cell of the same size brings no resize event, so the parts are laid out here as
    // well.
    LayoutParts();
}

void TVTPropertyColor::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(clWindow));
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(m_sample));
    // drawRect with a one-pixel pen paints one pixel beyond the rectangle's size, hence the
    // smaller rectangle.
    painter.drawRect(SampleRect().adjusted(0, 0, -1, -1));
}

void TVTPropertyColor::ColorPicked(TColor color)
{
    m_sample = color;
    m_edit->setText(ColorToHex(color, m_tree && !m_tree->UseHTMLColors, true));
    m_edit->ApplyValue();
    if (m_tree)
        m_tree->PostEditorValue();
    update();
}

TfrmZQColorPicker *TVTPropertyColor::Popup() const
{
    return m_popup;
}

void TVTPropertyColor::ButtonClick()
{
    // The picker is made on the first click and then reused. Its handlers read the link when they
    // are called, so they work on the node that is open at that time.
    if (!m_popup) {
        m_popup = CreateForm<TfrmZQColorPicker>(this).release();
        m_popup->OnSelect = [this](TColor color) { ColorPicked(color); };
        m_popup->OnGetDefaultColor = [this](TColor &color) {
            if (m_tree)
                color = m_tree->DefaultColor(m_edit->Link.Node);
        };
    }
    // The anchor is the button's bottom right corner in screen coordinates.
    m_popup->PopupAt(m_button->mapToGlobal(QPoint(m_button->width(), m_button->height())), m_button->width(), true,
                     m_button->height());
}

} // namespace qv
