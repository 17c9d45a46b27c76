/*
 * Checks how lists of polygon contours become groups of triangle primitives, and how those
 * primitives behave and draw. Most tests put contours into a Tessellation helper, call its Run and
 * measure the area of the result, since the way GLU divides a shape is not fixed. Others call the
 * tessellator's callbacks directly to reach blending, full stores and error texts. The callbacks
 * work on state kept between calls, so a test that feeds them vertices by hand first starts a
 * tessellation to reset it.
 */
#include "captured_reports.h"
#include "display_frame.h"
#include "gl_test.h"
#include "glpolygon.h"
#include "glpolygon_glyph.h"
#include "group.h"
#include "tessellation.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Owns the contours and the result of one tessellation.
class Tessellation {
public:
    ~Tessellation()
    {
        // The result goes first, while the contours it was made from still exist.
        DeleteResult();
        for (DisplayObject* object : owned)
            delete object;
    }

    // Only creates the contour and takes charge of deleting it; the caller still has to insert it
    // into a group. The location is separate from the points and stays zero unless given.
    GLPolygon* Contour(std::vector<Vertex> points, Vertex location = Vertex())
    {
        auto* polygon = new GLPolygon(static_cast<int>(points.size()), points.data(), location);
        owned.push_back(polygon);
        return polygon;
    }
    Group* NewGroup()
    {
        auto* group = new Group(false);
        owned.push_back(group);
        return group;
    }
    // Can be called repeatedly: the previous result is deleted first, so pointers taken from it
    // are no longer valid. The returned group stays owned by this object.
    Group* Run()
    {
        DeleteResult();
        result = TessellateObjectList(&contours);
        return result;
    }
    void DeleteResult()
    {
        if (!result)
            return;
        // The pointers are collected before the group goes, because its list cannot be walked
        // afterwards. Deleting the group does not delete the primitives, so they are deleted one
        // by one.
        std::vector<DisplayObject*> glyphs;
        for (kvr::ListItem* item = result->Head(); item; item = item->Next())
            glyphs.push_back(ObjectList::ObjectOf(item));
        delete result;
        for (DisplayObject* glyph : glyphs)
            delete glyph;
        // Makes a second call do nothing, so a test can delete the result early and the destructor
        // still works.
        result = nullptr;
    }
    // Needs a result that is not null, so tests assert on Run first. An object of another class
    // shows up as a null entry instead of being left out.
    std::vector<GLPolygonGlyph*> Glyphs() const
    {
        std::vector<GLPolygonGlyph*> glyphs;
        for (kvr::ListItem* item = result->Head(); item; item = item->Next())
            glyphs.push_back(dynamic_cast<GLPolygonGlyph*>(ObjectList::ObjectOf(item)));
        return glyphs;
    }

    Group contours{false};
    Group* result = nullptr;

private:
    std::vector<DisplayObject*> owned;
};

// A stand-in with the type code of text.
class TextLike : public GLPolygon {
public:
    int TypeCode() const override { return OBJECT_TYPE_TEXT; }
};

// The corners run counterclockwise with y pointing up. Swapping the second and the fourth reverses
// the direction but keeps the starting corner, which is how a test makes a hole.
std::vector<Vertex> Square(float x, float y, float side, bool counterClockwise = true)
{
    std::vector<Vertex> v = {Vertex(x, y, 0), Vertex(x + side, y, 0), Vertex(x + side, y + side, 0),
                             Vertex(x, y + side, 0)};
    if (!counterClockwise)
        std::swap(v[1], v[3]);
    return v;
}

// Half the absolute cross product of two sides, so the direction of the triangle does not matter.
double TriangleArea(const Vertex& a, const Vertex& b, const Vertex& c)
{
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
}

