/*
 * Tests how a display frame and its objects are saved as attribute text and read back. SmallTree
 * gives a known scene, and its Summary is the state that tests compare before and after. Whole
 * texts go through Load and a real file, while single lines go straight to ParseResourceLine, with
 * a table that pins down the parser's limits. Later tests cover the file side: long lines, failed
 * writes, links, FIFOs, folders and a locale with a decimal comma. Lines find their object by
 * instance name, so a load has effect only where the names agree.
 */
#include "attribute_summary.h"
#include "component_base.h"
#include "display_frame.h"
#include "glpolygon.h"
#include "group.h"
#include "text_output.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

Vertex Colored(float x, float y, float z, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    Vertex v(x, y, z);
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = a;
    return v;
}

// A frame holding a polygon and a group with a polygon of its own. Unless
// configured, the objects carry only their names: the tree a file is loaded
// into.
struct SmallTree {
    // The frame and the dial are given the addresses of members, so a SmallTree must stay where it
    // was built and not be copied.
    explicit SmallTree(bool configured)
    {
        needle.SetInstanceName("Needle");
        dial.SetInstanceName("Dial");
        tick.SetInstanceName("Tick");
        // Done while the dial is still empty. A group passes changes on to its children, so
        // placing the dial at 5 with the tick already inside would also shift the tick away from
        // its own 6, 1, 0.
        if (configured)
            Configure();
        frame.InsertObject(&needle);
        dial.InsertObject(&tick);
        frame.InsertObject(&dial);
    }

    void Configure()
    {
        // Coordinates such as 12.5 and 7.25 are exact in binary and short in decimal, so they
        // survive the trip through text unchanged. The alphas 255, 128 and 0 cover both ends and
        // the middle.
        const Vertex needlePoints[3] = {Colored(0, 0, 0, 255, 0, 0, 255), Colored(12.5f, 0, 0, 0, 255, 0, 128),
                                        Colored(0, 7.25f, 1, 0, 0, 255, 0)};
        needle.SetVertices(3, needlePoints);
        const Vertex coords[3] = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 0.5f, 0)};
        needle.SetTexCoords(3, coords);
        const Vertex normals[3] = {Vertex(0, 0, 1), Vertex(0, 0.6f, 0.8f), Vertex(1, 0, 0)};
        needle.SetNormals(3, normals);
        // Set takes a variable list of attribute and value pairs that ends with 0. Nothing
        // converts the arguments, so their types have to be right as written: coordinates, widths
        // and rates as doubles (0.0, not 0), colours, modes and indexes as ints.
        needle.Set(KVR_LOCATION, 10.5, 20.25, 0.0, KVR_ROTATION_POINT, 1.0, -2.0, 0.0, KVR_TEXTURE_INDEX, 2,
                   KVR_TEXTURE_REPEAT, FALSE, KVR_TEXTURE_MAP_MODE, TEXTURE_MAP_BLEND, KVR_TEXTURE_BLEND_COLOR, 10, 20,
                   30, 40, KVR_TEXTURE_MIN_FILTER, TEXTURE_FILTER_NEAREST, KVR_POLYGON_MODE, POLY_MODE_FILL_AND_OUTLINE,
                   KVR_POLYGON_OFFSET, -3, KVR_COLOR, 200, 100, 50, 255, KVR_LINE_WIDTH, 2.5, KVR_LINE_STIPPLE_PATTERN,
                   0xF0F0, KVR_LINE_STIPPLE_MULTIPLIER, 3, KVR_ALPHAMODE, ALPHA_MODE_2_LEVEL, KVR_ANTIALIAS, 1,
                   KVR_ZBUFFER, 1, KVR_SHADING, GOURAUD, KVR_BLINKING, 1, KVR_BLINK_RATE, 0.125, 0);
        needle.SetDynamicRotation(0.0f, 0.0f, 45.0f);
        // There are four texture points, 0 to 3. Point 1 is not assigned here, so the round trip
        // also covers one that was left alone.
        needle.TexturePoints()[0] = Vertex(12.5f, 0, 0);
        needle.TexturePoints()[2] = Vertex(0, 7.25f, 0);
        needle.TexturePoints()[3] = Vertex(12.5f, 7.25f, 0);

        const Vertex tickPoints[2] = {Colored(0, 0, 0, 9, 8, 7, 6), Vertex(0, -3, 0)};
        tick.SetVertices(2, tickPoints);
        // Loading vertices always gives normals, so the tree to compare with has them.
        const Vertex tickNormals[2] = {Vertex(0, 0, 1), Vertex(0, 0, -1)};
        tick.SetNormals(2, tickNormals);
        tick.Set(KVR_LOCATION, 6.0, 1.0, 0.0, KVR_POLYGON_END, POLY_OPEN, KVR_POLYGON_MODE, POLY_MODE_POINTS,
                 KVR_TEXTURE_MAP_MODE, TEXTURE_MAP_MODULATE, KVR_TEXTURE_MAG_FILTER, TEXTURE_FILTER_NEAREST,
                 KVR_ALPHAMODE, ALPHA_MODE_OPAQUE, KVR_VISIBILITY, 0, 0);
        dial.Set(KVR_LOCATION, 5.0, 0.0, 0.0, KVR_ROTATION_POINT, 0.5, 0.5, 0.0, 0);
        dial.SetDynamicRotation(0.0f, 0.0f, 90.0f);
    }

    // Every object's attributes and the frame's own values.
    std::string Summary()
    {
        // The frame's line is built with the same format as in the parser table, which looks for
        // its expected text in it. A value missing from this summary could change without a test
        // noticing.
        return Printed("frame %d %d %s\n", frame.Width(), frame.Height(), frame.Name()) + AttributeSummary(needle) +
               AttributeSummary(dial) + AttributeSummary(tick);
    }

    DisplayFrame frame{"panel", 640, 480};
    GLPolygon needle;
    GLPolygon tick;
    Group dial{false};
};

