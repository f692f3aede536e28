// The main window's document windows: making one for a report, the tab strip
// that follows them, closing with the save question, and their arrangement.

#include "u_DocumentWindows.h"

#include "u_Application.h"
#include "u_CommandNames.h"

#include "DragSelect.h"
#include "FormQVReportBase.h"
#include "Handles.h"
#include "OKDialog.h"
#include "u_DesignerCore.h"
#include "u_ElementInsertion.h"
#include "u_FileUtils.h"
#include "u_FormattingToolbar.h"
#include "u_Localization.h"
#include "u_MainWindowControls.h"
#include "u_Modal.h"
#include "u_PropertyInspector.h"
#include "u_PropertySync.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportComponentText.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_ReportItemUtils.h"
#include "u_ReportPropertyEditors.h"
#include "u_ReportReader.h"
#include "u_ReportSave.h"
#include "u_ReportTextUtils.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"
#include "u_ZoomAndUndo.h"
#include <QMainWindow>

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace qv {

// The window is a Qt sub-window and a TComponent at once, the latter without an owner: it is the
// document area that owns it once CreateReportWindow has added it there.
TReportWindow::TReportWindow(QWidget *parent) : QMdiSubWindow(parent), TComponent(nullptr)
{
    // An accepted close deletes the window and with it the report set as its widget, so no pointer
    // to either may be kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(250, 100);
    // The main window's Ctrl+W and Ctrl+F4 close a report; the same keys on
    // the window's own menu would make both ambiguous.
    for (QAction *item : systemMenu()->actions())
        item->setShortcut(QKeySequence());
}

// A close runs in three steps: the question, which may refuse it, then the clean-up, then Qt's own
// closing. A window without a question handler closes unasked.
void TReportWindow::closeEvent(QCloseEvent *event)
{
    if (OnCloseQuery && !OnCloseQuery(this)) {
        event->ignore();
        return;
    }
    // The report is still in the window here, which MDIChildClose needs to read its file name.
    // Called after the question, it does not run for a refused close.
    if (OnClose)
        OnClose(this);
    QMdiSubWindow::closeEvent(event);
}

namespace {

// A single ampersand in a tab's text marks a shortcut letter and is not shown, so those of the
// file name are doubled: "Sales & Tax" becomes "Sales && Tax" between the padding spaces.
QString DocumentTabCaption(const QString &fileName)
{
    return QLatin1Char(' ') + DoubleAmpersands(ExtractFileBaseName(fileName)) + QLatin1String("  ");
}

// Gives null for no window, for a window whose widget has been taken out, and for a widget of
// another class, so callers test the result alone.
TQVReport *WindowReport(const QMdiSubWindow *window)
{
    return window ? qobject_cast<TQVReport *>(window->widget()) : nullptr;
}

// Whether an expression or a text in the element or below it holds a
// report-design reference ("$F{Amount}", "$V{Total}", "$P{Title}").
bool HoldsDesignReference(const TXMLElement *element)
{
    if (!element)
        return false;
    // Tests every dollar sign, not just the first: in "$5 $V{T}" the one at 0 is followed by "5",
    // so the search goes on to the one at 3 and succeeds. The bound keeps the two characters after
    // the sign inside the text, so "US$" ends the loop unread.
    auto holds = [](const QString &text) {
        for (qsizetype at = text.indexOf(QLatin1Char('$')); at >= 0 && at + 2 < text.size();
             at = text.indexOf(QLatin1Char('$'), at + 1)) {
            const QChar kind = text.at(at + 1);
            if ((kind == QLatin1Char('F') || kind == QLatin1Char('V') || kind == QLatin1Char('P')) &&
                text.at(at + 2) == QLatin1Char('{'))
                return true;
        }
        return false;
    };
    // Of the attributes those with "Expression" in their name count; a "$F{" in another attribute
    // does not make the report need a rewrite.
    for (const TXMLAttribute &attribute : element->Attributes)
        if (attribute.Name().contains(QLatin1String("Expression")) && holds(attribute.Value))
            return true;
    if (element->HasText && holds(element->Text))
        return true;
    // The search goes down depth first and stops at the first hit. A child without an element is
    // answered by the null test at the top.
    return std::any_of(element->Children.begin(), element->Children.end(),
                       [](const TXMLChild &child) { return HoldsDesignReference(child.Element.get()); });
}

// The same over every part of the report a rename of its items rewrites.
bool ReportHoldsDesignReference(TQVReport *report)
{
    if (HoldsDesignReference(report->Element()))
        return true;
    // The kinds are walked as numbers from 0 up to and including rkReportElement, so a kind
    // numbered above it would not be searched.
    for (int kind = 0; kind <= rkReportElement; ++kind)
        for (int i = 0; i < report->ReportElementCount(kind); ++i)
            if (HoldsDesignReference(report->GetReportElement(kind, i)))
                return true;
    for (int i = 0; i < report->GroupCount(); ++i)
        if (HoldsDesignReference(report->GetGroup(i)->Element()))
            return true;
    for (int i = 0; i < report->BandCount(); ++i) {
        const TReportBand *band = report->GetBand(i);
        if (HoldsDesignReference(band->Element()))
            return true;
        for (const TReportComponent *element : band->Elements())
            if (HoldsDesignReference(element->Element()))
                return true;
    }
    return false;
}

} // namespace

// Makes the three widgets the other methods work on, the strip's panel, the strip and the document
// area, and so must run before Publish and Connect. The area takes all the height the strip
// leaves.
QWidget *TDocumentWindows::CreateDocumentArea(QWidget *parent)
{
    auto *central = Named(new QWidget(parent), "pnlDocuments");
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tab strip is made first: as the window goes it goes before the
    // document windows, and with it the tabs' connections to them.
    pnlTabs = Named(new QWidget(central), "pnlTabs");
    auto *tabsLayout = new QVBoxLayout(pnlTabs);
    // LayoutReportMargins reads the left margin back and gives it to the reports as their side
    // spacer, so a change here moves both.
    tabsLayout->setContentsMargins(2, 2, 2, 0);
    tsMDITabs = Named(new QTabBar(pnlTabs), "tsMDITabs");
    tsMDITabs->setExpanding(false);
    tsMDITabs->setDocumentMode(true);
    tsMDITabs->setAccessibleName(QStringLiteral("Open Reports"));
    tabsLayout->addWidget(tsMDITabs);
    // Whether this panel is hidden also tells the mode: shown goes with maximised reports, hidden
    // with free windows. It starts hidden, as no report is open.
    pnlTabs->hide();

    mdiArea = Named(new QMdiArea(central), "mdiArea");
    mdiArea->setViewMode(QMdiArea::SubWindowView);
    layout->addWidget(pnlTabs);
    layout->addWidget(mdiArea, 1);
    return central;
}

void TDocumentWindows::Publish(TSharedRegistry &registry) const
{
    registry.MDITabSet = tsMDITabs;
}

// Joins the area to the commands, the tab strip and the other areas. The widgets, the other areas
// and the actions must exist by now, because their pointers are used as they are.
void TDocumentWindows::Connect()
{
    // Entering the report's entry in the inspector is treated as activating the active window once
    // more, which takes its file name and undo state afresh.
    connect(Areas().Inspector, &TPropertyInspector::reportEntryEntered, this,
            [this] { ChildActivate(mdiArea->activeSubWindow()); });
    Areas().ZoomAndUndo->DocumentArea = mdiArea;
    connect(this, &TDocumentWindows::designedReportChanged, Areas().Insertion,
            [insertion = Areas().Insertion](TQVReport *report, bool noneLeft) {
                insertion->RefreshReportActions(noneLeft, report);
            });
    auto handle = [this](const char *name, auto handler) {
        connect(Core().Action(QLatin1String(name)), &QAction::triggered, this, Guarded(this, handler));
    };
    handle(CommandName::acClose, [this] { CloseDocumentWindow(mdiArea->activeSubWindow()); });
    handle(CommandName::acHiddenClose, [this] { CloseDocumentWindow(mdiArea->activeSubWindow()); });
    handle(CommandName::acCloseAll, [this] { CloseAllDocumentWindows(); });
    handle(CommandName::acCascade, [this] { ArrangeDocumentWindows(0); });
    handle(CommandName::acTileHorizontal, [this] { ArrangeDocumentWindows(1); });
    handle(CommandName::acTileVertical, [this] { ArrangeDocumentWindows(2); });
    // This command and the one below work on the tab last right-clicked, kept in TabContextIndex,
    // which need not be the active report.
    handle(CommandName::acFileTabCloseFile, [this] { CloseDocumentWindow(DocumentWindow(TabContextIndex)); });
    handle(CommandName::acCloseAllExcept, [this] { CloseAllDocumentWindows(DocumentWindow(TabContextIndex)); });

    pmTabs = new QMenu(Core().Window());
    pmTabs->setObjectName(QStringLiteral("pmTabs"));
    // An empty name stands for a separator.
    for (const char *name :
         {CommandName::acFileTabCloseFile, "", CommandName::acCloseAll, CommandName::acCloseAllExcept, "",
          CommandName::acRevertToSaved, "", CommandName::acSave}) {
        if (*name)
            pmTabs->addAction(Core().Action(QLatin1String(name)));
        else
            pmTabs->addSeparator();
    }
    tsMDITabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tsMDITabs, &QWidget::customContextMenuRequested, this,
            Guarded(this, [this](const QPoint &position) { tsMDITabsContextPopup(position); }));
    // The strip sends this for changes made by code too, and when its first tab is added. Hence
    // the guards in tsMDITabsChange and the signal blockers around changes that must not start a
    // switch.
    connect(tsMDITabs, &QTabBar::currentChanged, this, Guarded(this, [this](int index) { tsMDITabsChange(index); }));
    // Lets other code read an open report as it now stands in the designer, unsaved changes
    // included, instead of the file on disk.
    SharedRegistry().OpenReportComponentText = [this](const QString &fileName) {
        return OpenReportComponentText(fileName);
    };
    connect(mdiArea, &QMdiArea::subWindowActivated, this,
            Guarded(this, [this](QMdiSubWindow *window) { ChildActivate(window); }));
    UpdateDocumentActions();
}

