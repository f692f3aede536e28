// The main window's part in making elements: an element made where a tool
// is clicked or dropped, drawing one with the rubber band (and picking
// elements with it), the Insert commands, the field chooser, the quick
// fields, the states of the Report menu's commands and the fields panel's
// drag settings. The toolbox and the tools are in u_Toolbox.cpp.

#include "u_ElementInsertion.h"

#include "u_CommandNames.h"
#include "u_DesignerCore.h"
#include <QMainWindow>

#include "DragSelect.h"
#include "FormQVItemChooser.h"
#include "FormQuickDateFormat.h"
#include "Handles.h"
#include "OKDialog.h"
#include "TBCommandCustomizer.h"
#include "u_Geometry.h"
#include "u_Localization.h"
#include "u_MainWindowControls.h"
#include "u_MenuImages.h"
#include "u_Modal.h"
#include "u_PropertyInspector.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportHelpers.h"
#include "u_ReportItemUtils.h"
#include "u_ReportPropertyEditors.h"
#include "u_ReportReader.h"
#include "u_ReportTextUtils.h"
#include "u_SelectionHelpers.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"
#include "u_VirtualVCLDragTree.h"
#include "u_Zoom.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace qv {

namespace {

// Whether two rectangles meet; touching edges count.
bool RectanglesMeet(const TRect &a, const TRect &b)
{
    // Because the comparisons are inclusive, a box without width or height, such as that of an
    // upright line, can still meet the other rectangle.
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// The segment a line element draws, in the coordinates its bounds are given in.
TSegment LineSegment(const TReportLine *line, const TRect &bounds)
{
    // A line element stores a box and a direction, not two end points. The falling diagonal runs
    // from top left to bottom right; any other shape value gets the rising one.
    if (line->Shape() == gstLineTopDown)
        return {bounds.Left, bounds.Top, bounds.Right, bounds.Bottom};
    return {bounds.Left, bounds.Bottom, bounds.Right, bounds.Top};
}

// Whether the rubber band picks the line: its box lies inside the band, or
// its segment meets one of the band's edges.
bool RubberBandPicksLine(const TReportLine *line, const TRect &bounds, const TRect &band)
{
    // This test can't be left to the edge test below: a segment lying wholly inside the band
    // crosses none of its edges.
    if (bounds.Left >= band.Left && bounds.Right <= band.Right && bounds.Top >= band.Top &&
        bounds.Bottom <= band.Bottom)
        return true;
    const TSegment segment = LineSegment(line, bounds);
    // The line's box may overlap the band while the line itself passes by. A line from (0,0) to
    // (100,100) and a band from (60,0) to (90,30) have meeting boxes, but at x = 60 the line is
    // already at y = 60, so it isn't picked.
    const TSegment edges[] = {{band.Left, band.Top, band.Right, band.Top},
                              {band.Right, band.Top, band.Right, band.Bottom},
                              {band.Left, band.Bottom, band.Right, band.Bottom},
                              {band.Left, band.Top, band.Left, band.Bottom}};
    return std::any_of(std::begin(edges), std::end(edges),
                       [&](const TSegment &edge) { return SegmentsIntersect(segment, edge); });
}

// Null for a kind that has no element, tkSelection among them; CreateElementAt takes that as
// nothing to make.
TReportComponent *CreateElementOfKind(int kind, TComponent *owner, QWidget *band)
{
    switch (kind) {
    case tkImage:
        return CreateReportElement<TReportImage>(owner, band);
    case tkRectangle:
        return CreateReportElement<TReportRectangle>(owner, band);
    case tkLabel:
        return CreateReportElement<TReportStaticText>(owner, band);
    case tkEllipse:
        return CreateReportElement<TReportEllipse>(owner, band);
    case tkField:
        return CreateReportElement<TReportTextField>(owner, band);
    case tkLine:
        return CreateReportElement<TReportLine>(owner, band);
    case tkSubReport:
        return CreateReportElement<TReportSubReport>(owner, band);
    case tkChart:
        return CreateReportElement<TReportGraph>(owner, band);
    case tkPageBreak:
        return CreateReportElement<TReportPageBreak>(owner, band);
    default:
        return nullptr;
    }
}

// The names the field chooser lists: query fields, calculated fields, the
// built-in variables and the parameters.
QStringList FieldChooserItems(const TQVReport *report)
{
    QStringList items;
    // The prefix becomes part of the listed name, and the chosen row is used unchanged as the
    // field's expression. A report without a list of that kind adds no names.
    auto add = [&](int kind, const QString &prefix) {
        if (const TReportElementList *list = report->GetElementList(kind))
            for (const auto &element : *list)
                items << prefix + OwnAttributeValue(element.get(), QStringLiteral("name"));
    };
    add(rkField, QStringLiteral("query."));
    add(rkVariable, QStringLiteral("calc."));
    // These names are added whatever the report holds, so ChooseFieldExpression compares the
    // list's length with their number to see whether the report added names of its own.
    for (const QString &name : SharedRegistry().BuiltinVariables)
        items << QStringLiteral("calc.") + name;
    add(rkParameter, QStringLiteral("param."));
    return items;
}

// The field chooser: the report's names under a prompt.
class TfrmAddField : public TfrmQVItemChooser
{
public:
    explicit TfrmAddField(QWidget *parent = nullptr) : TfrmQVItemChooser(parent)
    {
        setObjectName(QStringLiteral("frmAddField"));
        setWindowTitle(QStringLiteral("Add Field"));
        lblPrompt->setText(QStringLiteral("Which field would you like to add:"));
    }
};

QString PageNumberExpression(const char *words)
{
    // The blank before the closing quote belongs to the literal. With "Page" left untranslated the
    // result is "Page " & calc.PAGE_NUMBER.
    return QLatin1Char('"') + TranslateText(QLatin1String(words)) + QStringLiteral(" \" & calc.PAGE_NUMBER");
}

} // namespace

// ---------------------------------------------------------------------------
// Making elements

void TElementInsertion::Connect()
{
    ConnectToolbox();

    // Connecting a command also enables it, so the quick fields and drag modes can be used from
    // here on without a call of RefreshReportActions.
    auto command = [this](const char *name, std::function<void()> handler) {
        Core().ConnectCommand(name, std::move(handler))->setEnabled(true);
    };
    // A replay can change the attributes behind the page break toggles, so they are read again
    // from the replayed report, which needn't be the active one.
    connect(Areas().Surface, &TSurfaceEditing::reportReplayed, this,
            [this](TQVReport *report) { RefreshReportActions(false, report); });
    command(CommandName::acQuickCurrentDate, [this] { acQuickCurrentDateExecute(); });
    command(CommandName::acQuickPageXofY, [this] { acQuickPageXofYExecute(); });
    command(CommandName::acQuickPageX, [this] { acQuickPageXExecute(); });
    command(CommandName::acDragLabel, [this] { SetFieldDragMode(0); });
    command(CommandName::acDragField, [this] { SetFieldDragMode(1); });
    command(CommandName::acDragBoth, [this] { SetFieldDragMode(2); });
    // Runs the stored mode through the same path as a command, which sets the check marks and
    // pictures. A stored value outside 0 to 2 changes nothing.
    SetFieldDragMode(SharedRegistry().FieldDragMode);
}

// Makes the element of the kind in the item's Tag, gives it caption and bounds, stores and selects
// it, and goes back to the selection tool. Returns null when nothing was made: no item, no band, a
// cancelled chooser or a refused page break. It writes its own undo record unless the caller has
// suspended undo, as RubberBandDone does.
TReportComponent *TElementInsertion::CreateElementAt(TQVReport *report, TReportBand *band, TEnhancedImage *item, int x,
                                                     int y, const QString &proposed)
{
    TSharedRegistry &registry = SharedRegistry();
    TStretchHandle *handle = Areas().Surface->shReport;
    // A one-shot flag: a call that finds it set clears it and makes nothing. This method sets it
    // after making an element, so code that makes elements in a row has to clear it in between, as
    // DoInsertItem and RubberBandDone do.
    if (std::exchange(registry.BandSelectedByEscape, false))
        return nullptr;
    InsertingField = false;
    const int kind = item ? item->Tag : tkSelection;
    QString expression;
    bool byDoubleClick = false;
    if (kind == tkField && report) {
        // Stays set after the return; RubberBandDone reads it to keep from opening the editor a
        // second time for a field.
        InsertingField = true;
        Areas().Surface->IgnoreNextBandRelease = true;
        // A quick insert writes the caption itself afterwards, so it skips the chooser and goes on
        // with an empty expression.
        if (!QuickInserting) {
            handle->DetachAll();
            if (!ChooseFieldExpression(report, expression, byDoubleClick, proposed)) {
                SelectToolboxItem(ToolboxItem(tkSelection), mbLeft);
                return nullptr;
            }
        }
    }
    if (!band)
        return nullptr;
    if (!report)
        report = band->Report();
    // Refused before the element exists, so there is nothing to take back.
    if (kind == tkPageBreak && !band->AllowsPageBreaks()) {
        MessageDlg(
            TranslateText(QStringLiteral("Page breaks are not allowed on the Page Header or Column Header bands.")),
            mtError, {mbOK});
        return nullptr;
    }
    TReportComponent *element = CreateElementOfKind(kind, report, band);
    if (!element)
        return nullptr;
    if (kind == tkSubReport)
        SetElementAttribute(FindElementByName(QStringLiteral("reportElement"), element->Element()),
                            QStringLiteral("isPrintWhenDetailOverflows"), QStringLiteral("true"));
    registry.BandSelectedByEscape = true;
    // A page break ignores x and the default size: it spans the band's width and is one unit high.
    // The other kinds keep the size they were created with.
    if (kind == tkPageBreak)
        element->SetBounds(0, y, band->Width(), 1);
    else
        element->SetBounds(x, y, element->Width(), element->Height());
    element->SetVisible(true);
    BindElementEvents(element);

    switch (kind) {
    case tkImage: {
        const QString text = TranslateText(QStringLiteral("Choose Image Location"));
        static_cast<TReportImage *>(element)->SetImageFile(text);
        element->SetCaption(text);
        break;
    }
    case tkLabel:
        element->SetCaption(TranslateText(QStringLiteral("New Label")));
        break;
    case tkField:
        element->SetCaption(expression);
        break;
    default:
        element->SetCaption(QStringLiteral("New ") + (item ? ToolboxItem(kind)->toolTip() : QString()));
        break;
    }

    if (const int zoom = report ? report->Zoom() : 1; zoom > 1) {
        // The element's lengths follow the zoom; its position goes back to
        // the nearest multiple of it.
        const QPoint at = element->pos();
        // The position was read beforehand and is what SetBounds gets below, so whatever the
        // rescaling does to the position is overwritten; its width and height stay.
        RescaleControl(report, element, 1, zoom);
        // Rounds down, below zero too, where a plain remainder would be negative. With zoom 3, 10
        // gives 10 - 1 = 9, and -4 gives -4 - 2 = -6.
        auto floorTo = [zoom](int value) { return value - ((value % zoom) + zoom) % zoom; };
        element->SetBounds(floorTo(at.x()), floorTo(at.y()), element->Width(), element->Height());
    }

    // Comes after caption, zoom and position are settled, so that the final values are the ones
    // stored.
    StoreElementProperties(element, true, false);
    Areas().Inspector->RefillElementList();
    // Passed on as a plain left press on the new element. InsertQuickField and DoInsertItem look
    // for that element afterwards as the handle's first child.
    Areas().Surface->AttachStretchHandleMouseDown(element, Qt::LeftButton, Qt::NoModifier, 0, 0);

    // With undo suspended the caller writes the record itself, once it has given the element its
    // final size.
    if (report && !report->UndoSuspended()) {
        report->BeginUndoGroup(TranslateText(QStringLiteral("Add Component")));
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        WriteAddRecord(element);
    }

    // The selection tool again: the expression editor below opens only under it.
    SelectToolboxItem(ToolboxItem(tkSelection), mbLeft);
    // An empty expression means manual entry, so the expression editor opens for the new field
    // alone. The selection is put aside for that and restored afterwards; a quick insert goes
    // through the same steps without the editor.
    if (kind == tkField && expression.isEmpty() && report) {
        const TUpdatingElements updating;
        // A copy, because the handle is emptied before these children are attached again.
        const std::vector<TControl *> kept = handle->Children();
        handle->DetachAll(true);
        handle->Attach(element, true);
        if (!QuickInserting)
            Areas().Surface->shReportDblClick(element);
        handle->DetachAll(true);
        for (TControl *child : kept)
            handle->Attach(child, true);
    }
    if (byDoubleClick)
        Areas().Surface->IgnoreNextBandRelease = true;
    if (handle->HasChildren())
        handle->setFocus();
    return element;
}

// Ends a drag of the rubber band in one of two ways. Under the selection tool it picks the
// elements the rectangle meets, in whichever bands they lie; under another tool it makes an
// element in the band drawn on and fits it to the rectangle.
void TElementInsertion::RubberBandDone(TDragSelect *sender, const TRect &rect)
{
    auto *report = dynamic_cast<TQVReport *>(sender->Owner());
    if (!report)
        return;
    TStretchHandle *handle = Areas().Surface->shReport;
    if (Core().Action(CommandName::acToolSelection)->isChecked()) {
        {
            const TUpdatingElements updating;
            const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
            // With Shift or Ctrl held the earlier selection stays and the picked elements join it.
            if (handle->HasChildren() && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
                // The editors close while the elements they belong to are still selected;
                // committing on exit is then paused while the selection is taken away.
                Areas().Inspector->CloseEditors();
                const TPostOnExitPause pause = Areas().Inspector->PauseCommitOnExit();
                handle->DetachAll();
            }
            TRect picked = rect;
            // A drag straight along one axis gives a rectangle without extent in the other. One
            // unit more keeps its opposite edges apart for the line test: Left 40 and Right 40
            // become 40 and 41.
            if (picked.Width() == 0)
                picked.Right += 1;
            if (picked.Height() == 0)
                picked.Bottom += 1;
            QWidget *surface = sender->TargeTControl();
            for (int i = 0; i < report->BandCount(); ++i) {
                TReportBand *band = report->GetBand(i);
                // The rectangle is in the surface's coordinates, so a band with another parent
                // can't be compared with it.
                if (!band->isVisible() || band->parentWidget() != surface)
                    continue;
                const TRect bounds = band->BoundsRect();
                if (!RectanglesMeet(bounds, picked))
                    continue;
                // The part of the rectangle over this band, in the band's own coordinates, which
                // its elements use. For a band from 100 to 200 and a rectangle from 150 to 260,
                // top and bottom become 50 and 100.
                const TRect inBand{std::max(picked.Left, bounds.Left) - bounds.Left,
                                   std::max(picked.Top, bounds.Top) - bounds.Top,
                                   std::min(picked.Right, bounds.Right) - bounds.Left,
                                   std::min(picked.Bottom, bounds.Bottom) - bounds.Top};
                for (TReportComponent *element : band->Elements()) {
                    const TRect box = element->BoundsRect();
                    if (!RectanglesMeet(box, inBand))
                        continue;
                    // For a line, meeting boxes are not enough, since most of a slanted line's box
                    // is empty.
                    if (const auto *line = qobject_cast<const TReportLine *>(element);
                        line && !RubberBandPicksLine(line, box, inBand))
                        continue;
                    handle->Attach(element, true);
                }
            }
        }
        // The band under the mouse pointer at this moment, not the one under the rectangle. It is
        // handed to the inspector whether or not elements were picked, and stays null when the
        // pointer is over no band.
        TReportBand *pointed = nullptr;
        if (QWidget *surface = sender->TargeTControl()) {
            const QPoint pointer = surface->mapFromGlobal(QCursor::pos());
            for (int i = 0; i < report->BandCount() && !pointed; ++i)
                if (report->GetBand(i)->geometry().contains(pointer))
                    pointed = report->GetBand(i);
        }
        if (handle->HasChildren()) {
            Areas().Surface->shReportAttach(handle->GetChild(0));
            Areas().Surface->KeepSelectionOnBandRelease = true;
            Areas().Inspector->ShowInInspector(handle->GetChild(0), handle, false, report, pointed);
        } else {
            Areas().Surface->shReportDetach(nullptr);
            Areas().Inspector->ShowInInspector(nullptr, handle, false, report, pointed);
        }
        return;
    }

    // When drawing, the target is the band itself, so the rectangle is already in band
    // coordinates; when picking, it was the bands' parent.
    auto *band = dynamic_cast<TReportBand *>(sender->TargeTControl());
    if (!band)
        return;
    // The group stays open until the method returns, so the new element, the band's growth and the
    // double-click handling at the end fall into one undo step.
    report->BeginUndoGroup(TranslateText(QStringLiteral("Add Component")));
    const auto endGroup = qScopeGuard([report] {
        report->EndUndoGroup();
        RefreshUndoState(report);
    });
    TReportComponent *element = nullptr;
    {
        const TUpdatingElements updating;
        // Keeps CreateElementAt from recording the element at its default size; the record is
        // written below, after the drawn size is set. The guard resumes undo when no element is
        // made.
        report->SuspendUndo(true);
        auto resume = qScopeGuard([report] { report->SuspendUndo(false); });
        // A flag left from an earlier element would make CreateElementAt return null at once.
        SharedRegistry().BandSelectedByEscape = false;
        InsertingField = false;
        element = CreateElementAt(report, band, imgSelected, rect.Left, rect.Top);
        if (element) {
            // Taken off the handle while its bounds change and attached again once they are
            // stored.
            handle->Detach(element);
            if (qobject_cast<TReportLine *>(element)) {
                Areas().Surface->setupLineInfo(nullptr, element, rect);
            } else if (!qobject_cast<TReportPageBreak *>(element)) {
                // A drawn side counts from 6 units up. A drag of 80 by 3 gives width 80 and leaves
                // the height the element was created with. A page break is left out and keeps the
                // bounds CreateElementAt gave it.
                const int width = rect.Right - rect.Left;
                const int height = rect.Bottom - rect.Top;
                element->SetBounds(element->Left(), element->Top(), width > 5 ? width : element->Width(),
                                   height > 5 ? height : element->Height());
            }
            // Cuts off what sticks out above the band and leaves the bottom edge in place: top -8
            // and height 30 become top 0 and height 22.
            if (element->Top() < 0)
                element->SetBounds(element->Left(), 0, element->Width(), element->Height() + element->Top());
            // CreateElementAt stored the element before it was resized, so the new bounds have to
            // be stored again, ahead of the undo record.
            StoreElementProperties(element, true, false);
            handle->Attach(element);
            // Undo has to run again before the add record is written. The guard is dismissed
            // because the next line resumes it by hand, and it would otherwise do so twice.
            resume.dismiss();
            report->SuspendUndo(false);
            WriteAddRecord(element);
            Areas().Surface->CurrentBand = band;
            band->GrowToFitElements(false);
        }
    }
    if (handle->HasChildren()) {
        Areas().Surface->shReportAttach(handle->GetChild(0));
        // A field has had its chooser or expression editor within CreateElementAt already.
        if (!InsertingField)
            Areas().Surface->shReportDblClick(handle->GetChild(0));
    } else if (!element) {
        SelectToolboxItem(ToolboxItem(tkSelection), mbLeft);
    }
}

// Insert commands carry their element kind as an action property. The kind is lent to imgSelected
// so that CreateElementAt can be used as if that tool had been chosen; without a report or a kind
// above tkSelection nothing happens.
void TElementInsertion::DoInsertItem(QAction *sender)
{
    const int kind = sender ? sender->property(kKindProperty).toInt() : 0;
    TQVReport *report = Core().ActiveDocumentReport();
    if (kind <= tkSelection || !report)
        return;
    TReportBand *band = Areas().Surface->CurrentBand;
    if (!band) {
        MessageDlg(TranslateText(QStringLiteral("Please select a band to insert an item into.")), mtError, {mbOK});
        return;
    }
    imgSelected->Tag = kind;
    // Both are reset however the method ends, so neither the lent kind nor the menu position
    // reaches a later insert.
    const auto done = qScopeGuard([this] {
        Areas().Surface->ContextPoint = {-1, -1};
        imgSelected->Tag = tkSelection;
    });
    const QPoint context = Areas().Surface->ContextPoint;
    // (-1, -1) stands for no menu position; the element then goes to (0, 10) in the band.
    const QPoint point = context != QPoint(-1, -1) ? context : QPoint(0, 10);
    {
        // The element and the band's growth to hold it are one step.
        report->BeginUndoGroup(TranslateText(QStringLiteral("Add Component")));
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        CreateElementAt(report, band, imgSelected, point.x(), point.y());
        band->GrowToFitElements(false);
    }
    // CreateElementAt has just set this flag. Left set, it would stop the next insert, such as the
    // second field of "Page X of Y".
    SharedRegistry().BandSelectedByEscape = false;
    TStretchHandle *handle = Areas().Surface->shReport;
    // Text fields are left out because CreateElementAt has dealt with their expression. The undo
    // group is already closed here, unlike in RubberBandDone.
    if (handle->HasChildren() && !qobject_cast<TReportTextField *>(handle->GetChild(0)))
        Areas().Surface->shReportDblClick(handle->GetChild(0));
}

// False means cancelled. True with an empty expression means the user is to type it, which
// CreateElementAt answers by opening the expression editor.
bool TElementInsertion::ChooseFieldExpression(TQVReport *report, QString &expression, bool &byDoubleClick,
                                              const QString &proposed)
{
    expression.clear();
    byDoubleClick = false;
    QStringList items = FieldChooserItems(report);
    // With nothing but built-in variables to offer, the chooser is skipped and manual entry
    // follows.
    if (items.size() <= SharedRegistry().BuiltinVariables.size())
        return true;
    items.prepend(TranslateText(QStringLiteral("Manually entered Expression")));
    const std::unique_ptr<TfrmAddField> form = CreateForm<TfrmAddField>(Core().Window());
    form->lbItems->addItems(items);
    // Row 0 is manual entry. A proposed name that isn't listed has index -1, which is raised to 0
    // and so ends there too.
    form->lbItems->setCurrentRow(proposed.isEmpty() ? 0 : std::max(0, int(items.indexOf(proposed))));
    if (ExecModal(*form, form->lblPrompt->text()) != mrOk)
        return false;
    const int row = form->lbItems->currentRow();
    // Row 0, or no row at all, leaves the expression empty.
    if (row > 0)
        expression = items.value(row);
    byDoubleClick = form->Chosen;
    return true;
}

// ---------------------------------------------------------------------------
// Quick fields

void TElementInsertion::RunQuickInsert(const QString &groupName, const std::function<void(TQVReport *)> &insert)
{
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    // The inserts open groups of their own inside this one, so a quick command of several elements
    // is a single undo step under this name.
    report->BeginUndoGroup(TranslateText(groupName));
    const auto endGroup = qScopeGuard([report] {
        report->EndUndoGroup();
        RefreshUndoState(report);
    });
    // Goes back to its former value on leaving, even by an exception; otherwise later ordinary
    // inserts would skip the field chooser.
    const QScopedValueRollback<bool> quick(QuickInserting, true);
    insert(report);
}

TReportTextField *TElementInsertion::InsertQuickField()
{
    DoInsertItem(Core().Action(CommandName::acInsertField));
    return qobject_cast<TReportTextField *>(Areas().Surface->shReport->GetChild(0));
}

TReportTextField *TElementInsertion::InsertPageNumberField(bool showInInspector)
{
    TReportTextField *page = InsertQuickField();
    if (!page)
        return nullptr;
    page->SetCaption(PageNumberExpression("Page"));
    // The text ends at the field's right edge, which is where "Page X of Y" sets its second,
    // left-aligned field, so the two read as one line.
    page->SetAlignment(tRight);
    StoreElementProperties(page, true, showInInspector);
    return page;
}

void TElementInsertion::acQuickCurrentDateExecute()
{
    // The last sample chosen is offered first.
    QString sample = State().CurrentDateFormat;
    QString format;
    if (!ChooseDateFormat(sample, format))
        return;
    // Kept once the format dialog is accepted, even if no report is active and nothing gets
    // inserted. A cancelled dialog leaves the old sample.
    State().CurrentDateFormat = sample;
    RunQuickInsert(QStringLiteral("Insert Date"), [this, &format](TQVReport *) {
        if (TReportTextField *field = InsertQuickField()) {
            field->SetCaption(InsertFormatArgument(format, QStringLiteral("Now()")));
            StoreElementProperties(field, true, true);
        }
    });
}

void TElementInsertion::acQuickPageXofYExecute()
{
    RunQuickInsert(QStringLiteral("Insert Page X of Y"), [this](TQVReport *report) {
        TReportTextField *page = InsertPageNumberField(false);
        if (!page)
            return;
        TReportTextField *of = InsertQuickField();
        // If the second insert made nothing, the handle's first child can still be the page field;
        // going on would overwrite its caption.
        if (!of || of == page)
            return;
        of->SetCaption(QStringLiteral("\" ") + TranslateText(QStringLiteral("of")) +
                       QStringLiteral(" \" & calc.PAGE_NUMBER"));
        of->SetAlignment(tLeft);
        TXMLAttribute *evaluation = FindElementAttribute(QStringLiteral("evaluationTime"), of->Element());
        // Read before the attribute is overwritten, since the undo record needs the old value; a
        // missing attribute counts as empty.
        const QString before = evaluation ? evaluation->Value : QString();
        // Both fields show calc.PAGE_NUMBER. Evaluated at the end of the report, this one gives
        // the last page's number, the Y of "Page X of Y".
        SetElementAttribute(of->Element(), QStringLiteral("evaluationTime"), QStringLiteral("Report"));
        WriteModifyRecord(of, QStringLiteral("evaluationTime"), before, QStringLiteral("Report"), false, true, true,
                          report);
        // One unit at the current zoom separates the fields: with left 10, width 100 and zoom 2
        // the second starts at 112.
        of->SetBounds(page->Left() + page->Width() + report->Zoom(), page->Top(), of->Width(), of->Height());
        StoreElementProperties(of, true, false);
        TStretchHandle *handle = Areas().Surface->shReport;
        {
            const TUpdatingElements updating;
            // Leaves both fields selected, the page field first, so that they can be moved
            // together.
            handle->DetachAll(true);
            handle->Attach(page, true);
            handle->Attach(of, true);
        }
        Areas().Surface->shReportAttach(page);
        Areas().Inspector->ShowInInspector(page, handle, false, report, SurfaceBandOf(page));
    });
}

void TElementInsertion::acQuickPageXExecute()
{
    RunQuickInsert(QStringLiteral("Insert Page X of Y"), [this](TQVReport *) { InsertPageNumberField(true); });
}

// ---------------------------------------------------------------------------
// The report commands' states

void TElementInsertion::RefreshReportActions(bool clear, TQVReport *report)
{
    // Without a report the active one is taken, while clear sets the states for no report even if
    // one was passed.
    if (!report && !clear)
        report = Core().ActiveDocumentReport();
    if (clear)
        report = nullptr;
    const std::pair<const char *, const char *> toggles[] = {{CommandName::acPageBreakHeader, "isTitleNewPage"},
                                                             {CommandName::acPageBreakFooter, "isSummaryNewPage"}};
    for (const auto &[name, attributeName] : toggles) {
        QAction *action = Core().Action(QLatin1String(name));
        const TXMLAttribute *attribute =
            report ? FindElementAttribute(QLatin1String(attributeName), report->Element()) : nullptr;
        action->setChecked(attribute && attribute->Value == QLatin1String("true"));
        // A toggle needs its attribute to be present in the report; a missing one leaves it
        // unchecked and disabled, unlike the value "false", which leaves it enabled.
        action->setEnabled(attribute != nullptr);
    }
    // These commands follow the header toggle, and so the presence of isTitleNewPage, whereas
    // saving and closing below need just a report.
    const bool reportCommands = Core().Action(CommandName::acPageBreakHeader)->isEnabled();
    for (const char *name : {CommandName::acReportProperties, CommandName::acGroupManagement, CommandName::acPublish,
                             CommandName::acPreview, CommandName::acReportQuery, CommandName::acReportFunctions})
        Core().Action(QLatin1String(name))->setEnabled(reportCommands);
    for (const char *name : {CommandName::acSave, CommandName::acSaveAs, CommandName::acClose, CommandName::acCloseAll})
        Core().Action(QLatin1String(name))->setEnabled(report != nullptr);
}

// ---------------------------------------------------------------------------
// The fields panel's drag settings

void TElementInsertion::SetFieldDragMode(int mode)
{
    const char *const names[] = {CommandName::acDragLabel, CommandName::acDragField, CommandName::acDragBoth};
    // Checked before anything is stored, so the shared mode and the pictures can't disagree.
    if (mode < 0 || mode > 2)
        return;
    SharedRegistry().FieldDragMode = mode;
    // The chosen mode shows the chosen option's picture.
    for (int i = 0; i < 3; ++i) {
        QAction *action = Core().Action(QLatin1String(names[i]));
        action->setChecked(i == mode);
        SetActionImageIndex(action, i == mode ? miOptionOn : miOptionOff, Controls().ilMenuSmall);
    }
}

void TElementInsertion::SetFieldDragSource(TVirtualVCLDragTree *tree)
{
    // Has to be set before the drag methods below run, as they use the tree without checking it.
    m_fieldsTree = tree;
    // The tree's drags start here, where a press on a field's text becomes one.
    tree->setDragEnabled(false);
}

bool TElementInsertion::FieldDragSpot(QPoint point) const
{
    TVirtualVCLDragTree *tree = m_fieldsTree;
    const PVirtualNode node = tree->GetNodeAt(point);
    // Rows of the top level can't be dragged, nor can the empty area below the rows.
    if (!node || tree->GetNodeLevel(node) == 0)
        return false;
    // The row's text and the image before it.
    const QRect cell = tree->GetDisplayRect(node, 0);
    const int imageWidth = 16;
    const int textWidth = tree->fontMetrics().horizontalAdvance(tree->GetText(node, 0));
    // The spot ends with the text, not with the column: a text 60 wide gives 76 plus both margins,
    // and a press to the right of that starts no drag.
    const QRect text(cell.left(), cell.top(), imageWidth + 2 * TStringTree::TextMargin + textWidth, cell.height());
    return text.contains(point);
}

void TElementInsertion::CheckPotentialDrag(QPoint point)
{
    // The double-click mark is used up by this press wherever it lands, and a press that finds it
    // set arms no drag.
    FieldDragArmed = !std::exchange(FieldsTreeDoubleClicked, false) && FieldDragSpot(point);
    FieldDragStart = point;
    m_fieldsTree->viewport()->update();
}

void TElementInsertion::CancelPotentialDrag()
{
    FieldDragArmed = false;
    m_fieldsTree->viewport()->update();
}

void TElementInsertion::CheckGrabberCursor(QPoint point)
{
    QWidget *viewport = m_fieldsTree->viewport();
    if (FieldDragSpot(point))
        viewport->setCursor(CursorImage(7));
    else
        viewport->unsetCursor();
}

// Returns true just for the move that starts a drag; the tree still handles the other events
// itself, so presses go on selecting rows.
bool TElementInsertion::FieldsTreeMouseEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            CheckPotentialDrag(static_cast<QMouseEvent *>(event)->position().toPoint());
        return false;
    case QEvent::MouseButtonDblClick:
        FieldsTreeDoubleClicked = true;
        return false;
    case QEvent::MouseButtonRelease:
        CancelPotentialDrag();
        return false;
    case QEvent::MouseMove: {
        const QPoint point = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (!FieldDragArmed) {
            CheckGrabberCursor(point);
            return false;
        }
        // Either direction is enough: from a press at (50,20), a move to (52,22) still waits,
        // while (53,20) starts the drag.
        if (std::abs(point.x() - FieldDragStart.x()) < 3 && std::abs(point.y() - FieldDragStart.y()) < 3)
            return false;
        // Disarmed before the drag begins, so that a later move can't start a second one from the
        // same press.
        FieldDragArmed = false;
        m_fieldsTree->viewport()->update();
        m_fieldsTree->StartDrag();
        return true;
    }
    default:
        return false;
    }
}

} // namespace qv
