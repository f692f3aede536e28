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
class QMdiSubWindow;
class QMenu;
class QStringListModel;
class QToolButton;
class QTimer;
class QToolBar;
class QDockWidget;
class QFileDialog;

namespace qv {

class TReportBand;
class TReportComponent;
struct TRect;
class TImageList;
class TQVReport;
class TReportBand;
class TReportComponent;
class TReportGraph;
class TReportWindow;
class TStretchHandle;
class TTBCommandCustomizer;
class TVTPropertyTree;
class TVTSearchTree;
class TVirtualVCLDragTree;
class TXMLElement;
class TZQColorPicker;
struct TSegment;

// The moment as the platform's date-time value: days since 1899-12-30,
// the time of day as the fraction; stored as an 8-byte little-endian double.
QByteArray DateTimeToRegistryValue(const QDateTime &moment);
QDateTime RegistryValueToDateTime(const QByteArray &value);

class TfrmQVReportBuilder : public TQVForm<QMainWindow>,
                            public TMainWindowControls,
                            public TMainWindowState,
                            public TDesignerCore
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
    TMainWindowState &State() override { return *this; }
    // Every action of the window, in creation order (the customizer and the
    // menus read their "category" and "imageIndex" properties).
    const QList<QAction *> &Actions() const { return alMain.Items(); }

    TQVReport *ActiveDocumentReport() const override;
    bool HasDocumentWindows() const override;

    void LoadDesignerSettings();
    void SaveDesignerSettings();
    // The help folder for the display language (HelpFolderForLanguage); a
    // changed folder closes the help window. The application's help command
    // opens its topics (help/FormHelp).
    void SetupHelpFile() override;
    QString HelpFolder() const { return m_helpFolder; }
    // Edit > Preferences; after OK the help file follows the language, and
    // the rulers, the sizing handle's grid and the inspector the unit.
    void acPreferencesExecute();
    // File > Code Snippet: the code that runs the active report from a
    // server page.
    void acPublishExecute();

    void BuildPanelsMenu();
    // Shows a hidden panel (raising it among its tabs) or hides a shown one;
    // ignored once the close was accepted.
    void TogglePanel(QDockWidget *panel);
    static bool IsPanelShown(const QDockWidget *panel);
    void ApplySkin(QAction *skin);

    // The first-up work, once, after the first show.
    void FirstUpTimerTimer();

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
    // The command's own shortcut comes first (the one the customizer shows
    // and stores), then the keys the platform binds to its standard command.
    QAction *AddAction(const char *name, const char *category, const char *caption, const QKeySequence &shortcut,
                       int image, QKeySequence::StandardKey standard);
    // The action shows the menu image of that number (none for -1).
    void SetActionImage(QAction *action, int image);
    void CreateActions();
    void CreateMenus();
    void CreateToolbars();
    void CreatePanels();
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
    // FormCreate has made the window's controls: from then on its texts are
    // translated.
    bool m_made = false;
    QStringList m_storeProblems;
    bool m_storeUnreadable = false;
    QList<QAction *> m_panelActions;
    QActionGroup *m_skins = nullptr;
};

} // namespace qv
