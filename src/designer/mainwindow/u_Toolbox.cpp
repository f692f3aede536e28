// The toolbox of the main window: its entries in the Toolbox panel with
// the marks of the chosen and the hovered one, the palette of the toolbar,
// and the tools and Insert commands of each element kind.

#include "u_ElementInsertion.h"

#include "DragSelect.h"
#include "FormQVReportBase.h"
#include "Handles.h"
#include "TBCommandCustomizer.h"
#include "u_Application.h"
#include "u_CommandNames.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_MainWindowControls.h"
#include "u_MenuImages.h"
#include "u_QVReport.h"
#include "u_ReportHelpers.h"
#include "u_ReportItemUtils.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_ToolPalette.h"
#include "u_ToolbarParts.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace qv {

namespace {

// The action names of one element kind. The table below is indexed by kind, so its rows must keep
// the order of the kind constants; a row left out at the end would still compile and leave null
// names.
struct TToolRow
{
    const char *ToolAction;
    const char *InsertAction; // none for the selection tool
};

// By kind.
constexpr TToolRow kToolRows[tkKindCount] = {
    {CommandName::acToolSelection, nullptr},
    {CommandName::acToolImage, CommandName::acInsertImage},
    {CommandName::acToolRectangle, CommandName::acInsertRectangle},
    {CommandName::acToolStaticText, CommandName::acInsertLabel},
    {CommandName::acToolElipse, CommandName::acInsertElipse},
    {CommandName::acToolText, CommandName::acInsertField},
    {CommandName::acToolLine, CommandName::acInsertLine},
    {CommandName::acToolSubReport, CommandName::acInsertSubReport},
    {CommandName::acToolGraph, CommandName::acInsertGraph},
    {CommandName::acToolPageBreak, CommandName::acInsertPageBreak},
    {CommandName::acToolDynamicArea, CommandName::acInsertDynamicArea},
    {CommandName::acToolContainer, CommandName::acInsertContainer},
    {CommandName::acToolCrossTab, CommandName::acInsertCrossTab},
};

// The toolbox's entries, top to bottom.
struct TToolboxEntry
{
    // English text: BuildToolbox translates it before it becomes the entry's tool tip and drawn
    // caption.
    const char *Name;
    // Also the index into kToolRows and ilToolbox; the entry carries it in its Tag.
    int Kind;
};
// The selection tool has to stay first: BuildToolbox moves it to a panel of its own and then
// starts again at the top, so entries listed before it would be overlapped by those after it.
constexpr TToolboxEntry kToolboxEntries[] = {
    {"Select Pointer", tkSelection},
    {"Image", tkImage},
    {"Label", tkLabel},
    {"Field", tkField},
    {"Rectangle", tkRectangle},
    {"Line", tkLine},
    {"Ellipse", tkEllipse},
    {"Subreport", tkSubReport},
    {"Chart", tkChart},
    {"Page Break", tkPageBreak},
};

// In pixels. Entries are 30 high and start 40 apart, which leaves 10 free between two of them for
// the edges of the marks.
constexpr int kEntryHeight = 30;
constexpr int kEntrySpacing = 40;
constexpr int kFirstEntryTop = 10;
// Six more than an entry, as a mark starts 3 above its entry. Around the entry at 10 to 40 it
// covers 7 to 43, and a mark on the next entry would start at 47, so marks on neighbours do not
// touch.
constexpr int kMarkHeight = 36;

// The picture of an element kind.
void PaintToolImage(QPainter &painter, const TIconInks &inks, int kind)
{
    // The coordinates are those of a 16 by 16 picture, the size sbToolboxResize asks for.
    switch (kind) {
    case tkSelection: {
        QPainterPath arrow;
        arrow.moveTo(4, 1);
        arrow.lineTo(4, 13);
        arrow.lineTo(7, 10);
        arrow.lineTo(10, 15);
        arrow.lineTo(12, 14);
        arrow.lineTo(9, 9);
        arrow.lineTo(13, 9);
        arrow.closeSubpath();
        // Filled first and outlined after, so that the fill does not cover the inner half of the
        // outline.
        painter.fillPath(arrow, inks.Paper);
        painter.drawPath(arrow);
        break;
    }
    case tkImage:
        painter.drawRect(1, 2, 14, 12);
        painter.setBrush(inks.Green);
        painter.drawPolygon(QPolygon({QPoint(2, 13), QPoint(7, 6), QPoint(10, 10), QPoint(12, 8), QPoint(14, 13)}));
        break;
    case tkRectangle:
        painter.setBrush(inks.Pale);
        painter.drawRect(2, 3, 12, 10);
        break;
    case tkLabel:
    case tkField: {
        QFont font = painter.font();
        // The field's two letters stand inside a frame and need the smaller size; the label's
        // single letter has the whole square.
        font.setPixelSize(kind == tkLabel ? 13 : 9);
        font.setBold(true);
        painter.setFont(font);
        if (kind == tkField)
            painter.drawRect(0, 3, 15, 10);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter,
                         kind == tkLabel ? QStringLiteral("A") : QStringLiteral("ab"));
        break;
    }
    case tkEllipse:
        painter.setBrush(inks.Pale);
        painter.drawEllipse(1, 3, 14, 10);
        break;
    case tkLine:
        // Two pixels wide: one pixel on a slant is smoothed into a faint grey.
        painter.setPen(QPen(inks.Ink, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(2.5, 2.5), QPointF(13.5, 13.5));
        break;
    case tkSubReport:
        painter.drawRect(1, 1, 10, 12);
        // The paper brush is set between the two sheets, so the front one hides the corner of the
        // back one that it overlaps.
        painter.setBrush(inks.Paper);
        painter.drawRect(5, 4, 10, 11);
        break;
    case tkChart:
        painter.setBrush(inks.Blue);
        // The three bars share a base line: 9 + 6, 4 + 11 and 7 + 8 all come to 15.
        painter.drawRect(2, 9, 3, 6);
        painter.drawRect(7, 4, 3, 11);
        painter.drawRect(12, 7, 3, 8);
        break;
    case tkPageBreak:
        // On the pixels' rows, not between them, where smoothing halves it.
        painter.setPen(QPen(inks.Red, 2, Qt::DashLine, Qt::FlatCap));
        painter.drawLine(QPointF(0, 8), QPointF(16, 8));
        break;
    // Kinds without a case of their own get a framed grid of two by two cells, so a new kind has a
    // picture even before one is drawn for it.
    default:
        painter.drawRect(2, 2, 12, 12);
        painter.drawLine(2, 8, 14, 8);
        painter.drawLine(8, 2, 8, 14);
        break;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The toolbox

QToolBar *TElementInsertion::CreateToolbar(QWidget *parent)
{
    // Stays empty until ConnectToolbox fills it. That method uses the pointer without a check, so
    // the toolbar has to be made first.
    tbToolBoxPalette = Named(new QToolBar(QStringLiteral("Toolbox"), parent), "tbToolBoxPalette");
    return tbToolBoxPalette;
}

QDockWidget *TElementInsertion::CreatePanel(QWidget *parent)
{
    // Has to exist before ConnectToolbox, since BuildToolbox puts its widgets into this panel.
    dpToolbox = MakePanel(parent, "dpToolbox", "Toolbox");
    return dpToolbox;
}

// Ties the tool and Insert actions to the toolbox, fills the toolbar and builds the panel's
// entries. Needs CreateToolbar and CreatePanel to have run. Meant to run once: another call would
// append the pictures to ilToolbox again and connect the actions a second time.
void TElementInsertion::ConnectToolbox()
{
    // Appended in kind order to a list that starts empty, so a picture's index is its kind. The
    // drawing of the entries and the palette's image offset both rely on that.
    for (int kind = 0; kind < tkKindCount; ++kind)
        ilToolbox << DrawnImage(
            [kind](QPainter &painter, const TIconInks &inks) { PaintToolImage(painter, inks, kind); });

    // A QActionGroup is exclusive by default: checking one tool unchecks the one before it, so no
    // code here has to clear the old tool.
    auto *tools = new QActionGroup(this);
    for (int kind = 0; kind < tkKindCount; ++kind) {
        const TToolRow &row = kToolRows[kind];
        // The kinds' pictures follow the fixed menu images.
        const int image = Controls().ilMenuSmall->Add(ilToolbox[kind]);
        QAction *tool = Core().Action(QLatin1String(row.ToolAction));
        // The tool and the Insert command of a kind share one picture, added to the menu images
        // once and referred to by the index that Add returned.
        SetActionImageIndex(tool, image, Controls().ilMenuSmall);
        // ToolboxItemExecute reads the kind back from this property to find the entry that belongs
        // to the action.
        tool->setProperty(kKindProperty, kind);
        // The kinds after tkPageBreak get their pictures and kind property but are neither made
        // checkable nor connected here. They have no toolbox entry either, so this limit and
        // kToolboxEntries have to be changed together.
        if (kind <= tkPageBreak) {
            tool->setCheckable(true);
            tools->addAction(tool);
            tool->setEnabled(true);
            connect(tool, &QAction::triggered, this, Guarded(this, [this, tool] { ToolboxItemExecute(tool); }));
            // The chosen-tool mark follows the checked tool, however it was chosen.
            connect(tool, &QAction::toggled, this, Guarded(this, [this, kind](bool on) {
                        // The tool that loses its check also emits toggled, with false; acting on
                        // that would put the mark back on the old entry.
                        if (on)
                            PlaceToolboxMark(imgSelected, ToolboxItem(kind));
                    }));
        }
        if (!row.InsertAction)
            continue;
        QAction *insert = Core().Action(QLatin1String(row.InsertAction));
        insert->setProperty(kKindProperty, kind);
        SetActionImageIndex(insert, image, Controls().ilMenuSmall);
        if (kind <= tkPageBreak) {
            Core().ConnectCommand(row.InsertAction, [this, insert] { DoInsertItem(insert); })->setEnabled(true);
        }
    }

    // The toolbar: "Select", the selection tool, "Controls", the palette of
    // the element kinds and the page-break tool.
    QToolBar *toolbar = tbToolBoxPalette;
    AddToolbarLabel(toolbar, "lblSelect", "Select");
    toolbar->addAction(Core().Action(CommandName::acToolSelection));
    AddToolbarLabel(toolbar, "lblControls", "Controls");
    palToolbox = Named(new TToolPalette(toolbar), "palToolbox");
    // The palette leaves out the selection tool, so its cells are one behind the kinds: cell 0
    // shows picture 1, the image tool. The handlers below add the same 1 to get from a cell to a
    // kind.
    palToolbox->SetImageOffset(1);
    palToolbox->SetImages(ilToolbox);
    palToolbox->OnGetCellHint = [this](TToolPalette *, int cell, QString &hint) {
        if (QAction *tool = ToolboxAction(cell + 1))
            hint = tool->statusTip();
    };
    palToolbox->OnCellClick = [this](TToolPalette *sender, int cell) {
        // ToolboxAction gives null for a kind out of range, so a cell beyond the last kind is
        // ignored, as is a disabled tool.
        if (QAction *tool = ToolboxAction(cell + 1); tool && tool->isEnabled()) {
            ToolboxItemExecute(tool);
            // Marked here because SelectToolboxItem only ever clears the palette's cell, and does
            // so when the selection tool is chosen.
            sender->SetSelectedCell(cell);
        }
    };
    palToolbox->SetGrid(2, 4);
    toolbar->addWidget(palToolbox);
    toolbar->addAction(Core().Action(CommandName::acToolPageBreak));
    // Connected after palToolbox is made, as the handler uses it without a check.
    connect(toolbar, &QToolBar::topLevelChanged, this, Guarded(this, [this] { tbToolBoxPaletteDockChanging(); }));
    connect(toolbar, &QToolBar::orientationChanged, this, Guarded(this, [this] { tbToolBoxPaletteDockChanging(); }));
    // The palette takes the shape of the dock it starts in; later docks change
    // the toolbar's orientation or float it.
    tbToolBoxPaletteDockChanging();

    // Comes last because building ends by choosing the selection tool, which needs the checkable
    // actions, their group and the palette from above.
    BuildToolbox();
}

// Makes the panel's entries and marks anew and chooses the selection tool. It can run again, for
// instance to take up other translations: the old entries and marks are deleted, while the frame,
// the scroll area and the event filters from the first run are kept.
void TElementInsertion::BuildToolbox()
{
    for (TEnhancedImage *entry : std::as_const(ToolboxItems))
        delete entry;
    ToolboxItems.clear();
    delete imgSelected;
    delete imgHover;

    // True on the first run only. A second pass through this block would install another set of
    // widgets and replace the panel's content.
    if (!pnlSelectItem) {
        auto *frame = new QWidget(dpToolbox);
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        pnlSelectItem = Named(new QWidget(frame), "pnlSelectItem");
        auto *scroll = Named(new QScrollArea(frame), "sbToolbox");
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the scroll area stretch sbToolbox to the viewport's width; the minimum height set
        // further down is what makes it scroll.
        scroll->setWidgetResizable(true);
        sbToolbox = new QWidget;
        // The scroll area takes ownership and puts sbToolbox under its viewport, which is why
        // sbToolboxResize goes up two parents to find the scroll area.
        scroll->setWidget(sbToolbox);
        layout->addWidget(pnlSelectItem);
        layout->addWidget(scroll, 1);
        delete dpToolbox->widget();
        dpToolbox->setWidget(frame);
        pnlSelectItem->installEventFilter(this);
        scroll->viewport()->installEventFilter(this);
    }
    // The marks lie behind the entries: made first.
    auto makeMark = [this](const char *name) {
        auto *mark = new TEnhancedImage(nullptr);
        mark->setObjectName(QLatin1String(name));
        mark->AllowDrag = false;
        mark->SetParent(sbToolbox);
        // Hidden until PlaceToolboxMark or a hover puts the mark on an entry.
        mark->SetVisible(false);
        return mark;
    };
    imgSelected = makeMark("imgSelected");
    imgHover = makeMark("imgHover");

    int top = kFirstEntryTop;
    for (const TToolboxEntry &row : kToolboxEntries) {
        TEnhancedImage *entry = AddToolboxItem(TranslateText(QLatin1String(row.Name)), row.Kind);
        entry->SetTop(top);
        top += kEntrySpacing;
        // The selection tool sits above the scroll area and so stays in view while the others
        // scroll. Its panel is 50 high: 10 above the entry, 30 for it and 10 below. The count
        // restarts at 10 for the entries of the scrolled part.
        if (row.Kind == tkSelection) {
            entry->SetParent(pnlSelectItem);
            pnlSelectItem->setFixedHeight(kEntryHeight + 20);
            top = kFirstEntryTop;
        }
    }
    // One step past the last entry: nine scrolled entries give 10 + 9 * 40 = 370. sbToolboxResize
    // compares this height with the viewport's to see whether everything fits.
    sbToolbox->setMinimumHeight(top);
    TSharedRegistry &registry = SharedRegistry();
    // Set on every build, since a rebuild has deleted the entries these pointers held before.
    registry.ToolboxImageItem = ToolboxItem(tkImage);
    registry.ToolboxLabelItem = ToolboxItem(tkLabel);
    registry.ToolboxFieldItem = ToolboxItem(tkField);
    sbToolboxResize();
    // Goes through the same path as a left click, so action, mark, palette and drawing tool agree
    // from the start.
    SelectToolboxItem(ToolboxItem(tkSelection), mbLeft);
}

// Makes one entry for the kind and wires its mouse handlers. It lands at the top of sbToolbox; the
// caller sets its vertical place and may move it to another parent.
TEnhancedImage *TElementInsertion::AddToolboxItem(const QString &name, int kind)
{
    auto *entry = new TEnhancedImage(nullptr);
    entry->setObjectName(QStringLiteral("tbi%1").arg(kind));
    entry->Tag = kind;
    entry->ImageIndex = kind;
    entry->ElementKind = QString::number(kind);
    // More than a hint: sbToolboxResize draws this text as the entry's caption, and
    // PlaceToolboxMark copies it to the mark.
    entry->setToolTip(name);
    entry->setStatusTip(name);
    entry->SetParent(sbToolbox);
    // A first size only, which sbToolboxResize replaces. 13 pixels stay free on the left and on
    // the right, hence the 26, and the width never falls below 40.
    entry->SetBounds(13, 0, std::max(40, sbToolbox->width() - 26), kEntryHeight);
    entry->OnMouseDown = [this](TControl *sender, TMouseButton button, TShiftState, int, int) {
        SelectToolboxItem(static_cast<TEnhancedImage *>(sender), button);
    };
    entry->OnMouseEnter = [this](TEnhancedImage *sender) { HoverToolboxItemEnter(sender); };
    entry->OnMouseLeave = [this](TEnhancedImage *sender) { HoverToolboxItemLeave(sender); };
    // The list is what ToolboxItem searches and what the next BuildToolbox deletes from.
    ToolboxItems << entry;
    return entry;
}

// Finds an entry by its Tag. Null for a kind without an entry; SelectToolboxItem and
// PlaceToolboxMark accept that and do nothing.
TEnhancedImage *TElementInsertion::ToolboxItem(int kind) const
{
    for (TEnhancedImage *entry : ToolboxItems)
        if (entry->Tag == kind)
            return entry;
    return nullptr;
}

QAction *TElementInsertion::ToolboxAction(int kind) const
{
    // The range is checked before the table is read, so callers may pass a cell number plus one
    // without checking it first.
    return kind >= 0 && kind < tkKindCount ? Core().Action(QLatin1String(kToolRows[kind].ToolAction)) : nullptr;
}

// Sizes the entries and both marks to the panel and redraws their pictures. Runs when a watched
// widget is resized or shown, after each build and whenever PlaceToolboxMark moves a mark.
// Vertical positions are kept as they are.
void TElementInsertion::sbToolboxResize()
{
    // The pictures are drawn for the panel as it shows: a hidden panel (as
    // at start-up) draws none until it shows.
    if (!sbToolbox || !sbToolbox->isVisible())
        return;
    auto *scroll =
        qobject_cast<QScrollArea *>(sbToolbox->parentWidget() ? sbToolbox->parentWidget()->parentWidget() : nullptr);
    const int width = scroll ? scroll->viewport()->width() : sbToolbox->width();
    const bool fits = !scroll || scroll->viewport()->height() >= sbToolbox->minimumHeight();
    const int scrollBar = fits ? 0 : Core().Window()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QFont font(QStringLiteral("MS Sans Serif"), 8);
    const QPalette &colours = Core().Window()->palette();
    for (TEnhancedImage *entry : std::as_const(ToolboxItems)) {
        const bool selection = entry->Tag == tkSelection;
        // The selection entry is measured by its own panel, the others by the viewport. With a
        // viewport 200 wide and no scroll bar needed, an entry gets 200 - 26 = 174.
        const int entryWidth = std::max(40, selection ? pnlSelectItem->width() - 20 : width - 26 - scrollBar);
        entry->SetBounds(13, entry->Top(), entryWidth, kEntryHeight);
        // The picture: the kind's image and the name beside it.
        QImage picture(entryWidth, kEntryHeight, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        const QPixmap image = ilToolbox.value(entry->Tag).pixmap(16, 16);
        // Centres the image: 16 pixels high in an entry of 30 gives 7. The caption starts at the
        // same height, 13 pixels to the right of the image's width.
        const int offset = (kEntryHeight - image.height()) / 2;
        painter.drawPixmap(5, offset, image);
        painter.setFont(font);
        painter.setPen(colours.color(QPalette::WindowText));
        painter.drawText(QRect(image.width() + 13, offset, entryWidth, kEntryHeight - offset),
                         Qt::AlignLeft | Qt::AlignTop, entry->toolTip());
        painter.end();
        entry->Picture = picture;
        entry->update();
    }
    // The marks: raised for the hovered entry, sunken for the chosen one.
    for (TEnhancedImage *mark : {imgSelected, imgHover}) {
        if (!mark)
            continue;
        // A mark may be under either parent, so its width follows the one it is in now.
        const bool inPanel = mark->parentWidget() == pnlSelectItem;
        // 7 pixels stay free on each side, 6 fewer than beside an entry, so the mark shows around
        // it.
        const int markWidth = std::max(20, (inPanel ? pnlSelectItem->width() : width - scrollBar) - 14);
        QImage picture(markWidth, kMarkHeight, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colours.color(QPalette::Button));
        QPainter painter(&picture);
        const QColor light = colours.color(QPalette::Light);
        const QColor shadow = colours.color(QPalette::Dark);
        const bool sunken = mark == imgSelected;
        // Light on the top and left edges makes the mark look raised, shadow there makes it look
        // sunken; the bottom and right edges take the other colour.
        painter.setPen(sunken ? shadow : light);
        painter.drawLine(0, 0, markWidth - 1, 0);
        painter.drawLine(0, 0, 0, kMarkHeight - 1);
        painter.setPen(sunken ? light : shadow);
        painter.drawLine(markWidth - 1, 0, markWidth - 1, kMarkHeight - 1);
        painter.drawLine(0, kMarkHeight - 1, markWidth - 1, kMarkHeight - 1);
        painter.end();
        mark->Picture = picture;
        mark->SetBounds(7, mark->Top(), markWidth, kMarkHeight);
        // Keeps the mark behind the entries, whose pictures have a transparent ground and let it
        // show through.
        mark->lower();
    }
}

// Puts a mark behind an entry and shows it. Either pointer may be null, which happens when a tool
// is checked before its entry exists.
void TElementInsertion::PlaceToolboxMark(TEnhancedImage *mark, TEnhancedImage *entry)
{
    if (!mark || !entry)
        return;
    // The selection tool lies in another panel than the rest, and the mark's position counts from
    // its parent, so the mark has to move over first.
    if (mark->parentWidget() != entry->parentWidget())
        mark->SetParent(entry->parentWidget());
    mark->SetTop(entry->Top() - 3);
    mark->SetVisible(true);
    mark->lower();
    if (mark == imgSelected) {
        // HoverToolboxItemEnter compares against this Tag to leave the chosen entry without a
        // hover mark.
        mark->Tag = entry->Tag;
        mark->setToolTip(entry->toolTip());
        if (imgHover)
            imgHover->SetVisible(false);
    }
    // The two panels can differ in width, so the mark's picture is drawn again for the place it
    // has now.
    sbToolboxResize();
}

// The common end of a click on an entry, a tool action and a palette cell. Other buttons than the
// left and a null entry change nothing.
void TElementInsertion::SelectToolboxItem(TEnhancedImage *entry, TMouseButton button)
{
    if (!entry || button != mbLeft)
        return;
    QAction *tool = ToolboxAction(entry->Tag);
    if (!tool)
        return;
    tool->setChecked(true);
    // setChecked emits toggled only when the state changes. After a rebuild the selection tool may
    // be checked already, and then this call is what places the new mark.
    PlaceToolboxMark(imgSelected, entry);
    if (entry->Tag == tkSelection && palToolbox)
        palToolbox->SetSelectedCell(-1);
    // Read after the check above, so it reflects the new tool: line and ellipse have shapes of
    // their own, every other tool uses the rectangle.
    const int shape = Core().Action(CommandName::acToolLine)->isChecked()     ? dsLine
                      : Core().Action(CommandName::acToolElipse)->isChecked() ? dsOval
                                                                              : dsSolidRect;
    // Goes to all open reports, not just the active one, so switching between them keeps the tool.
    for (TQVReport *report : OpenReports())
        report->SetDrawingTool(shape);
    if (entry->Tag == tkSelection)
        SharedRegistry().BandSelectedByEscape = false;
}

void TElementInsertion::HoverToolboxItemEnter(TEnhancedImage *entry)
{
    if (!entry || !imgSelected || entry->Tag == imgSelected->Tag)
        return;
    if (imgHover->parentWidget() != entry->parentWidget())
        imgHover->SetParent(entry->parentWidget());
    imgHover->SetTop(entry->Top() - 3);
    imgHover->SetVisible(true);
    imgHover->lower();
}

void TElementInsertion::HoverToolboxItemLeave(TEnhancedImage *)
{
    if (imgHover)
        imgHover->SetVisible(false);
}

void TElementInsertion::ToolboxItemExecute(QAction *action)
{
    // An action reaches the same code as a click on its entry; the kind property set in
    // ConnectToolbox leads from one to the other.
    if (TEnhancedImage *entry = ToolboxItem(action->property(kKindProperty).toInt()))
        SelectToolboxItem(entry, mbLeft);
    // Read after the selection above has updated the checks. There may be no surface handle, for
    // which the cursor is skipped.
    if (TStretchHandle *handle = Areas().Surface->shReport)
        handle->SetDefaultCursor(Core().Action(CommandName::acToolSelection)->isChecked() ? crCross : crDefault);
    SharedRegistry().BandSelectedByEscape = false;
}

bool TElementInsertion::eventFilter(QObject *, QEvent *event)
{
    // Watched: the panel of the selection tool and the viewport of the
    // other entries.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        sbToolboxResize();
    // False lets the event go on to the watched widget, which still has to lay itself out.
    return false;
}

void TElementInsertion::tbToolBoxPaletteDockChanging()
{
    // Docked at the top or the bottom a toolbar lies across the window.
    const QToolBar *toolbar = tbToolBoxPalette;
    // A floating toolbar can still report a horizontal orientation, so floating is tested as well
    // and gets the two-by-five grid.
    const bool across = !toolbar->isFloating() && toolbar->orientation() == Qt::Horizontal;
    if (across)
        palToolbox->SetGrid(10, 1);
    else
        palToolbox->SetGrid(2, 5);
}

} // namespace qv
