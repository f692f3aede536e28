#include "u_LazyIcon.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <gtest/gtest.h>

namespace qv {
namespace {

QIcon RedSquare(int &made)
{
    return LazyIcon([&made] {
        ++made;
        QPixmap square(16, 16);
        square.fill(Qt::red);
        return QIcon(square);
    });
}

TEST(LazyIconTest, IsMadeOnceWhenFirstDrawnAndSharedByItsCopies)
{
    int made = 0;
    const QIcon icon = RedSquare(made);
    const QIcon copy = icon;
    EXPECT_FALSE(copy.isNull()) << "a widget laying itself out must see an icon";
    EXPECT_EQ(made, 0) << "nothing is made before the icon is drawn";

    EXPECT_EQ(copy.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    QImage canvas(16, 16, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    icon.paint(&painter, canvas.rect());
    painter.end();
    EXPECT_EQ(canvas.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(16, 16));
    EXPECT_EQ(made, 1);
}

TEST(LazyIconTest, ADisabledPixmapIsTheStylesAsForTheIconMadeAtOnce)
{
    int made = 0;
    QPixmap square(16, 16);
    square.fill(Qt::red);
    EXPECT_EQ(RedSquare(made).pixmap(QSize(16, 16), QIcon::Disabled).toImage(),
              QIcon(square).pixmap(QSize(16, 16), QIcon::Disabled).toImage());
}

TEST(LazyIconTest, TheStandardIconsDrawAsTheStyleQtChoseDrawsThem)
{
    auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
    if (!proxy)
        DeferStandardIcons(*qApp);
    proxy = qobject_cast<QProxyStyle *>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    for (const QStyle::StandardPixmap kind :
         {QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarNormalButton, QStyle::SP_DockWidgetCloseButton,
          QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_MessageBoxWarning, QStyle::SP_DirIcon,
          QStyle::SP_ArrowUp}) {
        const QIcon icon = QApplication::style()->standardIcon(kind);
        const QIcon base = proxy->baseStyle()->standardIcon(kind);
        ASSERT_FALSE(base.isNull()) << kind;
        EXPECT_EQ(icon.pixmap(16, 16).toImage(), base.pixmap(16, 16).toImage()) << kind;
        EXPECT_EQ(icon.availableSizes(), base.availableSizes()) << kind;
    }
}

} // namespace
} // namespace qv
