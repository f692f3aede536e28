#include "u_SystemFonts.h"

#include <gtest/gtest.h>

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
