/*
 * Pins down the text that Dump writes for a GLPolygon. One test sets nearly every property and
 * compares the result with a stored file, a second spells out the full dump of a default square,
 * and a table of small changes then shows which lines appear only when a value differs from its
 * default. Since the first two compare whole strings, a change in spacing, order or number format
 * fails them, and both the stored file and the literal text must follow it.
 */
#include "glpolygon.h"
#include "text_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A polygon of four white vertices, otherwise as constructed.
void MakeSquare(GLPolygon& polygon)
{
    polygon.SetInstanceName("Square");
    // Each vertex takes seven arguments, four colour values as integers and then x, y and z as
    // doubles. The argument list is variable and converts nothing to the expected type, so a
    // coordinate has to be written 10.0 and not 10.
    polygon.VaSetVertices(4, 255, 255, 255, 255, 0.0, 0.0, 0.0, 255, 255, 255, 255, 10.0, 0.0, 0.0, 255, 255, 255, 255,
                          10.0, 10.0, 0.0, 255, 255, 255, 255, 0.0, 10.0, 0.0);
}

} // namespace

TEST(DescriptionDump, PolygonIsExact)
{
    GLPolygon polygon;
    polygon.SetInstanceName("Gauge");
    // The three alphas 255, 128 and 0 and the negative coordinate make the stored dump cover both
    // ends of the colour range and a minus sign.
    polygon.VaSetVertices(3, 255, 0, 0, 255, 0.0, 0.0, 0.0, 0, 255, 0, 128, 12.5, 0.0, 0.0, 0, 0, 255, 0, 0.0, -7.25,
                          1.0);
    polygon.VaSetTexCoords(3, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.5, 0.0);
    polygon.VaSetNormals(3, 0.0, 0.0, 1.0, 0.0, 0.6, 0.8, 1.0, 0.0, 0.0);
    // A list of keys, each followed by its values, closed by a single 0 where the next key would
    // stand. A 0 in a value's place, as after KVR_VISIBILITY, does not end the list. Leaving out
    // the last 0 would let the call read past its arguments.
    polygon.Set(KVR_LOCATION, 10.5, 20.25, 0.0, KVR_ROTATION_POINT, 1.0, -2.0, 0.0, KVR_TEXTURE_INDEX, 2,
                KVR_TEXTURE_REPEAT, FALSE, KVR_TEXTURE_MAP_MODE, TEXTURE_MAP_BLEND, KVR_TEXTURE_BLEND_COLOR, 10, 20, 30,
                40, KVR_TEXTURE_MIN_FILTER, TEXTURE_FILTER_NEAREST, KVR_POLYGON_MODE, POLY_MODE_FILLED, KVR_POLYGON_END,
                POLY_OPEN, KVR_POLYGON_OFFSET, -3, KVR_COLOR, 200, 100, 50, 255, KVR_LINE_WIDTH, 2.5,
                KVR_LINE_STIPPLE_PATTERN, 0xF0F0, KVR_LINE_STIPPLE_MULTIPLIER, 3, KVR_VISIBILITY, 0, KVR_ALPHAMODE,
                ALPHA_MODE_OPAQUE, KVR_ANTIALIAS, 1, KVR_ZBUFFER, 1, KVR_SHADING, GOURAUD, KVR_BLINKING, 1,
                KVR_BLINK_RATE, 0.125, 0);
    polygon.SetDynamicRotation(0.0f, 0.0f, 45.0f);
    polygon.SetScale(2.0f, 0.5f, 1.0f);
    polygon.SetProtectionMode(PROTECTED);
    // Texture points are separate from the vertices: the fourth one is set here although the
    // polygon has only three vertices.
    polygon.TexturePoints()[3] = Vertex(12.5f, 7.25f, 0.0f);
    EXPECT_EQ(Dump(polygon), ReadFile(TestDataFile("polygon_dump.txt")));
}

TEST(DescriptionDump, DefaultPolygonWritesOnlyTheLinesThatAlwaysStand)
{
    GLPolygon square;
    MakeSquare(square);
    // The texture settings are written even though the square has no texture, while the index line
    // is missing. Color is the polygon's own black, not the white of its vertices.
    EXPECT_EQ(Dump(square), "ObjectClass: GLPolygon\n"
                            "{\n"
                            "  Name: Square\n"
                            "  Location:    0.0000    0.0000    0.0000\n"
                            "  Rotation:    0.0000    0.0000    0.0000\n"
                            "  RotationOrigin:    0.0000    0.0000    0.0000\n"
                            "  Scale:    1.0000    1.0000    1.0000\n"
                            "  Color: 0 0 0 255\n"
                            "  TextureRepeat: TRUE\n"
                            "  TextureMap: TEXTURE_MAP_DECAL\n"
                            "  TextureMinFilter: TEXTURE_FILTER_LINEAR\n"
                            "  TextureMagFilter: TEXTURE_FILTER_LINEAR\n"
                            "  Vertices: 4\n"
                            "     0.0000    0.0000    0.0000 255 255 255 255\n"
                            "    10.0000    0.0000    0.0000 255 255 255 255\n"
                            "    10.0000   10.0000    0.0000 255 255 255 255\n"
                            "     0.0000   10.0000    0.0000 255 255 255 255\n"
                            "  TexturePoints:\n"
                            "     0.0000    0.0000    0.0000 255 255 255 255\n"
                            "     0.0000    0.0000    0.0000 255 255 255 255\n"
                            "     0.0000    0.0000    0.0000 255 255 255 255\n"
                            "     0.0000    0.0000    0.0000 255 255 255 255\n"
                            "}\n");
}