// Sends the text through a real file, so line splitting and length limits are part of what is
// tested. The scratch directory lives until the load has returned.
void Load(DisplayFrame& frame, const std::string& text)
{
    ScratchDirectory directory;
    WriteFile(directory.File("loaded.res"), text);
    frame.LoadResources(directory.File("loaded.res").c_str());
}

} // namespace

TEST(AttributeFile, SaveOfASmallFrameIsExact)
{
    // Compares with a stored file byte for byte, so a change in the writer's key order, column
    // width or number of decimals fails here and needs a new data file.
    SmallTree tree(true);
    EXPECT_EQ(SavedText(tree.frame), ReadFile(TestDataFile("small_frame.res")));
}

TEST(AttributeFile, RoundTripRestoresEveryAttribute)
{
    SmallTree original(true);
    // This tree has names and nothing else set, so whatever matches afterwards came from the file.
    SmallTree loaded(false);
    // Both frames are constructed with the same size and name. Spoiling the width and the name
    // first shows that the load restores them.
    loaded.frame.SetResource("Width", "1");
    loaded.frame.SetResource("Name", "other");
    Load(loaded.frame, SavedText(original.frame));
    EXPECT_EQ(loaded.Summary(), original.Summary());
    // Saving the loaded tree again also covers attributes that are written to the file but are not
    // part of the summary.
    EXPECT_EQ(SavedText(loaded.frame), SavedText(original.frame));
}

