/*
 * Tests the colour picker from its data outwards: the palette tables, then the pop-up form alone,
 * then the button that opens it. The fixtures tie the callbacks to a list and counters, so a
 * choice shows in m_selected, a closed pop-up in m_closed and a button change in m_changes. Input
 * comes as key and mouse events sent straight to a widget, or as direct calls. Showing a colour
 * and choosing it are kept apart: typing and sampling change the form's current colour, while
 * Enter, a swatch click or the default button reports one.
 */
#include "DazurButton.h"
#include "QvTestMain.h"
#include "u_ColorUtils.h"
#include "u_ZQColorPicker.h"
#include "u_ZQColorPickerForm.h"

#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <gtest/gtest.h>

#include <set>

using namespace qv;
using namespace qv::test;

namespace {

// With both flags false the text has the bare six-digit form of the expected strings, without a
// leading #.
QString Hex(TColor color)
{
    return ColorToHex(color, false, false);
}

struct TPaletteEntryCase
{
    int Palette;
    int Index; // row by row from 0
    const char *Expected;
};

// Index 251 is the last of the 12 * 21 = 252 entries, and row 7, column 4 is 6 * 21 + 3 = 129.
// Neighbours such as 9, 10 and 11 are checked together, so a table shifted by one place fails.
TEST(ColorPaletteTest, EntriesAsLaidOut)
{
    // Index = (row - 1) * 21 + (column - 1).
    const TPaletteEntryCase cases[] = {
        {cpGrayscale, 0, "FFFFFF"},
        {cpGrayscale, 251, "040404"},
        {cpColorCubes, 6 * 21 + 3, "990000"},   // row 7, column 4
        {cpColorCubes, 0 * 21 + 20, "66FF00"},  // row 1, column 21
        {cpColorCubes, 11 * 21 + 20, "FFFFFF"}, // row 12, column 21
        {cpColorCubes, 6 * 21 + 1, "FF0000"},   // column 2, row 7
        {cpColorCubes, 11 * 21 + 2, "000000"},  // column 3
        {cpContinuousTone, 0 * 21 + 3, "CCFFFF"},
        {cpContinuousTone, 11 * 21 + 20, "33FF00"},
        {cpContinuousTone, 6 * 21 + 9, "990000"},
        {cpMacOS, 11, "000011"},
        {cpMacOS, 41, "000033"},
        {cpMacOS, 251, "FFFF33"},
        {cpWindowsOS, 0, "FFFFFF"},
        {cpWindowsOS, 9, "FFFBF0"},
        {cpWindowsOS, 10, "000000"},
        {cpWindowsOS, 11, "000033"},
        {cpWindowsOS, 225, "FFFFFF"},
        {cpWindowsOS, 226, "0C0C0C"},
        {cpWindowsOS, 245, "F0F0F0"},
        {cpWindowsOS, 246, "A6CAF0"},
        {cpWindowsOS, 251, "000080"},
    };
    for (const TPaletteEntryCase &c : cases)
        EXPECT_EQ(Hex(ColorPalette(c.Palette)[std::size_t(c.Index)]), QLatin1String(c.Expected))
            << "palette " << c.Palette << " entry " << c.Index;
}

// Twelve rows of 18 columns make 216 cells, as many as the 6 * 6 * 6 colours of the cube. The set
// drops duplicates, so a size of 216 means that no two cells share a colour.
TEST(ColorPaletteTest, ColorCubesHoldsTheWholeCubeInColumnsFourToTwentyOne)
{
    std::set<TColor> colors;
    for (int row = 1; row <= ColorGridRows; ++row)
        for (int column = 4; column <= ColorGridColumns; ++column)
            colors.insert(PaletteEntry(ColorPalette(cpColorCubes), column, row));
    EXPECT_EQ(colors.size(), 216u);
}

// ---------------------------------------------------------------------------

class ColorPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_form = CreateForm<TfrmZQColorPicker>();
        m_form->OnSelect = [this](TColor color) { m_selected.push_back(color); };
        m_form->OnPopupClosed = [this] { ++m_closed; };
        // Yellow is the fallback that the typing test expects for unreadable text.
        m_form->OnGetDefaultColor = [](TColor &color) { color = clYellow; };
    }

    void Popup()
    {
        const QRect work = QApplication::primaryScreen()->availableGeometry();
        // 23 and 22 are the width and height of the button the form would belong to; true lets the
        // first deactivation close it.
        m_form->PopupAt(work.center(), 23, true, 22);
        QApplication::processEvents();
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(m_form->isActiveWindow());
    }

    // Types into the entry box as the user would.
    void Type(const QString &text)
    {
        m_form->edColor->setFocus();
        // Drops the text of the case before. For an empty text this is the only change made, as
        // the loop then sends nothing.
        m_form->edColor->clear();
        for (const QChar c : text) {
            // The key code can be 0 because the line edit inserts the event's text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(m_form->edColor, &press);
        }
    }

    void Key(QWidget *target, int key)
    {
        // Goes straight to the target, whichever widget has the focus.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }

    std::unique_ptr<TfrmZQColorPicker> m_form;
    std::vector<TColor> m_selected;
    int m_closed = 0;
};

