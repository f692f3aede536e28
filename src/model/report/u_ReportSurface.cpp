// A report's design surface: its making, with the frame (the zoom strip and
// rulers, the band captions, the scroll box with the page surface) and the
// standard bands; the bands' layout, the groups with their header and footer
// bands, scrolling, ruler marks and the dragging of band splitters.

#include "u_QVReport.h"

#include "DragSelect.h"
#include "Gpshape.h"
#include "Handles.h"
#include "Ruler.h"
#include "u_Application.h"
#include "u_ColorUtils.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_PropertyEditing.h"
#include "u_PropertySync.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_ReportHelpers.h"
#include "u_RulerUnits.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>

namespace qv {

namespace {

// The captions take 93 of the 115 pixels, which leaves 22 for the ruler holder: 18 for the ruler
// column and 2 for the spacer at its right.
constexpr int LeftColumnWidth = 115;
constexpr int CaptionColumnWidth = 93;
constexpr int RulerColumnWidth = 18;
// The least height of the ruler column; UpdateSurfaceSize makes it taller when the page surface
// outgrows it.
constexpr int RulerColumnHeight = 7220;
constexpr int SurfaceSize = 864;
// Free space kept beyond the bands, both below and to the right. A result of no more than about
// twice this margin falls back to SurfaceSize.
constexpr int SurfaceMargin = 288;
constexpr TColor FixedFrameColor = 0x8C7760;
// Everything around the report's bands, their captions and rulers: one plain
// colour, with no ruler or panel edge past the last band.
constexpr TColor FreeAreaColor = clAppWorkSpace;
constexpr TColor RulerThemeColor = 0xBFAC9D;

// Puts the control on the parent, sized across the edge it aligns to.
template <class T> T *PlaceAligned(T *control, QWidget *parent, TAlign align, int size)
{
    // The size counts across the aligned edge, so it is ignored for alClient, and callers pass 0
    // there.
    control->SetParent(parent);
    if (align == alTop || align == alBottom)
        control->SetHeight(size);
    else if (align == alLeft || align == alRight)
        control->SetWidth(size);
    control->SetAlign(align);
    return control;
}

TBevelPanel<TControl> *MakePanel(TComponent *owner, QWidget *parent, TAlign align, int size, TBevelCut outer = bvNone)
{
    auto *panel = new TBevelPanel<TControl>(owner, true);
    panel->SetBevelOuter(outer);
    return PlaceAligned(panel, parent, align, size);
}

TReportBevel *MakeSpacer(TComponent *owner, QWidget *parent, TAlign align, int size)
{
    auto *bevel = new TReportBevel(owner);
    bevel->SetShape(bsSpacer);
    return PlaceAligned(bevel, parent, align, size);
}

TRuler *MakeRuler(TComponent *owner, QWidget *parent, TOrientation orientation, int zoom)
{
    auto *ruler = new TRuler(owner);
    ruler->SetParent(parent);
    ruler->setFont(QFont(QStringLiteral("Times New Roman")));
    ruler->SetOrientation(orientation);
    // Unit size and start value change in opposite directions: at zoom 2 the unit is twice as long
    // and the start value drops from 0.02 to 0.01, so the offset in pixels stays the same.
    ruler->SetUnitSize(RulerUnitSize() * zoom);
    ruler->SetTickAlign(taBottomRight);
    ruler->SetStartValue(0.02 / zoom);
    ruler->SetMouseTickColor(clRed);
    return ruler;
}

} // namespace

TQVReport::TQVReport(TComponent *owner) : TGradientPanel(owner)
{
    NewHeaderStrings();
    SetActive(false);
    SetHorizontal(false);
    SetBevelOuter(bvNone);
    // The name assistive tools give the surface.
    setAccessibleName(TranslateText(QStringLiteral("Report design surface")));

    // When no instance can be created for the tag, a plain element with the same tag takes its
    // place, so m_element is set before the page attributes are written to it.
    m_element = CreateElementInstance(ElementTagJasperReport, SharedRegistry().MainReportIgnoredSubTags);
    if (!m_element)
        m_element = std::make_unique<TXMLElement>(QString(ElementTagJasperReport));
    SetPageSetupAttributes(m_element.get(), PreferredPageSetup(GetSetting));
    // The column fills the page between the preferred margins.
    RecalcColumnWidth();

    m_selector = new TDragSelect(this);
    m_selector->SetLineWidth(1);
    m_selector->SetSelectType(dsSolidRect);
    m_selector->SetEnabled(false);
    // The handler is looked up when a selection ends, so OnDragSelect may be assigned or replaced
    // after construction.
    m_selector->OnSelect = [this](TDragSelect *sender, const TRect &rect) {
        if (OnDragSelect)
            OnDragSelect(sender, rect);
    };

    // The frame has to exist before the first CreateBand, which hands the client panel, caption
    // panel, ruler column and band surface to each band. The selector's target, set further down,
    // comes from here as well.
    BuildFrame();

    struct TStandardBandInfo
    {
        const char *Caption;
        QLatin1StringView Tag;
        int Height; // -1: zero height
        TStandardBand Number;
    };
    // The table's order becomes the order of m_bands, because CreateBand appends. Number
    // independently picks the slot in m_standardBands, so the watermark can stand last in the list
    // and still be found by its own number.
    static const TStandardBandInfo standardBands[] = {
        {"Report Header", ElementTagTitle, 50, sbTitle},
        {"Page Header", ElementTagPageHeader, -1, sbPageHeader},
        {"Column Header", ElementTagColumnHeader, 25, sbColumnHeader},
        {"Detail", ElementTagDetail, 50, sbDetail},
        {"Column Footer", ElementTagColumnFooter, 25, sbColumnFooter},
        {"Page Footer", ElementTagPageFooter, -1, sbPageFooter},
        {"Report Footer", ElementTagSummary, 50, sbSummary},
        {"Watermark", ElementTagBackground, -1, sbBackground},
    };
    // Slots count from 0 and band numbers from 1. A height of -1 turns into startAtZero, which
    // CreateBand checks before it looks at the height.
    for (const TStandardBandInfo &band : standardBands)
        m_standardBands[size_t(band.Number - 1)] =
            CreateBand(TranslateText(QLatin1String(band.Caption)), band.Number == sbBackground, band.Height < 0,
                       QString(band.Tag), true, band.Height);
    for (const TStandardBand number : {sbPageHeader, sbColumnHeader})
        GetStandardBand(number)->SetAllowsPageBreaks(false);

    m_selector->SetTargeTControl(m_bandSurface);
    m_selector->SetBaseDrawControl(m_bandSurface);
    m_selector->SetDrawRectOnScreenCanvas(true);
    m_selector->SetDragConstraints(dcTop | dcLeft | dcRight);
    // Runs last because it also colours the captions of the bands made above.
    ApplyTheme();
}

TQVReport::~TQVReport()
{
    // The bands and elements go while the report is still whole.
    DestroyComponents();
}

void TQVReport::BuildFrame()
{
    m_frameTop = MakeSpacer(this, this, alTop, 1);
    m_frameBottom = MakeSpacer(this, this, alBottom, 1);
    m_frameRight = MakeSpacer(this, this, alRight, 1);
    m_frameLeft = MakeSpacer(this, this, alLeft, 1);

    m_topPanel = MakePanel(this, this, alTop, 22);
    m_topLeftBevel = MakeSpacer(this, m_topPanel, alLeft, 1);
    m_topRightBevel = MakeSpacer(this, m_topPanel, alRight, 1);
    m_headerArea = MakePanel(this, m_topPanel, alClient, 0);
    // The coloured part of the ruler is measured from its right end, so it has to be worked out
    // again whenever the header changes width.
    m_headerArea->OnResize = [this](TControl *) { UpdateRulerPageEnd(); };
    m_zoomPanel = MakePanel(this, m_headerArea, alLeft, LeftColumnWidth);
    m_zoomToolbar = new QToolBar(m_zoomPanel);
    m_zoomToolbar->setGeometry(4, 2, LeftColumnWidth - 8, 22 - 4);
    m_zoomToolbar->setMovable(false);
    m_zoomToolbar->setFloatable(false);
    // The label and the three zoom images fit the strip's height and width.
    m_zoomToolbar->setIconSize(QSize(12, 12));
    auto *zoomLabel = new QLabel(TranslateText(QStringLiteral("Zoom:")) + QStringLiteral("   "), m_zoomToolbar);
    QFont small(QStringLiteral("Small Fonts"));
    small.setPixelSize(7);
    zoomLabel->setFont(small);
    m_zoomToolbar->addWidget(zoomLabel);
    // An action group is exclusive by default, so checking one zoom item unchecks the others. The
    // factor itself, 1, 2 or 4, travels in the action's data.
    auto *zoomGroup = new QActionGroup(m_zoomToolbar);
    const std::pair<int, const char *> zoomItems[] = {{1, " 100%"}, {2, " 200%"}, {4, " 400%"}};
    const TImageList *zoomImages = SharedRegistry().ZoomImages;
    for (size_t i = 0; i < m_zoomItems.size(); ++i) {
        QAction *item =
            m_zoomToolbar->addAction(TranslateText(QStringLiteral("Zoom")) + QLatin1String(zoomItems[i].second));
        item->setIcon(ImageListIcon(zoomImages, int(i)));
        item->setToolTip(item->text());
        item->setCheckable(true);
        item->setChecked(i == 0);
        item->setData(zoomItems[i].first);
        zoomGroup->addAction(item);
        connect(item, &QAction::triggered, this, Guarded(this, [this, item] { ZoomItemClick(item); }));
        m_zoomItems[i] = item;
    }
    TReportBevel *headerSpacer = MakeSpacer(this, m_headerArea, alTop, 2);
    m_rulerPanel = MakePanel(this, m_headerArea, alClient, 0);
    m_rulerPanel->SetBevelInner(bvLowered);
    m_horizontalRuler = MakeRuler(this, m_rulerPanel, orHoriz, m_zoom);
    m_horizontalRuler->SetAlign(alClient);
    m_horizontalRuler->SetColor(clWhite);
    m_horizontalRuler->SetTickSizeBig(35);
    m_horizontalRuler->SetTickSizeMiddle(40);
    m_horizontalRuler->SetTickSizeSmall(20);
    // A click on the header or the horizontal ruler drops the current selection. The handle is
    // tested at click time because there may be none.
    for (TControl *area : {static_cast<TControl *>(m_headerArea), static_cast<TControl *>(m_horizontalRuler)})
        area->OnClick = [this](TControl *) {
            if (StretchHandle)
                StretchHandle->DetachAll();
        };

    m_clientPanel = MakePanel(this, this, alClient, 0);
    m_leftColumn = MakePanel(this, m_clientPanel, alLeft, LeftColumnWidth);
    m_captionColumn = MakePanel(this, m_leftColumn, alLeft, CaptionColumnWidth);
    TReportBevel *captionSpacer = MakeSpacer(this, m_captionColumn, alBottom, 4);
    // Placed by bounds and not aligned, because OnScroll moves this panel to a negative top to
    // keep the captions beside their bands. The ruler column below is placed the same way for the
    // same reason.
    m_bandCaptions = new TBevelPanel<TControl>(this, true);
    m_bandCaptions->SetBevelOuter(bvNone);
    m_bandCaptions->SetParent(m_captionColumn);
    m_bandCaptions->SetBounds(0, 0, CaptionColumnWidth, SurfaceSize);
    m_rulerHolder = MakePanel(this, m_leftColumn, alClient, 0);
    auto *innerHolder = MakePanel(this, m_rulerHolder, alClient, 0);
    TReportBevel *rulerSpacer = MakeSpacer(this, innerHolder, alRight, 2);
    m_rulerColumn = new TBevelPanel<TControl>(this, true);
    m_rulerColumn->SetBevelOuter(bvNone);
    m_rulerColumn->SetParent(innerHolder);
    m_rulerColumn->SetBounds(0, 0, RulerColumnWidth, RulerColumnHeight);
    m_verticalRuler = MakeRuler(this, m_rulerColumn, orVert, m_zoom);
    m_verticalRuler->SetAlign(alClient);
    m_verticalRuler->SetNumberIndent(5);
    m_verticalRuler->SetTickSizeBig(20);
    m_verticalRuler->SetTickSizeMiddle(40);
    m_verticalRuler->SetTickSizeSmall(20);
    // Below the last band there is no report to measure.
    m_verticalRuler->SetVisible(false);
    for (TBevelPanel<TControl> *column : {m_leftColumn, m_rulerHolder, innerHolder, m_rulerColumn})
        column->SetColor(FreeAreaColor);
    // The pointer over the frame around the page points at no place on it.
    const std::initializer_list<TControl *> frame = {m_frameTop,     m_frameBottom,   m_frameLeft,   m_frameRight,
                                                     m_topLeftBevel, m_topRightBevel, m_headerArea,  headerSpacer,
                                                     m_leftColumn,   m_captionColumn, captionSpacer, m_bandCaptions,
                                                     m_rulerHolder,  innerHolder,     rulerSpacer};
    for (TControl *area : frame)
        area->OnMouseMove = [this](TControl *, TShiftState, int, int) { m_horizontalRuler->SetMousePosition(-2); };

    m_scroller = new TReportScroller(m_clientPanel);
    m_scroller->setFrameShape(QFrame::NoFrame);
    // The page surface keeps the size that UpdateSurfaceSize and SetBandWidth give it, and the
    // scroll bars follow from that size. A resizable widget would be stretched to the viewport
    // instead.
    m_scroller->setWidgetResizable(false);
    m_scroller->OnScroll = [this](TReportScroller *, int kind, int position) { OnScroll(kind, position); };
    m_pageSurface = new TGradientPanel(this);
    m_pageSurface->SetBevelOuter(bvNone);
    m_pageSurface->SetBounds(0, 0, SurfaceSize, SurfaceSize);
    m_scroller->setWidget(m_pageSurface);
    // The band surface fills what this bevel leaves, at first 864 - 360 = 504 pixels. Later code
    // sets the width available to the bands by changing the bevel and the page surface together.
    m_surfaceRightBevel = MakeSpacer(this, m_pageSurface, alRight, 360);
    m_bandSurface = new TGradientPanel(this);
    m_bandSurface->SetBevelOuter(bvNone);
    m_bandSurface->SetParent(m_pageSurface);
    m_bandSurface->SetAlign(alClient);
    // Shared by the band surface, the right bevel, the report itself and the scroll box. The copy
    // made for the scroll box passes the report as sender, since the scroll box is a different
    // kind of object from the TControl the handler expects.
    const auto reportMouseUp = [this](TControl *sender, TMouseButton button, TShiftState shift, int x, int y) {
        if (OnReportMouseUp)
            OnReportMouseUp(sender, button, shift, x, y);
    };
    for (TControl *surface : {static_cast<TControl *>(m_bandSurface), static_cast<TControl *>(m_surfaceRightBevel)}) {
        surface->OnMouseMove = [this](TControl *sender, TShiftState, int x, int y) { SurfaceMouseMove(sender, x, y); };
        surface->OnMouseUp = reportMouseUp;
    }
    // A release anywhere off the bands counts as one on the report.
    OnMouseUp = reportMouseUp;
    m_scroller->OnMouseUp = [this, reportMouseUp](TReportScroller *, TMouseButton button, TShiftState shift, int x,
                                                  int y) { reportMouseUp(this, button, shift, x, y); };
    // The scroll box has no alignment of its own, so each resize of the client panel must place it
    // again. The direct call below gives it its first geometry.
    m_clientPanel->OnResize = [this](TControl *) { LayoutClientPanel(); };
    LayoutClientPanel();
}

void TQVReport::LayoutClientPanel()
{
    // A hidden left column counts as width 0, which lets the scroll box of a frameless report
    // start at the panel's edge. The width is held at 0 or more for panels narrower than the
    // column.
    const QRect area = m_clientPanel->contentsRect();
    const int left = m_leftColumn->Visible() ? m_leftColumn->Width() : 0;
    m_scroller->setGeometry(area.left() + left, area.top(), std::max(0, area.width() - left), area.height());
    const int clientHeight = m_scroller->viewport()->height();
    // Both surfaces fill relative to the visible height, not their own full height; OnScroll
    // supplies the matching start position.
    m_pageSurface->SetFillHeight(clientHeight);
    m_bandSurface->SetFillHeight(clientHeight);
}

void TQVReport::HideFrame()
{
    m_topPanel->SetVisible(false);
    m_leftColumn->SetVisible(false);
    // Hiding the left column changes the space for the scroll box without resizing the client
    // panel, so the layout is run by hand.
    LayoutClientPanel();
}

void TQVReport::SetFrameSpacers(int top, int side)
{
    // The side value also sets the bottom spacer; the top alone has its own value.
    m_frameTop->SetHeight(top);
    m_frameBottom->SetHeight(side);
    for (TReportBevel *spacer : {m_frameLeft, m_frameRight, m_topLeftBevel, m_topRightBevel})
        spacer->SetWidth(side);
    // The zoom panel makes up for any difference between the left frame and the bevel in the top
    // strip, so that its right edge keeps its place over the left column. With equal widths the
    // result is 114.
    m_zoomPanel->SetWidth(LeftColumnWidth - 1 + m_frameLeft->Width() - m_topLeftBevel->Width());
    UpdateRulerPageEnd();
}

void TQVReport::UpdateRulerPageEnd()
{
    // The second colour covers the ruler from the end of the bands to its right end. With a ruler
    // of 800 and bands of 500 pixels it is 302 wide.
    m_horizontalRuler->SetColor2Width(m_horizontalRuler->Width() - GetControlWidth(FirstBand()) + 2);
}

void TQVReport::ApplyTheme()
{
    for (TGradientPanel *surface : {m_pageSurface, m_bandSurface}) {
        surface->SetActive(false);
        surface->SetColor(FreeAreaColor);
    }
    m_horizontalRuler->SetColor2(RulerThemeColor);
    m_verticalRuler->SetColor(RulerThemeColor);
    for (TReportBand *band : m_bands) {
        band->CaptionShape()->SetBackColor(clBtnFace);
        band->CaptionShape()->SetGradientToColor(ShiftColorChannels(clBtnFace, 25));
    }
    SetColor(clBtnFace);
    for (TBevelPanel<TControl> *panel : {m_headerArea, m_topPanel})
        panel->SetColor(clBtnFace);
    for (TBevelPanel<TControl> *panel : {m_bandCaptions, m_captionColumn})
        panel->SetColor(FreeAreaColor);
    // These two calls come after the button-face colours and replace them for the top strip and
    // the report itself, while the header area keeps the button face.
    m_topPanel->SetColor(FixedFrameColor);
    SetColor(FixedFrameColor);
    // The scroll box beside a page narrower than the window is free area too.
    QPalette colours = m_scroller->palette();
    colours.setColor(QPalette::Window, ToQColor(FreeAreaColor));
    m_scroller->setPalette(colours);
}

// ---- bands ----

TReportBand *TQVReport::FirstBand() const
{
    return m_bands.empty() ? nullptr : m_bands.front();
}

int TQVReport::IndexOfBand(const TReportBand *band) const
{
    // Gives -1 for a band that is not in the list, such as a group band that has not been inserted
    // yet.
    const auto found = std::find(m_bands.begin(), m_bands.end(), band);
    return found == m_bands.end() ? -1 : int(found - m_bands.begin());
}

TReportBand *TQVReport::GetStandardBand(int number) const
{
    // Band numbers run from sbBackground to sbSummary and start at 1; any other number gives null
    // instead of reading outside the array.
    return number >= sbBackground && number <= sbSummary ? m_standardBands[size_t(number - 1)] : nullptr;
}

TReportBand *TQVReport::CreateBand(const QString &caption, bool background, bool startAtZero, const QString &tag,
                                   bool addToList, int height)
{
    auto *band = new TReportBand(this);
    // Group bands are made with addToList false, because InsertGroup must put them at a place
    // around the detail band and not at the end.
    if (addToList)
        m_bands.push_back(band);
    band->Build(caption, m_clientPanel, m_bandCaptions, m_rulerColumn, m_bandSurface, background, tag);
    band->OnBandMouseMove = [this](TReportBand *sender, int x) { BandMouseMoved(sender, x); };
    TSplitterPanel *splitter = band->Splitter();
    splitter->OnMouseEnter = [this](TSplitterPanel *) { ClearRulerMarks(); };
    // The splitter is captured because the handlers receive a plain TControl as sender, while the
    // drag methods need the splitter and, through it, its band.
    splitter->OnMouseDown = [this, splitter](TControl *, TMouseButton, TShiftState, int, int y) {
        SplitterMouseDown(splitter, y);
    };
    splitter->OnMouseMove = [this, splitter](TControl *, TShiftState, int, int y) {
        splitter->Band()->SetRulerMouse(-2);
        SplitterMouseMove(splitter, y);
    };
    splitter->OnMouseUp = [this, splitter](TControl *, TMouseButton button, TShiftState shift, int x, int y) {
        SplitterMouseUp(splitter, button, shift, x, y);
    };
    // A release on the caption is reported with the band as its sender, so the handler treats
    // caption and band alike.
    for (TControl *control : {static_cast<TControl *>(band), static_cast<TControl *>(band->CaptionShape())})
        control->OnMouseUp = [this, band](TControl *, TMouseButton button, TShiftState shift, int x, int y) {
            if (BandMouseUpHandler)
                BandMouseUpHandler(band, button, shift, x, y);
        };
    band->OnDblClick = [this](TControl *sender) {
        if (OnBandSelectAll)
            OnBandSelectAll(sender);
    };
    // The menu may still be unset when the standard bands are made; SetBandPopupMenu later passes
    // it to the bands in the list.
    band->SetPopupMenu(m_bandPopupMenu);
    // Starting at zero wins over any height given. With startAtZero false and a negative height,
    // the band keeps the height it got while being built.
    if (startAtZero)
        band->SetBandHeight(0);
    else if (height >= 0)
        band->SetBandHeight(height);
    // Stored once the height is set, so that the XML never holds the
    // building height.
    StoreElementProperties(band, true, true);
    return band;
}

void TQVReport::SetBandPopupMenu(QMenu *menu)
{
    m_bandPopupMenu = menu;
    for (TReportBand *band : m_bands)
        band->SetPopupMenu(menu);
}

void TQVReport::LayoutBands(bool updateSize)
{
    const int vertical = VerticalPosition();
    // Splitters do not scroll with the page, so the scroll position is taken off. A band at top
    // 100 with height 50, at zoom 2 and scrolled by 30, gets its splitter at 100 + 100 - 30 + 1 =
    // 171.
    for (TReportBand *band : m_bands)
        band->Splitter()->SetTop(band->Top() + band->BandHeight() * m_zoom - vertical + 1);
    if (updateSize)
        UpdateSurfaceSize();
}

void TQVReport::UpdateSurfaceSize()
{
    // The margin is added to the bands' heights before the test: bands of 250 in total give 538,
    // which is under 576 and becomes 864, while bands of 400 give 688 and keep it.
    int height = SurfaceMargin;
    for (const TReportBand *band : m_bands)
        height += band->Height();
    if (height < 2 * SurfaceMargin)
        height = SurfaceSize;
    // The page fills the scroll box; a page wider than the box leaves the
    // height of the horizontal scroll bar, so that the fill alone never asks
    // for a vertical one.
    int fill = m_scroller->height();
    if (m_pageSurface->Width() > m_scroller->width())
        fill -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    height = std::max(height, fill);
    // A lower page can pull the scroll position back, and the splitters depend on that position,
    // so they are placed again after the change. Passing false keeps LayoutBands from calling back
    // into this method.
    if (m_pageSurface->Height() > height) {
        m_pageSurface->SetHeight(height);
        LayoutBands(false);
    } else {
        m_pageSurface->SetHeight(height);
    }
    if (m_bandCaptions->Height() > height)
        m_bandCaptions->SetTop(-VerticalPosition());
    m_bandCaptions->SetHeight(height);
    // The ruler column takes its top from the caption panel, so both stay at the same scroll
    // offset, and its height never falls below RulerColumnHeight.
    m_rulerColumn->SetBounds(m_rulerColumn->Left(), m_bandCaptions->Top(), m_rulerColumn->Width(),
                             std::max(RulerColumnHeight, height));
    // The bands keep their width: the free area right of them takes the change.
    const int bandWidth = GetControlWidth(FirstBand());
    // Bands of 500 pixels give a page of 788. Bands of 288 or less give at most 576, and the page
    // becomes 864 wide.
    int width = bandWidth + SurfaceMargin;
    if (width <= 2 * SurfaceMargin)
        width = SurfaceSize;
    if (width != m_pageSurface->Width()) {
        // Page width less bevel width must equal the band width, since the band surface fills the
        // rest. Changing one of the two without the other would resize the bands.
        m_surfaceRightBevel->SetWidth(width - bandWidth);
        m_pageSurface->SetWidth(width);
    }
}

int TQVReport::FrameBevelWidths() const
{
    return m_frameLeft->Width() + m_frameRight->Width();
}

void TQVReport::PositionBandSplitters(int horizontal, int vertical)
{
    // A value of -1 stands for the current scroll position. OnScroll passes the new position
    // itself for the direction that moved.
    if (horizontal == -1)
        horizontal = HorizontalPosition();
    if (vertical == -1)
        vertical = VerticalPosition();
    for (TReportBand *band : m_bands)
        PositionSplitter(horizontal, vertical, band);
}

void TQVReport::PositionSplitter(int horizontal, int vertical, TReportBand *band)
{
    TSplitterPanel *splitter = band->Splitter();
    // A report without an owner, such as a sub-report's nested one, has its splitters at the left
    // edge and needs none of the scroll handling below.
    if (!Owner()) {
        splitter->SetLeft(0);
        return;
    }
    const int scrollBarExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (vertical >= 0) {
        splitter->SetTop(band->Top() + band->BandHeight() * m_zoom - vertical + 1);
        const int visibleBottom = m_clientPanel->contentsRect().height() - scrollBarExtent - FrameBevelWidths() - 1;
        splitter->SetLeft(visibleBottom < splitter->Top() + splitter->Height()
                              ? width() - splitter->Width() - m_scroller->width() - FrameBevelWidths() - 1
                              : 0);
        band->Ruler()->update();
        band->CaptionShape()->update();
    }
    if (horizontal >= 0) {
        // The splitter slides left with the page until its right end reaches 114, the left
        // column's edge. A splitter 615 wide goes to -200 when scrolled by 200, but stops at -501
        // when scrolled by 600.
        int left = std::max(-horizontal, LeftColumnWidth - 1 - splitter->Width());
        // In a narrow window the right end is held inside the visible area. With a window of 500,
        // a scroll bar of 16 and bevels of 2 in total, a splitter 615 wide starts at -133 and ends
        // at 482.
        if (width() - scrollBarExtent - FrameBevelWidths() < left + splitter->Width())
            left = width() - splitter->Width() - scrollBarExtent - FrameBevelWidths();
        splitter->SetLeft(left);
    }
    splitter->update();
}

void TQVReport::SetBandWidth(TReportBand *band, int width, bool wholeReport)
{
    // Without an owner the left column's width is not added, and the method stops before it
    // touches page breaks, surface or ruler. The band and wholeReport arguments play no part in
    // this case.
    if (!Owner()) {
        for (TReportBand *each : m_bands)
            each->Splitter()->SetWidth(width);
        return;
    }
    // Used for a single new band, as when InsertGroup matches a group band to the first band. The
    // page and the ruler already fit that width.
    if (!wholeReport) {
        if (band)
            band->Splitter()->SetWidth(width + LeftColumnWidth);
        return;
    }
    for (TReportBand *each : m_bands) {
        // On the design surface a splitter also spans the left column, hence the extra 115 pixels.
        // Page breaks run across the whole band and therefore take the new width too.
        each->Splitter()->SetWidth(width + LeftColumnWidth);
        for (TReportComponent *element : each->Elements())
            if (dynamic_cast<TReportPageBreak *>(element))
                element->SetWidth(width);
    }
    // The same rule as in UpdateSurfaceSize: a width of 200 gives 488, which is not above 576, so
    // the page becomes 864 and the bevel takes 664.
    int surfaceWidth = width + SurfaceMargin;
    if (surfaceWidth <= 2 * SurfaceMargin)
        surfaceWidth = SurfaceSize;
    m_surfaceRightBevel->SetWidth(surfaceWidth - width);
    m_pageSurface->SetWidth(surfaceWidth);
    m_horizontalRuler->SetColor2Width(m_horizontalRuler->Width() - width + 2);
}

// ---- the report's groups ----

int TQVReport::IndexOfGroup(const TReportGroup *group) const
{
    const auto found =
        std::find_if(m_groups.begin(), m_groups.end(), [group](const auto &item) { return item.get() == group; });
    return found == m_groups.end() ? -1 : int(found - m_groups.begin());
}

int TQVReport::AddGroup(TReportGroup *group, bool restack, int height)
{
    // An index of -1 makes InsertGroup append, which puts the group innermost, directly around the
    // detail band.
    return InsertGroup(-1, group, restack, height);
}

int TQVReport::InsertGroup(int index, TReportGroup *group, bool restack, int height)
{
    // The report takes ownership of the group passed in. One it already holds returns its index at
    // once, before a second unique_ptr could be made for the same object. A null group is replaced
    // by a new one.
    if (group) {
        const int present = IndexOfGroup(group);
        if (present >= 0)
            return present;
    }
    std::unique_ptr<TReportGroup> owned(group ? group : new TReportGroup);
    group = owned.get();
    // Read before any band is inserted; both insertions below are worked out from this position.
    const int detail = IndexOfBand(m_standardBands[sbDetail - 1]);
    int inside = 0;
    if (index < 0 || index >= GroupCount()) {
        index = GroupCount();
        m_groups.push_back(std::move(owned));
    } else {
        m_groups.insert(m_groups.begin() + index, std::move(owned));
        // Counts the groups after the new one, whose bands lie between its own bands and the
        // detail band. Inserting at 0 before two existing groups gives 3 - 0 - 1 = 2.
        inside = GroupCount() - index - 1;
    }
    auto makeBand = [&](bool header) {
        TReportBand *band = header ? group->HeaderBand : group->FooterBand;
        // A group that already has its bands, for example one handed out by ClearGroups(false),
        // keeps them with their height and width; its captions are still renewed below.
        if (!band) {
            band = CreateBand(TranslateText(header ? QStringLiteral("Group Header") : QStringLiteral("Group Footer")),
                              false, true, header ? QString(ElementTagGroupHeader) : QString(ElementTagGroupFooter),
                              false, -1);
            // A height of 0 leaves the new band at the zero height it was created with and also
            // skips matching its width.
            if (height != 0) {
                band->SetBandHeight(height);
                if (!m_bands.empty())
                    SetBandWidth(band, GetControlWidth(m_bands.front()), false);
            }
            band->CaptionShape()->OnDblClick = [this](TControl *) {
                PropertyEditing().ShowGroupManagement(this, QString(), false, QString(), -1);
                RefreshUndoState(this);
            };
            (header ? group->HeaderBand : group->FooterBand) = band;
        }
        band->SetBandCaption(GroupBandCaption(header, group->GetName()));
        return band;
    };
    TReportBand *footer = makeBand(false);
    // The footer goes in first: it lands behind the detail band, so the position read above still
    // holds for the header. With detail at 5 and two groups inside, the footer goes to 8 and the
    // header to 3, outside both inner pairs.
    m_bands.insert(m_bands.begin() + std::min<int>(detail + inside + 1, BandCount()), footer);
    TReportBand *header = makeBand(true);
    m_bands.insert(m_bands.begin() + std::max(0, detail - inside), header);
    // Up to here only the list has the new order. With restack false the controls on the page stay
    // as they are until RestackBands is called.
    if (restack)
        RestackBands();
    return index;
}

void TQVReport::DeleteGroup(int index)
{
    if (index < 0 || index >= GroupCount())
        return;
    // Moved out of the list first, so that erasing the slot does not destroy the group while its
    // bands are still needed. It is freed when the method returns.
    std::unique_ptr<TReportGroup> group = std::move(m_groups[size_t(index)]);
    // The group's XML is recorded for undo while its header and footer bands still exist.
    if (UndoRecording())
        AppendUndoText(GetGroupXml(group.get()));
    m_groups.erase(m_groups.begin() + index);
    for (TReportBand *band : {group->HeaderBand, group->FooterBand}) {
        if (!band)
            continue;
        // The band leaves the list before it is deleted, because layout and painting code walks
        // m_bands and would otherwise meet a dangling pointer. The remaining bands are not
        // restacked here.
        std::erase(m_bands, band);
        delete band;
    }
}

std::vector<std::unique_ptr<TReportGroup>> TQVReport::ClearGroups(bool free)
{
    // With free true the bands and groups are destroyed and the result is empty. With free false
    // the bands only leave m_bands, and the caller receives the groups, which InsertGroup can take
    // back with their bands.
    std::vector<std::unique_ptr<TReportGroup>> groups = std::move(m_groups);
    m_groups.clear();
    for (const auto &group : groups) {
        for (TReportBand *band : {group->HeaderBand, group->FooterBand}) {
            std::erase(m_bands, band);
            if (free)
                delete band;
        }
    }
    if (free)
        groups.clear();
    return groups;
}

void TQVReport::RestackBands()
{
    const bool wasVisible = Visible();
    SetVisible(false);
    // Alignment has to be off while the tops are set, or the aligning would move the controls
    // straight back. Band, caption panel and caption shape go through each pass together so that
    // they end up in the same order.
    for (TReportBand *band : m_bands)
        for (TControl *control : {static_cast<TControl *>(band), static_cast<TControl *>(band->CaptionPanel()),
                                  static_cast<TControl *>(band->CaptionShape())})
            control->SetAlign(alNone);
    int top = 0;
    // Each top is the sum of the heights before it, so heights of 50, 25 and 50 give tops of 0, 50
    // and 75. The next loop then aligns the controls in list order.
    for (TReportBand *band : m_bands) {
        for (TControl *control : {static_cast<TControl *>(band), static_cast<TControl *>(band->CaptionPanel()),
                                  static_cast<TControl *>(band->CaptionShape())})
            control->SetTop(top);
        top += band->Height();
    }
    for (TReportBand *band : m_bands)
        for (TControl *control : {static_cast<TControl *>(band), static_cast<TControl *>(band->CaptionPanel()),
                                  static_cast<TControl *>(band->CaptionShape())})
            control->SetAlign(alTop);
    LayoutBands(true);
    UpdateSurfaceSize();
    // The earlier state is restored and not simply set to true, since a nested report is hidden
    // and must stay so.
    SetVisible(wasVisible);
}

// ---- scrolling ----

int TQVReport::HorizontalPosition() const
{
    return m_scroller->horizontalScrollBar()->value();
}

int TQVReport::VerticalPosition() const
{
    return m_scroller->verticalScrollBar()->value();
}

void TQVReport::OnScroll(int kind, int position)
{
    m_horizontalRuler->SetMousePosition(-2);
    if (!m_bands.empty())
        m_bands.back()->SetRulerMouse(-2);
    // Kind 1 is a vertical scroll; every other kind is handled as a horizontal one.
    if (kind == 1) {
        m_pageSurface->SetFillStartTop(position);
        m_bandSurface->SetFillStartTop(position);
        // The captions and the vertical rulers stand outside the scroll box, so they are shifted
        // by hand to stay level with their bands.
        m_bandCaptions->SetTop(-position);
        m_rulerColumn->SetTop(-position);
        PositionBandSplitters(HorizontalPosition(), position);
        m_verticalRuler->update();
    } else {
        // Scrolling right by 100 brings the end of the bands 100 pixels nearer, so the second
        // colour grows by the same amount.
        m_horizontalRuler->SetColor2Width(m_horizontalRuler->width() + position - GetControlWidth(FirstBand()) + 2);
        // The start value follows the scroll position with the zoom taken out: 144 pixels give 2.0
        // at zoom 1 and 1.0 at zoom 2. Dividing by 72.0 keeps the fraction.
        m_horizontalRuler->SetStartValue(position / 72.0 / m_zoom);
        PositionBandSplitters(position, VerticalPosition());
    }
}

void TQVReport::ScrollPageDown(int height)
{
    if (height < 0)
        height = m_scroller->height();
    QScrollBar *bar = m_scroller->verticalScrollBar();
    // A scroll bar's maximum excludes the page in view, so adding the page step gives the full
    // length of the content.
    const int range = bar->maximum() + bar->pageStep();
    const int position = bar->value();
    if (position + height < range)
        bar->setValue(position + height);
    else if (range > height)
        bar->setValue(range + style()->pixelMetric(QStyle::PM_ScrollBarExtent) - height);
    // Called directly because a scroll bar sends no signal when its value stays the same. Running
    // it a second time for the same position sets the same values again.
    OnScroll(1, bar->value());
}

void TQVReport::ScrollPageUp(int height)
{
    if (height < 0)
        height = m_scroller->height();
    QScrollBar *bar = m_scroller->verticalScrollBar();
    bar->setValue(std::max(0, bar->value() - height));
    OnScroll(1, bar->value());
}

void TQVReport::resizeEvent(QResizeEvent *event)
{
    TGradientPanel::resizeEvent(event);
    // The limits at the right edge depend on the window's width, so each resize places the
    // splitters again from the current scroll positions.
    PositionBandSplitters(-1, -1);
}

// ---- grid ----

void TQVReport::SetGridX(double value)
{
    m_gridX = value;
    RepaintBands();
}

void TQVReport::SetGridY(double value)
{
    m_gridY = value;
    RepaintBands();
}

void TQVReport::SetShowGrid(bool value)
{
    m_showGrid = value;
    RepaintBands();
}

void TQVReport::RepaintBands()
{
    for (TReportBand *band : m_bands)
        band->update();
}

// ---- ruler marks and splitter dragging ----

void TQVReport::ClearRulerMarks()
{
    for (TReportBand *band : m_bands)
        band->SetRulerMouse(-2);
    // The vertical ruler below the last band has its own mark, separate from the bands' rulers,
    // and is cleared with them.
    m_verticalRuler->SetMousePosition(-2);
}

void TQVReport::ShowSelectionOnRulers(TReportBand *band, bool useStoredRect)
{
    const TStretchHandle *handle = SharedRegistry().DesignerStretchHandle;
    // Only the report the selection stands on shows it: a sub-report's
    // nested report lies outside the window, where the handle cannot be.
    // Without a selection the handle waits outside every report.
    if (!handle || !band || !handle->HasChildren() || !handle->parentWidget() ||
        !handle->parentWidget()->isAncestorOf(band))
        return;
    // A drag shows where the selection is going.
    const QRect frame = useStoredRect                                            ? handle->SelectionFrame()
                        : handle->Dragging() && handle->DragFeedback().isValid() ? handle->DragFeedback()
                                                                                 : handle->geometry();
    // The frame is given in the coordinates of the handle's parent and has to be turned into the
    // band's before either ruler can use it.
    const QRect bounds(band->mapFrom(handle->parentWidget(), frame.topLeft()), frame.size());
    const int half = handle->HalfHandleSize();
    // The frame reaches half a handle beyond the selection on each side. With a half size of 3, a
    // frame at top 17 and 106 high marks a selection that starts at 20 and is 100 long.
    band->Ruler()->SetSelectionStart(bounds.top() + half);
    band->Ruler()->SetSelectionLength(bounds.height() - 2 * half);
    // The horizontal ruler is shared by the whole report, while the vertical marks go to the ruler
    // of the band that holds the selection.
    m_horizontalRuler->SetSelectionStart(bounds.left() + half);
    m_horizontalRuler->SetSelectionLength(bounds.width() - 2 * half);
}

void TQVReport::SurfaceMouseMove(TControl *control, int x, int y)
{
    // The right bevel is the band surface's sibling, not its child: the
    // point goes through the screen's coordinates.
    const QPoint point = m_bandSurface->mapFromGlobal(control->mapToGlobal(QPoint(x, y)));
    // The ruler does not scroll with the surface, so the scroll position is taken off the point.
    m_horizontalRuler->SetMousePosition(point.x() - HorizontalPosition());
    ClearRulerMarks();
    for (TReportBand *band : m_bands) {
        // The lower edge is excluded, so a point on the border of two bands belongs to the lower
        // one, and a band of zero height never matches.
        if (point.y() >= band->Top() && point.y() < band->Top() + band->Height()) {
            band->SetRulerMouse(point.y() - band->Top());
            return;
        }
    }
    // Reached when no band holds the point; the mark is then the distance below the last band's
    // bottom edge.
    if (!m_bands.empty())
        m_verticalRuler->SetMousePosition(point.y() - (m_bands.back()->Top() + m_bands.back()->Height()));
}

void TQVReport::leaveEvent(QEvent *event)
{
    TGradientPanel::leaveEvent(event);
    m_horizontalRuler->SetMousePosition(-2);
    ClearRulerMarks();
}

void TQVReport::BandMouseMoved(TReportBand *band, int x)
{
    m_horizontalRuler->SetMousePosition(x - HorizontalPosition() - 1);
    // The band under the pointer is left out, so its own mark survives while marks left behind on
    // other bands go.
    for (TReportBand *other : m_bands)
        if (other != band)
            other->SetRulerMouse(-2);
    m_verticalRuler->SetMousePosition(-2);
}

// Ends the drag without recording undo and without restoring the band's height. With
// m_draggedSplitter cleared, the release that follows finds nothing to finish.
void TQVReport::CancelSplitterDrag()
{
    if (m_draggedSplitter)
        m_draggedSplitter->Band()->SetHeightBeforeDrag(-1);
    m_draggedSplitter = nullptr;
    m_pressedSplitter = nullptr;
    m_ignoreSplitterDown = true;
}

void TQVReport::SplitterMouseDown(TSplitterPanel *splitter, int y)
{
    // After a cancel, one press is swallowed and the flag is cleared, so the press after it starts
    // a drag again.
    if (m_ignoreSplitterDown) {
        m_ignoreSplitterDown = false;
        return;
    }
    // Two pointers follow the same press: the dragged one lasts until the release, while the
    // pressed one is cleared by the first move. A release that still finds the pressed one was a
    // plain click.
    m_draggedSplitter = splitter;
    m_pressedSplitter = splitter;
    m_pressY = y;
    // What undo gives back: the drag moves the band alone until it ends.
    splitter->Band()->SetHeightBeforeDrag(splitter->Band()->BandHeight());
}

void TQVReport::SplitterMouseMove(TSplitterPanel *splitter, int y)
{
    ClearRulerMarks();
    m_pressedSplitter = nullptr;
    if (m_draggedSplitter != splitter)
        return;
    TReportBand *band = splitter->Band();
    // The pointer's y is relative to the splitter, so its distance from the press is the change in
    // height. At zoom 1, a band of 50 pressed at 3 and moved to 13 becomes 60. Dragging above the
    // band's top stops at 0.
    const int height = std::max(0, y + band->BandHeight() * m_zoom - m_pressY);
    if (height == band->BandHeight() * m_zoom)
        return;
    band->SetLayoutSuspended(true);
    band->SetBandHeight(height);
    band->SetLayoutSuspended(false);
    band->Ruler()->SetSelectionStart(0);
    band->Ruler()->SetSelectionLength(band->BandHeight() * m_zoom);
    const int vertical = VerticalPosition();
    // Every splitter is placed again, since the bands below the changed one move as well. The next
    // move also relies on this, as its y is measured from the splitter's new place. The surface
    // size waits for the release.
    for (TReportBand *each : m_bands)
        each->Splitter()->SetTop(each->Top() + each->BandHeight() * m_zoom - vertical + 1);
    for (TReportBand *each : m_bands)
        each->Ruler()->update();
}

void TQVReport::SplitterMouseUp(TSplitterPanel *splitter, TMouseButton button, TShiftState shift, int x, int y)
{
    // A press and release without a move in between counts as a click on the splitter and is
    // passed on before the drag is closed.
    if (m_pressedSplitter == splitter && splitter->OnMouseUpNotify)
        splitter->OnMouseUpNotify(splitter, button, shift, x, y);
    m_pressedSplitter = nullptr;
    // A cancelled drag leaves here, so it opens no undo group and stores nothing.
    if (m_draggedSplitter != splitter)
        return;
    TReportBand *band = splitter->Band();
    band->Ruler()->SetSelectionLength(0);
    // Growing back over the elements is recorded in the drag's group, from
    // the height before the drag; the band's XML then already holds it.
    BeginUndoGroup(QStringLiteral("Band Size Changed"));
    band->GrowToFitElements(false);
    // The final height goes into the element's properties inside the same undo group as any growth
    // over the elements, so both form one step.
    StoreElementProperties(band, true, true);
    EndUndoGroup();
    // Cleared after the undo group has closed, because the recording above still needs the height
    // from before the drag.
    band->SetHeightBeforeDrag(-1);
    RefreshUndoState(this);
    PropertyEditing().RefreshEditorText();
    if (SharedRegistry().PropertyTree)
        SharedRegistry().PropertyTree->update();
    m_draggedSplitter = nullptr;
    // The moves placed the splitters alone; with true, the page, caption panel and ruler column
    // are now fitted to the new total height as well.
    LayoutBands(true);
}

} // namespace qv
