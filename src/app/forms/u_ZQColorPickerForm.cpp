/*
 * Runs the colour pop-up from showing to closing. While it shows, a timer samples the pointer over
 * the grid and passes the colour to ShowColor, which keeps the current colour, the preview and the
 * entry box in step; typing goes the same way. A click, Enter in the entry box or the Default
 * button ends in SelectColor, which reports the colour and closes. Closing by whatever route
 * arrives at hideEvent, which stops the timer and fires OnPopupClosed once per showing. The owner
 * takes part only through the callbacks, which are skipped when unset.
 */
#include "u_ZQColorPickerForm.h"

#include "DazurButton.h"
#include "u_Application.h"
#include "u_ColorDialog.h"
#include "u_ColorUtils.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace qv {

namespace {

// Holds the one shared cursor. Handing out the pointer by reference lets FinaliseColorPicker empty
// it; a later EyeDropperCursor call would draw it anew. The cursor is made from a pixmap, which
// needs a running GUI application, so it cannot be built during static initialisation.
std::unique_ptr<QCursor> &EyeDropper()
{
    static std::unique_ptr<QCursor> cursor;
    return cursor;
}

// A pipette pointing down-left; its tip is the hot spot.
QCursor DrawEyeDropperCursor()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The wide black line under a narrow white one leaves a white tube with a black outline.
    painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3, 28), QPointF(18, 13));
    painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 26), QPointF(17, 14));
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(15, 10), QPointF(21, 16)); // the collar
    painter.setPen(QPen(Qt::black, 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(20, 11), QPointF(26, 5)); // the bulb
    painter.end();
    // The round cap of the 4 pixel pen reaches 2 pixels past the end point (3, 28), about 1.4 on
    // each axis, which puts the visible tip near (2, 29).
    return QCursor(picture, 2, 29);
}

// The glyphs of the pop-up's buttons, on magenta, the transparent colour.
QImage ButtonFace(int width, int height, const std::function<void(QPainter &)> &draw)
{
    QImage glyph(width, height, QImage::Format_ARGB32);
    glyph.fill(Qt::magenta);
    QPainter painter(&glyph);
    draw(painter);
    return glyph;
}

QImage DefaultGlyph()
{
    // A swatch half white, half black: "whatever the default is".
    return ButtonFace(12, 12, [](QPainter &painter) {
        painter.fillRect(1, 1, 10, 10, Qt::white);
        // The triangle below the diagonal turns the lower right half of the white square black.
        QPainterPath lower;
        lower.moveTo(11, 1);
        lower.lineTo(11, 11);
        lower.lineTo(1, 11);
        lower.closeSubpath();
        painter.fillPath(lower, Qt::black);
        painter.setPen(Qt::black);
        painter.drawRect(1, 1, 10, 10);
    });
}

QImage SystemPickerGlyph()
{
    return ButtonFace(12, 12, [](QPainter &painter) {
        painter.fillRect(1, 1, 5, 5, Qt::red);
        painter.fillRect(6, 1, 5, 5, Qt::green);
        painter.fillRect(1, 6, 5, 5, Qt::blue);
        painter.fillRect(6, 6, 5, 5, Qt::yellow);
        painter.setPen(Qt::black);
        painter.drawRect(0, 0, 11, 11);
    });
}

QImage MenuArrowGlyph()
{
    return ButtonFace(7, 5, [](QPainter &painter) {
        painter.setPen(Qt::black);
        // The rows shrink by a pixel at each side: 7, 5, 3 and 1 pixels wide, a triangle pointing
        // down.
        for (int row = 0; row < 4; ++row)
            painter.drawLine(row, row + 1, 6 - row, row + 1);
    });
}

// The preview of the current colour: filled, with a black frame.
class TColorSwatch : public QWidget
{
public:
    using QWidget::QWidget;

    void SetColor(TColor color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(m_color, palette()));
        painter.setPen(Qt::black);
        // With a one pixel pen, drawRect covers one pixel more than the rectangle's width and
        // height; without the shrinking, the right and bottom lines would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    TColor m_color = clWhite;
};