// The area the glyphs' triangles cover.
double CoveredArea(const std::vector<GLPolygonGlyph*>& glyphs)
{
    // Adds up every triangle, so overlapping ones count twice. A total equal to the shape's area
    // thus speaks against both gaps and overlaps.
    double area = 0.0;
    for (const GLPolygonGlyph* glyph : glyphs) {
        const Vertex* v = glyph->Vertices();
        const int n = glyph->VertexCount();
        switch (glyph->PrimitiveMode()) {
        case GL_TRIANGLES:
            // Three records to a triangle; the condition leaves out an incomplete one at the end.
            for (int i = 0; i + 2 < n; i += 3)
                area += TriangleArea(v[i], v[i + 1], v[i + 2]);
            break;
        case GL_TRIANGLE_FAN:
            // Every triangle shares the first vertex, so n records give n - 2 triangles.
            for (int i = 1; i + 1 < n; ++i)
                area += TriangleArea(v[0], v[i], v[i + 1]);
            break;
        case GL_TRIANGLE_STRIP:
            // Each record from the third on forms a triangle with the two before it. Their
            // direction alternates, which the absolute area ignores.
            for (int i = 0; i + 2 < n; ++i)
                area += TriangleArea(v[i], v[i + 1], v[i + 2]);
            break;
        default: ADD_FAILURE() << "primitive " << glyph->PrimitiveMode();
        }
    }
    return area;
}

TEST(Tessellation, ANullListGivesNullWithoutAReport)
{
    Group* result = nullptr;
    EXPECT_EQ(Reported([&] { result = TessellateObjectList(nullptr); }), "");
    EXPECT_EQ(result, nullptr);
}

TEST(Tessellation, AnEmptyListOrOnlyTextGivesAnEmptyNamedGroup)
{
    Tessellation t;
    ASSERT_NE(t.Run(), nullptr);
    EXPECT_EQ(t.result->Count(), 0);
    EXPECT_EQ(t.result->InstanceName()[0], 'D');

    TextLike text;
    const std::vector<Vertex> square = Square(0, 0, 10);
    // The text object gets a real square, so an empty result can only be due to its type code and
    // not to missing geometry.
    text.SetVertices(4, square.data());
    t.contours.InsertObject(&text);
    ASSERT_NE(t.Run(), nullptr);
    EXPECT_EQ(t.result->Count(), 0);
}

TEST(Tessellation, ContoursAreFedAtTheirObjectsLocationsThroughNestedGroups)
{
    Tessellation t;
    Group* outer = t.NewGroup();
    Group* inner = t.NewGroup();
    // With the location (10, 20) added, the corners span x from 1 + 10 = 11 to 5 + 10 = 15 and y
    // from 2 + 20 = 22 to 6 + 20 = 26. Adding the outer group's location as well would put them
    // past 100.
    inner->InsertObject(t.Contour({Vertex(1, 2, 0), Vertex(5, 2, 0), Vertex(1, 6, 0)}, Vertex(10, 20, 0)));
    outer->InsertObject(inner);
    outer->SetLocationOnly(Vertex(100, 100, 0)); // a group's own location is not added
    t.contours.InsertObject(outer);

    ASSERT_NE(t.Run(), nullptr);
    std::vector<GLPolygonGlyph*> glyphs = t.Glyphs();
    ASSERT_EQ(glyphs.size(), 1u);
    ASSERT_EQ(glyphs[0]->VertexCount(), 3);
    // Compares the bounding box, because the order in which the tessellator returns the corners is
    // its own choice.
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (int i = 0; i < 3; ++i) {
        lo[0] = std::min(lo[0], glyphs[0]->Vertices()[i].x);
        lo[1] = std::min(lo[1], glyphs[0]->Vertices()[i].y);
        hi[0] = std::max(hi[0], glyphs[0]->Vertices()[i].x);
        hi[1] = std::max(hi[1], glyphs[0]->Vertices()[i].y);
    }
    EXPECT_FLOAT_EQ(lo[0], 11);
    EXPECT_FLOAT_EQ(lo[1], 22);
    EXPECT_FLOAT_EQ(hi[0], 15);
    EXPECT_FLOAT_EQ(hi[1], 26);
    // Half of a 4 by 4 square: the location moves the triangle but must not change its area.
    EXPECT_NEAR(CoveredArea(glyphs), 8.0, 1e-4);
}

