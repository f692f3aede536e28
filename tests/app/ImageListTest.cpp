/*
 * Checks that a TImageList numbers its icons from zero in the order they are added, and that
 * ImageListIcon answers an index outside the list, or no list, with a null icon.
 */
#include "u_ImageList.h"

#include <QPixmap>
#include <gtest/gtest.h>

using namespace qv;

namespace {

QIcon Filled(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

TEST(ImageList, GivesEachIconByItsIndexAndNullOutsideTheList)
{
    TImageList images;
    EXPECT_EQ(images.Add(Filled(Qt::red)), 0);
    EXPECT_EQ(images.Add(Filled(Qt::blue)), 1);
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(ImageListIcon(&images, 1).pixmap(16).toImage().pixelColor(0, 0), QColor(Qt::blue));
    // 2 is the first index past the two icons.
    for (const int missing : {-1, 2, 1000})
        EXPECT_TRUE(ImageListIcon(&images, missing).isNull()) << missing;
    EXPECT_TRUE(ImageListIcon(nullptr, 0).isNull());
}

} // namespace