// A colour name or exactly six hexadecimal digits red, green, blue, with
// or without "#"; false for anything else.
bool ParseColorEntry(const QString &text, TColor &color)
{
    const QString hex = ColorNameToHex(text, true); // blue, green, red
    bool ok = hex.size() == 6;
    // With blue first, the digits read directly as a TColor, whose low byte is red: "#FF8000"
    // becomes 0080FF, thus 0x0080FF. Six characters that are not hexadecimal clear ok, and color
    // is then left untouched.
    const uint value = ok ? hex.toUInt(&ok, 16) : 0;
    if (ok)
        color = TColor(value);
    return ok;
}

// Picks the screen with the smallest squared distance to the point; a screen that contains the
// point has distance 0. On a tie the earlier screen in Qt's list stays, and the primary screen is
// the answer when the list is empty.
const QScreen *ScreenNearest(const QPoint &point)
{
    const QScreen *nearest = QGuiApplication::primaryScreen();
    qint64 best = -1;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        // Zero while the point lies within the screen's span, else the gap to the nearer edge: for
        // a screen from 0 to 1919, x = 2000 gives 81.
        const qint64 dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
        const qint64 dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
        const qint64 distance = dx * dx + dy * dy;
        if (best < 0 || distance < best)
            best = distance, nearest = screen;
    }
    return nearest;
}

} // namespace

QCursor EyeDropperCursor()
{
    if (!EyeDropper())
        EyeDropper() = std::make_unique<QCursor>(DrawEyeDropperCursor());
    return *EyeDropper();
}

void FinaliseColorPicker()
{
    EyeDropper().reset();
}

// ---------------------------------------------------------------------------

TZQColorGrid::TZQColorGrid(QWidget *parent) : QWidget(parent), m_colors(ColorPalette(cpColorCubes))
{
    // Without tracking, Qt sends move events only while a button is held, and the highlight would
    // not follow a hovering mouse.
    setMouseTracking(true);
    setCursor(EyeDropperCursor());
}

void TZQColorGrid::SetPalette(int number)
{
    m_paletteNumber = number;
    m_colors = ColorPalette(number);
    // The highlight stays on its cell and only its colour changes. Its corner is a multiple of
    // CellSize, so division gives the cell back: (36, 24) is column 3, row 2, index 2 * 21 + 3 =
    // 45.
    if (!m_highlight.isNull())
        m_highlightColor =
            m_colors[std::size_t((m_highlight.y() / CellSize) * ColorGridColumns + m_highlight.x() / CellSize)];
    update();
}

void TZQColorGrid::TrackMouse(const QPoint &pos)
{
    // The highlight is 13 pixels wide and high, so it overlaps the first pixel line of the next
    // cells. With column 0 highlighted, x = 12 keeps column 0; coming from elsewhere, the same
    // point selects column 1.
    if (!m_highlight.isNull() && m_highlight.contains(pos))
        return;
    const int column = pos.x() / CellSize, row = pos.y() / CellSize;
    // Negative positions need their own test because integer division rounds toward zero: -5 / 12
    // is 0 and would pass as the first column.
    if (pos.x() < 0 || pos.y() < 0 || column >= ColorGridColumns || row >= ColorGridRows) {
        m_highlight = QRect();
        m_highlightColor = clNone;
    } else {
        m_highlight = QRect(column * CellSize, row * CellSize, CellSize + 1, CellSize + 1);
        m_highlightColor = m_colors[std::size_t(row * ColorGridColumns + column)];
    }
    update();
}

void TZQColorGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    for (int row = 0; row < ColorGridRows; ++row)
        for (int column = 0; column < ColorGridColumns; ++column) {
            const QRect cell(column * CellSize, row * CellSize, CellSize, CellSize);
            painter.fillRect(cell, ToQColor(m_colors[std::size_t(row * ColorGridColumns + column)]));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    // Drawn after all swatches, since the frame runs over the edges of neighbouring cells, which
    // would otherwise paint over it.
    if (!m_highlight.isNull()) {
        painter.setPen(Qt::white);
        painter.drawRect(m_highlight.adjusted(0, 0, -1, -1));
    }
}

void TZQColorGrid::mouseMoveEvent(QMouseEvent *event)
{
    TrackMouse(event->position().toPoint());
}

void TZQColorGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, even when the pointer has left it;
    // dragging off the grid before letting go therefore cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Brings the highlight to the released position first, because the OnClick handler reads the
    // colour from it.
    TrackMouse(event->position().toPoint());
    if (OnClick)
        OnClick();
}

