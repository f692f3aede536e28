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
#include "u_PropertyInspector.h"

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

// The recent-files list: most recent first, at most MaxCount names, each
// name once (compared exactly).
class TRecentFiles
{
public:
    static constexpr int MaxCount = 18;

    const QStringList &Items() const { return m_items; }
    // Puts the name first, dropping an earlier entry of it and the oldest
    // beyond the limit.
    void Add(const QString &fileName);
    void Remove(const QString &fileName);
    void Clear() { m_items.clear(); }

    // "RecentFiles\" under the settings key: values "Recent00" (the most
    // recent) onwards, each a name in UTF-8. Loading replaces the list; a
    // value that is not text is skipped.
    void Load();
    void Save() const;

private:
    QStringList m_items;
};

// The moment as the platform's date-time value: days since 1899-12-30,
// the time of day as the fraction; stored as an 8-byte little-endian double.
QByteArray DateTimeToRegistryValue(const QDateTime &moment);
QDateTime RegistryValueToDateTime(const QByteArray &value);

// The private clipboard format of report elements: the elements' report
// XML one after another, UTF-16LE text ending in a 16-bit NUL.
inline constexpr QLatin1StringView ReportClipboardFormat("application/x-qvreport-components");
bool ClipboardHoldsReportFormat();
// The two text formats of the platform's clipboard.
// The clipboard's text format (the platform's plain and Unicode text).
inline constexpr QLatin1StringView PlainTextFormat("text/plain");
// Puts the text in that format; false, putting nothing, for an empty text.
// The text format becomes the clipboard's text, the private format its
// bytes. With emptyFirst the clipboard holds nothing else afterwards, else
// the text joins what it holds.
bool PutClipboardText(QLatin1StringView format, const QString &text, bool emptyFirst);
// The clipboard's text in that format; empty when it holds none. The private
// format is read up to its first NUL, at most its size in 16-bit units.
QString GetClipboardText(QLatin1StringView format);
// The private format's bytes for a text, and the text of such bytes.
QByteArray EncodeReportClipboardText(const QString &text);
QString DecodeReportClipboardText(const QByteArray &bytes);

// The width in points a text element is fitted to, from its text's measured
// width in points: 4 more for each whole hundred, and 4.
int FittedTextWidth(int measuredWidth);

class TfrmQVReportBuilder : public TQVForm<QMainWindow>
{
    Q_OBJECT

public:
    explicit TfrmQVReportBuilder(QWidget *parent = nullptr);
    ~TfrmQVReportBuilder() override;

    // The action of that component name, or none.
    QAction *Action(const QString &name) const;
    // The action runs the handler; a failure goes to the application's
    // handler there and never unwinds through Qt's action code.
    QAction *ConnectCommand(QAction *action, std::function<void()> handler);
    QAction *ConnectCommand(const char *name, std::function<void()> handler);
    // Every action of the window, in creation order (the customizer and the
    // menus read their "category" and "imageIndex" properties).
    const QList<QAction *> &Actions() const { return alMain; }

    TQVReport *ActiveDocumentReport() const;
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

    void BuildToolbarsMenu();
    // The toolbars menu's item that shows and hides the toolbar.
    QAction *AddToolbarMenuItem(QToolBar *toolbar);
    void BuildPanelsMenu();
    // Shows a hidden panel (raising it among its tabs) or hides a shown one;
    // ignored once the close was accepted.
    void TogglePanel(QDockWidget *panel);
    static bool IsPanelShown(const QDockWidget *panel);
    void ApplySkin(QAction *skin);

    // The first-up work, once, after the first show.
    void FirstUpTimerTimer();

    // Builds the report from the document (a blank one without document or
    // root) into a new document window, or into the given one, whose report
    // is swapped only once the new one was built. None, after the "invalid
    // file format" message, when nothing could be built.
    TQVReport *CreateReportWindow(TXMLDocument *document, const QString &fileName, QWidget *window);
    // Wires a built report into the designer: grid, band layout, selection.
    void AttachReportToDesigner(TQVReport *report);

