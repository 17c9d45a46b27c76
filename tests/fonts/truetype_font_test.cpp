/*
 * Opens font files through TrueTypeFont, builds glyphs from them and compares names, metrics and
 * advances with values that reference helpers read from the same files. A font is constructed on
 * an engine, then initialised with a size and a precision, and only then can its glyphs be built
 * and looked up by character code. Failures come back as report texts, which the tests capture and
 * compare word for word. The flattening tests need no font file: they pass hand-made outlines and
 * curves to static functions and check the points written. One test draws a glyph and reads pixels
 * back.
 */
#include "captured_reports.h"
#include "font_files.h"
#include "freetype2_reference.h"
#include "gl_test.h"
#include "glpolygon_glyph.h"
#include "group.h"
#include "truetype_font.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kSans = DejaVuPath("DejaVuSans.ttf");
const std::string kMono = DejaVuPath("DejaVuSansMono.ttf");

// Ties the engine to a scope. It has to be declared before the fonts made on it, so that it is
// destroyed after them.
struct Engine {
    Engine() { TT_Init_FreeType(&engine); }
    ~Engine() { TT_Done_FreeType(engine); }
    TT_Engine engine;
};

class TrueTypeFontTest : public ::testing::Test {
protected:
    // Hands back the font even when opening or initialising failed; the caller tells by
    // IsInitialized() and by the captured reports.
    std::unique_ptr<TrueTypeFont> Open(const std::string& path, int size = 18, float precision = 5.0f)
    {
        auto font = std::make_unique<TrueTypeFont>(&engine.engine, path.c_str());
        font->Initialize(size, precision);
        return font;
    }
    Engine engine;
};

// Turns a getter that fills a caller's buffer into one that returns a string. The buffer starts
// uninitialised, so the getter must write a terminator even when it has no name to give.
std::string Name(const TrueTypeFont& font, void (TrueTypeFont::*getter)(char*) const)
{
    char out[128];
    (font.*getter)(out);
    return out;
}

// Calls f(glyph) for every primitive of a glyph group.
template <typename F>
void EachPrimitive(Group* glyph, F f)
{
    // Next() is read after f has run, so f may look at or draw the object but must not remove it
    // from the group.
    for (kvr::ListItem* item = glyph->Head(); item; item = item->Next())
        f(ObjectList::ObjectOf(item));
}

TEST_F(TrueTypeFontTest, MissingAndNonFontFilesReportWithThe1xErrorNamesAndStayEmpty)
{
    ScratchDirectory folder;
    WriteText(folder.File("notes.ttf"), "not a font");
    std::vector<uint8_t> font = ReadBytes(kSans);
    // In the head table the units per EM follow four 32-bit fields and one 16-bit field, 4 * 4 + 2
    // = 18 bytes in. The rest of the sound font is left as it was, so the zero is what gets it
    // refused.
    PutU16(font, TableOffset(font, "head") + 18, 0); // units per EM 0
    WriteBytes(folder.File("em0.ttf"), font);
    struct {
        std::string file;
        const char* report;
    } cases[] = {
        {"missing.ttf", "Error: Could not open the Font file.  (TT_Err_Could_Not_Open_File)\n"},
        {"notes.ttf", "Error: Could not open the Font file.  (TT_Err_Invalid_File_Format)\n"},
        {"em0.ttf", "Error: Could not open the Font file.  (TT_Err_Invalid_File_Format)\n"},
    };
    for (const auto& c : cases) {
        // Declared outside the captured call, so the object outlives it and can be questioned
        // after its constructor has reported the failure.
        std::unique_ptr<TrueTypeFont> opened;
        EXPECT_EQ(
            Reported([&] { opened = std::make_unique<TrueTypeFont>(&engine.engine, folder.File(c.file).c_str()); }),
            c.report);
        // The names must read as empty strings and not as whatever the buffer held.
        EXPECT_EQ(Name(*opened, &TrueTypeFont::FullName), "");
        EXPECT_EQ(Name(*opened, &TrueTypeFont::FamilyName), "");
        EXPECT_EQ(Name(*opened, &TrueTypeFont::StyleName), "");
        // Its handles stayed null: initialising fails on them, without a crash.
        EXPECT_EQ(Reported([&] { opened->Initialize(18, 5.0f); }),
                  "Error: Could not create Font instance.  (TT_Err_Invalid_Face_Handle)\n");
        EXPECT_FALSE(opened->IsInitialized());
    }
}