TEST_F(ColorPopupTest, PlacesItselfInsideTheWorkArea)
{
    const QRect work(0, 0, 1000, 800);
    const QSize size = m_form->size();
    // The positions below are worked out with 253 and 171, so another form size ends the test
    // here.
    ASSERT_EQ(size, QSize(253, 171));
    struct TCase
    {
        QPoint Anchor;
        QPoint Expected;
    };
    // The anchor acts as the button's lower right corner. From 100 the form starts at 100 - 23 =
    // 77, level with the button's left edge. From 990 it would reach 967 + 253 = 1220, past 1000,
    // so it ends at 990 instead. Below 790 it would reach 961, past 800, so it goes above the
    // button, to 790 - 22 - 171 = 597.
    const TCase cases[] = {
        {{100, 100}, {77, 100}},                   // below, extending right
        {{990, 100}, {990 - 253, 100}},            // below, ending at the right edge
        {{100, 790}, {77, 790 - 22 - 171}},        // above, extending right
        {{990, 790}, {990 - 253, 790 - 22 - 171}}, // above, ending at the right edge
        {{5000, 5000}, {5000 - 23, 5000}},         // nothing fits: the first
    };
    for (const TCase &c : cases)
        EXPECT_EQ(m_form->PopupPosition(c.Anchor, 23, 22, work), c.Expected) << c.Anchor.x() << "," << c.Anchor.y();
}

TEST_F(ColorPopupTest, TypingPreviewsAndEnterSelects)
{
    Popup();
    struct TCase
    {
        const char *Typed;
        TColor Expected;
    };
    // Six digits, with or without #, and colour names are read. Three digits, eight digits, wrong
    // letters and an empty box all give the default colour, yellow.
    const TCase cases[] = {
        {"#00FF00", clLime},   {"00ff00", clLime},      {"red", clRed}, {"#F00", clYellow},
        {"#zzzzzz", clYellow}, {"#00FF00FF", clYellow}, {"", clYellow},
    };
    for (const TCase &c : cases) {
        Type(QLatin1String(c.Typed));
        EXPECT_EQ(m_form->PreviewColor(), c.Expected) << c.Typed;
        EXPECT_EQ(m_form->CurrentColor(), c.Expected) << c.Typed;
    }
    // Seven texts have been previewed by now and none was reported; only Enter below does that.
    EXPECT_TRUE(m_selected.empty());
    EXPECT_TRUE(m_form->isVisible());

    Type(QStringLiteral("#00FF00"));
    Key(m_form->edColor, Qt::Key_Return);
    EXPECT_EQ(m_selected, std::vector<TColor>{clLime});
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(m_closed, 1);
}

