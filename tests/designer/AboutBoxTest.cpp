#include "FormSplashAboutScreen.h"
#include "QvTestMain.h"
#include "u_Modal.h"
#include "u_VersionInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace qv;

TEST(AboutBox, ShowsTheBuildNumberOnlyWhenThereIsOne)
{
    const std::unique_ptr<TfrmSplashAbout> about = CreateForm<TfrmSplashAbout>();
    about->ShowBuildNumber(QStringLiteral("1234"));
    EXPECT_EQ(about->lblBuild->text(), QStringLiteral("Build:  1234"));
    EXPECT_TRUE(about->lblBuild->isVisibleTo(about.get()));

    const std::unique_ptr<TfrmSplashAbout> without = CreateForm<TfrmSplashAbout>();
    without->ShowBuildNumber(QString());
    EXPECT_FALSE(without->lblBuild->isVisibleTo(without.get()));
}

// The picture comes from the program's resources at 1x and 2x: each of its
// size, of its ratio, and showing the same picture.
TEST(AboutBox, ShowsTheDrawnPictureAtEitherRatio)
{
    const struct
    {
        QPoint Where;
        QRgb Colour;
    } places[] = {
        {{0, 0}, qRgb(13, 59, 102)},      // the sky's top
        {{339, 161}, qRgb(230, 140, 40)}, // the rule under it
        {{5, 330}, qRgb(246, 247, 249)},  // the ground
        {{130, 30}, qRgb(255, 255, 255)}, // the sheet
    };
    // The sky is a gradient: a step of its colour table either way is the same.
    const auto near = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2;
    };
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        const QPixmap picture = SplashPicture(ratio);
        const int scale = ratio > 1 ? 2 : 1;
        ASSERT_EQ(picture.size(), QSize(340, 340) * scale) << ratio;
        EXPECT_EQ(picture.devicePixelRatio(), scale) << ratio;
        const QImage pixels = picture.toImage();
        for (const auto &place : places) {
            const QPoint where = place.Where * scale;
            EXPECT_TRUE(near(pixels.pixel(where), place.Colour))
                << ratio << " at " << where.x() << "," << where.y() << ": " << std::hex << pixels.pixel(where);
        }
    }
}

namespace {

// Whether a picture-format plug-in is loaded in this process.
bool PictureFormatPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

// The splash is the first picture a start reads: reading it must not load
// every picture-format plug-in and the picture libraries behind them. In a
// fresh process of the tests, where nothing has read a picture yet.
TEST(AboutBox, TheSplashPictureLoadsNoPictureFormatPlugin)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (PictureFormatPluginLoaded()) {
                std::fputs("a plug-in was loaded before the picture was read\n", stderr);
                std::_Exit(2);
            }
            for (const qreal ratio : {1.0, 2.0})
                if (SplashPicture(ratio).isNull()) {
                    std::fputs("no picture\n", stderr);
                    std::_Exit(3);
                }
            std::fputs(PictureFormatPluginLoaded() ? "plug-ins loaded\n" : "none loaded\n", stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "none loaded");
}

TEST(VersionInfo, OnlyTheProgramFileHasIt)
{
    const TVersion other(test::TempFolder());
    EXPECT_FALSE(other.Valid());
    for (int index = 0; index < VersionStringCount; ++index)
        EXPECT_EQ(other.GetString(index), QString()) << index;
    EXPECT_EQ(TVersion(QStringLiteral("/no/such/file")).GetString(vsBuildNumber), QString());

    const TVersion own(QCoreApplication::applicationFilePath());
    EXPECT_TRUE(own.Valid());
    EXPECT_EQ(own.GetString(vsProductName), QStringLiteral("Quavindrel 10 Report Builder"));
    EXPECT_EQ(own.GetString(VersionStringCount), QString());
    EXPECT_EQ(own.GetString(-1), QString());
}

TEST(AboutBox, AClickOrTheReleaseOfEscCloses)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TfrmSplashAbout &)> Act;
    };
    const TCase cases[] = {
        {"click on the picture", [](TfrmSplashAbout &about) { QTest::mouseClick(about.imgSplash, Qt::LeftButton); }},
        {"click on the build line",
         [](TfrmSplashAbout &about) { QTest::mouseClick(about.lblBuild, Qt::LeftButton, {}, QPoint(2, 2)); }},
        {"Esc pressed and released",
         [](TfrmSplashAbout &about) {
             QTest::keyPress(&about, Qt::Key_Escape);
             EXPECT_TRUE(about.isVisible()) << "pressing alone keeps the box open";
             QTest::keyRelease(&about, Qt::Key_Escape);
         }},
    };
    const test::TScopedResponder runForReal([](const TModalRequest &) -> std::optional<int> { return std::nullopt; });
    for (const TCase &c : cases) {
        const std::unique_ptr<TfrmSplashAbout> about = CreateForm<TfrmSplashAbout>();
        about->ShowBuildNumber(QStringLiteral("77"));
        QTimer::singleShot(0, about.get(), [&c, &about] {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(about.get()));
            c.Act(*about);
        });
        // A box that stays open would hang the test: close it late instead.
        QTimer::singleShot(10000, about.get(), [&about] { about->done(mrOk); });
        EXPECT_EQ(ExecModal(*about), mrCancel) << c.Name;
    }
}

TEST(Splash, IsAFramelessPictureWithoutTheBuildLineThatClicksDoNotClose)
{
    ShowSplashWindow();
    TfrmSplashAbout *splash = SplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash->size(), QSize(340, 340));
    EXPECT_EQ(splash->imgSplash->pixmap().size(), QSize(340, 340));
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splash->lblBuild->isVisible());
    EXPECT_FALSE(splash->isModal());

    QTest::mouseClick(splash->imgSplash, Qt::LeftButton);
    QTest::keyClick(splash, Qt::Key_Escape);
    EXPECT_TRUE(splash->isVisible());

    CloseSplashWindow();
    EXPECT_EQ(SplashWindow(), nullptr);
}
