/*
 * Checks what the inspector tree paints by itself: colour swatches, bold text for modified rows
 * and the placing of colour texts. Render() draws the viewport into an image without the editors,
 * and the tests sample pixels of it or watch the font passed to the paint callback. Pixels are
 * located through a row's cell in column 1, and the selected row matters because a focused colour
 * row leaves its swatch to the editor.
 */
#include "InspectorFixture.h"

#include <QHeaderView>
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
        // The editors are child widgets; leaving out DrawChildren keeps them from covering the
        // focused row's cell.
        tree->viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    }

    TColor SwatchColor(const QImage &image, PVirtualNode node)
    {
        // In a cell 20 high the swatch runs from left + 4 to left + 18, so the pixel is taken at
        // left + 11.
        const QRect cell = tree->GetDisplayRect(node, 1);
        // the middle of the swatch from (left + 4, top + 3) to (left + height - 2, bottom - 3)
        const QPoint middle(cell.left() + (4 + cell.height() - 2) / 2, cell.center().y());
        return FromQColor(QColor(image.pixel(middle)));
    }
};

} // namespace

TEST_F(PropertyPaint, ColourRowsShowASwatchUnlessFocused)
{
    // HTML order is not switched on, so the digits run blue, green, red and this text means red.
    const PVirtualNode red = Add(QStringLiteral("red"), QStringLiteral("#0000FF"), vtColor);
    const PVirtualNode unreadable = Add(QStringLiteral("bad"), QStringLiteral("#zz"), vtColor);
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    // The focus goes to the text row, so that both colour rows paint their own swatches.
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
    // The callback sees the font after the tree has chosen it. Columns of one row write to the
    // same entry, so the size of 2 counts rows.
    tree->OnPaintText = [&](QFont &font, QColor &, PVirtualNode node, int, TVSTTextType) { bold[node] = font.bold(); };
    Render();
    ASSERT_EQ(bold.size(), 2u);
    EXPECT_FALSE(bold[plain]);
    EXPECT_TRUE(bold[changed]);

    // The flag is read while painting, so another Render() is enough and no refill is needed.
    Row(changed)->Modified = false;
    Render();
    EXPECT_FALSE(bold[changed]);
}

// A colour row's text follows the column's alignment; shortened, it is
// right-aligned only in a right-aligned column.
TEST_F(PropertyPaint, ColourTextsFollowTheColumnAlignment)
{
    tree->header()->resizeSection(0, 150);
    const PVirtualNode colour = Add(QStringLiteral("colour"), QStringLiteral("#0000FF"), vtColor);
    const PVirtualNode other = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    Select(other);
    struct Case
    {
        Qt::Alignment alignment;
        bool longText;
        const char *where; // where the ink of the text lies in the cell
    };
    const Case cases[] = {
        {Qt::AlignLeft, false, "left"}, {Qt::AlignRight, false, "right"}, {Qt::AlignHCenter, false, "middle"},
        {Qt::AlignLeft, true, "whole"}, {Qt::AlignRight, true, "whole"},  {Qt::AlignHCenter, true, "whole"},
    };
    for (const Case &c : cases) {
        tree->SetColumnAlignment(1, c.alignment);
        Row(colour)->Value = c.longText ? QStringLiteral("#0000FF and a text far too long for its cell, shortened")
                                        : QStringLiteral("#0000FF");
        const QImage image = Render();
        const QRect cell = tree->GetDisplayRect(colour, 1);
        // Starts right of the swatch, whose pixels would otherwise count as ink: in a cell 20 high
        // the scan begins at left + 22.
        const int textLeft = cell.left() + cell.height() + 2;
        int first = -1, last = -1;
        for (int x = textLeft; x <= cell.right(); ++x)
            for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
                if (qGray(image.pixel(x, y)) < 100) {
                    // Columns are visited from left to right, so the first hit fixes one end and
                    // the other moves along to the rightmost dark column.
                    first = first < 0 ? x : first;
                    last = x;
                }
        // Without any ink first is still -1, and the distances below would mean nothing.
        ASSERT_GE(first, 0);
        const int width = cell.right() - textLeft;
        const std::string where = c.where;
        if (where == "left")
            EXPECT_LT(first - textLeft, 10) << c.alignment;
        else if (where == "right")
            EXPECT_LT(cell.right() - last, 12) << c.alignment;
        else if (where == "middle")
            EXPECT_TRUE(first - textLeft > 10 && cell.right() - last > 10) << first << " " << last;
        else // shortened: the whole width is used from the left
            EXPECT_TRUE(first - textLeft < 10 && last - textLeft > width / 2) << first << " " << last;
    }
}