TEST_F(TrueTypeFontTest, NamesAndMetricsAt18PointsComeFromTheTablesAt96Dpi)
{
    std::unique_ptr<TrueTypeFont> font;
    EXPECT_EQ(Reported([&] { font = Open(kSans); }), "");
    ASSERT_TRUE(font->IsInitialized());
    EXPECT_EQ(Name(*font, &TrueTypeFont::FamilyName), "DejaVu Sans");
    EXPECT_EQ(Name(*font, &TrueTypeFont::StyleName), "Book");
    EXPECT_EQ(Name(*font, &TrueTypeFont::FullName), "DejaVu Sans");

    const ReferenceMetrics expected = FontMetrics(kSans, 18);
    // 18 points at 96 dots per inch are 18 * 96 / 72 = 24 pixels per EM. If this fails, the
    // metrics below were taken at another scale.
    EXPECT_EQ(expected.yPpem, 24);
    EXPECT_FLOAT_EQ(font->Height(), expected.height);
    EXPECT_FLOAT_EQ(font->Descender(), expected.descender);
    // Pins the sign: the descender is measured downwards from the baseline as a negative number.
    EXPECT_LT(font->Descender(), 0.0f);
    EXPECT_FLOAT_EQ(font->LineGap(), expected.lineGap);
    EXPECT_FLOAT_EQ(font->MaxAdvance(), expected.maxAdvance);
    EXPECT_FLOAT_EQ(font->StrikeoutSize(), expected.strikeoutSize);
    EXPECT_FLOAT_EQ(font->StrikeoutPosition(), expected.strikeoutPosition);
    EXPECT_EQ(font->MinimumPointSize(), expected.minimumPointSize);
    EXPECT_FLOAT_EQ(font->Precision(), 5.0f);
}

// The size and the precision are refused by different steps with different reports. 1000000 points
// would be 1333333 pixels per EM, and the largest int overflows 32-bit arithmetic as soon as it is
// scaled up, so both have to be refused and not wrapped into a size that looks valid.
TEST_F(TrueTypeFontTest, BadSizesAndPrecisionsFailWithTheirReports)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        int size;
        float precision;
        const char* report;
    } cases[] = {
        {0, 5.0f, "Error: Could not set Font point size.  (TT_Err_Invalid_PPem)\n"},
        {-12, 5.0f, "Error: Could not set Font point size.  (TT_Err_Invalid_PPem)\n"},
        {1000000, 5.0f, "Error: Could not set Font point size.  (TT_Err_Invalid_PPem)\n"},
        {2147483647, 5.0f, "Error: Could not set Font point size.  (TT_Err_Invalid_PPem)\n"},
        {18, 0.0f, "Error: Could not create Font instance.  (TT_Err_Invalid_Argument)\n"},
        {18, -1.0f, "Error: Could not create Font instance.  (TT_Err_Invalid_Argument)\n"},
        {18, nan, "Error: Could not create Font instance.  (TT_Err_Invalid_Argument)\n"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TrueTypeFont> font;
        EXPECT_EQ(Reported([&] { font = Open(kSans, c.size, c.precision); }), c.report) << c.size;
        EXPECT_FALSE(font->IsInitialized());
        // A later, sound initialisation still succeeds.
        font->Initialize(18, 5.0f);
        EXPECT_TRUE(font->IsInitialized());
    }
}

TEST_F(TrueTypeFontTest, TheSpaceHasNoPrimitivesAndItsHintedAdvance)
{
    auto font = Open(kSans);
    font->CreateGlyph(' ');
    ASSERT_NE(font->Glyph(' '), nullptr);
    // The group exists but is empty, so a space can be told from a character not built yet, for
    // which Glyph() gives null.
    EXPECT_EQ(font->Glyph(' ')->Count(), 0);
    // The outline's advance is in 64ths of a pixel, while the font gives whole pixels.
    EXPECT_EQ(font->Advance(' '), GlyphOutline(kSans, 18, ' ', true).advance / 64);
    EXPECT_GT(font->Advance(' '), 0);
}

