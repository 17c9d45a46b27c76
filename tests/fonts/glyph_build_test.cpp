// Every glyph the font builds is, to the bit, the glyph of the build as it
// is described: each flattened contour made into a polygon of a group, the
// group's list tessellated. The primitives' names too, with the clock held
// still, and what either build reports.
#include "../runtime/fake_clock.h"
#include "captured_reports.h"
#include "font_files.h"
#include "glpolygon.h"
#include "glpolygon_glyph.h"
#include "group.h"
#include "tessellation.h"
#include "truetype_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kSans = DejaVuPath("DejaVuSans.ttf");

// The outlines of a face at one size, loaded as the font loads them.
class Outlines {
public:
    Outlines(const std::string& path, int pointSize)
    {
        TT_Init_FreeType(&engine);
        TT_Open_Face(engine, path.c_str(), &face);
        TT_New_Instance(face, &instance);
        TT_Set_Instance_CharSizes(instance, pointSize * 64, pointSize * 64);
        TT_New_Glyph(face, &glyph);
        TT_Get_CharMap(face, 0, &charMap);
    }
    ~Outlines()
    {
        TT_Done_Glyph(glyph);
        TT_Done_Instance(instance);
        TT_Close_Face(face);
        TT_Done_FreeType(engine);
    }

    TT_Outline Of(unsigned char c)
    {
        TT_Outline outline;
        EXPECT_EQ(TT_Load_Glyph(instance, glyph, TT_Char_Index(charMap, c), TTLOAD_DEFAULT), TT_Err_Ok);
        TT_Get_Glyph_Outline(glyph, &outline);
        return outline;
    }

private:
    TT_Engine engine;
    TT_Face face;
    TT_Instance instance;
    TT_Glyph glyph;
    TT_CharMap charMap;
};

// The build as described: a group holding one polygon per flattened
// contour, its list tessellated, then the group and the polygons deleted.
Group* DescribedBuild(const TT_Outline& outline, float precision)
{
    std::vector<Vertex> working(kFlattenRoom);
    Group contours(false);
    std::vector<std::unique_ptr<GLPolygon>> polygons;
    for (int k = 0; k < outline.n_contours; ++k) {
        int count = 0;
        TrueTypeFont::FlattenContour(k, &outline, working.data(), &count, precision);
        polygons.push_back(std::make_unique<GLPolygon>(count, working.data(), Vertex()));
        contours.InsertObject(polygons.back().get());
    }
    return TessellateObjectList(&contours);
}

void DeleteWithPrimitives(Group* glyph)
{
    while (kvr::ListItem* item = glyph->Head()) {
        DisplayObject* primitive = ObjectList::ObjectOf(item);
        glyph->kvr::List_c::Remove(item);
        delete primitive;
    }
    delete glyph;
}

// The attributes a primitive takes from its source, and its texture index.
std::vector<int> Attributes(const DisplayObject& o)
{
    uint8_t blend[4], color[4];
    o.GetTextureBlendColor(blend);
    o.GetColor(color);
    return {o.AlphaMode(),
            o.AntiAlias(),
            o.DepthTest(),
            static_cast<int>(o.LineWidth() * 1000),
            o.Parent() != nullptr,
            o.PolygonEnd(),
            o.PolygonMode(),
            o.ProtectionMode(),
            o.Shading(),
            o.TextureMap(),
            blend[0] | blend[1] << 8 | blend[2] << 16 | blend[3] << 24,
            o.Visible(),
            o.TextureMagFilter(),
            o.TextureMinFilter(),
            o.TextureRepeat(),
            color[0] | color[1] << 8 | color[2] << 16 | color[3] << 24,
            o.TextureIndex()};
}

bool SameBits(const Vertex* a, const Vertex* b, int count)
{
    return std::memcmp(a, b, sizeof(Vertex) * static_cast<size_t>(count)) == 0;
}

// The box of a group that gets the primitives one at a time.
std::vector<Vertex> BoxOneByOne(const Group& glyph)
{
    Group oneByOne(false);
    for (kvr::ListItem* item = glyph.Head(); item; item = item->Next())
        oneByOne.AppendObject(ObjectList::ObjectOf(item));
    return std::vector<Vertex>(oneByOne.Vertices(), oneByOne.Vertices() + 8);
}

