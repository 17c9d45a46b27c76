/*
 * Exercises a shape's data without drawing it: vertices, normals, texture coordinates, vertex
 * colours, extents, rotation angles and the key-value attribute call. Every test builds its own
 * TestShape, changes it through the setters and reads the result back through the getters, so no
 * test depends on another. Vertex positions passed to the editing calls count from 1, while the
 * arrays read back count from 0. Several tests pass counts, axes, positions or pointers at the
 * edge of what is accepted, and the expected values record what the shape does with them.
 */
#include "test_shape.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GeometryTest, SetVerticesKeepsOrReplacesTheArray)
{
    TestShape o;
    o.SetPoints({At(0, 0), At(1, 0), At(1, 1)});
    // Three points replaced by three points must reuse the same array, so a pointer taken from
    // Vertices() before the call stays valid. Only the contents change: the first x becomes 5. A
    // different count, here 2, promises no such thing, and the test compares only the count.
    const Vertex* first = o.Vertices();
    o.SetPoints({At(5, 0), At(6, 0), At(6, 1)});
    EXPECT_EQ(o.Vertices(), first);
    EXPECT_EQ(o.Vertices()[0].x, 5);
    o.SetPoints({At(0, 0), At(1, 0)});
    EXPECT_EQ(o.VertexCount(), 2);
}

TEST(GeometryTest, VariadicVerticesAndTextureCoordinates)
{
    TestShape o;
    // After the count, each vertex takes four integer colour values and three doubles. A variadic
    // call does not convert its arguments to what the callee reads, so the coordinates must be
    // written as 0.0 and not 0; an int there would be read as a double and upset the values after
    // it.
    o.VaSetVertices(3, 255, 0, 0, 255, 0.0, 0.0, 0.0, 0, 255, 0, 255, 10.0, 0.0, 0.0, 0, 0, 255, 255, 0.0, 10.0, 0.0);
    ASSERT_EQ(o.VertexCount(), 3);
    EXPECT_EQ(o.Vertices()[0].r, 255);
    EXPECT_EQ(o.Vertices()[1].g, 255);
    EXPECT_EQ(o.Vertices()[2].b, 255);
    EXPECT_EQ(o.Vertices()[2].r, 0);
    ExpectAt(o.Vertices()[1], 10, 0);
    ExpectAt(o.Vertices()[2], 0, 10);

    // Texture coordinates take three doubles each and no colour, unlike the vertices above. Their
    // colour keeps its default, which is why red reads 255.
    o.VaSetTexCoords(3, 0.25, 0.5, 0.0, 1.0, 0.5, 0.0, 1.0, 1.0, 0.0);
    ASSERT_EQ(o.TexCoordCount(), 3);
    ExpectAt(o.TexCoords()[0], 0.25f, 0.5f);
    EXPECT_EQ(o.TexCoords()[0].r, 255);

    // A count of zero means different things to the two setters: the vertex call ignores it and
    // keeps the three vertices, while SetTexCoords drops its array and leaves a null pointer.
    o.VaSetVertices(0);
    EXPECT_EQ(o.VertexCount(), 3);
    o.SetTexCoords(0, o.TexCoords());
    EXPECT_EQ(o.TexCoordCount(), 0);
    EXPECT_EQ(o.TexCoords(), nullptr);
}

TEST(GeometryTest, NormalsAlwaysHoldOnePerVertex)
{
    TestShape o;
    o.SetPoints({At(0, 0), At(1, 0), At(1, 1)});
    Vertex up(0, 0, 1);
    const Vertex normals[2] = {up, up}; // one too few
    o.SetNormals(2, normals);
    ASSERT_NE(o.Normals(), nullptr);
    // The vertex count goes from 3 to 4, back to 3 and then to 5. The normals have to be resized
    // at each step, or the loop below would read past their end.
    o.InsertVertex(3);
    o.DeleteVertex(1);
    o.SetPoints({At(0, 0), At(1, 0), At(1, 1), At(0, 1), At(0, 2)});
    ASSERT_EQ(o.VertexCount(), 5);
    // Reading every normal must stay inside the array (checked by ASan).
    float sum = 0;
    for (int i = 0; i < o.VertexCount(); ++i)
        sum += o.Normals()[i].z;
    // Only a lower bound is checked: at least one normal of z 1 must survive the edits. The values
    // given to the added normals are left open.
    EXPECT_GE(sum, 1.0f);
}

