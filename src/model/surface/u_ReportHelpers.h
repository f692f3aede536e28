#pragma once
// Small controls around the design surface and the report wizard: the
// surface's scroll box, a bevel that passes mouse events, the wizard's data
// panel, the geometry of a label sheet and the toolbox image that starts a
// drag of its element kind.

#include "u_BevelPanel.h"
#include "u_Controls.h"

#include <QImage>
#include <QLatin1StringView>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <functional>

namespace qv {

// The scroll box of a report's design surface. OnScroll reports each new
// scroll position: kind 0 horizontal, 1 vertical; OnMouseUp a release on the
// free area around the page.
class TReportScroller : public QScrollArea
{
    Q_OBJECT

public:
    explicit TReportScroller(QWidget *parent = nullptr);

    std::function<void(TReportScroller *sender, int kind, int position)> OnScroll;
    std::function<void(TReportScroller *sender, TMouseButton button, TShiftState shift, int x, int y)> OnMouseUp;

    // Two-finger panning is off while a pause is held. The gesture's filter
    // looks at every event of every widget below the viewport; reading many
    // elements into the surface under a pause passes none of theirs through
    // it. Pauses nest.
    class TPanPause
    {
    public:
        explicit TPanPause(TReportScroller *scroller);
        ~TPanPause();
        TPanPause(const TPanPause &) = delete;
        TPanPause &operator=(const TPanPause &) = delete;

    private:
        QPointer<TReportScroller> m_scroller;
    };

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_panPauses = 0;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };

// A bevel, lowered unless raised, whose mouse events reach its On...
// handlers.
class TReportBevel : public TControl
{
    Q_OBJECT

public:
    explicit TReportBevel(TComponent *owner);

    TBevelShape Shape() const { return m_shape; }
    void SetShape(TBevelShape value) { ChangeProperty(m_shape, value); }
    // Raised swaps the shadow and the light lines.
    bool Raised() const { return m_raised; }
    void SetRaised(bool value) { ChangeProperty(m_raised, value); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBevelShape m_shape = bsBox;
    bool m_raised = false;
};

// A panel of the wizard's pages with one text and one guarded reference to
// the control its choices belong to.
class TDataPanel : public TBevelPanel<QWidget>
{
    Q_OBJECT

public:
    explicit TDataPanel(QWidget *parent = nullptr);
    ~TDataPanel() override;

    QString StringValue;
    QPointer<QWidget> Data;
};

// The geometry of one label sheet. Lengths are in the unit of UnitCode:
// 0 inches, 1 metric, 2 pixels.
struct TLabelInfo
{
    QString Name;
    double LabelWidth = 0;
    double LabelHeight = 0;
    QString Description;
    QString IntendedUse;
    double TopMargin = 0;
    double BottomMargin = 0;
    double LeftMargin = 0;
    double RightMargin = 0;
    double VerticalGap = 0;
    double HorizontalGap = 0; // the report's columnSpacing
    int Columns = 0;          // the report's columnCount
    unsigned char UnitCode = 0;
    double PageHeight = 0;
    double PageWidth = 0;
};

// The MIME type of a toolbox drag; its data is the element kind.
inline constexpr QLatin1StringView ToolboxElementMimeType("application/x-qvreport-toolbox-element");

// A toolbox picture: reports the mouse entering and leaving and, pressed
// with the left button and moved 3 pixels on either axis, starts a drag of
// its element kind.
class TEnhancedImage : public TControl
{
    Q_OBJECT

public:
    explicit TEnhancedImage(TComponent *owner);

    std::function<void(TEnhancedImage *sender)> OnMouseLeave;
    std::function<void(TEnhancedImage *sender)> OnMouseEnter;
    bool Armed = false;
    bool Dragging = false;
    QPoint DownPoint;
    bool AllowDrag = true;
    int ImageIndex = -1;
    QImage Picture;
    QString ElementKind; // the tag of the element the toolbox item makes
    int Tag = 0;         // the toolbox's number of that element kind

protected:
    // Runs the drag (a nested loop until the drop); no drag image, only the
    // drag cursor follows the pointer.
    virtual void BeginDrag();

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qv
