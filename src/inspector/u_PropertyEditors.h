#pragma once
// The in-place editors that the property inspector lays over the value cell
// of its focused row. They hand every change of their text to the tree's
// owner at once and tell the tree when an edit is finished; from inside an
// editor the keyboard still moves through the tree. TVTPropertyMeasurement
// also serves on its own as the length field of forms.

#include "StringTree.h"
#include "u_BetterWideComboBox.h"
#include "u_Color.h"
#include "u_MeasurementUnit.h"

#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

#include <optional>

class QAction;
class QMenu;

namespace qv {

class TVTPropertyCombo;
class TfrmZQColorPicker;

// The main window's undo command; empty until the main window exists.
extern QPointer<QAction> UndoAction;

// Glyph 0 is a downward triangle (7 x 4), glyph 1 an ellipsis (10 x 10);
// they exist between InitialiseEditorGlyphs and FinaliseEditorGlyphs.
void AssignEditorGlyph(QPixmap &bitmap, int index);
void InitialiseEditorGlyphs();
void FinaliseEditorGlyphs();

// The string tree the in-place editors lie on (TVTPropertyTree): what the
// editors call of it, with the tree's settings they read.
class TPropertyEditorHost : public TStringTree
{
    Q_OBJECT

public:
    using TStringTree::TStringTree;

    // Colour texts are "#" and six digits: red-green-blue (colour names
    // accepted) when true, blue-green-red when false.
    bool UseHTMLColors = false;
    bool PostOnExit() const { return m_postOnExit; }
    void SetPostOnExit(bool value) { m_postOnExit = value; }

    virtual void PostEditorValue() = 0;
    virtual void FocusEditor() = 0;
    virtual void MoveFocus(bool down) = 0;
    // From inside an editor: the first (or last) top-level row becomes
    // focused and selected, and its editor takes the keyboard.
    virtual void FocusTopLevel(bool last) = 0;
    // From inside an editor: Page Up or Down moves the tree's focus.
    virtual void PageFromEditor(const QKeyEvent &event) = 0;
    // Fires OnSetValue with the post-on-exit flag cleared around it.
    virtual void HandValue(PVirtualNode node, const QString &value) = 0;
    virtual void ComboDropDown(TVTPropertyCombo &combo) = 0;
    virtual void EditorCtrlEnter(int key, Qt::KeyboardModifiers modifiers) = 0;
    virtual void FireEnterKeypress() = 0;
    // Asks OnExtendedButtonClick for a row's new value; false when there is
    // no handler or it declined.
    virtual bool AskButtonValue(PVirtualNode node, QString &value) = 0;
    // Where an editor lies over a row's value cell.
    virtual QRect EditorRect(PVirtualNode node) const = 0;
    virtual bool ClickTimerActive() const = 0;
    virtual void ClickTimerTimer() = 0;
    // A colour text after its "#", read as the tree reads colours; white or
    // the owner's default when it cannot be read.
    virtual TColor ReadColor(PVirtualNode node, const QString &hexText) const = 0;
    virtual TColor DefaultColor(PVirtualNode node) const = 0;

private:
    bool m_postOnExit = false;
};

// Clears a tree's post-on-exit flag while work that moves the focus runs,
// and puts it back also when that work fails.
class TPostOnExitPause
{
public:
    explicit TPostOnExitPause(TPropertyEditorHost &tree, bool pause = true);
    ~TPostOnExitPause();
    TPostOnExitPause(const TPostOnExitPause &) = delete;
    TPostOnExitPause &operator=(const TPostOnExitPause &) = delete;

private:
    TPropertyEditorHost &m_tree;
    bool m_saved;
};

// The row an editor edits and the value text it had when it was opened or
// last posted. Handed is the last value the owner was given since then, so
// that a text typed and taken back reaches the owner too.
struct TEditorLink
{
    PVirtualNode Node = nullptr;
    QString StoredText;
    std::optional<QString> Handed;

    void Open(PVirtualNode node, const QString &text)
    {
        Node = node;
        StoredText = text;
        Handed.reset();
    }
    void Posted(const QString &text)
    {
        StoredText = text;
        Handed.reset();
    }
};

class TVTPropertyEdit : public QLineEdit
{
    Q_OBJECT

public:
    // `tree` null makes a plain edit for a form.
    TVTPropertyEdit(QWidget *parent, TPropertyEditorHost *tree);

    TEditorLink Link;
    bool NumericFilter = false;
    std::function<void()> OnDblClick;
    // Runs before the edit's own key handling.
    std::function<void(QKeyEvent &event)> OnKeyDown;

