/*
 * Checks how a polygon's first usable vertices define a plane and how four texture points are laid
 * out on it. Point 1 is the origin, point 0 lies along the first edge, point 2 lies to the side
 * and point 3 closes the rectangle. Polygons that give no plane get a fixed square instead. The
 * last test covers the vector and matrix helpers on their own.
 */
#include "test_shape.h"
#include "vector_kit.h"

#include <gtest/gtest.h>

namespace {

// Counts the calls instead of calculating, which shows whether CalculateTexturePoints went on to
// the texture coordinates.
class CountingShape : public TestShape {
public:
    void CalculateTexCoords() override { ++texCoordCalls; }
    int texCoordCalls = 0;
};

} // namespace

TEST(TexturePointsTest, CounterClockwiseSquare)
{
    CountingShape o;
    o.SetPoints({At(0, 0), At(10, 0), At(10, 10), At(0, 10)});
    Vertex a, b, c, n;
    ASSERT_TRUE(o.PolygonPlane(a, b, c, n));
    // The edges (10, 0) and (0, 10) turn to the left, so the normal points along +z.
    ExpectAt(n, 0, 0, 1);
    o.CalculateTexturePoints();
    const Vertex* p = o.TexturePoints();
    ExpectAt(p[0], 10, 0);
    ExpectAt(p[1], 0, 0);
    ExpectAt(p[2], 0, 10);
    ExpectAt(p[3], 10, 10);
    EXPECT_EQ(o.texCoordCalls, 1);
}

TEST(TexturePointsTest, ClockwiseSquare)
{
    TestShape o;
    o.SetPoints({At(0, 0), At(0, 10), At(10, 10), At(10, 0)});
    Vertex a, b, c, n;
    ASSERT_TRUE(o.PolygonPlane(a, b, c, n));
    ExpectAt(n, 0, 0, -1);
    o.CalculateTexturePoints();
    const Vertex* p = o.TexturePoints();
    // The first edge now runs up the y axis, so point 0 is (0, 10) and point 2 is (10, 0): the two
    // swap places with the winding.
    ExpectAt(p[0], 0, 10);
    ExpectAt(p[1], 0, 0);
    ExpectAt(p[2], 10, 0);
    ExpectAt(p[3], 10, 10);
}

TEST(TexturePointsTest, PointsAreRelativeToLocation)
{
    TestShape o(50, 60, 0);
    o.SetPoints({At(0, 0), At(10, 0), At(10, 10), At(0, 10)});
    o.CalculateTexturePoints();
    // Stays (10, 0) and not (60, 60), so moving the object afterwards needs no recalculation.
    ExpectAt(o.TexturePoints()[0], 10, 0);
    o.SetLocation(0, 0, 0);
    ExpectAt(o.TexturePoints()[0], 10, 0);
}

TEST(TexturePointsTest, RepeatedFirstVertexIsSkipped)
{
    TestShape o;
    o.SetPoints({At(0, 0), At(0, 0), At(10, 0), At(10, 10)});
    Vertex a, b, c, n;
    ASSERT_TRUE(o.PolygonPlane(a, b, c, n));
    ExpectAt(a, 0, 0);
    // The copy of the first vertex would give an edge of no length, so the search goes on to the
    // next different one.
    ExpectAt(b, 10, 0);
    ExpectAt(c, 10, 10);
}

TEST(TexturePointsTest, DegenerateGeometryGivesTheDefaultSquare)
{
    struct Case {
        const char* what;
        std::vector<Vertex> points;
        float ax, ay;
    };
    const std::vector<Case> cases = {
        {"two vertices", {At(3, 4), At(10, 0)}, 3, 4},
        {"all equal", {At(2, 2), At(2, 2), At(2, 2)}, 2, 2},
        {"collinear start", {At(0, 0), At(5, 0), At(10, 0), At(10, 10)}, 0, 0},
        {"no vertices", {}, 0, 0},
    };
    for (const Case& c : cases) {
        CountingShape o;
        o.SetVertices(static_cast<int>(c.points.size()), c.points.data());
        o.CalculateTexturePoints();
        const Vertex* p = o.TexturePoints();
        // The square has sides of 25 from the first vertex, or from the origin if there is none.
        // For (3, 4) the points are (28, 4), (3, 4), (3, 29) and (28, 29).
        ExpectAt(p[1], c.ax, c.ay);
        ExpectAt(p[0], c.ax + 25, c.ay);
        ExpectAt(p[2], c.ax, c.ay + 25);
        ExpectAt(p[3], c.ax + 25, c.ay + 25);
        EXPECT_EQ(o.texCoordCalls, 0) << c.what;
    }
}

TEST(TexturePointsTest, EqualityIsExact)
{
    TestShape o;
    // Any tolerance above 1e-7 would take the second point for a repeat of the first and leave too
    // few points for a plane.
    o.SetPoints({At(0, 0), At(1e-7f, 0), At(0, 1)});
    Vertex a, b, c, n;
    EXPECT_TRUE(o.PolygonPlane(a, b, c, n));
    EXPECT_EQ(b.x, 1e-7f);
}

TEST(VectorKitTest, AxisAngleMatrixTurnsRightHanded)
{
    // The axis has length 5, so it must be normalised for the result to be a pure rotation. A
    // quarter turn about z takes x to y.
    Matrix4d m = AxisAngleMatrix({Vector3d(0, 0, 5), 90.0});
    Vector4d r = MatrixTimesVector(m, Vector4d(1, 0, 0, 1));
    EXPECT_NEAR(r.x, 0, 1e-12);
    EXPECT_NEAR(r.y, 1, 1e-12);
    EXPECT_NEAR(r.w, 1, 1e-12);
    Vector3d v(3, 4, 0);
    EXPECT_DOUBLE_EQ(v.SquaredLength(), 25);
    v.DivideBy(5);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    Vector4d w(2, 2, 2, 2);
    // All four components count, w included: 4 * 4 = 16.
    EXPECT_DOUBLE_EQ(w.SquaredLength(), 16);
    w.DivideBy(2);
    EXPECT_DOUBLE_EQ(w.w, 1);
}
