#pragma once
// What an area of the main window reaches of the window: its commands by
// name, the active report, the window itself (the parent of dialogs and the
// holder of the status bar), the controls the areas share, and the other
// areas. The main window is the only core; an area never includes it.
//
// The areas include one another's headers one way only: surface editing at
// the bottom, then the property inspector, element insertion, the editing
// commands (clipboard, alignment, stacking, formatting, zoom and undo), the
// document windows, the report files, the report panels, the wizard launch,
// and the query commands and command customizing on top. An area calls the
// ones below it directly; what the areas above it should follow it tells by
// its own signals, to which they connect.

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;

namespace qv {

class TQVReport;
struct TMainWindowControls;

class TAlignmentCommands;
class TCommandCustomizing;
class TDocumentWindows;
class TElementInsertion;
class TFindCommands;
class TFormattingCommands;
class TPropertyInspector;
class TReportClipboard;
class TReportFiles;
class TReportPanels;
class TReportQueryCommands;
class TStackingCommands;
class TSurfaceEditing;
class TWizardLaunch;
class TZoomAndUndo;

// The areas of the main window, each made and owned by the window.
struct TMainWindowAreas
{
    TDocumentWindows *Documents = nullptr;
    TReportFiles *Files = nullptr;
    TSurfaceEditing *Surface = nullptr;
    TElementInsertion *Insertion = nullptr;
    TReportClipboard *Clipboard = nullptr;
    TAlignmentCommands *Alignment = nullptr;
    TStackingCommands *Stacking = nullptr;
    TFormattingCommands *Formatting = nullptr;
    TZoomAndUndo *ZoomAndUndo = nullptr;
    TReportPanels *Panels = nullptr;
    TReportQueryCommands *Query = nullptr;
    TWizardLaunch *Wizards = nullptr;
    TPropertyInspector *Inspector = nullptr;
    TCommandCustomizing *Customizing = nullptr;
    TFindCommands *Find = nullptr;
};

// The window's state that its areas share.
struct TMainWindowState
{
    bool FirstActivationDone = false;
    // The window's close was accepted.
    bool Closing = false;
    bool QueryBuilderOpen = false;
    QString ActiveFileName;
    QString CurrentDateFormat;
    QString CurrentNumberFormat;
    // While set the element list is not refilled: a command that would
    // refill it several times refills it once, when done.
    bool ElementListHeld = false;
};

class TDesignerCore
{
public:
    // The action of that component name, or none.
    virtual QAction *Action(const QString &name) const = 0;
    // The action runs the handler; a failure goes to the application's
    // handler there and never unwinds through Qt's action code.
    virtual QAction *ConnectCommand(QAction *action, std::function<void()> handler) = 0;
    virtual QAction *ConnectCommand(const char *name, std::function<void()> handler) = 0;
    virtual TQVReport *ActiveDocumentReport() const = 0;
    virtual QMainWindow *Window() = 0;
    virtual TMainWindowControls &Controls() = 0;
    virtual const TMainWindowAreas &Areas() const = 0;
    virtual TMainWindowState &State() = 0;
    virtual bool HasDocumentWindows() const = 0;
    // The help folder follows the display language.
    virtual void SetupHelpFile() = 0;

protected:
    ~TDesignerCore() = default;
};

// An area of the main window: a child of the window, which it reaches
// through the core alone.
class TWindowArea : public QObject
{
public:
    explicit TWindowArea(TDesignerCore &core);

protected:
    TDesignerCore &Core() const { return m_core; }
    TMainWindowControls &Controls() const { return m_core.Controls(); }
    const TMainWindowAreas &Areas() const { return m_core.Areas(); }
    TMainWindowState &State() const { return m_core.State(); }

private:
    TDesignerCore &m_core;
};

} // namespace qv