TEST(Tessellation, FillsByTheNonZeroWindingRule)
{
    // The overlapping squares cover 100 + 100 - 25 = 175, where an even-odd rule would leave the
    // overlap out and give 150. In the hole the windings cancel, 1 - 1 = 0, so 100 - 16 = 84
    // remains. The inner square wound the same way has winding 2, still not zero, so all 100 is
    // filled.
    struct {
        const char* name;
        std::vector<std::vector<Vertex>> contours;
        double area;
    } cases[] = {
        {"two overlapping squares, same direction", {Square(0, 0, 10), Square(5, 5, 10)}, 175.0},
        {"a hole wound the other way", {Square(0, 0, 10), Square(3, 3, 4, false)}, 84.0},
        {"an inner square wound the same way", {Square(0, 0, 10), Square(3, 3, 4)}, 100.0},
    };
    for (const auto& c : cases) {
        Tessellation t;
        for (const auto& contour : c.contours)
            t.contours.InsertObject(t.Contour(contour));
        ASSERT_NE(t.Run(), nullptr) << c.name;
        EXPECT_NEAR(CoveredArea(t.Glyphs()), c.area, 1e-3) << c.name;
    }
}

TEST(Tessellation, ContoursOfFewerThanThreePointsAreSkipped)
{
    Tessellation t;
    t.contours.InsertObject(t.Contour({}));
    t.contours.InsertObject(t.Contour({Vertex(0, 0, 0)}));
    // This segment reaches far outside the square below, and the area must still be exactly that
    // of the square.
    t.contours.InsertObject(t.Contour({Vertex(0, 0, 0), Vertex(50, 50, 0)}));
    t.contours.InsertObject(t.Contour(Square(0, 0, 10)));
    EXPECT_EQ(Reported([&] { t.Run(); }), "");
    EXPECT_NEAR(CoveredArea(t.Glyphs()), 100.0, 1e-4);
}

