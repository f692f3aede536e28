#pragma once
// The designer's main window: the document area (a tab strip over the
// document windows), the menu bar, the toolbars, the tool panels and the
// status bar. It publishes its controls and handler slots into the shared
// registry when it is created, restores and stores the window state and the
// recent-files list in the registry, runs the first-up work once it is
// shown, and refuses to close while the query builder is open.

#include "FormQVReportBase.h"
#include "Handles.h"
#include "u_Application.h"
#include "u_DesignerCore.h"
#include "u_MainWindowControls.h"
#include "u_PropertyInspector.h"
#include "u_ReportFiles.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStringListModel;
class QTabBar;
class QToolButton;
class QTimer;
class QToolBar;
class QDockWidget;
class QFileDialog;
class QKeyEvent;

namespace qv {

class TDragSelect;
class TEnhancedImage;
class TReportBand;
class TReportComponent;
class TReportTextField;
struct TRect;
class TImageList;
class TToolPalette;
class TQVReport;
class TReportBand;
class TReportComponent;
class TReportGraph;
class TReportSubReport;
class TReportWindow;
class TStretchHandle;
struct TPropertyRowData;
class TTBCommandCustomizer;
class TVTPropertyTree;
class TVTSearchTree;
class TVirtualVCLDragTree;
class TXMLDocument;
class TXMLElement;
class TZQColorPicker;
struct TSegment;

// The moment as the platform's date-time value: days since 1899-12-30,
// the time of day as the fraction; stored as an 8-byte little-endian double.
QByteArray DateTimeToRegistryValue(const QDateTime &moment);
QDateTime RegistryValueToDateTime(const QByteArray &value);

class TfrmQVReportBuilder : public TQVForm<QMainWindow>, public TMainWindowControls, public TDesignerCore
{
    Q_OBJECT

public:
    explicit TfrmQVReportBuilder(QWidget *parent = nullptr);
    ~TfrmQVReportBuilder() override;

    QAction *Action(const QString &name) const override;
    QAction *ConnectCommand(QAction *action, std::function<void()> handler) override;
    QAction *ConnectCommand(const char *name, std::function<void()> handler) override;
    QMainWindow *Window() override { return this; }
    TMainWindowControls &Controls() override { return *this; }
    const TMainWindowAreas &Areas() const override { return m_areas; }
    // Every action of the window, in creation order (the customizer and the
    // menus read their "category" and "imageIndex" properties).
    const QList<QAction *> &Actions() const { return alMain; }

    TQVReport *ActiveDocumentReport() const override;
    bool HasDocumentWindows() const;

    void LoadDesignerSettings();
    void SaveDesignerSettings();
    // The help folder for the display language (HelpFolderForLanguage); a
    // changed folder closes the help window. The application's help command
    // opens its topics (help/FormHelp).
    void SetupHelpFile();
    QString HelpFolder() const { return m_helpFolder; }
    // Edit > Preferences; after OK the help file follows the language, and
    // the rulers, the sizing handle's grid and the inspector the unit.
    void acPreferencesExecute();
    // File > Preview: offers to save the report, finds its preview URL and
    // the values of its input parameters, and shows the server's page
    // (preview/FormPreviewReport.cpp).
    void acPreviewExecute();
    // File > Code Snippet: the code that runs the active report from a
    // server page (FormCodeSnippetPreview.cpp).
    void acPublishExecute();

    void BuildPanelsMenu();
    // Shows a hidden panel (raising it among its tabs) or hides a shown one;
    // ignored once the close was accepted.
    void TogglePanel(QDockWidget *panel);
    static bool IsPanelShown(const QDockWidget *panel);
    void ApplySkin(QAction *skin);

    // The first-up work, once, after the first show.
    void FirstUpTimerTimer();