TEST_F(TrueTypeFontTest, TheGlyphOfOIsMadeOfGlyphPrimitivesInThePlaneZ0)
{
    auto font = Open(kSans);
    font->CreateGlyph('o');
    Group* glyph = font->Glyph('o');
    ASSERT_NE(glyph, nullptr);
    ASSERT_GT(glyph->Count(), 0);
    EachPrimitive(glyph, [](DisplayObject* primitive) {
        // Inside a lambda a failed ASSERT leaves only the lambda, so the walk goes on with the
        // next primitive.
        ASSERT_NE(dynamic_cast<GLPolygonGlyph*>(primitive), nullptr);
        for (int i = 0; i < primitive->VertexCount(); ++i)
            EXPECT_EQ(primitive->Vertices()[i].z, 0.0f);
    });
    EXPECT_EQ(font->Advance('o'), GlyphOutline(kSans, 18, 'o', true).advance / 64);

    // Building it again replaces it.
    font->CreateGlyph('o');
    // The group is fetched again, because the pointer taken before the rebuild may no longer be
    // the cached one.
    EXPECT_GT(font->Glyph('o')->Count(), 0);
}

TEST_F(TrueTypeFontTest, CodesAbove127UseTheirOwnEntries)
{
    auto font = Open(kSans);
    // Where char is signed this value is -23. It has to become 233 again before it is used as an
    // index, or it would point in front of the table.
    const char eAcute = static_cast<char>(0xE9);
    font->CreateGlyph(eAcute);
    ASSERT_NE(font->Glyph(0xE9), nullptr);
    EXPECT_GT(font->Glyph(0xE9)->Count(), 0);
    EXPECT_EQ(font->Advance(0xE9), GlyphOutline(kSans, 18, 0xE9, true).advance / 64);
    // 0xE9 - 0x80 is 0x69, the entry the character would land on if its top bit were lost. It must
    // still be unbuilt.
    EXPECT_EQ(font->Glyph(0xE9 - 0x80), nullptr) << "no entry of a signed code";
}

TEST_F(TrueTypeFontTest, AMonospacedFontAdvancesEveryCharacterAlike)
{
    auto font = Open(kMono);
    for (int c = 32; c < 127; ++c)
        font->CreateGlyph(static_cast<char>(c));
    // Starts at 33, since the space built in the loop above is the width all the others are
    // compared with.
    for (int c = 33; c < 127; ++c)
        EXPECT_EQ(font->Advance(static_cast<unsigned char>(c)), font->Advance(' ')) << char(c);
    EXPECT_GT(font->Advance(' '), 0);
}

TEST_F(TrueTypeFontTest, AGlyphThatCannotBeLoadedIsReportedOnceAndCachedEmpty)
{
    TrueTypeFont font(&engine.engine, kSans.c_str()); // never initialised: no instance
    EXPECT_EQ(Reported([&] { font.CreateGlyph('a'); }),
              "Error: Unable to initialize font glyph.  (TT_Err_Invalid_Instance_Handle)\n");
    // The failed character still gets a group, empty and with advance 0, so text that contains it
    // can be laid out without a null check.
    ASSERT_NE(font.Glyph('a'), nullptr);
    EXPECT_EQ(font.Glyph('a')->Count(), 0);
    EXPECT_EQ(font.Advance('a'), 0);
}