// One change to the default square, and a line its dump must hold or lack.
using DumpCase = OutputCase<GLPolygon>;

// Each case names a change, the change itself, a piece of text and whether the dump must hold it.
// Cases that expect absence give only the start of the line, so that the line is caught whatever
// value it carries; most of the others end in a newline and so fix the whole value.
TEST(DescriptionDump, LinesStandOnlyWhereValuesDifferFromTheirDefaults)
{
    // Unknown values are mostly left out of the dump: alpha modes 0 and -1, map 7, filter 2 and
    // protection 3 write no line. Polygon end 5 is the exception and reads as POLY_CLOSED. A width
    // of 1.00001 is compared before it is rounded, so its line appears although it shows 1.0000.
    // Setting one normal on four vertices gives a list of four, the rest zero.
    const std::vector<DumpCase> cases = {
        {"visible", [](GLPolygon&) {}, "  Visible:", false},
        {"invisible", [](GLPolygon& p) { p.SetVisible(false); }, "  Visible: FALSE\n", true},
        {"256 levels", [](GLPolygon&) {}, "  AlphaMode:", false},
        {"opaque", [](GLPolygon& p) { p.SetAlphaMode(ALPHA_MODE_OPAQUE); }, "  AlphaMode: ALPHA_MODE_OPAQUE\n", true},
        {"2 levels", [](GLPolygon& p) { p.SetAlphaMode(ALPHA_MODE_2_LEVEL); }, "  AlphaMode: ALPHA_MODE_2_LEVEL\n",
         true},
        {"alpha 0", [](GLPolygon& p) { p.SetAlphaMode(0); }, "  AlphaMode:", false},
        {"alpha -1", [](GLPolygon& p) { p.SetAlphaMode(-1); }, "  AlphaMode:", false},
        {"blend", [](GLPolygon& p) { p.SetTextureMap(TEXTURE_MAP_BLEND); },
         "  TextureMap: TEXTURE_MAP_BLEND\n  BlendColor: 255 255 255 255\n", true},
        {"replace", [](GLPolygon& p) { p.SetTextureMap(TEXTURE_MAP_REPLACE); }, "  BlendColor:", false},
        {"map 7", [](GLPolygon& p) { p.SetTextureMap(7); }, "  TextureMap:", false},
        {"filter 2", [](GLPolygon& p) { p.SetTextureMinFilter(2); }, "  TextureMinFilter:", false},
        {"untextured", [](GLPolygon&) {}, "  TextureIndex:", false},
        {"texture 0", [](GLPolygon& p) { p.SetTextureIndex(0); }, "  TextureIndex: 0\n", true},
        {"outline", [](GLPolygon&) {}, "  PolygonMode:", false},
        {"undefined mode", [](GLPolygon& p) { p.SetPolygonMode(POLY_MODE_UNDEFINED); },
         "  PolygonMode: POLY_MODE_UNDEFINED\n", true},
        {"open", [](GLPolygon& p) { p.SetPolygonEnd(POLY_OPEN); }, "  PolygonEnd: POLY_OPEN\n", true},
        {"end 5", [](GLPolygon& p) { p.SetPolygonEnd(5); }, "  PolygonEnd: POLY_CLOSED\n", true},
        {"closed", [](GLPolygon&) {}, "  PolygonEnd:", false},
        {"private", [](GLPolygon& p) { p.SetProtectionMode(PRIVATE); }, "  ProtectionMode: PRIVATE\n", true},
        {"protection 3", [](GLPolygon& p) { p.SetProtectionMode(3); }, "  ProtectionMode:", false},
        {"width 1", [](GLPolygon&) {}, "  LineWidth:", false},
        {"width 1.00001", [](GLPolygon& p) { p.SetLineWidth(1.00001f); }, "  LineWidth:    1.0000\n", true},
        {"rate 2", [](GLPolygon&) {}, "  BlinkRate:", false},
        {"rate 2.5", [](GLPolygon& p) { p.SetBlinkRate(2.5f); }, "  BlinkRate: 2.500000\n", true},
        {"no coordinates", [](GLPolygon&) {}, "  TextureCoords:", false},
        {"no normals", [](GLPolygon&) {}, "  Normals:", false},
        {"normals", [](GLPolygon& p) { p.VaSetNormals(1, 0.0, 0.0, 1.0); },
         "  Normals: 4\n     0.0000    0.0000    1.0000\n     0.0000    0.0000    0.0000\n", true},
        {"no vertices", [](GLPolygon& p) { p.SetVertices(0, nullptr); }, "  Vertices: 0\n  TexturePoints:\n", true},
    };
    for (const DumpCase& c : cases) {
        // A new square for each case keeps one change from showing up in the next dump.
        GLPolygon square;
        MakeSquare(square);
        c.apply(square);
        const std::string dump = Dump(square);
        // The name of the change is printed on failure, since all cases share this one check.
        EXPECT_TRUE(HoldsLine(dump, c.line, c.present)) << c.change;
    }
}