    // Document windows and their tabs, one tab per window in creation order.
    QMdiSubWindow *DocumentWindow(int tabIndex) const;
    int DocumentTabIndex(const QObject *window) const;
    // Brings the report's document window to the front; false when no
    // document window holds it.
    bool SelectReportTab(const TQVReport *report);
    void AddDocumentTab(QMdiSubWindow *window);
    void RemoveDocumentTab(QObject *window);
    // With record, TabsMode follows whether the tab strip is shown.
    void LayoutReportMargins(bool record);
    void ChildActivate(QMdiSubWindow *window);
    void CloseDocumentWindow(QMdiSubWindow *window);
    // Closes every window but the one given, newest first; each may refuse.
    void CloseAllDocumentWindows(QMdiSubWindow *except = nullptr);
    void tsMDITabsChange(int index);
    // A modified report asks whether to save it first; false keeps it open.
    bool MDIChildCloseQuery(TReportWindow *window);
    void MDIChildClose(TReportWindow *window);
    // Cascade (0), or tile with the windows one above another (1) or side by
    // side (2); the tab strip hides.
    void ArrangeDocumentWindows(int kind);

    // ---- Document windows: tab menu, window states, report refreshes
    // (u_DocumentWindows.cpp) ----
    QMenu *pmTabs = nullptr;
    // The tab the tab menu was opened over.
    int TabContextIndex = -1;
    // Set while the fields tree takes its stored expanded rows back; its
    // expand and collapse handlers record nothing meanwhile.
    bool RestoringFieldsExpansion = false;
    // Opens the tab menu for the tab at that point of the tab strip; over no
    // tab nothing opens.
    void tsMDITabsContextPopup(const QPoint &position);
    // Names the tab menu's commands after the file of TabContextIndex.
    void pmTabsPopup();
    // Maximising a document window shows the tab strip; the restore and
    // minimise buttons of a maximised one hide it.
    void MDIChildStateChanged(QMdiSubWindow *window, Qt::WindowStates before, Qt::WindowStates now);
    void RestoreFieldsTreeExpansion();
    // Every sub-report element of the active report reads its file again.
    void RefreshSubreports();
    // The component text of the open report of exactly that file name.
    std::optional<QString> OpenReportComponentText(const QString &fileName) const;
    // Attaching a report: the report-design forms of its names become the
    // plain ones, and every part takes its properties from its XML.
    void NormaliseReportReferences(TQVReport *report);
    // The sizing handle follows the report's zoom: its grid (SetHandleGrid),
    // the rulers' selection marks, its grab squares and its frame
    // (u_ZoomAndUndo.cpp).
    void ApplyZoomToHandle(TQVReport *report);
    // The report's element creation (a toolbox item or field dropped on a
    // band) and the end of its rubber band.
    TReportComponent *CreateElementAt(TQVReport *report, TReportBand *band, TEnhancedImage *item, int x, int y);
    void RubberBandDone(TDragSelect *sender, const TRect &rect);
    // 2: new windows open maximised under the tab strip; 0: in the normal state.
    int TabsMode = 2;
    bool TabChangeGuard = false;
    bool CreatingWindow = false;
    bool SuppressTabsOnResize = false;
    // ---- Report files, the new-report gallery and the wizards ----
    // Opens the file (canonical name) in a window of its own, or selects its
    // tab when it is open already. With ask a missing file offers to leave
    // the recent list; with defer the designer is not refreshed and the
    // result is true only for a tab that was open.
    bool OpenReportFile(const QString &fileName, bool defer, bool ask);
    // Reads the file and makes its window; false after a message.
    bool LoadReportFromFile(const QString &fileName);
    // The designer after an open or a reload: the element list and the
    // inspector show the active report, nothing selected.
    void ShowOpenedReport();
    // Reads the file into a new report in the window (a new one when none is
    // given), attached to the designer; none when it could not be read or built.
    TQVReport *BuildReportFromFile(const QString &fileName, QMdiSubWindow *window);
    // Saves the report (the active one without) under the name; false after
    // a message, or when the undefined-styles question was cancelled.
    bool SaveReportToFile(const QString &fileName, TQVReport *report = nullptr);
    // Asks a name for the report and saves it there; false when nothing was
    // saved.
    bool SaveReportAs(TQVReport *report);
    // Save: the active report through Save As when its name is no file to
    // write (untitled, gone, read-only after a message), else as SaveReport.
    void SaveActiveReport();
    // Saves the report under its name, or through Save As when it is
    // untitled or its file holds plain text, which only a new name or the
    // author's consent replaces by the container; false when nothing was
    // saved.
    bool SaveReport(TQVReport *report);
    // Asks about report styles the elements use but the report lacks; false
    // stops the save.
    bool CheckUndefinedReportFonts(TQVReport *report);
    // Rebuilds the window's report from its file, dropping unsaved changes;
    // a file that cannot be read leaves the window as it was.
    bool ReloadReportWindow(QMdiSubWindow *window);
    // Opens the file of a subreport element, or runs the subreport wizard.
    void OpenSubreport(TReportSubReport *subreport);
    // Opens dropped files, each as the Open command would.
    void OpenDroppedFiles(const QStringList &fileNames);
    void RefreshRecentFilesMenu();
    // The gallery, then the choice: a blank report, a wizard or a file.
    void NewReportFromGallery(bool withRecentFiles);
    void RunChartWizard();
    void RunSubreportWizard();
    void RerunReportWizard();
    // Runs a wizard file; RunWizard unless replaced.
    std::function<bool(const QString &fileName)> WizardRunner;
    // The Open and Save As dialogs, made at their first use and kept.
    QFileDialog *odMainOpen = nullptr;
    QFileDialog *sdMainSave = nullptr;

