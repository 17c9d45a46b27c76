// Glyphs drawn in batches: the same pixels as their primitives drawn one by
// one, in as few glBegin/glEnd pairs as the primitives allow.
#include "gl_test.h"
#include "glpolygon_glyph.h"
#include "group.h"
#include "text_fonts.h"
#include "truetype_font_reference.h"

#include <GL/gl.h>
#include <dlfcn.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// The glBegin calls of this program, counted by the wrapper below.
int glBeginCalls = 0;

// Returns null when the font cannot be had, so callers assert on it. Each font obtained here is
// given back with ReleaseFont.
TrueTypeFontReference* Font(const char* name, int size, float precision)
{
    // Starts zeroed, so the fields that are not set below hold zero rather than leftovers from the
    // stack.
    FontRequest request{};
    std::strncpy(request.name, name, kMaxFontName);
    request.size = size;
    request.precision = precision;
    return DejaVuFonts()->GetFont(&request);
}

// Each primitive drawn by itself, as a glyph was drawn before batching.
float DrawOneByOne(TrueTypeFontReference& font, char c, float x, float y)
{
    font.CharacterWidth(c); // builds the glyph
    const Group* glyph = font.Font()->Glyph(static_cast<unsigned char>(c));
    // The primitives hold coordinates relative to the glyph, so the matrix carries the pen
    // position. The opposite translation after the loop restores it for the next character.
    glTranslatef(x, y, 0);
    for (kvr::ListItem* item = glyph->Head(); item; item = item->Next())
        ObjectList::ObjectOf(item)->Draw();
    glTranslatef(-x, -y, 0);
    return static_cast<float>(font.CharacterWidth(c));
}

class GlyphBatchTest : public GlTest {
protected:
    // Every printable character at a fraction of a pixel off the grid, lines
    // wrapping in the window, one way or the other.
    std::vector<uint8_t> DrawAll(TrueTypeFontReference& font, bool oneByOne)
    {
        context->ResetPixelSpace({0, 0, 0, 255});
        glColor4ub(255, 255, 255, 255);
        // Window y grows upwards, so the first line starts one font height below the top edge and
        // later lines subtract from y.
        float x = 0.3f, y = static_cast<float>(kHeight) - font.Font()->Height();
        for (int c = 33; c < 127; ++c) {
            // The advance is asked for here in both ways of drawing, so the two runs wrap at the
            // same characters and place each glyph at the same spot.
            const float advance = static_cast<float>(font.CharacterWidth(static_cast<char>(c)));
            if (x + advance > kWidth) {
                x = 0.3f;
                y -= font.Font()->Height() + 0.37f;
            }
            if (oneByOne)
                DrawOneByOne(font, static_cast<char>(c), x, y);
            else
                font.DrawCharacter(static_cast<char>(c), x, y, 0);
            x += advance + 0.41f;
        }
        // Drawing has to be complete before the pixels are read back.
        glFinish();
        return context->ReadRgba();
    }
};

// Counts the pixels whose red byte, the first of each four, is not zero. Red is enough because the
// text is white on black.
int Lit(const std::vector<uint8_t>& rgba)
{
    int lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        lit += rgba[i] != 0;
    return lit;
}

} // namespace

// A definition in the program itself takes precedence over the library's when the dynamic linker
// binds the symbol, so calls made by the font code are counted as well. It needs C linkage to
// carry the same symbol name.
extern "C" void GLAPIENTRY glBegin(GLenum mode)
{
    using Begin = void(GLAPIENTRY*)(GLenum);
    // RTLD_NEXT finds the next definition after this one, the library's own; calling glBegin by
    // name would recurse for ever. The static keeps the lookup to the first call.
    static const Begin real = reinterpret_cast<Begin>(dlsym(RTLD_NEXT, "glBegin"));
    ++glBeginCalls;
    real(mode);
}