TEST(Tessellation, GlyphsTakeTheSourcesDisplayAttributesButNotItsTexture)
{
    // Declared before the helper so that it is destroyed after it; the source and the glyphs refer
    // to it as their parent.
    DisplayFrame frame("glyphs", 100, 100);
    Tessellation t;
    std::vector<Vertex> square = Square(0, 0, 10);
    // The source's vertices get the colour 7 so that the 255 expected in the glyphs' vertices
    // shows that vertex colours are not carried over. The object's own colour, set further down,
    // is.
    for (Vertex& v : square)
        v.r = v.g = v.b = 7;
    GLPolygon* source = t.Contour(square);
    source->Parent(&frame);
    source->SetAlphaMode(ALPHA_MODE_2_LEVEL);
    source->SetAntiAlias(true);
    source->SetDepthTest(true);
    source->SetLineWidth(3.5f);
    source->SetPolygonEnd(POLY_OPEN);
    source->SetPolygonMode(POLY_MODE_FILL_AND_OUTLINE);
    source->SetProtectionMode(PRIVATE);
    source->SetShading(GOURAUD);
    source->SetTextureMap(TEXTURE_MAP_BLEND);
    source->SetTextureBlendColor(9, 8, 7, 6);
    source->SetVisible(false);
    source->SetTextureMagFilter(TEXTURE_FILTER_NEAREST);
    source->SetTextureMinFilter(TEXTURE_FILTER_NEAREST);
    source->SetTextureRepeat(0);
    source->SetColor(1, 2, 3, 4);
    source->SetTextureIndex(3);
    source->SetLineStipplePattern(0x0F0F);
    t.contours.InsertObject(source);

    ASSERT_NE(t.Run(), nullptr);
    ASSERT_FALSE(t.Glyphs().empty());
    // A result may consist of several primitives, and each must carry the full set of attributes.
    // That is also why the list is first checked not to be empty.
    for (GLPolygonGlyph* glyph : t.Glyphs()) {
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->TypeCode(), 9);
        EXPECT_STREQ(glyph->ClassName(), "GLPolygonGlyph");
        EXPECT_STREQ(glyph->HeaderFileName(), "glpolygon_glyph.h");
        // A glyph's location is its first vertex, not the location of the source.
        EXPECT_EQ(glyph->Location().x, glyph->Vertices()[0].x);
        EXPECT_EQ(glyph->Location().y, glyph->Vertices()[0].y);
        for (int i = 0; i < glyph->VertexCount(); ++i)
            EXPECT_EQ(glyph->Vertices()[i].r, 255);
        EXPECT_EQ(glyph->ParentGroup(), t.result);
        EXPECT_EQ(glyph->Parent(), &frame);
        EXPECT_EQ(glyph->AlphaMode(), ALPHA_MODE_2_LEVEL);
        EXPECT_EQ(glyph->AntiAlias(), 1);
        EXPECT_EQ(glyph->DepthTest(), 1);
        EXPECT_EQ(glyph->LineWidth(), 3.5f);
        EXPECT_EQ(glyph->PolygonEnd(), POLY_OPEN);
        EXPECT_EQ(glyph->PolygonMode(), POLY_MODE_FILL_AND_OUTLINE);
        EXPECT_EQ(glyph->ProtectionMode(), PRIVATE);
        EXPECT_EQ(glyph->Shading(), GOURAUD);
        EXPECT_EQ(glyph->TextureMap(), TEXTURE_MAP_BLEND);
        uint8_t rgba[4];
        glyph->GetTextureBlendColor(rgba);
        EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2], rgba[3]}), (std::vector<int>{9, 8, 7, 6}));
        EXPECT_EQ(glyph->Visible(), 0);
        EXPECT_EQ(glyph->TextureMagFilter(), TEXTURE_FILTER_NEAREST);
        EXPECT_EQ(glyph->TextureMinFilter(), TEXTURE_FILTER_NEAREST);
        EXPECT_EQ(glyph->TextureRepeat(), 0);
        glyph->GetColor(rgba);
        EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2], rgba[3]}), (std::vector<int>{1, 2, 3, 4}));
        // The source has texture index 3, but the glyph has -1. The filter, repeat and blend
        // settings are still copied, so the index is the one texture setting checked here that
        // stays behind.
        EXPECT_EQ(glyph->TextureIndex(), -1);
        // The source's pattern 0x0F0F is not taken over either; the glyph keeps a solid line.
        EXPECT_EQ(glyph->LineStipplePattern(), 0xFFFF);
    }
    // The glyphs are deleted and the source is detached from the frame before the helper deletes
    // the source.
    t.DeleteResult();
    source->Parent(nullptr);
}

TEST(Tessellation, AnIntersectionVertexPrefersATexturedSourceAndBlendsColours)
{
    GLPolygon plain, textured;
    textured.SetTextureIndex(2);
    // After the position come red, green, blue, alpha and the source object. All three positions
    // are zero, so the new vertex can only get its place from the separate coordinates.
    TessVertex a = {0, 0, 0, 0, 100, 0, 255, &plain};
    TessVertex b = {0, 0, 0, 200, 0, 40, 255, &textured};
    TessVertex c = {0, 0, 0, 100, 100, 100, 0, &plain};
    const GLdouble where[3] = {1, 2, 3};
    // Colours are weighted sums: in the first row red is 0.25 x 0 + 0.75 x 200 = 150 and green
    // 0.25 x 100 = 25. In the fourth row the last vertex has no third before it, so it adds
    // nothing to the colour, red being 0.5 x 100 = 50, yet its textured source is still chosen.
    // The last row uses all four: 0.25 x (100 + 200) = 75.
    struct {
        void* data[4];
        float weight[4];
        DisplayObject* source;
        double r, g, a;
    } cases[] = {
        {{&a, &b, nullptr, nullptr}, {0.25f, 0.75f, 0, 0}, &textured, 150, 25, 255},
        {{&b, &a, nullptr, nullptr}, {0.5f, 0.5f, 0, 0}, &textured, 100, 50, 255},
        {{&a, &c, nullptr, nullptr}, {0.5f, 0.5f, 0, 0}, &plain, 50, 100, 127.5},
        // The fourth vertex counts only with the third.
        {{&a, &c, nullptr, &b}, {0.5f, 0.5f, 0, 1.0f}, &textured, 50, 100, 127.5},
        {{&a, &c, &a, &b}, {0.25f, 0.25f, 0.25f, 0.25f}, &textured, 75, 75, 191.25},
    };
    for (const auto& k : cases) {
        void* out = nullptr;
        // Called directly with chosen weights, because the weights of a real intersection are
        // decided by GLU. The casts only fit the callback's parameter types.
        TessCombineCallback(where, const_cast<void**>(k.data), k.weight, &out);
        ASSERT_NE(out, nullptr);
        const TessVertex* made = static_cast<TessVertex*>(out);
        EXPECT_EQ(made->source, k.source);
        EXPECT_DOUBLE_EQ(made->x, 1);
        EXPECT_DOUBLE_EQ(made->z, 3);
        EXPECT_DOUBLE_EQ(made->r, k.r);
        EXPECT_DOUBLE_EQ(made->g, k.g);
        EXPECT_DOUBLE_EQ(made->a, k.a);
    }
}