    // ---- Selection, moving, sizing, locking and deleting on the design
    // surface (u_SurfaceEditing.cpp) ----

    // Configures the sizing handle and binds its events to the handlers below.
    void BindStretchHandle();

    // The editing state.
    QPointer<TReportBand> CurrentBand;
    QPoint ContextPoint{-1, -1};
    bool HandleMoved = false;
    bool HandleSized = false;
    bool CommittingKeyboardEdit = false;
    bool IgnoreNextBandRelease = false;
    bool KeepSelectionOnBandRelease = false;
    bool InHandleMouseUp = false;
    bool AttachingGroupMembers = false;
    QList<QPointer<QWidget>> RepaintAfterAttach;
    QPoint SavedScrollPosition;
    QPoint HandlePointer;         // where the pointer last was over the handle
    bool SelectionLocked = false; // an element of the selection is locked
    QMenu *pmStretchHandle = nullptr;
    QMenu *pmiLayering = nullptr;
    QMenu *pmBandPopup = nullptr; // every band's context menu

    // Element events (the registry's slots) and the surface's own releases.
    void AttachStretchHandleMouseDown(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                      int y);
    void InternalDblClickSetupMouseUp(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                      int y);
    void TrackRulersMouseMove(QObject *sender, Qt::KeyboardModifiers shift, int x, int y);
    void BandMouseUp(TControl *band, TMouseButton button, TShiftState shift, int x, int y);
    void ReportMouseUp();
    // The band's context menu opens at that point of the band (none: not
    // on a band).
    void pmBandPopupPopup(TReportBand *band, QPoint point);
    void DoBandSelectAll(TControl *sender);