void ExpectSameGlyph(Group* built, Group* described)
{
    ASSERT_NE(built, nullptr);
    ASSERT_NE(described, nullptr);
    EXPECT_STREQ(built->InstanceName(), described->InstanceName());
    EXPECT_TRUE(SameBits(built->Vertices(), described->Vertices(), 8)) << "the box";
    EXPECT_TRUE(SameBits(built->Vertices(), BoxOneByOne(*built).data(), 8)) << "the box";
    ASSERT_EQ(built->Count(), described->Count());
    kvr::ListItem* b = built->Head();
    for (kvr::ListItem* d = described->Head(); d; d = d->Next(), b = b->Next()) {
        auto* ours = dynamic_cast<GLPolygonGlyph*>(ObjectList::ObjectOf(b));
        auto* theirs = dynamic_cast<GLPolygonGlyph*>(ObjectList::ObjectOf(d));
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(ours->PrimitiveMode(), theirs->PrimitiveMode());
        ASSERT_EQ(ours->VertexCount(), theirs->VertexCount());
        EXPECT_TRUE(SameBits(ours->Vertices(), theirs->Vertices(), ours->VertexCount()));
        EXPECT_TRUE(SameBits(&ours->Location(), &theirs->Location(), 1));
        EXPECT_STREQ(ours->InstanceName(), theirs->InstanceName());
        EXPECT_EQ(Attributes(*ours), Attributes(*theirs));
        EXPECT_EQ(ours->ParentGroup(), built);
        EXPECT_EQ(built->FindByName(ours->InstanceName()), ours);
    }
}

struct Build {
    int pointSize;
    float precision;
    std::string characters;
};

std::string Printable()
{
    std::string text;
    for (int c = 32; c < 127; ++c)
        text += static_cast<char>(c);
    return text + "\xE9\xC5\xDF";
}

// Builds every character with the font and as described, from the same
// name counter, and compares the glyphs and the reports.
void ExpectBuildsAlike(const Build& build)
{
    FakeClock clock;
    TT_Engine engine;
    TT_Init_FreeType(&engine);
    {
        TrueTypeFont font(&engine, kSans.c_str());
        font.Initialize(build.pointSize, build.precision);
        Outlines outlines(kSans, build.pointSize);
        for (char c : build.characters) {
            const unsigned char code = static_cast<unsigned char>(c);
            SCOPED_TRACE(std::to_string(build.pointSize) + "pt precision " + std::to_string(build.precision) +
                         ", code " + std::to_string(code));
            const int start = InstanceNameCounter;
            const std::string builtReports = Reported([&] { font.CreateGlyph(c); });
            const int end = InstanceNameCounter;
            InstanceNameCounter = start;
            const TT_Outline outline = outlines.Of(code);
            Group* described = nullptr;
            const std::string describedReports =
                Reported([&] { described = DescribedBuild(outline, build.precision); });
            EXPECT_EQ(InstanceNameCounter, end);
            EXPECT_EQ(builtReports, describedReports);
            ExpectSameGlyph(font.Glyph(code), described);
            DeleteWithPrimitives(described);
        }
    }
    TT_Done_FreeType(engine);
}

} // namespace

TEST(GlyphBuild, EveryGlyphIsTheDescribedBuildsToTheBit)
{
    for (const Build& build : {Build{18, 5.0f, Printable()}, Build{18, 0.44f, Printable()},
                               Build{72, 2.07f, Printable()}, Build{9, 30.0f, Printable()}})
        ExpectBuildsAlike(build);
}

TEST(GlyphBuild, OutlinesTooLongAreCutAndReportedAsTheDescribedBuildCutsThem)
{
    // Contours of more than 999 points, and more points than the
    // tessellator's store holds.
    const std::string characters = "%B8";
    ExpectBuildsAlike({300, 0.01f, characters});
    TT_Engine engine;
    TT_Init_FreeType(&engine);
    std::string reports;
    {
        TrueTypeFont font(&engine, kSans.c_str());
        font.Initialize(300, 0.01f);
        reports = Reported([&] {
            for (char c : characters)
                font.CreateGlyph(c);
        });
    }
    TT_Done_FreeType(engine);
    EXPECT_NE(reports.find("Maximum polygons per glyph exceeded, 1000"), std::string::npos) << reports;
    EXPECT_NE(reports.find("Maximum number of vertices reached during tessellation."), std::string::npos) << reports;
}