// ---------------------------------------------------------------------------

TfrmZQColorPicker::TfrmZQColorPicker(QWidget *owner)
    : TQVForm<QWidget>(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmZQColorPicker"));
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, ToQColor(clGray));
    setPalette(grey);
    // The top panel's 26 pixels plus the grid. The grid is 21 * 12 + 1 = 253 wide and 12 * 12 + 1
    // = 145 high; the extra pixel makes room for the highlight frame of the last column and row.
    SetClientSize(253, 26 + 145);

    pnlTop = Named(new QFrame(this), "pnlTop");
    pnlTop->setGeometry(0, 0, 253, 26);
    pnlTop->setAutoFillBackground(true);
    QPalette face = pnlTop->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    pnlTop->setPalette(face);

    auto *swatch = Named(new TColorSwatch(pnlTop), "spSelectedColor");
    swatch->setGeometry(5, 3, 44, 20);
    spSelectedColor = swatch;

    edColor = Named(new QLineEdit(pnlTop), "edColor");
    edColor->setGeometry(57, 2, 89, 22);
    // textEdited reports typing only, not setText, so the text that ShowColor writes does not come
    // back as a new entry.
    connect(edColor, &QLineEdit::textEdited, this, Guarded(this, &TfrmZQColorPicker::edColorChange));

    btnDefault = Named(new TDazurBitBtn(pnlTop), "btnDefault");
    btnDefault->setGeometry(151, 4, 19, 18);
    btnDefault->setToolTip(QStringLiteral("Default Color"));
    btnDefault->SetGlyph(DefaultGlyph());
    connect(btnDefault, &QPushButton::clicked, this, Guarded(this, &TfrmZQColorPicker::btnDefaultClick));

    btnDefaultColorPicker = Named(new TDazurBitBtn(pnlTop), "btnDefaultColorPicker");
    btnDefaultColorPicker->setGeometry(172, 4, 19, 18);
    btnDefaultColorPicker->setToolTip(QStringLiteral("System Color Picker"));
    btnDefaultColorPicker->SetGlyph(SystemPickerGlyph());
    connect(btnDefaultColorPicker, &QPushButton::clicked, this,
            Guarded(this, &TfrmZQColorPicker::btnDefaultColorPickerClick));

    pmColorSchemes = Named(new QMenu(this), "pmColorSchemes");
    // The order must match the palette numbers: an entry's index goes to ChangePalette as the
    // palette to show.
    const std::pair<const char *, const char *> schemes[ColorPaletteCount] = {{"pmiColorCubes", "Color Cubes"},
                                                                              {"pmiContinuous", "Continuous Tone"},
                                                                              {"pmiWindows", "Windows OS"},
                                                                              {"pmiMac", "Mac OS"},
                                                                              {"pmiGrayScale", "Grayscale"}};
    for (int tag = 0; tag < ColorPaletteCount; ++tag) {
        QAction *item = Named(pmColorSchemes->addAction(QLatin1String(schemes[tag].second)), schemes[tag].first);
        connect(item, &QAction::triggered, this, Guarded(this, [this, tag] { ChangePalette(tag); }));
    }

    btnPopupMenu = Named(new TDazurBitBtn(pnlTop), "btnPopupMenu");
    btnPopupMenu->setGeometry(236, 0, 15, 25);
    btnPopupMenu->SetGlyph(MenuArrowGlyph());
    connect(btnPopupMenu, &QPushButton::clicked, this, Guarded(this, [this] {
                pmColorSchemes->popup(btnPopupMenu->mapToGlobal(btnPopupMenu->rect().bottomLeft()));
            }));

    Grid = Named(new TZQColorGrid(this), "ColorGrid");
    Grid->setGeometry(0, 26, 253, 145);
    Grid->OnClick = [this] { SelectionClick(); };

    m_color = clWhite;
    m_previewColor = clWhite;
}

TfrmZQColorPicker::~TfrmZQColorPicker()
{
    // No events while the window goes.
    OnPopupClosed = nullptr;
}