TEST_F(ColorPopupTest, EscapeClosesWithoutSelecting)
{
    Popup();
    // Gives the form a colour that Escape could wrongly report.
    m_form->ShowColor(clRed);
    // Sent to a child control, so Escape has to work wherever the focus is in the form.
    Key(m_form->btnPopupMenu, Qt::Key_Escape);
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_TRUE(m_selected.empty());
    EXPECT_EQ(m_closed, 1);
}

TEST_F(ColorPopupTest, DefaultButtonSelectsTheDefaultColor)
{
    Popup();
    m_form->btnDefault->click();
    // The value comes from OnGetDefaultColor, since the test set no colour itself.
    EXPECT_EQ(m_selected, std::vector<TColor>{clYellow});
    EXPECT_FALSE(m_form->isVisible());
}

TEST_F(ColorPopupTest, NoColorShowsWhatTheHandlerSuppliesAndAnEmptyBox)
{
    m_form->OnGetNoneColor = [](TColor &color) { color = clTeal; };
    // Fills the box first, so that the empty text after clNone proves it was cleared.
    m_form->ShowColor(clRed);
    EXPECT_EQ(m_form->edColor->text(), QStringLiteral("#FF0000"));
    m_form->ShowColor(clNone);
    // The current colour stays clNone; only the preview takes the handler's teal.
    EXPECT_EQ(m_form->CurrentColor(), clNone);
    EXPECT_EQ(m_form->PreviewColor(), clTeal);
    EXPECT_TRUE(m_form->edColor->text().isEmpty());
}

TEST_F(ColorPopupTest, FirstDeactivationIsIgnoredOnlyWhenAsked)
{
    const QRect work = QApplication::primaryScreen()->availableGeometry();
    QWidget other;
    // With true the first deactivation closes the form. With false the first is passed over but
    // turns CloseOnDeactivate on, so the second one closes it. Either way the form closes exactly
    // once.
    for (const bool closeOnDeactivate : {true, false}) {
        m_closed = 0;
        m_form->PopupAt(work.center(), 23, closeOnDeactivate, 22);
        QEvent deactivate(QEvent::ActivationChange);
        QApplication::sendEvent(m_form.get(), &deactivate);
        EXPECT_EQ(m_form->isVisible(), !closeOnDeactivate);
        if (!closeOnDeactivate) {
            EXPECT_TRUE(m_form->CloseOnDeactivate());
            QApplication::sendEvent(m_form.get(), &deactivate);
            EXPECT_FALSE(m_form->isVisible());
        }
        EXPECT_EQ(m_closed, 1);
    }
}

TEST_F(ColorPopupTest, EyedropperSamplesOnlyOverTheGrid)
{
    Popup();
    TZQColorGrid &grid = *m_form->Grid;
    // PaletteEntry takes the column, then the row, both from 1, while pixels count from 0: column
    // 5, row 3 begins 4 cells across and 2 down. The 5 added to each moves the point off the
    // cell's edge.
    const TColor swatch = PaletteEntry(grid.Colors(), 5, 3);
    const QPoint inCell(4 * TZQColorGrid::CellSize + 5, 2 * TZQColorGrid::CellSize + 5);
    // Tells the grid where the pointer is, as a mouse move would; the second sample goes without
    // this.
    grid.TrackMouse(inCell);
    m_form->SampleColorAt(grid.mapToGlobal(inCell));
    EXPECT_EQ(m_form->CurrentColor(), swatch);

    // Another cell under a pointer that holds the mouse grab elsewhere (no
    // mouse moves reach the grid): read from what the pop-up shows.
    const TColor other = PaletteEntry(grid.Colors(), 10, 8);
    m_form->SampleColorAt(grid.mapToGlobal(QPoint(9 * TZQColorGrid::CellSize + 6, 7 * TZQColorGrid::CellSize + 6)));
    EXPECT_EQ(m_form->CurrentColor(), other);

    // Outside the grid, nothing.
    m_form->SampleColorAt(m_form->edColor->mapToGlobal(QPoint(3, 3)));
    // A point outside keeps the last sampled colour instead of clearing it.
    EXPECT_EQ(m_form->CurrentColor(), other);
    EXPECT_TRUE(m_selected.empty());
}

