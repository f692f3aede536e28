/*
 * Tests a colour combo box through its selected colour, entry count and entry texts: listed
 * colours, an unlisted colour that gets its own entry, and the None and Custom entries. A scoped
 * responder answers the colour dialog behind Custom, so no user is needed.
 */
#include "u_ColorBox.h"

#include "QvTestMain.h"
#include "u_Modal.h"

#include <QColorDialog>
#include <QIcon>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::TScopedResponder;

TEST(ColorBox, HoldsOneColourOrNone)
{
    TColorBox box;
    EXPECT_EQ(box.count(), 16);
    EXPECT_EQ(box.Selected(), clNone);
    box.SetSelected(clRed);
    EXPECT_EQ(box.Selected(), clRed);
    // Red is among the 16 entries already, so selecting it adds none.
    EXPECT_EQ(box.count(), 16);
    // A colour that is not listed is added under its hexadecimal value.
    box.SetSelected(RGBColor(0x12, 0x34, 0x56));
    EXPECT_EQ(box.Selected(), RGBColor(0x12, 0x34, 0x56));
    EXPECT_EQ(box.currentText(), QLatin1String("#123456"));
    EXPECT_EQ(box.count(), 17);
    box.SetSelected(clNone);
    EXPECT_EQ(box.Selected(), clNone);
}

TEST(ColorBox, NoneAndCustomEntries)
{
    TScopedResponder responder([](const TModalRequest &request) -> std::optional<int> {
        // The colour must be in the dialog before mrOk is returned, as the box takes it from
        // there.
        if (auto *dialog = qobject_cast<QColorDialog *>(request.Dialog))
            dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        return mrOk;
    });
    TColorBox box;
    box.AddExtendedColors();
    box.AddNoneEntry();
    box.AddCustomEntry();
    const int none = box.findText(QStringLiteral("None"));
    // Custom was added after None, which leaves None second to last.
    ASSERT_EQ(none, box.count() - 2);
    QPixmap swatch = box.itemIcon(none).pixmap(16, 12);
    EXPECT_EQ(swatch.toImage().pixelColor(4, 4), QColor(Qt::white));
    box.setCurrentIndex(none);
    EXPECT_EQ(box.Selected(), clNone);
    box.SetSelected(clRed);
    box.SetSelected(clNone);
    // With a None entry present, clNone selects that entry.
    EXPECT_EQ(box.currentIndex(), none);

    // Custom asks the colour dialog and adds its colour before the entry.
    box.setCurrentIndex(box.count() - 1);
    EXPECT_EQ(box.Selected(), FromQColor(QColor(0x12, 0x34, 0x56)));
    EXPECT_EQ(box.currentText(), QLatin1String("#123456"));
    EXPECT_EQ(box.itemText(box.count() - 1), QLatin1String("Custom..."));

    const int count = box.count();
    TScopedResponder cancel([](const TModalRequest &) -> std::optional<int> { return mrCancel; });
    box.setCurrentIndex(box.count() - 1);
    // Cancelling returns the box to the colour it held before, not to the Custom entry.
    EXPECT_EQ(box.currentText(), QLatin1String("#123456"));
    EXPECT_EQ(box.count(), count);
}