TEST(AttributeFile, NormalsLoadIntoAnObjectWithAsManyVerticesAndNoNormals)
{
    // Both polygons get these points and the same name, and differ only in having normals. The
    // loaded one must therefore create its normal array from the Normal lines.
    const Vertex points[3] = {Vertex(0, 0, 0), Vertex(4, 0, 0), Vertex(0, 3, 0)};
    const Vertex normals[3] = {Vertex(0, 0, 1), Vertex(0, 0.6f, 0.8f), Vertex(1, 0, 0)};
    DisplayFrame original("f", 1, 1), loaded("f", 1, 1);
    GLPolygon withNormals, without;
    for (GLPolygon* polygon : {&withNormals, &without}) {
        polygon->SetInstanceName("P");
        polygon->SetVertices(3, points);
    }
    withNormals.SetNormals(3, normals);
    original.InsertObject(&withNormals);
    loaded.InsertObject(&without);

    Load(loaded, SavedText(original));
    // Stops the test here if no array was made, because the loop below indexes it.
    ASSERT_NE(without.Normals(), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(without.Normals()[i].y, normals[i].y) << i;
    EXPECT_EQ(SavedText(loaded), SavedText(original));

    // A broken normal line gives no normals.
    GLPolygon plain;
    plain.SetVertices(3, points);
    plain.SetResource("Normal", "7 0 0 1");
    plain.SetResource("Normal", "1 0 1e99 1");
    EXPECT_EQ(plain.Normals(), nullptr);
}

TEST(AttributeFile, ValuesOutsideTheNamesWriteNoLine)
{
    GLPolygon odd;
    odd.SetInstanceName("Odd");
    // The numbers 7 and 9 stand for no named mode. The writer has no word for them and must leave
    // the line out rather than write something the parser cannot read.
    odd.Set(KVR_ALPHAMODE, ALPHA_MODE_UNDEFINED, KVR_TEXTURE_MAP_MODE, 7, KVR_POLYGON_MODE, 9, 0);
    std::string lines = Captured([&](FILE* f) { odd.WriteResources(f); });
    EXPECT_TRUE(Lacks(lines, "AlphaMode"));
    // The colon keeps the search to this very key, so longer keys with the same beginning do not
    // count.
    EXPECT_TRUE(Lacks(lines, "TextureMap:"));
    EXPECT_TRUE(Lacks(lines, "PolygonMode"));
    odd.SetAlphaMode(-1);
    EXPECT_TRUE(Lacks(Captured([&](FILE* f) { odd.WriteResources(f); }), "AlphaMode"));

    Group group(false);
    group.SetInstanceName("G");
    // A group writes only part of what a polygon does. The last check also fixes the order:
    // PolygonOffset follows PolygonEnd directly, with no PolygonMode line in between.
    lines = Captured([&](FILE* f) { group.WriteResources(f); });
    EXPECT_TRUE(Contains(lines, "G.RotationOrigin:"));
    EXPECT_TRUE(Lacks(lines, "G.LineWidth:"));
    EXPECT_TRUE(Lacks(lines, "G.PolygonMode:"));
    EXPECT_TRUE(Contains(lines, "G.PolygonEnd: POLY_CLOSED\nG.PolygonOffset: 0\n"));
}

// One line handed to the parser, and what it does to the small tree: the
// line in an object's summary, or nothing at all.
struct LineCase {
    std::string line;
    const char* object; // "Needle", "Dial", "Tick" or "frame"; null: nothing changes
    // Searched for as a part of the object's summary, so a row can give just the attribute it is
    // about. It is left empty and not used when object is null.
    std::string expected;
};

// Lists of numbers are read from the left up to the first one that is missing or broken, and the
// rest keep their old values: "4 x 6" gives 4, 20.25, 0, the last two being what Configure set. In
// the same way colour "1 2" leaves 50 and 255 in place. A number beyond the range of float or int,
// a nan or an inf drops the whole line, but 1e-60 merely becomes 0. A single value with no number
// in it, such as TextureIndex "none", is read as 0.
TEST(AttributeLine, ParserTable)
{
    // The rows with these names sit on both sides of the limit: an object name of 63 characters is
    // found, one of 64 is not. Values have such a limit at 127: a 1 followed by 126 blanks is
    // still taken, and one blank more drops the line. A frame name is cut instead, from 70
    // characters to 63.
    const std::string name63(63, 'm');
    const std::string name64(64, 'l');
    // Integers too big for their field wrap: 300 - 256 = 44 in a colour, 70000 - 65536 = 4464 as
    // texture index. Booleans are true for 1 or TRUE in either letter case, but a trailing blank
    // makes them 0. An accepted new count replaces the array with default entries, while the
    // present count changes nothing, so "NumVertices: 3" on the needle has no effect. A group
    // passes lines on: Dial.Location goes from 5 to 7, which moves the tick from 6 to 8.
    const std::vector<LineCase> cases = {
        // Tokens, blanks and line ends.
        {"Needle.Location: 4 5 6", "Needle", "location 4.0000 5.0000 6.0000"},
        {" \t..Needle.Location:4 5 6", "Needle", "location 4.0000 5.0000 6.0000"},
        {"Needle.::Location:\t 4 5 6   ", "Needle", "location 4.0000 5.0000 6.0000"},
        {"Needle.Location: 4 5 6\r\n", "Needle", "location 4.0000 5.0000 6.0000"},
        {"Needle Location: 4 5 6", "Needle", "location 4.0000 5.0000 6.0000"},
        {"Needle.Location:", nullptr, ""},
        {"Needle.Location:\r\n", nullptr, ""},
        {"Needle.Location", nullptr, ""},
        {"Needle", nullptr, ""},
        {"", nullptr, ""},
        {" .\t", nullptr, ""},
        {".Location: 1 2 3", nullptr, ""},
        // Case, unknown objects and keys.
        {"Needle.location: 4 5 6", nullptr, ""},
        {"needle.Location: 4 5 6", nullptr, ""},
        {"Nobody.Visible: 0", nullptr, ""},
        {"Needle.Bogus: 1", nullptr, ""},
        {"Needle.NumTexturePoints: 7", nullptr, ""},
        {"Tick.Visible: 1", "Tick", "visible 1"},
        // Missing and broken numbers.
        {"Needle.Location: 4 5", "Needle", "location 4.0000 5.0000 0.0000"},
        {"Needle.Location: 4 x 6", "Needle", "location 4.0000 20.2500 0.0000"},
        {"Needle.Location: 4,5,6", "Needle", "location 4.0000 20.2500 0.0000"},
        {"Needle.Location: nan 5 6", nullptr, ""},
        {"Needle.Location: 4 -inf 6", nullptr, ""},
        {"Needle.Location: 4 5 1e39", nullptr, ""},
        {"Needle.Location: 1e-60 5 6", "Needle", "location 0.0000 5.0000 6.0000"},
        {"Needle.Color: 256 -1 10 300", "Needle", "color 0 255 10 44"},
        {"Needle.Color: 1 2", "Needle", "color 1 2 50 255"},
        {"Needle.Color: 1 2 3 99999999999", nullptr, ""},
        {"Needle.TextureIndex: 70000", "Needle", "texture 4464 "},
        {"Needle.TextureIndex: -1", "Needle", "texture -1 "},
        {"Needle.TextureIndex: 99999999999", nullptr, ""},
        {"Needle.TextureIndex: none", "Needle", "texture 0 "},
        {"Needle.LineStipplePattern: 65537", "Needle", "stipple 1 x 3"},
        {"Needle.LineStippleMultiplier: 257", "Needle", "stipple 61680 x 1"},
        {"Needle.PolygonOffset: 12abc", "Needle", "offset 12"},
        {"Needle.LineWidth: ", "Needle", "line width 0.0000"},
        {"Needle.LineWidth: 3.5e0 wide", "Needle", "line width 3.5000"},
        {"Needle.LineWidth: inf", nullptr, ""},
        {"Needle.BlinkRate: 0.5", "Needle", "blink 1 rate 0.500000"},
        // Booleans and names.
        {"Needle.Visible: ", "Needle", "visible 0"},
        {"Needle.Visible: TRUE ", "Needle", "visible 0"},
        {"Needle.Visible: 1 ", "Needle", "visible 0"},
        {"Tick.Visible: true", "Tick", "visible 1"},
        {"Tick.Visibility: 1", "Tick", "visible 1"},
        {"Tick.AlphaTest: TRUE", "Tick", "alpha mode 2"},
        {"Needle.AlphaTest: no", "Needle", "alpha mode 1"},
        {"Needle.AlphaMode: alpha_mode_256_level", "Needle", "alpha mode 3"},
        {"Needle.PolygonMode: poly_mode_filled", "Needle", "polygon mode 3 "},
        {"Needle.PolygonMode: POLY_MODE_FILLED ", nullptr, ""},
        {"Needle.PolygonMode: POLY_MODE_SOLID", nullptr, ""},
        {"Needle.Shading: flat", "Needle", "shading 0"},
        {"Needle.TextureRepeat: TRUE", "Needle", "repeat 1 "},
        // Arrays and their counts.
        {"Needle.Vertex: 1 5 6 7 1 2 3 4", "Needle", "vertex 1: 5.0000 6.0000 7.0000 1 2 3 4"},
        {"Needle.Vertex:  1 5", "Needle", "vertex 1: 5.0000 0.0000 0.0000 0 255 0 128"},
        {"Needle.Vertex: 1 5 6 7 300", "Needle", "vertex 1: 5.0000 6.0000 7.0000 44 255 0 128"},
        {"Needle.Vertex: 3 1 1 1", nullptr, ""},
        {"Needle.Vertex: -1 1 1 1", nullptr, ""},
        {"Needle.Vertex: x 1 1 1", nullptr, ""},
        {"Needle.Normal: 2 0 1 0", "Needle", "normal 2: 0.0000 1.0000 0.0000"},
        {"Dial.Normal: 0 0 1 0", nullptr, ""},
        {"Needle.TextureCoord: 2 0.25", "Needle", "texture coord 2: 0.2500 0.5000 0.0000"},
        {"Tick.TextureCoord: 0 1 1 1", nullptr, ""},
        {"Needle.TexturePoint: 1 1 2 3", "Needle", "texture point 1: 1.0000 2.0000 3.0000"},
        {"Needle.TexturePoint: 4 1 1 1", nullptr, ""},
        {"Needle.NumVertices: 3", nullptr, ""},
        {"Needle.NumVertices: 5", "Needle", "vertices 5\nvertex 0: 0.0000 0.0000 0.0000 255 255 255 255"},
        {"Tick.NumVertices: 1", "Tick", "vertices 1\nvertex 0: 0.0000 0.0000 0.0000 255 255 255 255"},
        {"Tick.NumVertices: 0", "Tick", "vertices 0\ntexture point 0"},
        {"Tick.NumVertices: 2000000000", nullptr, ""},
        {"Tick.NumVertices: 65537", nullptr, ""},
        {"Tick.NumVertices: -1", nullptr, ""},
        {"Tick.NumVertices: many", nullptr, ""},
        {"Dial.NumVertices: 4", nullptr, ""},
        {"Needle.NumTextureCoords: 2", "Needle", "texture coords 2\ntexture coord 0: 0.0000 0.0000 0.0000"},
        {"Needle.NumTextureCoords: 0", nullptr, ""},
        {"Needle.NumTextureCoords: 3", nullptr, ""},
        {"Needle.NumTextureCoords: 1000000", nullptr, ""},
        // A group's lines.
        {"Dial.Location: 7 0 0", "Tick", "location 8.0000 1.0000 0.0000"},
        {"Dial.Shading: GOURAUD", "Tick", "shading 1"},
        {"Dial.Visible: 0", "Dial", "visible 0"},
        // Token limits.
        {name63 + ".Visible: 0", name63.c_str(), "visible 0"},
        {name64 + ".Visible: 0", nullptr, ""},
        {"Needle.Blink: 1" + std::string(126, ' '), "Needle", "blink 0 "},
        {"Needle.Blink: 1" + std::string(127, ' '), nullptr, ""},
        // The frame's own lines.
        {"DisplayFrame.Width: 800", "frame", "frame 800 480 panel"},
        {"DisplayFrame.Height:-5", "frame", "frame 640 -5 panel"},
        {"DisplayFrame.Name: ", "frame", "frame 640 480 \n"},
        {"DisplayFrame.Name: two words ", "frame", "frame 640 480 two words \n"},
        {"DisplayFrame.Name: " + std::string(70, 'n'), "frame", "frame 640 480 " + std::string(63, 'n') + "\n"},
        {"DisplayFrame.Width: wide", nullptr, ""},
        {"DisplayFrame.Width: 99999999999", nullptr, ""},
        {"DisplayFrame.Depth: 5", nullptr, ""},
        {"MyDisplayFrame.Width: 5", nullptr, ""},
        {"DisplayFrames.Width: 5", nullptr, ""},
    };
    for (const LineCase& c : cases) {
        // A new tree for each row keeps one row's change from reaching the next.
        SmallTree tree(true);
        // Present in every row and part of the summary, so a line that wrongly hits one of them is
        // noticed too.
        GLPolygon longNamed[2];
        longNamed[0].SetInstanceName(name63.c_str());
        longNamed[1].SetInstanceName(name64.c_str());
        for (GLPolygon& polygon : longNamed)
            tree.frame.InsertObject(&polygon);
        // Covers all objects and the frame, because a row with a null object claims that nothing
        // anywhere has changed.
        auto summary = [&] { return tree.Summary() + AttributeSummary(longNamed[0]) + AttributeSummary(longNamed[1]); };
        const std::string before = summary();

        // The parser takes a writable char pointer, so the row is copied. The buffer ends right at
        // the terminator, with no spare room behind it.
        std::vector<char> line(c.line.begin(), c.line.end());
        line.push_back('\0');
        tree.frame.ParseResourceLine(line.data(), tree.frame.Root());

        const std::string after = summary();
        if (!c.object) {
            EXPECT_EQ(after, before) << "line: " << c.line;
            continue;
        }
        // Guards the table itself: expected text that was already there before the line was parsed
        // would otherwise pass without proving anything.
        EXPECT_NE(after, before) << "line: " << c.line;
        std::string object = c.object;
        // The frame has no entry to look up by name, and the long-named polygon is at hand
        // already. The other names are looked up under the root and must exist there, as the
        // result is dereferenced. The 64-character name needs no branch, since its row changes
        // nothing.
        const std::string part =
            object == "frame"  ? Printed("frame %d %d %s\n", tree.frame.Width(), tree.frame.Height(), tree.frame.Name())
            : object == name63 ? AttributeSummary(longNamed[0])
                               : AttributeSummary(*tree.frame.Root()->FindByName(c.object));
        EXPECT_TRUE(Contains(part, c.expected)) << "line: " << c.line;
    }
}

TEST(AttributeLine, LinesApplyInOrderAndCountsMakeDefaultArrays)
{
    SmallTree tree(true);
    // The tick starts with two vertices and two normals. Raising the count to 3 gives white
    // vertices at the origin, and the old normals go: normal 1 was 0, 0, -1 and is zero
    // afterwards, although only normal 2 was set. Of the two locations the later one stays.
    std::string lines[] = {"Tick.NumVertices: 3", "Tick.Vertex: 2 1 2 3 4 5 6 7", "Tick.Normal: 2 0 0 1",
                           "Tick.Location: 1 1 1", "Tick.Location: 2 2 2"};
    for (std::string& line : lines)
        tree.frame.ParseResourceLine(line.data(), tree.frame.Root());
    const std::string tick = AttributeSummary(tree.tick);
    EXPECT_TRUE(Contains(tick, "location 2.0000 2.0000 2.0000\n"));
    EXPECT_TRUE(Contains(tick, "vertex 0: 0.0000 0.0000 0.0000 255 255 255 255\n"));
    EXPECT_TRUE(Contains(tick, "vertex 2: 1.0000 2.0000 3.0000 4 5 6 7\n"));
    EXPECT_TRUE(Contains(tick, "normal 1: 0.0000 0.0000 0.0000\nnormal 2: 0.0000 0.0000 1.0000\n"));
    EXPECT_TRUE(Contains(Captured([&](FILE* f) { tree.tick.WriteResources(f); }), "Tick.Normal: 2"));

    // Lines without a root only reach the frame.
    std::string width = "DisplayFrame.Width: 3";
    std::string visible = "Tick.Visible: 1";
    // The frame's own lines need no root. An object line has nowhere to look up its name without
    // one, so the tick stays invisible.
    tree.frame.ParseResourceLine(width.data(), nullptr);
    tree.frame.ParseResourceLine(visible.data(), nullptr);
    EXPECT_EQ(tree.frame.Width(), 3);
    EXPECT_EQ(tree.tick.Visible(), 0);
    // A null line must be accepted; the test only needs the call to return.
    tree.frame.ParseResourceLine(nullptr, tree.frame.Root());
}

TEST(AttributeFile, OverlongLinesAreIgnoredWhole)
{
    SmallTree tree(true);
    // 239 blanks and 15 characters make 254, and 235 blanks and 20 characters make 255, one on
    // each side of the limit. The padding goes in front because leading blanks are skipped, while
    // trailing ones would become part of the value.
    const std::string longest = std::string(239, ' ') + "Needle.Blink: 0";
    const std::string tooLong = std::string(235, ' ') + "Needle.Shading: FLAT";
    ASSERT_EQ(longest.size(), 254u);
    ASSERT_EQ(tooLong.size(), 255u);
    // Each line asks for the opposite of what Configure set, so a line that is applied shows and
    // one that is ignored shows too. The 255 blanks before Needle.DepthTest put that text exactly
    // where a reader working in pieces of 255 would start its next piece. The CR after the longest
    // line does not count towards its length.
    Load(tree.frame, "Tick.Visible: 1\r\n" + longest + "\r\n" + tooLong + "\n" + std::string(255, ' ') +
                         "Needle.DepthTest: 0\n" + "Needle.AntiAlias: 0");
    EXPECT_EQ(tree.tick.Visible(), 1) << "a CR before the LF is part of the line end";
    EXPECT_EQ(tree.needle.Blinking(), 0) << "a line of 254 characters and its LF fits";
    EXPECT_EQ(tree.needle.Shading(), GOURAUD) << "a line of 255 characters does not";
    EXPECT_EQ(tree.needle.DepthTest(), 1) << "the tail of an over-long line is not a line of its own";
    EXPECT_EQ(tree.needle.AntiAlias(), 0) << "the last line needs no line feed";
}

TEST(AttributeFile, SavingWritesNestedObjectsAfterTheirGroup)
{
    SmallTree tree(true);
    Group inner(false);
    GLPolygon deep;
    inner.SetInstanceName("Inner");
    deep.SetInstanceName("Deep");
    inner.InsertObject(&deep);
    // Inserted after the tick, so it must also be written after it: a group comes before its
    // children, and children come in order of insertion.
    tree.dial.InsertObject(&inner);
    const std::string text = SavedText(tree.frame);
    const size_t positions[] = {text.find("Needle.Location:"), text.find("Dial.Location:"), text.find("Tick.Location:"),
                                text.find("Inner.Location:"), text.find("Deep.Location:")};
    // The loop starts at 1, but a missing first entry fails as well, since npos is larger than any
    // position.
    for (size_t i = 1; i < std::size(positions); ++i) {
        ASSERT_NE(positions[i], std::string::npos);
        EXPECT_LT(positions[i - 1], positions[i]);
    }
}

TEST(AttributeFile, AComponentIsItsOwnFrame)
{
    ComponentBase component(false);
    component.SetInstanceName("Panel");
    GLPolygon child;
    child.SetInstanceName("Child");
    // The qualified name picks the frame's InsertObject, which puts the child under the
    // component's own root.
    component.DisplayFrame::InsertObject(&child);
    const std::string text = SavedText(component);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(text.rfind("Panel.", 0), 0u) << "the component's own lines come first";
    EXPECT_EQ(text.find("DisplayFrame."), std::string::npos);
    EXPECT_NE(text.find("Child.Location:"), std::string::npos);

    // The three lines take three ways: the first goes to the component as a frame, the second to a
    // child found under the root, and the third names the component itself, which is not under its
    // own root and so is not found.
    Load(component, "DisplayFrame.Visible: 0\nChild.Visible: 0\nPanel.Blink: 1\n");
    EXPECT_EQ(component.Visible(), 0) << "frame lines reach the component's object reader";
    EXPECT_EQ(child.Visible(), 0);
    EXPECT_EQ(component.Blinking(), 0) << "the loader looks names up under the root only";
}

TEST(AttributeFile, UnopenableFilesAreReportedAndChangeNothing)
{
    SmallTree tree(true);
    const std::string before = tree.Summary();
    ScratchDirectory directory;
    // The folders in this path do not exist, so saving cannot create the file and loading cannot
    // open it.
    const std::string missing = directory.File("no/such/dir/file.res");
    testing::internal::CaptureStderr();
    tree.frame.SaveResources(missing.c_str());
    tree.frame.LoadResources(missing.c_str());
    tree.frame.LoadResources(nullptr);
    // An empty name gives the scratch directory itself. It can be opened but not read as a file,
    // hence the different message from the others.
    const std::string folder = directory.File("");
    tree.frame.LoadResources(folder.c_str());
    // The messages are collected over all four calls and compared as one text, which fixes their
    // order and number. A null path is reported as an empty name.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Unable to open file(" + missing + ")\n" + "Error: Unable to open file(" + missing + ")\n" +
                  "Error: Unable to open file()\n" + "Error: Unable to read file(" + folder + ")\n");
    EXPECT_EQ(tree.Summary(), before);
    EXPECT_EQ(directory.Listing(), "");
}

