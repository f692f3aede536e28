// The main window's alignment commands: the four palettes of the "Align
// Palette" toolbar, the Alignment menu, the Align to Band switch, and the
// command that lines the selection up, sizes it alike or spaces it evenly
// (the arithmetic is u_Alignment's) and records it as one undo group.

#include "u_AlignmentCommands.h"

#include "u_CommandNames.h"
#include "u_MainWindowControls.h"
#include "u_PropertyInspector.h"
#include "u_SurfaceEditing.h"
#include "u_ToolbarParts.h"

#include "FormQVReportBase.h"
#include "Handles.h"
#include "u_Alignment.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_MenuImages.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SelectionHelpers.h"
#include "u_ToolPalette.h"
#include "u_UndoJournal.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <map>

namespace qv {

namespace {

// The operations' captions, by operation.
const char *const kAlignmentCaptions[] = {"Align Left Edges",
                                          "Align Vertical Centers",
                                          "Align Right Edges",
                                          "Align Top Edges",
                                          "Align Horizontal Centers",
                                          "Align Bottom Edges",
                                          "Same Widths",
                                          "Same Heights",
                                          "Same Heights and Widths",
                                          "Space Equally, Vertically",
                                          "Space Equally, Horizontally"};
// The count, eleven, sizes the glyph table and bounds the loops that make the images and the menu
// items. The palettes in Connect cover the same range by their own figures, 3 + 3 + 3 + 2, so a
// new operation needs a caption, a glyph and a palette cell together. The order is fixed as well:
// acAlignmentExecute casts the index straight to TAlignmentKind.
constexpr int kAlignmentCount = int(std::size(kAlignmentCaptions));

// An index outside the table gives an empty string instead of reading past it: offset 9 with
// column 2 makes 11, one beyond the last operation. The text is translated on each call, so a menu
// filled again picks up the display language of that moment.
QString AlignmentCaption(int index)
{
    return index >= 0 && index < kAlignmentCount ? TranslateText(QString::fromUtf8(kAlignmentCaptions[index]))
                                                 : QString();
}

// The picture of an operation: the line the boxes meet on, where there is
// one, and the boxes as the operation leaves them.
QIcon AlignmentGlyph(int index)
{
    // Coordinates run from 0 to 15. A null QLine stands for an operation without a meeting line
    // and a null QRect for an unused box; the drawing below skips both.
    struct TGlyph
    {
        QLine Line;
        std::array<QRect, 3> Boxes;
    };
    // One row per operation, in the order of the captions: six with a line and two boxes, three
    // with two boxes alone, and the two spacing operations with three boxes.
    static const TGlyph glyphs[kAlignmentCount] = {
        {QLine(1, 0, 1, 15), {QRect(3, 3, 11, 4), QRect(3, 9, 7, 4), QRect()}},
        {QLine(8, 0, 8, 15), {QRect(2, 3, 12, 4), QRect(5, 9, 6, 4), QRect()}},
        {QLine(14, 0, 14, 15), {QRect(2, 3, 11, 4), QRect(6, 9, 7, 4), QRect()}},
        {QLine(0, 1, 15, 1), {QRect(3, 3, 4, 11), QRect(9, 3, 4, 7), QRect()}},
        {QLine(0, 8, 15, 8), {QRect(3, 2, 4, 12), QRect(9, 5, 4, 6), QRect()}},
        {QLine(0, 14, 15, 14), {QRect(3, 2, 4, 11), QRect(9, 6, 4, 7), QRect()}},
        {QLine(), {QRect(2, 2, 12, 4), QRect(2, 9, 12, 4), QRect()}},
        {QLine(), {QRect(2, 2, 4, 12), QRect(9, 2, 4, 12), QRect()}},
        {QLine(), {QRect(1, 1, 6, 6), QRect(9, 9, 6, 6), QRect()}},
        {QLine(), {QRect(3, 1, 10, 3), QRect(3, 6, 10, 3), QRect(3, 11, 10, 3)}},
        {QLine(), {QRect(1, 3, 3, 10), QRect(6, 3, 3, 10), QRect(11, 3, 3, 10)}},
    };
    // The index is not checked here, so a caller must pass 0 to 10. The table is static, so the
    // reference the lambda captures stays valid whenever the picture is drawn.
    const TGlyph &glyph = glyphs[index];
    return DrawnImage([&glyph](QPainter &painter, const TIconInks &inks) {
        // Whole pixels: the boxes' edges stay sharp.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(inks.Ink);
        painter.setBrush(inks.Pale);
        // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and
        // height, hence the shrinking: the box 11 by 4 is passed as 10 by 3 and fills exactly 11
        // by 4.
        for (const QRect &box : glyph.Boxes)
            if (!box.isNull())
                painter.drawRect(box.adjusted(0, 0, -1, -1));
        // Drawn after the boxes, because in the two centre pictures the line crosses them and
        // would otherwise be covered.
        if (!glyph.Line.isNull()) {
            painter.setPen(inks.Red);
            painter.drawLine(glyph.Line);
        }
    });
}

// What the arithmetic needs of every selected element, in selection order:
// its rectangle, its lock, its element group's bounds and its own band's size, the
// height taken in points times the zoom so that the result does not depend
// on the zoom.
std::vector<TAlignItem> AlignItemsOf(const std::vector<TReportComponent *> &elements, int zoom)
{
    std::vector<TAlignItem> items;
    items.reserve(elements.size());
    // Each group's bounds from one pass over its band.
    std::map<TReportBand *, std::map<int, QRect>> groupBounds;
    // This pass only registers the groups that the selection touches. The next one unites the
    // rectangles of all their members, selected or not: members at (0, 0) and (20, 5), each 10 by
    // 10, give bounds of 30 by 15. Ungrouped elements have a negative id, which is never
    // registered and so never found. Groups are kept per band, so equal ids in two bands do not
    // mix.
    for (const TReportComponent *element : elements)
        if (TReportBand *band = SurfaceBandOf(element); band && element->ElementGroupId() >= 0)
            groupBounds[band][element->ElementGroupId()] = QRect();
    for (auto &[band, groups] : groupBounds)
        for (const TReportComponent *member : band->Elements())
            if (const auto found = groups.find(member->ElementGroupId()); found != groups.end())
                found->second |= member->geometry();
    // One item per element, with none left out, even for an element without a band:
    // acAlignmentExecute pairs items, results and elements by index.
    for (const TReportComponent *element : elements) {
        TAlignItem item;
        item.Rect = element->geometry();
        item.Locked = element->Locked();
        if (TReportBand *band = SurfaceBandOf(element)) {
            item.BandWidth = band->Width();
            item.BandHeight = band->BandHeight() * zoom;
            if (element->ElementGroupId() >= 0) {
                item.Group = element->ElementGroupId();
                item.GroupBounds = groupBounds[band][item.Group];
            }
        }
        items.push_back(item);
    }
    return items;
}

} // namespace

// Leaves the palettes to Connect, which finds the second label by its object name and inserts them
// before it. This must therefore run before Connect.
QToolBar *TAlignmentCommands::CreateToolbar(QWidget *parent)
{
    tbAlignment = Named(new QToolBar(QStringLiteral("Align Palette"), parent), "tbAlignment");
    AddToolbarLabel(tbAlignment, "lblAlignment", "Alignment");
    AddToolbarLabel(tbAlignment, "lblAlignToBand", "Align to Band");
    AddToolbarCommands(tbAlignment, Core(), {CommandName::acAlignToStage});
    return tbAlignment;
}

QToolBar *TAlignmentCommands::CreatePositionToolbar(QWidget *parent)
{
    tbPosition = Named(new QToolBar(QStringLiteral("Position"), parent), "tbPosition");
    AddToolbarLabel(tbPosition, "lblPosition", "Position");
    AddToolbarCommands(tbPosition, Core(), {CommandName::acLockUnlock});
    return tbPosition;
}

QMenu *TAlignmentCommands::CreateMenu(QWidget *parent)
{
    groupAlignment = Named(new QMenu(QStringLiteral("&Alignment"), parent), "groupAlignment");
    return groupAlignment;
}

// Needs the toolbar from CreateToolbar and must come before FillAlignmentMenu, which takes its
// icons from the image list filled here. It is meant to run once, since each call inserts another
// set of palettes.
void TAlignmentCommands::Connect()
{
    ilAlignment = Named(new TImageList(Core().Window()), "ilAlignment");
    QList<QIcon> images;
    for (int index = 0; index < kAlignmentCount; ++index)
        images << ilAlignment->Icon(ilAlignment->Add(AlignmentGlyph(index)));

    // The palettes stand between the toolbar's two labels.
    const auto *bandLabel = tbAlignment->findChild<QLabel *>(QStringLiteral("lblAlignToBand"));
    // Every palette goes in before this same action, so they end up in the order of the table. If
    // the label were not found, the null action would make Qt append them at the end instead.
    QAction *before = nullptr;
    for (QAction *item : tbAlignment->actions())
        if (tbAlignment->widgetForAction(item) == bandLabel)
            before = item;
    // ImageOffset is both the palette's first image and its first operation, so cell and operation
    // differ by that offset alone: column 1 of palAlignSpace is 9 + 1 = 10, "Space Equally,
    // Horizontally".
    struct TPaletteRow
    {
        const char *Name;
        int Columns;
        int ImageOffset;
    };
    static const TPaletteRow palettes[] = {
        {"palAlignHorizontal", 3, 0}, {"palAlignVertical", 3, 3}, {"palAlignResize", 3, 6}, {"palAlignSpace", 2, 9}};
    for (const TPaletteRow &row : palettes) {
        if (row.ImageOffset > 0)
            tbAlignment->insertSeparator(before);
        auto *palette = Named(new TToolPalette(tbAlignment), row.Name);
        palette->OnGetCellHint = [this](TToolPalette *sender, int cell, QString &hint) {
            hint = AlignPaletteCellHint(sender, cell);
        };
        palette->OnCellClick = [this](TToolPalette *sender, int cell) { AlignPalletteCellClick(sender, cell); };
        palette->SetImages(images);
        palette->SetImageOffset(row.ImageOffset);
        palette->SetGrid(row.Columns, 1);
        // EnableAlignmentItems reaches only the menu's items, so it does not switch the palettes
        // on.
        palette->setEnabled(false);
        tbAlignment->insertWidget(before, palette);
    }

    QAction *alignment = Core().Action(CommandName::acAlignment);
    // Operation 0 gives acAlignmentExecute a valid kind even if the action is triggered before a
    // palette or menu item has been used. The action must also stay enabled, because trigger() on
    // a disabled QAction runs nothing and RunAlignment depends on it.
    alignment->setData(0);
    alignment->setEnabled(true);
    Core().ConnectCommand(alignment, [this] { acAlignmentExecute(); });
    Core().ConnectCommand(Core().Action(CommandName::acAlignToStage), [this] { acAlignToStageExecute(); });
    connect(Areas().Surface, &TSurfaceEditing::alignmentAllowed, this, &TAlignmentCommands::EnableAlignmentItems);
}

// Finds the items by the names FillAlignmentMenu gives them and stops at the first gap, so a menu
// not yet filled is simply left alone. Items 0 to 2 follow horizontal, 3 to 5 vertical, and 6 to
// 10 resize, which thus governs the spacing operations too.
void TAlignmentCommands::EnableAlignmentItems(bool horizontal, bool vertical, bool resize)
{
    for (int index = 0;; ++index) {
        auto *item = groupAlignment->findChild<QAction *>(QStringLiteral("miAlignment%1").arg(index));
        if (!item)
            break;
        item->setEnabled(index < 3 ? horizontal : index < 6 ? vertical : resize);
    }
}

void TAlignmentCommands::FillAlignmentMenu()
{
    // Deletes the items the menu owns, which frees their object names for the new ones;
    // EnableAlignmentItems would otherwise find the old item first.
    groupAlignment->clear();
    for (int index = 0; index < kAlignmentCount; ++index) {
        QAction *item = groupAlignment->addAction(ilAlignment->Icon(index), AlignmentCaption(index));
        item->setObjectName(QStringLiteral("miAlignment%1").arg(index));
        item->setStatusTip(item->text());
        item->setProperty("imageIndex", index);
        // Stays off until the surface next emits alignmentAllowed, so after a refill the items do
        // not reflect the selection until then.
        item->setEnabled(false);
        Core().ConnectCommand(item, [this, index] { RunAlignment(index); });
    }
    groupAlignment->addSeparator();
    groupAlignment->addAction(Core().Action(CommandName::acAlignToStage));
    // The selection's context menu offers it beside the stacking commands.
    auto *submenu = Named(new QAction(TranslateText(QStringLiteral("Alig&nment")), Areas().Surface->pmStretchHandle),
                          "pmiAlignment");
    // The same QMenu that CreateMenu returned, not a copy: its items, with their enabled state,
    // serve both places.
    submenu->setMenu(groupAlignment);
    Areas().Surface->pmStretchHandle->insertAction(Core().Action(CommandName::acBringToFront), submenu);
    // The palettes' hints in the display language.
    for (auto *palette : tbAlignment->findChildren<TToolPalette *>())
        palette->RefreshCells();
}

void TAlignmentCommands::AlignPalletteCellClick(TToolPalette *palette, int column)
{
    // The cells run a command: none stays chosen.
    palette->SetSelectedCell(-1);
    // In palAlignResize, with offset 6, column 2 runs operation 8, "Same Heights and Widths".
    RunAlignment(palette->ImageOffset() + column);
}

QString TAlignmentCommands::AlignPaletteCellHint(const TToolPalette *palette, int column) const
{
    return AlignmentCaption(palette->ImageOffset() + column);
}

void TAlignmentCommands::RunAlignment(int index)
{
    QAction *alignment = Core().Action(CommandName::acAlignment);
    // The operation travels in the action's data, from which acAlignmentExecute reads it, so it
    // must be set before trigger(). It stays there afterwards: triggering acAlignment directly
    // repeats the last operation, and its caption says which one that is.
    alignment->setData(index);
    alignment->setText(AlignmentCaption(index));
    alignment->setStatusTip(alignment->text());
    alignment->trigger();
}

// Moves nothing: acAlignmentExecute reads the check when an operation next runs. A missing handle
// counts as an empty selection.
void TAlignmentCommands::acAlignToStageExecute()
{
    Areas().Surface->UpdateActionStates(Areas().Surface->shReport && Areas().Surface->shReport->HasChildren(), false,
                                        Core().ActiveDocumentReport());
}

void TAlignmentCommands::acAlignmentExecute()
{
    TStretchHandle *handle = Areas().Surface->shReport;
    if (!handle)
        return;
    // The first element's report stands for the whole selection: it supplies the zoom and receives
    // the undo group. With no selection or no report the method leaves before a group is opened.
    const std::vector<TReportComponent *> elements = SelectedElements(*handle);
    TQVReport *report = elements.empty() ? nullptr : FindOwnerReport(elements.front());
    if (!report)
        return;
    const auto kind = TAlignmentKind(Core().Action(CommandName::acAlignment)->data().toInt());
    // All rectangles are read and all results computed before the first element moves, so no
    // element is placed by another's new position. The result must hold one rectangle per item,
    // because the loop below indexes both by i.
    const std::vector<TAlignItem> items = AlignItemsOf(elements, report->Zoom());
    const std::vector<QRect> placed =
        ApplyAlignment(kind, items, Core().Action(CommandName::acAlignToStage)->isChecked());

    report->BeginUndoGroup(TranslateText(QStringLiteral("Apply Alignment")));
    {
        // Declared first, so destroyed last: the two holds below end before the group closes, and
        // the group closes even if a step in between throws.
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        const TUpdatingElements updating;
        const TInspectorFillHold fillOnce;
        // Copied before DetachAll so that the loop at the end can attach the same controls again
        // in the same order.
        const std::vector<TControl *> children = handle->Children();
        handle->DetachAll(true);
        // The bands touched, each once. A band is noted before the check for unmoved elements, so
        // it is asked to grow even if nothing in it moved, and only after all moves, when the
        // final positions are known.
        std::vector<TReportBand *> bands;
        for (size_t i = 0; i < elements.size(); ++i) {
            TReportComponent *element = elements[i];
            if (TReportBand *band = SurfaceBandOf(element);
                band && std::find(bands.begin(), bands.end(), band) == bands.end())
                bands.push_back(band);
            // An element already in place gets no SetBounds and stores no properties. When that is
            // the primary one, the refresh of the inspector after the block still covers it.
            if (placed[i] == items[i].Rect)
                continue;
            element->SetBounds(placed[i].x(), placed[i].y(), placed[i].width(), placed[i].height());
            // The inspector and the formatting toolbar show the primary one.
            StoreElementProperties(element, true, i == 0);
        }
        // Each band writes its own "height" record as it grows.
        for (TReportBand *band : bands)
            band->GrowToFitElements(false);
        for (TControl *child : children)
            handle->Attach(child, true);
    }
    // Outside the block on purpose: the inspector hold has ended and the undo group is closed, so
    // both refreshes see the finished state.
    Areas().Inspector->RefreshValues();
    RefreshUndoState(report);
}

} // namespace qv
