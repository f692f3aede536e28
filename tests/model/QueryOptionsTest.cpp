/*
 * Checks that the shared query options go back to no limits and no caching on a reset and when the
 * unit starts or ends.
 */
#include "u_QueryOptions.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(QueryOptions, ResetGivesNoLimitsAndNoCaching)
{
    TQueryOptions &options = QueryOptions();
    // No member keeps its reset value here, so one missed by the reset shows up.
    options = {"user", "secret", 10, 5, 0, "2024-01-01", 1, 2, 3, 4};
    ResetQueryOptions();
    EXPECT_EQ(options.UserName, "");
    EXPECT_EQ(options.Password, "");
    EXPECT_EQ(options.MaxRows, -1);
    EXPECT_EQ(options.BlockFactor, 1);
    EXPECT_EQ(options.Timeout, -1);
    EXPECT_EQ(options.CachedAfter, "");
    EXPECT_EQ(options.Days + options.Hours + options.Minutes + options.Seconds, 0);

    // The unit's start and end reset the record too.
    options.MaxRows = 7;
    FinaliseQueryOptions();
    EXPECT_EQ(QueryOptions().MaxRows, -1);
    options.Timeout = 0;
    InitialiseQueryOptions();
    EXPECT_EQ(QueryOptions().Timeout, -1);
}
