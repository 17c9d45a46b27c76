/*
 * Checks GLPolygon from construction and cloning through computed texture coordinates to the
 * pixels it draws. The drawing tests share a fixture with a live GL context, blending switched on
 * and a frame whose palette holds two small images; they draw a polygon, then read pixels or GL
 * state back. A polygon finds its images through the frame or group it was inserted into, so
 * textured tests insert it first. Objects owned by a test are taken out of the fixture's frame
 * before they are destroyed, since the frame outlives them.
 */
#include "display_frame.h"
#include "gl_test.h"
#include "glpolygon.h"
#include "group.h"
#include "image.h"
#include "texture_palette.h"

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

Vertex Coloured(float x, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    Vertex v(x, y, 0);
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = a;
    return v;
}

// A square polygon with corners (x, y) and (x + side, y + side) at the origin.
std::unique_ptr<GLPolygon> Square(float x, float y, float side, Vertex colour = Coloured(0, 0, 255, 255, 255))
{
    auto p = std::make_unique<GLPolygon>();
    Vertex corners[4] = {Coloured(x, y, colour.r, colour.g, colour.b, colour.a),
                         Coloured(x + side, y, colour.r, colour.g, colour.b, colour.a),
                         Coloured(x + side, y + side, colour.r, colour.g, colour.b, colour.a),
                         Coloured(x, y + side, colour.r, colour.g, colour.b, colour.a)};
    p->SetVertices(4, corners);
    // The coordinates follow the corners in order, so the whole image covers the square exactly
    // once.
    const Vertex tex[4] = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(1, 1, 0), Vertex(0, 1, 0)};
    p->SetTexCoords(4, tex);
    return p;
}

// An RGBA image of width x height pixels, each given by pixel(column, row).
Image* MakeImage(int width, int height, Rgba (*pixel)(int, int))
{
    // The image is allocated here and returned as a raw pointer. The tests hand it to a palette
    // and never delete it themselves.
    Image* image = new Image(width, height, 4, GL_RGBA);
    uint8_t* bytes = image->Pixels();
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            Rgba c = pixel(column, row);
            // Rows lie one after the other with four bytes to a pixel. With a width of 8, column 2
            // of row 1 starts at byte (8 + 2) * 4 = 40.
            uint8_t* p = bytes + (static_cast<size_t>(row) * width + column) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return image;
}

Rgba Grey(int, int)
{
    return {128, 128, 128, 255};
}
Rgba HalfTransparent(int column, int)
{
    // Both halves are the same red and differ only in alpha, so a missing left half can only come
    // from its transparency.
    return column < 4 ? Rgba{255, 0, 0, 0} : Rgba{255, 0, 0, 255};
}

// Compares red, green and blue within the tolerance and leaves alpha out, to allow for rounding in
// texture filtering.
bool Near(Rgba a, Rgba b, int tolerance = 3)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class GLPolygonDrawTest : public GlTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the GL calls below need a current context.
        GlTest::SetUp();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        frame.Palette()->SetImage(0, MakeImage(8, 8, Grey));
        frame.Palette()->SetImage(1, MakeImage(8, 8, HalfTransparent));
    }
    DisplayFrame frame{"test", 256, 256};
};

} // namespace

TEST(GLPolygonTest, IdentityAndConstructors)
{
    GLPolygon empty;
    EXPECT_EQ(empty.TypeCode(), OBJECT_TYPE_GLPOLYGON);
    EXPECT_STREQ(empty.ClassName(), "GLPolygon");
    EXPECT_STREQ(empty.HeaderFileName(), "glpolygon.h");
    EXPECT_STREQ(empty.InstanceName(), "");
    EXPECT_EQ(empty.VertexCount(), 0);

    const Vertex corners[4] = {Vertex(0, 0, 0), Vertex(10, 0, 0), Vertex(10, 10, 0), Vertex(0, 10, 0)};
    Vertex where(3, 4, 0);
    where.r = 9;
    GLPolygon built(4, corners, where);
    // Building from corners gives the polygon a name of its own, where the default constructor
    // leaves it empty. It also copies the corners into the texture points, so the third has y 10,
    // but makes no texture coordinates.
    EXPECT_STRNE(built.InstanceName(), "");
    EXPECT_EQ(built.Location().r, 9);
    EXPECT_EQ(built.VertexCount(), 4);
    EXPECT_EQ(built.TexCoordCount(), 0);
    EXPECT_FLOAT_EQ(built.TexturePoints()[2].y, 10);
}

