#include "engine/objects/HitGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

GeometryBlock Block(double x, double y, double width, double height, double angle = 0)
{
    GeometryBlock g{};
    g.x = x;
    g.y = y;
    g.width = width;
    g.height = height;
    g.angle = angle;
    g.alpha = 1.0;
    return g;
}

TEST(HitGeometryTest, BoundingRectOfUnturnedAndTurnedObjects)
{
    EXPECT_EQ(GetBoundingRect(Block(20, 10, 11, 7)), (EngineRect{14, 6, 25, 13}));
    EXPECT_EQ(GetBoundingRect(Block(0, 0, 6, 8, 45)), (EngineRect{-5, -5, 5, 5}));
    // A turned object without area covers only its centre.
    EXPECT_EQ(GetBoundingRect(Block(7, 9, 0, 8, 30)), (EngineRect{7, 9, 7, 9}));
    // Fractional sizes are added to the integer corner.
    EXPECT_EQ(GetBoundingRect(Block(10, 10, 4.5, 4.5)), (EngineRect{8, 8, 12, 12}));
}

TEST(HitGeometryTest, PositionsBeyondTheIntegerRangeAreHeldAtItsEnds)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        GeometryBlock g;
        EngineRect expected;
    };
    const Case cases[] = {
        {Block(1e12, -1e12, 10, 10), EngineRect{kMax, kMin, kMax, kMin + 10}},
        {Block(3e9, 0, 10, 10, 45), EngineRect{kMax, -7, kMax, 7}},
        {Block(0, 0, 1e300, 4), EngineRect{-(kMax / 2) - 1, -2, kMax, 2}},
        {Block(nan, nan, 10, 10), EngineRect{0, 0, 10, 10}},
        {Block(inf, -inf, 10, 10), EngineRect{kMax, kMin, kMax, kMin + 10}},
        {Block(5, 5, nan, nan, 30), EngineRect{5, 5, 5, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBoundingRect(c.g), c.expected) << c.g.x << "," << c.g.y << " " << c.g.width;
    // Far points and centres, and far or undefined angles, stay inside the range.
    EXPECT_EQ(RotatePoint(kMax, 0, kMin, 0, 180, 1).x, kMin);
    EXPECT_EQ(RotatePoint(kMin, kMin, kMax, kMax, 90, 0), (EnginePoint{kMax, kMin}));
    EXPECT_EQ(RotatePoint(10, 0, 0, 0, nan, 1), (EnginePoint{0, 0}));
    EXPECT_EQ(HitTestRotatedRect(EngineRect{0, 0, 10, 10}, Block(nan, 1e200, 10, 10, 30)), 0);
    EXPECT_EQ(HitTestRotatedRect(EngineRect{0, 0, 800, 600}, Block(1e15, 1e15, 5, 5, 10)), 0);
}

TEST(HitGeometryTest, RotatePointTurnsCounterClockwiseOnScreenAndRoundsAway)
{
    EXPECT_EQ(RotatePoint(10, 0, 0, 0, 90, 1), (EnginePoint{0, -10}));
    EXPECT_EQ(RotatePoint(10, 0, 0, 0, 90, 0), (EnginePoint{0, 10}));
    EXPECT_EQ(RotatePoint(3, 4, 100, 100, 0, 1), (EnginePoint{3, 4}));
    // 5 turned by 60 degrees: x = 2.5000..., rounded half away from zero.
    EXPECT_EQ(RotatePoint(5, 0, 0, 0, 60, 1).x, 3);
    EXPECT_EQ(RotatePoint(-5, 0, 0, 0, 60, 1).x, -3);
    // Forward then back is the identity for a point on the grid of a right angle.
    const EnginePoint p = RotatePoint(17, -4, 3, 5, 90, 1);
    EXPECT_EQ(RotatePoint(p.x, p.y, 3, 5, 90, 0), (EnginePoint{17, -4}));
}

TEST(HitGeometryTest, Products)
{
    EXPECT_GT(CrossProduct2D(0, 0, 10, 0, 5, 5), 0);
    EXPECT_LT(CrossProduct2D(0, 0, 10, 0, 5, -5), 0);
    EXPECT_EQ(CrossProduct2D(0, 0, 10, 0, 20, 0), 0);
    EXPECT_EQ(DotProduct2D(0, 0, 10, 0, 3, 7), 30);
}

TEST(HitGeometryTest, SegmentsCrossTouchOrMiss)
{
    EXPECT_EQ(SegmentsMeet(0, 0, 10, 10, 0, 10, 10, 0), 1);   // cross
    EXPECT_EQ(SegmentsMeet(0, 0, 10, 0, 5, 0, 5, 5), 1);      // T: an end on the other
    EXPECT_EQ(SegmentsMeet(0, 0, 10, 0, 10, 0, 20, 0), 1);    // collinear, sharing an end
    EXPECT_EQ(SegmentsMeet(0, 0, 10, 0, 11, 0, 20, 0), 0);    // collinear, apart
    EXPECT_EQ(SegmentsMeet(0, 0, 10, 0, 0, 1, 10, 1), 0);     // parallel
    EXPECT_EQ(SegmentsMeet(0, 0, 10, 0, 5, 1, 5, 5), 0);      // the line would meet, the segment not
}

TEST(HitGeometryTest, RectangleTests)
{
    const GeometryBlock flat = Block(5, 5, 10, 10);
    EXPECT_EQ(HitTestRotatedRect(EngineRect{10, 0, 20, 10}, flat), 0);  // touches the right edge only
    EXPECT_EQ(HitTestRotatedRect(EngineRect{9, 0, 20, 10}, flat), 1);
    const GeometryBlock turned = Block(100, 100, 80, 80, 30);
    // Wholly inside the turned polygon, away from the centre: found through the back-turned centre.
    EXPECT_EQ(HitTestRotatedRect(EngineRect{110, 110, 114, 114}, turned), 1);
    // Holding the centre.
    EXPECT_EQ(HitTestRotatedRect(EngineRect{98, 98, 102, 102}, turned), 1);
    // Crossing an edge.
    EXPECT_EQ(HitTestRotatedRect(EngineRect{100, 100, 300, 104}, turned), 1);
    // Far away.
    EXPECT_EQ(HitTestRotatedRect(EngineRect{300, 300, 310, 310}, turned), 0);
}

TEST(HitGeometryTest, SameGeometryIgnoresDepthAlphaFlagsAndClip)
{
    GeometryBlock a = Block(1, 2, 3, 4, 5);
    GeometryBlock b = a;
    b.alpha = 0.5;
    b.depth = 77;
    b.flags = 0x2;
    b.clip = EngineRect{1, 1, 2, 2};
    EXPECT_EQ(IsSameGeometry(a, b), 1);
    b.angle = 6;
    EXPECT_EQ(IsSameGeometry(a, b), 0);
}

}  // namespace