TEST(GeometryTest, InsertAndDeleteVertex)
{
    struct Case {
        const char* what;
        int insertAt;
        int deleteAt;
        std::vector<float> xs;
    };
    // Positions count from 1. Inserting at n doubles vertex n, so inserting at 2 turns 1, 2, 3
    // into 1, 2, 2, 3; positions 0 and 4 change nothing. Deleting treats its two sides
    // differently: -5 removes the first vertex, while 4, past the end, removes none.
    const Case cases[] = {
        {"insert 2", 2, 0, {1, 2, 2, 3}},        {"insert first", 1, 0, {1, 1, 2, 3}},
        {"insert last", 3, 0, {1, 2, 3, 3}},     {"insert out of range", 4, 0, {1, 2, 3}},
        {"insert zero", 0, 0, {1, 2, 3}},        {"delete 2", 0, 2, {1, 3}},
        {"delete below range", 0, -5, {2, 3}},   {"delete last", 0, 3, {1, 2}},
        {"delete above range", 0, 4, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        TestShape o;
        o.SetPoints({At(1, 0), At(2, 0), At(3, 0)});
        // A zero in either column means that the call is not made. The exception is the row with
        // two zeros, which tests InsertVertex(0) itself and so must get through this condition.
        if (c.insertAt != 0 || c.deleteAt == 0)
            o.InsertVertex(c.insertAt);
        if (c.deleteAt != 0)
            o.DeleteVertex(c.deleteAt);
        std::vector<float> xs;
        for (int i = 0; i < o.VertexCount(); ++i)
            xs.push_back(o.Vertices()[i].x);
        EXPECT_EQ(xs, c.xs) << c.what;
    }
    TestShape two;
    two.SetPoints({At(0, 0), At(1, 0)});
    // A shape of two points refuses to lose one, so the count stays 2.
    two.DeleteVertex(1);
    EXPECT_EQ(two.VertexCount(), 2);
}

TEST(GeometryTest, VertexColours)
{
    TestShape o;
    uint8_t rgba[4];
    // Without vertices the call still fills the buffer, with a red of 255 and an alpha of 1, not
    // 255.
    o.GetVertexColor(rgba);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[3], 1);
    o.SetPoints({At(0, 0), At(1, 0), At(1, 1)});
    o.SetVertexColors(10, 20, 30, 40);
    const uint8_t red[4] = {255, 0, 0, 255};
    // Position 2 is the vertex at index 1. Position 9 lies past the three vertices and is ignored.
    o.SetVertexColor(2, red);
    o.SetVertexColor(9, red);
    EXPECT_EQ(o.Vertices()[0].g, 20);
    EXPECT_EQ(o.Vertices()[1].r, 255);
    EXPECT_EQ(o.Vertices()[2].a, 40);
    // The colour reported is that of a vertex which kept the common colour, with red 10, and not
    // that of the recoloured one, whose red is 255.
    o.GetVertexColor(rgba);
    EXPECT_EQ(rgba[0], 10);
}

TEST(GeometryTest, ExtentsAreAbsolute)
{
    TestShape o(100, 50, 0);
    float e[6];
    // The order is the three minima, then the three maxima. Without vertices all six are 0, and
    // the location (100, 50) does not show.
    o.GetExtents(&e[0], &e[1], &e[2], &e[3], &e[4], &e[5]);
    for (float v : e)
        EXPECT_EQ(v, 0);
    o.SetPoints({At(0, 0), At(10, 0), At(10, 20)});
    o.GetExtents(&e[0], &e[1], &e[2], &e[3], &e[4], &e[5]);
    // The location is added to the local points: x runs from 100 + 0 to 100 + 10 = 110, and y from
    // 50 + 0 to 50 + 20 = 70.
    EXPECT_EQ(e[0], 100);
    EXPECT_EQ(e[1], 50);
    EXPECT_EQ(e[3], 110);
    EXPECT_EQ(e[4], 70);
}

TEST(GeometryTest, TranslatePointsMovesPointsNotLocation)
{
    TestShape o(1, 1, 0);
    o.SetPoints({At(0, 0), At(10, 0), At(10, 10)});
    o.SetRotationPoint(2, 3, 0);
    // Everything held relative to the location moves by 5: the vertex from 10 to 15, the rotation
    // origin from 2 to 7, and the texture points too. The location itself stays at 1.
    o.TranslatePoints(5, 0, 0);
    EXPECT_EQ(o.LocationX(), 1);
    EXPECT_EQ(o.Vertices()[1].x, 15);
    EXPECT_EQ(o.TexturePoints()[0].x, 5);
    Vertex origin;
    o.GetRotationPoint(origin);
    EXPECT_EQ(origin.x, 7);
}