    // Links the row and shows its value text, which becomes the stored text.
    void Open(PVirtualNode node, const QString &text);
    // Gives the owner the edited value when it does not have it yet.
    void ApplyValue();
    void RevertText();
    void RefocusEditor();
    void PlaceOverCell();
    // Ctrl+Z and the context menu's Undo: the main window's undo command.
    void RunUndo();
    // The edit's context menu with Undo running RunUndo.
    QMenu *CreateContextMenu();

protected:
    // The value the owner receives for a text.
    virtual QString OwnerValue(const QString &text) const;
    virtual void TextChanged();
    virtual void EnterReleased();

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    TPropertyEditorHost *m_tree;

private:
    bool AcceptsCharacter(QChar c) const;
};

class TVTPropertyMeasurement : public TVTPropertyEdit
{
    Q_OBJECT

public:
    TVTPropertyMeasurement(QWidget *parent, TPropertyEditorHost *tree = nullptr);

    // The length in points the text stands for.
    int Value() const;
    void SetValue(int points);
    TMeasurementUnit MeasurementUnit() const { return m_unit; }
    void SetMeasurementUnit(TMeasurementUnit unit);
    bool UseGlobalMeasurementUnit() const { return m_useGlobal; }
    void SetUseGlobalMeasurementUnit(bool value) { m_useGlobal = value; }
    TMeasurementUnit EffectiveUnit() const { return m_useGlobal ? GlobalMeasurementUnit : m_unit; }

protected:
    QString OwnerValue(const QString &text) const override;
    void TextChanged() override;
    void EnterReleased() override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void ShowPoints(int points, TMeasurementUnit unit);

    int m_value = 0;
    bool m_useGlobal = true;
    TMeasurementUnit m_unit = muInches;
    bool m_setting = false;
};

// The combo box is always editable; while it is not writable its line edit
// is read-only, so the keys of its edit part behave the same in both modes.
class TVTPropertyCombo : public TBetterWideComboBox
{
    Q_OBJECT

public:
    TVTPropertyCombo(QWidget *parent, TPropertyEditorHost *tree);

    TEditorLink Link;
    // A double click in the edit part; the next value unless replaced.
    std::function<void()> OnDblClick;
    bool Writable() const { return m_writable; }
    void SetEditable(bool value);
    void Open(PVirtualNode node, const QString &text);
    void PlaceOverCell();
    // The next item of the list (the first after the last), posted.
    void CycleValue();
    // Fills an empty list through the tree's OnGetComboValue.
    void LoadList();
    // Hands a changed text to the owner and shows the owner's own text of it.
    void TextChanged();

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ClearByKey(bool loadList);
    // Empties the list but keeps the text, without handing anything over.
    void ClearList(const QString &text);

    TPropertyEditorHost *m_tree;
    int m_lastIndex = -1;
    bool m_listWasOpen = false;
    bool m_writable = false;
    bool m_settingText = false;
};

// An edit with an ellipsis button; the button runs the owner's
// OnExtendedButtonClick.
class TVTPropertyExtended : public QWidget
{
    Q_OBJECT

public:
    TVTPropertyExtended(QWidget *parent, TPropertyEditorHost *tree);

    TVTPropertyEdit *Edit() const { return m_edit; }
    QToolButton *Button() const { return m_button; }
    virtual void ButtonClick();
    virtual void PlaceOverCell();

protected:
    void resizeEvent(QResizeEvent *event) override;
    virtual void LayoutParts();
    int ButtonWidth() const;

    TPropertyEditorHost *m_tree;
    TVTPropertyEdit *m_edit;
    QToolButton *m_button;
};

class TVTPropertyComboExtended : public QWidget
{
    Q_OBJECT

public:
    TVTPropertyComboExtended(QWidget *parent, TPropertyEditorHost *tree);

    TVTPropertyCombo *Combo() const { return m_combo; }
    QToolButton *Button() const { return m_button; }
    virtual void ButtonClick();
    virtual void PlaceOverCell();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TPropertyEditorHost *m_tree;
    TVTPropertyCombo *m_combo;
    QToolButton *m_button;
};

// A colour text with a sample of the colour in front and a pop-up to pick
// one.
class TVTPropertyColor : public TVTPropertyExtended
{
    Q_OBJECT

public:
    TVTPropertyColor(QWidget *parent, TPropertyEditorHost *tree);

    TColor SampleColor() const { return m_sample; }
    // Reads the sample colour from the text.
    void ReadSample();
    // The colour pop-up's choice: written as the tree reads colours, handed
    // over and posted.
    void ColorPicked(TColor color);
    void ButtonClick() override;
    void PlaceOverCell() override;
    // The colour pop-up, made when the button is first pressed.
    TfrmZQColorPicker *Popup() const;
    // The sample's rectangle in the editor.
    QRect SampleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void LayoutParts() override;

private:
    TColor m_sample = clWhite;
    QPointer<TfrmZQColorPicker> m_popup;
};

} // namespace qv