TEST(Tessellation, VertexRecordsTruncateColoursToTheirLowByte)
{
    // The fraction is dropped first and then the low byte is kept: 300.7 becomes 300 and 300 - 256
    // = 44, while -1.5 becomes -1, whose low byte is 255. Nothing is clamped, so 256 turns into 0.
    struct {
        double in;
        int out;
    } cases[] = {{0, 0}, {255.9, 255}, {128.5, 128}, {300.7, 44}, {-1.5, 255}, {256, 0}};
    for (const auto& c : cases) {
        Vertex v;
        // The coordinates are exact in single precision, so they can be compared for equality
        // after the conversion from double.
        TessMakeVertexRecord({1.5, -2.25, 3, c.in, c.in, c.in, c.in, nullptr}, &v);
        EXPECT_EQ(v.r, c.out) << c.in;
        EXPECT_EQ(v.a, c.out) << c.in;
        EXPECT_EQ(v.x, 1.5f);
        EXPECT_EQ(v.y, -2.25f);
        EXPECT_EQ(v.z, 3.0f);
    }
}

TEST(Tessellation, AFullInputStoreIsReportedOncePerTessellation)
{
    Tessellation t;
    std::vector<Vertex> circle;
    // One contour with more points than the store takes. Its full area would be close to pi x 100
    // x 100, about 31416.
    for (int i = 0; i < 2001; ++i)
        circle.push_back(Vertex(static_cast<float>(100 * std::cos(i * 2 * M_PI / 2001)),
                                static_cast<float>(100 * std::sin(i * 2 * M_PI / 2001)), 0));
    // The walk leaves the nested group when the store is full and goes on
    // with the squares, which meet the same full store.
    Group* nested = t.NewGroup();
    nested->InsertObject(t.Contour(circle));
    t.contours.InsertObject(nested);
    t.contours.InsertObject(t.Contour(Square(300, 0, 10)));
    t.contours.InsertObject(t.Contour(Square(400, 0, 10)));
    // Three contours meet the full store, but a single line is reported.
    EXPECT_EQ(Reported([&] { t.Run(); }), "Error: Error: Maximum number of vertices reached during tessellation.\n");
    ASSERT_NE(t.result, nullptr);
    // Losing the last points cuts only a thin slice off the circle, so most of its 31416 must
    // still be covered. Had the tessellation been given up, the area would be 0.
    EXPECT_GT(CoveredArea(t.Glyphs()), 30000.0) << "the tessellation ran on what was fed";
    // The next tessellation reports again.
    EXPECT_EQ(Reported([&] { t.Run(); }), "Error: Error: Maximum number of vertices reached during tessellation.\n");
}

TEST(Tessellation, AFullOutputStoreIsReportedOncePerTessellation)
{
    Tessellation t;
    // The contours are still empty, so this produces no primitives of its own.
    t.Run(); // starts a fresh tessellation state
    TessVertex v = {0, 0, 0, 255, 255, 255, 255, nullptr};
    EXPECT_EQ(Reported([&] {
                  // The surplus of five means that several calls find the store full, which is
                  // what shows that the report is not repeated.
                  for (int i = 0; i < kTessStoreSize + 5; ++i)
                      TessVertexCallback(&v);
              }),
              "Error: Error: Maximum number of vertices reached during tessellation.\n");
    TessEndCallback();
}