TEST(GeometryTest, DynamicAnglesAreBroughtIntoRange)
{
    struct Case {
        float angle;
        float stored;
    };
    // Positive angles keep their remainder, so 370 becomes 10 and 360 becomes 0. Negative ones get
    // 360 added to the remainder: -370 leaves -10 and gives 350. An exact negative turn leaves
    // nothing, so -360 is stored as 360 and not as 0, as is -720 further down.
    const Case cases[] = {{370, 10}, {360, 0}, {-10, 350}, {-370, 350}, {-360, 360}, {45.5f, 45.5f}, {-90, 270}};
    for (const Case& c : cases) {
        TestShape o;
        o.SetDynamicRotation(c.angle, 2);
        EXPECT_FLOAT_EQ(o.DynamicRotation(2), c.stored) << c.angle;
    }
    TestShape o;
    o.SetDynamicRotation(-90, 2);
    // The -90 was stored as 270; adding 100 gives 370, which wraps to 10.
    o.DynamicRotate(100, 2);
    EXPECT_FLOAT_EQ(o.DynamicRotation(2), 10);
    o.SetDynamicRotation(400, 0);
    EXPECT_FLOAT_EQ(o.DynamicRotation(0), 40);
    const float stored[3] = {1, 2, 3};
    o.SetDynamicRotation(stored);
    EXPECT_EQ(o.DynamicRotation(1), 2);
    o.SetDynamicRotation(-720, 2);
    EXPECT_EQ(o.DynamicRotation(2), 360);
}

TEST(GeometryTest, AxesOutsideTheRangeAreIgnored)
{
    TestShape o;
    o.SetDynamicRotation(1, 2, 3);
    // Both the setter and the relative turn must ignore these axes, and the getter answers 0 for
    // them. The checks after the loop show that the three real angles next to them were not
    // overwritten.
    for (int axis : {-1, 3, 1000}) {
        o.SetDynamicRotation(50, axis);
        o.DynamicRotate(50, axis);
        EXPECT_EQ(o.DynamicRotation(axis), 0);
    }
    EXPECT_EQ(o.DynamicRotation(0), 1);
    EXPECT_EQ(o.DynamicRotation(1), 2);
    EXPECT_EQ(o.DynamicRotation(2), 3);
}

TEST(GeometryTest, RotateTurnsTheGeometryCounterClockwise)
{
    TestShape o;
    o.SetPoints({At(1, 0), At(2, 0), At(2, 1)});
    o.Rotate(0, 2);
    ExpectAt(o.Vertices()[0], 1, 0);
    // A quarter turn about axis 2 (z) maps (x, y) to (-y, x): (1, 0) goes to (0, 1) and (2, 1) to
    // (-1, 2). The turn by 0 before it left the points as they were.
    o.Rotate(90, 2);
    ExpectAt(o.Vertices()[0], 0, 1);
    ExpectAt(o.Vertices()[2], -1, 2);
}

TEST(GeometryTest, RotateAboutACentreKeepsTheRotationOriginInPlace)
{
    TestShape o(10, 0, 0);
    o.SetPoints({At(0, 0), At(1, 0), At(1, 1)});
    o.SetRotationPoint(0, 5, 0);
    Vertex up(0, 0, 1);
    const Vertex normals[3] = {up, up, Vertex(1, 0, 0)};
    o.SetNormals(3, normals);
    // The turn about the world origin moves the location from (10, 0) to (0, 10). The vertices
    // turn as well, so the absolute point (11, 0) ends at (0, 11).
    o.Rotate(Vertex(0, 0, 0), 90, 2);
    ExpectAt(o.Location(), 0, 10);
    ExpectAt(VertexAdd(o.Vertices()[1], o.Location()), 0, 11);
    Vertex origin;
    o.GetRotationPoint(origin);
    // The origin is stored relative to the location. To stay at the absolute point (10, 5) while
    // the location moves to (0, 10), its stored value has to become (10, -5).
    ExpectAt(VertexAdd(origin, o.Location()), 10, 5); // absolute position kept
    // Normals are directions: they turn but are not shifted. The one along the axis stays, and the
    // x direction becomes the y direction.
    ExpectAt(o.Normals()[0], 0, 0, 1);
    ExpectAt(o.Normals()[2], 0, 1, 0);
}

