#pragma once
// The fields and parameters panel and the report styles panel: their lists,
// their commands, their toolbars and the formatting toolbar's style box.

#include "StringTree.h"
#include "u_DesignerCore.h"

#include <functional>
#include <initializer_list>

class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

namespace qv {

class TDeferredListCombo;
struct TSharedRegistry;
class TStringTree;
class TVTPropertyTree;
class TVirtualVCLDragTree;
class TXMLElement;

class TReportPanels : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;

    // Makes the two panels with their toolbars and lists; the window docks
    // them.
    void CreatePanels(QMainWindow *window);
    // Makes the style box and its label at the toolbar's end.
    void CreateStyleBox(QToolBar *toolbar);
    // Binds the panels' commands, trees and timer, follows the areas below
    // and hands them what they use of the panels.
    void Connect();
    // The styles' tree and box in the shared registry.
    void Publish(TSharedRegistry &registry) const;
    // Refills the panels' lists and the element list (with clearOnly they
    // are left empty).
    void RefreshReportPanels(bool clearOnly);
    // The fields panel's groups open and closed as stored for them.
    void RestoreFieldsExpansion();

    QDockWidget *dpAllFields = nullptr;
    QToolBar *tbFieldsAndParams = nullptr;
    TVirtualVCLDragTree *vstAllFields = nullptr;
    QDockWidget *dpReportFonts = nullptr;
    QToolBar *tbFonts = nullptr;
    TVTPropertyTree *vstFonts = nullptr;
    // The active report's styles by name on the formatting toolbar, the
    // first entry empty (none).
    QLabel *lblReportFont = nullptr;
    TDeferredListCombo *cbReportFont = nullptr;
    // Set while the fields tree takes its stored expanded rows back; its
    // expand and collapse handlers record nothing meanwhile.
    bool RestoringFieldsExpansion = false;

    // Refills the fields panel once a row found its element gone; the
    // window makes it with the other timers.
    QTimer *timerFieldRefresh = nullptr;
    // The fields toolbar's buttons take the actions of the focused group;
    // btnAdd's "tag" property is that group's kind.
    QToolButton *btnAdd = nullptr;
    QToolButton *btnEdit = nullptr;
    QToolButton *btnDelete = nullptr;
    QMenu *pmFieldParams = nullptr;
    QMenu *pmTextStyles = nullptr;
    // The three group rows: query fields, calculated fields, input parameters.
    void BuildFieldsTree();
    // Rebuilds the list of that kind (vstAllFields' group, or vstFonts with
    // cbReportFont); with clearOnly, or without an active report, it is left
    // empty.
    void RefillReportList(TStringTree *tree, int kind, bool clearOnly);
    // A new element of the kind named "New" and the base name's default
    // name, edited; confirmed, it gets its row and one undo group, else it
    // is deleted again.
    void AddReportListItem(TStringTree *tree, PVirtualNode groupRow, int kind, const QString &baseName);
    // Edits the row's element; true when confirmed.
    bool EditReportListItem(PVirtualNode row, int kind, const void *focusItem);
    // The fields panel's row of the report element; none when it has none.
    PVirtualNode FieldsRowOf(const TXMLElement *item) const;
    // Edits the element of the fields panel's row (none: nothing), the
    // control of focusItem focused; true when confirmed.
    bool EditFieldsRow(PVirtualNode row, int kind, const void *focusItem);
    // Asks, then deletes the focused row's element in one undo group.
    void DeleteReportListItem(TStringTree *tree, int kind);
    // Shows the dock panel, raises its tab and focuses the control.
    void ShowToolWindow(QDockWidget *panel, QWidget *control);
    // Lays the widgets out in the panel one under another, a scroll area
    // taking the height the others leave. Widgets made with the panel as
    // their parent are made in the font they show.
    static void SetPanelContent(QDockWidget *panel, std::initializer_list<QWidget *> widgets);
    // The fields panel's commands: the kind follows the sender (one of the
    // three families' actions), else the focused group.
    void FieldParamAdd(QObject *sender);
    void FieldParamEdit(QObject *sender);
    void FieldParamDelete(QObject *sender);
    void vstAllFieldsDblClick(PVirtualNode node);
    // The panels' actions follow the focused row and the active report.
    void vstAllFieldsChange();
    void pmFieldParamsPopup();
    void acGroupOnThisFieldExecute();
    // Refills the fields panel's three lists once a row found its element gone.
    void timerFieldRefreshTimer();
    void acFontsAddExecute();
    void acFontsEditExecute();
    void acFontsDeleteExecute();
    // Imports (the action's tag 0) or exports (1) the report styles.
    void ExportImportStyles(QAction *action);

private:
    QString FieldsRowText(PVirtualNode node);
    QString StylesRowText(PVirtualNode node, int column) const;
    // The group row of the kind, or the focused row's group; none without.
    PVirtualNode FieldsGroupRow(int kind) const;
    int FocusedFieldsKind() const;
};

} // namespace qv