TEST_F(GlyphBatchTest, BatchesDrawThePixelsOfTheirPrimitives)
{
    struct Case {
        const char* font;
        int size;
        float precision;
        GLenum polygonMode;
        bool cullBackFaces; // the tessellator's triangles face the viewer: a turned one would go
    } cases[] = {
        {kSansName, 18, 5.0f, GL_FILL, false}, {kSansName, 9, 0.4f, GL_FILL, false},
        {kMonoName, 24, 1.0f, GL_FILL, false}, {kSansName, 36, 2.0f, GL_LINE, false},
        {kMonoName, 12, 5.0f, GL_LINE, false}, {kSansName, 18, 5.0f, GL_POINT, false},
        {kSansName, 18, 0.5f, GL_FILL, true},  {kSansName, 36, 2.0f, GL_LINE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.size) + " " + std::to_string(c.polygonMode) +
                     (c.cullBackFaces ? " culling" : ""));
        TrueTypeFontReference* font = Font(c.font, c.size, c.precision);
        ASSERT_NE(font, nullptr);
        glPolygonMode(GL_FRONT_AND_BACK, c.polygonMode);
        if (c.cullBackFaces)
            glEnable(GL_CULL_FACE);
        // Both pictures are drawn under the same polygon mode and culling, so a difference can
        // only come from the way the glyphs are drawn.
        const std::vector<uint8_t> before = DrawAll(*font, true);
        const std::vector<uint8_t> batched = DrawAll(*font, false);
        // The state is restored before the checks, so the next case starts with filled polygons
        // and no culling.
        glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // Two black pictures would also be equal; this makes sure that there was text to compare.
        EXPECT_GT(Lit(before), 500);
        EXPECT_TRUE(before == batched) << "the batched glyphs differ in their pixels";
        DejaVuFonts()->ReleaseFont(font);
    }
}

TEST_F(GlyphBatchTest, AGlyphOfTrianglesFansAndStripsIsOneBatch)
{
    TrueTypeFontReference* font = Font(kSansName, 18, 0.5f);
    ASSERT_NE(font, nullptr);
    std::set<int> modes;
    int primitives = 0;
    for (int c = 33; c < 127; ++c) {
        // Asking for the width builds the glyph, which must happen before its group is read. It
        // also means that nothing is left to build when the calls are counted below.
        font->CharacterWidth(static_cast<char>(c));
        const Group* glyph = font->Font()->Glyph(static_cast<unsigned char>(c));
        for (kvr::ListItem* item = glyph->Head(); item; item = item->Next()) {
            // The static cast holds only while a glyph's group contains nothing but GLPolygonGlyph
            // objects.
            modes.insert(static_cast<GLPolygonGlyph*>(ObjectList::ObjectOf(item))->PrimitiveMode());
            ++primitives;
        }
    }
    // Shows that the characters really mix all three modes; with triangles alone, one batch for
    // each glyph would prove much less.
    EXPECT_EQ(modes, (std::set<int>{GL_TRIANGLES, GL_TRIANGLE_FAN, GL_TRIANGLE_STRIP}));

    // The counter runs for the whole program, so only the difference from this point is
    // meaningful.
    const int before = glBeginCalls;
    for (int c = 33; c < 127; ++c)
        font->DrawCharacter(static_cast<char>(c), 10, 10, 0);
    // Characters 33 to 126 are 127 - 33 = 94 glyphs, each allowed a single glBegin.
    EXPECT_EQ(glBeginCalls - before, 127 - 33) << "for " << primitives << " primitives";
    DejaVuFonts()->ReleaseFont(font);
}

TEST_F(GlyphBatchTest, OtherObjectsAmongThePrimitivesDrawThemselvesBetweenBatches)
{
    const Vertex triangle[3] = {Vertex(10, 10, 0), Vertex(60, 10, 0), Vertex(10, 60, 0)};
    const Vertex square[4] = {Vertex(100, 100, 0), Vertex(150, 100, 0), Vertex(150, 150, 0), Vertex(100, 150, 0)};
    GLPolygonGlyph first(3, triangle), loop(4, square), last(3, triangle);
    first.SetPrimitiveMode(GL_TRIANGLES);
    loop.SetPrimitiveMode(GL_LINE_LOOP);
    last.SetPrimitiveMode(GL_TRIANGLE_FAN);
    ObjectList list;
    list.Append(&first);
    list.Append(&loop);
    list.Append(&last);

    context->ResetPixelSpace({0, 0, 0, 255});
    glColor4ub(255, 255, 255, 255);
    const int before = glBeginCalls;
    DrawGlyphPrimitives(list);
    glFinish();
    // One batch for the triangle, the loop's own call, and one batch for the fan. Joining the
    // first and the last would change the order in which the objects are drawn.
    EXPECT_EQ(glBeginCalls - before, 3);
    EXPECT_EQ(Pixel(20, 20).r, 255);
    // The edge at x = 150 lies exactly between pixels 149 and 150, so either one may be lit.
    EXPECT_TRUE(Pixel(149, 125).r == 255 || Pixel(150, 125).r == 255) << "the loop's right side";
    // The middle stays black because a line loop is an outline; a square turned into triangles
    // would fill it.
    EXPECT_EQ(Pixel(125, 125).r, 0);
    // The links are taken out one by one while the three objects, which live on the stack, still
    // exist.
    while (list.Head())
        list.Remove(list.Head());
}
