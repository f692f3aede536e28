#include "u_SystemFonts.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

using namespace qv;

// The test machine has DejaVu Sans (the set-up installs it).
TEST(SystemFonts, FindsAnInstalledFamilyByNameWithoutRegardToCase)
{
    const struct
    {
        const char *Family;
        bool Installed;
    } cases[] = {
        {"DejaVu Sans", true},
        {"dejavu sans", true},
        {"No Such Family Anywhere", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsFontFamilyInstalled(QString::fromUtf8(c.Family)), c.Installed) << c.Family;
}

// A load made beside the application's is waited for by the answers given
// while it runs and by its own end.
TEST(SystemFonts, AnsweringDuringALoadWaitsForIt)
{
    {
        const TFontConfigurationLoad load;
        EXPECT_TRUE(IsFontFamilyInstalled(QStringLiteral("DejaVu Sans")));
    }
    AwaitFontConfiguration();
    EXPECT_TRUE(IsFontFamilyInstalled(QStringLiteral("DejaVu Sans")));
}

// Work handed over runs once the configuration is loaded, in the order given,
// on the load's thread; a load that ends first finishes it. Without a load,
// the work runs on a thread of its own.
TEST(SystemFonts, HandedOverWorkRunsInTurnOnTheLoadsThread)
{
    std::vector<int> order;
    std::thread::id first;
    std::thread::id second;
    std::future<void> last;
    {
        const TFontConfigurationLoad load;
        std::future<void> done = AfterFontConfiguration([&] {
            first = std::this_thread::get_id();
            order.push_back(1);
            EXPECT_TRUE(IsFontFamilyInstalled(QStringLiteral("DejaVu Sans")));
        });
        last = AfterFontConfiguration([&] {
            second = std::this_thread::get_id();
            order.push_back(2);
        });
        done.wait();
    }
    EXPECT_NO_THROW(last.get()) << "the load's end finishes its work";
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, std::this_thread::get_id());

    std::thread::id alone;
    AfterFontConfiguration([&] { alone = std::this_thread::get_id(); }).wait();
    EXPECT_NE(alone, std::thread::id());
    EXPECT_NE(alone, std::this_thread::get_id());
}
