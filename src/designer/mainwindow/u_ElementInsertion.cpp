// The main window's part in making elements: the toolbox and its palette,
// an element made where a tool is clicked or dropped, drawing one with the
// rubber band (and picking elements with it), the Insert commands, the
// field chooser, the quick fields, the page-break toggles of the Report
// menu and the fields panel's drag settings.

#include "FormMain.h"

#include "DragSelect.h"
#include "FormQVItemChooser.h"
#include "FormQuickDateFormat.h"
#include "Handles.h"
#include "OKDialog.h"
#include "u_Geometry.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_MenuImages.h"
#include "u_Modal.h"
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
#include "u_ToolPalette.h"
#include "u_UndoJournal.h"
#include "u_VirtualVCLDragTree.h"
#include "u_Zoom.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace qv {

namespace {

// Element kinds as the toolbox, the palette and the Insert commands number
// them.
enum TToolKind {
    tkSelection = 0,
    tkImage,
    tkRectangle,
    tkLabel,
    tkEllipse,
    tkField,
    tkLine,
    tkSubReport,
    tkChart,
    tkPageBreak,
    tkDynamicArea,
    tkContainer,
    tkCrossTab,
    tkKindCount
};

struct TToolRow
{
    const char *ToolAction;
    const char *InsertAction; // none for the selection tool
};

// By kind.
constexpr TToolRow kToolRows[tkKindCount] = {
    {"acToolSelection", nullptr},
    {"acToolImage", "acInsertImage"},
    {"acToolRectangle", "acInsertRectangle"},
    {"acToolStaticText", "acInsertLabel"},
    {"acToolElipse", "acInsertElipse"},
    {"acToolText", "acInsertField"},
    {"acToolLine", "acInsertLine"},
    {"acToolSubReport", "acInsertSubReport"},
    {"acToolGraph", "acInsertGraph"},
    {"acToolPageBreak", "acInsertPageBreak"},
    {"acToolDynamicArea", "acInsertDynamicArea"},
    {"acToolContainer", "acInsertContainer"},
    {"acToolCrossTab", "acInsertCrossTab"},
};

// The toolbox's entries, top to bottom.
struct TToolboxEntry
{
    const char *Name;
    int Kind;
};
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

constexpr int kEntryHeight = 30;
constexpr int kEntrySpacing = 40;
constexpr int kFirstEntryTop = 10;
constexpr int kMarkHeight = 36;
constexpr char kKindProperty[] = "tag";

// The picture of an element kind.
void PaintToolImage(QPainter &painter, int kind)
{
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
        painter.fillPath(arrow, Qt::white);
        painter.drawPath(arrow);
        break;
    }
    case tkImage:
        painter.drawRect(1, 2, 14, 12);
        painter.setBrush(QColor(80, 150, 80));
        painter.drawPolygon(QPolygon({QPoint(2, 13), QPoint(7, 6), QPoint(10, 10), QPoint(12, 8), QPoint(14, 13)}));
        break;
    case tkRectangle:
        painter.setBrush(QColor(220, 230, 245));
        painter.drawRect(2, 3, 12, 10);
        break;
    case tkLabel:
    case tkField: {
        QFont font = painter.font();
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
        painter.setBrush(QColor(220, 230, 245));
        painter.drawEllipse(1, 3, 14, 10);
        break;
    case tkLine:
        painter.drawLine(2, 2, 14, 14);
        break;
    case tkSubReport:
        painter.drawRect(1, 1, 10, 12);
        painter.setBrush(Qt::white);
        painter.drawRect(5, 4, 10, 11);
        break;
    case tkChart:
        painter.setBrush(QColor(90, 130, 200));
        painter.drawRect(2, 9, 3, 6);
        painter.drawRect(7, 4, 3, 11);
        painter.drawRect(12, 7, 3, 8);
        break;
    case tkPageBreak:
        painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
        painter.drawLine(0, 8, 15, 8);
        break;
    default:
        painter.drawRect(2, 2, 12, 12);
        painter.drawLine(2, 8, 14, 8);
        painter.drawLine(8, 2, 8, 14);
        break;
    }
}

