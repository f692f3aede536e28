/*
 * Checks the image picker from its arithmetic up to its behaviour. The first two tests call the
 * grid and placement functions on plain numbers, without a window. The last one opens the real
 * popup and sends it mouse and key events, relying on the same layout of 15 columns and 20-pixel
 * cells to aim its clicks.
 */
#include "ImageSelectorButton.h"

#include "u_ImageList.h"

#include <QFrame>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace qv {
namespace {

// The parent owns the list. The images are identical because the tests look only at their number
// and 16-pixel size.
TImageList *MakeImages(int count, QObject *parent)
{
    auto *images = new TImageList(parent);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkCyan);
    for (int i = 0; i < count; ++i)
        images->Add(QIcon(pixmap));
    return images;
}

TEST(ImageSelectorButtonTest, TheGridsCellsStandForTheImagesAndNoneBeyond)
{
    QObject owner;
    // The first cell stands for "no image", so 100 images need 101 cells, and 15 columns make that
    // 7 rows. Image numbers follow as row * 15 + column - 1: column 10 of row 6 gives 99, the last
    // one.
    const TImageGrid grid = MakeImageGrid(MakeImages(100, &owner), 15);
    EXPECT_EQ(grid.Rows, 7);
    EXPECT_EQ(grid.Cell, QSize(20, 20));
    EXPECT_EQ(grid.PanelSize(), QSize(15 * 20 + 14, 7 * 20 + 14));
    struct Case
    {
        int Column;
        int Row;
        // Two kinds of nothing are kept apart: -1 is the selectable "no image" cell, while an
        // empty optional is a position that stands for no choice at all.
        std::optional<int> Image;
    };
    const Case cases[] = {
        {0, 0, -1},
        {1, 0, 0},
        {0, 1, 14},
        {14, 0, 13},
        {10, 6, 99},
        {11, 6, std::nullopt}, // past the last image
        {14, 6, std::nullopt},
        {15, 0, std::nullopt},
        {0, 7, std::nullopt},
        {-1, 0, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(grid.ImageAt(c.Column, c.Row), c.Image) << c.Column << "," << c.Row;
    EXPECT_EQ(grid.CellOf(-1), QPoint(0, 0));
    EXPECT_EQ(grid.CellOf(14), QPoint(0, 1));
    // An index beyond the list lands on the last image's cell.
    EXPECT_EQ(grid.CellOf(500), QPoint(10, 6));

    // A null list still gives a usable grid: one row with just the "no image" cell.
    const TImageGrid empty = MakeImageGrid(nullptr, 12);
    EXPECT_EQ(empty.Cell, QSize(20, 20));
    EXPECT_EQ(empty.Rows, 1);
    EXPECT_EQ(empty.ImageAt(0, 0), -1);
    EXPECT_EQ(empty.ImageAt(1, 0), std::nullopt);
}

TEST(ImageSelectorButtonTest, ThePanelSitsByTheButtonAsItsDirectionSays)
{
    const QRect button(100, 200, 30, 22);
    const QSize panel(314, 154);
    struct Case
    {
        TPopupDirection Direction;
        bool Over;
        int LeftOffset;
        QPoint TopLeft;
    };
    // The button spans x 100 to 130 and y 200 to 222. The left directions align right edges, so
    // the panel starts at 130 - 314. Opening over the button shifts the panel by the button's
    // height of 22, down for an upward panel and up for a downward one.
    const Case cases[] = {
        {pdUpLeft, false, 0, {130 - 314, 200 - 154}}, {pdUpLeft, true, 0, {130 - 314, 200 - 154 + 22}},
        {pdUpRight, false, 0, {100, 200 - 154}},      {pdBottomLeft, false, 0, {130 - 314, 222}},
        {pdBottomLeft, true, 0, {130 - 314, 200}},    {pdBottomRight, false, 5, {105, 222}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImagePanelRect(button, panel, c.Direction, c.Over, c.LeftOffset), QRect(c.TopLeft, panel))
            << c.Direction << c.Over;
}

TEST(ImageSelectorButtonTest, AReleaseTakesAnImageAndCellsPastTheLastAreInert)
{
    QWidget form;
    form.resize(600, 400);
    auto *button = new TImageSelectorButton(&form);
    button->setGeometry(400, 300, 30, 22);
    try {
        button->ShowPopup();
        // Reached only if no exception was thrown.
        ADD_FAILURE() << "the panel opened without images";
    } catch (const ENoImagesError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("No Images were available to select"));
    }

    button->SetImageSelectionList(MakeImages(100, &form));
    button->ColCount = 15;
    button->SetImageIndex(3);
    QList<int> told;
    button->OnSelectImage = [&](TImageSelectorButton *, int image) { told << image; };
    form.show();
    button->ShowPopup();
    ASSERT_NE(button->Popup(), nullptr);
    QWidget *grid = button->Popup()->findChild<QWidget *>();
    ASSERT_NE(grid, nullptr);
    auto cellCentre = [](int column, int row) { return QPoint(column * 20 + 10, row * 20 + 10); };
    // Column 12 of row 6 works out as 6 * 15 + 12 - 1 = 101, past the last image 99. The release
    // must neither report nor change anything, and the popup stays open for the next one.
    QTest::mouseRelease(grid, Qt::LeftButton, {}, cellCentre(12, 6));
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(button->ImageIndex(), 3);
    ASSERT_NE(button->Popup(), nullptr);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, cellCentre(0, 1));
    EXPECT_EQ(told, QList<int>({14}));
    EXPECT_EQ(button->ImageIndex(), 14);
    EXPECT_EQ(button->Popup(), nullptr);

    // Enter takes the current cell, which starts on the button's image.
    button->ShowPopup();
    // Looked up again because the earlier popup went away with the selection.
    grid = button->Popup()->findChild<QWidget *>();
    // Moves from image 14, in column 0 of row 1, to its right neighbour 15.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(told, QList<int>({14, 15}));
}

} // namespace
} // namespace qv