// Tries four places and takes the first that lies wholly in the work area: below with left edges
// aligned, below with right edges aligned, then the same two above the anchor. For an anchor at
// (1900, 500), 60 wide, on a work area 1920 wide, the first would span 1840 to 2092 and fails; the
// second spans 1647 to 1899 and fits.
QPoint TfrmZQColorPicker::PopupPosition(const QPoint &anchor, int anchorWidth, int anchorHeight,
                                        const QRect &workArea) const
{
    const int w = width(), h = height();
    const QPoint candidates[] = {{anchor.x() - anchorWidth, anchor.y()},
                                 {anchor.x() - w, anchor.y()},
                                 {anchor.x() - anchorWidth, anchor.y() - anchorHeight - h},
                                 {anchor.x() - w, anchor.y() - anchorHeight - h}};
    for (const QPoint &topLeft : candidates) {
        const QRect place(topLeft, size());
        if (workArea.contains(place.topLeft()) && workArea.contains(place.bottomRight()))
            return topLeft;
    }
    // When nothing fits, the pop-up goes below the anchor and may reach past the work area.
    return candidates[0];
}

void TfrmZQColorPicker::PopupAt(const QPoint &anchor, int anchorWidth, bool closeOnDeactivate, int anchorHeight)
{
    move(PopupPosition(anchor, anchorWidth, anchorHeight, ScreenNearest(anchor)->availableGeometry()));
    // Set before show, because showing and activating can already bring activation changes that
    // FormDeactivate judges by this flag.
    m_closeOnDeactivate = closeOnDeactivate;
    show();
    raise();
    activateWindow();
}

// Keeps two colours apart: m_color is what SelectColor reports and may stay clNone, while
// m_previewColor is what the swatch paints, as replaced by OnGetNoneColor.
void TfrmZQColorPicker::ShowColor(TColor color)
{
    TColor display = color;
    if (color == clNone && OnGetNoneColor && !QCoreApplication::closingDown())
        OnGetNoneColor(display);
    m_color = color;
    m_previewColor = display;
    static_cast<TColorSwatch *>(spSelectedColor)->SetColor(display);
    // Rewriting the text during typing would replace a half-finished entry and move the text
    // cursor.
    if (!edColor->hasFocus())
        edColor->setText(ColorToHex(color, false, true));
}

void TfrmZQColorPicker::SelectColor()
{
    // The owner gets the colour before close leads to OnPopupClosed.
    if (OnSelect && !QCoreApplication::closingDown())
        OnSelect(m_color);
    close();
}

void TfrmZQColorPicker::ChangePalette(int number)
{
    Grid->SetPalette(number);
}

TColor TfrmZQColorPicker::DefaultColor() const
{
    // White stands when there is no handler, or when the handler leaves the value alone.
    TColor color = clWhite;
    if (OnGetDefaultColor)
        OnGetDefaultColor(color);
    return color;
}

TColor TfrmZQColorPicker::ColorAt(const QPoint &globalPos)
{
    // Over a highlighted cell the palette's own colour counts, not the pixel, so the black and
    // white frame lines are not picked up.
    const QPoint onGrid = Grid->mapFromGlobal(globalPos);
    if (!Grid->Highlight().isNull() && Grid->Highlight().contains(onGrid))
        return Grid->HighlightColor();
    // The eyedropper reads the pop-up's own rendering.
    const QImage pixel = grab(QRect(mapFromGlobal(globalPos), QSize(1, 1))).toImage();
    // An empty grab keeps the current colour.
    return pixel.isNull() ? m_color : FromQColor(pixel.pixelColor(0, 0));
}

void TfrmZQColorPicker::SampleColorAt(const QPoint &globalPos)
{
    // Skipping an unmoved pointer does more than save work: a mouse resting on the grid would
    // otherwise replace a typed colour at the next tick. The grid test keeps the top panel from
    // being sampled.
    if (!geometry().contains(globalPos) || !Grid->rect().contains(Grid->mapFromGlobal(globalPos)) ||
        globalPos == m_lastSample)
        return;
    m_lastSample = globalPos;
    ShowColor(ColorAt(globalPos));
}

void TfrmZQColorPicker::SelectionClick()
{
    // The click's own cell, even when the eyedropper has not caught up yet.
    if (!Grid->Highlight().isNull())
        ShowColor(Grid->HighlightColor());
    SelectColor();
}