TEST_F(ColorPopupTest, ClickingASwatchSelectsItsColor)
{
    Popup();
    TZQColorGrid &grid = *m_form->Grid;
    // Column 3, row 12: 2 cells across and 11 down, then 3 pixels into the cell.
    const QPoint cell(2 * TZQColorGrid::CellSize + 3, 11 * TZQColorGrid::CellSize + 3);
    // The release alone makes the choice, so no press is sent before it.
    QMouseEvent release(QEvent::MouseButtonRelease, cell, grid.mapToGlobal(cell), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&grid, &release);
    EXPECT_EQ(m_selected, std::vector<TColor>{PaletteEntry(grid.Colors(), 3, 12)});
}

TEST_F(ColorPopupTest, MenuSwitchesThePalette)
{
    const QList<QAction *> items = m_form->pmColorSchemes->actions();
    // The palette constants serve as menu positions below, so there must be one item for each
    // palette.
    ASSERT_EQ(items.size(), ColorPaletteCount);
    EXPECT_EQ(items.at(cpGrayscale)->text(), QStringLiteral("Grayscale"));
    items.at(cpGrayscale)->trigger();
    EXPECT_EQ(m_form->Grid->PaletteNumber(), int(cpGrayscale));
    EXPECT_EQ(m_form->Grid->Colors(), ColorPalette(cpGrayscale));
}

TEST_F(ColorPopupTest, SystemDialogClosesThePopupFirst)
{
    struct TCase
    {
        int Answer;
        std::vector<TColor> Selected;
    };
    // The dialog holds a colour in both cases; after mrCancel it must not be reported.
    const TCase cases[] = {{mrCancel, {}}, {mrOk, {RGBColor(0x12, 0x34, 0x56)}}};
    for (const TCase &c : cases) {
        // Both cases share one form and one list, so the choices of the case before must go.
        m_selected.clear();
        Popup();
        // Starts as true, so the check below also fails when no dialog was asked for.
        bool popupWasOpen = true;
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            // Read while the dialog is being answered, since after the click it would no longer
            // show which closed first.
            popupWasOpen = m_form->isVisible();
            dynamic_cast<QColorDialog &>(*request.Dialog).setCurrentColor(QColor(0x12, 0x34, 0x56));
            return c.Answer;
        });
        m_form->btnDefaultColorPicker->click();
        EXPECT_FALSE(popupWasOpen);
        EXPECT_EQ(m_selected, c.Selected);
    }
}

// ---------------------------------------------------------------------------

// A left-button press or release in the middle of the widget at a time.
void SendMouse(QEvent::Type type, QWidget &widget, quint64 timestamp)
{
    const QPoint pos(widget.width() / 2, widget.height() / 2);
    // The buttons argument is the state after the event: left is down after a press, none after a
    // release.
    QMouseEvent event(type, pos, widget.mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    // Tests set the length of a press through these times and need not wait.
    event.setTimestamp(timestamp);
    QApplication::sendEvent(&widget, &event);
}

class ColorButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QRect work = QApplication::primaryScreen()->availableGeometry();
        m_window.setGeometry(work.x() + 20, work.y() + 20, 200, 100);
        // The window is the parent and deletes the button, so the plain pointer needs no delete.
        m_button = new TZQColorPicker(&m_window);
        m_button->setGeometry(10, 10, 23, 22);
        m_button->OnChange = [this] { ++m_changes; };
        m_window.show();
    }

    QWidget m_window;
    TZQColorPicker *m_button = nullptr;
    int m_changes = 0;
};