// Whether two rectangles meet; touching edges count.
bool RectanglesMeet(const TRect &a, const TRect &b)
{
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// The segment a line element draws, in the coordinates its bounds are given in.
TSegment LineSegment(const TReportLine *line, const TRect &bounds)
{
    if (line->Shape() == gstLineTopDown)
        return {bounds.Left, bounds.Top, bounds.Right, bounds.Bottom};
    return {bounds.Left, bounds.Bottom, bounds.Right, bounds.Top};
}

// Whether the rubber band picks the line: its box lies inside the band, or
// its segment meets one of the band's edges.
bool RubberBandPicksLine(const TReportLine *line, const TRect &bounds, const TRect &band)
{
    if (bounds.Left >= band.Left && bounds.Right <= band.Right && bounds.Top >= band.Top &&
        bounds.Bottom <= band.Bottom)
        return true;
    const TSegment segment = LineSegment(line, bounds);
    const TSegment edges[] = {{band.Left, band.Top, band.Right, band.Top},
                              {band.Right, band.Top, band.Right, band.Bottom},
                              {band.Left, band.Bottom, band.Right, band.Bottom},
                              {band.Left, band.Top, band.Left, band.Bottom}};
    return std::any_of(std::begin(edges), std::end(edges),
                       [&](const TSegment &edge) { return SegmentsIntersect(segment, edge); });
}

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
    auto add = [&](int kind, const QString &prefix) {
        if (const TReportElementList *list = report->GetElementList(kind))
            for (const auto &element : *list)
                items << prefix + OwnAttributeValue(element.get(), QStringLiteral("name"));
    };
    add(rkField, QStringLiteral("query."));
    add(rkVariable, QStringLiteral("calc."));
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
    return QLatin1Char('"') + TranslateText(QLatin1String(words)) + QStringLiteral(" \" & calc.PAGE_NUMBER");
}

} // namespace

// ---------------------------------------------------------------------------
// The toolbox

void TfrmQVReportBuilder::ConnectElementInsertion()
{
    for (int kind = 0; kind < tkKindCount; ++kind)
        ilToolbox << DrawnImage([kind](QPainter &painter) { PaintToolImage(painter, kind); });

    auto *tools = new QActionGroup(this);
    for (int kind = 0; kind < tkKindCount; ++kind) {
        const TToolRow &row = kToolRows[kind];
        // The kinds' pictures follow the fixed menu images.
        const int image = ilMenuSmall->Add(ilToolbox[kind]);
        QAction *tool = Action(QLatin1String(row.ToolAction));
        SetActionImage(tool, image);
        tool->setProperty(kKindProperty, kind);
        if (kind <= tkPageBreak) {
            tool->setCheckable(true);
            tools->addAction(tool);
            tool->setEnabled(true);
            connect(tool, &QAction::triggered, this, [this, tool] { ToolboxItemExecute(tool); });
            // The chosen-tool mark follows the checked tool, however it was chosen.
            connect(tool, &QAction::toggled, this, [this, kind](bool on) {
                if (on)
                    PlaceToolboxMark(imgSelected, ToolboxItem(kind));
            });
        }
        if (!row.InsertAction)
            continue;
        QAction *insert = Action(QLatin1String(row.InsertAction));
        insert->setProperty(kKindProperty, kind);
        SetActionImage(insert, image);
        if (kind <= tkPageBreak) {
            ConnectCommand(row.InsertAction, [this, insert] { DoInsertItem(insert); })->setEnabled(true);
        }
    }

    auto command = [this](const char *name, std::function<void()> handler) {
        ConnectCommand(name, std::move(handler))->setEnabled(true);
    };
    UpdateReportActions = [this](bool clear, TQVReport *report) { RefreshReportActions(clear, report); };
    command("acQuickCurrentDate", [this] { acQuickCurrentDateExecute(); });
    command("acQuickPageXofY", [this] { acQuickPageXofYExecute(); });
    command("acQuickPageX", [this] { acQuickPageXExecute(); });
    command("acPageBreakHeader",
            [this] { TogglePageBreak(Action(QStringLiteral("acPageBreakHeader")), QStringLiteral("isTitleNewPage")); });
    command("acPageBreakFooter", [this] {
        TogglePageBreak(Action(QStringLiteral("acPageBreakFooter")), QStringLiteral("isSummaryNewPage"));
    });
    command("acDragLabel", [this] { SetFieldDragMode(0); });
    command("acDragField", [this] { SetFieldDragMode(1); });
    command("acDragBoth", [this] { SetFieldDragMode(2); });
    SetFieldDragMode(SharedRegistry().FieldDragMode);
    // The tree's drags start here, where a press on a field's text becomes one.
    vstAllFields->setDragEnabled(false);

    // The toolbar: "Select", the selection tool, "Controls", the palette of
    // the element kinds and the page-break tool.
    tbToolBoxPalette->clear();
    auto label = [this](const char *name, const char *text) {
        auto *shown = Named(new QLabel(QString::fromUtf8(text), tbToolBoxPalette), name);
        shown->setContentsMargins(4, 0, 4, 0);
        tbToolBoxPalette->addWidget(shown);
    };
    label("lblSelect", "Select");
    tbToolBoxPalette->addAction(Action(QStringLiteral("acToolSelection")));
    label("lblControls", "Controls");
    palToolbox = Named(new TToolPalette(tbToolBoxPalette), "palToolbox");
    palToolbox->SetImageOffset(1);
    palToolbox->SetImages(ilToolbox);
    palToolbox->OnGetCellHint = [this](TToolPalette *, int cell, QString &hint) {
        if (QAction *tool = ToolboxAction(cell + 1))
            hint = tool->statusTip();
    };
    palToolbox->OnCellClick = [this](TToolPalette *sender, int cell) {
        if (QAction *tool = ToolboxAction(cell + 1); tool && tool->isEnabled()) {
            ToolboxItemExecute(tool);
            sender->SetSelectedCell(cell);
        }
    };
    palToolbox->SetGrid(2, 4);
    tbToolBoxPalette->addWidget(palToolbox);
    tbToolBoxPalette->addAction(Action(QStringLiteral("acToolPageBreak")));
    connect(tbToolBoxPalette, &QToolBar::topLevelChanged, this, [this] { tbToolBoxPaletteDockChanging(); });
    connect(tbToolBoxPalette, &QToolBar::orientationChanged, this, [this] { tbToolBoxPaletteDockChanging(); });
    // The palette takes the shape of the dock it starts in; later docks change
    // the toolbar's orientation or float it.
    tbToolBoxPaletteDockChanging();

    BuildToolbox();
}