TEST(GLPolygonTest, ClonesAndMovedVertices)
{
    auto source = Square(0, 0, 10);
    source->SetInstanceName("square");
    // The clone is a new heap object that the caller deletes. It has its own vertex array: moving
    // its second vertex leaves the source's at x 10.
    std::unique_ptr<DisplayObject> copy(source->Clone(false));
    EXPECT_STREQ(copy->InstanceName(), "square");
    EXPECT_EQ(copy->TypeCode(), OBJECT_TYPE_GLPOLYGON);
    copy->MoveVertex(2, 50, 60);
    EXPECT_EQ(source->Vertices()[1].x, 10);
    copy->SetLocation(5, 5, 0);
    // MoveVertex takes an absolute position and a vertex number counted from 1. With the location
    // at (5, 5), the target (50, 60) is stored as (45, 55).
    copy->MoveVertex(1, 50, 60);
    EXPECT_FLOAT_EQ(copy->Vertices()[0].x, 45);
    EXPECT_FLOAT_EQ(copy->Vertices()[0].y, 55);
    // Numbers 9 and 0 name no vertex. The calls only have to return without touching memory
    // outside the array.
    copy->MoveVertex(9, 0, 0);
    copy->MoveVertex(0, 0, 0);
}

TEST(TexCoordTest, FromTheOwnOrTheGroupsFrame)
{
    DisplayFrame frame("f", 1, 1);
    frame.Palette()->SetImage(0, MakeImage(8, 8, Grey));
    Image* odd = new Image(300, 200, 4, GL_RGBA);
    frame.Palette()->SetImage(2, odd);

    GLPolygon p;
    const Vertex points[4] = {Vertex(0, 0, 0), Vertex(10, 10, 0), Vertex(5, 2.5f, 0), Vertex(-5, 0, 0)};
    p.SetVertices(4, points);
    frame.InsertObject(&p);
    // The four points span the image's frame: index 1 is its origin, index 0 the end of the
    // horizontal side and index 2 the end of the vertical one. They are not in the corner order of
    // a square.
    Vertex* frameOf = p.TexturePoints();
    frameOf[1] = Vertex(0, 0, 0);
    frameOf[0] = Vertex(10, 0, 0);
    frameOf[2] = Vertex(0, 10, 0);
    frameOf[3] = Vertex(10, 10, 0);
    p.SetTextureIndex(0);
    p.CalculateTexCoords();
    ASSERT_EQ(p.TexCoordCount(), 4);
    // Each coordinate is the point's distance along a side divided by its length: (5, 2.5) in a
    // frame of 10 gives 0.5 and 0.25. Points outside are not clamped, so x -5 gives -0.5.
    const float expected[4][2] = {{0, 0}, {1, 1}, {0.5f, 0.25f}, {-0.5f, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p.TexCoords()[i].x, expected[i][0], 1e-5) << i;
        EXPECT_NEAR(p.TexCoords()[i].y, expected[i][1], 1e-5) << i;
    }

    p.SetTextureIndex(2); // 300 x 200 before its first bind
    p.CalculateTexCoords();
    // GL sizes are rounded up to powers of two, here 512 x 256, and the image fills only a part:
    // 300 / 512 = 0.5859375 and 200 / 256 = 0.78125. Once the image itself has such a size, the
    // far corner is at 1 again.
    EXPECT_NEAR(p.TexCoords()[1].x, 0.5859375f, 1e-5);
    EXPECT_NEAR(p.TexCoords()[1].y, 0.78125f, 1e-5);
    odd->MakePowerOfTwo();
    p.CalculateTexCoords();
    EXPECT_NEAR(p.TexCoords()[1].x, 1, 1e-5);

    Group* root = frame.Root();
    root->SetTextureIndex(0);
    root->SetLocationOnly(Vertex(0, 0, 0));
    Vertex* groupFrame = root->TexturePoints();
    groupFrame[1] = Vertex(0, 0, 0);
    groupFrame[0] = Vertex(20, 0, 0);
    groupFrame[2] = Vertex(0, 20, 0);
    groupFrame[3] = Vertex(20, 20, 0);
    // With no texture of its own, the polygon takes the group's image and frame. That frame is 20
    // wide, so x 10 now gives 0.5.
    p.SetTextureIndex(-1);
    p.CalculateTexCoords();
    EXPECT_NEAR(p.TexCoords()[1].x, 0.5f, 1e-5);
    // The polygon is declared after the frame and so is destroyed before it. Without this the
    // frame would be left with a pointer to a dead object.
    frame.Root()->DeleteObject(&p);
}

