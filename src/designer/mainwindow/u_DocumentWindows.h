#pragma once
// A document window of the main window: one report in a child window of the
// document area. Its close asks the main window first and tells it when the
// close went through. The window owns its report the way the report owns its
// bands, which tells the report it is a page of its own (not the nested
// report of a sub-report element).

#include "u_Controls.h"
#include "u_DesignerCore.h"

#include <QMdiSubWindow>

#include <functional>
#include <optional>

class QMdiArea;
class QTabBar;

namespace qv {

class TXMLDocument;
struct TSharedRegistry;

class TReportWindow : public QMdiSubWindow, public TComponent
{
    Q_OBJECT

public:
    explicit TReportWindow(QWidget *parent = nullptr);

    // Asked before the window closes; false keeps it open.
    std::function<bool(TReportWindow *window)> OnCloseQuery;
    // Told once a close was allowed, before the window goes.
    std::function<void(TReportWindow *window)> OnClose;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The document windows and their tab strip.
class TDocumentWindows : public TWindowArea
{
    Q_OBJECT

public:
    using TWindowArea::TWindowArea;

    // Makes the document area, the tab strip's panel over the area of the
    // document windows, which the main window takes as its central widget.
    QWidget *CreateDocumentArea(QWidget *parent);
    // Binds the document area, the tab strip and the window commands.
    void Connect();
    // The tab strip goes into the shared registry.
    void Publish(TSharedRegistry &registry) const;
    // The panel of the tab strip, the tab strip (each tab's data is its
    // document window) and the area of the document windows.
    QWidget *pnlTabs = nullptr;
    QTabBar *tsMDITabs = nullptr;
    QMdiArea *mdiArea = nullptr;
    // Asks every document window, newest first, whether it may close; false
    // when one refuses.
    bool DocumentWindowsCloseQuery();

    // Builds the report from the document (a blank one without document or
    // root) into a new document window, or into the given one, whose report
    // is swapped only once the new one was built. None, after the "invalid
    // file format" message, when nothing could be built.
    TQVReport *CreateReportWindow(TXMLDocument *document, const QString &fileName, QWidget *window);
    // Wires a built report into the designer: grid, band layout, selection.
    void AttachReportToDesigner(TQVReport *report);

    // Document windows and their tabs, one tab per window in creation order.
    int DocumentCount() const;
    QMdiSubWindow *DocumentWindow(int tabIndex) const;
    // The document window whose report the designer shows, or none.
    QMdiSubWindow *CurrentDocumentWindow() const;
    // Brings the document window of that tab to the front.
    void SelectDocumentWindow(int tabIndex);
    // A shown tab strip stays only while a report is active.
    void HideTabsWithoutReport();
    int DocumentTabIndex(const QObject *window) const;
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

    // The tab menu, the window states and the report refreshes.
    QMenu *pmTabs = nullptr;
    // The tab the tab menu was opened over.
    int TabContextIndex = -1;
    // Opens the tab menu for the tab at that point of the tab strip; over no
    // tab nothing opens.
    void tsMDITabsContextPopup(const QPoint &position);
    // Names the tab menu's commands after the file of TabContextIndex.
    void pmTabsPopup();
    // Maximising a document window shows the tab strip; the restore and
    // minimise buttons of a maximised one hide it.
    void MDIChildStateChanged(QMdiSubWindow *window, Qt::WindowStates before, Qt::WindowStates now);
    // Every sub-report element of the active report reads its file again.
    void RefreshSubreports();
    // The component text of the open report of exactly that file name.
    std::optional<QString> OpenReportComponentText(const QString &fileName) const;
    // Attaching a report: the report-design forms of its names become the
    // plain ones, and every part takes its properties from its XML.
    void NormaliseReportReferences(TQVReport *report);
    // 2: new windows open maximised under the tab strip; 0: in the normal state.
    int TabsMode = 2;
    bool TabChangeGuard = false;
    bool CreatingWindow = false;
    bool SuppressTabsOnResize = false;

Q_SIGNALS:
    // A modified report is saved before its window closes; saved tells
    // whether it was (unanswered: not saved, and the window stays).
    void saveRequested(TQVReport *report, bool &saved);
    // The report of that saved file closed: it becomes a recent file.
    void reportFileClosed(const QString &fileName);
    // The designer works on that report now, which was attached or chosen
    // (none: the active one), or no report is left; the report commands
    // follow it.
    void designedReportChanged(TQVReport *report, bool noneLeft);
    // The report panels are to be refilled for the active report (with
    // clearOnly left empty), and the fields panel's groups opened and closed
    // as stored.
    void panelsRefreshRequested(bool clearOnly);
    void fieldsExpansionRestoreRequested();
    // The last document window's tab went: no report is left to show.
    void lastDocumentRemoved();

private:
    void UpdateDocumentActions();
    // Another report takes the designer, or none is left: nothing the
    // designer showed of the one before stays (its hover text; with none,
    // its element list and the commands of a report).
    void ForgetShownReport(bool noneLeft);
};

} // namespace qv