void TfrmQVReportBuilder::BuildToolbox()
{
    for (TEnhancedImage *entry : std::as_const(ToolboxItems))
        delete entry;
    ToolboxItems.clear();
    delete imgSelected;
    delete imgHover;

    if (!pnlSelectItem) {
        auto *frame = new QWidget(dpToolbox);
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        pnlSelectItem = Named(new QWidget(frame), "pnlSelectItem");
        auto *scroll = Named(new QScrollArea(frame), "sbToolbox");
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        sbToolbox = new QWidget;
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
        if (row.Kind == tkSelection) {
            entry->SetParent(pnlSelectItem);
            pnlSelectItem->setFixedHeight(kEntryHeight + 20);
            top = kFirstEntryTop;
        }
    }
    sbToolbox->setMinimumHeight(top);
    TSharedRegistry &registry = SharedRegistry();
    registry.ToolboxImageItem = ToolboxItem(tkImage);
    registry.ToolboxLabelItem = ToolboxItem(tkLabel);
    registry.ToolboxFieldItem = ToolboxItem(tkField);
    sbToolboxResize();
    SelectToolboxItem(ToolboxItem(tkSelection), mbLeft);
}

TEnhancedImage *TfrmQVReportBuilder::AddToolboxItem(const QString &name, int kind)
{
    auto *entry = new TEnhancedImage(nullptr);
    entry->setObjectName(QStringLiteral("tbi%1").arg(kind));
    entry->Tag = kind;
    entry->ImageIndex = kind;
    entry->ElementKind = QString::number(kind);
    entry->setToolTip(name);
    entry->setStatusTip(name);
    entry->SetParent(sbToolbox);
    entry->SetBounds(13, 0, std::max(40, sbToolbox->width() - 26), kEntryHeight);
    entry->OnMouseDown = [this](TControl *sender, TMouseButton button, TShiftState, int, int) {
        SelectToolboxItem(static_cast<TEnhancedImage *>(sender), button);
    };
    entry->OnMouseEnter = [this](TEnhancedImage *sender) { HoverToolboxItemEnter(sender); };
    entry->OnMouseLeave = [this](TEnhancedImage *sender) { HoverToolboxItemLeave(sender); };
    ToolboxItems << entry;
    return entry;
}

TEnhancedImage *TfrmQVReportBuilder::ToolboxItem(int kind) const
{
    for (TEnhancedImage *entry : ToolboxItems)
        if (entry->Tag == kind)
            return entry;
    return nullptr;
}