TEST(AttributeCallTest, KeysReachTheirSetters)
{
    TestShape o;
    // The list is made of keys, each followed by its values, and ends with a 0 where a key would
    // stand. The key alone decides how many values are read and of what type, so locations need
    // doubles.
    o.Set(KVR_INSTANCE_NAME, "ball", KVR_LOCATION, 10.0, 20.0, 0.0, 0);
    EXPECT_STREQ(o.InstanceName(), "ball");
    EXPECT_EQ(o.LocationX(), 10);
    EXPECT_EQ(o.LocationY(), 20);

    // One call mixes keys of one value with the rotation point, which takes three, and the blend
    // colour, which takes four. If one key read the wrong number or type of values, the keys after
    // it would be misread, and the checks below would show it.
    o.Set(KVR_ROTATION_POINT, 1.0, 2.0, 3.0, KVR_TEXTURE_INDEX, 3, KVR_TEXTURE_REPEAT, 0, KVR_TEXTURE_MAP_MODE,
          TEXTURE_MAP_REPLACE, KVR_TEXTURE_MIN_FILTER, TEXTURE_FILTER_NEAREST, KVR_TEXTURE_MAG_FILTER,
          TEXTURE_FILTER_NEAREST, KVR_TEXTURE_BLEND_COLOR, 1, 2, 3, 4, KVR_POLYGON_MODE, POLY_MODE_FILLED,
          KVR_POLYGON_END, POLY_OPEN, KVR_POLYGON_OFFSET, -7, KVR_LINE_WIDTH, 2.5, KVR_LINE_STIPPLE_PATTERN, 0xF0F0,
          KVR_LINE_STIPPLE_MULTIPLIER, 3, KVR_ANTIALIAS, 1, KVR_ZBUFFER, 1, KVR_BLINKING, 1, KVR_BLINK_RATE, 4.0, 0);
    Vertex origin;
    o.GetRotationPoint(origin);
    EXPECT_EQ(origin.z, 3);
    EXPECT_EQ(o.TextureIndex(), 3);
    EXPECT_EQ(o.TextureRepeat(), 0);
    EXPECT_EQ(o.TextureMap(), TEXTURE_MAP_REPLACE);
    EXPECT_EQ(o.TextureMinFilter(), TEXTURE_FILTER_NEAREST);
    EXPECT_EQ(o.TextureMagFilter(), TEXTURE_FILTER_NEAREST);
    uint8_t rgba[4];
    o.GetTextureBlendColor(rgba);
    EXPECT_EQ(rgba[3], 4);
    EXPECT_EQ(o.PolygonMode(), POLY_MODE_FILLED);
    EXPECT_EQ(o.PolygonEnd(), POLY_OPEN);
    EXPECT_EQ(o.PolygonOffset(), -7);
    EXPECT_EQ(o.LineWidth(), 2.5f);
    EXPECT_EQ(o.LineStipplePattern(), 0xF0F0);
    EXPECT_EQ(o.LineStippleMultiplier(), 3);
    EXPECT_EQ(o.AntiAlias(), 1);
    EXPECT_EQ(o.DepthTest(), 1);
    EXPECT_EQ(o.Blinking(), 1);
    EXPECT_EQ(o.BlinkRate(), 4.0f);
}

TEST(AttributeCallTest, ValuesAreCutToTheirFields)
{
    struct Case {
        const char* what;
        int key;
        int value;
        // Lambdas without captures convert to this plain function pointer, so each row can bring
        // its own getter with the result widened to int.
        int (*read)(TestShape&);
        int expected;
    };
    // Values too wide for their field lose the high bits: 300 is 256 + 44 and leaves 44, 0x12345
    // leaves 0x2345, 258 leaves 2 and 0x104 leaves 4. A texture index of -1 must still read as -1.
    // Shading and visibility are narrowed to a valid choice instead, 7 to GOURAUD and 2 to 1,
    // while alpha mode 9 is kept as given.
    const Case cases[] = {
        {"colour byte", KVR_COLOR, 300,
         [](TestShape& o) {
             uint8_t c[4];
             o.GetColor(c);
             return int(c[0]);
         },
         44},
        {"texture index", KVR_TEXTURE_INDEX, 0x12345, [](TestShape& o) { return int(o.TextureIndex()); }, 0x2345},
        {"texture index none", KVR_TEXTURE_INDEX, -1, [](TestShape& o) { return int(o.TextureIndex()); }, -1},
        {"stipple", KVR_LINE_STIPPLE_PATTERN, 0x1ABCD, [](TestShape& o) { return int(o.LineStipplePattern()); },
         0xABCD},
        {"multiplier", KVR_LINE_STIPPLE_MULTIPLIER, 258, [](TestShape& o) { return int(o.LineStippleMultiplier()); },
         2},
        {"shading", KVR_SHADING, 7, [](TestShape& o) { return o.Shading(); }, GOURAUD},
        {"visibility", KVR_VISIBILITY, 2, [](TestShape& o) { return int(o.Visible()); }, 1},
        {"alpha test on", KVR_ALPHA_TEST, 1, [](TestShape& o) { return o.AlphaMode(); }, ALPHA_MODE_2_LEVEL},
        {"alpha test off", KVR_ALPHA_TEST, 0, [](TestShape& o) { return o.AlphaMode(); }, ALPHA_MODE_OPAQUE},
        {"alpha mode", KVR_ALPHAMODE, 9, [](TestShape& o) { return o.AlphaMode(); }, 9},
        {"polygon mode", KVR_POLYGON_MODE, 0x104, [](TestShape& o) { return o.PolygonMode(); }, 4},
    };
    for (const Case& c : cases) {
        TestShape o;
        // The colour key reads four values. With only one given, it would take the closing 0 as a
        // component and read on past the arguments.
        if (c.key == KVR_COLOR)
            o.Set(c.key, c.value, 0, 0, 255, 0);
        else
            o.Set(c.key, c.value, 0);
        EXPECT_EQ(c.read(o), c.expected) << c.what;
    }
}