    // The sizing handle's events.
    void shReportMoving(TStretchHandle *sender);
    void shReportSizing(TStretchHandle *sender);
    void shReportAttach(TControl *control);
    void shReportDetach(TControl *control);
    void AllowMouseEventToOccur(TStretchHandleMouseEvent kind, TMouseButton button, TShiftState shift, int x, int y,
                                bool &allow);
    void CheckCursor(TControl *sender, TControl *hoverControl, TCursor &cursor);
    void GetDragLocations(TControl *child, TDragLocations &locations, QRect &rect, bool &primary);
    void shReportClick(TControl *sender);
    void shReportDblClick(TControl *sender);
    void shReportMouseDown(TControl *sender, TMouseButton button, TShiftState shift, int x, int y);
    void shReportMouseMove(TControl *sender, TShiftState shift, int x, int y);
    void shReportMouseUp(TControl *sender, TMouseButton button, TShiftState shift, int x, int y);
    void shReportKeyUp(TControl *sender, int &key, TShiftState shift);
    void shReportGetLineMode(TStretchHandle *sender, TControl *child, TLineMode &lineMode);
    void setupLineInfo(TStretchHandle *sender, TControl *line, const TRect &ends);
    void StretchHandleBeforeAttach(TStretchHandle *sender);
    void StretchHandleAfterAttach(TStretchHandle *sender);
    void StretchHandleBeforeMoved(TStretchHandle *sender);
    void timerDoubleClickTimer();
    // The selection's context menu is about to open at that global point
    // (none: not on the handle).
    void pmStretchHandlePopup(std::optional<QPoint> globalPoint);

    // Operations the other commands use.
    void ShowInInspector(TControl *element, TStretchHandle *handle, bool skipFill, TQVReport *report,
                         TReportBand *band);
    void MakePrimarySelection(TControl *control);
    void CommitMoveOrResize();
    void ClampSelectionToBandTop();
    void AutoFitTextWidth(TReportComponent *element);
    void UpdateActionStates(bool hasSelection, bool blocked, TQVReport *report = nullptr);
    void UpdateZOrderActions();
    void UpdateGroupActions();
    void UpdateLockAction();
    void UpdateSelectionRulers();
    void acLockUnlockExecute();
    void acSelectAllExecute();
    void acDeleteObjectExecute();
    // Replays the active report's newest undo (true) or redo group.
    void PerformUndoRedo(bool undo);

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

    // ---- The fields and parameters panel and the report styles panel
    // (u_ReportPanels.cpp) ----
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
    // Asks, then deletes the focused row's element in one undo group.
    void DeleteReportListItem(TStringTree *tree, int kind);
    // Shows the dock panel, raises its tab and focuses the control.
    void ShowToolWindow(QDockWidget *panel, QWidget *control);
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

    // ---- The clipboard and duplication (u_ReportClipboard.cpp) ----
    void acCutExecute();
    void acCopyExecute();
    void acDuplicateExecute(bool keepOriginals = false);
    // Paste: text into the focused text control, else the clipboard's
    // elements onto the band (the selection's or the listed one without);
    // with a point they land there, without it off their twins.
    void PasteIntoBand(QPoint point, TReportBand *band);
    // Builds the elements of the private format's text on the band and
    // selects them; false, building nothing, after a message.
    bool PasteReportComponents(const QString &text, TReportBand *band);
    // The same without touching the selection: the elements built, in
    // order; none, after a message, when the text is refused.
    std::optional<std::vector<TReportComponent *>> BuildReportComponents(const QString &text, TReportBand *band);
    void OffsetPastedSelection(TReportBand *band);
    void UpdatePasteActions();

    // ---- Stacking order and element groups (u_StackingCommands.cpp) ----
    TToolPalette *tpBringToFront = nullptr;
    // The stacking dialog of CurrentBand when it holds two elements or more.
    void acZOrderExecute();
    // Shows the band's stacking dialog; OK with a changed order restacks the
    // band in one "Adjust Z-Order" group.
    void ShowAdjustZOrder(TReportBand *band);
    void acGroupExecute();
    // Ungroups one level: the group of the primary selection.
    void acUngroupExecute();