    // The report's element creation (a toolbox item or field dropped on a
    // band) and the end of its rubber band.
    TReportComponent *CreateElementAt(TQVReport *report, TReportBand *band, TEnhancedImage *item, int x, int y);
    void RubberBandDone(TDragSelect *sender, const TRect &rect);
    // The property inspector (u_PropertyInspector).
    // Binds the inspector tree's events and fills the forward calls the
    // inspector answers.
    void BindPropertyInspector();
    // The look the main window's property trees share.
    void SetupPropertyTree(TStringTree *tree);
    // The inspector row's name (column 0) or value text; empty on failure.
    QString PropertyRowText(PVirtualNode node, int column, TVSTTextType textType);
    // A group row's value: its changed rows by name and value while it or a
    // row above it is collapsed.
    QString GroupRowSummary(PVirtualNode node);
    // The inspector's live change: applied at once, without undo.
    void vstPropertiesSetValue(PVirtualNode node, const QString &value);
    // The inspector's commit: one "Update Property" group with every change
    // the edit made.
    void vstPropertiesPostData(PVirtualNode node, const QString &oldText, const QString &newText);
    void vstPropertiesExtendedButtonClick(PVirtualNode node, QString &value, bool &accept);
    // Validates the value of property `index` and applies it to the
    // component (none: the selection, else CurrentBand, else the report).
    bool ApplyPropertyByIndex(int index, const QString &value, TReportComponent *component,
                              const QString &attributeName);
    // Gives the elements the report style (none: their own formatting): the
    // toolbar's font attributes are emptied and the properties read again.
    // What it changes in their XML is recorded in the report's open group.
    void ApplyReportStyle(const QString &styleName, const std::vector<TReportComponent *> &targets);
    // Runs the change with the report's recording held back, then records
    // every value of the elements' XML it changed.
    void RecordedXmlChange(TQVReport *report, const std::vector<TReportComponent *> &elements,
                           const std::function<void()> &change);
    // The element list anew: the report, each band and its elements; with
    // select the entry of the item (else the primary selection, else the
    // entry shown) is selected.
    void FillElementList(bool select, bool clearOnly, QObject *item);
    void ElementListClick();
    void ElementListEnter();
    // The element properties dialog for the selection; without a sender and
    // with a current band, the band's XML editor.
    void ElementPropertiesExecute(bool fromSender);
    // The report's XML element editor; the control of focusItem (an
    // attribute or child element of it) takes the focus.
    void EditReportProperties(const void *focusItem = nullptr);
    // Flips the checkable action and sets the report attribute it carries
    // (kReportFlagProperty) in one "Update Property" group.
    void ToggleReportFlagAction(QAction *action);
    void SortPropertiesExecute(bool alphabetical);
    TReportComponent *PrimaryElement() const;
    // The dialogs of an element's hyperlink and of a subreport's
    // parameters; until set they count as cancelled.
    std::function<bool(TReportComponent *element)> EditHyperlink;
    std::function<bool(TReportSubReport *subreport)> EditSubreportParameters;

    // Calls into commands other units carry out; until they are set, they
    // do nothing (the text dialog counts as cancelled).
    std::function<void()> EndInspectorEdit;
    std::function<void()> RefillElementList;
    std::function<void(bool clearOnly)> RefreshReportPanels;
    // The page-break toggles and the report commands for the report (the
    // active one without); with clear set, all of them off.
    std::function<void(bool clear, TQVReport *report)> UpdateReportActions;
    // Asked by an element's press (phase 0), move (1) and release (2).
    std::function<void(int phase, bool &allowed)> AllowElementMouseEvent;
    std::function<bool(QString &text)> EditLabelText;