TEST(TexCoordTest, MissingImagesAndFlatFrames)
{
    DisplayFrame frame("f", 1, 1);
    frame.Palette()->SetImage(0, MakeImage(8, 8, Grey));
    auto p = Square(0, 0, 10);
    frame.InsertObject(p.get());
    p->SetTextureIndex(0);
    Vertex* points = p->TexturePoints();
    for (int i = 0; i < 4; ++i)
        points[i] = Vertex(1, 1, 0); // no width, no height
    Vertex before = p->TexCoords()[1];
    // Dividing by a side of length 0 would give infinities or NaN. The call must leave the earlier
    // coordinates alone instead.
    p->CalculateTexCoords();
    EXPECT_EQ(p->TexCoords()[1].x, before.x);
    EXPECT_FALSE(std::isnan(p->TexCoords()[2].y));

    p->SetTextureIndex(5); // an empty slot
    p->CalculateTexCoords();
    // An index that leads to no image is reset to -1, and the old coordinates are dropped with it.
    EXPECT_EQ(p->TextureIndex(), -1);
    EXPECT_EQ(p->TexCoordCount(), 0);

    GLPolygon alone; // no frame: nothing is computed
    alone.SetVertices(1, points);
    alone.SetTextureIndex(0);
    alone.CalculateTexCoords();
    EXPECT_EQ(alone.TexCoordCount(), 0);
}

TEST_F(GLPolygonDrawTest, FlatFilledPolygon)
{
    auto p = Square(50, 50, 40, Coloured(0, 0, 200, 30, 40));
    p->SetPolygonMode(POLY_MODE_FILLED);
    p->Draw();
    EXPECT_EQ(Pixel(70, 70), (Rgba{200, 30, 40, 255}));
    EXPECT_EQ(Pixel(30, 30), (Rgba{0, 0, 0, 255}));
}

TEST_F(GLPolygonDrawTest, GouraudShadingBlendsTheVertexColours)
{
    GLPolygon p;
    const Vertex corners[4] = {Coloured(0, 0, 255, 0, 0), Coloured(200, 0, 0, 0, 255), Coloured(200, 100, 0, 0, 255),
                               Coloured(0, 100, 255, 0, 0)};
    p.SetVertices(4, corners);
    p.SetPolygonMode(POLY_MODE_FILLED);
    p.SetShading(GOURAUD);
    p.Draw();
    Rgba left = Pixel(10, 50), right = Pixel(190, 50);
    // The pixel at x 10 lies 5% of the way from red to blue, so its red is about 242 and its blue
    // about 13. The wide bounds leave room for the rasteriser.
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 50);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 50);
    p.SetShading(FLAT);
    p.Draw();
    // Flat shading gives the whole face the colour of one vertex, here a red one, even at the
    // right end where blending gave blue.
    EXPECT_EQ(Pixel(190, 50), (Rgba{255, 0, 0, 255}));
}