// A report's box runs the event loop, and what it runs may draw the glyph:
// the cache keeps the glyph it has until its successor is built whole.
TEST_F(TrueTypeFontTest, AGlyphIsReplacedOnlyOnceItsSuccessorIsBuilt)
{
    // DejaVu Sans' 8 at 1500 points and precision 0.4 has more outline
    // points than the tessellator holds.
    std::unique_ptr<TrueTypeFont> font = Open(kSans, 1500, 0.4f);
    const std::string report = "Error: Error: Maximum number of vertices reached during tessellation.";
    // The captured form ends in a line break that the text given to the report box does not have,
    // so it is added here and not in the string.
    EXPECT_EQ(Reported([&] { font->CreateGlyph('8'); }), report + "\n");
    Group* first = font->Glyph('8');
    ASSERT_NE(first, nullptr);
    // Running out of vertices ends the build early but keeps what was made so far. The count is
    // remembered to compare the rebuild with.
    const int primitives = first->Count();
    ASSERT_GT(primitives, 0);

    std::vector<std::string> reports;
    Group* cachedMeanwhile = nullptr;
    {
        // The handler runs in the middle of the second CreateGlyph, so what it reads from the
        // cache is what any drawing at that moment would get.
        ReplacedReportBox box([&](const char* text, const char*, const char*, const char*) {
            reports.push_back(text);
            cachedMeanwhile = font->Glyph('8');
            return 0;
        });
        font->CreateGlyph('8');
    }
    EXPECT_EQ(reports, std::vector<std::string>{report});
    // Same pointer as before: the old group is still cached and has not been deleted while its
    // successor is unfinished.
    EXPECT_EQ(cachedMeanwhile, first);
    ASSERT_NE(font->Glyph('8'), nullptr);
    // The same input stops at the same place, so the count matches. The addresses are not
    // compared, as memory of the old group may be handed out again.
    EXPECT_EQ(font->Glyph('8')->Count(), primitives);
}

class GlyphDrawTest : public GlTest {};

TEST_F(GlyphDrawTest, TheCounterOfOStaysEmptyWhileItsRingIsFilled)
{
    // Declared before the font, so the font is destroyed while its engine still exists.
    Engine engine;
    TrueTypeFont font(&engine.engine, kSans.c_str());
    font.Initialize(150, 5.0f); // 200 pixels per EM
    font.CreateGlyph('o');
    Group* glyph = font.Glyph('o');
    ASSERT_NE(glyph, nullptr);

    // Starts with the bounds inside out, so the first vertex sets all four. Measuring the glyph
    // keeps the probes below free of fixed font coordinates.
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    EachPrimitive(glyph, [&](DisplayObject* p) {
        for (int i = 0; i < p->VertexCount(); ++i) {
            lo[0] = std::min(lo[0], p->Vertices()[i].x);
            lo[1] = std::min(lo[1], p->Vertices()[i].y);
            hi[0] = std::max(hi[0], p->Vertices()[i].x);
            hi[1] = std::max(hi[1], p->Vertices()[i].y);
        }
    });
    // Makes sure the letter is big enough for the probes: a point 6 pixels inside the edge should
    // hit the ring, and the middle should be well away from it.
    ASSERT_GT(hi[0] - lo[0], 80.0f);
    ASSERT_GT(hi[1] - lo[1], 80.0f);

    context->ResetPixelSpace({0, 0, 0, 255});
    // Moves the glyph away from the corner of the window. The same 20 and 40 are added to every
    // probe below.
    glTranslatef(20.0f, 40.0f, 0.0f);
    glColor4ub(255, 255, 255, 255);
    EachPrimitive(glyph, [](DisplayObject* p) { p->Draw(); });
    // The drawing has to be complete before pixels are read back.
    glFinish();

    const int midX = 20 + static_cast<int>((lo[0] + hi[0]) / 2);
    const int midY = 40 + static_cast<int>((lo[1] + hi[1]) / 2);
    // The middle lies within the outer contour, so it stays black only if the inner contour is cut
    // out as a hole.
    EXPECT_EQ(Pixel(midX, midY), (Rgba{0, 0, 0, 255})) << "inside the counter";
    EXPECT_EQ(Pixel(20 + static_cast<int>(lo[0]) + 6, midY), (Rgba{255, 255, 255, 255})) << "on the left of the ring";
    EXPECT_EQ(Pixel(20 + static_cast<int>(hi[0]) - 6, midY), (Rgba{255, 255, 255, 255})) << "on the right";
    EXPECT_EQ(Pixel(midX, 40 + static_cast<int>(hi[1]) - 6), (Rgba{255, 255, 255, 255})) << "at the top";
    EXPECT_EQ(Pixel(20 + static_cast<int>(lo[0]) - 4, midY), (Rgba{0, 0, 0, 255})) << "outside";
}