QAction *TfrmQVReportBuilder::ToolboxAction(int kind) const
{
    return kind >= 0 && kind < tkKindCount ? Action(QLatin1String(kToolRows[kind].ToolAction)) : nullptr;
}

void TfrmQVReportBuilder::sbToolboxResize()
{
    if (!sbToolbox)
        return;
    auto *scroll =
        qobject_cast<QScrollArea *>(sbToolbox->parentWidget() ? sbToolbox->parentWidget()->parentWidget() : nullptr);
    const int width = scroll ? scroll->viewport()->width() : sbToolbox->width();
    const bool fits = !scroll || scroll->viewport()->height() >= sbToolbox->minimumHeight();
    const int scrollBar = fits ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QFont font(QStringLiteral("MS Sans Serif"), 8);
    for (TEnhancedImage *entry : std::as_const(ToolboxItems)) {
        const bool selection = entry->Tag == tkSelection;
        const int entryWidth = std::max(40, selection ? pnlSelectItem->width() - 20 : width - 26 - scrollBar);
        entry->SetBounds(13, entry->Top(), entryWidth, kEntryHeight);
        // The picture: the kind's image and the name beside it.
        QImage picture(entryWidth, kEntryHeight, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        const QPixmap image = ilToolbox.value(entry->Tag).pixmap(16, 16);
        const int offset = (kEntryHeight - image.height()) / 2;
        painter.drawPixmap(5, offset, image);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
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
        const bool inPanel = mark->parentWidget() == pnlSelectItem;
        const int markWidth = std::max(20, (inPanel ? pnlSelectItem->width() : width - scrollBar) - 14);
        QImage picture(markWidth, kMarkHeight, QImage::Format_ARGB32_Premultiplied);
        picture.fill(palette().color(QPalette::Button));
        QPainter painter(&picture);
        const QColor light = palette().color(QPalette::Light);
        const QColor shadow = palette().color(QPalette::Dark);
        const bool sunken = mark == imgSelected;
        painter.setPen(sunken ? shadow : light);
        painter.drawLine(0, 0, markWidth - 1, 0);
        painter.drawLine(0, 0, 0, kMarkHeight - 1);
        painter.setPen(sunken ? light : shadow);
        painter.drawLine(markWidth - 1, 0, markWidth - 1, kMarkHeight - 1);
        painter.drawLine(0, kMarkHeight - 1, markWidth - 1, kMarkHeight - 1);
        painter.end();
        mark->Picture = picture;
        mark->SetBounds(7, mark->Top(), markWidth, kMarkHeight);
        mark->lower();
    }
}

void TfrmQVReportBuilder::PlaceToolboxMark(TEnhancedImage *mark, TEnhancedImage *entry)
{
    if (!mark || !entry)
        return;
    if (mark->parentWidget() != entry->parentWidget())
        mark->SetParent(entry->parentWidget());
    mark->SetTop(entry->Top() - 3);
    mark->SetVisible(true);
    mark->lower();
    if (mark == imgSelected) {
        mark->Tag = entry->Tag;
        mark->setToolTip(entry->toolTip());
        if (imgHover)
            imgHover->SetVisible(false);
    }
    sbToolboxResize();
}

void TfrmQVReportBuilder::SelectToolboxItem(TEnhancedImage *entry, TMouseButton button)
{
    if (!entry || button != mbLeft)
        return;
    QAction *tool = ToolboxAction(entry->Tag);
    if (!tool)
        return;
    tool->setChecked(true);
    PlaceToolboxMark(imgSelected, entry);
    if (entry->Tag == tkSelection && palToolbox)
        palToolbox->SetSelectedCell(-1);
    const int shape = Action(QStringLiteral("acToolLine"))->isChecked()     ? dsLine
                      : Action(QStringLiteral("acToolElipse"))->isChecked() ? dsOval
                                                                            : dsSolidRect;
    for (TQVReport *report : OpenReports())
        report->SetDrawingTool(shape);
    if (entry->Tag == tkSelection)
        SharedRegistry().BandSelectedByEscape = false;
}

void TfrmQVReportBuilder::HoverToolboxItemEnter(TEnhancedImage *entry)
{
    if (!entry || !imgSelected || entry->Tag == imgSelected->Tag)
        return;
    if (imgHover->parentWidget() != entry->parentWidget())
        imgHover->SetParent(entry->parentWidget());
    imgHover->SetTop(entry->Top() - 3);
    imgHover->SetVisible(true);
    imgHover->lower();
}

void TfrmQVReportBuilder::HoverToolboxItemLeave(TEnhancedImage *)
{
    if (imgHover)
        imgHover->SetVisible(false);
}

void TfrmQVReportBuilder::ToolboxItemExecute(QAction *action)
{
    if (TEnhancedImage *entry = ToolboxItem(action->property(kKindProperty).toInt()))
        SelectToolboxItem(entry, mbLeft);
    if (shReport)
        shReport->SetDefaultCursor(Action(QStringLiteral("acToolSelection"))->isChecked() ? crCross : crDefault);
    SharedRegistry().BandSelectedByEscape = false;
}

void TfrmQVReportBuilder::tbToolBoxPaletteDockChanging()
{
    // Docked at the top or the bottom a toolbar lies across the window.
    const bool across = !tbToolBoxPalette->isFloating() && tbToolBoxPalette->orientation() == Qt::Horizontal;
    if (across)
        palToolbox->SetGrid(10, 1);
    else
        palToolbox->SetGrid(2, 5);
}

// ---------------------------------------------------------------------------
// Making elements

TReportComponent *TfrmQVReportBuilder::CreateElementAt(TQVReport *report, TReportBand *band, TEnhancedImage *item,
                                                       int x, int y)
{
    TSharedRegistry &registry = SharedRegistry();
    if (std::exchange(registry.BandSelectedByEscape, false))
        return nullptr;
    InsertingField = false;
    const int kind = item ? item->Tag : tkSelection;
    QString expression;
    bool byDoubleClick = false;
    if (kind == tkField && report) {
        InsertingField = true;
        m_areas.Surface->IgnoreNextBandRelease = true;
        if (!QuickInserting) {
            shReport->DetachAll();
            if (!ChooseFieldExpression(report, expression, byDoubleClick)) {
                SelectToolboxItem(ToolboxItem(tkSelection), mbLeft);
                return nullptr;
            }
        }
    }
    if (!band)
        return nullptr;
    if (!report)
        report = band->Report();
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
        RescaleControl(report, element, 1, zoom);
        auto floorTo = [zoom](int value) { return value - ((value % zoom) + zoom) % zoom; };
        element->SetBounds(floorTo(at.x()), floorTo(at.y()), element->Width(), element->Height());
    }

    StoreElementProperties(element, true, false);
    if (RefillElementList)
        RefillElementList();
    m_areas.Surface->AttachStretchHandleMouseDown(element, Qt::LeftButton, Qt::NoModifier, 0, 0);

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
    if (kind == tkField && expression.isEmpty() && report) {
        const TUpdatingElements updating;
        const std::vector<TControl *> kept = shReport->Children();
        shReport->DetachAll(true);
        shReport->Attach(element, true);
        if (!QuickInserting)
            m_areas.Surface->shReportDblClick(element);
        shReport->DetachAll(true);
        for (TControl *child : kept)
            shReport->Attach(child, true);
    }
    if (byDoubleClick)
        m_areas.Surface->IgnoreNextBandRelease = true;
    if (shReport->HasChildren())
        shReport->setFocus();
    return element;
}