TEST_F(GLPolygonDrawTest, OutlinesLeaveTheInside)
{
    auto p = Square(50.5f, 50.5f, 40); // lines through pixel centres
    p->SetColor(255, 255, 0, 255);
    p->Draw(); // default mode: outline in the line colour
    EXPECT_EQ(Pixel(70, 50), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(Pixel(70, 70), (Rgba{0, 0, 0, 255}));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    auto both = Square(150.5f, 150.5f, 40, Coloured(0, 0, 0, 0, 255));
    both->SetPolygonMode(POLY_MODE_FILL_AND_OUTLINE);
    both->SetColor(255, 255, 255, 255);
    both->Draw();
    // In this mode the inside takes the vertices' blue, while the edge takes the line colour,
    // white.
    EXPECT_EQ(Pixel(170, 170), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(170, 150), (Rgba{255, 255, 255, 255}));
}

TEST_F(GLPolygonDrawTest, OpenOutlinesSkipTheClosingEdge)
{
    auto p = Square(50.5f, 50.5f, 40);
    p->SetColor(255, 0, 255, 255);
    p->SetPolygonEnd(POLY_OPEN);
    p->Draw();
    EXPECT_EQ(Pixel(70, 50), (Rgba{255, 0, 255, 255}));
    // The last side would run from (50.5, 90.5) down to the first corner, through this pixel. The
    // bottom side, checked before, is still drawn.
    EXPECT_EQ(Pixel(50, 70), (Rgba{0, 0, 0, 255})); // the edge back to the start
}

TEST_F(GLPolygonDrawTest, TextureEnvironmentModes)
{
    struct Case {
        int map;
        Rgba expected;
    };
    // Replace shows the grey texel, and so does decal because the texel is opaque. Modulate
    // multiplies it by the red polygon, which leaves 128 in red and 0 in the others.
    const Case cases[] = {
        {TEXTURE_MAP_REPLACE, {128, 128, 128, 255}},
        {TEXTURE_MAP_DECAL, {128, 128, 128, 255}},
        {TEXTURE_MAP_MODULATE, {128, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // Each pass starts from a cleared picture, so that pixels left by the last mode cannot
        // pass for this one.
        context->ResetPixelSpace();
        auto p = Square(50, 50, 100, Coloured(0, 0, 255, 0, 0));
        frame.InsertObject(p.get());
        p->Set(KVR_TEXTURE_INDEX, 0, KVR_TEXTURE_MAP_MODE, c.map, KVR_POLYGON_MODE, POLY_MODE_FILLED, 0);
        p->Draw();
        EXPECT_TRUE(Near(Pixel(100, 100), c.expected)) << "map " << c.map << ": " << Pixel(100, 100);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        frame.Root()->DeleteObject(p.get());
    }
}

TEST_F(GLPolygonDrawTest, AlphaTestCutsOutTransparentTexels)
{
    auto p = Square(0, 0, 200);
    frame.InsertObject(p.get());
    // Eight columns over 200 pixels make 25 pixels each, so the transparent half ends at x 100.
    // Nearest filtering keeps its edge sharp. No polygon mode is set: with a texture, the inside
    // is filled even in the default mode.
    p->Set(KVR_TEXTURE_INDEX, 1, KVR_TEXTURE_MAP_MODE, TEXTURE_MAP_REPLACE, KVR_TEXTURE_MIN_FILTER,
           TEXTURE_FILTER_NEAREST, KVR_TEXTURE_MAG_FILTER, TEXTURE_FILTER_NEAREST, KVR_ALPHAMODE, ALPHA_MODE_2_LEVEL,
           0);
    p->Draw();
    EXPECT_EQ(Pixel(40, 100), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(160, 100), (Rgba{255, 0, 0, 255}));
    // Drawing has to switch the alpha test off again and leave blending as the fixture set it.
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    frame.Root()->DeleteObject(p.get());
}

TEST_F(GLPolygonDrawTest, TexturesComeFromTheGroupUnlessANestedGroupBlocksThem)
{
    // The blocking group has no texture index, yet it sits between its polygon and the textured
    // group. The search stops at the nearest group, so that polygon keeps its green, while the
    // direct child of the textured group turns grey.
    Group textured(false), blocking(false);
    auto inherits = Square(10, 10, 60, Coloured(0, 0, 0, 255, 0));
    auto blocked = Square(100, 100, 60, Coloured(0, 0, 0, 255, 0));
    inherits->SetPolygonMode(POLY_MODE_FILLED);
    blocked->SetPolygonMode(POLY_MODE_FILLED);
    inherits->SetTextureMap(TEXTURE_MAP_REPLACE);
    blocked->SetTextureMap(TEXTURE_MAP_REPLACE);
    textured.SetTextureIndex(0);
    blocking.InsertObject(blocked.get());
    textured.InsertObject(inherits.get());
    textured.InsertObject(&blocking);
    frame.InsertObject(&textured);
    frame.Root()->Draw();
    EXPECT_TRUE(Near(Pixel(40, 40), {128, 128, 128, 255})) << Pixel(40, 40);
    EXPECT_EQ(Pixel(130, 130), (Rgba{0, 255, 0, 255}));
    frame.Root()->DeleteObject(&textured);
}

TEST_F(GLPolygonDrawTest, TooFewTextureCoordinatesDrawUntextured)
{
    auto p = Square(50, 50, 50, Coloured(0, 0, 0, 255, 0));
    frame.InsertObject(p.get());
    // Two coordinates cannot serve four vertices, so the texture is left out altogether and the
    // vertex colour fills the square.
    const Vertex two[2] = {Vertex(0, 0, 0), Vertex(1, 1, 0)};
    p->SetTexCoords(2, two);
    p->Set(KVR_TEXTURE_INDEX, 0, KVR_TEXTURE_MAP_MODE, TEXTURE_MAP_REPLACE, KVR_POLYGON_MODE, POLY_MODE_FILLED, 0);
    p->Draw();
    EXPECT_EQ(Pixel(75, 75), (Rgba{0, 255, 0, 255}));
    frame.Root()->DeleteObject(p.get());
}

TEST_F(GLPolygonDrawTest, BindingStateAndItsReports)
{
    auto p = Square(50, 50, 50);
    frame.InsertObject(p.get());
    // These settings are checked as GL sees them: repeat 0 becomes GL_CLAMP, the filter value 5
    // falls back to GL_LINEAR, and the alpha of 128 arrives as 128 / 255 = 0.50196.
    p->Set(KVR_TEXTURE_INDEX, 0, KVR_TEXTURE_REPEAT, 0, KVR_TEXTURE_MAP_MODE, TEXTURE_MAP_BLEND,
           KVR_TEXTURE_BLEND_COLOR, 255, 0, 0, 128, KVR_TEXTURE_MIN_FILTER, 5, 0);
    ASSERT_TRUE(p->SetTextureMapping());
    GLfloat colour[4];
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
    EXPECT_NEAR(colour[0], 1.0f, 1e-6);
    EXPECT_NEAR(colour[3], 0.50196f, 1e-4);
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_BLEND);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP);
    // A successful call leaves texturing enabled for the drawing that follows. The test has to
    // switch it off itself.
    glDisable(GL_TEXTURE_2D);

    p->SetTextureMap(9);
    ::testing::internal::CaptureStderr();
    // An unknown mode still binds the texture and returns true. The message appears once, although
    // Draw goes through the mapping again.
    EXPECT_TRUE(p->SetTextureMapping());
    p->Draw();
    std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported, "Error: SetTextureMapping, Unknown Texture Mapping Technique\n");
    glDisable(GL_TEXTURE_2D);

    p->SetTextureIndex(7);
    ::testing::internal::CaptureStderr();
    // An empty palette slot is no error to report: the call returns false, prints nothing and
    // leaves texturing off.
    EXPECT_FALSE(p->SetTextureMapping());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    frame.Root()->DeleteObject(p.get());

    GLPolygon noFrame;
    noFrame.SetTextureIndex(0);
    EXPECT_FALSE(noFrame.SetTextureMapping());
}

TEST_F(GLPolygonDrawTest, DrawingRestoresWhatItChanged)
{
    auto p = Square(50, 50, 50);
    p->SetPolygonOffset(4);
    p->SetDynamicRotation(0, 0, 30);
    p->SetAlphaMode(ALPHA_MODE_OPAQUE);
    p->SetLineWidth(3);
    p->SetAntiAlias(true);
    // The settings above touch the matrix stack, polygon offset, blending, line width and
    // smoothing. All of them are GL state shared with whatever is drawn next, so each must be back
    // at its earlier value afterwards. Blending is on here because the fixture enabled it,
    // although the polygon is opaque.
    p->Draw();
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    GLfloat units = 1;
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(units, 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1);
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    EXPECT_NEAR(m[12], 0, 1e-6);

    p->SetVisible(false);
    context->ResetPixelSpace();
    p->Draw();
    // The pixel lies on the square's lower edge, which the outline of a visible polygon would have
    // coloured.
    EXPECT_EQ(Pixel(75, 50), (Rgba{0, 0, 0, 255}));
}
