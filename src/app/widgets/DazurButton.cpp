/*
 * Paints flat push buttons by hand and closes the dialog around a button that has a modal result.
 * Both button kinds build their paint events from the base class: DrawFace fills the background
 * and returns the inner rectangle, DrawEdges outlines it, and DrawCaption writes the text.
 * TDazurBitBtn also cuts a glyph for the current state from its strip, caches it, and has
 * CalcButtonLayout place glyph and caption. Setters and mouse events only change fields and ask
 * for an update; the drawing itself happens in paintEvent.
 */
#include "DazurButton.h"

#include "u_Application.h"
#include "u_Color.h"

#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QPainter>

namespace qv {

namespace {

constexpr QSize kCreatedSize(75, 23);

QColor PaletteColor(const QWidget &widget, TColor color)
{
    return ToQColor(color, widget.palette());
}

void Line(QPainter &painter, const QColor &color, int x1, int y1, int x2, int y2)
{
    painter.setPen(color);
    painter.drawLine(x1, y1, x2, y2);
}

// Top and left in one colour, bottom and right in the other.
void ThinEdge(QPainter &painter, const QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    Line(painter, topLeft, r.left(), r.top(), r.right() - 1, r.top());
    Line(painter, topLeft, r.left(), r.top(), r.left(), r.bottom() - 1);
    Line(painter, bottomRight, r.left(), r.bottom(), r.right(), r.bottom());
    Line(painter, bottomRight, r.right(), r.top(), r.right(), r.bottom());
}

// A dotted rectangle: every other pixel of the outline.
void FocusRect(QPainter &painter, const QRect &r, const QColor &color)
{
    painter.setPen(color);
    for (int x = r.left(); x <= r.right(); x += 2) {
        painter.drawPoint(x, r.top());
        painter.drawPoint(x, r.bottom());
    }
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        painter.drawPoint(r.left(), y);
        painter.drawPoint(r.right(), y);
    }
}

QImage MaskedImage(const QImage &image, QRgb transparent)
{
    // The 32-bit format lets each scan line be read as an array of QRgb.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is left out of the comparison, so a pixel of the transparent colour is cleared
    // whatever its opacity.
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF))
                line[x] = 0;
    }
    return result;
}

// White becomes the highlight colour and grey the shadow colour, as a strip's
// own disabled image is shown.
QImage RecolouredDisabledImage(QImage image, const QColor &highlight, const QColor &shadow)
{
    // Expects a 32-bit image such as MaskedImage returns. The image is taken by value, so writing
    // to its lines leaves the caller's copy unchanged.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A transparent pixel can still carry white or grey and would become visible if it
            // were recoloured.
            if (qAlpha(line[x]) == 0)
                continue;
            const QRgb rgb = line[x] & 0xFFFFFF;
            if (rgb == 0xFFFFFF)
                line[x] = highlight.rgba();
            else if (rgb == 0x808080)
                line[x] = shadow.rgba();
        }
    }
    return image;
}

} // namespace

// ---------------------------------------------------------------------------

TFlatButtonBase::TFlatButtonBase(QWidget *parent) : QPushButton(parent)
{
    resize(kCreatedSize);
    // The result is read at the time of the click, so SetModalResult may be called at any point
    // after construction; 0 leaves the dialog open.
    connect(this, &QPushButton::clicked, this, Guarded(this, [this] {
                if (m_modalResult == 0)
                    return;
                // In a window that is not a QDialog the click has no effect here.
                if (auto *dialog = qobject_cast<QDialog *>(window()))
                    dialog->done(m_modalResult);
            }));
}

