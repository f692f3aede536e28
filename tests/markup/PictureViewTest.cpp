/*
 * Tests how the picture view loads files and how the scroll box around it places the picture. Each
 * test writes its pictures to the temporary folder through WritePicture, hands their paths to the
 * widgets and compares sizes, names and places. GIFs are put together byte by byte, as Qt reads
 * that format but does not write it.
 */
#include "QvTestMain.h"
#include "u_Image.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// A GIF of one colour that Qt cannot write itself: LZW with a 3-bit code
// size kept by a clear code before every second pixel.
QByteArray GifBytes(int width, int height)
{
    QByteArray gif("GIF89a");
    const auto word = [&gif](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char((value >> 8) & 0xFF));
    };
    word(width);
    word(height);
    gif.append(char(0x80)); // a global colour table of two entries
    gif.append(char(0));
    gif.append(char(0));
    gif.append(QByteArray("\x20\x40\x60\xFF\xFF\xFF", 6));
    gif.append(',');
    word(0);
    word(0);
    word(width);
    word(height);
    gif.append(char(0));
    gif.append(char(2)); // minimum code size

    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    const auto code = [&](int value) {
        // Codes are packed from the lowest bit up. The codes 4, 0, 0 make nine bits: the byte 0x04
        // goes out and one zero bit waits for the next code.
        bits |= quint32(value) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    const int pixels = width * height;
    for (int i = 0; i < pixels; ++i) {
        // The first code after a clear adds no table entry and the second adds entry 6, so the
        // table never reaches the 8 entries at which a decoder starts to read 4-bit codes.
        if (i % 2 == 0)
            code(4); // clear
        code(0);
    }
    code(5); // end of information
    if (count > 0)
        data.append(char(bits & 0xFF));
    // A block gives its length in one byte, so it holds at most 255 bytes; the zero byte after the
    // loop ends the chain. A 50 by 40 picture takes 3001 codes, which is 1126 bytes in five
    // blocks.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    gif.append(';');
    return gif;
}

QString WritePicture(const QString &name, int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    const QString path = TempFolder() + QLatin1Char('/') + name;
    if (name.endsWith(QLatin1String(".gif"))) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GifBytes(width, height));
    } else {
        QImage picture(width, height, format);
        // RGB32 ignores the alpha of 200, so only an ARGB32 picture is saved with real
        // transparency.
        picture.fill(QColor(10, 20, 30, 200));
        EXPECT_TRUE(picture.save(path)) << name.toStdString();
    }
    return path;
}

TEST(PictureViewTest, LoadsThePictureFormatsOfTheTagEditor)
{
    struct TCase
    {
        const char *name;
        QImage::Format format;
        // Zero leaves the depth unchecked.
        int bits;
    };
    const TCase cases[] = {
        {"opaque.png", QImage::Format_RGB32, 24},
        {"alpha.png", QImage::Format_ARGB32, 32},
        {"picture.tiff", QImage::Format_RGB32, 0},
        {"picture.gif", QImage::Format_RGB32, 0},
    };
    for (const TCase &c : cases) {
        TdxImage view;
        const QString path = WritePicture(QLatin1String(c.name), 50, 40, c.format);
        view.SetFilename(path);
        int width = 0, height = 0;
        EXPECT_TRUE(view.GetImageSize(width, height)) << c.name;
        EXPECT_EQ(QSize(width, height), QSize(50, 40)) << c.name;
        EXPECT_EQ(view.Filename(), path) << c.name;
        if (c.bits) {
            EXPECT_EQ(view.BitsPerPixel(), c.bits) << c.name;
        }
    }
}

TEST(PictureViewTest, AMissingFileChangesNothingAndAnEmptyViewHasNoSize)
{
    TdxImage view;
    int width = -1, height = -1;
    EXPECT_FALSE(view.GetImageSize(width, height));
    EXPECT_EQ(QSize(width, height), QSize(0, 0));

    const QString path = WritePicture(QStringLiteral("kept.png"), 7, 9);
    view.SetAutoSize(true);
    view.SetFilename(path);
    EXPECT_EQ(view.size(), QSize(7, 9));
    // A failed load must keep the earlier picture, so name and size still answer for kept.png.
    view.SetFilename(TempFolder() + QStringLiteral("/missing.png"));
    EXPECT_EQ(view.Filename(), path);
    EXPECT_TRUE(view.GetImageSize(width, height));
}

TEST(PictureViewTest, ScrollBoxCentresWhatFits)
{
    struct TCase
    {
        const char *name;
        QSize picture;
        // Half of the free room, a half pixel rounded up: (200 - 51) / 2 is 74.5 and is expected
        // as 75. A coordinate of -1 is not checked.
        QPoint place;
    };
    const TCase cases[] = {
        {"small.png", {50, 40}, {75, 30}},
        {"odd.png", {51, 41}, {75, 30}},
        {"wide.png", {300, 20}, {0, -1}},
        {"tall.png", {20, 300}, {-1, 0}},
    };
    QWidget window;
    TCanvasScrollBox box(&window);
    box.resize(200, 100);
    // A child widget counts as visible only when its parents are shown too.
    window.show();
    for (const TCase &c : cases) {
        box.ShowFile(WritePicture(QLatin1String(c.name), c.picture.width(), c.picture.height()));
        const TdxImage &view = *box.ImageView();
        EXPECT_TRUE(view.isVisible()) << c.name;
        EXPECT_EQ(view.size(), c.picture) << c.name;
        if (c.place.x() >= 0) {
            EXPECT_EQ(view.x(), c.place.x()) << c.name;
        }
        if (c.place.y() >= 0) {
            EXPECT_EQ(view.y(), c.place.y()) << c.name;
        }
    }

    const QString missing = TempFolder() + QStringLiteral("/missing.png");
    // Unlike the view alone, the box takes on the name of a missing file, and it hides the view.
    box.ShowFile(missing);
    EXPECT_FALSE(box.ImageView()->isVisible());
    EXPECT_EQ(box.FileName(), missing);
}

} // namespace