TEST_F(ColorButtonTest, StartsBlueAndReportsChanges)
{
    EXPECT_EQ(m_button->Color(), clBlue);
    m_button->SetColor(clRed);
    // Setting the colour from code fires OnChange too, not only a choice in the pop-up.
    EXPECT_EQ(m_changes, 1);
    EXPECT_EQ(m_button->Popup().CurrentColor(), clRed);
}

// The pop-up is made at the first press, with the button's colour and the
// handlers the button was given before.
TEST_F(ColorButtonTest, ThePopupIsMadeAtTheFirstPress)
{
    m_button->SetColor(clNone);
    m_button->OnGetNoneColor = [](TColor &color) { color = clTeal; };
    // Popup() gives a form even before any press, as the test above shows, so findChild is used to
    // look without making one.
    EXPECT_EQ(m_button->findChild<TfrmZQColorPicker *>(), nullptr);
    SendMouse(QEvent::MouseButtonPress, *m_button, 1000);
    auto *popup = m_button->findChild<TfrmZQColorPicker *>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->CurrentColor(), clNone);
    EXPECT_EQ(popup->PreviewColor(), clTeal);
    EXPECT_EQ(&m_button->Popup(), popup);
    popup->close();
}

TEST_F(ColorButtonTest, QuickClickLeavesThePopupOpenLongPressSelects)
{
    SendMouse(QEvent::MouseButtonPress, *m_button, 1000);
    EXPECT_TRUE(m_button->Popup().isVisible());
    EXPECT_TRUE(m_button->Pressed());
    // 250 ms after the press still counts as a click and leaves the pop-up open; the 301 ms below
    // count as a hold, whose release selects.
    SendMouse(QEvent::MouseButtonRelease, *m_button, 1250);
    EXPECT_TRUE(m_button->Popup().isVisible());
    EXPECT_EQ(m_button->Color(), clBlue);
    m_button->Popup().close();
    // Closing the pop-up also lets the button up, with no further mouse event.
    EXPECT_FALSE(m_button->Pressed());

    // Held and dragged onto a swatch: the eyedropper has sampled it.
    SendMouse(QEvent::MouseButtonPress, *m_button, 2000);
    TZQColorGrid &grid = *m_button->Popup().Grid;
    // Column 16, row 1: 15 cells across, then 6 pixels into the cell both ways.
    m_button->Popup().SampleColorAt(grid.mapToGlobal(QPoint(15 * TZQColorGrid::CellSize + 6, 6)));
    SendMouse(QEvent::MouseButtonRelease, *m_button, 2301);
    EXPECT_EQ(m_button->Color(), PaletteEntry(grid.Colors(), 16, 1));
    EXPECT_FALSE(m_button->Popup().isVisible());
    EXPECT_FALSE(m_button->Pressed());
}

TEST_F(ColorButtonTest, NoColorPaintsWhatTheHandlerSupplies)
{
    m_button->OnGetNoneColor = [](TColor &color) { color = clTeal; };
    // Index -1 means no image, so the button paints its colour swatch.
    m_button->SetImageIndex(-1);
    m_button->SetColor(clNone);
    const QImage picture = m_button->grab().toImage();
    // The point lies inside the swatch here and inside the image in the second half.
    EXPECT_EQ(FromQColor(picture.pixelColor(6, 6)), clTeal);
    EXPECT_TRUE(m_button->Popup().edColor->text().isEmpty());

    // An image in place of the swatch.
    QPixmap image(8, 8);
    image.fill(Qt::red);
    m_button->SetImages({image});
    m_button->SetImageIndex(0);
    // The colour is still clNone, so red can only come from the image.
    EXPECT_EQ(FromQColor(m_button->grab().toImage().pixelColor(6, 6)), clRed);
}

} // namespace