void TfrmQVReportBuilder::RubberBandDone(TDragSelect *sender, const TRect &rect)
{
    auto *report = dynamic_cast<TQVReport *>(sender->Owner());
    if (!report)
        return;
    TStretchHandle *handle = shReport;
    if (Action(QStringLiteral("acToolSelection"))->isChecked()) {
        {
            const TUpdatingElements updating;
            const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
            if (handle->HasChildren() && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
                vstProperties->CloseEditors();
                const TPostOnExitPause pause(*vstProperties);
                handle->DetachAll();
            }
            TRect picked = rect;
            if (picked.Width() == 0)
                picked.Right += 1;
            if (picked.Height() == 0)
                picked.Bottom += 1;
            QWidget *surface = sender->TargeTControl();
            for (int i = 0; i < report->BandCount(); ++i) {
                TReportBand *band = report->GetBand(i);
                if (!band->isVisible() || band->parentWidget() != surface)
                    continue;
                const TRect bounds = band->BoundsRect();
                if (!RectanglesMeet(bounds, picked))
                    continue;
                const TRect inBand{std::max(picked.Left, bounds.Left) - bounds.Left,
                                   std::max(picked.Top, bounds.Top) - bounds.Top,
                                   std::min(picked.Right, bounds.Right) - bounds.Left,
                                   std::min(picked.Bottom, bounds.Bottom) - bounds.Top};
                for (TReportComponent *element : band->Elements()) {
                    const TRect box = element->BoundsRect();
                    if (!RectanglesMeet(box, inBand))
                        continue;
                    if (const auto *line = qobject_cast<const TReportLine *>(element);
                        line && !RubberBandPicksLine(line, box, inBand))
                        continue;
                    handle->Attach(element, true);
                }
            }
        }
        TReportBand *pointed = nullptr;
        if (QWidget *surface = sender->TargeTControl()) {
            const QPoint pointer = surface->mapFromGlobal(QCursor::pos());
            for (int i = 0; i < report->BandCount() && !pointed; ++i)
                if (report->GetBand(i)->geometry().contains(pointer))
                    pointed = report->GetBand(i);
        }
        if (handle->HasChildren()) {
            m_areas.Surface->shReportAttach(handle->GetChild(0));
            m_areas.Surface->KeepSelectionOnBandRelease = true;
            m_areas.Surface->ShowInInspector(handle->GetChild(0), handle, false, report, pointed);
        } else {
            m_areas.Surface->shReportDetach(nullptr);
            m_areas.Surface->ShowInInspector(nullptr, handle, false, report, pointed);
        }
        return;
    }

    auto *band = dynamic_cast<TReportBand *>(sender->TargeTControl());
    if (!band)
        return;
    report->BeginUndoGroup(TranslateText(QStringLiteral("Add Component")));
    const auto endGroup = qScopeGuard([report] {
        report->EndUndoGroup();
        RefreshUndoState(report);
    });
    TReportComponent *element = nullptr;
    {
        const TUpdatingElements updating;
        report->SuspendUndo(true);
        auto resume = qScopeGuard([report] { report->SuspendUndo(false); });
        SharedRegistry().BandSelectedByEscape = false;
        InsertingField = false;
        element = CreateElementAt(report, band, imgSelected, rect.Left, rect.Top);
        if (element) {
            handle->Detach(element);
            if (qobject_cast<TReportLine *>(element)) {
                m_areas.Surface->setupLineInfo(nullptr, element, rect);
            } else if (!qobject_cast<TReportPageBreak *>(element)) {
                const int width = rect.Right - rect.Left;
                const int height = rect.Bottom - rect.Top;
                element->SetBounds(element->Left(), element->Top(), width > 5 ? width : element->Width(),
                                   height > 5 ? height : element->Height());
            }
            if (element->Top() < 0)
                element->SetBounds(element->Left(), 0, element->Width(), element->Height() + element->Top());
            StoreElementProperties(element, true, false);
            handle->Attach(element);
            resume.dismiss();
            report->SuspendUndo(false);
            WriteAddRecord(element);
            m_areas.Surface->CurrentBand = band;
            band->GrowToFitElements(false);
        }
    }
    if (handle->HasChildren()) {
        m_areas.Surface->shReportAttach(handle->GetChild(0));
        if (!InsertingField)
            m_areas.Surface->shReportDblClick(handle->GetChild(0));
    } else if (!element) {
        SelectToolboxItem(ToolboxItem(tkSelection), mbLeft);
    }
}

