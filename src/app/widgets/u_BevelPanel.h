#pragma once
// The panel of the platform: a rectangle in its colour, framed by an outer and
// an inner bevel, with a centred caption. Its widget base is a template
// parameter, so that the design surface's controls (whose base lives in the
// report model) and the plain panels of the dialogs share one bevel model.
// The bevels also narrow the area that aligned children fill: the panel keeps
// its contents margins equal to BevelExtent().

#include "u_Color.h"

#include <QPainter>
#include <QString>
#include <QWidget>
#include <utility>

class QFont;
class QPaintEvent;
class QPalette;

namespace qv {

enum TBevelCut { bvNone, bvLowered, bvRaised };

// What a panel paints besides its children.
struct TPanelLook
{
    TBevelCut BevelInner = bvNone;
    TBevelCut BevelOuter = bvRaised;
    int BevelWidth = 1;
    TColor Color = clBtnFace;
    QString Caption;

    // The width of the frame: BevelWidth once for each bevel that is not bvNone.
    int BevelExtent() const;
};

// Paints the panel into `rect`: the outer bevel, the inner bevel, the colour
// and the caption centred in the area inside the bevels, in the palette's
// window-text colour.
void DrawPanel(QPainter &painter, const QRect &rect, const TPanelLook &look, const QFont &font,
               const QPalette &palette);

template <class TBase> class TBevelPanel : public TBase
{
public:
    template <class... TArgs> explicit TBevelPanel(TArgs &&...args) : TBase(std::forward<TArgs>(args)...)
    {
        UpdateMargins();
    }

    TBevelCut BevelInner() const { return m_look.BevelInner; }
    void SetBevelInner(TBevelCut value) { Change(m_look.BevelInner, value); }
    TBevelCut BevelOuter() const { return m_look.BevelOuter; }
    void SetBevelOuter(TBevelCut value) { Change(m_look.BevelOuter, value); }
    int BevelWidth() const { return m_look.BevelWidth; }
    void SetBevelWidth(int value) { Change(m_look.BevelWidth, value < 1 ? 1 : value); }
    TColor Color() const { return m_look.Color; }
    void SetColor(TColor value) { Change(m_look.Color, value); }
    QString Caption() const { return m_look.Caption; }
    void SetCaption(const QString &value) { Change(m_look.Caption, value); }

    const TPanelLook &Look() const { return m_look; }
    int BevelExtent() const { return m_look.BevelExtent(); }

protected:
    // The platform panel's own painting; descendants that paint otherwise call
    // it when they want the plain panel.
    void PaintPanel(QPainter &painter) { DrawPanel(painter, this->rect(), m_look, this->font(), this->palette()); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        PaintPanel(painter);
    }

private:
    template <class T> void Change(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        UpdateMargins();
        this->update();
    }

    void UpdateMargins()
    {
        const int extent = m_look.BevelExtent();
        if (this->contentsMargins() != QMargins(extent, extent, extent, extent))
            this->setContentsMargins(extent, extent, extent, extent);
    }

    TPanelLook m_look;
};

} // namespace qv