    // ---- Alignment: the four palettes on tbAlignment, the menu
    // groupAlignment and the command they run (u_AlignmentCommands.cpp) ----

    // The operations' images, by operation (the palettes' cells and the
    // menu's items).
    TImageList *ilAlignment = nullptr;
    // acAlignment takes the operation of the palette's image offset plus
    // the column and runs.
    void AlignPalletteCellClick(TToolPalette *palette, int column);
    QString AlignPaletteCellHint(const TToolPalette *palette, int column) const;
    // acAlignToStage has flipped its check: the commands follow.
    void acAlignToStageExecute();
    // Lines up, sizes or spaces the selection by acAlignment's operation in
    // one "Apply Alignment" group; nothing is recorded when nothing moves.
    void acAlignmentExecute();

    // ---- Zoom, page scrolling, undo and redo (u_ZoomAndUndo.cpp) ----

    // The drop-down lists of Undo and Redo: they list ulUndo and ulRedo.
    QMenu *groupUndo = nullptr;
    QMenu *groupRedo = nullptr;
    // The active report's zoom doubles up to 4 or halves down to 1; the
    // handle follows it even when the zoom stays.
    void acZoomInExecute();
    void acZoomOutExecute();
    // The active report takes the zoom the sender action carries (its
    // data: 1, 2 or 4); any other sender gives 1.
    void MagnifyReport(QObject *sender);
    // The active report scrolls by its scroll box's height while the focus
    // is in a document window or nowhere.
    void acPageUpExecute();
    void acPageDownExecute();
    // Entry i of the undo (redo) list replays the newest i + 1 groups.
    void ulUndoClick(int index);
    void ulRedoClick(int index);

    // ---- The toolbar and command customizer (u_CommandCustomizing.cpp) ----
    TTBCommandCustomizer *ccReport = nullptr;
    void SetupCommandCustomizer();
    // A new own toolbar "tbPersonal_" and the smallest free number, on a
    // row of its own at the top, with its item in the toolbars menu.
    QToolBar *CreatePersonalToolbar(const QString &caption);
    // Removes the toolbar and its item in the toolbars menu.
    void ccReportRemoveToolbar(QToolBar *toolbar);

    // ---- The formatting toolbar (u_FormattingCommands.cpp) ----
    // Each command finds, in every selected element, the attribute named like
    // the one its control holds and applies the value through the element
    // property writer, in one undo group.

    // Bold, italic, underline, strike-through: "true" or "false" by the
    // action's new check; with nothing selected the report style the toolbar
    // shows takes it, and the elements using that style follow.
    void ChangeStyleState(QAction *action);
    // "Transparent" or "Opaque" by the action's new check.
    void acTransparentExecute();
    void ChangeAlignment(QAction *action);
    // The picker's colour ("none" empties the attribute) as the text or the
    // background colour; a background colour on transparent elements makes
    // them opaque first, in a group of its own.
    void ColorChange(TZQColorPicker *picker);
    void ciFontDefaultClick();
    void ciBackgroundDefaultClick();
    // The colour dialog, starting at the held colour, with the inspector's
    // custom colours; the chosen colour goes through ColorChange.
    void MoreColorsClick(TZQColorPicker *picker);
    // Gives the selected elements the report style of that name.
    void cbReportFontChange(const QString &styleName);
    // The font name or size; a size that is no whole number from 1 up is
    // stored as "1".
    void ComboUpdate(QComboBox *combo, const QString &text);
    void ComboAcceptText(const QString &text);
    // Whether the combo takes the text: one of its items.
    static bool ComboValidateText(const QComboBox *combo, const QString &text);

    // ---- Find in reports: Edit > Find and the jumps from its results
    // (find/u_FindCommands.cpp) ----
    TVTSearchTree *vstSearch = nullptr;
    // Asks what to find and where, and shows the hits in "Find Results".
    void acFindExecute();
    // The results tree takes the find dialog's text and options; false after
    // the message of a text that cannot be searched for.
    bool PrepareFindEngine();
    // Opens the report of the focused row and, for a hit, the editor of
    // what was found.
    void OpenSearchResult();

