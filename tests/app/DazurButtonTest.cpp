/*
 * Checks the two button classes by painting them into images and comparing single pixels or counts
 * of exact colours, along with the layout calculation and the glyph helpers they are used with. A
 * test palette gives the painted roles distinct colours, so a pixel's colour tells which part of
 * the edge, outline, caption or glyph was drawn there. Hover, press and focus are brought about by
 * events sent straight to the widget or by setters, after which the button is grabbed again. Tests
 * that depend on focus, queued paints or the cursor show a window first and let the event loop
 * run.
 */
#include "DazurButton.h"
#include "WidgetTestUtils.h"
#include "u_ReportTextUtils.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Distinct colours for the roles the buttons paint with.
const QColor kFace(200, 200, 200);
const QColor kHighlight(250, 250, 230);
const QColor kShadow(100, 100, 100);
const QColor kWindowText(0, 0, 0);
const QColor kButtonText(0, 0, 160);
const QColor kRed(220, 0, 0);
const QColor kBlue(0, 0, 220);

// Setting a role without naming a colour group sets it for the active, inactive and disabled
// groups alike, so the same constants can be looked for on a disabled button. The shadow is the
// Mid role, not Dark.
QPalette TestPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Button, kFace);
    palette.setColor(QPalette::Light, kHighlight);
    palette.setColor(QPalette::Mid, kShadow);
    palette.setColor(QPalette::WindowText, kWindowText);
    palette.setColor(QPalette::ButtonText, kButtonText);
    return palette;
}

// A 16 by 16 glyph on magenta: a square of `fill` with a black outline.
QImage SquareGlyph(const QColor &fill)
{
    QImage glyph(16, 16, QImage::Format_RGB32);
    glyph.fill(QColor(255, 0, 255));
    QPainter painter(&glyph);
    painter.setPen(Qt::black);
    painter.setBrush(fill);
    // With a pen one pixel wide the outline runs from 3 to 12 in both directions, which leaves 8
    // by 8 = 64 pixels of fill and a magenta border that counts as transparent.
    painter.drawRect(3, 3, 9, 9);
    return glyph;
}

// The fixed format makes every pixel opaque, so that pixel() can be compared directly with the
// rgba() of a solid colour.
QImage Grab(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor Pixel(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

// The bounds are inclusive, as QRect's right() and bottom() are, and the area must lie within the
// image. Only exact matches count; blended pixels at the edge of a letter do not, which is why
// captions are checked with "more than" and not with a fixed number.
int CountColour(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour.rgba())
                ++count;
    return count;
}

// Searches row by row from the top left. A colour that does not occur gives (-1, -1), which is no
// valid pixel.
QPoint FirstPixel(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour.rgba())
                return {x, y};
    return {-1, -1};
}

// Sends the event directly, so the real cursor need not move; a test that depends on the cursor's
// position has to set it as well.
void Enter(QWidget &widget)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&widget, &event);
}