TEST(AttributeFile, AFailedWriteKeepsTheOldFile)
{
    SmallTree tree(true);
    ScratchDirectory directory;
    const std::string path = directory.File("kept.res");
    WriteFile(path, "old contents\n");

    // Writes beyond 256 bytes fail with EFBIG instead of raising SIGXFSZ.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards without special
    // rights.
    small.rlim_cur = 256;
    // The default action of this signal ends the process, so it has to be ignored before the limit
    // takes hold.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    tree.frame.SaveResources(path.c_str());
    const std::string reported = testing::internal::GetCapturedStderr();
    // Limit and signal are put back before the first check, since the limit holds for the whole
    // process and would also cut off output written to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(reported, "Error: Unable to write file(" + path + ")\n");
    // The old text can survive only if the target is left alone until the new text is complete.
    EXPECT_EQ(ReadFile(path), "old contents\n");
    EXPECT_EQ(directory.Listing(), "kept.res") << "no temporary file is left behind";
}

TEST(AttributeFile, SavingReplacesTheFileALinkNamesAndKeepsItsPermissions)
{
    SmallTree tree(true);
    ScratchDirectory directory;
    const std::string target = directory.File("target.res");
    const std::string link = directory.File("link.res");
    WriteFile(target, "old contents\n");
    // Set with chmod, as the mode of a newly created file depends on the umask.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

    tree.frame.SaveResources(link.c_str());
    struct stat info;
    // lstat looks at the link itself and shows that it was not replaced by a plain file. The stat
    // below follows it to the target.
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(target), SavedText(tree.frame));
    // Exactly the two names made above, so the save left nothing extra in the directory.
    EXPECT_EQ(directory.Listing(), "link.res target.res");
}

