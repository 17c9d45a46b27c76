/*
 * Exercises the geometry behind interactive editing: picking vertices, handles and texture points,
 * turning a handle drag into scale factors, and scaling or shearing shapes, texture frames and
 * whole groups. Points are stored relative to an object's location, while pointers, anchors and
 * extents are absolute, so most expected numbers involve that shift. The drag tests feed the
 * computed factors back into the scaling call and check that the dragged point lands on the
 * pointer. Group tests share a small nested tree and check that one anchor serves every level and
 * that the groups' boxes follow.
 */
#include "extents.h"
#include "group.h"
#include "test_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class CountingShape : public TestShape {
public:
    using TestShape::TestShape;
    // Only counts the call, so a test can see whether an edit asked for new texture coordinates
    // without any being calculated.
    void CalculateTexCoords() override { ++texCoordCalls; }
    int texCoordCalls = 0;
};

// A shape that answers the text objects' type code.
class TextTypedShape : public CountingShape {
public:
    int TypeCode() const override { return OBJECT_TYPE_TEXT; }
};

// The 10 x 10 square with its lower left corner at location.
void MakeSquare(TestShape& o, float x, float y, float side = 10)
{
    o.SetLocation(x, y, 0);
    // The points are relative to the location: MakeSquare(o, 20, 30) covers (20, 30) to (30, 40).
    o.SetPoints({At(0, 0), At(side, 0), At(side, side), At(0, side)});
}

void ExpectExtents(DisplayObject& o, float minX, float minY, float maxX, float maxY)
{
    const Extents e = ExtentsOf(o);
    EXPECT_NEAR(e.minX, minX, 1e-4);
    EXPECT_NEAR(e.minY, minY, 1e-4);
    EXPECT_NEAR(e.maxX, maxX, 1e-4);
    EXPECT_NEAR(e.maxY, maxY, 1e-4);
}

} // namespace

// ---- Picks ----

TEST(EditingPickTest, VerticesPreferTheLaterOneAtLeastAsCloseInBoth)
{
    TestShape o(100, 100);
    // Results are one-based, with 0 for no hit. A later vertex replaces the current choice when it
    // is no farther in x and no farther in y.
    o.SetPoints({At(0, 0), At(0, 0), At(3, 0), At(1, 4)});
    EXPECT_EQ(o.PickVertex(100, 100, 1), 2) << "equal vertices: the later one";
    // Vertex 3 ties with 1 and 2; vertex 4 is nearer in x but farther in y.
    EXPECT_EQ(o.PickVertex(101.5f, 100.5f, 1), 3);
    EXPECT_EQ(o.PickVertex(94, 106, 1), 2) << "exactly at the limit of 6 x tol";
    EXPECT_EQ(o.PickVertex(93.99f, 106, 1), 0);
    EXPECT_EQ(o.PickVertex(0, 0, 1), 0) << "location is added";

    TestShape empty;
    EXPECT_EQ(empty.PickVertex(0, 0, 100), 0);
}

TEST(EditingPickTest, TexturePointsZeroToTwoOnly)
{
    TestShape o(10, 10);
    Vertex* frame = o.TexturePoints();
    frame[0] = At(5, 0);
    frame[1] = At(0, 0);
    frame[2] = At(0, 5);
    frame[3] = At(5, 5);
    // The result is the point's index plus one, so 0 can mean that nothing was hit.
    EXPECT_EQ(o.PickTexturePoint(15, 10, 0.1f), 1);
    EXPECT_EQ(o.PickTexturePoint(10, 10, 0.1f), 2);
    EXPECT_EQ(o.PickTexturePoint(10, 15, 0.1f), 3);
    EXPECT_EQ(o.PickTexturePoint(15, 15, 0.1f), 0) << "texture point 3 is never picked";
    // The pointer is 2.5 from both point 0 and point 1, and both are within reach at tolerance 1.
    EXPECT_EQ(o.PickTexturePoint(12.5f, 10, 1), 1) << "the first one in reach wins";
}

