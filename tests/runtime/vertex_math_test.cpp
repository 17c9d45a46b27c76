/*
 * Checks vertex arithmetic, distances, angles, rotations and the line and plane helpers on values
 * that can be worked out by hand. Besides the results it pins down which arguments a function
 * changes, which vertex supplies the colour, and what comes back for zero vectors, parallel lines
 * and lines without length.
 */
#include "test_shape.h"
#include "vertex_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

TEST(VertexTest, DefaultsAndArithmeticKeepTheFirstColour)
{
    Vertex v;
    EXPECT_EQ(v.r, 255);
    EXPECT_EQ(v.a, 255);
    EXPECT_EQ(v.x, 0.0f);
    Vertex a(1, 2, 3);
    a.r = 10;
    Vertex b(4, 6, 8);
    b.r = 20;
    Vertex sum = VertexAdd(a, b);
    ExpectAt(sum, 5, 8, 11);
    // The colour is taken from the first operand and not added: 10 from a here, and 20 from b in
    // the difference below.
    EXPECT_EQ(sum.r, 10);
    Vertex difference = VertexSubtract(b, a);
    ExpectAt(difference, 3, 4, 5);
    EXPECT_EQ(difference.r, 20);
    // Changes b itself and also returns the result, (4, 6, 8) - (1, 2, 3) = (3, 4, 5).
    Vertex copy = VertexSubtractInPlace(b, a);
    ExpectAt(b, 3, 4, 5);
    ExpectAt(copy, 3, 4, 5);
}

TEST(VertexMathTest, DistancesAndProducts)
{
    // The z difference of 100 is ignored, leaving the 3-4-5 triangle.
    EXPECT_DOUBLE_EQ(VertexDistance2D(Vertex(0, 0, 0), Vertex(3, 4, 100)), 5.0);
    EXPECT_DOUBLE_EQ(VertexDistance(Vertex(0, 0, 0), Vertex(2, 3, 6)), 7.0);
    EXPECT_DOUBLE_EQ(VertexDot(Vertex(1, 2, 3), Vertex(4, 5, 6)), 32.0);
    ExpectAt(VertexCross(Vertex(1, 0, 0), Vertex(0, 1, 0)), 0, 0, 1);
    // The cross product of the two edges is (0, 0, 10); the result is brought to unit length.
    ExpectAt(TriangleNormal(Vertex(0, 0, 0), Vertex(2, 0, 0), Vertex(0, 5, 0)), 0, 0, 1);
}

TEST(VertexMathTest, NormalizeAndAngle)
{
    Vertex v(3, 0, 4);
    NormalizeVertex(v);
    ExpectAt(v, 0.6f, 0, 0.8f);
    Vertex zero(0, 0, 0);
    NormalizeVertex(zero);
    ExpectAt(zero, 0, 0, 0);
    // A zero vector has no direction. It counts as a cosine of 0, hence a right angle rather than
    // a division by zero.
    EXPECT_NEAR(VertexAngle(Vertex(0, 0, 0), Vertex(1, 0, 0)), kPi / 2, 1e-12);
    Vertex a(1, 2, 3);
    // The tolerance is wide because acos is steep near 1: a cosine too small by 1e-7 already gives
    // an angle of about 4.5e-4.
    EXPECT_NEAR(VertexAngle(a, a), 0.0, 1e-3); // rounding must not give NaN
    EXPECT_NEAR(VertexAngle(Vertex(1, 0, 0), Vertex(-2, 0, 0)), kPi, 1e-6);
    ExpectAt(a, 1, 2, 3);
}

TEST(VertexMathTest, RotationsTurnByTheGivenSense)
{
    Vertex origin(0, 0, 0);
    // A positive angle turns x towards -y, clockwise when seen from +z. The last argument picks
    // the axis: 0 for x, 1 for y, 2 for z.
    ExpectAt(RotateVertex(Vertex(1, 0, 0), origin, 90, 2), 0, -1, 0);
    ExpectAt(RotateVertex(Vertex(1, 0, 0), origin, -90, 2), 0, 1, 0);
    ExpectAt(RotateVertex(Vertex(0, 1, 0), origin, 90, 0), 0, 0, -1);
    ExpectAt(RotateVertex(Vertex(0, 0, 1), origin, 90, 1), -1, 0, 0);
    // Turns about a centre other than the origin: the offset (1, 0, 0) becomes (-1, 0, 0), so x
    // goes from 2 to 0. An axis number beyond 2 is accepted.
    ExpectAt(RotateVertex(Vertex(2, 1, 0), Vertex(1, 1, 0), 180, 7), 0, 1, 0);

    Vertex axis(0, 0, 2);
    // The sense is the opposite of RotateVertex: 90 degrees about +z takes x to +y. The axis is
    // normalised in place, so the caller's vertex changes from length 2 to 1.
    ExpectAt(RotateVertexAboutAxis(Vertex(1, 0, 0), origin, 90, axis), 0, 1, 0);
    ExpectAt(axis, 0, 0, 1);
}

TEST(VertexMathTest, LinePlaneIntersection)
{
    Vertex out(9, 9, 9);
    // From z = 10 the line runs down to the plane z = 4, six steps along its direction, keeping x
    // and y.
    EXPECT_EQ(IntersectLinePlane(&out, Vertex(0, 0, -1), Vertex(2, 3, 10), Vertex(0, 0, 1), Vertex(0, 0, 4)), 1);
    ExpectAt(out, 2, 3, 4);

    out = Vertex(9, 9, 9);
    // The line runs parallel to the plane at height 5. The result is 0 and the output keeps its
    // old value, so callers must look at the result first.
    EXPECT_EQ(IntersectLinePlane(&out, Vertex(1, 0, 0), Vertex(0, 0, 5), Vertex(0, 0, 1), Vertex(0, 0, 0)), 0);
    ExpectAt(out, 9, 9, 9);

    Vertex planePoint(7, 7, 0);
    // Here the line lies in the plane, so every point of it would do. This counts as a hit, and
    // the plane's own point is returned.
    EXPECT_EQ(IntersectLinePlane(&out, Vertex(1, 0, 0), Vertex(0, 0, 0), Vertex(0, 0, 1), planePoint), 1);
    ExpectAt(out, 7, 7, 0);
}

TEST(VertexMathTest, ClosestPointOnLine)
{
    struct Case {
        Vertex p1, p2, p3;
        float x, y, z;
    };
    const Case cases[] = {
        {Vertex(4, 4, 4), Vertex(4, 4, 4), Vertex(1, 2, 3), 0, 0, 0},
        {Vertex(0, 0, 0), Vertex(10, 0, 0), Vertex(3, 4, 5), 3, 0, 0},
        {Vertex(0, 1, 0), Vertex(0, 2, 1), Vertex(0, 2, 1), 0, 2, 1},
        {Vertex(1, 1, 0), Vertex(1, 1, 9), Vertex(5, 5, 5), 1, 1, 5},
        {Vertex(1, 0, 1), Vertex(1, 9, 1), Vertex(5, 5, 5), 1, 5, 1},
        {Vertex(0, 0, 0), Vertex(2, 2, 0), Vertex(2, 0, 0), 1, 1, 0},
    };
    for (const Case& c : cases) {
        Vertex p = ClosestPointOnLine(c.p1, c.p2, c.p3);
        ExpectAt(p, c.x, c.y, c.z);
        EXPECT_EQ(p.r, 255);
    }
}
