/*
 * Checks picking against TestShape outlines: HitTest says whether a point falls on a shape, and
 * Pick turns that answer into the object or null. Square builds a box whose points are relative to
 * the location given to the constructor. The last test calls the two ray-crossing helpers
 * directly, without a shape.
 */
#include "hit_test.h"
#include "test_shape.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TestShape Square(float x, float y, float side)
{
    TestShape s(x, y, 0);
    s.SetPoints({At(0, 0), At(side, 0), At(side, side), At(0, side)});
    return s;
}

} // namespace

TEST(HitTestTest, SquareWithItsToleranceBand)
{
    struct Case {
        const char* what;
        float x, y;
        bool hit;
    };
    // The square spans 0 to 10 on both axes and its margin at this scale ends at 5, exclusive:
    // 14.9 hits and 15 misses. The corner is expected to miss although the bottom edge hits.
    const Case cases[] = {
        {"inside", 5, 5, true},
        {"on the bottom edge", 5, 0, true},
        {"4.9 above the top", 5, 14.9f, true},
        {"5 above the top", 5, 15, false},
        {"beyond the widened extents", 5, 15.5f, false},
        {"on a corner", 0, 0, false},
        {"left of the square", -6, 5, false},
        {"inside the band on the left", -4.5f, 5, true},
        {"far away", 100, 100, false},
    };
    TestShape s = Square(0, 0, 10);
    for (const Case& c : cases)
        EXPECT_EQ(s.HitTest(c.x, c.y, 0, 1.0f, nullptr), c.hit) << c.what;
}

TEST(HitTestTest, LocationIsApplied)
{
    // The point 105,205 is 5,5 relative to the location. The raw point 5,5 would hit if the
    // location were ignored.
    TestShape s = Square(100, 200, 10);
    EXPECT_TRUE(s.HitTest(105, 205, 0, 1, nullptr));
    EXPECT_FALSE(s.HitTest(5, 5, 0, 1, nullptr));
}

TEST(HitTestTest, AmbiguousPointsAreMisses)
{
    TestShape triangle;
    triangle.SetPoints({At(0, 0), At(10, 0), At(5, 10)});
    EXPECT_FALSE(triangle.HitTest(5, 0, 0, 1, nullptr));
    EXPECT_TRUE(triangle.HitTest(5, 4, 0, 0.1f, nullptr));
    TestShape empty;
    EXPECT_FALSE(empty.HitTest(0, 0, 0, 1, nullptr));
}

TEST(HitTestTest, InvisibleObjectsAreNeverPicked)
{
    TestShape s = Square(0, 0, 10);
    Vertex w;
    EXPECT_EQ(s.Pick(&w, 5, 5, 0, 1, nullptr), &s);
    s.SetVisible(false);
    EXPECT_EQ(s.Pick(&w, 5, 5, 0, 1, nullptr), nullptr);
}

TEST(HitTestTest, AlignedTestRestoresEveryBit)
{
    TestShape s = Square(3, 4, 10);
    s.SetRotationPoint(1, 2, 0);
    const Vertex normals[4] = {Vertex(0, 0, 1), Vertex(0, 0, 1), Vertex(0, 0, 1), Vertex(0, 0, 1)};
    s.SetNormals(4, normals);
    s.CalculateTexturePoints();
    Vertex before[4];
    // Bytes are compared, not rounded values, so turning the vertices and then turning them back
    // could fail here through rounding alone.
    std::memcpy(before, s.Vertices(), sizeof before);
    Vertex location = s.Location();
    Vertex texturePoints[4];
    std::memcpy(texturePoints, s.TexturePoints(), sizeof texturePoints);

    Vertex down(0, 0, -1);
    bool aligned = s.HitTest(8, 9, 0, 1, &down);
    EXPECT_EQ(aligned, s.HitTest(8, 9, 0, 1, nullptr));
    EXPECT_EQ(std::memcmp(before, s.Vertices(), sizeof before), 0);
    EXPECT_EQ(std::memcmp(&location, &s.Location(), sizeof location), 0);
    EXPECT_EQ(std::memcmp(texturePoints, s.TexturePoints(), sizeof texturePoints), 0);
    Vertex tilted(0.3f, 0.2f, -1);
    s.HitTest(8, 9, 0, 1, &tilted);
    EXPECT_EQ(std::memcmp(before, s.Vertices(), sizeof before), 0);
}

TEST(HitTestTest, RayCrossings)
{
    // The rays run towards greater x and greater y. At y 5 the diagonal c-d lies at x 5, so a ray
    // from x 4 meets it and one from x 6 has already passed it.
    Vertex a(0, 0, 0), b(0, 10, 0), h1(0, 5, 0), h2(10, 5, 0);
    EXPECT_TRUE(CrossesHorizontalRay(-1, 5, &a, &b));
    EXPECT_FALSE(CrossesHorizontalRay(1, 5, &a, &b));
    EXPECT_FALSE(CrossesHorizontalRay(-1, 11, &a, &b));
    EXPECT_FALSE(CrossesHorizontalRay(5, 5, &h1, &h2)); // horizontal edge
    Vertex c(0, 0, 0), d(10, 10, 0);
    EXPECT_TRUE(CrossesHorizontalRay(4, 5, &c, &d));
    EXPECT_FALSE(CrossesHorizontalRay(6, 5, &c, &d));
    EXPECT_TRUE(CrossesVerticalRay(5, 4, &c, &d));
    EXPECT_FALSE(CrossesVerticalRay(5, 6, &c, &d));
    EXPECT_FALSE(CrossesVerticalRay(5, 0, &a, &b));
}