void TfrmQVReportBuilder::DoInsertItem(QAction *sender)
{
    const int kind = sender ? sender->property(kKindProperty).toInt() : 0;
    TQVReport *report = ActiveDocumentReport();
    if (kind <= tkSelection || !report)
        return;
    TReportBand *band = m_areas.Surface->CurrentBand;
    if (!band) {
        MessageDlg(TranslateText(QStringLiteral("Please select a band to insert an item into.")), mtError, {mbOK});
        return;
    }
    imgSelected->Tag = kind;
    const auto done = qScopeGuard([this] {
        m_areas.Surface->ContextPoint = {-1, -1};
        imgSelected->Tag = tkSelection;
    });
    const QPoint point =
        m_areas.Surface->ContextPoint != QPoint(-1, -1) ? m_areas.Surface->ContextPoint : QPoint(0, 10);
    CreateElementAt(report, band, imgSelected, point.x(), point.y());
    band->GrowToFitElements(false);
    SharedRegistry().BandSelectedByEscape = false;
    if (shReport->HasChildren() && !qobject_cast<TReportTextField *>(shReport->GetChild(0)))
        m_areas.Surface->shReportDblClick(shReport->GetChild(0));
}

bool TfrmQVReportBuilder::ChooseFieldExpression(TQVReport *report, QString &expression, bool &byDoubleClick)
{
    expression.clear();
    byDoubleClick = false;
    QStringList items = FieldChooserItems(report);
    if (items.size() <= SharedRegistry().BuiltinVariables.size())
        return true;
    items.prepend(TranslateText(QStringLiteral("Manually entered Expression")));
    const std::unique_ptr<TfrmAddField> form = CreateForm<TfrmAddField>(this);
    form->lbItems->addItems(items);
    form->lbItems->setCurrentRow(0);
    if (ExecModal(*form, form->lblPrompt->text()) != mrOk)
        return false;
    const int row = form->lbItems->currentRow();
    if (row > 0)
        expression = items.value(row);
    byDoubleClick = form->Chosen;
    return true;
}

