/*
 * Checks how a polygon places its four texture points, either fitted to the image in its palette
 * slot or projected from its first edge. Point 1 is the origin of this frame, points 0 and 2 end
 * its s and t edges, and point 3 is the opposite corner. A counting polygon tells whether the
 * texture coordinates were recomputed, which is expected only when the frame was built along an
 * edge. The last test draws a fitted strip and reads the pixels back.
 */
#include "display_frame.h"
#include "gl_test.h"
#include "glpolygon.h"
#include "group.h"
#include "image.h"
#include "test_shape.h"
#include "texture_palette.h"

#include <GL/gl.h>

#include <vector>

namespace {

// A polygon that counts its texture-coordinate computations.
class CountingPolygon : public GLPolygon {
public:
    void CalculateTexCoords() override
    {
        ++texCoordCalls;
        GLPolygon::CalculateTexCoords();
    }
    int texCoordCalls = 0;
};

// Writing the points directly does not recompute the coordinates, so the call counter stays as it
// was.
void SetFrame(DisplayObject& o, const Vertex (&points)[4])
{
    for (int k = 0; k < 4; ++k)
        o.TexturePoints()[k] = points[k];
}

void ExpectFrame(DisplayObject& o, const Vertex (&expected)[4], float tolerance = 1e-3f)
{
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("texture point " + std::to_string(k));
        ExpectAt(o.TexturePoints()[k], expected[k].x, expected[k].y, expected[k].z, tolerance);
    }
}

const Vertex kSquare[4] = {At(0, 0), At(10, 0), At(10, 10), At(0, 10)};

// A frame whose slot 0 holds a 256 x 1024 image and slot 1 an 8 x 8 one.
class TextureFittingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.Palette()->SetImage(0, new Image(256, 1024, 4, GL_RGBA));
        frame.Palette()->SetImage(1, new Image(8, 8, 4, GL_RGBA));
    }
    // The square is a member, so it leaves the frame's tree here before the fixture is destroyed.
    // The call also runs after tests that never inserted it.
    void TearDown() override { frame.Root()->DeleteObject(&square); }

    // The counter-clockwise 10 x 10 square at location, in the frame, textured from slot.
    void MakeSquare(const Vertex& location, int slot = 0)
    {
        square.SetVertices(4, kSquare);
        square.SetLocation(location.x, location.y, location.z);
        frame.InsertObject(&square);
        square.SetTextureIndex(static_cast<short>(slot));
    }

    DisplayFrame frame{"fit", 1, 1};
    CountingPolygon square;
};

} // namespace

TEST_F(TextureFittingTest, OnePixelCoversOneUnit)
{
    MakeSquare(At(100, 200));
    square.FitTexturePointsToImage();
    // The t edge is H·W/√(W² + 1) long: 1023.992 for 256 x 1024.
    ExpectFrame(square, {At(256, 0), At(0, 0), At(0, 1023.992f), At(256, 1023.992f)});
    EXPECT_EQ(square.texCoordCalls, 1);
    ASSERT_EQ(square.TexCoordCount(), 4);
    // Vertex 2 lies at (10, 10) in the polygon's own space, so its coordinates are 10 divided by
    // each edge length. The location (100, 200) plays no part.
    EXPECT_NEAR(square.TexCoords()[2].x, 10.0f / 256, 1e-6);
    EXPECT_NEAR(square.TexCoords()[2].y, 10.0f / 1023.992f, 1e-6);
}

TEST_F(TextureFittingTest, TheFrameKeepsItsOrigin)
{
    MakeSquare(At(0, 0));
    square.TexturePoints()[1] = At(5, 5);
    square.FitTexturePointsToImage();
    ExpectFrame(square, {At(261, 5), At(5, 5), At(5, 1028.992f), At(261, 1028.992f)});

    // Along a turned first edge the frame turns with it.
    const Vertex turned[4] = {At(0, 0), At(0, 10), At(-10, 10), At(-10, 0)};
    // The first edge now points up, so the s edge runs along +y and the t edge along -x.
    square.SetVertices(4, turned);
    square.TexturePoints()[1] = At(0, 0);
    square.FitTexturePointsToImage();
    ExpectFrame(square, {At(0, 256), At(0, 0), At(-1023.992f, 0), At(-1023.992f, 256)});
}

TEST_F(TextureFittingTest, NothingToFitTo)
{
    struct Case {
        const char* what;
        int slot;
        bool inFrame;
    };
    const Case cases[] = {
        {"no texture", -1, true},
        {"an empty slot", 7, true},
        {"a slot past the palette", 400, true},
        {"no frame", 0, false},
    };
    // These points form no rectangle, so a frame rebuilt by mistake could not match them in the
    // exact comparison.
    const Vertex before[4] = {At(1, 2), At(3, 4), At(5, 6), At(7, 8)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingPolygon p;
        p.SetVertices(4, kSquare);
        if (c.inFrame)
            frame.InsertObject(&p);
        p.SetTextureIndex(static_cast<short>(c.slot));
        SetFrame(p, before);
        p.FitTexturePointsToImage();
        ExpectFrame(p, before, 0.0f);
        EXPECT_EQ(p.texCoordCalls, 0);
        frame.Root()->DeleteObject(&p);
    }
}

