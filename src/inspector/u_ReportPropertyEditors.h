#pragma once
// TVTPropertyTree: the property inspector. A two-column tree ("Name",
// "Value") whose rows, texts and value types come from its owner through
// events; it lays one in-place editor over the value cell of the focused
// row. Every change of an editor's text reaches the owner at once
// (OnSetValue) and every finished edit once more with the old and the new
// text (OnPostData), which the owner turns into an undo record.

#include "StringTree.h"
#include "u_Color.h"
#include "u_PropertyEditors.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QAction;

namespace qv {

enum TValueDataType {
    vtNone,
    vtColor,
    vtString,
    vtNumeric,
    vtCombo,
    vtMemo,
    vtDate,
    vtExtended,
    vtComboExtended,
    vtMeasurement,
    vtGrayExtended,
    vtReadOnlyExtended,
    vtBlank
};

// The row height of the property trees.
extern int PropertyRowHeight;
// The main window's undo command; empty until the main window exists.
extern QPointer<QAction> UndoAction;
// The grouping labels of the inspector, the sort flag and the flag raised
// while the inspector is filled.
extern QStringList GroupingLabels;
extern bool PropertiesAlphabetical;
extern bool PropertyTreeFilling;

// Which rows of each tree the author expanded or collapsed, by dotted path,
// kept for the next fill. A tree's entry is keyed by a guarded pointer, so a
// later tree at the same address never finds it.
struct TExpandedItem
{
    QString Path;
    bool Expanded = false;
};
using TExpandedArray = QList<TExpandedItem>;

class TVTPropertyTree;

// Finds or appends the tree's entry, then the path (exact comparison), and
// stores the flag.
void SetTreeExpandedState(TStringTree *tree, const QString &path, bool expanded);
// A copy of the tree's stored paths; empty when it has none.
TExpandedArray GetTreeExpandedStates(const TStringTree *tree);
// The stored flag of the path; false when absent.
bool IsPathExpanded(const TExpandedArray &items, const QString &path);
bool HasExpandedPath(const TExpandedArray &items, const QString &path);

// Glyph 0 is a downward triangle (7 x 4), glyph 1 an ellipsis (10 x 10).
void AssignEditorGlyph(QPixmap &bitmap, int index);

void InitialiseReportPropertyEditors();
void FinaliseReportPropertyEditors();

class TVTPropertyTree : public TStringTree
{
    Q_OBJECT

public:
    explicit TVTPropertyTree(QWidget *parent = nullptr);
    ~TVTPropertyTree() override;

    std::function<void(PVirtualNode node, const QString &value)> OnSetValue;
    std::function<void(PVirtualNode node, const QString &oldValue, const QString &newValue)> OnPostData;
    std::function<void(PVirtualNode node, TValueDataType &dataType)> OnGetDataType;
    std::function<void(PVirtualNode node, QStringList &values)> OnGetComboValue;
    std::function<void(PVirtualNode node, QString &value, bool &accept)> OnExtendedButtonClick;
    std::function<void(TVTPropertyTree &sender)> OnEnterKeypress;
    std::function<void(TVTPropertyTree &sender, PVirtualNode node, bool &modified)> OnIsNodeModified;
    std::function<void(PVirtualNode node, TColor &color)> OnGetDefaultColor;

    // Kept for the owner's colour choices; the tree does not read it.
    QStringList CustomColors;
    // Colour texts are "#" and six digits: red-green-blue (colour names
    // accepted) when true, blue-green-red when false.
    bool UseHTMLColors = false;
    bool ShowEditors = true;
    TColor EditDisabledColor() const { return m_editDisabledColor; }
    void SetEditDisabledColor(TColor color);
    TColor EditEnabledColor() const { return m_editEnabledColor; }
    void SetEditEnabledColor(TColor color);

