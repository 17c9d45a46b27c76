// Font files: a file opened as a TrueType font at a point size and curve
// precision from the input, and every glyph of it that a character reaches
// built (flattened, tessellated and cached) once: each character whose
// glyph no character before it shares. Every character built has a glyph,
// made of glyph primitives only.
//
// The seeds are small TrueType fonts written here: outlines with on- and
// off-curve points, two contours, a composite glyph and an empty one.

#include "fuzz_input.h"
#include "oracle.h"
#include "scratch_directory.h"
#include "seed_corpus.h"

#include "glpolygon_glyph.h"
#include "group.h"
#include "truetype_font.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Big-endian bytes, as sfnt tables hold them.
class TableBytes {
public:
    // Returns the object itself, so a chain of calls reads in the order the bytes lie in the
    // table.
    TableBytes& U8(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    // Keeps the low 16 bits, high byte first, so negative values come out in two's complement:
    // -200 becomes FF 38.
    TableBytes& U16(int value) { return U8(static_cast<uint8_t>(value >> 8)).U8(static_cast<uint8_t>(value)); }
    TableBytes& U32(uint32_t value) { return U16(static_cast<int>(value >> 16)).U16(static_cast<int>(value & 0xFFFF)); }
    TableBytes& Zeros(size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    TableBytes& Append(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // Each character becomes one 16-bit unit with a zero high byte. The result is twice as long as
    // the string, which FontFile relies on when it writes the name lengths.
    TableBytes& Utf16(const std::string& ascii)
    {
        for (char c : ascii)
            U16(static_cast<uint8_t>(c));
        return *this;
    }
    size_t Size() const { return bytes.size(); }
    const std::vector<uint8_t>& Bytes() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

// Also serves as the offset of a component, where onCurve is not read.
struct OutlinePoint {
    int x, y;
    bool onCurve = true;
};

// A glyph: contours of points, or (components) other glyphs placed by offsets.
struct GlyphShape {
    // With -1 the glyph gets no segment in the character map and can be reached only as a
    // component or as the fallback glyph 0.
    int character; // its code in the character map, or -1
    int advance;
    std::vector<std::vector<OutlinePoint>> contours;
    // Indexes count the empty glyph 0 that FontFile puts first, so the first shape of a list is
    // glyph 1.
    std::vector<std::pair<int, OutlinePoint>> components; // glyph index, offset
};

// Returns one entry of the glyf table. Components win over contours when a shape has both. A shape
// with neither gives no bytes, so its two loca offsets are equal, which is how the format marks a
// glyph without an outline.
std::vector<uint8_t> GlyphData(const GlyphShape& glyph)
{
    TableBytes data;
    if (!glyph.components.empty()) {
        // A contour count of -1 (0xFFFF) marks a composite glyph. The four numbers after it are a
        // fixed bounding box, not one computed from the points.
        data.U16(0xFFFF).U16(0).U16(0).U16(1000).U16(1000);
        for (size_t i = 0; i < glyph.components.size(); ++i) {
            constexpr int kWordArguments = 0x1, kXyValues = 0x2, kMoreComponents = 0x20;
            bool more = i + 1 < glyph.components.size();
            // Every component but the last must announce a successor, or the reader stops early.
            // With two components the flags are 0x23 and then 0x3.
            data.U16(kWordArguments | kXyValues | (more ? kMoreComponents : 0));
            data.U16(glyph.components[i].first).U16(glyph.components[i].second.x).U16(glyph.components[i].second.y);
        }
        return data.Bytes();
    }
    if (glyph.contours.empty())
        return {};
    data.U16(static_cast<int>(glyph.contours.size())).U16(0).U16(0).U16(1000).U16(1000);
    // The table stores the index of each contour's last point, counted over the whole glyph.
    // Starting at -1, two contours of four points give 3 and 7.
    int last = -1;
    for (const auto& contour : glyph.contours)
        data.U16(last += static_cast<int>(contour.size()));
    data.U16(0); // no instructions
    // One flag byte a point, with only the on-curve bit used. Leaving the short and repeat bits
    // clear is what makes every coordinate below a full 16-bit delta.
    for (const auto& contour : glyph.contours) {
        for (const OutlinePoint& point : contour)
            data.U8(point.onCurve ? 1 : 0);
    }
    // Coordinates as 16-bit deltas.
    for (bool vertical : {false, true}) {
        // Restarts for each axis but not for each contour: a contour's first point is relative to
        // the last point of the contour before. In the seed glyph 'O' the x values go from 100 to
        // 300 there, a delta of 200.
        int previous = 0;
        for (const auto& contour : glyph.contours) {
            for (const OutlinePoint& point : contour) {
                int value = vertical ? point.y : point.x;
                data.U16(value - previous);
                previous = value;
            }
        }
    }
    // The loca table holds offsets divided by two, so each glyph must end on an even byte.
    if (data.Size() % 2)
        data.U8(0);
    return data.Bytes();
}

// A whole font file: the tables a TrueType font needs, with glyph 0 empty.
std::vector<uint8_t> FontFile(const std::string& family, const std::vector<GlyphShape>& shapes)
{
    // Glyph 0 is what unmapped characters get. It shifts the caller's shapes up by one.
    std::vector<GlyphShape> glyphs = {{-1, 500, {}, {}}};
    glyphs.insert(glyphs.end(), shapes.begin(), shapes.end());
    const int count = static_cast<int>(glyphs.size());
    // Ordered by tag, as the table directory must be. References into the map stay valid while
    // more tables are added, so glyf, loca and hmtx can be held across the insertions below.
    std::map<std::string, TableBytes> tables;

    TableBytes& glyf = tables["glyf"];
    TableBytes& loca = tables["loca"];
    TableBytes& hmtx = tables["hmtx"];
    for (const GlyphShape& glyph : glyphs) {
        // The offset is taken before the glyph is appended, so it is the glyph's start. The entry
        // after the loop closes the last glyph, making one more entry than there are glyphs.
        loca.U16(static_cast<int>(glyf.Size() / 2));
        glyf.Append(GlyphData(glyph));
        hmtx.U16(glyph.advance).U16(0);
    }
    loca.U16(static_cast<int>(glyf.Size() / 2));

    tables["head"].U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5).U16(0x000B).U16(1000).Zeros(16);
    // The zero before the last one selects the short loca format, which must agree with the halved
    // 16-bit offsets written above.
    tables["head"].U16(0).U16(-200).U16(1000).U16(800).U16(0).U16(8).U16(2).U16(0).U16(0);
    tables["hhea"].U32(0x00010000).U16(800).U16(-200).U16(90).U16(1000).U16(0).U16(0).U16(1000);
    // The last number is how many advances hmtx holds, one for each glyph here.
    tables["hhea"].U16(1).U16(0).U16(0).Zeros(8).U16(0).U16(count);
    // These are upper limits for points, contours and components. Seed glyph 'B' joins 8 and 5
    // points in 3 contours from 2 components, within 64, 4 and 2. Larger shapes need larger
    // limits.
    tables["maxp"].U32(0x00010000).U16(count).U16(64).U16(4).U16(64).U16(4).U16(2).Zeros(12).U16(2).U16(1);
    tables["post"].U32(0x00030000).Zeros(28);
    tables["OS/2"].U16(1).U16(500).U16(400).U16(5).U16(0).Zeros(16).U16(50).U16(250).U16(0).Zeros(30);
    tables["OS/2"].U16(0x40).U16(0x20).U16(0xFF).U16(800).U16(-200).U16(90).U16(800).U16(200).Zeros(8);

    // A format 4 map with one segment a character, and the closing segment.
    std::vector<std::pair<int, int>> mapped; // character, glyph
    for (int i = 1; i < count; ++i) {
        if (glyphs[i].character >= 0)
            mapped.emplace_back(glyphs[i].character, i);
    }
    // Segments must ascend by character. The closing 0xFFFF is appended after the sort because it
    // is the highest code.
    std::sort(mapped.begin(), mapped.end());
    mapped.emplace_back(0xFFFF, 0);
    const int segments = static_cast<int>(mapped.size());
    // Finds the largest power of two not above the segment count, for the search fields of the
    // header. The seeds' five segments give power 4 and exponent 2, so the fields are 8, 2 and 2.
    int power = 1, exponent = 0;
    while (power * 2 <= segments) {
        power *= 2;
        ++exponent;
    }
    TableBytes map;
    map.U16(4).U16(16 + 8 * segments).U16(0).U16(2 * segments).U16(2 * power).U16(exponent);
    map.U16(2 * segments - 2 * power);
    for (const auto& entry : mapped)
        map.U16(entry.first);
    map.U16(0);
    for (const auto& entry : mapped)
        map.U16(entry.first);
    // The glyph is the character plus this delta, modulo 65536: 'A' is 65 and glyph 2, so its
    // delta is -63. The closing segment's 1 wraps 0xFFFF to glyph 0.
    for (const auto& entry : mapped)
        map.U16(entry.second == 0 ? 1 : entry.second - entry.first);
    for (int i = 0; i < segments; ++i)
        map.U16(0);
    tables["cmap"].U16(0).U16(1).U16(3).U16(1).U32(12).Append(map.Bytes());

    // Family, style and full name for Windows, English (United States).
    const std::string names[] = {family, "Regular", family + " Regular"};
    const int nameIds[] = {1, 2, 4};
    TableBytes strings;
    TableBytes& name = tables["name"];
    name.U16(0).U16(3).U16(6 + 12 * 3);
    for (int i = 0; i < 3; ++i) {
        name.U16(3).U16(1).U16(0x409).U16(nameIds[i]).U16(static_cast<int>(names[i].size() * 2));
        // Counted from the start of the string area, so it must be read before this name is added.
        name.U16(static_cast<int>(strings.Size()));
        strings.Utf16(names[i]);
    }
    name.Append(strings.Bytes());

    TableBytes file;
    const int tableCount = static_cast<int>(tables.size());
    // The search fields 128 and 3 come from eight, the largest power of two within the ten tables.
    // They hold for 8 to 15 tables only.
    file.U32(0x00010000).U16(tableCount).U16(128).U16(3).U16(16 * tableCount - 128);
    size_t offset = 12 + 16 * tables.size();
    // Padding comes before the size is read, so the offsets count it. The bodies are then appended
    // in the same map order, which is what makes these offsets true.
    for (auto& [tag, table] : tables) {
        while (table.Size() % 4)
            table.U8(0);
        file.U8(tag[0]).U8(tag[1]).U8(tag[2]).U8(tag[3]).U32(0).U32(static_cast<uint32_t>(offset));
        file.U32(static_cast<uint32_t>(table.Size()));
        offset += table.Size();
    }
    for (const auto& entry : tables)
        file.Append(entry.second.Bytes());
    return file.Bytes();
}

std::vector<GlyphShape> SeedGlyphs()
{
    // The ring and its counter run in opposite directions, so the counter cuts a hole.
    std::vector<OutlinePoint> ring = {{100, 0}, {900, 0}, {900, 800}, {100, 800}};
    std::vector<OutlinePoint> counter = {{300, 200}, {300, 600}, {700, 600}, {700, 200}};
    // Off-curve points, two of them in a row.
    std::vector<OutlinePoint> bowl = {{0, 0}, {500, 0, false}, {1000, 400, false}, {500, 800}, {0, 400, false}};
    // The order fixes the indexes: 'O' is 1 and 'A' is 2, and 'B' names them by those numbers.
    return {
        {'O', 1000, {ring, counter}, {}},
        {'A', 1000, {bowl}, {}},
        {'B', 1200, {}, {{1, {0, 0}}, {2, {200, 100}}}},
        {' ', 400, {}, {}},
    };
}

// Point size, then precision, then the file.
std::vector<uint8_t> Seed(int pointSize, int precisionEighths, const std::vector<uint8_t>& font)
{
    // The writes must follow the order in which LLVMFuzzerTestOneInput reads. The leading 1 is a
    // nonzero choice, which selects the one-byte point size.
    FuzzInputWriter writer;
    writer.Below(1);
    writer.U8(static_cast<uint8_t>(pointSize));
    writer.RealEighths(precisionEighths);
    writer.Rest(std::string(font.begin(), font.end()));
    return writer.Bytes();
}

void WriteSeeds(SeedCorpus& corpus)
{
    std::vector<uint8_t> font = FontFile("Kalvorin Seed", SeedGlyphs());
    corpus.Add("seed-18", Seed(18, 40, font));
    corpus.Add("seed-72-fine", Seed(72, 4, font));
    corpus.Add("seed-6", Seed(6, 80, font));
}

// One engine is started on the first call and shared by every font and face of the process.
TT_Engine& Engine()
{
    static TT_Engine engine = [] {
        TT_Engine made;
        FUZZ_CHECK(TT_Init_FreeType(&made) == TT_Err_Ok, "FreeType does not start");
        return made;
    }();
    return engine;
}

// Call it after CreateGlyph for the same character. A glyph without items, as for a space, passes.
void CheckGlyph(const TrueTypeFont& font, int c)
{
    Group* glyph = font.Glyph(static_cast<unsigned char>(c));
    FUZZ_CHECK(glyph, "character %d has no glyph", c);
    for (kvr::ListItem* item = glyph->Head(); item; item = item->Next())
        FUZZ_CHECK(dynamic_cast<GLPolygonGlyph*>(ObjectList::ObjectOf(item)),
                   "the glyph of character %d holds something else than glyph primitives", c);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteSeedsWhenAsked(WriteSeeds);
    QuietReports();
    Engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    // Choice 0 takes any 32-bit size, zero and negative ones included; the others stay within 0 to
    // 255.
    int pointSize = input.Below(4) == 0 ? input.I32() : input.U8();
    float precision = input.Real();
    const std::string path = ScratchDirectory() + "/font.ttf";
    FUZZ_CHECK(WriteWholeFile(path, input.Rest()), "cannot write %s", path.c_str());

    TrueTypeFont font(&Engine(), path.c_str());
    char names[3][kMaxFontName + 1];
    // The names are read before Initialize, so this code also runs on files that Initialize turns
    // down.
    font.FamilyName(names[0]);
    font.FullName(names[1]);
    font.StyleName(names[2]);
    font.Initialize(pointSize, precision);
    if (!font.IsInitialized())
        return 0;
    // The characters' glyphs, through the character map the font uses.
    TT_Face face;
    TT_CharMap map;
    // A second face on the same file, used only to turn characters into glyph indexes.
    if (TT_Open_Face(Engine(), path.c_str(), &face) != TT_Err_Ok)
        return 0;
    TT_Get_CharMap(face, 0, &map);
    std::set<TT_UShort> built;
    for (int c = 0; c < 256; ++c) {
        // insert reports false for an index already built. With the seed font, 256 characters lead
        // to five builds: character 0 for glyph 0, then space, 'A', 'B' and 'O'.
        if (!built.insert(TT_Char_Index(map, static_cast<TT_UShort>(c))).second)
            continue;
        font.CreateGlyph(static_cast<char>(c));
        CheckGlyph(font, c);
    }
    // The engine outlives the input, so a face left open would add up from run to run.
    TT_Close_Face(face);
    return 0;
}