    // ---- Inserting elements: the toolbox and its palette, drawing with a
    // tool, the Insert commands, quick fields, the page-break toggles and
    // the fields panel's drag settings (u_ElementInsertion.cpp) ----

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
    // The field chooser: false when cancelled; the expression is empty for
    // the manually entered one and when no chooser was shown.
    bool ChooseFieldExpression(TQVReport *report, QString &expression, bool &byDoubleClick);
    void acQuickCurrentDateExecute();
    void acQuickPageXofYExecute();
    void acQuickPageXExecute();
    // One quick field's insertion in its own undo group, without chooser or editing.
    void RunQuickInsert(const QString &groupName, const std::function<void(TQVReport *)> &insert);
    TReportTextField *InsertQuickField();
    // "Page " & the page number, right-aligned.
    TReportTextField *InsertPageNumberField(bool showInInspector);
    void TogglePageBreak(QAction *action, const QString &attribute);
    // What UpdateReportActions does: the report commands follow the report
    // (the active one without); with clear they are off.
    void RefreshReportActions(bool clear, TQVReport *report);
    // 0 a dropped field makes a label, 1 a field, 2 both.
    void SetFieldDragMode(int mode);
    // A press on a field's text (a row below the top level) may start a
    // drag once the pointer moves 3 pixels; points are the tree viewport's.
    void CheckPotentialDrag(QPoint point);
    void CancelPotentialDrag();
    void CheckGrabberCursor(QPoint point);
    bool FieldDragArmed = false;
    QPoint FieldDragStart;

private:
    void ConnectElementInsertion();
    void PlaceToolboxMark(TEnhancedImage *mark, TEnhancedImage *entry);
    // The Edit Text key pressed in an editor of the property inspector stays
    // there rather than opening another editor over the unfinished edit
    // (the shortcut override is accepted and true returned).
    bool KeepInspectorEditorKey(QObject *watched, QKeyEvent *event) const;
    bool FieldDragSpot(QPoint point) const;
    // The fields tree's viewport events that drive its drags.
    bool FieldsTreeMouseEvent(QEvent *event);
    void ApplyInspectorValue(PVirtualNode node, const QString &value, bool includeGeometry);
    // Keeps the values the edit of the row may change, before its first
    // change; nothing when the edit of that row has begun already.
    void BeginInspectorEdit(PVirtualNode node, TQVReport *report);
    // Every kept value back, as before the edit.
    void RestoreInspectorEdit();
    void EditElementHyperlink(TReportComponent *element, TQVReport *report);
    bool ElementListKey(QKeyEvent &event);
    // The node's row when what it edits lies in the XML of the object the
    // inspector edits in the report (the primary selection, else
    // CurrentBand, else the report) and every selected element is that
    // report's; none otherwise: a row left from an object since gone or of
    // another report changes nothing.
    TPropertyRowData *EditableInspectorRow(PVirtualNode node, TQVReport *report) const;
    TInspectorEdit m_inspectorEdit;
    bool m_elementListClicking = false;

public:
    // Window state.
    bool FirstActivationDone = false;
    bool Closing = false;
    bool QueryBuilderOpen = false;
    QString ActiveFileName;
    QString CurrentDateFormat;
    QString CurrentNumberFormat;
    TRecentFiles mruRecentFiles;

protected:
    void FormCreate() override;
    void FormShow() override;
    void Localize() override;
    void Unlocalize() override;
    void AdjustListBoxItemHeights() override;

    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *AddAction(const char *name, const char *category, const char *caption, const QKeySequence &shortcut,
                       int image);
    // The action shows the menu image of that number (none for -1).
    void SetActionImage(QAction *action, int image);
    void CreateActions();
    void CreateMenus();
    void CreateToolbars();
    void CreateDocumentArea();
    void CreatePanels();
    void CreateColourPickers();
    void PublishControls();
    void WithdrawPublications();
    void FormActivate();
    bool FormCloseQuery();
    void FormDestroy();
    // Writes "FileList\" anew with the document windows' saved files.
    void StoreOpenFileList();
    void ScrollReportByWheel(int delta);
    QAction *BindPanelAction(QDockWidget *panel);

    // Makes the areas, before anything else of the window.
    void CreateAreas();
    TMainWindowAreas m_areas;
    // Tells the author, once each, which settings file is no longer read or
    // written and why: at the first-up work, or at once after it.
    void ShowStoreProblems();

    QString m_helpFolder;
    TApplication::THelpContextHandler m_previousHelpHandler;
    TExceptionHandler m_previousExceptionHandler;
    bool m_exceptionHandlerInstalled = false;
    bool m_firstUpDone = false;
    QStringList m_storeProblems;
    bool m_storeUnreadable = false;
    QList<QAction *> m_panelActions;
    QActionGroup *m_skins = nullptr;
};

// The window behind the core, for the members not yet in an area of their own.
inline TfrmQVReportBuilder &Form(TDesignerCore &core)
{
    return *static_cast<TfrmQVReportBuilder *>(core.Window());
}

} // namespace qv
