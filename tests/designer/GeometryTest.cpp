// The line geometry behind picking lines with the rubber band.

#include "u_Geometry.h"

#include <gtest/gtest.h>

using namespace qv;

// Sharing an end point counts as meeting. Each pair is tried in both orders, since the answer must
// not depend on which segment comes first.
TEST(GeometryTest, SegmentsMeetExactlyWhenTheyShareAPoint)
{
    struct TCase
    {
        const char *Name;
        TSegment A;
        TSegment B;
        bool Meet;
    };
    // The boxes of {0, 0, 10, 10} and {6, 0, 10, 3} overlap, yet from x = 6 on the first has y of
    // at least 6 and the second at most 3, so comparing boxes is not enough. {6, 6, 2, 2} runs
    // backwards on purpose.
    const TCase cases[] = {
        {"crossing diagonals", {0, 0, 10, 10}, {0, 10, 10, 0}, true},
        {"parallel lines", {0, 0, 10, 0}, {0, 5, 10, 5}, false},
        {"parallel diagonals", {0, 0, 10, 10}, {0, 1, 9, 10}, false},
        {"collinear, touching at an end", {0, 0, 5, 0}, {5, 0, 10, 0}, true},
        {"collinear, apart", {0, 0, 4, 0}, {5, 0, 10, 0}, false},
        {"collinear diagonals overlapping", {0, 0, 4, 4}, {6, 6, 2, 2}, true},
        {"vertical across horizontal", {5, 0, 5, 10}, {0, 5, 10, 5}, true},
        {"a T touching", {0, 0, 10, 0}, {5, 0, 5, 10}, true},
        {"a T short of touching", {0, 0, 10, 0}, {5, 1, 5, 10}, false},
        {"overlapping boxes, segments apart", {0, 0, 10, 10}, {6, 0, 10, 3}, false},
        {"verticals on x = 0 overlapping", {0, 0, 0, 10}, {0, 5, 0, 15}, true},
        {"verticals on x = 0 apart", {0, 0, 0, 4}, {0, 5, 0, 9}, false},
        {"a point on a segment", {3, 3, 3, 3}, {0, 0, 6, 6}, true},
    };
    for (const TCase &test : cases) {
        EXPECT_EQ(SegmentsIntersect(test.A, test.B), test.Meet) << test.Name;
        EXPECT_EQ(SegmentsIntersect(test.B, test.A), test.Meet) << test.Name << " (swapped)";
    }
}

TEST(GeometryTest, TheBoxOfASegmentIncludesItsEdgesWhicheverWayItRuns)
{
    // Runs from right to left, so the box must sort the ends: x from 0 to 10, y from 2 to 8. The
    // corner (0, 2) is inside although the line does not pass through it.
    const TSegment segment = MakeSegment({10, 2}, {0, 8});
    EXPECT_TRUE(PointInSegmentBox(segment, 0, 2));
    EXPECT_TRUE(PointInSegmentBox(segment, 10, 8));
    EXPECT_TRUE(PointInSegmentBox(segment, 5, 5));
    EXPECT_FALSE(PointInSegmentBox(segment, 11, 5));
    EXPECT_FALSE(PointInSegmentBox(segment, 5, 1));
}
