// The main window's document windows: making one for a report, the tab strip
// that follows them, closing with the save question, and their arrangement.

#include "u_DocumentWindows.h"

#include "FormMain.h"
#include "Handles.h"
#include "OKDialog.h"
#include "RSSettingUtils.h"
#include "u_FileUtils.h"
#include "u_FormattingToolbar.h"
#include "u_Localization.h"
#include "u_QVReport.h"
#include "u_ReportItemUtils.h"
#include "u_ReportReader.h"
#include "u_ReportSave.h"
#include "u_ReportTextUtils.h"
#include "u_Settings.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QScopeGuard>
#include <QTabBar>

namespace qv {

TReportWindow::TReportWindow(QWidget *parent) : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(250, 100);
    // The main window's Ctrl+W and Ctrl+F4 close a report; the same keys on
    // the window's own menu would make both ambiguous.
    for (QAction *item : systemMenu()->actions())
        item->setShortcut(QKeySequence());
}

void TReportWindow::closeEvent(QCloseEvent *event)
{
    if (OnCloseQuery && !OnCloseQuery(this)) {
        event->ignore();
        return;
    }
    if (OnClose)
        OnClose(this);
    QMdiSubWindow::closeEvent(event);
}

namespace {

QString DocumentTabCaption(const QString &fileName)
{
    return QLatin1Char(' ') + DoubleAmpersands(ExtractFileBaseName(fileName)) + QLatin1String("  ");
}

TQVReport *WindowReport(const QMdiSubWindow *window)
{
    return window ? qobject_cast<TQVReport *>(window->widget()) : nullptr;
}

} // namespace

void TfrmQVReportBuilder::ConnectDocumentWindows()
{
    auto handle = [this](const char *name, auto handler) {
        connect(Action(QLatin1String(name)), &QAction::triggered, this, handler);
    };
    handle("acClose", [this] { CloseDocumentWindow(mdiArea->activeSubWindow()); });
    handle("acHiddenClose", [this] { CloseDocumentWindow(mdiArea->activeSubWindow()); });
    handle("acCloseAll", [this] { CloseAllDocumentWindows(); });
    handle("acCascade", [this] { ArrangeDocumentWindows(0); });
    handle("acTileHorizontal", [this] { ArrangeDocumentWindows(1); });
    handle("acTileVertical", [this] { ArrangeDocumentWindows(2); });
    connect(tsMDITabs, &QTabBar::currentChanged, this, [this](int index) { tsMDITabsChange(index); });
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) { ChildActivate(window); });
    UpdateDocumentActions();
}

void TfrmQVReportBuilder::UpdateDocumentActions()
{
    const bool any = tsMDITabs->count() > 0;
    for (const char *name : {"acClose", "acHiddenClose", "acCloseAll", "acCascade", "acTileHorizontal",
                             "acTileVertical", "acSave", "acSaveAs", "acReloadReport", "acRerunReportWizard"})
        Action(QLatin1String(name))->setEnabled(any);
}

