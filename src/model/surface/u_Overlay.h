#pragma once
// TDesignOverlay: the one transparent layer of a widget on which the design
// surface draws what only lasts while the mouse is busy: the rubber band of a
// selection and the outline of a drag. It covers its base widget, lets every
// mouse event through to the controls beneath and stays above the base's other
// children while it shows anything. Erasing is clearing it: the pixels of the
// base are never touched.
//
// Every stroke is drawn twice, dark and then light with gaps, so that it shows
// on any background.

#include <QPainterPath>
#include <QWidget>
#include <vector>

namespace qv {

struct TOverlayStroke
{
    QPainterPath Path;
    int Width = 1;
};

// The outline of the pixels from (left, top) up to, but without, (right,
// bottom), as a 1-pixel stroke follows it.
QPainterPath PixelRectPath(int left, int top, int right, int bottom);
// The lines from pixel to pixel through `points`.
QPainterPath PixelPolylinePath(const std::vector<QPoint> &points);

class TDesignOverlay : public QWidget
{
    Q_OBJECT

public:
    // The overlay of `base`, made on first use.
    static TDesignOverlay *Of(QWidget *base);

    const std::vector<TOverlayStroke> &Strokes() const { return m_strokes; }
    bool IsEmpty() const { return m_strokes.empty(); }
    // Replaces what the overlay shows.
    void SetStrokes(std::vector<TOverlayStroke> strokes);
    void Clear() { SetStrokes({}); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit TDesignOverlay(QWidget *base);

    std::vector<TOverlayStroke> m_strokes;
};

} // namespace qv