TEST(Tessellation, ErrorsNameGlusTextWhenThereIsOne)
{
    // The expected text is asked of GLU at run time, so the test does not depend on the library's
    // wording.
    const std::string text = reinterpret_cast<const char*>(gluErrorString(GLU_TESS_MISSING_END_CONTOUR));
    EXPECT_EQ(Reported([] { TessErrorCallback(GLU_TESS_MISSING_END_CONTOUR); }),
              "Error: Tesselation error: " + text + "\n");
    // Checks the premise that GLU has no text for this code; the message must then do without one,
    // since a null string cannot be appended.
    ASSERT_EQ(gluErrorString(0xDEAD), nullptr);
    EXPECT_EQ(Reported([] { TessErrorCallback(0xDEAD); }), "Error: Tesselation error\n");
}

TEST(GLPolygonGlyph, IsNeverCopiedOrEdited)
{
    const Vertex records[3] = {Vertex(1, 2, 0), Vertex(5, 2, 0), Vertex(1, 6, 0)};
    GLPolygonGlyph glyph(3, records);
    GLPolygonGlyph other(3, records);
    // The colour 9 differs from the glyph's own, so a CopyProperties that did copy would show in
    // the check of the red byte.
    other.SetColor(9, 9, 9, 9);
    // Code that clones display objects in general has to expect null from this class.
    EXPECT_EQ(glyph.Clone(true), nullptr);
    glyph.MoveVertex(1, 50, 50);
    glyph.CopyProperties(&other, true);
    EXPECT_EQ(glyph.Vertices()[0].x, 1.0f);
    EXPECT_EQ(glyph.Vertices()[0].y, 2.0f);
    uint8_t rgba[4];
    glyph.GetColor(rgba);
    EXPECT_EQ(rgba[0], 0);
    // Both glyphs were built from the same records, so their names must come from something other
    // than their contents.
    EXPECT_STRNE(glyph.InstanceName(), other.InstanceName());
}

// Adds nothing to GlTest; it gives the drawing test a GL context under a name of its own.
class GlyphPrimitiveDrawTest : public GlTest {};

TEST_F(GlyphPrimitiveDrawTest, DrawsItsPrimitiveInTheCurrentStateAndNothingWithoutRecords)
{
    const Vertex records[3] = {Vertex(10, 10, 0), Vertex(100, 10, 0), Vertex(10, 100, 0)};
    GLPolygonGlyph triangle(3, records);
    triangle.SetPrimitiveMode(GL_TRIANGLES);
    // Green and invisible are both set against the red triangle expected below, so either of them
    // taking effect would change the pixel.
    triangle.SetColor(0, 255, 0, 255); // not used: the caller's colour holds
    triangle.SetVisible(false);        // not tested either
    glColor4ub(255, 0, 0, 255);
    triangle.Draw();
    glFinish();
    EXPECT_EQ(Pixel(20, 20), (Rgba{255, 0, 0, 255}));
    // The slanted side runs from (100, 10) to (10, 100), where x + y = 110. The point (20, 20)
    // with sum 40 is inside, and (90, 90) with 180 is outside although it is within the bounding
    // box.
    EXPECT_EQ(Pixel(90, 90), (Rgba{0, 0, 0, 255}));

    // Without records: no glBegin, which inside our own begin/end would be an error.
    GLPolygonGlyph empty(0, nullptr);
    // A count of 3 with no records behind it: drawing must not follow the null pointer.
    GLPolygonGlyph none(3, nullptr);
    EXPECT_EQ(empty.VertexCount(), 0);
    // An empty glBegin/glEnd pair would leave no trace in the pixels. Inside an open pair, though,
    // a second glBegin raises GL_INVALID_OPERATION, which glGetError can report once the pair is
    // closed.
    glBegin(GL_POINTS);
    empty.Draw();
    none.Draw();
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