// ---- Flattening ----

std::vector<Vertex> Flattened(const std::vector<std::pair<long, long>>& points, const std::vector<int>& onCurve,
                              float precision = 5.0f)
{
    std::vector<TT_Vector> p;
    // Points are given in whole pixels and stored in 64ths, the unit of TrueType outlines: 10
    // becomes 640.
    for (const auto& xy : points)
        p.push_back({xy.first * 64, xy.second * 64});
    std::vector<TT_Byte> flags(onCurve.begin(), onCurve.end());
    // A contour is described by the index of its last point, so four points give 3. The list must
    // not be empty, as the subtraction would wrap around.
    TT_UShort end = static_cast<TT_UShort>(points.size() - 1);
    TT_Outline outline;
    outline.n_contours = 1;
    outline.n_points = static_cast<TT_UShort>(points.size());
    // The outline only borrows these arrays, so the vectors and `end` must stay alive and
    // unresized until the flattening returns.
    outline.points = p.data();
    outline.flags = flags.data();
    outline.contours = &end;
    // The output is given full room first and cut to the counted points afterwards, because the
    // flattening writes into the array without growing it.
    std::vector<Vertex> out(kFlattenRoom);
    int count = 0;
    TrueTypeFont::FlattenContour(0, &outline, out.data(), &count, precision);
    out.resize(static_cast<size_t>(count));
    return out;
}

void ExpectPoints(const std::vector<Vertex>& got, const std::vector<std::pair<double, double>>& expected)
{
    // Has to stop here on a mismatch, or the loop would index past the end of the shorter list.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].first, 1e-4) << i;
        EXPECT_NEAR(got[i].y, expected[i].second, 1e-4) << i;
        EXPECT_EQ(got[i].z, 0.0f);
        EXPECT_EQ(got[i].r, 255);
    }
}