    TVTPropertyEdit *MainEdit() const { return m_edit; }
    TVTPropertyMeasurement *MeasurementEdit() const { return m_measurement; }
    TVTPropertyEdit *ReadOnlyEdit() const { return m_readOnly; }
    TVTPropertyCombo *Combo() const { return m_combo; }
    TVTPropertyComboExtended *ComboExtended() const { return m_comboExtended; }
    TVTPropertyExtended *Extended() const { return m_extended; }
    TVTPropertyColor *ColorEditor() const { return m_color; }

    void FocusEditor();
    void PostEditorValue();
    void CloseEditors();
    bool PostOnExit() const { return m_postOnExit; }
    void SetPostOnExit(bool value) { m_postOnExit = value; }
    void RefreshEditorText();
    void MoveFocus(bool down);
    // From inside an editor: the first (or last) top-level row becomes
    // focused and selected, and its editor takes the keyboard.
    void FocusTopLevel(bool last);
    // From inside an editor: Page Up or Down moves the tree's focus.
    void PageFromEditor(const QKeyEvent &event);
    void ShowEditorForNode(PVirtualNode node);
    bool IsEditorModified() const;
    void Clear() override;

    // The editors' calls into the tree.
    // Fires OnSetValue with the post-on-exit flag cleared around it.
    void HandValue(PVirtualNode node, const QString &value);
    void ComboDropDown(TVTPropertyCombo &combo);
    void EditorCtrlEnter(int key, Qt::KeyboardModifiers modifiers);
    void FireEnterKeypress();
    // Asks OnExtendedButtonClick for a row's new value; false when there is
    // no handler or it declined.
    bool AskButtonValue(PVirtualNode node, QString &value);
    // Where an editor lies over a row's value cell.
    QRect EditorRect(PVirtualNode node) const;
    bool ClickTimerActive() const { return m_clickTimer.isActive(); }
    virtual void ClickTimerTimer();
    // A colour text after its "#", read as the tree reads colours; white or
    // the owner's default when it cannot be read.
    TColor ReadColor(PVirtualNode node, const QString &hexText) const;
    TColor DefaultColor(PVirtualNode node) const;
    // Re-places the visible editors over their rows' value cells.
    void PlaceEditors();
    THitInfo GetHitTestInfoAt(const QPoint &position) const override;

protected:
    void DoPaintText(QFont &font, QColor &textColor, PVirtualNode node, int column, TVSTTextType textType) override;
    void DoAfterCellPaint(QPainter &painter, PVirtualNode node, int column, const QRect &cellRect) override;
    void DoChange(PVirtualNode node) override;
    void DoExpanded(PVirtualNode node) override;
    void DoCollapsed(PVirtualNode node) override;
    void DoColumnResize(int column) override;
    void DoBeforeRemove(PVirtualNode node) override;

    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    TValueDataType DataType(PVirtualNode node) const;
    void HideEditor(QWidget *editor);
    void RefreshOnToggle(PVirtualNode node);
    void PaintColorCell(QPainter &painter, PVirtualNode node, const QRect &cellRect);
    bool EditorOnSubtree(PVirtualNode node) const;

    TVTPropertyEdit *m_edit;
    TVTPropertyMeasurement *m_measurement;
    TVTPropertyEdit *m_readOnly;
    TVTPropertyCombo *m_combo;
    TVTPropertyComboExtended *m_comboExtended;
    TVTPropertyExtended *m_extended;
    TVTPropertyColor *m_color;
    bool m_postOnExit = false;
    TColor m_editDisabledColor = clBtnFace;
    TColor m_editEnabledColor = clWindow;
    QTimer m_clickTimer;
};

// Clears a tree's post-on-exit flag while work that moves the focus runs,
// and puts it back also when that work fails.
class TPostOnExitPause
{
public:
    explicit TPostOnExitPause(TVTPropertyTree &tree, bool pause = true);
    ~TPostOnExitPause();
    TPostOnExitPause(const TPostOnExitPause &) = delete;
    TPostOnExitPause &operator=(const TPostOnExitPause &) = delete;

private:
    TVTPropertyTree &m_tree;
    bool m_saved;
};

} // namespace qv
