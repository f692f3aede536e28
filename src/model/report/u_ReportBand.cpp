/*
 * Builds and runs a report band together with its caption, ruler and splitter, which stand in
 * other columns of the report but are owned by the band. Build must come first after construction,
 * since it creates these parts and SetBandHeight uses the caption parts unchecked. SetBandHeight
 * then keeps band, caption panel and caption shape equally high and has the report lay its bands
 * out again. Mouse events are shifted from band to surface coordinates and passed to the report's
 * shared selector, while painting reads zoom, columns and grid from the report afresh.
 */
#include "u_ReportBand.h"

#include "DragSelect.h"
#include "Gpshape.h"
#include "Handles.h"
#include "Ruler.h"
#include "u_ColorUtils.h"
#include "u_Localization.h"
#include "u_QVReport.h"
#include "u_ReportControls.h"
#include "u_ReportHelpers.h"
#include "u_RulerUnits.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"

#include <QPainter>
#include <QStatusBar>
#include <cmath>

namespace qv {

namespace {

constexpr int SplitterHeight = 5; // at zoom 1
constexpr int InitialBandHeight = 72;
constexpr TColor GridColor = 0xEBEBEB;

// Rounds by the current floating-point mode; in the default one halves go to the even neighbour,
// so 2.5 gives 2 and 3.5 gives 4.
int Round(double value)
{
    return int(std::nearbyint(value));
}

// The band caption, as the component name keeps it: letters and "_" only,
// each blank an "_".
QString BandNameStem(const QString &caption)
{
    QString stem;
    // Digits, accented letters and punctuation are dropped, so "Detail 2" becomes "Detail_". A
    // caption without usable characters gives an empty stem, which SetBandName replaces.
    for (const QChar c : UntranslateText(caption)) {
        if (c == QLatin1Char(' '))
            stem += QLatin1Char('_');
        else if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                 c == QLatin1Char('_'))
            stem += c;
    }
    return stem;
}

} // namespace

// ---- TSplitterPanel ----

TSplitterPanel::TSplitterPanel(TComponent *owner, TReportBand *band) : TBevelPanel<TControl>(owner, true), m_band(band)
{
    SetBevelOuter(bvNone);
    SetCursor(crVSplit);
}

TSplitterPanel::~TSplitterPanel() = default;

// Needs both tests: the global cursor position must fall within the rectangle, and Qt must regard
// this widget as the one under the mouse.
bool TSplitterPanel::MouseInside() const
{
    return rect().contains(mapFromGlobal(QCursor::pos())) && underMouse();
}

void TSplitterPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool inside = MouseInside();
    const TColor fill = ShiftColorChannels(clBtnFace, inside ? -10 : 10);
    const TColor frame = ShiftColorChannels(clBtnFace, inside ? -25 : -10);
    painter.setPen(ToQColor(frame));
    painter.setBrush(ToQColor(fill));
    // With a one-pixel pen drawRect covers one pixel more than the given width and height; without
    // the -1 the right and bottom edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TSplitterPanel::enterEvent(QEnterEvent *event)
{
    TBevelPanel<TControl>::enterEvent(event);
    // The highlight is not stored: the repaint asks MouseInside again, so entering and leaving
    // need only request one.
    update();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TSplitterPanel::leaveEvent(QEvent *event)
{
    TBevelPanel<TControl>::leaveEvent(event);
    update();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// ---- TReportBand ----

TReportBand::TReportBand(TQVReport *report) : TBevelPanel<TControl>(report, true)
{
    SetCursor(crCross);
    setAcceptDrops(true);
}

TReportBand::~TReportBand() = default;

// Null when the owner is not, or during destruction no longer, a TQVReport; callers here check for
// that before using it.
TQVReport *TReportBand::Report() const
{
    return dynamic_cast<TQVReport *>(Owner());
}

void TReportBand::Build(const QString &caption, QWidget *splitterParent, QWidget *captionColumn, QWidget *rulerColumn,
                        QWidget *bandSurface, bool background, const QString &sectionTag)
{
    SetBandName(caption, 0);
    m_background = background;
    m_sectionTag = sectionTag;
    TQVReport *report = Report();
    const int zoom = report ? report->Zoom() : 1;

    // These parts have two ties: the band is their owner, while SetParent places them in the
    // report's columns. Moving or resizing the band therefore does not by itself carry them along.
    m_captionShape = new TManyShape(this);
    m_captionShape->SetParent(captionColumn);
    m_captionShape->SetCaption(caption);
    m_captionShape->SetDrawCaption(true);
    QFont captionFont = m_captionShape->font();
    captionFont.setBold(true);
    if (GetSetting(siUseUnicodeFonts).toBool())
        captionFont.setFamily(QStringLiteral("Arial Unicode MS"));
    m_captionShape->setFont(captionFont);
    m_captionShape->SetSurfaceType(stGradientFill);
    m_captionShape->SetFillDirection(gdLeft);
    m_captionShape->SetBackColor(clBtnFace);
    m_captionShape->SetGradientToColor(ShiftColorChannels(clBtnFace, 25));
    m_captionShape->SetAlignment(tLeft);
    m_captionShape->SetVerticalAlignment(vaBottom);
    m_captionShape->SetWordWrap(true);
    // A band too low for its wrapped caption shows it on one line, cut.
    m_captionShape->SetElideCaption(true);
    m_captionShape->SetOutlineStyle(Qt::NoPen);
    m_captionShape->SetCaptionSpacingTB(5);
    m_captionShape->SetCaptionSpacingLR(2);

    m_captionPanel = new TBevelPanel<TControl>(this, true);
    m_captionPanel->SetBevelOuter(bvNone);
    m_captionPanel->SetParent(rulerColumn);
    // The spacer fills the foot of the caption panel at splitter height, so the ruler above it
    // ends where the band's content ends.
    m_captionSpacer = new TReportBevel(this);
    m_captionSpacer->SetParent(m_captionPanel);
    m_captionSpacer->SetHeight(SplitterHeight * zoom);
    m_captionSpacer->SetAlign(alBottom);
    m_ruler = new TRuler(this);
    m_ruler->SetParent(m_captionPanel);
    m_ruler->setFont(QFont(QStringLiteral("Times New Roman")));
    m_ruler->SetAlign(alClient);
    m_ruler->SetOrientation(orVert);
    m_ruler->SetColor(clWhite);
    m_ruler->SetUnitSize(RulerUnitSize() * zoom);
    m_ruler->SetTickAlign(taBottomRight);
    m_ruler->SetFontRotation(fr90);
    m_ruler->SetStartValue(0.02 / zoom);
    m_ruler->SetTickSizeBig(30);
    m_ruler->SetTickSizeMiddle(40);
    m_ruler->SetTickSizeSmall(20);
    m_ruler->SetMouseTickColor(clRed);

    // Adds up the heights of the bands already on the surface, so a new one starts below them:
    // after two bands of 77 pixels, top is 154. The band itself is left out of the sum.
    int top = 0;
    for (const TControl *other : ControlsOf(bandSurface))
        if (other != this && dynamic_cast<const TReportBand *>(other))
            top += other->Height();
    SetBevelOuter(bvNone);
    SetColor(clWhite);
    SetParent(bandSurface);
    SetBounds(0, top, bandSurface->width(), InitialBandHeight);
    SetAlign(alTop);
    for (TControl *beside : {static_cast<TControl *>(m_captionPanel), static_cast<TControl *>(m_captionShape)}) {
        beside->SetBounds(0, top, beside->parentWidget()->width(), InitialBandHeight);
        beside->SetAlign(alTop);
    }
    OnMouseDown = [this](TControl *, TMouseButton button, TShiftState shift, int x, int y) {
        TQVReport *owner = Report();
        if (!owner)
            return;
        if (owner->BandMouseDownHandler)
            owner->BandMouseDownHandler(this, button, shift, x, y);
        // The selector works in surface coordinates: a press at y 10 in a band whose Top is 77
        // starts the selection at 87. MouseMove and MouseUp add the same offsets.
        if (button == mbLeft)
            owner->Selector()->StartSelection(x + Left(), y + Top());
    };
    OnMouseMove = [this](TControl *, TShiftState, int x, int y) {
        if (OnBandMouseMove)
            OnBandMouseMove(this, x);
        SetRulerMouse(y);
    };

    m_splitter = new TSplitterPanel(this, this);
    m_splitter->SetParent(splitterParent);
    m_splitter->SetBounds(0, top + 92, 526, SplitterHeight * zoom);
    m_splitter->SetColor(clBtnFace);
    m_splitter->OnDblClick = [this](TControl *) { FitToElements(); };
    m_splitter->OnMouseUpNotify = [this](TControl *, TMouseButton button, TShiftState shift, int x, int y) {
        if (TQVReport *owner = Report(); owner && owner->BandMouseUpHandler)
            owner->BandMouseUpHandler(this, button, shift, x, y);
    };

    // Needs the caption parts and the splitter made above. It can call the report's LayoutBands
    // while m_element is still null, so layout code must not count on Element() here.
    SetBandHeight(InitialBandHeight);

    const QString tag = sectionTag.isEmpty() ? QString(ElementTagBand) : sectionTag;
    m_element = CreateElementInstance(tag, SharedRegistry().BandIgnoredSubTags);
    // A tag for which CreateElementInstance yields nothing still gets a plain element, so
    // Element() is not null once Build is done.
    if (!m_element)
        m_element = std::make_unique<TXMLElement>(tag);
}

void TReportBand::SetBandName(const QString &caption, int number)
{
    // Only number 0 filters the caption down to letters and underscores; with another number the
    // untranslated caption is used as it stands.
    QString stem = number == 0 ? BandNameStem(caption) : UntranslateText(caption);
    if (stem.isEmpty())
        stem = QStringLiteral("Band");
    // A name that SetName refuses with EComponentError is retried with the next number: if
    // "Page_Header0" is taken, "Page_Header1" follows.
    for (;; ++number) {
        try {
            SetName(stem + QString::number(number));
            return;
        } catch (const EComponentError &) {
        }
    }
}

QString TReportBand::BandCaption() const
{
    return m_captionShape ? m_captionShape->Caption() : QString();
}

void TReportBand::SetBandCaption(const QString &caption)
{
    if (m_captionShape)
        m_captionShape->SetCaption(caption);
}

// Sets the height in pixels and derives the unscaled m_height from it, so the result may differ
// slightly from the request. At zoom 2 with a 10-pixel splitter, 73 gives 83, cut to 82, and
// m_height becomes (82 - 10) / 2 = 36.
void TReportBand::SetBandHeight(int pixels)
{
    TQVReport *report = Report();
    const int zoom = report ? report->Zoom() : 1;
    const int splitterHeight = m_splitter ? m_splitter->Height() : SplitterHeight * zoom;
    int height = pixels + splitterHeight;
    if (zoom > 1)
        height -= height % zoom;
    // A negative request cannot shrink the band below its splitter; m_height is then 0.
    height = std::max(height, splitterHeight);
    SetHeight(height);
    m_captionPanel->SetHeight(height);
    m_captionShape->SetHeight(height);
    m_height = (height - splitterHeight) / zoom;
    if (!report)
        return;
    // While layout is suspended the heights still change, but the caller has to see to the layout
    // afterwards.
    if (!m_layoutSuspended)
        report->LayoutBands(true);
    if (m_background)
        report->VerticalRuler()->SetStartValue(m_captionPanel->Height() / 72.0);
}

void TReportBand::SetRulerMouse(int y)
{
    if (m_ruler)
        m_ruler->SetMousePosition(y);
}

std::vector<TReportComponent *> TReportBand::Elements() const
{
    std::vector<TReportComponent *> elements;
    elements.reserve(size_t(children().size()));
    // Takes direct children only. Qt keeps child widgets in stacking order, which gives the
    // bottom-first order of the result.
    for (QObject *child : children())
        if (auto *element = qobject_cast<TReportComponent *>(child))
            elements.push_back(element);
    return elements;
}

void TReportBand::paintEvent(QPaintEvent *event)
{
    TBevelPanel<TControl>::paintEvent(event);
    const TQVReport *report = Report();
    if (!report)
        return;
    QPainter painter(this);
    const int zoom = report->Zoom();
    static const QStringList singleColumnSections = {ElementTagTitle, ElementTagSummary, ElementTagBackground,
                                                     ElementTagPageHeader, ElementTagPageFooter};
    // With several columns, all to the right of the first is greyed out, except in the listed
    // sections. A band with an empty section tag is shaded too.
    if (report->ColumnCount() > 1 && !singleColumnSections.contains(m_sectionTag)) {
        const int left = report->GetColumnWidth() * zoom;
        painter.fillRect(QRect(left, 0, width() - left, height()), ToQColor(clSilver));
    }
    if (!report->ShowGrid())
        return;
    painter.setPen(ToQColor(GridColor));
    const double stepX = zoom * report->GridX();
    const double stepY = zoom * report->GridY();
    // A step of zero would never reach the edge, hence the test. The sum keeps its fraction and
    // only the drawn position is rounded: a step of 7.2 draws at 7, 14 and 21.
    if (stepX > 0)
        for (double x = Round(stepX); x < width(); x += stepX)
            painter.drawLine(Round(x), 0, Round(x), height());
    if (stepY > 0)
        for (double y = Round(stepY); y < height(); y += stepY)
            painter.drawLine(0, Round(y), width(), Round(y));
}

void TReportBand::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The selector is pointed at this band before the inherited handling runs, so a selection
    // started from there belongs to the right band.
    if (TQVReport *report = Report())
        report->TargetSelector(this);
    TBevelPanel<TControl>::MouseDown(button, shift, x, y);
}

void TReportBand::MouseMove(TShiftState shift, int x, int y)
{
    TBevelPanel<TControl>::MouseMove(shift, x, y);
    TQVReport *report = Report();
    if (!report)
        return;
    if (TStretchHandle *handle = SharedRegistry().DesignerStretchHandle)
        handle->SetCursorSwitch(x, y);
    if (report->OnElementCursor) {
        // Preset on each move, so a callback that leaves the value alone gives the arrow and not
        // the cursor of an earlier move.
        int cursor = crArrow;
        report->OnElementCursor(this, 0, cursor);
        SetCursor(cursor);
    }
    if (report->Selector()->Selecting())
        report->Selector()->UpdateSelection(x + Left(), y + Top());
    if (QStatusBar *statusBar = SharedRegistry().MainStatusBar)
        statusBar->clearMessage();
}

void TReportBand::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (TQVReport *report = Report(); report && report->Selector()->Selecting()) {
        // Takes in the release point before finishing, as the mouse may have moved since the last
        // move event.
        report->Selector()->UpdateSelection(x + Left(), y + Top());
        report->Selector()->FinishSelection();
    }
    const TStretchHandle *handle = SharedRegistry().DesignerStretchHandle;
    // The selection is finished in any case, but the inherited release handling is skipped while
    // the stretch handle has children.
    if (!handle || !handle->HasChildren())
        TBevelPanel<TControl>::MouseUp(button, shift, x, y);
}

} // namespace qv