TQVReport *TfrmQVReportBuilder::CreateReportWindow(TXMLDocument *document, const QString &fileName, QWidget *given)
{
    auto *window = qobject_cast<TReportWindow *>(given);
    CreatingWindow = true;
    const auto done = qScopeGuard([this] {
        CreatingWindow = false;
        LayoutReportMargins(false);
    });
    if (shReport)
        shReport->DetachAll();
    ResetFormattingToolbar();

    // A report that cannot be built leaves a rebuilt window as it was.
    const QString name = fileName.isEmpty() ? QString(UntitledReportName) : fileName;
    TXMLDocument blank;
    std::unique_ptr<TQVReport> built;
    QString reason;
    try {
        built.reset(ReadReportFile(document ? document : &blank, nullptr, nullptr, name));
    } catch (const Exception &error) {
        reason = error.Message();
    } catch (const std::exception &error) {
        reason = QString::fromUtf8(error.what());
    }
    if (!built) {
        QString message = TranslateText(QStringLiteral("The file \"%s\" is an invalid file format."))
                              .replace(QLatin1String("%s"), name);
        if (!reason.isEmpty())
            message += QLatin1String("\n\n") + reason;
        MessageDlg(message, mtError, {mbOK});
        return nullptr;
    }

    TQVReport *report = built.release();
    report->SetFileName(name);
    report->StretchHandle = shReport;
    report->OnZoomChanged = [this](TQVReport *sender) {
        if (shReport)
            SetHandleGrid(*shReport, sender->Zoom());
    };
    const bool isNew = !window;
    if (isNew) {
        window = new TReportWindow;
        window->OnCloseQuery = [this](TReportWindow *closing) { return MDIChildCloseQuery(closing); };
        window->OnClose = [this](TReportWindow *closing) { MDIChildClose(closing); };
        mdiArea->addSubWindow(window);
    } else if (QWidget *old = window->widget()) {
        window->setWidget(nullptr);
        delete old;
    }
    window->setWidget(report);
    report->UpdateSurfaceSize();
    window->setWindowTitle(name);
    if (isNew) {
        if (TabsMode == 2) {
            pnlTabs->show();
            window->showMaximized();
        } else {
            window->show();
        }
        AddDocumentTab(window);
    } else if (const int tab = DocumentTabIndex(window); tab >= 0) {
        tsMDITabs->setTabText(tab, DocumentTabCaption(name));
    }
    LayoutReportMargins(true);
    CreatingWindow = false;
    ChildActivate(window);
    UpdateDocumentActions();
    return report;
}

void TfrmQVReportBuilder::AttachReportToDesigner(TQVReport *report)
{
    if (!report)
        return;
    report->SetGridX(RulerMinorUnit());
    report->SetGridY(RulerMinorUnit());
    report->SetShowGrid(GetSetting(siShowGrid).toBool());
    LayoutReportMargins(true);
    report->LayoutBands(true);
    RefreshUndoState(report);
}

QMdiSubWindow *TfrmQVReportBuilder::DocumentWindow(int tabIndex) const
{
    if (tabIndex < 0 || tabIndex >= tsMDITabs->count())
        return nullptr;
    return qobject_cast<QMdiSubWindow *>(tsMDITabs->tabData(tabIndex).value<QObject *>());
}

int TfrmQVReportBuilder::DocumentTabIndex(const QObject *window) const
{
    for (int i = 0; i < tsMDITabs->count(); ++i)
        if (tsMDITabs->tabData(i).value<QObject *>() == window)
            return i;
    return -1;
}

void TfrmQVReportBuilder::AddDocumentTab(QMdiSubWindow *window)
{
    const TQVReport *report = WindowReport(window);
    const int index = tsMDITabs->addTab(DocumentTabCaption(report ? report->FileName() : window->windowTitle()));
    tsMDITabs->setTabData(index, QVariant::fromValue<QObject *>(window));
    // The tab goes with its window, however the window ends.
    connect(window, &QObject::destroyed, this, [this](QObject *gone) { RemoveDocumentTab(gone); });
    tsMDITabs->setCurrentIndex(index);
}

void TfrmQVReportBuilder::RemoveDocumentTab(QObject *window)
{
    const int index = DocumentTabIndex(window);
    if (index < 0)
        return;
    const QSignalBlocker blocker(tsMDITabs);
    tsMDITabs->removeTab(index);
    pnlTabs->setVisible(pnlTabs->isVisible() && tsMDITabs->count() > 0);
    if (tsMDITabs->count() > 0)
        tsMDITabsChange(tsMDITabs->currentIndex());
    else
        ActiveFileName = QString(UntitledReportName);
    UpdateDocumentActions();
}

void TfrmQVReportBuilder::LayoutReportMargins(bool record)
{
    if (record)
        TabsMode = pnlTabs->isVisible() ? 2 : 0;
}

