#pragma once
// TReportBand: one band of a report, the panel its elements stand on. Beside
// it the band shows a caption shape in the report's caption column and its
// own vertical ruler in the ruler column, and below it a splitter with which
// the author drags its height. Its height is kept in report units; the band
// panel is that height times the zoom plus the splitter.
//
// TSplitterPanel: the height grip below a band, 5 pixels per zoom step high.

#include "u_BevelPanel.h"
#include "u_Controls.h"
#include "u_DTDParser.h"

#include <QString>
#include <functional>
#include <memory>

class QMimeData;

namespace qv {

class TManyShape;
class TQVReport;
class TReportBand;
class TReportComponent;
class TRuler;

class TSplitterPanel : public TBevelPanel<TControl>
{
    Q_OBJECT

public:
    TSplitterPanel(TComponent *owner, TReportBand *band);
    ~TSplitterPanel() override;

    TReportBand *Band() const { return m_band; }
    // Whether the mouse is over the splitter (tested when painting).
    bool MouseInside() const;

    std::function<void(TSplitterPanel *sender)> OnMouseEnter;
    std::function<void(TSplitterPanel *sender)> OnMouseLeave;
    std::function<void(TControl *sender, TMouseButton button, TShiftState shift, int x, int y)> OnMouseUpNotify;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    TReportBand *m_band;
};

class TReportBand : public TBevelPanel<TControl>
{
    Q_OBJECT

public:
    explicit TReportBand(TQVReport *report);
    ~TReportBand() override;

    // The report that owns the band.
    TQVReport *Report() const;

    // Makes the caption shape, the caption panel with the ruler, the
    // splitter and the band's XML element, and places the band below the
    // others on the band surface.
    void Build(const QString &caption, QWidget *splitterParent, QWidget *captionColumn, QWidget *rulerColumn,
               QWidget *bandSurface, bool background, const QString &sectionTag);
    // The component name from the caption's letters and "_" (blanks become
    // "_") and the first free number from `number` on.
    void SetBandName(const QString &caption, int number);
    // Content height in pixels; the splitter comes on top.
    void SetBandHeight(int pixels);
    // Grows the band to its lowest element; false (nothing done) when the
    // band does not stretch with overflow unless forced.
    bool GrowToFitElements(bool force);
    // The splitter's double click: the band fits its elements.
    void FitToElements();
    void SetRulerMouse(int y);

    // Content height in report units.
    int BandHeight() const { return m_height; }
    int HeightBeforeDrag() const { return m_heightBeforeDrag; }
    void SetHeightBeforeDrag(int value) { m_heightBeforeDrag = value; }
    bool LayoutSuspended() const { return m_layoutSuspended; }
    void SetLayoutSuspended(bool value) { m_layoutSuspended = value; }
    TXMLElement *Element() const { return m_element.get(); }
    QString SectionTag() const { return m_sectionTag; }
    bool Background() const { return m_background; }
    bool AllowsPageBreaks() const { return m_allowsPageBreaks; }
    void SetAllowsPageBreaks(bool value) { m_allowsPageBreaks = value; }
    // The band's caption text.
    QString BandCaption() const;
    void SetBandCaption(const QString &caption);

    TRuler *Ruler() const { return m_ruler; }
    TBevelPanel<TControl> *CaptionPanel() const { return m_captionPanel; }
    TManyShape *CaptionShape() const { return m_captionShape; }
    TSplitterPanel *Splitter() const { return m_splitter; }

    // The report elements on the band, bottom of the z-order first.
    std::vector<TReportComponent *> Elements() const;

    // Notified when the mouse moves over the band (band, x) and when a
    // splitter press acts as a click on the band.
    std::function<void(TReportBand *sender, int x)> OnBandMouseMove;

    // A toolbox item or a palette item dropped at (x, y) of the band.
    void BandDragDrop(QObject *source, const QMimeData *data, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void DropReportItem(const QMimeData *data, int x, int y);

    TRuler *m_ruler = nullptr;
    TBevelPanel<TControl> *m_captionPanel = nullptr;
    TControl *m_captionSpacer = nullptr;
    TSplitterPanel *m_splitter = nullptr;
    TManyShape *m_captionShape = nullptr;
    int m_height = 0;
    int m_heightBeforeDrag = -1;
    std::unique_ptr<TXMLElement> m_element;
    QString m_sectionTag;
    bool m_background = false;
    bool m_layoutSuspended = false;
    bool m_allowsPageBreaks = true;
};

} // namespace qv