void Leave(QWidget &widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

TEST(CalcButtonLayoutTest, PlacesGlyphAndCaptionAsTheBitmapButtonDoes)
{
    const QSize glyph(16, 16), text(30, 13);
    // In the first row, 16 + 4 + 30 = 50 pixels of content leave 25 of 75; rounded up and halved,
    // that puts the glyph at 13 and the caption at 13 + 16 + 4 = 33. With margin and spacing both
    // -1, the free 75 - 46 = 29 pixels are split in three, giving 9 before the glyph and 9 between
    // the two. With margin 2, the 57 pixels right of the glyph less 30 for the caption are halved
    // to 13, so the caption starts at 31. An empty caption drops the spacing: (75 - 16 + 1) / 2 =
    // 30.
    const struct
    {
        const char *name;
        QRect client;
        QSize glyph, text;
        TButtonLayout layout;
        int margin, spacing;
        QPoint glyphPos, textPos;
    } cases[] = {
        {"left, centred pair", QRect(0, 0, 75, 23), glyph, text, blGlyphLeft, -1, 4, {13, 4}, {33, 5}},
        {"right, centred pair", QRect(0, 0, 75, 23), glyph, text, blGlyphRight, -1, 4, {46, 4}, {12, 5}},
        {"top, centred pair", QRect(0, 0, 75, 60), glyph, text, blGlyphTop, -1, 4, {30, 14}, {23, 34}},
        {"bottom, centred pair", QRect(0, 0, 75, 60), glyph, text, blGlyphBottom, -1, 4, {30, 30}, {23, 13}},
        {"spread evenly", QRect(0, 0, 75, 23), glyph, text, blGlyphLeft, -1, -1, {9, 4}, {34, 5}},
        {"fixed margin, spread caption", QRect(0, 0, 75, 23), glyph, text, blGlyphLeft, 2, -1, {2, 4}, {31, 5}},
        {"glyph alone is centred", QRect(0, 0, 75, 23), glyph, QSize(0, 0), blGlyphLeft, -1, 4, {30, 4}, {46, 12}},
        {"inside an offset client", QRect(1, 1, 73, 21), glyph, text, blGlyphLeft, -1, 4, {13, 4}, {33, 5}},
    };
    for (const auto &c : cases) {
        const TButtonContentLayout layout = CalcButtonLayout(c.client, c.glyph, c.text, c.layout, c.margin, c.spacing);
        EXPECT_EQ(layout.GlyphPos, c.glyphPos) << c.name;
        EXPECT_EQ(layout.TextRect.topLeft(), c.textPos) << c.name;
        EXPECT_EQ(layout.TextRect.size(), c.text) << c.name;
    }
}

TEST(DazurButtonTest, BothKindsAreCreated75By23)
{
    TDazurButton button;
    TDazurBitBtn bitButton;
    EXPECT_EQ(button.size(), QSize(75, 23));
    EXPECT_EQ(bitButton.size(), QSize(75, 23));
}

TEST(DazurButtonTest, TheEdgeFollowsHoverPressAndDefault)
{
    TDazurBitBtn button;
    button.setPalette(TestPalette());
    // The last column and row, where the lower right edge is drawn; one pixel further in lies the
    // inner line that only the raised look shades.
    const int r = button.width() - 1, b = button.height() - 1;

    QImage image = Grab(button);
    EXPECT_EQ(Pixel(image, 0, 0), kHighlight) << "flat";
    EXPECT_EQ(Pixel(image, r, b), kShadow) << "flat";

    Enter(button);
    image = Grab(button);
    EXPECT_EQ(Pixel(image, 0, 0), kHighlight) << "raised";
    EXPECT_EQ(Pixel(image, r, b), kWindowText) << "raised";
    EXPECT_EQ(Pixel(image, r - 1, b - 1), kShadow) << "raised";

    // The button is still hot here, so this also shows that the pressed look wins over the raised
    // one.
    button.setDown(true);
    image = Grab(button);
    EXPECT_EQ(Pixel(image, 0, 0), kShadow) << "sunken";
    EXPECT_EQ(Pixel(image, r, b), kHighlight) << "sunken";
    EXPECT_EQ(Pixel(image, r - 1, b - 1), kFace) << "sunken";
    button.setDown(false);

    // Hovering has to end first, so that the outline is tested on an otherwise flat button. The
    // outline takes the outermost pixels and pushes the edge in by one.
    Leave(button);
    button.setDefault(true);
    image = Grab(button);
    EXPECT_EQ(Pixel(image, 0, 0), kWindowText) << "default outline";
    EXPECT_EQ(Pixel(image, 1, 1), kHighlight) << "edge inside the outline";
    EXPECT_EQ(Pixel(image, 4, 4), kFace) << "no focus rectangle without the focus";
}

TEST(DazurButtonTest, HoveringRepaintsOnlyWhenTheHotStateChanges)
{
    QWidget window;
    auto *button = new TDazurBitBtn(QStringLiteral("Go"), &window);
    window.show();
    // Lets the first paint after show() happen before the counter is installed, so that only
    // paints caused by hovering are counted.
    QApplication::processEvents();
    qv::test::TPaintCounter counter;
    button->installEventFilter(&counter);

    Enter(*button);
    Enter(*button);
    // Repaints requested with update() are queued; the count can be read only after the event loop
    // has delivered them.
    QApplication::processEvents();
    EXPECT_TRUE(button->Hot());
    EXPECT_EQ(counter.Paints, 1);

    counter.Paints = 0;
    Leave(*button);
    Leave(*button);
    QApplication::processEvents();
    EXPECT_FALSE(button->Hot());
    EXPECT_EQ(counter.Paints, 1);
}

TEST(DazurButtonTest, APushButtonIsHotWhileTheCursorIsOverIt)
{
    QWidget window;
    auto *button = new TDazurButton(QStringLiteral("Go"), &window);
    button->setPalette(TestPalette());
    // Keeps the button from taking the focus when the window shows, so that the corner pixel
    // depends on hovering alone.
    button->setFocusPolicy(Qt::NoFocus);
    button->move(20, 20);
    window.show();
    QApplication::processEvents();
    const int r = button->width() - 1, b = button->height() - 1;

    // The cursor is moved before the event is sent, so that both agree by the time the button
    // handles it. The offset of 200 used later lies well outside a button of 75 by 23.
    QCursor::setPos(button->mapToGlobal(QPoint(10, 10)));
    Enter(*button);
    EXPECT_EQ(Pixel(Grab(*button), r, b), kWindowText);
    EXPECT_TRUE(button->Hot());

    QCursor::setPos(button->mapToGlobal(QPoint(200, 200)));
    Leave(*button);
    EXPECT_EQ(Pixel(Grab(*button), r, b), kShadow);
    EXPECT_FALSE(button->Hot());
}

TEST(DazurButtonTest, TabMovesTheOutlineAndTheFocusRectangle)
{
    QDialog dialog;
    auto *first = new TDazurButton(QStringLiteral("One"), &dialog);
    auto *second = new TDazurBitBtn(QStringLiteral("Two"), &dialog);
    second->move(0, 40);
    for (QPushButton *button : {static_cast<QPushButton *>(first), static_cast<QPushButton *>(second)})
        button->setPalette(TestPalette());
    first->setDefault(true);
    dialog.show();
    // A widget has the keyboard focus only while its window is active, so this comes before the
    // check of hasFocus().
    QApplication::setActiveWindow(&dialog);
    first->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->hasFocus());

    // Gives two flags: whether the default outline is at the corner, and whether the focus
    // rectangle, drawn in the caption's colour, starts at (4, 4).
    const auto looks = [](QWidget &button) {
        const QImage image = Grab(button);
        return std::pair(Pixel(image, 0, 0) == kWindowText, Pixel(image, 4, 4) == kButtonText);
    };
    EXPECT_EQ(looks(*first), std::pair(true, true));
    EXPECT_EQ(looks(*second), std::pair(false, false));

    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(first, &tab);
    QApplication::processEvents();
    ASSERT_TRUE(second->hasFocus());
    // Push buttons in a dialog are auto-default, so the one that gains the focus also takes over
    // the default outline; both flags must move together.
    EXPECT_EQ(looks(*first), std::pair(false, false));
    EXPECT_EQ(looks(*second), std::pair(true, true));
}