QRect TFlatButtonBase::DrawFace(QPainter &painter) const
{
    QRect r = rect();
    painter.fillRect(r, PaletteColor(*this, clBtnFace));
    // Either condition is enough for the dark frame, while the dotted rectangle in DrawEdges needs
    // both. A framed 75 by 23 button leaves an inner rectangle of 73 by 21.
    if (isDefault() || hasFocus()) {
        painter.setPen(PaletteColor(*this, clWindowText));
        // With a one-pixel pen drawRect covers one pixel more than the width and height it is
        // given, hence the -1.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    return r;
}

void TFlatButtonBase::DrawEdges(QPainter &painter, const QRect &inner, bool hot) const
{
    const QColor highlight = PaletteColor(*this, clBtnHighlight);
    const QColor shadow = PaletteColor(*this, clBtnShadow);
    // The raised look takes two rings: the outer one is light and dark, and the shadow lines at
    // the bottom and right lie one pixel further in.
    if (hot) {
        ThinEdge(painter, inner, highlight, PaletteColor(*this, clWindowText));
        const QRect second = inner.adjusted(1, 1, -1, -1);
        Line(painter, shadow, second.left(), second.bottom(), second.right(), second.bottom());
        Line(painter, shadow, second.right(), second.top(), second.right(), second.bottom());
    } else {
        ThinEdge(painter, inner, highlight, shadow);
    }
    // Drawn over whatever came before: the face colour wipes the inner ring that a hot button has
    // just received, then the outer edge is repeated with its colours swapped. No brush is set, so
    // only the ring is painted and the content inside it survives.
    if (isDown()) {
        painter.setPen(PaletteColor(*this, clBtnFace));
        painter.drawRect(inner.adjusted(1, 1, -2, -2));
        ThinEdge(painter, inner, shadow, highlight);
    }
    if (isDefault() && hasFocus())
        FocusRect(painter, inner.adjusted(3, 3, -3, -3), PaletteColor(*this, clBtnText));
}

void TFlatButtonBase::DrawCaption(QPainter &painter, const QRect &rect, int flags) const
{
    if (text().isEmpty())
        return;
    // Makes "&" underline the next character instead of being shown.
    flags |= Qt::TextShowMnemonic;
    if (isEnabled()) {
        painter.setPen(PaletteColor(*this, clBtnText));
        painter.drawText(rect, flags, text());
        return;
    }
    // The light copy goes first, one pixel right and down, so that the shadow-coloured text lies
    // on top of it.
    painter.setPen(PaletteColor(*this, clBtnHighlight));
    painter.drawText(rect.translated(1, 1), flags, text());
    painter.setPen(PaletteColor(*this, clBtnShadow));
    painter.drawText(rect, flags, text());
}

// ---------------------------------------------------------------------------

TDazurButton::TDazurButton(QWidget *parent) : TFlatButtonBase(parent) {}

TDazurButton::TDazurButton(const QString &caption, QWidget *parent) : TDazurButton(parent)
{
    setText(caption);
}

void TDazurButton::enterEvent(QEnterEvent *event)
{
    TFlatButtonBase::enterEvent(event);
    // m_hot is written only by paintEvent, so this merely asks for a repaint when the last one
    // showed the button flat.
    if (!m_hot)
        update();
}

void TDazurButton::leaveEvent(QEvent *event)
{
    TFlatButtonBase::leaveEvent(event);
    if (m_hot)
        update();
}

void TDazurButton::paintEvent(QPaintEvent *)
{
    // The cursor's position decides, so a leave that never arrived cannot
    // leave the button raised.
    m_hot = rect().contains(mapFromGlobal(QCursor::pos()));
    QPainter painter(this);
    const QRect inner = DrawFace(painter);
    DrawEdges(painter, inner, m_hot);
    // The caption moves one pixel right and down with the press; the edges stay where they are.
    const QRect caption = isDown() ? inner.translated(1, 1) : inner;
    DrawCaption(painter, caption, Qt::AlignCenter | Qt::TextSingleLine);
}

// ---------------------------------------------------------------------------

TButtonContentLayout CalcButtonLayout(const QRect &client, const QSize &glyphSize, const QSize &textSize,
                                      TButtonLayout layout, int margin, int spacing)
{
    // Positions are worked out as if `client` began at 0,0; its corner is added at the end.
    const QSize clientSize = client.size();
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    QPoint glyphPos, textPos;
    // Across the layout direction each part is centred by itself, with an odd remainder rounded
    // up: a glyph 16 high in 21 starts at (21 - 16 + 1) / 2 = 3.
    if (horizontal) {
        glyphPos.setY((clientSize.height() - glyphSize.height() + 1) / 2);
        textPos.setY((clientSize.height() - textSize.height() + 1) / 2);
    } else {
        glyphPos.setX((clientSize.width() - glyphSize.width() + 1) / 2);
        textPos.setX((clientSize.width() - textSize.width() + 1) / 2);
    }
    // Without a caption or without a glyph there is nothing to space.
    if (textSize.width() == 0 || glyphSize.width() == 0)
        spacing = 0;

    const int clientExtent = horizontal ? clientSize.width() : clientSize.height();
    const int glyphExtent = horizontal ? glyphSize.width() : glyphSize.height();
    const int textExtent = horizontal ? textSize.width() : textSize.height();
    // The numbers below take a client width of 73, a glyph of 16 and a text of 30. A lone glyph or
    // caption has spacing 0 by now, so with margin -1 it is simply centred.
    if (margin == -1) {
        if (spacing == -1) {
            // Three equal gaps: (73 - 46) / 3 = 9 puts the glyph at 9 and the text at 34, with 9
            // left after it.
            margin = (clientExtent - (glyphExtent + textExtent)) / 3;
            spacing = margin;
        } else {
            // The pair is centred as one block: with spacing 4, (73 - 50 + 1) / 2 = 12 puts the
            // glyph at 12 and the text at 32.
            margin = (clientExtent - (glyphExtent + spacing + textExtent) + 1) / 2;
        }
    } else if (spacing == -1) {
        // The text is centred in the room beside the glyph: with margin 5, (73 - 21 - 30) / 2 = 11
        // puts it at 32, with 11 left after it.
        spacing = (clientExtent - (margin + glyphExtent) - textExtent) / 2;
    }

    // The margin is measured from the edge on the glyph's side, so the right and bottom layouts
    // count back from the far edge.
    switch (layout) {
    case blGlyphLeft:
        glyphPos.setX(margin);
        textPos.setX(glyphPos.x() + glyphSize.width() + spacing);
        break;
    case blGlyphRight:
        glyphPos.setX(clientSize.width() - margin - glyphSize.width());
        textPos.setX(glyphPos.x() - spacing - textSize.width());
        break;
    case blGlyphTop:
        glyphPos.setY(margin);
        textPos.setY(glyphPos.y() + glyphSize.height() + spacing);
        break;
    case blGlyphBottom:
        glyphPos.setY(clientSize.height() - margin - glyphSize.height());
        textPos.setY(glyphPos.y() - spacing - textSize.height());
        break;
    }
    return {glyphPos + client.topLeft(), QRect(textPos + client.topLeft(), textSize)};
}

QImage EmbossedGlyph(const QImage &glyph, const QColor &highlight, const QColor &shadow)
{
    const QImage source = glyph.convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the loops below set only some of them.
    result.fill(Qt::transparent);
    const auto ink = [&source](int x, int y) {
        const QRgb pixel = source.pixel(x, y);
        return qAlpha(pixel) != 0 && (pixel & 0xFFFFFF) != 0xFFFFFF;
    };
    // The result is no larger than the source, so highlight pixels that would fall past the right
    // or bottom edge are dropped.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (ink(x, y) && x + 1 < result.width() && y + 1 < result.height())
                result.setPixel(x + 1, y + 1, highlight.rgba());
    // Runs after the highlight pass, so the shadow colour wins wherever the two overlap.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (ink(x, y))
                result.setPixel(x, y, shadow.rgba());
    return result;
}

TDazurBitBtn::TDazurBitBtn(QWidget *parent) : TFlatButtonBase(parent) {}

TDazurBitBtn::TDazurBitBtn(const QString &caption, QWidget *parent) : TDazurBitBtn(parent)
{
    setText(caption);
}

void TDazurBitBtn::SetGlyph(const QImage &glyph)
{
    m_glyph = glyph;
    // Cached images were cut from the previous strip.
    ClearGlyphCache();
    update();
}

void TDazurBitBtn::SetNumGlyphs(int count)
{
    // The upper limit matches the four button states, which also index the cache.
    count = std::clamp(count, 1, 4);
    if (count == m_numGlyphs)
        return;
    m_numGlyphs = count;
    // The count sets both the width of a part and the way the disabled image is made.
    ClearGlyphCache();
    update();
}

void TDazurBitBtn::SetLayout(TButtonLayout layout)
{
    // Layout, margin and spacing affect only placement, so the cached glyphs stay valid.
    m_layout = layout;
    update();
}

void TDazurBitBtn::SetMargin(int margin)
{
    m_margin = margin;
    update();
}

void TDazurBitBtn::SetSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

void TDazurBitBtn::ClearGlyphCache()
{
    // A null pixmap marks a slot that has to be made again.
    for (QPixmap &image : m_glyphCache)
        image = QPixmap();
}

TButtonState TDazurBitBtn::State() const
{
    // The order sets the priority: a disabled button that is also checked shows as disabled, and a
    // pressed one shows as down before its checked state counts.
    if (!isEnabled())
        return bsDisabled;
    if (isDown())
        return bsDown;
    if (isCheckable() && isChecked())
        return bsExclusive;
    return bsUp;
}

QPixmap TDazurBitBtn::GlyphImage(TButtonState state)
{
    // A strip with fewer columns than parts would give parts of width 0.
    if (m_glyph.isNull() || m_glyph.width() < m_numGlyphs)
        return QPixmap();
    QPixmap &cached = m_glyphCache[state];
    if (!cached.isNull())
        return cached;
    // Integer division leaves surplus columns at the right unused: 50 pixels for 3 parts gives 16
    // each and ignores 2.
    const int width = m_glyph.width() / m_numGlyphs;
    // A strip without a part for the state shows its up part.
    const int part = state < m_numGlyphs ? state : bsUp;
    // Read from the whole strip, so every part uses the same transparent colour, that of the first
    // part's corner.
    const QRgb transparent = m_glyph.pixel(0, m_glyph.height() - 1);
    // Masking comes before the disabled treatment, because both versions of it tell the background
    // by its zero alpha.
    QImage image = MaskedImage(m_glyph.copy(part * width, 0, width, m_glyph.height()), transparent);
    if (state == bsDisabled) {
        const QColor highlight = PaletteColor(*this, clBtnHighlight);
        const QColor shadow = PaletteColor(*this, clBtnShadow);
        // With one glyph the image at hand is the up part and needs embossing; a longer strip
        // brings its own disabled part, in which only white and grey change.
        image = m_numGlyphs == 1 ? EmbossedGlyph(image, highlight, shadow)
                                 : RecolouredDisabledImage(image, highlight, shadow);
    }
    cached = QPixmap::fromImage(image);
    return cached;
}

void TDazurBitBtn::enterEvent(QEnterEvent *event)
{
    TFlatButtonBase::enterEvent(event);
    if (!m_hot) {
        // Here the mouse events set the flag and paintEvent only reads it, unlike in TDazurButton.
        m_hot = true;
        update();
    }
}

void TDazurBitBtn::leaveEvent(QEvent *event)
{
    TFlatButtonBase::leaveEvent(event);
    if (m_hot) {
        m_hot = false;
        update();
    }
}

void TDazurBitBtn::changeEvent(QEvent *event)
{
    // The disabled image has palette colours baked in, so it would go stale after a palette
    // change.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        ClearGlyphCache();
    TFlatButtonBase::changeEvent(event);
}

void TDazurBitBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inner = DrawFace(painter);
    // Glyph and caption are laid out in the shifted rectangle and so move together, while the
    // edges use the unshifted one.
    const QRect content = isDown() ? inner.translated(1, 1) : inner;

    const QPixmap glyph = GlyphImage(State());
    const QSize glyphSize = glyph.isNull() ? QSize(0, 0) : glyph.size();
    QSize textSize(0, 0);
    // Only the size is used; the height of 0 is just a starting value, since the result grows to
    // fit the text. The mnemonic flag keeps "&" from being measured, in step with DrawCaption.
    if (!text().isEmpty())
        textSize = fontMetrics().boundingRect(QRect(0, 0, content.width(), 0), Qt::TextShowMnemonic, text()).size();
    const TButtonContentLayout layout = CalcButtonLayout(content, glyphSize, textSize, m_layout, m_margin, m_spacing);
    if (!glyph.isNull())
        painter.drawPixmap(layout.GlyphPos, glyph);
    DrawCaption(painter, layout.TextRect, Qt::AlignCenter);

    // Comes last so that the edges stay visible over a glyph that reaches the border.
    DrawEdges(painter, inner, m_hot);
}

} // namespace qv
