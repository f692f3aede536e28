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

#include <QStringList>
#include <QTimer>

#include <functional>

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

// The row height of the property trees: a fixed height until a measure is
// installed, then what the measure gives when a tree first asks for it after,
// kept from then on (the main window installs one as it is made; a measure
// needs a control, which the start need not make before the window shows).
int PropertyRowHeight();
void SetPropertyRowHeightMeasure(std::function<int()> measure);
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

void InitialiseReportPropertyEditors();
void FinaliseReportPropertyEditors();

class TVTPropertyTree : public TPropertyEditorHost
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
    bool ShowEditors = true;
    TColor EditDisabledColor() const { return m_editDisabledColor; }
    void SetEditDisabledColor(TColor color);
    TColor EditEnabledColor() const { return m_editEnabledColor; }
    void SetEditEnabledColor(TColor color);

    // The in-place editors, made together when the first is needed: a tree
    // that is never edited (the hidden ones at start-up) makes none.
    TVTPropertyEdit *MainEdit() { return Made(m_edit); }
    TVTPropertyMeasurement *MeasurementEdit() { return Made(m_measurement); }
    TVTPropertyEdit *ReadOnlyEdit() { return Made(m_readOnly); }
    TVTPropertyCombo *Combo() { return Made(m_combo); }
    TVTPropertyComboExtended *ComboExtended() { return Made(m_comboExtended); }
    TVTPropertyExtended *Extended() { return Made(m_extended); }
    TVTPropertyColor *ColorEditor() { return Made(m_color); }

    void FocusEditor() override;
    void PostEditorValue() override;
    void CloseEditors();
    void RefreshEditorText();
    void MoveFocus(bool down) override;
    void FocusTopLevel(bool last) override;
    void PageFromEditor(const QKeyEvent &event) override;
    void ShowEditorForNode(PVirtualNode node);
    bool IsEditorModified() const;
    void Clear() override;

    // The editors' calls into the tree.
    void HandValue(PVirtualNode node, const QString &value) override;
    void ComboDropDown(TVTPropertyCombo &combo) override;
    void EditorCtrlEnter(int key, Qt::KeyboardModifiers modifiers) override;
    void FireEnterKeypress() override;
    bool AskButtonValue(PVirtualNode node, QString &value) override;
    QRect EditorRect(PVirtualNode node) const override;
    bool ClickTimerActive() const override { return m_clickTimer.isActive(); }
    void ClickTimerTimer() override;
    TColor ReadColor(PVirtualNode node, const QString &hexText) const override;
    TColor DefaultColor(PVirtualNode node) const override;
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

    void MakeEditors();
    template <class Editor> Editor *Made(Editor *const &editor)
    {
        MakeEditors();
        return editor;
    }

    // None until MakeEditors; then all, children of the viewport.
    TVTPropertyEdit *m_edit = nullptr;
    TVTPropertyMeasurement *m_measurement = nullptr;
    TVTPropertyEdit *m_readOnly = nullptr;
    TVTPropertyCombo *m_combo = nullptr;
    TVTPropertyComboExtended *m_comboExtended = nullptr;
    TVTPropertyExtended *m_extended = nullptr;
    TVTPropertyColor *m_color = nullptr;
    TColor m_editDisabledColor = clBtnFace;
    TColor m_editEnabledColor = clWindow;
    QTimer m_clickTimer;
};

} // namespace qv