// The commands listed need an open report, and the number of tabs decides. It has to be called
// again whenever that number may have changed.
void TDocumentWindows::UpdateDocumentActions()
{
    const bool any = tsMDITabs->count() > 0;
    for (const char *name : {CommandName::acClose,
                             CommandName::acHiddenClose,
                             CommandName::acCloseAll,
                             CommandName::acCascade,
                             CommandName::acTileHorizontal,
                             CommandName::acTileVertical,
                             CommandName::acFileTabCloseFile,
                             CommandName::acCloseAllExcept,
                             CommandName::acRevertToSaved,
                             CommandName::acSave,
                             CommandName::acSaveAs,
                             CommandName::acReloadReport,
                             CommandName::acRerunReportWizard,
                             CommandName::acPreview,
                             CommandName::acPublish,
                             CommandName::acReportProperties,
                             CommandName::acGroupManagement,
                             CommandName::acReportQuery,
                             CommandName::acReportFunctions,
                             CommandName::acPageBreakHeader,
                             CommandName::acPageBreakFooter})
        Core().Action(QLatin1String(name))->setEnabled(any);
}

// Builds a report from the document, or a blank one when there is none, and puts it into the given
// window or a new one. Gives null, after a message, when the report cannot be built. The window
// owns the report returned; the caller still has to pass it to AttachReportToDesigner.
TQVReport *TDocumentWindows::CreateReportWindow(TXMLDocument *document, const QString &fileName, QWidget *given)
{
    auto *window = qobject_cast<TReportWindow *>(given);
    // Adding, showing and tabbing a window raise activation, tab and state signals. While this is
    // set ChildActivate, tsMDITabsChange and MDIChildStateChanged ignore them, as the window may
    // not have its report or tab yet.
    CreatingWindow = true;
    // Runs on the failure return as well, so the flag cannot stay set and block later switches.
    // The margins are laid out without recording the mode.
    const auto done = qScopeGuard([this] {
        CreatingWindow = false;
        LayoutReportMargins(false);
    });
    // A rebuild deletes the old report further down, so the shared handle must have let go of its
    // controls by then.
    if (Areas().Surface->shReport)
        Areas().Surface->shReport->DetachAll();
    ResetFormattingToolbar();

    // A report that cannot be built leaves a rebuilt window as it was.
    const QString name = fileName.isEmpty() ? QString(UntitledReportName) : fileName;
    const bool isNew = !window;
    std::unique_ptr<TReportWindow> made;
    // Until the document area takes it, the new window belongs to this pointer, so a failed read
    // destroys it unseen.
    if (isNew) {
        made = std::make_unique<TReportWindow>();
        window = made.get();
    }
    TXMLDocument blank;
    std::unique_ptr<TQVReport> built;
    QString reason;
    // A reader that throws and one that returns nothing end alike, with an empty pointer; the
    // first also gives a reason, added to the message below.
    try {
        built.reset(ReadReportFile(document ? document : &blank, window, nullptr, name));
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
    report->StretchHandle = Areas().Surface->shReport;
    report->OnReportMouseUp = [this](TControl *, TMouseButton, TShiftState, int, int) {
        Areas().Surface->ReportMouseUp();
    };
    report->BandMouseUpHandler = [this](TControl *band, TMouseButton button, TShiftState shift, int x, int y) {
        Areas().Surface->BandMouseUp(band, button, shift, x, y);
    };
    report->OnBandSelectAll = [this](TControl *sender) { Areas().Surface->DoBandSelectAll(sender); };
    report->OnZoomChanged = [this](TQVReport *sender) { Areas().ZoomAndUndo->ApplyZoomToHandle(sender); };
    report->OnElementDrop = [this](TQVReport *target, TReportBand *band, TEnhancedImage *item, int x, int y,
                                   const QString &expression) {
        return Areas().Insertion->CreateElementAt(target, band, item, x, y, expression);
    };
    report->OnDragSelect = [this](TDragSelect *sender, const TRect &rect) {
        Areas().Insertion->RubberBandDone(sender, rect);
    };
    // A rebuilt window has these handlers from its first making. Connecting the state signal again
    // would run MDIChildStateChanged twice for each change.
    if (isNew) {
        window->OnCloseQuery = [this](TReportWindow *closing) { return MDIChildCloseQuery(closing); };
        window->OnClose = [this](TReportWindow *closing) { MDIChildClose(closing); };
        connect(window, &QMdiSubWindow::windowStateChanged, this,
                Guarded(this, [this, window](Qt::WindowStates before, Qt::WindowStates now) {
                    MDIChildStateChanged(window, before, now);
                }));
        mdiArea->addSubWindow(made.release());
    } else if (QWidget *old = window->widget()) {
        // Taking the widget out hands it back without deleting it, so the old report has to be
        // deleted here before the new one takes its place.
        window->setWidget(nullptr);
        delete old;
    }
    window->setWidget(report);
    report->UpdateSurfaceSize();
    window->setWindowTitle(name);
    if (isNew) {
        // A new window follows the mode last recorded: 2 is maximised with the tab strip, 0 is a
        // free window without it.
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
    // Cleared by hand before the guard does it, because ChildActivate returns at once while it is
    // set. For a new window the tab is already current, so that call makes no full switch; a
    // window rebuilt behind another tab does get one.
    CreatingWindow = false;
    ChildActivate(window);
    UpdateDocumentActions();
    return report;
}

// Clears what the window shows of the report being left. With none left the element list and the
// editing commands are emptied too, since no other report will come to refill them.
void TDocumentWindows::ForgetShownReport(bool noneLeft)
{
    if (QStatusBar *status = Core().Window()->statusBar())
        status->clearMessage();
    if (!noneLeft)
        return;
    Areas().Inspector->FillElementList(false, true, nullptr);
    Areas().Surface->UpdateActionStates(false, true, nullptr);
    Areas().Surface->UpdateZOrderActions();
    Areas().Surface->UpdateGroupActions();
}

// Second half of opening, after CreateReportWindow: gives the report the grid, the menu and the
// mouse handlers of the designer, then fills the panels and brings its references and properties
// up to date. A null report is ignored, so a failed build may be passed on.
void TDocumentWindows::AttachReportToDesigner(TQVReport *report)
{
    if (!report)
        return;
    ForgetShownReport(false);
    report->SetGridX(RulerMinorUnit());
    report->SetGridY(RulerMinorUnit());
    report->SetShowGrid(GetSetting(siShowGrid).toBool());
    report->SetBandPopupMenu(Areas().Surface->pmBandPopup);
    // Without a handler in the inspector the value of allowed stays as the report passed it.
    report->OnElementMouse = [this](TReportComponent *, int kind, TMouseButton, TShiftState, int, int, bool &allowed) {
        if (Areas().Inspector->AllowElementMouseEvent)
            Areas().Inspector->AllowElementMouseEvent(kind, allowed);
    };
    report->OnElementCursor = [this](TControl *control, int, int &cursor) {
        Areas().Surface->CheckCursor(control, nullptr, cursor);
    };
    LayoutReportMargins(true);
    if (Areas().Surface->shReport)
        Areas().Surface->shReport->SetMinTop(0);
    report->UpdateSurfaceSize();
    Q_EMIT panelsRefreshRequested(false);
    Q_EMIT fieldsExpansionRestoreRequested();
    Areas().Inspector->RefillElementList();
    report->LayoutBands(true);
    NormaliseReportReferences(report);
    Core().Action(CommandName::acToolSelection)->setChecked(true);
    // The commands of an open report are on before anything is clicked.
    Areas().Surface->UpdateActionStates(false, false, report);
    Q_EMIT designedReportChanged(report, false);
    // Comes last, after the references have been rewritten, so that the undo commands show the
    // state the report is left in.
    RefreshUndoState(report);
}

// Rewrites design references to their plain form, then has the elements, bands and report read
// their properties again. The undo depth is raised for the whole of it and lowered on every way
// out, a thrown error included.
void TDocumentWindows::NormaliseReportReferences(TQVReport *report)
{
    report->IncUndoDepth();
    const auto done = qScopeGuard([report] { report->DecUndoDepth(); });
    // The report-design forms of every name ("$F{Amount}") become the plain ones.
    auto normalise = [report](int kind, const QString &name) {
        // The same name is given at both ends of the rename, so the item keeps its name and the
        // form of the references to it changes.
        RenameReportItemReferences(report, kind, name, true, nullptr, nullptr, name);
    };
    auto normaliseList = [report, &normalise](int kind) {
        // The names are copied out before the first rename, because the renames rewrite the very
        // report these elements belong to. An element without a name attribute is skipped.
        QStringList names;
        for (int i = 0; i < report->ReportElementCount(kind); ++i)
            if (const TXMLAttribute *name =
                    FindElementAttribute(QStringLiteral("name"), report->GetReportElement(kind, i)))
                names << name->Value;
        for (const QString &name : names)
            normalise(kind, name);
    };
    // Each rename walks the whole report: one walk first tells whether any is needed.
    if (ReportHoldsDesignReference(report)) {
        normaliseList(rkField);
        normaliseList(rkVariable);
        for (const QString &name : SharedRegistry().BuiltinVariables)
            normalise(rkVariable, name);
        normaliseList(rkParameter);
        for (const QString &name : SharedRegistry().ExtraVariableNames)
            normalise(rkVariable, name);
    }

    // Every element, band and the report take their properties from their
    // XML. An element's refresh sets the formatting toolbar up for it afresh
    // (the inspector waits for the hold), so only the last one's would show:
    // that one alone refreshes.
    const TInspectorFillHold fillOnce;
    // The last element of the last band that has any: with bands of 2, 3 and 0 elements it is the
    // third of the second band. It stays null in a report without elements, and then none matches
    // below.
    TReportComponent *last = nullptr;
    for (int i = 0; i < report->BandCount(); ++i)
        if (const std::vector<TReportComponent *> elements = report->GetBand(i)->Elements(); !elements.empty())
            last = elements.back();
    // Elements are read before their band, and the bands before the report.
    for (int i = 0; i < report->BandCount(); ++i) {
        TReportBand *band = report->GetBand(i);
        for (TReportComponent *element : band->Elements())
            ReadElementProperties(element, element == last, true, true, false);
        ReadElementProperties(band, true, true, true, false);
    }
    ReadElementProperties(report, true, true, true, false);
}

int TDocumentWindows::DocumentCount() const
{
    return tsMDITabs->count();
}

// A tab index outside the strip gives null, so -1 from a click beside the tabs or from an empty
// strip needs no test by the caller.
QMdiSubWindow *TDocumentWindows::DocumentWindow(int tabIndex) const
{
    if (tabIndex < 0 || tabIndex >= tsMDITabs->count())
        return nullptr;
    return qobject_cast<QMdiSubWindow *>(tsMDITabs->tabData(tabIndex).value<QObject *>());
}

// Unlike the active sub-window, the current one is still given while the application itself is not
// active.
QMdiSubWindow *TDocumentWindows::CurrentDocumentWindow() const
{
    return mdiArea->currentSubWindow();
}

// Setting the index raises a switch when the tab changes. The second call is for the tab that was
// current already, whose window may not be the active one.
void TDocumentWindows::SelectDocumentWindow(int tabIndex)
{
    tsMDITabs->setCurrentIndex(tabIndex);
    mdiArea->setActiveSubWindow(DocumentWindow(tabIndex));
}

void TDocumentWindows::HideTabsWithoutReport()
{
    pnlTabs->setVisible(pnlTabs->isVisible() && Core().ActiveDocumentReport());
}

// Compares bare pointers without using the object, so it also works for a window being destroyed,
// which is no longer a QMdiSubWindow by then. Gives -1 when no tab holds it.
int TDocumentWindows::DocumentTabIndex(const QObject *window) const
{
    for (int i = 0; i < tsMDITabs->count(); ++i)
        if (tsMDITabs->tabData(i).value<QObject *>() == window)
            return i;
    return -1;
}

// Expects CreatingWindow to be set: adding the tab and making it current both raise a tab change,
// and at the first the tab does not know its window yet.
void TDocumentWindows::AddDocumentTab(QMdiSubWindow *window)
{
    const TQVReport *report = WindowReport(window);
    const int index = tsMDITabs->addTab(DocumentTabCaption(report ? report->FileName() : window->windowTitle()));
    tsMDITabs->setTabData(index, QVariant::fromValue<QObject *>(window));
    // The tab goes with its window, however the window ends; while the main
    // window itself is torn down the tab strip may go first, and with it
    // this connection.
    connect(window, &QObject::destroyed, tsMDITabs, [this](QObject *gone) { RemoveDocumentTab(gone); });
    tsMDITabs->setCurrentIndex(index);
}

// A normal close gets here twice, from MDIChildClose and again when the window is destroyed. The
// second time no tab is found and nothing happens.
void TDocumentWindows::RemoveDocumentTab(QObject *window)
{
    const int index = DocumentTabIndex(window);
    if (index < 0)
        return;
    // Removing a tab can move the current index and raise a switch halfway through. With signals
    // blocked the switch is made once, by hand, after the strip is settled.
    const QSignalBlocker blocker(tsMDITabs);
    tsMDITabs->removeTab(index);
    // Asks for the panel's own hidden flag, as isVisible would also be false while the main window
    // is not shown. A strip hidden for free windows stays hidden.
    pnlTabs->setVisible(!pnlTabs->isHidden() && tsMDITabs->count() > 0);
    if (tsMDITabs->count() > 0) {
        tsMDITabsChange(tsMDITabs->currentIndex());
    } else {
        // Nothing is left to show in the inspector and the report panels.
        State().ActiveFileName = QString(UntitledReportName);
        Q_EMIT designedReportChanged(nullptr, true);
        FillPropertyTree(nullptr, nullptr, nullptr);
        Q_EMIT lastDocumentRemoved();
        ResetFormattingToolbar();
        ForgetShownReport(true);
    }
    UpdateDocumentActions();
}

// With record set the mode is kept for the next new report. Arranging passes false, so after a
// cascade a new report still opens in the mode recorded before.
void TDocumentWindows::LayoutReportMargins(bool record)
{
    // The tab strip stands above the document area, not over it: a report
    // starts right at the top; with the tabs its sides line up with theirs.
    const bool tabs = !pnlTabs->isHidden();
    // The side spacer is the strip's left margin, 2, when the tabs show and 1 when they do not.
    const int side = tabs ? pnlTabs->layout()->contentsMargins().left() : 1;
    for (int i = 0; i < tsMDITabs->count(); ++i)
        if (TQVReport *report = WindowReport(DocumentWindow(i)))
            report->SetFrameSpacers(1, side);
    if (record)
        TabsMode = tabs ? 2 : 0;
}

void TDocumentWindows::MDIChildStateChanged(QMdiSubWindow *window, Qt::WindowStates before, Qt::WindowStates now)
{
    const bool maximised = now.testFlag(Qt::WindowMaximized);
    // Passes a change of the maximised state or a minimising. A window that merely becomes active
    // has the same maximised flag before and after and stops here.
    if (maximised == before.testFlag(Qt::WindowMaximized) && !now.testFlag(Qt::WindowMinimized))
        return;
    // Arranging, opening and switching windows change states on their own.
    if (SuppressTabsOnResize || CreatingWindow || TabChangeGuard || window != mdiArea->activeSubWindow())
        return;
    if (maximised) {
        if (tsMDITabs->count() == 0)
            return;
        pnlTabs->show();
    } else {
        // The restore or minimise button of a maximised window: the others
        // leave the maximised state too, so that none takes it back when it
        // is activated next.
        pnlTabs->hide();
        // Each showNormal below reports a state change to this same method, which must not act on
        // it.
        SuppressTabsOnResize = true;
        const auto done = qScopeGuard([this] { SuppressTabsOnResize = false; });
        for (int i = 0; i < tsMDITabs->count(); ++i)
            if (QMdiSubWindow *other = DocumentWindow(i); other != window && other->isMaximized())
                other->showNormal();
    }
    LayoutReportMargins(true);
}

// A click beside the tabs is ignored. The index is stored first because pmTabsPopup names the
// commands by it, and it stays stored because popup returns at once, before a command is chosen.
void TDocumentWindows::tsMDITabsContextPopup(const QPoint &position)
{
    const int index = tsMDITabs->tabAt(position);
    if (index < 0)
        return;
    TabContextIndex = index;
    pmTabsPopup();
    pmTabs->popup(tsMDITabs->mapToGlobal(position));
}

void TDocumentWindows::pmTabsPopup()
{
    // Tabs may have gone since the index was stored: 3 with two tabs left becomes 1. With none
    // left it is -1, no report is found, and the captions stay as they were.
    TabContextIndex = std::min(TabContextIndex, tsMDITabs->count() - 1);
    const TQVReport *report = WindowReport(DocumentWindow(TabContextIndex));
    if (!report)
        return;
    // Named by the file, whatever marks the tab carries.
    const QString name = ExtractFileBaseName(report->FileName());
    // The text is translated with its placeholder in it and the name put in afterwards. Menu text
    // needs doubled ampersands, hints do not: for A&B the item reads Close "A&&B" and its hint
    // Close "A&B". Each replace works on a copy, as it changes the string in place.
    auto caption = [&name](const char *action, QAction *target) {
        const QString text = TranslateText(QString::fromUtf8(action));
        target->setText(QString(text).replace(QLatin1String("%s"), DoubleAmpersands(name)));
        const QString hint = QString(text).replace(QLatin1String("%s"), name);
        target->setToolTip(hint);
        target->setStatusTip(hint);
    };
    caption("Close \"%s\"", Core().Action(CommandName::acFileTabCloseFile));
    caption("Reload \"%s\" from disk", Core().Action(CommandName::acRevertToSaved));
    caption("Close All Files except for \"%s\"", Core().Action(CommandName::acCloseAllExcept));
    // UpdateDocumentActions enables this command from the first report on; in the menu it needs a
    // second one to close.
    Core().Action(CommandName::acCloseAllExcept)->setEnabled(tsMDITabs->count() > 1);
}

// Works on the active report, so a tab switch calls it after activating the window. Each
// sub-report is tried by itself, and one that fails does not stop the next.
void TDocumentWindows::RefreshSubreports()
{
    const TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    for (int i = 0; i < report->BandCount(); ++i)
        for (TReportComponent *element : report->GetBand(i)->Elements())
            if (auto *subreport = dynamic_cast<TReportSubReport *>(element)) {
                // A sub-report that cannot be read keeps what it showed.
                try {
                    subreport->LoadSubReport(QString(), true);
                } catch (const std::exception &) {
                }
            }
}

// The file name must match exactly, letter case and path form included, and the first match in tab
// order is taken. No value means the report is not open, which differs from an empty text.
std::optional<QString> TDocumentWindows::OpenReportComponentText(const QString &fileName) const
{
    for (int i = 0; i < tsMDITabs->count(); ++i)
        if (TQVReport *report = WindowReport(DocumentWindow(i)); report && report->FileName() == fileName)
            return WriteReportComponent(report).join(QLatin1StringView("\r\n"));
    return std::nullopt;
}

// Runs when the document area activates a window. No window, or one without a tab, gives index -1
// and is ignored.
void TDocumentWindows::ChildActivate(QMdiSubWindow *window)
{
    const int index = DocumentTabIndex(window);
    if (index < 0 || CreatingWindow)
        return;
    TQVReport *report = WindowReport(window);
    // A window chosen by itself, not through its tab, takes over the
    // designer here; a chosen tab has done so already.
    const bool switching = index != tsMDITabs->currentIndex();
    // With tab 0 current, a click into the window of tab 1 finds 1 against 0 and does the full
    // switch here. A click on tab 1 has already moved the index, so both are 1 and the switch is
    // left to tsMDITabsChange.
    if (switching) {
        ForgetShownReport(false);
        Q_EMIT panelsRefreshRequested(true);
        Q_EMIT designedReportChanged(report, false);
        // Without the blocker the new index would start tsMDITabsChange and do the whole switch a
        // second time.
        const QSignalBlocker blocker(tsMDITabs);
        tsMDITabs->setCurrentIndex(index);
    }
    State().ActiveFileName = report->FileName();
    if (switching)
        Q_EMIT panelsRefreshRequested(false);
    Q_EMIT fieldsExpansionRestoreRequested();
    if (switching) {
        Areas().Surface->ReportMouseUp();
        // The report's press left nothing selected.
        Areas().Surface->UpdateActionStates(false, false, report);
    }
    RefreshUndoState(report);
}

// Does the full switch for a chosen tab, and also for the tab left current after another is
// removed.
void TDocumentWindows::tsMDITabsChange(int index)
{
    if (TabChangeGuard || CreatingWindow)
        return;
    QMdiSubWindow *window = DocumentWindow(index);
    if (!window)
        return;
    TQVReport *report = WindowReport(window);
    // The main window paints once, when the switch is over.
    const bool updates = Core().Window()->updatesEnabled();
    Core().Window()->setUpdatesEnabled(false);
    // Activating the window below comes back through the area's signals. Moving between maximised
    // windows also makes the area change their states, which MDIChildStateChanged would otherwise
    // take for the user's own doing and hide the tabs.
    TabChangeGuard = true;
    // Painting goes back to what it was before, not simply on, so a caller that had turned it off
    // keeps it off.
    const auto done = qScopeGuard([this, updates] {
        TabChangeGuard = false;
        Core().Window()->setUpdatesEnabled(updates);
    });
    if (Areas().Surface->shReport)
        Areas().Surface->shReport->DetachAll();
    ForgetShownReport(false);
    window->show();
    // If the window was not active yet, this reaches ChildActivate, which finds the tab current
    // already and so does its short part, the undo state included; that state is not refreshed by
    // this method itself.
    mdiArea->setActiveSubWindow(window);
    Q_EMIT panelsRefreshRequested(true);
    RefreshSubreports();
    State().ActiveFileName = report->FileName();
    Areas().Inspector->RefillElementList();
    Areas().Inspector->ShowInInspector(report, Areas().Surface->shReport, false, report, nullptr);
    Q_EMIT panelsRefreshRequested(false);
    Q_EMIT fieldsExpansionRestoreRequested();
    Areas().ZoomAndUndo->ApplyZoomToHandle(report);
    Areas().Surface->UpdateGroupActions();
    Areas().Inspector->ClearProperties();
    Areas().Surface->ReportMouseUp();
    // The report's press left nothing selected.
    Areas().Surface->UpdateActionStates(false, false, report);
}

// Goes through closeEvent, so the save question may refuse and leave the window open. Null is
// ignored.
void TDocumentWindows::CloseDocumentWindow(QMdiSubWindow *window)
{
    if (window)
        window->close();
}

// Runs from the last tab to the first, because an accepted close removes its tab at once and
// shifts those after it. A refused close does not end the loop. With nothing to except, it tries
// every window.
void TDocumentWindows::CloseAllDocumentWindows(QMdiSubWindow *except)
{
    for (int i = tsMDITabs->count() - 1; i >= 0; --i) {
        QMdiSubWindow *window = DocumentWindow(i);
        if (window == except)
            continue;
        // As windows go the area activates others and changes their states; the flag keeps that
        // from showing or hiding the strip.
        SuppressTabsOnResize = true;
        CloseDocumentWindow(window);
    }
    SuppressTabsOnResize = false;
    // A refused close leaves the others' tabs and commands as they are.
    if (tsMDITabs->count() == 0)
        pnlTabs->hide();
    UpdateDocumentActions();
}

// True lets the close go on. An unmodified report is not asked about, No gives up its changes, and
// Cancel or a dismissed dialog keeps the window.
bool TDocumentWindows::MDIChildCloseQuery(TReportWindow *window)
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
    // The closing report is saved, whichever window is active.
    bool saved = false;
    // The listener writes its result into saved, so it must be connected directly. If none answers
    // or the saving fails, saved stays false and the window stays open.
    Q_EMIT saveRequested(report, saved);
    return saved;
}

void TDocumentWindows::MDIChildClose(TReportWindow *window)
{
    if (Areas().Surface->shReport)
        Areas().Surface->shReport->DetachAll();
    const TQVReport *report = WindowReport(window);
    // A report that was never given a file, or whose file is gone, is not announced as closed.
    if (report && report->FileName() != UntitledReportName && QFileInfo(report->FileName()).isFile())
        Q_EMIT reportFileClosed(report->FileName());
    // Done now, not left to the window's destruction, which comes later from the event loop:
    // CloseAllDocumentWindows counts the tabs right after its closes.
    RemoveDocumentTab(window);
    ResetFormattingToolbar();
}

// Asks about each report but closes nothing, and stops at the first refusal. Reports saved before
// that stay saved.
bool TDocumentWindows::DocumentWindowsCloseQuery()
{
    for (int i = tsMDITabs->count() - 1; i >= 0; --i)
        if (auto *window = qobject_cast<TReportWindow *>(DocumentWindow(i)); window && !MDIChildCloseQuery(window))
            return false;
    return true;
}

// Kind 0 cascades, 1 lays the windows in rows and any other value in columns. Minimised windows
// are left out of the tiling.
void TDocumentWindows::ArrangeDocumentWindows(int kind)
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
            // Both edges are computed from the whole height, so the rounding does not add up:
            // height 100 with three windows gives tops 0, 33 and 66 and heights 33, 33 and 34,
            // with no gap at the bottom.
            const int top = area.height() * i / count;
            window->setGeometry(0, top, area.width(), area.height() * (i + 1) / count - top);
        } else {
            // The same across the width: 200 with three windows gives lefts 0, 66 and 133 and
            // widths 66, 67 and 67.
            const int left = area.width() * i / count;
            window->setGeometry(left, 0, area.width() * (i + 1) / count - left, area.height());
        }
    }
}

} // namespace qv