void TfrmZQColorPicker::edColorChange(const QString &text)
{
    QString entry = text;
    if (!entry.isEmpty() && !entry.startsWith(QLatin1Char('#')))
        entry.prepend(QLatin1Char('#'));
    TColor color = clWhite;
    // Unfinished text shows the default colour: "FF" previews the default, "FF0000" red. The typed
    // text stays, as the entry box has the focus.
    if (!ParseColorEntry(entry, color))
        color = DefaultColor();
    ShowColor(color);
}

void TfrmZQColorPicker::btnDefaultClick()
{
    ShowColor(DefaultColor());
    SelectColor();
}

// Closes first, so here OnPopupClosed comes before OnSelect, the reverse of SelectColor. The
// method goes on using the pop-up after close, so a handler of OnPopupClosed must not delete it on
// the spot. Cancelling the dialog reports neither a colour nor custom colours.
void TfrmZQColorPicker::btnDefaultColorPickerClick()
{
    close();
    // The handler receives the dialog's present custom colours and may change some of them or
    // replace the list.
    QList<TColor> colors = ColorDialogCustomColors();
    if (OnGetCustomColors)
        OnGetCustomColors(colors);
    QColor color = ToQColor(m_previewColor, palette());
    if (!ExecuteColorDialog(this, color, colors))
        return;
    if (OnSetCustomColors)
        OnSetCustomColors(colors);
    if (OnSelect && !QCoreApplication::closingDown())
        OnSelect(FromQColor(color));
}

void TfrmZQColorPicker::FormShow()
{
    // Showing again without a hide in between would otherwise leave two timers running; deleting a
    // null pointer does nothing.
    delete timerColor.data();
    timerColor = new QTimer(this);
    timerColor->setInterval(100);
    connect(timerColor, &QTimer::timeout, this, Guarded(this, [this] { SampleColorAt(QCursor::pos()); }));
    timerColor->start();
    // Arms hideEvent again for this showing.
    m_closing = false;
    // Forgets the last sample, so that a pointer resting where it was at the previous showing is
    // sampled again.
    m_lastSample = QPoint(-1, -1);
    btnPopupMenu->setFocus();
    // An owner that takes the focus keeps it, so that typing goes on there.
    if (QWidget *owner = parentWidget(); owner && owner->focusPolicy() != Qt::NoFocus)
        owner->setFocus();
}

bool TfrmZQColorPicker::FormKeyDown(QKeyEvent &event)
{
    if (event.key() == Qt::Key_Escape) {
        close();
        return true;
    }
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is masked out so that both Enter keys work;
    // with Ctrl, Shift or Alt the key is not taken. Enter counts only in the entry box, which
    // leaves it to a focused button elsewhere.
    if (enter && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && edColor->hasFocus()) {
        SelectColor();
        return true;
    }
    return false;
}

void TfrmZQColorPicker::changeEvent(QEvent *event)
{
    TQVForm<QWidget>::changeEvent(event);
    // The event comes for gaining and for losing the activation; only the loss matters here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        FormDeactivate();
}

void TfrmZQColorPicker::FormDeactivate()
{
    // Uses up the one ignored deactivation: the flag turns true, and the next loss of activation
    // closes the pop-up.
    if (!m_closeOnDeactivate) {
        m_closeOnDeactivate = true;
        return;
    }
    // Hiding the window can itself take the activation away; the test avoids a second close from
    // within the first.
    if (isVisible() && !m_closing)
        close();
}

void TfrmZQColorPicker::hideEvent(QHideEvent *event)
{
    TQVForm<QWidget>::hideEvent(event);
    // One pass per showing: m_closing is set before any callback runs, so a close or hide from
    // within OnPopupClosed does not fire it again. FormShow clears it.
    if (m_closing)
        return;
    m_closing = true;
    // A grab left in place would keep drawing mouse events to its widget after the pop-up is gone.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // timerColor is a QPointer and turns null by itself, so the delete in FormShow meets no
    // dangling pointer.
    delete timerColor.data();
    if (OnPopupClosed && !QCoreApplication::closingDown())
        OnPopupClosed();
}

void TfrmZQColorPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    // The grid's swatches fill 252 of its 253 columns and 144 of its 145 rows, so this frame's
    // right and bottom lines show through the pixel left over there.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace qv