    // ---- The report's query and functions, the default server, group
    // management, the pop-up editors and the chart queue
    // (u_ReportQueryCommands.cpp) ----
    // The query builder on the active report's query; a confirmed visual
    // query also replaces the parameters and, with the server's result
    // columns, the fields. One "SQL Statement Modified" group records it.
    void acReportQueryExecute();
    // The function editor on the active report's functions, at the named
    // function and place (-1 each: none); stored functions are one undo group.
    void EditReportFunctionsAt(const QString &functionName, int column, int line, int selectionLength);
    // Chooses the default server profile and takes its connection values.
    void acPVXServerExecute();
    // The group management dialog of the active report, at the group (-1:
    // none) and its field to focus.
    void ShowGroupManagementAt(int groupIndex, const QString &focusField);
    // Renders the queued charts, the last queued first.
    void timerGraphQueueTimer();
    bool ProcessingGraphQueue = false;

private:
    void ConnectReportPanels();
    QString FieldsRowText(PVirtualNode node);
    QString StylesRowText(PVirtualNode node, int column) const;
    // The group row of the kind, or the focused row's group; none without.
    PVirtualNode FieldsGroupRow(int kind) const;
    int FocusedFieldsKind() const;
    void ConnectStackingCommands();
    // Runs the step on the selection in one undo group of that name, with a
    // z-order record for every band whose order it changed.
    void RestackSelection(const char *groupName, void (*step)(TStretchHandle *handle));
    // Runs the change of the band's element groups in one undo group of that
    // name, recording the table and the members' numbers on both sides.
    void ChangeElementGroups(TReportBand *band, const char *groupName, const std::vector<TReportComponent *> &members,
                             const std::function<void(TQVReport *report)> &change);
    void ConnectAlignment();
    // Makes the operation of that index acAlignment's (caption and hint
    // with it) and runs it.
    void RunAlignment(int index);
    void ConnectFormattingCommands();
    // A text typed or picked in one of the toolbar's combos.
    void FormattingComboAccept(QComboBox *combo, const QString &text);
    // The action's new check gives the value: on or off.
    void ToggleFormatting(QAction *action, int number, const QString &on, const QString &off);
    // Applies the value to the attribute of that name of every selected
    // element as the property, in an undo group of that name.
    void ApplyFormattingValue(const QString &groupName, const QString &attributeName, int number, const QString &value);
    // The value goes to the report style whose attribute that is; the
    // elements using the default style take it again.
    void ApplyFormattingToStyle(TXMLAttribute *attribute, const QString &value);
    void FinishFormattingCommand(TQVReport *report);
    bool m_changingReportStyle = false;

    void ConnectReportQueryCommands();
    void ConnectFindCommands();
    // The hit's jump into the active report, by its kind.
    void OpenElementHit(TQVReport *report, PVirtualNode hit);
    void OpenReportItemHit(TQVReport *report, PVirtualNode hit);
    void OpenGroupHit(TQVReport *report, PVirtualNode hit);
    void ConnectElementInsertion();
    void ConnectClipboard();
    void ConnectZoomAndUndo();
    bool PageKeysScrollReport() const;
    // The page keys and the keypad's zoom keys act on the report only from
    // a document window (or with the focus nowhere): pressed while another
    // control of this window has the focus, they stay that control's (the
    // shortcut override is accepted and true returned).
    bool KeepSurfaceKeyForFocus(QKeyEvent *event) const;
    void PlaceToolboxMark(TEnhancedImage *mark, TEnhancedImage *entry);
    // Cut (0), copy (1) or paste (2) in the focused text control of this
    // window; false when none has the focus.
    bool FocusedTextControlCommand(int command);
    // The window's own Cut, Copy and Paste keys reach their commands even
    // where a text control would take them.
    bool RefuseTextShortcut(QObject *watched, QKeyEvent *event);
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

