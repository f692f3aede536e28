#pragma once
// Inserting elements: the toolbox and its palette, drawing with a tool, the
// Insert commands, quick fields and field drags.

#include "u_Controls.h"
#include "u_DesignerCore.h"

#include <QIcon>
#include <QList>
#include <QPoint>

#include <functional>

class QAction;
class QDockWidget;
class QEvent;
class QString;
class QToolBar;
class QWidget;

namespace qv {

class TDragSelect;
class TEnhancedImage;
class TQVReport;
class TReportBand;
class TReportComponent;
class TReportTextField;
class TToolPalette;
class TVirtualVCLDragTree;

// Element kinds as the toolbox, the palette and the Insert commands number
// them.
enum TToolKind {
    tkSelection = 0,
    tkImage,
    tkRectangle,
    tkLabel,
    tkEllipse,
    tkField,
    tkLine,
    tkSubReport,
    tkChart,
    tkPageBreak,
    tkDynamicArea,
    tkContainer,
    tkCrossTab,
    tkKindCount
};

class TElementInsertion : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;

    // The "Toolbox" toolbar, empty until Connect puts the palette on it, and
    // the "Toolbox" panel, empty until Connect builds the toolbox in it.
    QToolBar *CreateToolbar(QWidget *parent);
    QDockWidget *CreatePanel(QWidget *parent);
    // Binds the tools, the Insert commands, the quick fields and the drag
    // settings, and builds the toolbox and its palette.
    void Connect();

    QToolBar *tbToolBoxPalette = nullptr;
    QDockWidget *dpToolbox = nullptr;

    // The report's element creation (a toolbox item or field dropped on a
    // band; the field chooser proposes the expression of a dropped field)
    // and the end of its rubber band.
    TReportComponent *CreateElementAt(TQVReport *report, TReportBand *band, TEnhancedImage *item, int x, int y,
                                      const QString &proposed = QString());
    void RubberBandDone(TDragSelect *sender, const TRect &rect);

    // The toolbox entries in their order, each's Tag its element kind.
    QList<TEnhancedImage *> ToolboxItems;
    // Behind the chosen entry (its Tag the chosen kind, 0 the selection
    // tool) and the hovered one.
    TEnhancedImage *imgSelected = nullptr;
    TEnhancedImage *imgHover = nullptr;
    QWidget *pnlSelectItem = nullptr;
    QWidget *sbToolbox = nullptr;
    TToolPalette *palToolbox = nullptr;
    // The images of the element kinds, by kind.
    QList<QIcon> ilToolbox;
    bool InsertingField = false;          // a field is made by a tool or Insert
    bool QuickInserting = false;          // a quick field: no chooser, no editing
    bool FieldsTreeDoubleClicked = false; // the next press starts no drag

    void BuildToolbox();
    TEnhancedImage *AddToolboxItem(const QString &name, int kind);
    void SelectToolboxItem(TEnhancedImage *entry, TMouseButton button);
    void HoverToolboxItemEnter(TEnhancedImage *entry);
    void HoverToolboxItemLeave(TEnhancedImage *entry);
    void ToolboxItemExecute(QAction *action);
    void sbToolboxResize();
    void tbToolBoxPaletteDockChanging();
    // The toolbox action and entry of an element kind; none for another.
    QAction *ToolboxAction(int kind) const;
    TEnhancedImage *ToolboxItem(int kind) const;

    void DoInsertItem(QAction *sender);
    // The field chooser, proposing the given expression when it lists it
    // and the manually entered one otherwise: false when cancelled; the
    // expression is empty for the manually entered one and when no chooser
    // was shown.
    bool ChooseFieldExpression(TQVReport *report, QString &expression, bool &byDoubleClick,
                               const QString &proposed = QString());
    void acQuickCurrentDateExecute();
    void acQuickPageXofYExecute();
    void acQuickPageXExecute();
    // One quick field's insertion in its own undo group, without chooser or editing.
    void RunQuickInsert(const QString &groupName, const std::function<void(TQVReport *)> &insert);
    TReportTextField *InsertQuickField();
    // "Page " & the page number, right-aligned.
    TReportTextField *InsertPageNumberField(bool showInInspector);
    // The page-break toggles and the report commands follow the report (the
    // active one without); with clear they are off.
    void RefreshReportActions(bool clear, TQVReport *report);
    // 0 a dropped field makes a label, 1 a field, 2 both.
    void SetFieldDragMode(int mode);
    // The fields of the tree are dragged from it onto the report; the tree
    // does not start drags of its own. The report panels hand it over.
    void SetFieldDragSource(TVirtualVCLDragTree *tree);
    // A press on a field's text (a row below the top level) may start a
    // drag once the pointer moves 3 pixels; points are the tree viewport's.
    void CheckPotentialDrag(QPoint point);
    void CancelPotentialDrag();
    void CheckGrabberCursor(QPoint point);
    bool FieldDragArmed = false;
    QPoint FieldDragStart;
    // The fields tree's viewport events that drive its drags; true when one
    // started.
    bool FieldsTreeMouseEvent(QEvent *event);

protected:
    // The toolbox's entries follow its panel's size.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The action that carries an element kind holds it in this property.
    static constexpr char kKindProperty[] = "tag";

    // The tools' and Insert commands' images and handlers, the toolbar's
    // palette and the toolbox.
    void ConnectToolbox();
    void PlaceToolboxMark(TEnhancedImage *mark, TEnhancedImage *entry);
    bool FieldDragSpot(QPoint point) const;
    TVirtualVCLDragTree *m_fieldsTree = nullptr;
};

} // namespace qv
