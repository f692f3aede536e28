#include "InspectorFixture.h"

#include <QImage>

using namespace qv;
using qv::test::InspectorFixture;

namespace {

class PropertyPaint : public InspectorFixture
{
protected:
    // The tree's own painting, without the editors over it.
    QImage Render()
    {
        QImage image(tree->viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        tree->viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    }

    TColor SwatchColor(const QImage &image, PVirtualNode node)
    {
        const QRect cell = tree->GetDisplayRect(node, 1);
        // the middle of the swatch from (left + 4, top + 3) to (left + height - 2, bottom - 3)
        const QPoint middle(cell.left() + (4 + cell.height() - 2) / 2, cell.center().y());
        return FromQColor(QColor(image.pixel(middle)));
    }
};

} // namespace

TEST_F(PropertyPaint, ColourRowsShowASwatchUnlessFocused)
{
    const PVirtualNode red = Add(QStringLiteral("red"), QStringLiteral("#0000FF"), vtColor);
    const PVirtualNode unreadable = Add(QStringLiteral("bad"), QStringLiteral("#zz"), vtColor);
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    Select(name);
    QImage image = Render();
    EXPECT_EQ(SwatchColor(image, red), clRed);
    EXPECT_EQ(SwatchColor(image, unreadable), clWhite);
    EXPECT_NE(SwatchColor(image, name), clRed);

    tree->OnGetDefaultColor = [](PVirtualNode, TColor &color) { color = clLime; };
    image = Render();
    EXPECT_EQ(SwatchColor(image, unreadable), clLime);

    Select(red);
    image = Render();
    EXPECT_NE(SwatchColor(image, red), clRed); // its editor shows the colour
    EXPECT_EQ(SwatchColor(image, unreadable), clLime);
    EXPECT_EQ(tree->ColorEditor()->SampleColor(), clRed);
}

TEST_F(PropertyPaint, ModifiedRowsArePaintedBold)
{
    const PVirtualNode plain = Add(QStringLiteral("plain"), QStringLiteral("1"), vtString);
    const PVirtualNode changed = Add(QStringLiteral("changed"), QStringLiteral("2"), vtString);
    Row(changed)->Modified = true;
    std::map<PVirtualNode, bool> bold;
    tree->OnPaintText = [&](QFont &font, QColor &, PVirtualNode node, int, TVSTTextType) { bold[node] = font.bold(); };
    Render();
    ASSERT_EQ(bold.size(), 2u);
    EXPECT_FALSE(bold[plain]);
    EXPECT_TRUE(bold[changed]);

    Row(changed)->Modified = false;
    Render();
    EXPECT_FALSE(bold[changed]);
}