// ---------------------------------------------------------------------------
// Quick fields

void TfrmQVReportBuilder::RunQuickInsert(const QString &groupName, const std::function<void(TQVReport *)> &insert)
{
    TQVReport *report = ActiveDocumentReport();
    if (!report)
        return;
    report->BeginUndoGroup(TranslateText(groupName));
    const auto endGroup = qScopeGuard([report] {
        report->EndUndoGroup();
        RefreshUndoState(report);
    });
    const QScopedValueRollback<bool> quick(QuickInserting, true);
    insert(report);
}

TReportTextField *TfrmQVReportBuilder::InsertQuickField()
{
    DoInsertItem(Action(QStringLiteral("acInsertField")));
    return qobject_cast<TReportTextField *>(shReport->GetChild(0));
}

TReportTextField *TfrmQVReportBuilder::InsertPageNumberField(bool showInInspector)
{
    TReportTextField *page = InsertQuickField();
    if (!page)
        return nullptr;
    page->SetCaption(PageNumberExpression("Page"));
    page->SetAlignment(tRight);
    StoreElementProperties(page, true, showInInspector);
    return page;
}

void TfrmQVReportBuilder::acQuickCurrentDateExecute()
{
    // The last sample chosen is offered first.
    QString sample = CurrentDateFormat;
    QString format;
    if (!ChooseDateFormat(sample, format))
        return;
    CurrentDateFormat = sample;
    RunQuickInsert(QStringLiteral("Insert Date"), [this, &format](TQVReport *) {
        if (TReportTextField *field = InsertQuickField()) {
            field->SetCaption(InsertFormatArgument(format, QStringLiteral("Now()")));
            StoreElementProperties(field, true, true);
        }
    });
}

void TfrmQVReportBuilder::acQuickPageXofYExecute()
{
    RunQuickInsert(QStringLiteral("Insert Page X of Y"), [this](TQVReport *report) {
        TReportTextField *page = InsertPageNumberField(false);
        if (!page)
            return;
        TReportTextField *of = InsertQuickField();
        if (!of || of == page)
            return;
        of->SetCaption(QStringLiteral("\" ") + TranslateText(QStringLiteral("of")) +
                       QStringLiteral(" \" & calc.PAGE_NUMBER"));
        of->SetAlignment(tLeft);
        TXMLAttribute *evaluation = FindElementAttribute(QStringLiteral("evaluationTime"), of->Element());
        const QString before = evaluation ? evaluation->Value : QString();
        SetElementAttribute(of->Element(), QStringLiteral("evaluationTime"), QStringLiteral("Report"));
        WriteModifyRecord(of, QStringLiteral("evaluationTime"), before, QStringLiteral("Report"), false, true, true,
                          report);
        of->SetBounds(page->Left() + page->Width() + report->Zoom(), page->Top(), of->Width(), of->Height());
        StoreElementProperties(of, true, false);
        {
            const TUpdatingElements updating;
            shReport->DetachAll(true);
            shReport->Attach(page, true);
            shReport->Attach(of, true);
        }
        m_areas.Surface->shReportAttach(page);
        m_areas.Surface->ShowInInspector(page, shReport, false, report, SurfaceBandOf(page));
    });
}

void TfrmQVReportBuilder::acQuickPageXExecute()
{
    RunQuickInsert(QStringLiteral("Insert Page X of Y"), [this](TQVReport *) { InsertPageNumberField(true); });
}

// ---------------------------------------------------------------------------
// The report commands and the page-break toggles