TEST(EditingPickTest, HandlesAndTheRotationPoint)
{
    TestShape o;
    MakeSquare(o, 20, 30);
    struct Case {
        float x, y;
        int handle;
    };
    // Handles run counterclockwise from the lower left corner. (27, 37) still hits handle 3
    // because it is 3 away from (30, 40) on each axis.
    const Case cases[] = {{20, 30, 1}, {30, 30, 2}, {30, 40, 3}, {20, 40, 4}, {27, 37, 3}, {25, 50, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(o.PickHandleBar(c.x, c.y, 1), c.handle) << c.x << ", " << c.y;

    TestShape tiny;
    MakeSquare(tiny, 0, 0, 2);
    // All four corners are within reach of the middle of this square, and the lowest handle number
    // wins.
    EXPECT_EQ(tiny.PickHandleBar(1, 1, 1), 1) << "smaller than the tolerance box";

    // This puts the rotation point at (25, 35), so x = 34 is exactly 9 away, while y = 44.5 is 9.5
    // away and misses.
    o.SetRotationPoint(5, 5, 0);
    EXPECT_TRUE(o.PickRotationPoint(34, 35, 1)) << "9 x tol, limit included";
    EXPECT_FALSE(o.PickRotationPoint(34, 44.5f, 1));
}

// ---- Handle drags and scaling ----

TEST(EditingScaleTest, FactorsCarryTheDraggedCornerToThePointer)
{
    struct Case {
        int handle;
        float x, y, sx, sy;
    };
    // A factor is the pointer's distance from the opposite corner divided by the old side. For
    // handle 1 that corner is (15, 15): x gives (15 + 5) / 10 = 2 and y gives (15 - 10) / 10 =
    // 0.5.
    const Case cases[] = {
        {1, -5, 10, 2, 0.5f},    {2, 20, 0, 1.5f, 1.5f},  {3, 25, 25, 2, 2},
        {4, 10, 20, 0.5f, 1.5f}, {3, 0, 0, -0.5f, -0.5f}, // dragged through the opposite corner: mirrored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("handle " + std::to_string(c.handle));
        TestShape o;
        MakeSquare(o, 5, 5);
        const Extents before = ExtentsOf(o);
        float sx = 0, sy = 0;
        EXPECT_TRUE(o.HandleBarScaleFactors(c.handle, c.x, c.y, &sx, &sy));
        EXPECT_FLOAT_EQ(sx, c.sx);
        EXPECT_FLOAT_EQ(sy, c.sy);
        o.Scale(c.handle, sx, sy, nullptr);
        const Extents after = ExtentsOf(o);
        const Vertex opposite = OppositeCorner(before, c.handle);
        const Vertex moved = HandleCorner(before, c.handle);
        // The opposite corner stays; the dragged one lands on the pointer.
        auto same = [](float p, float q) { return std::fabs(p - q) < 1e-4f; };
        // Accepts any corner of the new box, because a negative factor mirrors the square and
        // swaps its minimum and maximum sides.
        auto hasCorner = [&](float x, float y) {
            return (same(x, after.minX) || same(x, after.maxX)) && (same(y, after.minY) || same(y, after.maxY));
        };
        EXPECT_TRUE(hasCorner(opposite.x, opposite.y));
        EXPECT_TRUE(hasCorner(c.x, c.y)) << "dragged from " << moved.x << ", " << moved.y;
    }
}

TEST(EditingScaleTest, FactorsOfFlatExtentsAndRefusedFactors)
{
    TestShape line;
    line.SetPoints({At(0, 0), At(10, 0)});
    float sx = 0, sy = 0;
    EXPECT_TRUE(line.HandleBarScaleFactors(3, 20, 7, &sx, &sy));
    EXPECT_FLOAT_EQ(sx, 2);
    // Dividing by the zero height is avoided, and the factor 1 leaves y unchanged however far the
    // pointer moves.
    EXPECT_FLOAT_EQ(sy, 1) << "no height: factor 1";

    TestShape o;
    MakeSquare(o, 0, 0);
    // The pointer's x equals the anchor's, which would squash the square to zero width. The answer
    // is false, yet the factors are still written.
    EXPECT_FALSE(o.HandleBarScaleFactors(1, 10, 5, &sx, &sy)) << "onto the opposite side";
    EXPECT_FLOAT_EQ(sx, 0);

    for (int handle : {0, 5, -1}) {
        // 42 is a marker: a handle outside 1 to 4 must leave both outputs untouched.
        sx = sy = 42;
        EXPECT_FALSE(o.HandleBarScaleFactors(handle, -10, 5, &sx, &sy)) << handle;
        EXPECT_EQ(sx, 42);
        EXPECT_EQ(sy, 42);
    }
}

TEST(EditingScaleTest, ScaleMovesLocationAndRelativePoints)
{
    TestShape o(5, 5, 1);
    o.SetPoints({At(0, 0, 2), At(10, 0, 2), At(10, 10, 2), At(0, 10, 2)});
    o.SetRotationPoint(5, 5, 3);
    o.TexturePoints()[0] = At(10, 0, 4);
    o.Scale(1, 2, 0.5f, nullptr); // about the far corner (15, 15)
    // Location is scaled about the anchor: x = 15 + (5 - 15) x 2 = -5 and y = 15 + (5 - 15) x 0.5
    // = 10. The relative points are just multiplied, so (10, 10) becomes (20, 5). No z changes.
    ExpectAt(o.Location(), -5, 10, 1);
    ExpectAt(o.Vertices()[0], 0, 0, 2);
    ExpectAt(o.Vertices()[2], 20, 5, 2);
    Vertex origin;
    o.GetRotationPoint(origin);
    ExpectAt(origin, 10, 2.5f, 3);
    ExpectAt(o.TexturePoints()[0], 10, 0, 4); // no texture: the texture points stay

    o.SetTextureIndex(0);
    // The anchor coincides with the current location, which therefore stays, and its z of 99 must
    // have no effect. With a texture index set, the texture points now scale too.
    const Vertex anchor(-5, 10, 99);
    o.Scale(0, 0.5f, 2, &anchor); // a given anchor needs no handle
    ExpectAt(o.Location(), -5, 10, 1);
    ExpectAt(o.Vertices()[2], 10, 10, 2);
    ExpectAt(o.TexturePoints()[0], 5, 0, 4);
}

TEST(EditingScaleTest, BadHandles)
{
    TestShape o;
    MakeSquare(o, 0, 0);
    testing::internal::CaptureStderr();
    o.Scale(7, 2, 2, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: DisplayObject::Scale, Incorrect Handlebar value\n");
    // After the message the scaling still happens, about the upper right corner (10, 10) as for
    // handle 1.
    ExpectExtents(o, -10, -10, 10, 10);

    TestShape deep;
    deep.SetPoints({At(0, 0, 1), At(10, 0, 1), At(10, 10, 3), At(0, 10, 3)});
    testing::internal::CaptureStderr();
    // Scale3D takes handle 7 without a message and also uses the corner (10, 10). The highest z
    // goes from 3 to 1 + (3 - 1) x 2 = 5.
    deep.Scale3D(2, 2, 2, nullptr, 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const Extents e = ExtentsOf(deep);
    EXPECT_FLOAT_EQ(e.minX, -10);
    EXPECT_FLOAT_EQ(e.minY, -10);
    EXPECT_FLOAT_EQ(e.minZ, 1) << "about minZ";
    EXPECT_FLOAT_EQ(e.maxZ, 5);
}

TEST(EditingScaleTest, Scale3DAnchorsByHandle)
{
    struct Case {
        int handle;
        float minX, minY, maxX, maxY;
    };
    // Each handle scales about the opposite corner. Handle 2 is the lower right, so (0, 10) stays
    // and the square covers 0 to 20 in x and -10 to 10 in y.
    const Case cases[] = {
        {1, -10, -10, 10, 10},
        {2, 0, -10, 20, 10},
        {3, 0, 0, 20, 20},
        {4, -10, 0, 10, 20},
    };
    for (const Case& c : cases) {
        TestShape o;
        MakeSquare(o, 0, 0);
        o.Scale3D(2, 2, 3, nullptr, c.handle);
        SCOPED_TRACE("handle " + std::to_string(c.handle));
        ExpectExtents(o, c.minX, c.minY, c.maxX, c.maxY);
    }
    TestShape o(0, 0, 2);
    o.SetPoints({At(0, 0, 1)});
    const Vertex anchor(0, 0, 1);
    o.Scale3D(1, 1, 3, &anchor, 0);
    // Location z becomes 1 + (2 - 1) x 3 = 4 and the relative z becomes 1 x 3 = 3. The absolute z
    // of 7 agrees with scaling the old 3 about 1.
    EXPECT_FLOAT_EQ(o.Location().z, 4);
    EXPECT_FLOAT_EQ(o.Vertices()[0].z, 3);
}

// ---- The texture frame ----

namespace {

// A frame of width w and height h turned by degrees about its origin (2, 3),
// on an object at location (10, 20).
void MakeTurnedFrame(TestShape& o, float degrees, float w = 10, float h = 5)
{
    o.SetLocation(10, 20, 0);
    o.SetTextureIndex(0);
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(r)), s = static_cast<float>(std::sin(r));
    Vertex* frame = o.TexturePoints();
    // Point 1 is the frame's origin, point 0 lies along its width, point 2 along its height, and
    // point 3 is the far corner.
    frame[1] = At(2, 3);
    frame[0] = At(2 + w * c, 3 + w * s);
    frame[2] = At(2 - h * s, 3 + h * c);
    frame[3] = At(2 + w * c - h * s, 3 + w * s + h * c);
}

Vertex Absolute(TestShape& o, int point)
{
    return VertexAdd(o.TexturePoints()[point], o.Location());
}

} // namespace

TEST(EditingTextureTest, TextureFactorsCarryTheDraggedPointToThePointer)
{
    struct Case {
        int handle;
        float along, across;
    }; // the pointer in frame units
    // Units are the frame's own, with width 10 and height 5, so the same cases serve every turn.
    // For {1, 15, -2} the fixed point is the origin's upper neighbour, giving factors 15 / 10 =
    // 1.5 and (5 + 2) / 5 = 1.4.
    const Case cases[] = {{1, 20, 0}, {1, 15, -2}, {2, -10, 1}, {2, 4, -5}, {3, 0, 10}, {3, -5, 7.5f}};
    for (float degrees : {0.0f, 30.0f, 90.0f, 180.0f, -90.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("turned " + std::to_string(degrees) + ", handle " + std::to_string(c.handle));
            TestShape o;
            MakeTurnedFrame(o, degrees);
            const Vertex origin = Absolute(o, 1);
            const Vertex across = VertexSubtract(Absolute(o, 2), origin);
            const Vertex along = VertexSubtract(Absolute(o, 0), origin);
            // Computed from the frame before it is scaled: a step along the width and one along
            // the height, each as a share of the turned side.
            const float x = origin.x + along.x * c.along / 10 + across.x * c.across / 5;
            const float y = origin.y + along.y * c.along / 10 + across.y * c.across / 5;
            const int point = c.handle - 1;
            const int acrossPoint = point == 0 ? 2 : point == 1 ? 3 : 0; // stays put
            const Vertex corner = Absolute(o, acrossPoint);

            float sx = 0, sy = 0;
            ASSERT_TRUE(o.TextureHandleBarScaleFactors(c.handle, x, y, &sx, &sy));
            o.ScaleTexture(c.handle, sx, sy, nullptr);
            ExpectAt(Absolute(o, point), x, y, 0, 1e-3f);
            ExpectAt(Absolute(o, acrossPoint), corner.x, corner.y, 0, 1e-3f);
        }
    }
}

TEST(EditingTextureTest, TextureFactorEdgeCases)
{
    TestShape o;
    MakeTurnedFrame(o, 0, 10, 0); // no height
    float sx = 0, sy = 0;
    // The absolute origin is (12, 23), so x gives (32 - 12) / 10 = 2. The missing height gives
    // factor 1, as with flat extents.
    EXPECT_TRUE(o.TextureHandleBarScaleFactors(1, 32, 23, &sx, &sy));
    EXPECT_FLOAT_EQ(sx, 2);
    EXPECT_FLOAT_EQ(sy, 1);
    // Point 0 is at x = 22, so dragging the origin there would leave the frame without width.
    EXPECT_FALSE(o.TextureHandleBarScaleFactors(2, 22, 23, &sx, &sy)) << "the origin onto the far side";
    // The texture frame has handles 1 to 3 only, so 4 is refused here although it is a valid
    // handle of the extents.
    for (int handle : {0, 4}) {
        sx = sy = 42;
        EXPECT_FALSE(o.TextureHandleBarScaleFactors(handle, 0, 0, &sx, &sy));
        EXPECT_EQ(sx, 42);
        EXPECT_EQ(sy, 42);
    }
}

TEST(EditingTextureTest, ScaleTextureAboutAGivenAnchorInTheUprightFrame)
{
    TestShape o;
    MakeTurnedFrame(o, 90); // origin at absolute (12, 23), s running up
    o.SetPoints({At(1, 1), At(2, 2), At(3, 1)});
    const Vertex anchor(12, 23, 0); // the origin itself, in upright coordinates
    // A given anchor makes the handle irrelevant, even 9. The factors follow the frame's axes, not
    // the screen's: the width running up goes from 10 to 20 (y = 43), and the height running left
    // from 5 to 15 (x = -3).
    o.ScaleTexture(9, 2, 3, &anchor);
    ExpectAt(Absolute(o, 1), 12, 23);
    ExpectAt(Absolute(o, 0), 12, 43);
    ExpectAt(Absolute(o, 2), -3, 23);
    ExpectAt(Absolute(o, 3), -3, 43);
    ExpectAt(o.Vertices()[1], 2, 2); // the geometry stays
}

// ---- Shear, rubber band, angles ----

TEST(EditingShearTest, ShearUsesTheShearedX)
{
    CountingShape o(2, 3, 0);
    o.SetPoints({At(-1, -1), At(1, 0, 4)});
    o.SetRotationPoint(1, 1, 0);
    o.TexturePoints()[0] = At(7, 7);
    // The anchor is absolute. Vertex 1 is at (3, 3), or (2, 2) from the anchor; x becomes 2 + 2 =
    // 4 and y becomes 2 + 4 = 6, using the new x. Back in relative terms that is (3, 4). The
    // original x would give y = 4 instead of 6.
    o.Shear(Vertex(1, 1, 0), 1, 1);
    ExpectAt(o.Vertices()[0], 0, 0); // (0, 1) about the anchor becomes (1, 2)
    ExpectAt(o.Vertices()[1], 3, 4, 4);
    ExpectAt(o.Location(), 2, 3);
    Vertex origin;
    o.GetRotationPoint(origin);
    ExpectAt(origin, 1, 1);
    ExpectAt(o.TexturePoints()[0], 7, 7);
    EXPECT_EQ(o.texCoordCalls, 1);

    CountingShape empty;
    empty.Shear(Vertex(), 1, 1);
    // Texture coordinates are asked for even when there are no vertices to move.
    EXPECT_EQ(empty.texCoordCalls, 1);

    TextTypedShape text;
    text.SetPoints({At(0, 1)});
    // An object with the text type code ignores the shear completely: no vertex moves and no
    // texture coordinates are requested.
    text.Shear(Vertex(), 1, 1);
    ExpectAt(text.Vertices()[0], 0, 1);
    EXPECT_EQ(text.texCoordCalls, 0);
}

TEST(EditingShearTest, InsideRectangle)
{
    TestShape o(10, 10, 0);
    o.SetPoints({At(0, 0, -50), At(5, 5, 50)});
    EXPECT_TRUE(o.InsideRectangle(Vertex(10, 10, 0), Vertex(15, 15, 0))) << "closed, z not tested";
    EXPECT_TRUE(o.InsideRectangle(Vertex(20, 20, 0), Vertex(0, 0, 0))) << "corners in either order";
    EXPECT_FALSE(o.InsideRectangle(Vertex(10, 10, 0), Vertex(14.9f, 20, 0)));
    EXPECT_FALSE(o.InsideRectangle(Vertex(10.1f, 0, 0), Vertex(20, 20, 0)));
    TestShape empty;
    // With no vertex there is none outside the rectangle, so an empty shape counts as inside any.
    // Callers that select by rectangle have to expect this.
    EXPECT_TRUE(empty.InsideRectangle(Vertex(1, 1, 0), Vertex(2, 2, 0)));
}

TEST(EditingShearTest, AnglesAboutTheRotationPoint)
{
    TestShape o(10, 10, 0);
    o.SetRotationPoint(2, 3, 0); // the rotation point is (12, 13)
    struct Case {
        float x, y, degrees;
    };
    // Angles grow counterclockwise from the positive x axis. The last case is the rotation point
    // itself, which has no direction and answers 0.
    const Case cases[] = {
        {20, 13, 0}, {12, 20, 90}, {0, 13, 180}, {12, 0, 270}, {13, 14, 45}, {13, 12, 315}, {12, 13, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(o.AngleAboutRotationPoint(c.x, c.y), c.degrees, 1e-4) << c.x << ", " << c.y;

    TestShape atOrigin;
    // The true angle is a tiny negative number. Adding 360 to it rounds to exactly 360 in a float,
    // which must not be returned because the range excludes 360.
    const float justBelow = atOrigin.AngleAboutRotationPoint(1, -1e-9f);
    EXPECT_GE(justBelow, 0.0f);
    EXPECT_LT(justBelow, 360.0f);
}

// ---- Groups ----

namespace {

// Square a (0, 0)-(4, 4) and, in a nested group, square b (6, 6, 10)-(10, 10, 10):
// extents (0, 0, 0) to (10, 10, 10).
struct Tree {
    // The shapes and groups are fully built before this body links them. Members are destroyed in
    // reverse order, so both groups go before the shapes they hold.
    Tree()
    {
        MakeSquare(a, 0, 0, 4);
        b.SetPoints({At(6, 6, 10), At(10, 6, 10), At(10, 10, 10), At(6, 10, 10)});
        inner.InsertObject(&b);
        outer.InsertObject(&a);
        outer.InsertObject(&inner);
    }

    CountingShape a, b;
    Group inner{false}, outer{false};
};

// GoogleTest builds a new fixture object per test, so each test starts from an unscaled tree.
class GroupEditingTest : public ::testing::Test, protected Tree {};

} // namespace

// Has its own suite name because GoogleTest does not allow TEST and TEST_F to share one. The tree
// is built inside the loop so that the scalings do not add up.
TEST(GroupEditingScaleTest, ScaleActsOnTheSubtreeAboutOneAnchor)
{
    struct Case {
        const char* what;
        int handle;
        const Vertex* anchor;
        float aMin, aMax, bMin, bMax;
    };
    const Vertex given(1, 1, 5);
    // One anchor serves both levels: with handle 1 square a goes from 0..4 to -10..-2 about 10,
    // while its own corner would give -4..4. Handle 7 falls back to the minimum corner, unlike on
    // a single shape, and a given anchor overrides the handle.
    const Case cases[] = {
        {"handle 1: about (10, 10)", 1, nullptr, -10, -2, 2, 10},
        {"handle 7: about (0, 0)", 7, nullptr, 0, 8, 12, 20},
        {"anchor (1, 1, 5): about (1, 1, 0)", 3, &given, -1, 7, 11, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t;
        testing::internal::CaptureStderr();
        t.outer.Scale(c.handle, 2, 2, c.anchor);
        // A group accepts handle 7 silently, where a single shape prints an error.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ExpectExtents(t.a, c.aMin, c.aMin, c.aMax, c.aMax);
        ExpectExtents(t.b, c.bMin, c.bMin, c.bMax, c.bMax);
        ExpectExtents(t.outer, c.aMin, c.aMin, c.bMax, c.bMax); // its box scaled with it
        EXPECT_FLOAT_EQ(t.b.Vertices()[0].z, 10);
    }
}

TEST_F(GroupEditingTest, ScaleAboutCenter)
{
    // In x, a's 0 and 4 become 5 - 10 = -5 and 5 - 2 = 3; in y the distances halve, giving 2.5 and
    // 4.5.
    outer.ScaleAboutCenter(2, 0.5f); // about (5, 5)
    ExpectExtents(a, -5, 2.5f, 3, 4.5f);
    ExpectExtents(b, 7, 5.5f, 15, 7.5f);
}

TEST_F(GroupEditingTest, Scale3DAboutTheCentreOrACorner)
{
    outer.Scale3D(2, 2, 2, nullptr, 0); // about (5, 5, 5)
    Extents e = ExtentsOf(a);
    EXPECT_FLOAT_EQ(e.minX, -5);
    EXPECT_FLOAT_EQ(e.minZ, -5);
    e = ExtentsOf(b);
    EXPECT_FLOAT_EQ(e.maxX, 15);
    EXPECT_FLOAT_EQ(e.maxZ, 15);

    // Continues from the scaled tree, whose box is now -5 to 15 on each axis, so the anchor is
    // only right if the first call renewed the box. Halving takes the lowest x to 15 - 20 / 2 = 5
    // and the highest z to -5 + 20 / 2 = 5.
    outer.Scale3D(0.5f, 0.5f, 0.5f, nullptr, 7); // about (15, 15, -5)
    e = ExtentsOf(a);
    EXPECT_FLOAT_EQ(e.minX, 5);
    EXPECT_FLOAT_EQ(e.minZ, -5);
    e = ExtentsOf(b);
    EXPECT_FLOAT_EQ(e.maxX, 15);
    EXPECT_FLOAT_EQ(e.maxZ, 5);
}

TEST_F(GroupEditingTest, ShearReachesTheChildrenAndRenewsTheBox)
{
    // With a y factor of 0 each x simply grows by its y, so (4, 4) moves to (8, 4). The inner box
    // then starts at 6 + 6 = 12 and ends at 10 + 10 = 20.
    outer.Shear(Vertex(0, 0, 0), 1, 0);
    ExpectAt(a.Vertices()[2], 8, 4);
    ExpectAt(b.Vertices()[2], 20, 10, 10);
    ExpectExtents(inner, 12, 6, 20, 10);
    ExpectExtents(outer, 0, 0, 20, 10);
    EXPECT_EQ(a.texCoordCalls, 1);
}