TEST_F(TextureFittingTest, DegeneratePolygonsGetTheImageRectangleAtVertexZero)
{
    Vertex first = At(3, 4);
    first.r = 10;
    // The points lie on one line and span no plane. The rectangle then starts at (3, 4) and not at
    // the old origin (50, 50), with the plain image size: 3 + 256 = 259 and 4 + 1024 = 1028. It
    // also takes over the red value of vertex 0.
    const Vertex line[3] = {first, At(5, 4), At(9, 4)};
    square.SetVertices(3, line);
    frame.InsertObject(&square);
    square.SetTextureIndex(0);
    square.TexturePoints()[1] = At(50, 50);
    square.FitTexturePointsToImage();
    ExpectFrame(square, {At(259, 4), At(3, 4), At(3, 1028), At(259, 1028)}, 0.0f);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(square.TexturePoints()[k].r, 10);
    EXPECT_EQ(square.texCoordCalls, 0);
}

TEST_F(TextureFittingTest, ProjectionSquaresTheFrameOnTheFirstEdge)
{
    MakeSquare(At(20, 30));
    // Only the origin (3, 4) survives. The side becomes 10, like the first edge, which gives 3 +
    // 10 = 13 and 4 + 10 = 14, and a second call must change nothing.
    SetFrame(square, {At(0, 0), At(3, 4), At(9, 9), At(1, 1)});
    square.ProjectTexturePoints();
    ExpectFrame(square, {At(13, 4), At(3, 4), At(3, 14), At(13, 14)});
    EXPECT_EQ(square.texCoordCalls, 1);

    square.ProjectTexturePoints();
    ExpectFrame(square, {At(13, 4), At(3, 4), At(3, 14), At(13, 14)});
}

TEST_F(TextureFittingTest, ProjectionOfADegeneratePolygonIsTheDefaultSquare)
{
    // Two vertices span no plane either, so a square of side 25 is laid at vertex 0: 2 + 25 = 27
    // and 3 + 25 = 28.
    const Vertex two[2] = {At(2, 3), At(8, 8)};
    square.SetVertices(2, two);
    square.TexturePoints()[1] = At(50, 50);
    square.ProjectTexturePoints();
    ExpectFrame(square, {At(27, 3), At(2, 3), At(2, 28), At(27, 28)}, 0.0f);
    EXPECT_EQ(square.texCoordCalls, 0);
}

namespace {

class TextureFittingDrawTest : public GlTest {};

} // namespace

TEST_F(TextureFittingDrawTest, TexelsAreOneUnitWide)
{
    DisplayFrame frame("stripes", 256, 256);
    Image* stripes = new Image(8, 8, 4, GL_RGBA);
    for (int i = 0; i < 64; ++i) {
        uint8_t* p = stripes->Pixels() + i * 4;
        const bool red = i % 8 < 4;
        p[0] = red ? 255 : 0;
        p[1] = 0;
        p[2] = red ? 0 : 255;
        p[3] = 255;
    }
    frame.Palette()->SetImage(0, stripes);

    GLPolygon strip;
    const Vertex corners[4] = {At(0, 0), At(32, 0), At(32, 8), At(0, 8)};
    strip.SetVertices(4, corners);
    strip.SetLocation(40, 40, 0);
    frame.InsertObject(&strip);
    // Nearest filtering and replace mode keep the stripe colours unmixed, so that pixels can be
    // compared exactly. The final 0 ends the argument list.
    strip.Set(KVR_TEXTURE_INDEX, 0, KVR_TEXTURE_MAP_MODE, TEXTURE_MAP_REPLACE, KVR_POLYGON_MODE, POLY_MODE_FILLED,
              KVR_TEXTURE_MIN_FILTER, TEXTURE_FILTER_NEAREST, KVR_TEXTURE_MAG_FILTER, TEXTURE_FILTER_NEAREST, 0);
    strip.FitTexturePointsToImage();
    strip.Draw();
    // Four red, four blue, repeated along the strip.
    for (int column = 0; column < 32; ++column) {
        const Rgba expected = column % 8 < 4 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
        // The strip covers x from 40 to 72 and y from 40 to 48, so row 44 runs through its middle
        // and shows the 8-pixel image four times.
        EXPECT_EQ(Pixel(40 + column, 44), expected) << "column " << column;
    }
    frame.Root()->DeleteObject(&strip);
}