void TfrmQVReportBuilder::ChildActivate(QMdiSubWindow *window)
{
    const int index = DocumentTabIndex(window);
    if (index < 0 || CreatingWindow)
        return;
    if (index != tsMDITabs->currentIndex()) {
        const QSignalBlocker blocker(tsMDITabs);
        tsMDITabs->setCurrentIndex(index);
    }
    ActiveFileName = WindowReport(window)->FileName();
    RefreshUndoState(WindowReport(window));
}

void TfrmQVReportBuilder::tsMDITabsChange(int index)
{
    if (TabChangeGuard || CreatingWindow)
        return;
    QMdiSubWindow *window = DocumentWindow(index);
    if (!window)
        return;
    TabChangeGuard = true;
    const auto done = qScopeGuard([this] { TabChangeGuard = false; });
    if (shReport)
        shReport->DetachAll();
    window->show();
    mdiArea->setActiveSubWindow(window);
    ActiveFileName = WindowReport(window)->FileName();
}

void TfrmQVReportBuilder::CloseDocumentWindow(QMdiSubWindow *window)
{
    if (window)
        window->close();
}

void TfrmQVReportBuilder::CloseAllDocumentWindows(QMdiSubWindow *except)
{
    for (int i = tsMDITabs->count() - 1; i >= 0; --i) {
        QMdiSubWindow *window = DocumentWindow(i);
        if (window == except)
            continue;
        SuppressTabsOnResize = true;
        CloseDocumentWindow(window);
    }
    SuppressTabsOnResize = false;
    // A refused close leaves the others' tabs and commands as they are.
    if (tsMDITabs->count() == 0)
        pnlTabs->hide();
    UpdateDocumentActions();
}

bool TfrmQVReportBuilder::MDIChildCloseQuery(TReportWindow *window)
{
    TQVReport *report = WindowReport(window);
    if (!report || !report->IsModified())
        return true;
    const QString name = report->FileName();
    const int answer = MessageDlg(TranslateText(QStringLiteral("\"%s\" was modified.\n\nDo you want to save it?"))
                                      .replace(QLatin1String("%s"), name),
                                  mtConfirmation, {mbYes, mbNo, mbCancel});
    if (answer == mrNo)
        return true;
    if (answer != mrYes)
        return false;
    // The closing report is saved, whichever window is active; an untitled
    // one needs a name first.
    if (name == UntitledReportName)
        return SaveReportAs(report);
    return SaveReportToFile(name, report);
}

void TfrmQVReportBuilder::MDIChildClose(TReportWindow *window)
{
    if (shReport)
        shReport->DetachAll();
    const TQVReport *report = WindowReport(window);
    if (report && report->FileName() != UntitledReportName && QFileInfo(report->FileName()).isFile())
        mruRecentFiles.Add(report->FileName());
    RemoveDocumentTab(window);
    ResetFormattingToolbar();
}

bool TfrmQVReportBuilder::DocumentWindowsCloseQuery()
{
    for (int i = tsMDITabs->count() - 1; i >= 0; --i)
        if (auto *window = qobject_cast<TReportWindow *>(DocumentWindow(i)); window && !MDIChildCloseQuery(window))
            return false;
    return true;
}

void TfrmQVReportBuilder::ArrangeDocumentWindows(int kind)
{
    pnlTabs->hide();
    LayoutReportMargins(false);
    SuppressTabsOnResize = true;
    const auto done = qScopeGuard([this] { SuppressTabsOnResize = false; });
    if (kind == 0) {
        mdiArea->cascadeSubWindows();
        return;
    }
    QList<QMdiSubWindow *> windows;
    for (int i = 0; i < tsMDITabs->count(); ++i)
        if (QMdiSubWindow *window = DocumentWindow(i); window && !window->isMinimized())
            windows << window;
    if (windows.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow *window = windows[i];
        window->showNormal();
        if (kind == 1) {
            const int top = area.height() * i / count;
            window->setGeometry(0, top, area.width(), area.height() * (i + 1) / count - top);
        } else {
            const int left = area.width() * i / count;
            window->setGeometry(left, 0, area.width() * (i + 1) / count - left, area.height());
        }
    }
}

} // namespace qv