    void ChangeSelectionBand(TQVReport *report, QPoint corner, bool &pageBreakRefused);
    void TabToElement(bool backwards);
    void SelectElementListEntry(const QObject *item);
    void DeleteSelection();
    void FitTextWidth(TReportComponent *element);
    void RefreshAfterDetach();
    bool PointerOnRightGrabEdge() const;

public:
    // Window state.
    bool FirstActivationDone = false;
    bool Closing = false;
    bool QueryBuilderOpen = false;
    QString ActiveFileName;
    QString CurrentDateFormat;
    QString CurrentNumberFormat;
    TRecentFiles mruRecentFiles;

    // Components.
    QList<QAction *> alMain;
    TImageList *ilMenuSmall = nullptr;
    TImageList *ilZoom = nullptr;
    QMenu *groupToolbars = nullptr;
    QMenu *groupToolWindows = nullptr;
    QMenu *groupAlignment = nullptr;
    QMenu *groupRecentFiles = nullptr;
    QToolBar *tbFile = nullptr;
    QToolBar *tbEdit = nullptr;
    QToolBar *tbFormatting = nullptr;
    QToolBar *tbToolBoxPalette = nullptr;
    QToolBar *tbAlignment = nullptr;
    QToolBar *tbPosition = nullptr;
    QToolBar *tbPropertiesInspector = nullptr;
    QToolBar *tbFieldsAndParams = nullptr;
    QToolBar *tbFonts = nullptr;
    QWidget *pnlTabs = nullptr;
    QTabBar *tsMDITabs = nullptr;
    QMdiArea *mdiArea = nullptr;
    QDockWidget *dpProperties = nullptr;
    QDockWidget *dpToolbox = nullptr;
    QDockWidget *dpAllFields = nullptr;
    QDockWidget *dpReportFonts = nullptr;
    QDockWidget *dpFind = nullptr;
    QComboBox *cbPropertyItems = nullptr;
    TVTPropertyTree *vstProperties = nullptr;
    TVTPropertyTree *vstFonts = nullptr;
    TVirtualVCLDragTree *vstAllFields = nullptr;
    QLabel *lblReportFont = nullptr;
    QComboBox *cbReportFont = nullptr;
    QLabel *lblFontName = nullptr;
    QComboBox *cbFontName = nullptr;
    QComboBox *cbFontSize = nullptr;
    TZQColorPicker *ForeColorPicker = nullptr;
    TZQColorPicker *BackColorPicker = nullptr;
    QStringListModel *ulUndo = nullptr;
    QStringListModel *ulRedo = nullptr;
    QTimer *FirstUpTimer = nullptr;
    QTimer *timerDoubleClick = nullptr;
    QTimer *timerFieldRefresh = nullptr;
    QTimer *timerGraphQueue = nullptr;
    QPointer<TStretchHandle> shReport;
    std::unique_ptr<TXMLDocument> ReportXML;
    QList<QPointer<TReportGraph>> GraphQueue;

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
    void ConnectDocumentWindows();
    void ConnectReportFiles();
    void UpdateDocumentActions();
    void CreatePanels();
    void CreateColourPickers();
    void FillAlignmentMenu();
    void PublishControls();
    void WithdrawPublications();
    void FormActivate();
    bool FormCloseQuery();
    void FormDestroy();
    // Writes "FileList\" anew with the document windows' saved files.
    void StoreOpenFileList();
    void ScrollReportByWheel(int delta);
    QAction *BindPanelAction(QDockWidget *panel);

    bool DocumentWindowsCloseQuery();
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
    QList<QAction *> m_toolbarActions;
    QList<QAction *> m_panelActions;
    QActionGroup *m_skins = nullptr;
};

} // namespace qv