TEST(FlattenConic, CutsAnArcIntoPiecesOfAboutThePrecision)
{
    // Control points spanning 20 pixels.
    struct {
        // Bigger precisions give fewer pieces, down to one. Zero would ask for endless pieces and
        // is held at 200, while negative values and NaN give a single piece.
        float precision;
        int written;
    } cases[] = {{5.0f, 3},   {1.0f, 18},  {6.6f, 2},  {10.0f, 1}, {20.0f, 1},
                 {100.0f, 1}, {0.0f, 200}, {-0.1f, 1}, {-5.0f, 1}, {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const auto& c : cases) {
        std::vector<Vertex> out(kFlattenRoom);
        int count = 0;
        TrueTypeFont::FlattenConic(0, 0, 10, 20, 20, 0, out.data(), &count, c.precision);
        EXPECT_EQ(count, c.written) << c.precision;
        EXPECT_EQ(out[0].x, 0.0f);
    }
    std::vector<Vertex> out(kFlattenRoom);
    int count = 0;
    TrueTypeFont::FlattenConic(0, 0, 10, 20, 20, 0, out.data(), &count, 5.0f);
    out.resize(3);
    // Three pieces put points at t = 0, 1/3 and 2/3. At 1/3, x is 4/9 * 10 + 1/9 * 20 = 20/3 and y
    // is 4/9 * 20 = 80/9. The end point (20, 0) is left out, because the segment that follows
    // writes it as its start.
    ExpectPoints(out, {{0, 0}, {20.0 / 3, 80.0 / 9}, {40.0 / 3, 80.0 / 9}});
}

TEST(FlattenConic, StopsAtTheLastCountedEntry)
{
    std::vector<Vertex> out(kFlattenRoom);
    // Begins close to the limit with a curve that needs far more points than are left, so the
    // count has to stop in mid-curve.
    int count = 990;
    TrueTypeFont::FlattenConic(0, 0, 500, 1000, 1000, 0, out.data(), &count, 0.5f);
    EXPECT_EQ(count, kFlattenRoom - 1);
    // With the count already at its limit the start point is still stored, so the array needs that
    // last entry even though it never counts as output.
    count = kFlattenRoom - 1;
    TrueTypeFont::FlattenConic(7, 8, 500, 1000, 1000, 0, out.data(), &count, 5.0f);
    EXPECT_EQ(count, kFlattenRoom - 1);
    EXPECT_EQ(out[kFlattenRoom - 1].x, 7.0f) << "written to the last entry, not counted";
}

TEST(FlattenContour, FollowsTheOnAndOffCurvePoints)
{
    // Only on-curve points: exactly those points, in order.
    ExpectPoints(Flattened({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {1, 1, 1, 1}), {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // An off-curve point between on-curve ones: the last on-curve point once.
    ExpectPoints(Flattened({{0, 0}, {2, 2}, {4, 0}, {4, -4}}, {1, 0, 1, 1}, 20.0f), {{0, 0}, {4, 0}, {4, -4}});
    // At precision 20 each arc here is one piece and contributes only its start. So (6, 2) bends
    // the way from (4, 0) to (4, 4) but leaves no vertex itself, and (4, 4) is written once, as
    // the start of the closing line.
    ExpectPoints(Flattened({{0, 0}, {4, 0}, {6, 2}, {4, 4}}, {1, 1, 0, 1}, 20.0f), {{0, 0}, {4, 0}, {4, 4}});
    // Two off-curve points in a row meet at their midpoint.
    ExpectPoints(Flattened({{0, 0}, {2, 2}, {6, 2}, {8, 0}}, {1, 0, 0, 1}, 20.0f), {{0, 0}, {4, 2}, {8, 0}});
    // One point: nothing.
    EXPECT_TRUE(Flattened({{3, 3}}, {1}).empty());
}

TEST(FlattenContour, AContourTooLongIsCutAndReported)
{
    std::vector<std::pair<long, long>> points;
    // Each on-curve point gives one vertex, so 1200 of them overrun the room without any curve
    // being involved.
    for (int i = 0; i < 1200; ++i)
        points.push_back({i, i % 2});
    std::vector<Vertex> got;
    EXPECT_EQ(Reported([&] { got = Flattened(points, std::vector<int>(points.size(), 1)); }),
              "Error: Maximum polygons per glyph exceeded, 1000\n");
    // The points that fit are kept, so a glyph that is too long is drawn cut off and not dropped.
    EXPECT_EQ(got.size(), static_cast<size_t>(kFlattenRoom - 1));
}

TEST(ErrorName, NamesEvery1xCodeAndNothingElse)
{
    struct {
        int code;
        const char* name;
    } cases[] = {
        {0, "INVALID RETURN CODE"},
        {15, "INVALID RETURN CODE"},
        {-1, "INVALID RETURN CODE"},
        {0x604, "INVALID RETURN CODE"},
        {0x001, "TT_Err_Invalid_Face_Handle"},
        {0x008, "TT_Err_Could_Not_Open_File"},
        {0x00E, "TT_Err_Invalid_Vert_Metrics"},
        {0x010, "TT_Err_Invalid_File_Format"},
        {0x023, "TT_Err_Invalid_Extension_Id"},
        {0x030, "TT_Err_No_Vertical_Data"},
        {0x089, "TT_Err_Glyf_Table_Missing"},
        {0x100, "TT_Err_Out_Of_Memory"},
        {0x202, "TT_Err_Invalid_Frame_Access"},
        {0x303, "TT_Err_Too_Many_Ins"},
        {0x411, "TT_Err_Execution_Too_Long"},
        {0x503, "TT_Err_Unlisted_Object"},
        {0x600, "TT_Err_Raster_Pool_Overflow"},
        {0x603, "TT_Err_Raster_Not_Initialized"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(TrueTypeFont::ErrorName(c.code), c.name) << std::hex << c.code;
    int named = 0;
    // Walks every code up to 0xFFF, so a name added or lost outside the table above changes the
    // total. The std::string makes this a comparison of text and not of pointers.
    for (int code = 0; code < 0x1000; ++code)
        named += std::string(TrueTypeFont::ErrorName(code)) != "INVALID RETURN CODE";
    EXPECT_EQ(named, 64);
}

} // namespace
