// The main window's part of the design surface: what a press, a drag, a
// release, a double click and a key do to the selection of the one sizing
// handle, how moves and resizes become undoable XML changes, locking,
// deleting, the selection's context menu and the action states that follow
// every change of the selection.

#include "FormMain.h"
#include "u_DocumentWindows.h"
#include "u_ElementInsertion.h"
#include "u_PropertyInspector.h"
#include "u_ReportClipboard.h"
#include "u_ReportFiles.h"
#include "u_ReportPanels.h"
#include "u_WizardLaunch.h"

#include "DragSelect.h"
#include "Handles.h"
#include "OKDialog.h"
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
#include "u_ReportPropertyEditors.h"
#include "u_SelectionHelpers.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

namespace qv {

int FittedTextWidth(int measuredWidth)
{
    return measuredWidth + 4 * (measuredWidth / 100) + 4;
}

namespace {

// Sets the state of the action or control of that name; nothing when the
// window has none (a palette its unit has not built yet).
void EnableNamedCommand(TfrmQVReportBuilder &window, const char *name, bool enabled)
{
    const QString objectName = QLatin1String(name);
    if (QAction *action = window.Action(objectName))
        action->setEnabled(enabled);
    else if (auto *widget = window.findChild<QWidget *>(objectName))
        widget->setEnabled(enabled);
}

TLineMode LineModeOf(const TReportComponent *element)
{
    const auto *line = qobject_cast<const TReportLine *>(element);
    if (!line)
        return lmNone;
    return line->Shape() == gstLineTopDown ? lmTopLeftToBottomRight : lmBottomLeftToTopRight;
}

QString MoveGroupName(int count)
{
    return TranslateText(count < 2 ? QStringLiteral("Move Component") : QStringLiteral("Move Components"));
}

// The height of the band's bottom resize bar.
int ResizeBarHeight(const TReportBand *band)
{
    return band->Splitter() ? band->Splitter()->Height() : 0;
}

// The caption of a "Layered Controls" item.
QString LayerCaption(int position, const TReportComponent *element)
{
    QString description = GetElementDescription(element, false, -1);
    if (description.size() > 20)
        description = description.left(19) + QLatin1String("...");
    QString caption = TranslateText(QStringLiteral("Layer")) + QLatin1Char(' ') + QString::number(position) +
                      QLatin1String(" - ") + description;
    if (const TXMLElement *printWhen = FindElementByName(QStringLiteral("printWhenExpression"), element->Element())) {
        const QString condition = printWhen->Text.trimmed();
        if (!condition.isEmpty())
            caption += QLatin1Char('\t') + condition;
    }
    return caption;
}

// The toolbox action whose tool makes elements of the element's kind.
const char *ToolActionName(const TReportComponent *element)
{
    if (qobject_cast<const TReportGraph *>(element))
        return "acToolGraph";
    if (qobject_cast<const TReportImage *>(element))
        return "acToolImage";
    if (qobject_cast<const TReportStaticText *>(element))
        return "acToolStaticText";
    if (qobject_cast<const TReportTextField *>(element))
        return "acToolText";
    if (qobject_cast<const TReportRectangle *>(element))
        return "acToolRectangle";
    if (qobject_cast<const TReportLine *>(element))
        return "acToolLine";
    if (qobject_cast<const TReportEllipse *>(element))
        return "acToolElipse";
    if (qobject_cast<const TReportSubReport *>(element))
        return "acToolSubReport";
    if (qobject_cast<const TReportPageBreak *>(element))
        return "acToolPageBreak";
    return "acToolDynamicArea";
}

// The group table after the elements are gone: their names leave the entries.
QStringList EntriesWithout(QStringList entries, const QSet<QString> &names)
{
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

void TfrmQVReportBuilder::BindStretchHandle()
{
    TStretchHandle &handle = *shReport;
    handle.SetDragPixelThreshhold(2);
    handle.SetSnapToGrid(true);
    handle.SetStretchStates(AllStretchStates);
    handle.SetAllowChildrenWithDifferentParents(true);
    handle.SetDragCursor(crSizeAll);
    handle.SetColor(clBlue);

    pmStretchHandle = new QMenu(this);
    pmStretchHandle->setObjectName(QStringLiteral("pmStretchHandle"));
    pmiLayering = new QMenu(TranslateText(QStringLiteral("Layered Controls")), pmStretchHandle);
    pmiLayering->setObjectName(QStringLiteral("pmiLayering"));
    for (const char *name : {"acPopupEditText", "acPopupExpressionBuilder", "acPopupChartWizard", "acPopupSubReport"})
        pmStretchHandle->addAction(Action(QLatin1String(name)));
    pmStretchHandle->addSeparator();
    for (const char *name : {"acCut", "acCopy", "acDeleteObject"})
        pmStretchHandle->addAction(Action(QLatin1String(name)));
    pmStretchHandle->addSeparator();
    for (const char *name :
         {"acBringToFront", "acSendToBack", "acBringForward1", "acSendBack1", "acGroup", "acUngroup", "acLockUnlock"})
        pmStretchHandle->addAction(Action(QLatin1String(name)));
    pmStretchHandle->addMenu(pmiLayering);
    connect(pmStretchHandle, &QMenu::aboutToShow, this, [this] {
        pmStretchHandlePopup(shReport && shReport->underMouse() ? std::optional<QPoint>(QCursor::pos()) : std::nullopt);
    });
    // A hidden or disabled command takes no shortcut: once the menu closes,
    // F2 and Ctrl+Shift+E reach the pop-up editors whatever it showed.
    connect(pmStretchHandle, &QMenu::aboutToHide, this, [this] {
        for (const char *name : {"acPopupEditText", "acPopupExpressionBuilder"}) {
            Action(QLatin1String(name))->setVisible(true);
            Action(QLatin1String(name))->setEnabled(true);
        }
    });
    handle.SetPopupMenu(pmStretchHandle);

    pmBandPopup = new QMenu(this);
    pmBandPopup->setObjectName(QStringLiteral("pmBandPopup"));
    for (const char *name : {"acPaste", "acSelectAll", "acBandProperties"})
        pmBandPopup->addAction(Action(QLatin1String(name)));
    connect(pmBandPopup, &QMenu::aboutToShow, this, [this] {
        const QPoint pointer = QCursor::pos();
        QWidget *under = QApplication::widgetAt(pointer);
        while (under && !qobject_cast<TReportBand *>(under))
            under = under->parentWidget();
        auto *band = qobject_cast<TReportBand *>(under);
        pmBandPopupPopup(band, band ? band->mapFromGlobal(pointer) : QPoint());
    });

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
    handle.OnDragDrop = [](TStretchHandle *sender, QDropEvent *event) {
        TReportBand *band = SurfaceBandOf(sender->GetChild(0));
        if (!band)
            return;
        const QPoint point = band->mapFromGlobal(sender->mapToGlobal(event->position().toPoint()));
        band->BandDragDrop(event->source(), event->mimeData(), point.x(), point.y());
        event->acceptProposedAction();
    };
    // The selection tool is the tool the window starts with.
    QAction *selectionTool = Action(QStringLiteral("acToolSelection"));
    selectionTool->setCheckable(true);
    selectionTool->setChecked(true);
    connect(timerDoubleClick, &QTimer::timeout, this, &TfrmQVReportBuilder::timerDoubleClickTimer);
    connect(Action(QStringLiteral("acLockUnlock")), &QAction::triggered, this, [this] { acLockUnlockExecute(); });
    connect(Action(QStringLiteral("acSelectAll")), &QAction::triggered, this, [this] { acSelectAllExecute(); });
    connect(Action(QStringLiteral("acDeleteObject")), &QAction::triggered, this, [this] { acDeleteObjectExecute(); });
}

// ---------------------------------------------------------------------------
// Element events

void TfrmQVReportBuilder::AttachStretchHandleMouseDown(QObject *sender, Qt::MouseButton button,
                                                       Qt::KeyboardModifiers shift, int x, int y)
{
    auto *element = dynamic_cast<TReportComponent *>(sender);
    if (!element) {
        if (m_areas.Inspector->RefillElementList)
            m_areas.Inspector->RefillElementList();
        return;
    }
    vstProperties->PostEditorValue();
    TStretchHandle *handle = shReport;
    const bool selectionTool = Action(QStringLiteral("acToolSelection"))->isChecked();
    if (handle->IndexOfChild(element) >= 0 && !selectionTool)
        return;
    for (TControl *child : handle->Children())
        RepaintAfterAttach << child;
    for (int i = 0; i < handle->GetParentCount(); ++i)
        RepaintAfterAttach << handle->GetParentControl(i);
    const bool adding = button == Qt::LeftButton && (shift == Qt::ShiftModifier || shift == Qt::ControlModifier);
    if (!adding)
        handle->DetachAll();

    TReportBand *band = SurfaceBandOf(element);
    if (const TLineMode mode = LineModeOf(element); mode != lmNone) {
        const QPoint inBand = element->pos() + QPoint(x, y);
        if (!handle->PointOnLine(element, mode, true, inBand)) {
            if (band && band->OnMouseDown) {
                const TMouseButton pressed = button == Qt::RightButton    ? mbRight
                                             : button == Qt::MiddleButton ? mbMiddle
                                                                          : mbLeft;
                band->OnMouseDown(band, pressed, ShiftStateOf(shift, button), inBand.x(), inBand.y());
            }
            CurrentBand = band;
            return;
        }
    }
    handle->Attach(element);
    m_areas.Inspector->ShowInInspector(handle->GetChild(0), handle, false, FindOwnerReport(element), CurrentBand);
    Action(QStringLiteral("acToolSelection"))->setChecked(true);
    for (TQVReport *report : OpenReports())
        report->SetDrawingTool(dsSolidRect);
    timerDoubleClick->setProperty("tag", 0);
    timerDoubleClick->stop();
    if (handle->GetChildCount() == 1)
        timerDoubleClick->start();
}

void TfrmQVReportBuilder::InternalDblClickSetupMouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TfrmQVReportBuilder::TrackRulersMouseMove(QObject *sender, Qt::KeyboardModifiers, int x, int y)
{
    auto *element = dynamic_cast<TReportComponent *>(sender);
    TReportBand *band = SurfaceBandOf(element);
    TQVReport *report = band ? band->Report() : nullptr;
    if (!report)
        return;
    band->SetRulerMouse(y + element->Top());
    report->HorizontalRuler()->SetMousePosition(x + element->Left() - report->HorizontalPosition());
    report->VerticalRuler()->SetMousePosition(-2);
}

void TfrmQVReportBuilder::BandMouseUp(TControl *band, TMouseButton button, TShiftState, int, int)
{
    vstProperties->CloseEditors();
    if (button != mbRight)
        ContextPoint = {-1, -1};
    if (std::exchange(IgnoreNextBandRelease, false))
        return;
    auto *reportBand = dynamic_cast<TReportBand *>(band);
    if (Action(QStringLiteral("acToolSelection"))->isChecked()) {
        if (!KeepSelectionOnBandRelease) {
            shReport->DetachAll();
            // A band's caption shape stands for its band.
            if (!reportBand && band)
                reportBand = dynamic_cast<TReportBand *>(band->Owner());
            CurrentBand = reportBand;
            TQVReport *report = reportBand ? reportBand->Report() : ActiveDocumentReport();
            m_areas.Inspector->ShowInInspector(reportBand, shReport, false, report, CurrentBand);
        }
        KeepSelectionOnBandRelease = false;
    } else if (reportBand) {
        CurrentBand = reportBand;
    }
    UpdateZOrderActions();
    timerDoubleClick->stop();
}

void TfrmQVReportBuilder::ReportMouseUp()
{
    vstProperties->CloseEditors();
    shReport->DetachAll();
    CurrentBand = nullptr;
    ContextPoint = {-1, -1};
    TQVReport *report = ActiveDocumentReport();
    m_areas.Inspector->ShowInInspector(report, shReport, false, report, nullptr);
    if (report)
        report->setFocus();
    UpdateZOrderActions();
    UpdateGroupActions();
}

void TfrmQVReportBuilder::pmBandPopupPopup(TReportBand *band, QPoint point)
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

void TfrmQVReportBuilder::DoBandSelectAll(TControl *) {}

// ---------------------------------------------------------------------------
// The handle's events

void TfrmQVReportBuilder::shReportMoving(TStretchHandle *sender)
{
    HandleMoved = true;
    HandleSized = false;
    timerDoubleClick->stop();
    if (sender->KeyboardMoving())
        UpdateSelectionRulers();
    if (!sender->Dragging()) {
        const QScopedValueRollback<bool> committing(CommittingKeyboardEdit, true);
        CommitMoveOrResize();
    }
}

void TfrmQVReportBuilder::shReportSizing(TStretchHandle *sender)
{
    HandleSized = true;
    HandleMoved = false;
    timerDoubleClick->stop();
    UpdateSelectionRulers();
    if (!sender->Dragging()) {
        const QScopedValueRollback<bool> committing(CommittingKeyboardEdit, true);
        CommitMoveOrResize();
    }
}

void TfrmQVReportBuilder::shReportAttach(TControl *control)
{
    if (AttachingGroupMembers || !control)
        return;
    TSharedRegistry &registry = SharedRegistry();
    auto *element = dynamic_cast<TReportComponent *>(control);
    TReportBand *band = SurfaceBandOf(element);
    if (!registry.UpdatingElements && element && band && element->ElementGroupId() >= 0) {
        const TUpdatingElements updating;
        const QScopedValueRollback<bool> members(AttachingGroupMembers, true);
        for (TReportComponent *member : band->Elements())
            if (member != element && member->ElementGroupId() == element->ElementGroupId())
                shReport->Attach(member, true);
    }
    CurrentBand = element ? band : nullptr;
    // Commands that attach many elements refresh the commands once, after.
    if (!registry.UpdatingElements) {
        UpdateGroupActions();
        UpdateSelectionRulers();
        UpdateActionStates(true, false, ActiveDocumentReport());
        UpdateZOrderActions();
    }
    shReport->update();
}

void TfrmQVReportBuilder::shReportDetach(TControl *)
{
    if (!SharedRegistry().UpdatingElements)
        RefreshAfterDetach();
}

void TfrmQVReportBuilder::RefreshAfterDetach()
{
    for (TQVReport *report : {ActiveDocumentReport(), FindOwnerReport(shReport)}) {
        if (!report)
            continue;
        for (int i = 0; i < report->BandCount(); ++i)
            report->GetBand(i)->Ruler()->SetSelectionLength(0);
        report->HorizontalRuler()->SetSelectionLength(0);
    }
    UpdateActionStates(false, false, ActiveDocumentReport());
    UpdateZOrderActions();
    UpdateGroupActions();
}

void TfrmQVReportBuilder::AllowMouseEventToOccur(TStretchHandleMouseEvent, TMouseButton, TShiftState, int, int,
                                                 bool &allow)
{
    allow = Action(QStringLiteral("acToolSelection"))->isChecked();
}

void TfrmQVReportBuilder::CheckCursor(TControl *sender, TControl *hoverControl, TCursor &cursor)
{
    const bool selectionTool = Action(QStringLiteral("acToolSelection"))->isChecked();
    if (!selectionTool) {
        cursor = crCross;
    } else if (hoverControl) {
        cursor = hoverControl->Cursor();
    } else if (auto *element = dynamic_cast<TReportComponent *>(sender)) {
        const TLineMode mode = LineModeOf(element);
        const QPoint point = element->pos() + QPoint(shReport->CursorSwitchX(), shReport->CursorSwitchY());
        cursor = mode == lmNone || shReport->PointOnLine(element, mode, true, point) ? crArrow : crCross;
    } else if (sender == shReport.data()) {
        TReportBand *band = SurfaceBandOf(shReport->GetChild(0));
        cursor = band ? band->Cursor() : sender->Cursor();
    } else if (dynamic_cast<TReportBand *>(sender)) {
        cursor = crCross;
    } else if (sender) {
        cursor = sender->Cursor();
    }
    if (selectionTool)
        AdjustDesignCursor(cursor);
}

void TfrmQVReportBuilder::GetDragLocations(TControl *child, TDragLocations &locations, QRect &rect, bool &primary)
{
    // The handle asks for every child in turn, the primary one first: the
    // locked state of the selection is looked up once per round.
    if (child == shReport->GetChild(0)) {
        const std::vector<TReportComponent *> selected = SelectedElements(*shReport);
        SelectionLocked =
            std::any_of(selected.begin(), selected.end(), [](const TReportComponent *e) { return e->Locked(); });
    }
    static constexpr TDragLocations corners = dlTopLeft | dlTopRight | dlBottomRight | dlBottomLeft;
    shReport->SetStretchStates(AllStretchStates);
    auto *element = dynamic_cast<TReportComponent *>(child);
    TReportBand *band = SurfaceBandOf(element);
    if (element && band && band->Report() && element->ElementGroupId() >= 0) {
        const TRect bounds = band->Report()->GetElementGroupBounds(band, element->ElementGroupId());
        rect = QRect(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        locations = corners;
        const auto *first = dynamic_cast<const TReportComponent *>(shReport->GetChild(0));
        primary = first && first->ElementGroupId() == element->ElementGroupId();
    } else if (qobject_cast<TReportPageBreak *>(element)) {
        shReport->SetStretchStates(ssCanMoveY);
        locations = dlTopLeft | dlTopRight | dlNoSizeMiddleTop;
    }
    if (SelectionLocked) {
        shReport->SetStretchStates({});
        locations = corners;
    }
}

void TfrmQVReportBuilder::shReportClick(TControl *)
{
    if (m_areas.Inspector->EndInspectorEdit)
        m_areas.Inspector->EndInspectorEdit();
    shReport->setFocus();
    const TShiftState shift = shReport->DragShift();
    if (shift & (ssShift | ssCtrl))
        return;
    TControl *under = shReport->ChildAtPos(shReport->Left() + HandlePointer.x(), shReport->Top() + HandlePointer.y());
    if (under && shReport->IndexOfChild(under) > 0)
        MakePrimarySelection(under);
}

bool TfrmQVReportBuilder::PointerOnRightGrabEdge() const
{
    return shReport->Cursor() == crSizeWE && shReport->Width() - HandlePointer.x() <= 7;
}

void TfrmQVReportBuilder::shReportDblClick(TControl *sender)
{
    TStretchHandle *handle = shReport;
    if (!handle->HasChildren() || !Action(QStringLiteral("acToolSelection"))->isChecked())
        return;
    timerDoubleClick->stop();
    const auto focusAtEnd = qScopeGuard([handle] {
        if (handle->HasChildren())
            handle->setFocus();
    });
    TControl *target = sender;
    if (!sender || sender == handle)
        target = handle->ChildAtPos(handle->Left() + HandlePointer.x(), handle->Top() + HandlePointer.y());
    if (handle->GetChildCount() == 1 && (handle->Cursor() == crSizeWE || handle->Cursor() == crSizeNS))
        target = handle->GetChild(0);
    auto *element = dynamic_cast<TReportComponent *>(target);
    if (!element)
        return;
    TQVReport *report = FindOwnerReport(element);

    QString childName;
    bool confirmed = false;
    QString text;
    TXMLElement *child = nullptr;
    auto childText = [&](const char *name) {
        childName = QLatin1String(name);
        child = FindElementByName(childName, element->Element());
        text = child ? child->Text : QString();
        return child != nullptr;
    };
    if (auto *chart = qobject_cast<TReportGraph *>(element)) {
        SharedRegistry().WizardChart = chart;
        m_areas.Wizards->RunChartWizard();
        return;
    }
    if (auto *subreport = qobject_cast<TReportSubReport *>(element)) {
        m_areas.Files->OpenSubreport(subreport);
        return;
    }
    if (qobject_cast<TReportTextField *>(element)) {
        if (PointerOnRightGrabEdge())
            return AutoFitTextWidth(element);
        if (childText("textFieldExpression"))
            confirmed = EditExpressionChecked(text, childName, nullptr, false, report);
    } else if (qobject_cast<TReportImage *>(element)) {
        if (childText("imageExpression"))
            confirmed = EditExpressionChecked(text, childName, FindElementAttribute(QStringLiteral("class"), child),
                                              false, report);
    } else if (qobject_cast<TReportStaticText *>(element)) {
        if (PointerOnRightGrabEdge())
            return AutoFitTextWidth(element);
        if (childText("text"))
            confirmed = m_areas.Inspector->EditLabelText && m_areas.Inspector->EditLabelText(text);
    }
    if (!confirmed || !child || text == child->Text || !report)
        return;

    report->BeginUndoGroup(TranslateText(QStringLiteral("Modify Text")));
    {
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        const QString old = child->Text;
        child->Text = text;
        WriteModifyRecord(element, childName, old, text, false, true, true, report);
        ReadElementProperties(element, false, false, true, false);
        element->update();
        for (TReportComponent *selected : SelectedElements(*handle)) {
            const TXMLAttribute *autoSize =
                FindElementAttribute(QStringLiteral("designerAutoSize"),
                                     FindElementByName(QStringLiteral("reportElement"), selected->Element()));
            if (qobject_cast<TReportStaticText *>(selected) && autoSize && autoSize->Value == QLatin1String("true"))
                FitTextWidth(selected);
        }
        if (handle->GetChildCount() <= 1)
            handle->ReAttachAll();
    }
    vstProperties->viewport()->update();
    if (m_areas.Inspector->RefillElementList)
        m_areas.Inspector->RefillElementList();
}

void TfrmQVReportBuilder::timerDoubleClickTimer()
{
    timerDoubleClick->stop();
}

void TfrmQVReportBuilder::shReportMouseDown(TControl *, TMouseButton button, TShiftState shift, int x, int y)
{
    HandlePointer = {x, y};
    HandleMoved = false;
    HandleSized = false;
    if (m_areas.Inspector->EndInspectorEdit)
        m_areas.Inspector->EndInspectorEdit();
    TStretchHandle *handle = shReport;
    TControl *under = handle->ChildAtPos(handle->Left() + x, handle->Top() + y);
    if (!under)
        return;
    if (handle->GetChildCount() > 1 && (shift & (ssShift | ssCtrl)) && handle->IndexOfChild(under) >= 0) {
        handle->Detach(under);
        UpdateSelectionRulers();
        if (TQVReport *report = FindOwnerReport(under))
            report->LayoutBands(false);
        UpdateActionStates(handle->HasChildren(), false, ActiveDocumentReport());
    }
    if (button == mbRight)
        handle->setFocus();
}

void TfrmQVReportBuilder::shReportMouseMove(TControl *, TShiftState, int x, int y)
{
    HandlePointer = {x, y};
    TStretchHandle *handle = shReport;
    TReportBand *firstBand = SurfaceBandOf(handle->GetChild(0));
    if (!firstBand)
        return;
    const QPoint inParent(handle->Left() + x, handle->Top() + y);
    if (QStatusBar *status = statusBar()) {
        auto *element = dynamic_cast<TReportComponent *>(handle->ChildAtPos(inParent.x(), inParent.y()));
        if (element && handle->IsOverSelectedChild(inParent) && !handle->CoveringControl())
            status->showMessage(element->Caption());
        else
            status->clearMessage();
    }
    if (!handle->Dragging())
        return;
    const int mode = handle->StretchMode();
    const bool sideOrCornerX = mode == smLeft || mode == smRight || (mode >= smTopLeft && mode <= smBottomRight);
    const bool sideOrCornerY = mode == smTop || mode == smBottom || (mode >= smTopLeft && mode <= smBottomRight);
    for (int i = 0; i < handle->GetParentCount(); ++i) {
        auto *band = dynamic_cast<TReportBand *>(handle->GetParentControl(i));
        TQVReport *report = band ? band->Report() : nullptr;
        if (!report)
            continue;
        const QPoint inBand = band->mapFromGlobal(handle->mapToGlobal(QPoint(x, y)));
        if (band->rect().contains(inBand)) {
            band->SetRulerMouse(inBand.y() - (sideOrCornerX ? 1 : 0));
            report->HorizontalRuler()->SetMousePosition(inBand.x() - report->HorizontalPosition() -
                                                        (sideOrCornerY ? 2 : 0));
        } else {
            band->SetRulerMouse(-2);
        }
        report->ShowSelectionOnRulers(band);
    }
}

void TfrmQVReportBuilder::shReportMouseUp(TControl *, TMouseButton button, TShiftState shift, int x, int y)
{
    TSharedRegistry &registry = SharedRegistry();
    if (std::exchange(registry.BandSelectedByEscape, false))
        return;
    if (timerDoubleClick->isActive()) {
        timerDoubleClick->stop();
        shReportDblClick(shReport);
        return;
    }
    TStretchHandle *handle = shReport;
    const QScopedValueRollback<bool> inRelease(InHandleMouseUp, true);
    vstProperties->CloseEditors();
    TReportBand *firstBand = SurfaceBandOf(handle->GetChild(0));
    TQVReport *report = firstBand ? firstBand->Report() : ActiveDocumentReport();
    const bool grouped = firstBand && report;
    const quint64 newestBefore = report ? report->NewestUndoSerial() : 0;
    if (grouped)
        report->BeginUndoGroup(MoveGroupName(handle->GetChildCount()));
    bool pageBreakRefused = false;
    {
        const auto endGroup = qScopeGuard([&] {
            if (grouped) {
                report->EndUndoGroup();
                RefreshUndoState(report);
            }
        });
        if (handle->Dragging()) {
            if (handle->GetParentCount() == 1 && HandleMoved && firstBand) {
                const int h = handle->HalfHandleSize();
                const QPoint corner = handle->pos() + QPoint(h, h);
                const QPoint inBand = firstBand->mapFrom(handle->parentWidget(), corner);
                const int usable = firstBand->Height() - ResizeBarHeight(firstBand) - 1;
                if (inBand.y() > usable || inBand.y() < 0) {
                    ChangeSelectionBand(report, corner, pageBreakRefused);
                } else {
                    ClampSelectionToBandTop();
                    CommitMoveOrResize();
                }
            } else {
                CommitMoveOrResize();
            }
        } else if (button == mbLeft && handle->GetChildCount() > 1) {
            if (TControl *under = handle->ChildAtPos(handle->Left() + x, handle->Top() + y)) {
                if (shift & (ssShift | ssCtrl | ssAlt)) {
                    std::vector<TControl *> rest = handle->Children();
                    std::erase(rest, under);
                    {
                        const TUpdatingElements updating;
                        handle->DetachAll(true);
                        for (TControl *child : rest)
                            handle->Attach(child, true);
                    }
                    if (handle->HasChildren())
                        shReportAttach(handle->Children().back());
                } else {
                    handle->DetachAll();
                    handle->Attach(under);
                }
            }
        }
    }
    // A refused page break takes back only what this release recorded.
    if (pageBreakRefused && report && report->NewestUndoSerial() != newestBefore) {
        PerformUndoRedo(true);
        report->DropNewestRedo();
    }
}

void TfrmQVReportBuilder::ChangeSelectionBand(TQVReport *report, QPoint corner, bool &pageBreakRefused)
{
    TStretchHandle *handle = shReport;
    QWidget *surface = handle->parentWidget();
    TReportBand *target = nullptr;
    for (int i = 0; i < report->BandCount(); ++i) {
        TReportBand *band = report->GetBand(i);
        if (band->parentWidget() != surface)
            continue;
        QRect bounds = band->geometry();
        if (bounds.top() > 0)
            bounds.setTop(bounds.top() - ResizeBarHeight(band));
        if (bounds.contains(corner) && (!target || band->Top() > target->Top()))
            target = band;
    }
    if (!target && report->BandCount() > 0)
        target = corner.y() > 0 ? report->GetBand(report->BandCount() - 1) : report->GetBand(0);
    const std::vector<TReportComponent *> elements = SelectedElements(*handle);
    if (target && !target->AllowsPageBreaks() &&
        std::any_of(elements.begin(), elements.end(),
                    [](const TReportComponent *e) { return qobject_cast<const TReportPageBreak *>(e); })) {
        pageBreakRefused = true;
        MessageDlg(
            TranslateText(QStringLiteral("Page breaks are not allowed on the Page Header or Column Header bands.")),
            mtError, {mbOK});
    }
    if (!target)
        return;
    QPoint point = target->mapFrom(surface, corner);
    point.setY(std::max(point.y(), handle->MinTop()));
    const std::vector<TControl *> children = handle->Children();
    TReportBand *oldBand = SurfaceBandOf(children.front());
    std::vector<int> oldPositions;
    if (oldBand) {
        const std::vector<TControl *> stacked = ControlsOf(oldBand);
        for (const TReportComponent *element : elements)
            oldPositions.push_back(int(std::find(stacked.begin(), stacked.end(), element) - stacked.begin()));
    }
    int smallestTop = INT_MAX;
    for (const TControl *child : children)
        smallestTop = std::min(smallestTop, child->Top());
    {
        const TUpdatingElements updating;
        handle->DetachAll();
        const int h = handle->HalfHandleSize();
        for (TControl *child : children) {
            child->SetParent(target);
            child->SetBounds(child->Left(), h + child->Top() + point.y() - smallestTop, child->Width(),
                             child->Height());
            handle->Attach(child, true);
        }
    }
    if (oldBand != target)
        WriteChangeBandsRecord(report, oldBand, target, elements, oldPositions);
    CommitMoveOrResize();
    UpdateGroupActions();
    if (m_areas.Inspector->RefillElementList)
        m_areas.Inspector->RefillElementList();
    vstProperties->viewport()->update();
    IgnoreNextBandRelease = true;
}

void TfrmQVReportBuilder::shReportKeyUp(TControl *, int &key, TShiftState shift)
{
    TStretchHandle *handle = shReport;
    const TShiftState modifiers = shift & (ssShift | ssCtrl | ssAlt);
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (handle->HasChildren() && (modifiers == TShiftState() || modifiers == TShiftState(ssShift)))
            TabToElement(key == Qt::Key_Backtab || modifiers == TShiftState(ssShift));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == TShiftState()) {
            try {
                vstProperties->setFocus();
                vstProperties->FocusEditor();
            } catch (const Exception &) {
                // The inspector may have no row to edit.
            }
        }
        break;
    case Qt::Key_Escape:
        if (handle->HasChildren()) {
            QWidget *parent = handle->GetChild(0)->parentWidget();
            handle->DetachAll();
            if (auto *band = dynamic_cast<TReportBand *>(parent))
                BandMouseUp(band, mbLeft, {}, 0, 0);
            else if (auto *element = dynamic_cast<TReportComponent *>(parent))
                handle->Attach(element);
        }
        break;
    case Qt::Key_Up:
        ClampSelectionToBandTop();
        break;
    case Qt::Key_Delete:
        if (modifiers == TShiftState())
            DeleteSelection();
        break;
    default:
        break;
    }
}

void TfrmQVReportBuilder::TabToElement(bool backwards)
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
    const qsizetype index = at - controls.begin() + (backwards ? -1 : 1);
    if (at != controls.end() && index >= 0 && index < qsizetype(controls.size()))
        found = dynamic_cast<TReportComponent *>(controls[size_t(index)]);
    const int count = report->BandCount();
    const int bandIndex = report->IndexOfBand(band);
    for (int step = 1; !found && step < count; ++step) {
        const int next = ((bandIndex + (backwards ? -step : step)) % count + count) % count;
        const std::vector<TReportComponent *> elements = report->GetBand(next)->Elements();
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
    m_areas.Inspector->ShowInInspector(found, handle, false, report, SurfaceBandOf(found));
}

void TfrmQVReportBuilder::acDeleteObjectExecute()
{
    DeleteSelection();
}

void TfrmQVReportBuilder::DeleteSelection()
{
    TStretchHandle *handle = shReport;
    TReportBand *firstBand = SurfaceBandOf(handle->GetChild(0));
    TQVReport *report = firstBand ? firstBand->Report() : ActiveDocumentReport();
    if (!report)
        return;
    RefreshPropertyTree(false, true);
    TReportBand *band = firstBand ? firstBand : report->BandCount() > 0 ? report->GetBand(0) : nullptr;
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
        for (const TReportComponent *element : elements) {
            names.insert(element->Name());
            anyGrouped = anyGrouped || element->ElementGroupId() >= 0;
        }
        if (anyGrouped) {
            std::vector<TReportComponent *> members;
            for (int i = 0; i < report->BandCount(); ++i)
                for (TReportComponent *element : report->GetBand(i)->Elements())
                    if (element->ElementGroupId() >= 0)
                        members.push_back(element);
            const TElementGroupState before = CaptureElementGroups(report, members);
            TElementGroupState after = before;
            after.Entries = EntriesWithout(before.Entries, names);
            WriteElementGroupRecord(report, before, after);
            report->ElementGroups() = after.Entries;
        }
        for (TReportComponent *element : elements) {
            WriteDeleteRecord(element);
            delete element;
        }
    }
    if (m_areas.Inspector->RefillElementList)
        m_areas.Inspector->RefillElementList();
    SharedRegistry().BandSelectedByEscape = true;
    vstProperties->Clear();
    if (band)
        BandMouseUp(band, mbLeft, {}, 0, 0);
    CurrentBand = band;
}

void TfrmQVReportBuilder::shReportGetLineMode(TStretchHandle *, TControl *child, TLineMode &lineMode)
{
    lineMode = LineModeOf(dynamic_cast<TReportComponent *>(child));
}

void TfrmQVReportBuilder::setupLineInfo(TStretchHandle *sender, TControl *line, const TRect &ends)
{
    auto *shape = qobject_cast<TReportLine *>(line);
    if (!shape)
        return;
    if (!sender)
        shape->SetBounds(std::max(1, std::min(ends.Left, ends.Right)), std::max(1, std::min(ends.Top, ends.Bottom)),
                         std::max(1, std::abs(ends.Right - ends.Left)), std::max(1, std::abs(ends.Bottom - ends.Top)));
    const bool sameWay = (ends.Right >= ends.Left) == (ends.Bottom >= ends.Top);
    shape->SetShape(sameWay ? gstLineTopDown : gstLineBottomUp);
}

void TfrmQVReportBuilder::StretchHandleBeforeAttach(TStretchHandle *)
{
    if (CommittingKeyboardEdit || SharedRegistry().UpdatingElements)
        return;
    TQVReport *report = ActiveDocumentReport();
    if (!report || report->Zooming())
        return;
    SavedScrollPosition = {report->HorizontalPosition(), report->VerticalPosition()};
    if (!InHandleMouseUp)
        report->setUpdatesEnabled(false);
}

void TfrmQVReportBuilder::StretchHandleAfterAttach(TStretchHandle *sender)
{
    if (CommittingKeyboardEdit || SharedRegistry().UpdatingElements)
        return;
    TQVReport *report = ActiveDocumentReport();
    if (!report || report->Zooming())
        return;
    try {
        report->ScrollBox()->horizontalScrollBar()->setValue(SavedScrollPosition.x());
        report->ScrollBox()->verticalScrollBar()->setValue(SavedScrollPosition.y());
    } catch (const std::exception &) {
        // The positions are a convenience.
    }
    report->setUpdatesEnabled(true);
    report->update();
    try {
        for (int i = 0; i < report->BandCount(); ++i)
            report->GetBand(i)->update();
        for (TControl *child : sender->Children())
            child->update();
        for (const QPointer<QWidget> &control : std::as_const(RepaintAfterAttach))
            if (control)
                control->update();
    } catch (const std::exception &) {
        // Repainting is a convenience too.
    }
    RepaintAfterAttach.clear();
    sender->update();
}

void TfrmQVReportBuilder::StretchHandleBeforeMoved(TStretchHandle *sender)
{
    if ((sender->DragShift() & (ssShift | ssCtrl | ssAlt)) != TShiftState(ssAlt))
        return;
    {
        const TUpdatingElements updating;
        m_areas.Clipboard->acDuplicateExecute(true);
    }
    SharedRegistry().BandSelectedByEscape = false;
}

// ---------------------------------------------------------------------------
// Operations

void TfrmQVReportBuilder::MakePrimarySelection(TControl *control)
{
    TStretchHandle *handle = shReport;
    const int index = handle->IndexOfChild(control);
    if (index < 0)
        return;
    const std::vector<TControl *> children = handle->Children();
    {
        const TUpdatingElements updating;
        handle->DetachAll(true);
        for (size_t i = 0; i < children.size(); ++i)
            handle->Attach(children[(size_t(index) + i) % children.size()], true);
    }
    m_areas.Inspector->ShowInInspector(control, handle, false, FindOwnerReport(control), SurfaceBandOf(control));
}

void TfrmQVReportBuilder::CommitMoveOrResize()
{
    TStretchHandle *handle = shReport;
    TQVReport *report = FindOwnerReport(handle->GetChild(0));
    if (!report)
        return;
    const std::vector<TControl *> children = handle->Children();
    report->BeginUndoGroup(MoveGroupName(int(children.size())));
    {
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        const TUpdatingElements updating;
        const TInspectorFillHold fillOnce;
        handle->SortParentsByTop();
        std::vector<TReportBand *> bands;
        for (int i = 0; i < handle->GetParentCount(); ++i)
            if (auto *band = dynamic_cast<TReportBand *>(handle->GetParentControl(i)))
                bands.push_back(band);
        int growth = 0;
        for (TReportBand *band : bands) {
            for (TControl *child : children) {
                if (child->parentWidget() != band)
                    continue;
                if (growth != 0)
                    child->SetTop(child->Top() - growth);
                // The inspector and the formatting toolbar show the primary one.
                StoreElementProperties(child, true, child == children.front());
            }
            const int before = band->Height();
            // The band writes its own "height" record as it grows.
            band->GrowToFitElements(false);
            growth += band->Height() - before;
        }
        handle->ReAttachAll();
    }
    vstProperties->RefreshEditorText();
    vstProperties->viewport()->update();
    RefreshUndoState(report);
}

void TfrmQVReportBuilder::ClampSelectionToBandTop()
{
    TStretchHandle *handle = shReport;
    if (handle->GetParentCount() != 1)
        return;
    int smallest = handle->MinTop();
    for (const TControl *child : handle->Children())
        smallest = std::min(smallest, child->Top());
    if (smallest >= handle->MinTop())
        return;
    const int shift = handle->MinTop() - smallest;
    TQVReport *report = FindOwnerReport(handle->GetChild(0));
    const std::vector<TControl *> children = handle->Children();
    if (report)
        report->BeginUndoGroup(MoveGroupName(int(children.size())));
    {
        const auto endGroup = qScopeGuard([report] {
            if (report) {
                report->EndUndoGroup();
                RefreshUndoState(report);
            }
        });
        const TUpdatingElements updating;
        handle->DetachAll(true);
        for (TControl *child : children) {
            child->SetTop(child->Top() + shift);
            StoreElementProperties(child, true, true);
            handle->Attach(child, true);
        }
    }
    handle->update();
    handle->setFocus();
}

void TfrmQVReportBuilder::AutoFitTextWidth(TReportComponent *element)
{
    if (!PointerOnRightGrabEdge())
        return;
    TQVReport *report = FindOwnerReport(element);
    if (!report)
        return;
    report->BeginUndoGroup(TranslateText(QStringLiteral("Update Property")));
    {
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        FitTextWidth(element);
    }
    shReport->ReAttachAll();
    shReport->setFocus();
    if (report->Selector()->Selecting())
        report->Selector()->CancelSelection();
}

void TfrmQVReportBuilder::FitTextWidth(TReportComponent *element)
{
    const int zoom = std::max(1, element->Zoom());
    QFont font = element->font();
    font.setPointSizeF(double(element->font().pixelSize()) / zoom);
    // Measured as on a 96 dots-per-inch screen, whatever this one is.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    const QFontMetricsF metrics(font, &device);
    const int measured = qRound(metrics.horizontalAdvance(element->Caption()) * 72.0 / 96.0);
    element->SetWidth(FittedTextWidth(measured) * zoom);
    StoreElementProperties(element, true, true);
}

void TfrmQVReportBuilder::UpdateActionStates(bool hasSelection, bool blocked, TQVReport *report)
{
    if (!report)
        report = ActiveDocumentReport();
    const bool open = report && !blocked;
    auto enable = [this](const char *name, bool enabled) { EnableNamedCommand(*this, name, enabled); };
    for (const char *name : {"acSave",
                             "acReloadReport",
                             "acSaveAs",
                             "acClose",
                             "acCloseAll",
                             "acInsertPageBreak",
                             "acQuickCurrentDate",
                             "acQuickPageX",
                             "acQuickPageXofY",
                             "acZoom1",
                             "acZoom2",
                             "acZoom4",
                             "acZoomIn",
                             "acZoomOut",
                             "acZOrder",
                             "acRerunReportWizard",
                             "acCascade",
                             "acTileHorizontal",
                             "acTileVertical",
                             "acSelectAll",
                             "acToolPageBreak",
                             "palToolbox",
                             "lblSelect",
                             "lblControls",
                             "lblAlignToBand",
                             "acAlignToStage"})
        enable(name, open);
    if (open)
        RefreshUndoState(report);
    for (const char *name : {"acCut", "acCopy", "acDeleteObject", "acDuplicate"})
        enable(name, open && hasSelection);
    m_areas.Clipboard->UpdatePasteActions();

    const int children = shReport ? shReport->GetChildCount() : 0;
    const bool toStage = Action(QStringLiteral("acAlignToStage"))->isChecked();
    const bool horizontal = hasSelection && (children > 1 || (children == 1 && toStage));
    const bool vertical = horizontal && ((shReport && shReport->GetParentCount() == 1) || toStage);
    const bool resize = hasSelection && children > 1;
    enable("palAlignHorizontal", horizontal);
    enable("palAlignVertical", vertical);
    enable("palAlignResize", resize);
    enable("palAlignSpace", resize);
    enable("lblAlignment", horizontal || vertical || resize);
    enable("tpBringToFront", hasSelection && children > 0);
    enable("lblPosition", hasSelection && children > 0);
    for (int index = 0;; ++index) {
        auto *item = groupAlignment->findChild<QAction *>(QStringLiteral("miAlignment%1").arg(index));
        if (!item)
            break;
        item->setEnabled(index < 3 ? horizontal : index < 6 ? vertical : resize);
    }
    if (!open)
        for (const char *name :
             {"acFieldAdd", "acFieldEdit", "acFieldDelete", "acVariableAdd", "acVariableEdit", "acVariableDelete",
              "acParameterAdd", "acParameterEdit", "acParameterDelete", "acGroupOnThisField", "acFontsAdd",
              "acFontsEdit", "acFontsDelete", "acImportStyle", "acExportStyle"})
            enable(name, false);
    UpdateZOrderActions();
}

void TfrmQVReportBuilder::UpdateZOrderActions()
{
    const bool selected = shReport && shReport->HasChildren();
    for (const char *name : {"acSendToBack", "acBringToFront", "acSendBack1", "acBringForward1"})
        Action(QLatin1String(name))->setEnabled(selected);
    UpdateLockAction();
}

void TfrmQVReportBuilder::UpdateGroupActions()
{
    const std::vector<TReportComponent *> elements =
        shReport ? SelectedElements(*shReport) : std::vector<TReportComponent *>();
    const int children = shReport ? shReport->GetChildCount() : 0;
    const bool oneBand = shReport && shReport->GetParentCount() == 1;
    const int firstGroup = elements.empty() ? -1 : elements.front()->ElementGroupId();
    const bool sameGroup = std::all_of(elements.begin(), elements.end(),
                                       [&](const TReportComponent *e) { return e->ElementGroupId() == firstGroup; });
    const bool shareOneGroup = sameGroup && firstGroup >= 0;
    Action(QStringLiteral("acGroup"))->setEnabled(children >= 2 && oneBand && !shareOneGroup);
    Action(QStringLiteral("acUngroup"))->setEnabled(children >= 2 && oneBand && shareOneGroup);
    Action(QStringLiteral("acZOrder"))->setEnabled(!CurrentBand.isNull());
    Action(QStringLiteral("acElementProperties"))->setEnabled(children >= 1);
}

void TfrmQVReportBuilder::UpdateLockAction()
{
    QAction *lock = Action(QStringLiteral("acLockUnlock"));
    const std::vector<TReportComponent *> elements =
        shReport ? SelectedElements(*shReport) : std::vector<TReportComponent *>();
    lock->setEnabled(!elements.empty());
    const bool locked = !elements.empty() && elements.front()->Locked();
    const bool several = shReport && shReport->GetChildCount() > 1;
    lock->setChecked(locked);
    lock->setText(TranslateText(locked ? QStringLiteral("Un&lock") : QStringLiteral("&Lock")));
    const QString hint = locked ? (several ? QStringLiteral("Unlock Controls") : QStringLiteral("Unlock Control"))
                                : (several ? QStringLiteral("Lock Controls") : QStringLiteral("Lock Control"));
    lock->setStatusTip(TranslateText(hint));
    lock->setToolTip(TranslateText(hint));
}

void TfrmQVReportBuilder::UpdateSelectionRulers()
{
    if (!shReport)
        return;
    for (int i = 0; i < shReport->GetParentCount(); ++i)
        if (auto *band = dynamic_cast<TReportBand *>(shReport->GetParentControl(i)))
            if (TQVReport *report = band->Report())
                report->ShowSelectionOnRulers(band);
}

void TfrmQVReportBuilder::acLockUnlockExecute()
{
    QAction *lock = Action(QStringLiteral("acLockUnlock"));
    const bool locking = lock->isChecked();
    const std::vector<TReportComponent *> elements = SelectedElements(*shReport);
    TQVReport *report = elements.empty() ? nullptr : FindOwnerReport(elements.front());
    if (!report)
        return UpdateLockAction();
    report->BeginUndoGroup(
        TranslateText(locking ? QStringLiteral("Lock Controls") : QStringLiteral("Unlock Controls")));
    {
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        for (TReportComponent *element : elements)
            element->SetLocked(locking);
        shReport->ReAttachAll();
    }
    UpdateLockAction();
}

void TfrmQVReportBuilder::acSelectAllExecute()
{
    try {
        TReportBand *band = SurfaceBandOf(shReport->GetChild(0));
        if (!band)
            band = CurrentBand;
        if (!band)
            return;
        shReport->DetachAll();
        {
            const TUpdatingElements updating;
            for (TReportComponent *element : band->Elements())
                shReport->Attach(element, true);
        }
        UpdateGroupActions();
        UpdateSelectionRulers();
        UpdateActionStates(shReport->HasChildren(), false, band->Report());
        if (m_areas.Inspector->RefillElementList)
            m_areas.Inspector->RefillElementList();
        m_areas.Inspector->ShowInInspector(shReport->GetChild(0), shReport, false, band->Report(), band);
        shReport->setFocus();
    } catch (const Exception &) {
        // Select all is a convenience; the selection stays as far as it got.
    }
}

void TfrmQVReportBuilder::pmStretchHandlePopup(std::optional<QPoint> globalPoint)
{
    TStretchHandle *handle = shReport;
    const bool selected = handle->HasChildren();
    const bool single = handle->GetChildCount() == 1;
    Action(QStringLiteral("acPopupExpressionBuilder"))->setEnabled(selected);
    for (const char *name : {"acBringForward1", "acSendBack1"}) {
        Action(QLatin1String(name))->setEnabled(single);
        Action(QLatin1String(name))->setVisible(single);
    }
    for (const char *name : {"acGroup", "acUngroup"})
        Action(QLatin1String(name))->setVisible(selected);

    TReportBand *band = SurfaceBandOf(handle->GetChild(0));
    ContextPoint = globalPoint && band ? band->mapFromGlobal(*globalPoint) : QPoint(-1, -1);

    pmiLayering->clear();
    std::vector<TReportComponent *> layered;
    if (ContextPoint != QPoint(-1, -1) && selected && band) {
        const std::vector<TReportComponent *> elements = band->Elements();
        for (auto element = elements.rbegin(); element != elements.rend(); ++element)
            if ((*element)->geometry().contains(ContextPoint))
                layered.push_back(*element);
    }
    for (size_t i = 0; i < layered.size(); ++i) {
        QPointer<TReportComponent> element = layered[i];
        QAction *item = pmiLayering->addAction(LayerCaption(int(i) + 1, element));
        item->setIcon(Action(QLatin1String(ToolActionName(element)))->icon());
        connect(item, &QAction::triggered, this, [this, element] {
            if (!element)
                return;
            shReport->DetachAll();
            shReport->Attach(element);
            m_areas.Inspector->ShowInInspector(element, shReport, false, FindOwnerReport(element),
                                               SurfaceBandOf(element));
        });
    }
    pmiLayering->menuAction()->setVisible(layered.size() >= 2);

    UpdateZOrderActions();
    UpdateActionStates(selected, false, ActiveDocumentReport());
    CurrentBand = band;

    TControl *first = handle->GetChild(0);
    Action(QStringLiteral("acPopupEditText"))->setVisible(qobject_cast<TReportStaticText *>(first) != nullptr);
    Action(QStringLiteral("acPopupChartWizard"))->setVisible(qobject_cast<TReportGraph *>(first) != nullptr);
    Action(QStringLiteral("acPopupSubReport"))->setVisible(qobject_cast<TReportSubReport *>(first) != nullptr);
    Action(QStringLiteral("acPopupExpressionBuilder"))
        ->setVisible((qobject_cast<TReportImage *>(first) && !qobject_cast<TReportGraph *>(first)) ||
                     qobject_cast<TReportTextField *>(first));
}

void TfrmQVReportBuilder::PerformUndoRedo(bool undo)
{
    TQVReport *report = ActiveDocumentReport();
    if (!report)
        return;
    vstProperties->BeginUpdate();
    const auto treeDone = qScopeGuard([this] { vstProperties->EndUpdate(); });
    const QPointer<QObject> listed = cbPropertyItems->currentData().value<QObject *>();
    if (undo) {
        // A pending edit becomes the newest entry and is taken back with it.
        vstProperties->CloseEditors();
        report->Undo();
    } else {
        report->Redo();
    }

    // Refreshing reads properties back; none of that is an edit.
    report->SuspendUndo(true);
    report->IncUndoDepth();
    const auto undoDone = qScopeGuard([report] {
        report->DecUndoDepth();
        report->SuspendUndo(false);
    });
    vstProperties->viewport()->update();
    vstProperties->RefreshEditorText();
    if (m_areas.Panels->RefreshReportPanels)
        m_areas.Panels->RefreshReportPanels(false);
    m_areas.Documents->RestoreFieldsTreeExpansion();
    if (m_areas.Inspector->RefillElementList)
        m_areas.Inspector->RefillElementList();
    m_areas.Inspector->SelectElementListEntry(listed);
    if (m_areas.Insertion->UpdateReportActions)
        m_areas.Insertion->UpdateReportActions(false, report);
    // A replay that leaves nothing selected tells nobody: the commands follow here.
    if (!shReport->HasChildren())
        RefreshAfterDetach();
    else
        UpdateGroupActions();
    PropertyEditing().FillPropertyTree(shReport, CurrentBand, report);
}

} // namespace qv