TEST(AttributeCallTest, OrderAndUnlistedKeys)
{
    TestShape o;
    // Keys act in the order given. The alpha test key first selects the two-level mode, then the
    // later key sets the mode back to opaque.
    o.Set(KVR_ALPHA_TEST, 1, KVR_ALPHAMODE, ALPHA_MODE_OPAQUE, 0);
    EXPECT_EQ(o.AlphaMode(), ALPHA_MODE_OPAQUE);
    // A number that is no known key is skipped alone, and the next int is taken as a key again.
    // That is why the texture index after 5, and the offset after -4, 13 and 33, still arrive.
    o.Set(5, KVR_TEXTURE_INDEX, 3, 0);
    EXPECT_EQ(o.TextureIndex(), 3);
    o.Set(-4, 13, 33, KVR_POLYGON_OFFSET, 6, 0);
    EXPECT_EQ(o.PolygonOffset(), 6);
    o.Set(0);
    EXPECT_EQ(o.TextureIndex(), 3);
}

TEST(GeometryTest, CopiesFromTheObjectItselfKeepItsArrays)
{
    TestShape o;
    o.SetPoints({At(1, 0), At(2, 0), At(3, 0), At(4, 0)});
    const Vertex st[4] = {At(0, 0), At(1, 0), At(1, 1), At(0, 1)};
    o.SetTexCoords(4, st);
    o.SetNormals(4, st);

    // Source and target are the same object. A copy that released or resized the target's arrays
    // before reading the source would lose the data checked below.
    o.CopyProperties(&o, false);
    o.CopyGeometry(&o);
    o.CopyVertices(&o);
    ASSERT_EQ(o.VertexCount(), 4);
    ASSERT_EQ(o.TexCoordCount(), 4);
    ASSERT_NE(o.Normals(), nullptr);
    ExpectAt(o.Vertices()[3], 4, 0);
    ExpectAt(o.TexCoords()[2], 1, 1);
    ExpectAt(o.Normals()[1], 1, 0);

    o.SetNormals(4, o.Normals() + 1); // a part of its own array: only three entries there
    ExpectAt(o.Normals()[0], 1, 0);
    ExpectAt(o.Normals()[2], 0, 1);
    // The source lies inside the array being replaced, so the two points must be read before it
    // goes. Starting at index 1, the points with x 2 and 3 are kept.
    o.SetVertices(2, o.Vertices() + 1);
    ASSERT_EQ(o.VertexCount(), 2);
    ExpectAt(o.Vertices()[0], 2, 0);
    ExpectAt(o.Vertices()[1], 3, 0);
    o.SetVertices(5, o.Vertices()); // more than the array holds: the rest are new points
    ASSERT_EQ(o.VertexCount(), 5);
    ExpectAt(o.Vertices()[1], 3, 0);
    ExpectAt(o.Vertices()[4], 0, 0);
    o.SetTexCoords(2, o.TexCoords() + 2);
    ASSERT_EQ(o.TexCoordCount(), 2);
    ExpectAt(o.TexCoords()[0], 1, 1);
    ExpectAt(o.TexCoords()[1], 0, 1);
}