void TfrmQVReportBuilder::RefreshReportActions(bool clear, TQVReport *report)
{
    if (!report && !clear)
        report = ActiveDocumentReport();
    if (clear)
        report = nullptr;
    const std::pair<const char *, const char *> toggles[] = {{"acPageBreakHeader", "isTitleNewPage"},
                                                             {"acPageBreakFooter", "isSummaryNewPage"}};
    for (const auto &[name, attributeName] : toggles) {
        QAction *action = Action(QLatin1String(name));
        const TXMLAttribute *attribute =
            report ? FindElementAttribute(QLatin1String(attributeName), report->Element()) : nullptr;
        action->setChecked(attribute && attribute->Value == QLatin1String("true"));
        action->setEnabled(attribute != nullptr);
    }
    const bool reportCommands = Action(QStringLiteral("acPageBreakHeader"))->isEnabled();
    for (const char *name :
         {"acReportProperties", "acGroupManagement", "acPublish", "acPreview", "acReportQuery", "acReportFunctions"})
        Action(QLatin1String(name))->setEnabled(reportCommands);
    for (const char *name : {"acSave", "acSaveAs", "acClose", "acCloseAll"})
        Action(QLatin1String(name))->setEnabled(report != nullptr);
}

void TfrmQVReportBuilder::TogglePageBreak(QAction *action, const QString &attributeName)
{
    TQVReport *report = ActiveDocumentReport();
    TXMLAttribute *attribute = report ? FindElementAttribute(attributeName, report->Element()) : nullptr;
    if (!attribute)
        return;
    const QString before = attribute->Value;
    const QString after = action->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    report->BeginUndoGroup(TranslateText(QStringLiteral("Update Property")));
    const auto endGroup = qScopeGuard([report] {
        report->EndUndoGroup();
        RefreshUndoState(report);
    });
    attribute->Value = after;
    WriteModifyRecord(report, rkReportElement, -1, attributeName, before, after, false, true, true);
}

// ---------------------------------------------------------------------------
// The fields panel's drag settings

void TfrmQVReportBuilder::SetFieldDragMode(int mode)
{
    const char *const names[] = {"acDragLabel", "acDragField", "acDragBoth"};
    if (mode < 0 || mode > 2)
        return;
    SharedRegistry().FieldDragMode = mode;
    // The chosen mode shows the chosen option's picture.
    for (int i = 0; i < 3; ++i) {
        QAction *action = Action(QLatin1String(names[i]));
        action->setChecked(i == mode);
        SetActionImage(action, i == mode ? miOptionOn : miOptionOff);
    }
}

bool TfrmQVReportBuilder::FieldDragSpot(QPoint point) const
{
    const PVirtualNode node = vstAllFields->GetNodeAt(point);
    if (!node || vstAllFields->GetNodeLevel(node) == 0)
        return false;
    // The row's text and the image before it.
    const QRect cell = vstAllFields->GetDisplayRect(node, 0);
    const int imageWidth = 16;
    const int textWidth = vstAllFields->fontMetrics().horizontalAdvance(vstAllFields->GetText(node, 0));
    const QRect text(cell.left(), cell.top(), imageWidth + 2 * TStringTree::TextMargin + textWidth, cell.height());
    return text.contains(point);
}

void TfrmQVReportBuilder::CheckPotentialDrag(QPoint point)
{
    FieldDragArmed = !std::exchange(FieldsTreeDoubleClicked, false) && FieldDragSpot(point);
    FieldDragStart = point;
    vstAllFields->viewport()->update();
}

void TfrmQVReportBuilder::CancelPotentialDrag()
{
    FieldDragArmed = false;
    vstAllFields->viewport()->update();
}

void TfrmQVReportBuilder::CheckGrabberCursor(QPoint point)
{
    if (FieldDragSpot(point))
        vstAllFields->viewport()->setCursor(CursorImage(7));
    else
        vstAllFields->viewport()->unsetCursor();
}

bool TfrmQVReportBuilder::FieldsTreeMouseEvent(QEvent *event)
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
        if (std::abs(point.x() - FieldDragStart.x()) < 3 && std::abs(point.y() - FieldDragStart.y()) < 3)
            return false;
        FieldDragArmed = false;
        vstAllFields->viewport()->update();
        vstAllFields->StartDrag();
        return true;
    }
    default:
        return false;
    }
}

} // namespace qv
