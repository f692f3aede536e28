/*
 * Checks that the menu pictures are drawn and distinct, and that the main window's commands show
 * the right ones. Pictures are compared as 16 by 16 bitmaps, so two icons count as alike when
 * their pixels are. The first test needs only the picture list. The others run on a fixture that
 * opens the main window, and they hold each command's icon against its imageIndex property, which
 * numbers a picture in ilMenuSmall.
 */
#include "DesignerTest.h"
#include "FormMain.h"
#include "u_AlignmentCommands.h"
#include "u_ElementInsertion.h"
#include "u_FormattingCommands.h"
#include "u_ImageList.h"
#include "u_MenuImages.h"
#include "u_PropertyInspector.h"
#include "u_ReportPanels.h"
#include "u_ZQColorPicker.h"

#include <QAction>
#include <QImage>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The ratio of 1.0 keeps the bitmap at 16 by 16 pixels whatever the screen's scaling, and the
// fixed format matters because QImage's comparison also takes the format into account. A null icon
// gives a null image.
QImage MenuPicture(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The number of pixels a picture covers.
int CoveredPixelCount(const QImage &image)
{
    int covered = 0;
    // Faint pixels do not count: an alpha of 64 out of 255 is left out, 65 is counted.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 64 ? 1 : 0;
    return covered;
}

class MenuImagesTest : public test::TDesignerTest
{
protected:
    void SetUp() override
    {
        TDesignerTest::SetUp();
        OpenMainWindow();
    }
};

TEST(MenuImages, EveryPictureIsDrawnAndDiffersFromEveryOther)
{
    const QList<QIcon> images = MenuImages();
    // The enum's count and the list have to grow together; the test stops here if they differ.
    ASSERT_EQ(images.size(), int(miMenuImageCount));
    QList<QImage> pictures;
    for (const QIcon &icon : images)
        pictures << MenuPicture(icon);
    for (int i = 0; i < pictures.size(); ++i) {
        // QIcon may return a pixmap smaller than asked for but does not enlarge one, so a picture
        // drawn too small shows here.
        EXPECT_EQ(pictures[i].size(), QSize(16, 16)) << i;
        EXPECT_GT(CoveredPixelCount(pictures[i]), 12) << "picture " << i << " is all but empty";
        for (int j = 0; j < i; ++j)
            EXPECT_NE(pictures[i], pictures[j]) << "pictures " << j << " and " << i << " look alike";
    }
}

TEST_F(MenuImagesTest, EveryToolbarCommandShowsItsOwnReadablePicture)
{
    // The bars are named one by one, so a new toolbar is covered only once it is added here.
    const QList<QToolBar *> toolbars = {Window->tbFile,
                                        Window->tbEdit,
                                        Window->Areas().Insertion->tbToolBoxPalette,
                                        Window->Areas().Alignment->tbPosition,
                                        Window->Areas().Formatting->tbFormatting,
                                        Window->Areas().Alignment->tbAlignment,
                                        Window->Areas().Inspector->Toolbar(),
                                        Window->Areas().Panels->tbFieldsAndParams,
                                        Window->Areas().Panels->tbFonts};
    for (const QToolBar *toolbar : toolbars) {
        int commands = 0;
        // Starts empty for each bar: the same picture may appear on two bars, but not twice on
        // one.
        QList<QImage> seen;
        for (QAction *action : toolbar->actions()) {
            if (!action->objectName().startsWith(QLatin1String("ac")))
                continue; // separators, labels and the palettes
            ++commands;
            const QString name = toolbar->objectName() + QLatin1Char('/') + action->objectName();
            const QImage shown = MenuPicture(action->icon());
            ASSERT_FALSE(action->icon().isNull()) << qPrintable(name);
            // The customizer and the other editors find the same picture by
            // the command's image number.
            const int number = action->property("imageIndex").toInt();
            // An action without the property would read as 0 and be held against picture 0.
            EXPECT_EQ(MenuPicture(Window->ilMenuSmall->Icon(number)), shown) << qPrintable(name);
            // Still a picture when the command is off.
            EXPECT_GT(CoveredPixelCount(MenuPicture(action->icon(), QIcon::Disabled)), 12) << qPrintable(name);
            // No two commands of a bar look alike, but the drag modes,
            // which share the pictures of the unchosen and chosen option.
            if (number != miOptionOff && number != miOptionOn) {
                EXPECT_FALSE(seen.contains(shown)) << qPrintable(name) << " looks like another command of its bar";
            }
            // Option pictures are remembered too, so another command that looks like one of them
            // still fails.
            seen << shown;
        }
        // Without this a bar with no matching object names would pass unchecked.
        EXPECT_GT(commands, 0) << qPrintable(toolbar->objectName());
    }
}

TEST_F(MenuImagesTest, CommandsKeepThePictureNumbersOtherUnitsAddress)
{
    struct TCase
    {
        const char *Action;
        int Image;
    };
    // The numbers are written out instead of taken from the enum, so a renumbering of the pictures
    // fails here.
    const TCase cases[] = {
        {"acOpen", 1},
        {"acSaveAs", 4},
        {"acRedo", 5},
        {"acUndo", 6},
        {"acCut", 7},
        {"acCopy", 8},
        {"acPaste", 9},
        {"acForeColor", 18},
        {"acPreferences", 25},
        {"acPublish", 27},
        {"acReportQuery", 59},
        {"acSelectTextStyles", 64},
        {"acFind", 70},
        {"acPopupExpressionBuilder", 75},
        // Commands that show no picture.
        {"acClearRecent", -1},
        {"acSkinTessmark", -1},
        {"acPageBreakHeader", -1},
        {"acHelpQuickStart", -1},
    };
    for (const TCase &item : cases) {
        const QAction *action = Window->Action(QLatin1String(item.Action));
        ASSERT_NE(action, nullptr) << item.Action;
        EXPECT_EQ(action->property("imageIndex").toInt(), item.Image) << item.Action;
        // A number below zero and a null icon must go together: -1 demands no icon, 1 demands one.
        EXPECT_EQ(action->icon().isNull(), item.Image < 0) << item.Action;
    }
    // The text colour's picker shows the text colour's picture.
    EXPECT_EQ(Window->Areas().Formatting->ForeColorPicker->ImageIndex(), int(miFontColor));
}

TEST_F(MenuImagesTest, TheChosenDragModeShowsTheChosenOption)
{
    const char *const modes[] = {"acDragLabel", "acDragField", "acDragBoth"};
    // Each mode is triggered in turn, so the second pass also proves that acDragLabel, chosen in
    // the first, has gone back to the unchosen picture.
    for (const char *chosen : modes) {
        Window->Action(QLatin1String(chosen))->trigger();
        for (const char *mode : modes) {
            const QAction *action = Window->Action(QLatin1String(mode));
            // Comparing the pointers is enough, since both loops take them from the same array.
            const int expected = mode == chosen ? miOptionOn : miOptionOff;
            EXPECT_EQ(action->property("imageIndex").toInt(), expected) << chosen << " " << mode;
            EXPECT_EQ(MenuPicture(action->icon()), MenuPicture(Window->ilMenuSmall->Icon(expected)))
                << chosen << " " << mode;
        }
    }
}

} // namespace