TEST(AttributeFile, SavingToAFifoWritesTheFileToItsReader)
{
    SmallTree tree(true);
    ScratchDirectory directory;
    const std::string fifo = directory.File("fifo.res");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader is there before the save, without waiting for a writer.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Clears O_NONBLOCK again, which was needed only to open the reading end without a writer.
    // From here on reads wait for data.
    ASSERT_EQ(fcntl(reader, F_SETFL, 0), 0);

    testing::internal::CaptureStderr();
    // Save and read run one after the other on the same thread, so the whole text has to fit into
    // the pipe's buffer. A larger tree could make the save wait for a reader that never gets its
    // turn.
    tree.frame.SaveResources(fifo.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::string received;
    char buffer[4096];
    // Reads until the end of file, which comes once the save has closed its end and the buffer is
    // empty.
    for (ssize_t count; (count = read(reader, buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<size_t>(count));
    close(reader);
    EXPECT_EQ(received, SavedText(tree.frame));
    struct stat info;
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO stays";
    EXPECT_EQ(directory.Listing(), "fifo.res");
}

TEST(AttributeFile, SavingOverAFolderOrAFifoNobodyReadsIsRefused)
{
    SmallTree tree(true);
    ScratchDirectory directory;
    const std::string folder = directory.File("folder.res");
    const std::string fifo = directory.File("unread.res");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Nobody opens this one for reading. A plain blocking open for writing would wait forever, so
    // the test can finish only if the save refuses instead.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    for (const std::string& path : {folder, fifo}) {
        testing::internal::CaptureStderr();
        tree.frame.SaveResources(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Unable to open file(" + path + ")\n");
    }
    // Both entries must still be what they were: a save that replaced its target by renaming would
    // have turned the FIFO into a plain file.
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(directory.Listing(), "folder.res unread.res");
}

TEST(AttributeFile, NumbersIgnoreTheProgramsLocale)
{
    const char* german = nullptr;
    // Systems spell the same locale differently, so the first name that setlocale accepts is used.
    // It returns null for one that is not installed.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_ALL, name)) {
            german = name;
            break;
        }
    if (!german)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Makes sure the locale really prints a decimal comma. Without that, the checks below would
    // pass whatever the code did.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");

    SmallTree original(true);
    SmallTree loaded(false);
    const std::string text = SavedText(original.frame);
    // Saving, loading and both other writers run while the comma is in force, so reading and
    // writing are both covered.
    Load(loaded.frame, text);
    const std::string dump = Captured([&](FILE* f) { original.needle.WriteDescription(f); });
    const std::string code = Captured([&](FILE* f) { original.needle.WriteInitCode(f, false); });
    // The locale belongs to the whole process, so it is set back before the checks and before
    // other tests run.
    std::setlocale(LC_ALL, "C");

    // Each coordinate takes ten columns with four decimals, so 10.5 becomes three blanks and
    // 10.5000, with a point despite the locale.
    EXPECT_TRUE(Contains(text, "Needle.Location:   10.5000   20.2500    0.0000\n"));
    EXPECT_TRUE(Contains(text, "Needle.BlinkRate: 0.125000\n"));
    EXPECT_EQ(loaded.Summary(), original.Summary());
    EXPECT_TRUE(Contains(dump, "  LineWidth:    2.5000\n"));
    EXPECT_TRUE(Contains(code, "10.5000f,20.2500f,0.0000f"));
}
