// The design surface's selection: the sizing handle's set-up and context
// menus, what a release on a band or on the report does to the selection,
// Tab between elements, locking, Select All, deleting, the action states that
// follow every change of the selection, and Undo and Redo's refresh of the
// window.

#include "u_SurfaceEditing.h"

#include "u_Application.h"
#include "u_CommandNames.h"
#include "u_DesignerCore.h"
#include "u_MainWindowControls.h"
#include <QMainWindow>

#include "Ruler.h"
#include "u_Localization.h"
#include "u_PropertyEditing.h"
#include "u_PropertySync.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportHelpers.h"
#include "u_ReportItemUtils.h"
#include "u_SelectionHelpers.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

namespace qv {

namespace {

// Sets the state of the action or control of that name; nothing when the
// window has none (a palette its unit has not built yet).
void EnableNamedCommand(TDesignerCore &core, const char *name, bool enabled)
{
    // An action takes precedence over a widget of the same name, so names such as "palToolbox"
    // reach their widget as long as no action carries them.
    const QString objectName = QLatin1String(name);
    if (QAction *action = core.Action(objectName))
        action->setEnabled(enabled);
    else if (auto *widget = core.Window()->findChild<QWidget *>(objectName))
        widget->setEnabled(enabled);
}

// The caption of a "Layered Controls" item.
QString LayerCaption(int position, const TReportComponent *element)
{
    // The description is cut so that one long text can't widen the whole menu: 20 characters stay
    // as they are, 21 become the first 19 plus three dots, 22 in all.
    QString description = GetElementDescription(element, false, -1);
    if (description.size() > 20)
        description = description.left(19) + QLatin1String("...");
    QString caption = TranslateText(QStringLiteral("Layer")) + QLatin1Char(' ') + QString::number(position) +
                      QLatin1String(" - ") + description;
    if (const TXMLElement *printWhen = FindElementByName(QStringLiteral("printWhenExpression"), element->Element())) {
        const QString condition = printWhen->Text.trimmed();
        // QMenu shows what follows a tab in its shortcut column, so the element's print condition
        // stands apart from the caption, at the right. A condition of blanks alone adds no column.
        if (!condition.isEmpty())
            caption += QLatin1Char('\t') + condition;
    }
    return caption;
}

// The toolbox action whose tool makes elements of the element's kind.
const char *ToolActionName(const TReportComponent *element)
{
    // The graph is tested before the image because a graph can pass for an image too;
    // pmStretchHandlePopup rules graphs out of its image test for the same reason. Keep the more
    // derived kind first when adding one.
    if (qobject_cast<const TReportGraph *>(element))
        return CommandName::acToolGraph;
    if (qobject_cast<const TReportImage *>(element))
        return CommandName::acToolImage;
    if (qobject_cast<const TReportStaticText *>(element))
        return CommandName::acToolStaticText;
    if (qobject_cast<const TReportTextField *>(element))
        return CommandName::acToolText;
    if (qobject_cast<const TReportRectangle *>(element))
        return CommandName::acToolRectangle;
    if (qobject_cast<const TReportLine *>(element))
        return CommandName::acToolLine;
    if (qobject_cast<const TReportEllipse *>(element))
        return CommandName::acToolElipse;
    if (qobject_cast<const TReportSubReport *>(element))
        return CommandName::acToolSubReport;
    if (qobject_cast<const TReportPageBreak *>(element))
        return CommandName::acToolPageBreak;
    // Whatever matched none of the kinds above gets the dynamic area's action, so a new kind of
    // element shows that icon until it has its own test.
    return CommandName::acToolDynamicArea;
}

// The group table after the elements are gone: their names leave the entries.
QStringList EntriesWithout(QStringList entries, const QSet<QString> &names)
{
    // An entry is a comma-separated list of pairs, compared by the part before the first "=": with
    // A among the names, "A=1,B=2" becomes "B=2". An entry that loses its last pair stays in the
    // list as an empty string, so the entries after it keep their positions. The list is taken by
    // value, which leaves the caller's copy as it was.
    for (QString &entry : entries) {
        QStringList pairs = entry.split(QLatin1Char(','), Qt::SkipEmptyParts);
        pairs.removeIf([&](const QString &pair) { return names.contains(pair.section(QLatin1Char('='), 0, 0)); });
        entry = pairs.join(QLatin1Char(','));
    }
    return entries;
}

} // namespace

// ---------------------------------------------------------------------------
// The handle's set-up

void TSurfaceEditing::BindStretchHandle()
{
    // Call this once, after the handle and the named actions exist: both are used here without a
    // test. The handle's events are plain fields that a second call would merely replace, but the
    // action connections would add up and run each command twice.
    TStretchHandle &handle = *shReport;
    handle.SetDragPixelThreshhold(2);
    handle.SetSnapToGrid(true);
    handle.SetStretchStates(AllStretchStates);
    // A selection may span several bands. That is why the command states below ask for the
    // handle's parent count and not just for its child count.
    handle.SetAllowChildrenWithDifferentParents(true);
    handle.SetDragCursor(crSizeAll);
    handle.SetColor(clBlue);

    // The window owns this menu and the menu owns its submenu. Their entries are the window's own
    // actions, not copies, so hiding or disabling one for the menu changes it everywhere it is
    // used.
    pmStretchHandle = new QMenu(Core().Window());
    pmStretchHandle->setObjectName(QStringLiteral("pmStretchHandle"));
    pmiLayering = new QMenu(TranslateText(QStringLiteral("Layered Controls")), pmStretchHandle);
    pmiLayering->setObjectName(QStringLiteral("pmiLayering"));
    for (const char *name : {CommandName::acPopupEditText, CommandName::acPopupExpressionBuilder,
                             CommandName::acPopupChartWizard, CommandName::acPopupSubReport})
        pmStretchHandle->addAction(Core().Action(QLatin1String(name)));
    pmStretchHandle->addSeparator();
    for (const char *name : {CommandName::acCut, CommandName::acCopy, CommandName::acDeleteObject})
        pmStretchHandle->addAction(Core().Action(QLatin1String(name)));
    pmStretchHandle->addSeparator();
    for (const char *name :
         {CommandName::acBringToFront, CommandName::acSendToBack, CommandName::acBringForward1,
          CommandName::acSendBack1, CommandName::acGroup, CommandName::acUngroup, CommandName::acLockUnlock})
        pmStretchHandle->addAction(Core().Action(QLatin1String(name)));
    pmStretchHandle->addMenu(pmiLayering);
    // The menu can also open while the pointer is elsewhere, for example from the keyboard. The
    // pointer's position counts only while it is over the handle; otherwise no point is passed and
    // the layers submenu stays empty.
    connect(pmStretchHandle, &QMenu::aboutToShow, this, Guarded(this, [this] {
                pmStretchHandlePopup(shReport && shReport->underMouse() ? std::optional<QPoint>(QCursor::pos())
                                                                        : std::nullopt);
            }));
    // A hidden or disabled command takes no shortcut: once the menu closes,
    // F2 and Ctrl+Shift+E reach the pop-up editors whatever it showed.
    connect(pmStretchHandle, &QMenu::aboutToHide, this, Guarded(this, [this] {
                for (const char *name : {CommandName::acPopupEditText, CommandName::acPopupExpressionBuilder}) {
                    Core().Action(QLatin1String(name))->setVisible(true);
                    Core().Action(QLatin1String(name))->setEnabled(true);
                }
            }));
    handle.SetPopupMenu(pmStretchHandle);

    pmBandPopup = new QMenu(Core().Window());
    pmBandPopup->setObjectName(QStringLiteral("pmBandPopup"));
    for (const char *name : {CommandName::acPaste, CommandName::acSelectAll, CommandName::acBandProperties})
        pmBandPopup->addAction(Core().Action(QLatin1String(name)));
    // All bands share this one menu, so the band is found as it opens: from the widget under the
    // pointer up through its parents to the first band. Without one the handler gets a null band
    // and ignores the point.
    connect(pmBandPopup, &QMenu::aboutToShow, this, Guarded(this, [this] {
                const QPoint pointer = QCursor::pos();
                QWidget *under = QApplication::widgetAt(pointer);
                while (under && !qobject_cast<TReportBand *>(under))
                    under = under->parentWidget();
                auto *band = qobject_cast<TReportBand *>(under);
                pmBandPopupPopup(band, band ? band->mapFromGlobal(pointer) : QPoint());
            }));

    handle.OnMoving = [this](TStretchHandle *sender) { shReportMoving(sender); };
    handle.OnSizing = [this](TStretchHandle *sender) { shReportSizing(sender); };
    handle.OnAttach = [this](TControl *control) { shReportAttach(control); };
    handle.OnDetach = [this](TControl *control) { shReportDetach(control); };
    handle.OnAllowMouseEvent = [this](TStretchHandleMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                                      int y, bool &allow) { AllowMouseEventToOccur(kind, button, shift, x, y, allow); };
    handle.OnCursorSwitchEvent = [this](TStretchHandle *sender, TControl *hover, TCursor &cursor) {
        CheckCursor(sender, hover, cursor);
    };
    handle.OnGetDragLocations = [this](TControl *child, TDragLocations &locations, QRect &rect, bool &primary) {
        GetDragLocations(child, locations, rect, primary);
    };
    handle.OnClick = [this](TControl *sender) { shReportClick(sender); };
    handle.OnDblClick = [this](TControl *sender) { shReportDblClick(sender); };
    handle.OnMouseDown = [this](TControl *sender, TMouseButton button, TShiftState shift, int x, int y) {
        shReportMouseDown(sender, button, shift, x, y);
    };
    handle.OnMouseMove = [this](TControl *sender, TShiftState shift, int x, int y) {
        shReportMouseMove(sender, shift, x, y);
    };
    handle.OnMouseUp = [this](TControl *sender, TMouseButton button, TShiftState shift, int x, int y) {
        shReportMouseUp(sender, button, shift, x, y);
    };
    handle.OnKeyUp = [this](TControl *sender, int &key, TShiftState shift) { shReportKeyUp(sender, key, shift); };
    handle.OnGetLineMode = [this](TStretchHandle *sender, TControl *child, TLineMode &mode) {
        shReportGetLineMode(sender, child, mode);
    };
    handle.OnLineSelection = [this](TStretchHandle *sender, TControl *line, const TRect &ends) {
        setupLineInfo(sender, line, ends);
    };
    // Fields dropped on the selection land on the band of its primary element.
    handle.OnDragOver = [](TStretchHandle *, QDragMoveEvent *event) {
        if (qobject_cast<TEnhancedImage *>(event->source()) || event->mimeData()->hasFormat(ReportItemMimeType))
            event->acceptProposedAction();
    };
    // The drop position is relative to the handle, while the band expects its own coordinates,
    // hence the way through global ones. Without a band the event is left unaccepted.
    handle.OnDragDrop = [](TStretchHandle *sender, QDropEvent *event) {
        TReportBand *band = SurfaceBandOf(sender->GetChild(0));
        if (!band)
            return;
        const QPoint point = band->mapFromGlobal(sender->mapToGlobal(event->position().toPoint()));
        band->BandDragDrop(event->source(), event->mimeData(), point.x(), point.y());
        event->acceptProposedAction();
    };
    // The selection tool is the tool the window starts with.
    QAction *selectionTool = Core().Action(CommandName::acToolSelection);
    selectionTool->setCheckable(true);
    selectionTool->setChecked(true);
    timerDoubleClick = Named(new QTimer(this), "timerDoubleClick");
    timerDoubleClick->setInterval(500);
    connect(timerDoubleClick, &QTimer::timeout, this, Guarded(this, [this] { timerDoubleClickTimer(); }));
    connect(Core().Action(CommandName::acLockUnlock), &QAction::triggered, this,
            Guarded(this, [this] { acLockUnlockExecute(); }));
    connect(Core().Action(CommandName::acSelectAll), &QAction::triggered, this,
            Guarded(this, [this] { acSelectAllExecute(); }));
    connect(Core().Action(CommandName::acDeleteObject), &QAction::triggered, this,
            Guarded(this, [this] { acDeleteObjectExecute(); }));
}

// ---------------------------------------------------------------------------
// Releases on bands and on the report

void TSurfaceEditing::BandMouseUp(TControl *band, TMouseButton button, TShiftState, int, int)
{
    // The inspector's pending edit is recorded first, while the elements it belongs to are still
    // selected; the detaching below would take them away from it.
    Q_EMIT editEnding();
    // A right release keeps the point, since pmBandPopupPopup may have stored it for the menu that
    // this click opens. (-1, -1) stands for "no point".
    if (button != mbRight)
        ContextPoint = {-1, -1};
    // The flag serves for one release: the exchange reads and clears it in one step. An ignored
    // release has still ended the edit and reset the point, but leaves the selection, the current
    // band and the double-click timer alone.
    if (std::exchange(IgnoreNextBandRelease, false))
        return;
    auto *reportBand = dynamic_cast<TReportBand *>(band);
    if (Core().Action(CommandName::acToolSelection)->isChecked()) {
        // With the selection tool, a release on a band replaces the selection by that band, unless
        // the flag asks to keep it this once. The handle is emptied before selectionChanged goes
        // out, so its receivers find no element still attached.
        if (!KeepSelectionOnBandRelease) {
            shReport->DetachAll();
            // A band's caption shape stands for its band.
            if (!reportBand && band)
                reportBand = dynamic_cast<TReportBand *>(band->Owner());
            // This becomes null when neither the control nor its owner is a band; the signal then
            // carries the active document's report and no band.
            CurrentBand = reportBand;
            TQVReport *report = reportBand ? reportBand->Report() : Core().ActiveDocumentReport();
            Q_EMIT selectionChanged(reportBand, shReport, report, CurrentBand);
        }
        KeepSelectionOnBandRelease = false;
    } else if (reportBand) {
        // With any other tool the release only notes the band, and the selected elements stay
        // attached.
        CurrentBand = reportBand;
    }
    UpdateZOrderActions();
    // A release on a band breaks off a double click begun on an element, so the next click on that
    // element counts as a first one.
    timerDoubleClick->stop();
}

// A release on the report outside its bands clears the selection whichever tool is chosen, and the
// report itself becomes the thing shown. CurrentBand is cleared before UpdateGroupActions, which
// reads it to set the state of acZOrder.
void TSurfaceEditing::ReportMouseUp()
{
    Q_EMIT editEnding();
    shReport->DetachAll();
    CurrentBand = nullptr;
    ContextPoint = {-1, -1};
    TQVReport *report = Core().ActiveDocumentReport();
    Q_EMIT selectionChanged(report, shReport, report, nullptr);
    if (report)
        report->setFocus();
    UpdateZOrderActions();
    UpdateGroupActions();
}

// Prepares the band's menu. The band's own press handler is called as for a left press at that
// point, so opening the menu affects the band as clicking it would. ContextPoint and CurrentBand
// are set before that call, so the handler already finds the new values.
void TSurfaceEditing::pmBandPopupPopup(TReportBand *band, QPoint point)
{
    if (band) {
        ContextPoint = point;
        CurrentBand = band;
        if (band->OnMouseDown)
            band->OnMouseDown(band, mbLeft, ssLeft, point.x(), point.y());
    } else {
        ContextPoint = {-1, -1};
        CurrentBand = nullptr;
    }
    UpdateGroupActions();
}

void TSurfaceEditing::DoBandSelectAll(TControl *) {}

// ---------------------------------------------------------------------------
// Selection commands

void TSurfaceEditing::MakePrimarySelection(TControl *control)
{
    // Makes the control the handle's first child by rotating the selection, not by swapping two
    // entries: with A, B, C selected, choosing B gives B, C, A. The cyclic order survives, so
    // repeated Tabs pass through every selected element. A control that isn't selected changes
    // nothing.
    TStretchHandle *handle = shReport;
    const int index = handle->IndexOfChild(control);
    if (index < 0)
        return;
    // This has to be a copy, because the handle's own list is emptied before the loop attaches the
    // elements again.
    const std::vector<TControl *> children = handle->Children();
    {
        // The scope ends before selectionChanged is emitted, so the receivers see the finished
        // selection and not the steps towards it.
        const TUpdatingElements updating;
        handle->DetachAll(true);
        for (size_t i = 0; i < children.size(); ++i)
            handle->Attach(children[(size_t(index) + i) % children.size()], true);
    }
    Q_EMIT selectionChanged(control, handle, FindOwnerReport(control), SurfaceBandOf(control));
}

// With several elements selected, Tab only moves the primary role within the selection. With one,
// it goes to the neighbour in the same band and, past the band's end, on to the other bands. If
// nothing is found the selection stays as it is.
void TSurfaceEditing::TabToElement(bool backwards)
{
    TStretchHandle *handle = shReport;
    if (handle->GetChildCount() > 1) {
        MakePrimarySelection(backwards ? handle->Children().back() : handle->GetChild(1));
        return;
    }
    TControl *current = handle->GetChild(0);
    TReportBand *band = SurfaceBandOf(current);
    TQVReport *report = band ? band->Report() : nullptr;
    if (!report)
        return;
    TReportComponent *found = nullptr;
    const std::vector<TControl *> controls = ControlsOf(band);
    const auto at = std::find(controls.begin(), controls.end(), current);
    // Before the first or after the last control the index falls outside the list and the search
    // goes on in the other bands. A control missing from the list gives a meaningless index, which
    // the test on the next line discards.
    const qsizetype index = at - controls.begin() + (backwards ? -1 : 1);
    if (at != controls.end() && index >= 0 && index < qsizetype(controls.size()))
        found = dynamic_cast<TReportComponent *>(controls[size_t(index)]);
    const int count = report->BandCount();
    const int bandIndex = report->IndexOfBand(band);
    // Steps 1 to count - 1 visit each other band once and never come back to the starting one. A
    // lone band therefore doesn't wrap round to its own first element.
    for (int step = 1; !found && step < count; ++step) {
        // The remainder of a negative number is negative in C++, so count is added and the
        // remainder taken again. With 4 bands, going back one step from band 0: -1 % 4 is -1, plus
        // 4 is 3, the last band.
        const int next = ((bandIndex + (backwards ? -step : step)) % count + count) % count;
        const std::vector<TReportComponent *> elements = report->GetBand(next)->Elements();
        // Going backwards enters a band at its last element and going forwards at its first, so
        // the two directions retrace the same path from band to band.
        if (!elements.empty())
            found = backwards ? elements.back() : elements.front();
    }
    if (!found)
        return;
    {
        const TUpdatingElements updating;
        handle->DetachAll();
        handle->Attach(found);
    }
    UpdateGroupActions();
    Q_EMIT selectionChanged(found, handle, report, SurfaceBandOf(found));
}

// A triggered checkable action has already flipped its check mark, so isChecked tells what is
// wanted now. The mark had followed the first element's state: if that one was unlocked and the
// second locked, the click checks the action and both end up locked.
void TSurfaceEditing::acLockUnlockExecute()
{
    QAction *lock = Core().Action(CommandName::acLockUnlock);
    const bool locking = lock->isChecked();
    const std::vector<TReportComponent *> elements = SelectedElements(*shReport);
    TQVReport *report = elements.empty() ? nullptr : FindOwnerReport(elements.front());
    // Nothing was locked or unlocked, but the click has changed the check mark; this sets it back
    // to match the selection.
    if (!report)
        return UpdateLockAction();
    report->BeginUndoGroup(
        TranslateText(locking ? QStringLiteral("Lock Controls") : QStringLiteral("Unlock Controls")));
    {
        // The guard closes the undo group even if an element throws, as an open group would go on
        // collecting later edits. The Undo state is refreshed after the group is closed, so it can
        // take the finished group into account.
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        for (TReportComponent *element : elements)
            element->SetLocked(locking);
        // The elements are attached anew once all of them have their new lock state, so the handle
        // is not left with what it took from them before.
        shReport->ReAttachAll();
    }
    UpdateLockAction();
}

void TSurfaceEditing::acSelectAllExecute()
{
    try {
        // The primary element's band comes first; CurrentBand serves when nothing is selected.
        // Select All thus stays within one band, even if the selection spanned several.
        TReportBand *band = SurfaceBandOf(shReport->GetChild(0));
        if (!band)
            band = CurrentBand;
        if (!band)
            return;
        shReport->DetachAll();
        {
            // The elements are attached as one update. The calls after this scope then bring
            // commands, rulers and inspector up to date once for the whole band.
            const TUpdatingElements updating;
            for (TReportComponent *element : band->Elements())
                shReport->Attach(element, true);
        }
        UpdateGroupActions();
        UpdateSelectionRulers();
        // An empty band leaves the handle without children, so the state is asked of the handle
        // and not taken for granted.
        UpdateActionStates(shReport->HasChildren(), false, band->Report());
        Q_EMIT elementListOutdated();
        Q_EMIT selectionChanged(shReport->GetChild(0), shReport, band->Report(), band);
        shReport->setFocus();
    } catch (const Exception &) {
        // Select all is a convenience; the selection stays as far as it got.
    }
}

void TSurfaceEditing::acDeleteObjectExecute()
{
    DeleteSelection();
}

void TSurfaceEditing::DeleteSelection()
{
    // Deletes the selected elements as one undo group and then selects a band. With nothing
    // selected no group is opened, but the band is still chosen and the signals still go out.
    TStretchHandle *handle = shReport;
    TReportBand *firstBand = SurfaceBandOf(handle->GetChild(0));
    TQVReport *report = firstBand ? firstBand->Report() : Core().ActiveDocumentReport();
    if (!report)
        return;
    RefreshPropertyTree(false, true);
    // The band to select afterwards is settled while the elements still exist: the primary
    // element's own, else the report's first, else none.
    TReportBand *band = firstBand ? firstBand : report->BandCount() > 0 ? report->GetBand(0) : nullptr;
    // The list is taken before DetachAll, which empties the handle, and the handle lets go of the
    // elements before they are deleted, so it never holds a deleted one.
    const std::vector<TReportComponent *> elements = SelectedElements(*handle);
    handle->DetachAll();
    if (!elements.empty()) {
        report->BeginUndoGroup(TranslateText(elements.size() < 2 ? QStringLiteral("Delete Component")
                                                                 : QStringLiteral("Delete Components")));
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        // The group table loses the members; undo gives them back their groups.
        QSet<QString> names;
        bool anyGrouped = false;
        // A negative group id means that the element is in no group. The names are gathered here
        // because the elements are gone by the time the loop below has run.
        for (const TReportComponent *element : elements) {
            names.insert(element->Name());
            anyGrouped = anyGrouped || element->ElementGroupId() >= 0;
        }
        if (anyGrouped) {
            // The record covers every grouped element of the report, not just the deleted ones. It
            // is captured and written before any element is deleted, while all these pointers are
            // still valid.
            std::vector<TReportComponent *> members;
            for (int i = 0; i < report->BandCount(); ++i)
                for (TReportComponent *element : report->GetBand(i)->Elements())
                    if (element->ElementGroupId() >= 0)
                        members.push_back(element);
            const TElementGroupState before = CaptureElementGroups(report, members);
            // Only the entries differ between the two states: the table drops the deleted names,
            // and the rest is copied unchanged.
            TElementGroupState after = before;
            after.Entries = EntriesWithout(before.Entries, names);
            WriteElementGroupRecord(report, before, after);
            report->ElementGroups() = after.Entries;
        }
        for (TReportComponent *element : elements) {
            // The record is made from the living element, so it has to come before the delete.
            WriteDeleteRecord(element);
            delete element;
        }
    }
    Q_EMIT elementListOutdated();
    SharedRegistry().BandSelectedByEscape = true;
    Q_EMIT selectionDeleted();
    // A simulated left release selects the band by the same path as a real click, including the
    // signal that makes the inspector show it.
    if (band)
        BandMouseUp(band, mbLeft, {}, 0, 0);
    // Set once more because BandMouseUp returns early, without touching CurrentBand, when it was
    // told to ignore the next release.
    CurrentBand = band;
}

void TSurfaceEditing::pmStretchHandlePopup(std::optional<QPoint> globalPoint)
{
    // Fits the menu to the selection just before it shows: which commands appear, which elements
    // lie under the pointer, and which editor suits the primary element.
    TStretchHandle *handle = shReport;
    const bool selected = handle->HasChildren();
    const bool single = handle->GetChildCount() == 1;
    Core().Action(CommandName::acPopupExpressionBuilder)->setEnabled(selected);
    // Moving by one step is offered for a single element. UpdateZOrderActions below enables these
    // two for any selection, so it is their visibility that withholds them from several elements.
    for (const char *name : {CommandName::acBringForward1, CommandName::acSendBack1}) {
        Core().Action(QLatin1String(name))->setEnabled(single);
        Core().Action(QLatin1String(name))->setVisible(single);
    }
    for (const char *name : {CommandName::acGroup, CommandName::acUngroup})
        Core().Action(QLatin1String(name))->setVisible(selected);

    TReportBand *band = SurfaceBandOf(handle->GetChild(0));
    // The point is kept in the band's coordinates, the same ones the elements' geometry uses
    // below. Without a point or a band it is (-1, -1) and no layers are listed.
    ContextPoint = globalPoint && band ? band->mapFromGlobal(*globalPoint) : QPoint(-1, -1);

    // The items belong to one opening of the menu; without the clearing, those of the previous
    // opening would stay in front of the new ones.
    pmiLayering->clear();
    std::vector<TReportComponent *> layered;
    if (ContextPoint != QPoint(-1, -1) && selected && band) {
        const std::vector<TReportComponent *> elements = band->Elements();
        // The band's elements are walked from last to first, so "Layer 1" is the last in the
        // band's order that contains the point.
        for (auto element = elements.rbegin(); element != elements.rend(); ++element)
            if ((*element)->geometry().contains(ContextPoint))
                layered.push_back(*element);
    }
    for (size_t i = 0; i < layered.size(); ++i) {
        // The item may be triggered after its element has been deleted. The QPointer is null by
        // then and the handler does nothing.
        QPointer<TReportComponent> element = layered[i];
        QAction *item = pmiLayering->addAction(LayerCaption(int(i) + 1, element));
        item->setIcon(Core().Action(QLatin1String(ToolActionName(element)))->icon());
        connect(item, &QAction::triggered, this, Guarded(this, [this, element] {
                    if (!element)
                        return;
                    shReport->DetachAll();
                    shReport->Attach(element);
                    Q_EMIT selectionChanged(element, shReport, FindOwnerReport(element), SurfaceBandOf(element));
                }));
    }
    // One element under the pointer leaves nothing to choose between, so the submenu shows from
    // two on.
    pmiLayering->menuAction()->setVisible(layered.size() >= 2);

    UpdateZOrderActions();
    UpdateActionStates(selected, false, Core().ActiveDocumentReport());
    CurrentBand = band;

    // The primary element alone decides on the editors, even in a mixed selection: static text
    // gets the text editor, text fields and images other than graphs the expression builder. With
    // nothing selected the casts give null and all four are hidden.
    TControl *first = handle->GetChild(0);
    Core().Action(CommandName::acPopupEditText)->setVisible(qobject_cast<TReportStaticText *>(first) != nullptr);
    Core().Action(CommandName::acPopupChartWizard)->setVisible(qobject_cast<TReportGraph *>(first) != nullptr);
    Core().Action(CommandName::acPopupSubReport)->setVisible(qobject_cast<TReportSubReport *>(first) != nullptr);
    Core()
        .Action(CommandName::acPopupExpressionBuilder)
        ->setVisible((qobject_cast<TReportImage *>(first) && !qobject_cast<TReportGraph *>(first)) ||
                     qobject_cast<TReportTextField *>(first));
}

// ---------------------------------------------------------------------------
// The states that follow the selection

void TSurfaceEditing::RefreshAfterDetach()
{
    // The active document's report and the one that holds the handle can differ, so the marks are
    // cleared in both. When they are the same, the second pass merely sets the same zeros again.
    for (TQVReport *report : {Core().ActiveDocumentReport(), FindOwnerReport(shReport)}) {
        if (!report)
            continue;
        for (int i = 0; i < report->BandCount(); ++i)
            report->GetBand(i)->Ruler()->SetSelectionLength(0);
        report->HorizontalRuler()->SetSelectionLength(0);
    }
    UpdateActionStates(false, false, Core().ActiveDocumentReport());
    UpdateZOrderActions();
    UpdateGroupActions();
}

void TSurfaceEditing::DetachSelection()
{
    TStretchHandle *handle = shReport;
    // Read before the detaching, which makes it false. If nothing was selected there is nothing to
    // refresh.
    const bool selected = handle->HasChildren();
    {
        const TUpdatingElements updating;
        handle->DetachAll();
    }
    // The scope above has ended, so a flag still set here belongs to an enclosing update;
    // refreshing now would show the commands a half-made selection.
    if (selected && !SharedRegistry().UpdatingElements)
        RefreshAfterDetach();
}

// Sets the commands from three things: whether a report is open, whether the caller says something
// is selected, and what the handle holds. A null report means the active document's, and a blocked
// one counts as not open.
void TSurfaceEditing::UpdateActionStates(bool hasSelection, bool blocked, TQVReport *report)
{
    if (!report)
        report = Core().ActiveDocumentReport();
    const bool open = report && !blocked;
    auto enable = [this](const char *name, bool enabled) { EnableNamedCommand(Core(), name, enabled); };
    // The list mixes actions with names of palettes and labels; EnableNamedCommand finds out which
    // is which and skips those not there.
    for (const char *name : {CommandName::acSave,
                             CommandName::acReloadReport,
                             CommandName::acSaveAs,
                             CommandName::acClose,
                             CommandName::acCloseAll,
                             CommandName::acInsertPageBreak,
                             CommandName::acQuickCurrentDate,
                             CommandName::acQuickPageX,
                             CommandName::acQuickPageXofY,
                             CommandName::acZoom1,
                             CommandName::acZoom2,
                             CommandName::acZoom4,
                             CommandName::acZoomIn,
                             CommandName::acZoomOut,
                             CommandName::acZOrder,
                             CommandName::acRerunReportWizard,
                             CommandName::acCascade,
                             CommandName::acTileHorizontal,
                             CommandName::acTileVertical,
                             CommandName::acSelectAll,
                             CommandName::acToolPageBreak,
                             "palToolbox",
                             "lblSelect",
                             "lblControls",
                             "lblAlignToBand",
                             CommandName::acAlignToStage})
        enable(name, open);
    if (open)
        RefreshUndoState(report);
    for (const char *name :
         {CommandName::acCut, CommandName::acCopy, CommandName::acDeleteObject, CommandName::acDuplicate})
        enable(name, open && hasSelection);
    Q_EMIT selectionCommandsUpdated();

    const int children = shReport ? shReport->GetChildCount() : 0;
    const bool toStage = Core().Action(CommandName::acAlignToStage)->isChecked();
    // Alignment moves and sizes only unlocked elements: a selection of locked
    // ones leaves it nothing to do.
    const std::vector<TReportComponent *> selected =
        shReport ? SelectedElements(*shReport) : std::vector<TReportComponent *>();
    const bool movable = hasSelection && std::any_of(selected.begin(), selected.end(),
                                                     [](const TReportComponent *e) { return !e->Locked(); });
    // Lining up needs a second element or the stage to refer to. One unlocked element with
    // acAlignToStage off gets no alignment; with it on, it can be lined up both ways but not sized
    // or spaced.
    const bool horizontal = movable && (children > 1 || (children == 1 && toStage));
    // Vertical positions count from the top of each element's own band, so they compare only
    // within one band or against the stage. Two elements in two bands, stage off: horizontal and
    // resize are allowed, vertical isn't.
    const bool vertical = horizontal && ((shReport && shReport->GetParentCount() == 1) || toStage);
    const bool resize = movable && children > 1;
    enable("palAlignHorizontal", horizontal);
    enable("palAlignVertical", vertical);
    enable("palAlignResize", resize);
    enable("palAlignSpace", resize);
    enable("lblAlignment", horizontal || vertical || resize);
    enable("tpBringToFront", hasSelection && children > 0);
    enable("lblPosition", hasSelection && children > 0);
    Q_EMIT alignmentAllowed(horizontal, vertical, resize);
    // Without an open report these are switched off. With one they are left as they are, since an
    // open report alone doesn't settle their states.
    if (!open)
        for (const char *name :
             {CommandName::acFieldAdd, CommandName::acFieldEdit, CommandName::acFieldDelete, CommandName::acVariableAdd,
              CommandName::acVariableEdit, CommandName::acVariableDelete, CommandName::acParameterAdd,
              CommandName::acParameterEdit, CommandName::acParameterDelete, CommandName::acGroupOnThisField,
              CommandName::acFontsAdd, CommandName::acFontsEdit, CommandName::acFontsDelete, CommandName::acImportStyle,
              CommandName::acExportStyle})
            enable(name, false);
    UpdateZOrderActions();
}

void TSurfaceEditing::UpdateZOrderActions()
{
    // Send to back and its companions need nothing more than a selection. The lock command is
    // updated here as well, so callers of this method needn't do it themselves.
    const bool selected = shReport && shReport->HasChildren();
    for (const char *name : {CommandName::acSendToBack, CommandName::acBringToFront, CommandName::acSendBack1,
                             CommandName::acBringForward1})
        Core().Action(QLatin1String(name))->setEnabled(selected);
    UpdateLockAction();
}

void TSurfaceEditing::UpdateGroupActions()
{
    const std::vector<TReportComponent *> elements =
        shReport ? SelectedElements(*shReport) : std::vector<TReportComponent *>();
    const int children = shReport ? shReport->GetChildCount() : 0;
    const bool oneBand = shReport && shReport->GetParentCount() == 1;
    // -1 stands for "no group" and also serves an empty selection, for which all_of is true; the
    // test for firstGroup >= 0 keeps both from counting as one shared group.
    const int firstGroup = elements.empty() ? -1 : elements.front()->ElementGroupId();
    const bool sameGroup = std::all_of(elements.begin(), elements.end(),
                                       [&](const TReportComponent *e) { return e->ElementGroupId() == firstGroup; });
    const bool shareOneGroup = sameGroup && firstGroup >= 0;
    // Within one band, Group and Ungroup exclude each other. Group ids 3 and 3 allow Ungroup; 3
    // and -1, or -1 and -1, allow Group. Fewer than two children or a second band disables both.
    Core().Action(CommandName::acGroup)->setEnabled(children >= 2 && oneBand && !shareOneGroup);
    Core().Action(CommandName::acUngroup)->setEnabled(children >= 2 && oneBand && shareOneGroup);
    // UpdateActionStates sets this same command from whether a report is open, so when both
    // methods run, the later one decides.
    Core().Action(CommandName::acZOrder)->setEnabled(!CurrentBand.isNull());
    Core().Action(CommandName::acElementProperties)->setEnabled(children >= 1);
}

void TSurfaceEditing::UpdateLockAction()
{
    QAction *lock = Core().Action(CommandName::acLockUnlock);
    const std::vector<TReportComponent *> elements =
        shReport ? SelectedElements(*shReport) : std::vector<TReportComponent *>();
    lock->setEnabled(!elements.empty());
    // The first element speaks for the whole selection. The check mark shows its present state
    // while the text names what a click will do, so a locked element gives a checked "Unlock".
    const bool locked = !elements.empty() && elements.front()->Locked();
    const bool several = shReport && shReport->GetChildCount() > 1;
    // setChecked doesn't emit triggered, the signal that acLockUnlockExecute is bound to, so
    // updating the mark never locks or unlocks anything.
    lock->setChecked(locked);
    lock->setText(TranslateText(locked ? QStringLiteral("Un&lock") : QStringLiteral("&Lock")));
    const QString hint = locked ? (several ? QStringLiteral("Unlock Controls") : QStringLiteral("Unlock Control"))
                                : (several ? QStringLiteral("Lock Controls") : QStringLiteral("Lock Control"));
    lock->setStatusTip(TranslateText(hint));
    lock->setToolTip(TranslateText(hint));
}

void TSurfaceEditing::UpdateSelectionRulers()
{
    if (!shReport)
        return;
    // Each band holding a selected element has the rulers updated for it. Bands without one aren't
    // visited, so marks left from an earlier selection are cleared elsewhere, in
    // RefreshAfterDetach.
    for (int i = 0; i < shReport->GetParentCount(); ++i)
        if (auto *band = dynamic_cast<TReportBand *>(shReport->GetParentControl(i)))
            if (TQVReport *report = band->Report())
                report->ShowSelectionOnRulers(band);
}

void TSurfaceEditing::PerformUndoRedo(bool undo)
{
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    Q_EMIT replayStarting();
    // Made first and so destroyed last: replayFinished goes out after the undo recording is back
    // on, also when the replay throws.
    const auto replayDone = qScopeGuard([this] { Q_EMIT replayFinished(); });
    // The replay's selection and the report panels each refill the element
    // list: it is refilled once, after them.
    std::optional<QScopedValueRollback<bool>> listHeld(std::in_place, State().ElementListHeld, true);
    if (undo) {
        // A pending edit becomes the newest entry and is taken back with it.
        Q_EMIT editEnding();
        report->Undo();
    } else {
        report->Redo();
    }

    // Refreshing reads properties back; none of that is an edit.
    report->SuspendUndo(true);
    report->IncUndoDepth();
    // Both calls above are reversed in opposite order on leaving, even through an exception;
    // otherwise the report would stop recording edits for good.
    const auto undoDone = qScopeGuard([report] {
        report->DecUndoDepth();
        report->SuspendUndo(false);
    });
    Q_EMIT valuesChanged();
    Q_EMIT panelsReplayed();
    // The hold is lifted here, after the two signals that would each have refilled the list and
    // before the one meant to do it. Moved below elementListReplayed, the list would still be held
    // when its refill is due.
    listHeld.reset();
    // Without a selection the report's entry is chosen, as the panels'
    // refill would have left it, unless the entry shown before is still there.
    Q_EMIT elementListReplayed(shReport->HasChildren() ? nullptr : report);
    Q_EMIT reportReplayed(report);
    // A replay that leaves nothing selected tells nobody: the commands follow here.
    if (!shReport->HasChildren())
        RefreshAfterDetach();
    else
        UpdateGroupActions();
    // The property tree comes last, once selection, panels and commands are settled, and still
    // under the suspension, so that filling it records no edit.
    PropertyEditing().FillPropertyTree(shReport, CurrentBand, report);
}

} // namespace qv
