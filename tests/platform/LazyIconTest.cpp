/*
 * Checks icons that are made only when first drawn, the application style that hands out such
 * icons, and the ink colours chosen for a palette. Counters in the icon makers show when and how
 * often an icon is really made, and pixel comparisons show that putting it off changes nothing on
 * screen. The style tests change the style of the whole application and leave it in place, so a
 * later test may find it already wrapped.
 */
#include "u_LazyIcon.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>

namespace qv {
namespace {

// The counter is captured by reference, so it must outlive the icon and its copies.
QIcon RedSquare(int &made)
{
    return LazyIcon([&made] {
        ++made;
        QPixmap square(16, 16);
        square.fill(Qt::red);
        return QIcon(square);
    });
}

// The copy is drawn first and the original second. A count of 1 at the end shows that the two
// share one made icon.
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
    // The only pixmap is 16 by 16, and QIcon does not enlarge a pixmap, so asking for 32 still
    // gives 16.
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(16, 16));
    EXPECT_EQ(made, 1);
}

// The icon has no disabled pixmap of its own, so one is derived from the normal pixmap. The lazy
// route must end in the same image as the direct one.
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
    // Wrapping is done only if the current style is not a proxy yet. It changes the application's
    // style, so the pointer has to be fetched again afterwards.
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
        // Two null icons would compare equal and prove nothing, so the base icon must exist.
        ASSERT_FALSE(base.isNull()) << kind;
        EXPECT_EQ(icon.pixmap(16, 16).toImage(), base.pixmap(16, 16).toImage()) << kind;
        EXPECT_EQ(icon.availableSizes(), base.availableSizes()) << kind;
    }
}

// Counts the standard icons it is asked to make.
class TCountingStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        ++Made[icon];
        return QProxyStyle::standardIcon(icon, option, widget);
    }

    // Mutable because standardIcon is const but has to count.
    mutable std::map<StandardPixmap, int> Made;
};

// Every dock widget shows two buttons and every tool bar an extension button:
// their icons are made once for all, at each direction, and still drawn as the
// style draws them; the desktop's icons (folders, message boxes) are asked for
// anew each time, as the icon theme may have changed.
TEST(LazyIconTest, TheButtonsIconsAreMadeOnceForEveryWidgetThatShowsThem)
{
    // The counting style has to be in place before the deferral wraps it; only then do requests
    // for the real icons pass through it and get counted.
    auto *counting = new TCountingStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    qApp->setStyle(counting);
    DeferStandardIcons(*qApp);
    QStyle *style = QApplication::style();
    QWidget widget;
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    for (int i = 0; i < 3; ++i) {
        for (const QStyle::StandardPixmap kind : {QStyle::SP_DockWidgetCloseButton, QStyle::SP_TitleBarNormalButton,
                                                  QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_DirIcon}) {
            const QIcon icon = style->standardIcon(kind, nullptr, &widget);
            // The expected image is taken from the style beneath the counting one, so the
            // comparison does not add to the counts.
            EXPECT_EQ(icon.pixmap(16, 16).toImage(), counting->baseStyle()->standardIcon(kind).pixmap(16, 16).toImage())
                << kind;
        }
        const QIcon mirrored = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft, &widget);
        EXPECT_EQ(mirrored.pixmap(16, 16).toImage(),
                  counting->baseStyle()
                      ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)
                      .pixmap(16, 16)
                      .toImage());
    }
    // In three rounds each kind is requested three times or more. The buttons' icons are made
    // once, the extension button's twice as it is also asked for right to left, and the folder
    // icon once per round.
    EXPECT_EQ(counting->Made[QStyle::SP_DockWidgetCloseButton], 1);
    EXPECT_EQ(counting->Made[QStyle::SP_TitleBarNormalButton], 1);
    EXPECT_EQ(counting->Made[QStyle::SP_ToolBarHorizontalExtensionButton], 2) << "one for each direction";
    EXPECT_EQ(counting->Made[QStyle::SP_DirIcon], 3);
}

} // namespace
// Each ink must reach a contrast of 3 against the button colour, whatever the palette. The faint
// palette is the hard case: its own text on its buttons has a ratio of only about 1.6, so the ink
// cannot simply be the button text colour.
TEST(IconInks, StandApartFromTheButtonsOfEveryPalette)
{
    QPalette light;
    light.setColor(QPalette::Button, QColor(239, 239, 239));
    light.setColor(QPalette::ButtonText, Qt::black);
    light.setColor(QPalette::Base, Qt::white);
    QPalette dark = light;
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    // A theme whose button text is hardly darker than its buttons.
    QPalette faint = light;
    faint.setColor(QPalette::ButtonText, QColor(190, 190, 190));
    for (const QPalette &palette : {light, dark, faint}) {
        const QColor button = palette.color(QPalette::Button);
        const TIconInks inks = IconInks(palette);
        for (const QColor &ink : {inks.Ink, inks.Blue, inks.Green, inks.Red})
            EXPECT_GE(ContrastRatio(ink, button), 3.0)
                << ink.name().toStdString() << " on " << button.name().toStdString();
        EXPECT_EQ(inks.Paper, palette.color(QPalette::Base));
    }
    // The ratio is that of the luminances with 0.05 added to each: 1.05 / 0.05 = 21 for white and
    // black. The order of the colours makes no difference, and equal colours give 1.
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(QColor(90, 90, 90), QColor(90, 90, 90)), 1.0);
}

} // namespace qv