TEST(DazurButtonTest, ADoubleClickClicksTwice)
{
    TDazurBitBtn button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    const QPointF at(5, 5);
    const auto send = [&](QEvent::Type type) {
        QMouseEvent event(type, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    // Qt reports the second press of a quick pair as a double click in place of a press. The
    // button has to treat it as a press, or the release after it would not count as a click.
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 2);
}

TEST(DazurButtonTest, AModalResultClosesTheDialogWithIt)
{
    QDialog dialog;
    auto *button = new TDazurBitBtn(QStringLiteral("Retry"), &dialog);
    button->SetModalResult(4);
    int result = -1;
    // The dialog is shown and not executed, so the test does not block and picks up the result
    // from the finished signal.
    QObject::connect(&dialog, &QDialog::finished, [&result](int code) { result = code; });
    dialog.show();
    button->click();
    EXPECT_EQ(result, 4);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DazurBitBtnTest, ADisabledOnePartGlyphAndItsCaptionAreEmbossed)
{
    TDazurBitBtn button(QStringLiteral("Wide caption"));
    button.resize(120, 23);
    button.setPalette(TestPalette());
    button.SetGlyph(SquareGlyph(kRed));
    // Leaves out two pixels on each side, because the edge is painted in shadow and highlight too
    // and would falsify the counts for the embossed content.
    const QRect all(2, 2, 116, 19);

    QImage image = Grab(button);
    // Glyph and caption colours are first found on the enabled button; otherwise the zeros below
    // would prove nothing.
    EXPECT_GT(CountColour(image, all, kRed), 0);
    EXPECT_GT(CountColour(image, all, kButtonText), 0);

    button.setEnabled(false);
    image = Grab(button);
    EXPECT_EQ(CountColour(image, all, kRed), 0);
    EXPECT_EQ(CountColour(image, all, kButtonText), 0);
    EXPECT_EQ(CountColour(image, all, Qt::black), 0);
    EXPECT_GT(CountColour(image, all, kShadow), 20);
    EXPECT_GT(CountColour(image, all, kHighlight), 20);
}

TEST(DazurBitBtnTest, AStripShowsThePartOfEachState)
{
    // Up red, disabled white and grey, down blue.
    QImage strip(48, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    QPainter painter(&strip);
    // Each part is 16 pixels wide, so the squares start at 2, 16 + 2 = 18 and 32 + 2 = 34. The
    // disabled part is half white and half grey, 6 by 12 = 72 pixels each.
    painter.fillRect(2, 2, 12, 12, kRed);
    painter.fillRect(18, 2, 6, 12, Qt::white);
    painter.fillRect(24, 2, 6, 12, QColor(128, 128, 128));
    painter.fillRect(34, 2, 12, 12, kBlue);
    painter.end();

    TDazurBitBtn button;
    button.setPalette(TestPalette());
    button.SetGlyph(strip);
    button.SetNumGlyphs(3);
    const QRect all = button.rect();
    EXPECT_GT(CountColour(Grab(button), all, kRed), 0);
    button.setDown(true);
    EXPECT_GT(CountColour(Grab(button), all, kBlue), 0);
    button.setDown(false);
    button.setEnabled(false);
    const QImage disabled = Grab(button);
    // White is repainted in the highlight colour and grey in the shadow colour. The counts are
    // lower bounds because the area includes the button's edge, which uses the same two colours.
    EXPECT_EQ(CountColour(disabled, all, Qt::white), 0);
    EXPECT_GE(CountColour(disabled, all, kHighlight), 72);
    EXPECT_GE(CountColour(disabled, all, kShadow), 72);

    // Two parts: the down state falls back to the up part.
    button.setEnabled(true);
    button.SetNumGlyphs(2);
    button.setDown(true);
    EXPECT_GT(CountColour(Grab(button), all, kRed), 0);
    EXPECT_EQ(CountColour(Grab(button), all, kBlue), 0);
}

TEST(DazurBitBtnTest, PressingMovesTheContentOnePixel)
{
    TDazurBitBtn button;
    button.setPalette(TestPalette());
    button.SetGlyph(SquareGlyph(kRed));
    // The first red pixel marks the content's position; as the search order is the same both
    // times, the difference is exactly the shift.
    const QPoint up = FirstPixel(Grab(button), kRed);
    button.setDown(true);
    EXPECT_EQ(FirstPixel(Grab(button), kRed), up + QPoint(1, 1));
}

TEST(DazurBitBtnTest, TheGlyphCacheFollowsGlyphAndPalette)
{
    TDazurBitBtn button;
    button.setPalette(TestPalette());
    button.SetGlyph(SquareGlyph(kRed));
    EXPECT_GT(CountColour(Grab(button), button.rect(), kRed), 0);
    // A grab has already painted the red glyph, so an image kept from that paint would show up
    // here as leftover red.
    button.SetGlyph(SquareGlyph(kBlue));
    EXPECT_EQ(CountColour(Grab(button), button.rect(), kRed), 0);
    EXPECT_GT(CountColour(Grab(button), button.rect(), kBlue), 0);

    button.setEnabled(false);
    // A lone glyph is centred at (30, 4) in a button of 75 by 23. This area covers its left
    // columns and stays clear of the edge, which is painted in the shadow colour as well.
    const QRect glyphArea(20, 4, 20, 16);
    EXPECT_GT(CountColour(Grab(button), glyphArea, kShadow), 0);
    const QColor otherShadow(30, 120, 30);
    QPalette palette = TestPalette();
    palette.setColor(QPalette::Mid, otherShadow);
    // The embossed image contains palette colours, so a new palette must cause it to be made again
    // even though the glyph is the same.
    button.setPalette(palette);
    EXPECT_EQ(CountColour(Grab(button), glyphArea, kShadow), 0);
    EXPECT_GT(CountColour(Grab(button), glyphArea, otherShadow), 0);
}

TEST(SetButtonGlyphTest, UnforcedCallsSetOnlyTheArrows)
{
    TDazurBitBtn button;
    const QImage own = SquareGlyph(kRed);
    button.SetGlyph(own);
    // Without force, an index other than the arrows 6 and 7 leaves the button's own glyph and its
    // count of one part untouched.
    SetButtonGlyph(button, 8, false);
    EXPECT_EQ(button.Glyph(), own);
    EXPECT_EQ(button.NumGlyphs(), 1);

    for (const int arrow : {6, 7}) {
        SetButtonGlyph(button, arrow, false);
        ASSERT_EQ(button.Glyph().size(), QSize(32, 16)) << arrow;
        EXPECT_EQ(button.NumGlyphs(), 2);
        EXPECT_EQ(button.Glyph().pixelColor(0, 15), QColor(255, 0, 255)) << "transparent colour";
        // The left half must equal the glyph drawn over the transparent colour. Both images are
        // brought to the same format, since images of different formats do not compare as equal.
        QImage normal = button.Glyph().copy(0, 0, 16, 16).convertToFormat(QImage::Format_ARGB32);
        QImage expected(16, 16, QImage::Format_ARGB32);
        expected.fill(QColor(255, 0, 255));
        QPainter(&expected).drawImage(0, 0, ButtonGlyph(arrow));
        EXPECT_EQ(normal, expected) << arrow;
    }
    EXPECT_NE(ButtonGlyph(6), ButtonGlyph(7));
}

TEST(SetButtonGlyphTest, ForcedCallsSetAnyGlyphWithAGreyedTwin)
{
    TDazurBitBtn button;
    SetButtonGlyph(button, 14, true);
    ASSERT_EQ(button.Glyph().size(), QSize(32, 16));
    const QImage twin = button.Glyph().copy(16, 0, 16, 16);
    // Read from the button because this test leaves its palette alone; the greyed half has to use
    // that shadow colour and keep no black.
    const QColor shadow = button.palette().color(QPalette::Active, QPalette::Mid);
    EXPECT_GT(CountColour(twin, twin.rect(), shadow), 0);
    EXPECT_EQ(CountColour(twin, twin.rect(), Qt::black), 0);

    // Valid indices end at 14. Any of these clears the glyph, yet the button is still set to two
    // parts.
    for (const int outside : {-1, 15, 100}) {
        SetButtonGlyph(button, outside, true);
        EXPECT_TRUE(button.Glyph().isNull()) << outside;
        EXPECT_EQ(button.NumGlyphs(), 2);
    }
}

TEST(SetButtonGlyphTest, EveryGlyphInUseIsDrawn)
{
    for (const int used : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14}) {
        const QImage glyph = ButtonGlyph(used);
        ASSERT_EQ(glyph.size(), QSize(16, 16));
        int opaque = 0;
        // These glyphs carry their transparency in the alpha channel, not as magenta, so a pixel
        // counts as drawn when its alpha is not zero.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(glyph.pixel(x, y)) != 0;
        EXPECT_GT(opaque, 10) << used;
    }
    EXPECT_TRUE(ButtonGlyph(ButtonGlyphCount).isNull());
}
