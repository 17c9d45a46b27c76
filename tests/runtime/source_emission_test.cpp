/*
 * Checks the C++ source that display objects write for themselves: first as exact text, then by
 * compiling it, running it and comparing what it prints with a dump of the objects it came from.
 * SmallDesign holds four polygons, and NestedDesign hangs them with two texts in a tree of groups.
 * The writing methods send their output to a FILE, which Captured turns into a string; the compile
 * tests join such strings with hand-written scaffolding and pass the whole to OutputOfCompiled.
 * Names that cannot be used give empty output and a line on stderr, so those tests capture stderr
 * around the writing calls. A dump to compare with must come from objects in the state the emitted
 * code can rebuild.
 */
#include "glpolygon.h"
#include "group.h"
#include "source_emission.h"
#include "text.h"
#include "text_output.h"
#include "utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Names the base class in the call, which switches off virtual dispatch: the result is the Set
// call alone, without the "new" line and the vertex calls that a polygon's own WriteInitCode puts
// before it.
std::string AttributeCall(DisplayObject& object)
{
    return Captured([&](FILE* f) { object.DisplayObject::WriteInitCode(f, false); });
}

// The polygons of a small design, each with attributes away from their
// defaults; the values have at most four decimals (three for the line width
// and the blink rate), as emitted source keeps them.
struct SmallDesign {
    SmallDesign()
    {
        // The count comes first, then four integer colour parts and three reals for each vertex.
        // The argument list is variadic, so nothing converts the values: a coordinate has to be
        // written 0.0, because a plain 0 would be passed as an int where a double is read.
        ball.VaSetVertices(4, 92, 92, 92, 255, 109.4374, 109.9372, 0.0, 92, 92, 92, 255, -109.6366, 109.7337, 0.0, 92,
                           92, 92, 255, -109.4374, -109.937, 0.0, 10, 20, 30, 40, 109.6367, -109.7336, 0.0);
        // Three reals for each point, the third unused here but still required by the count of
        // arguments.
        ball.VaSetTexCoords(4, 0.0036, 0.0324, 0.0, 0.9964, 0.0324, 0.0, 0.9964, 0.4676, 0.0, 0.0036, 0.4676, 0.0);
        // The list of key and value pairs ends with the 0. Texture index 0 is a real texture, not
        // the lack of one, so the emitted call carries the texture lines, among them repeat and
        // the two filters, which are not set here.
        ball.Set(KVR_INSTANCE_NAME, "Ball", KVR_LOCATION, 164.4012, 189.1782, 0.0, KVR_ROTATION_POINT, -1.2221, -5.8707,
                 0.0, KVR_TEXTURE_INDEX, 0, KVR_TEXTURE_MAP_MODE, TEXTURE_MAP_REPLACE, KVR_POLYGON_MODE,
                 POLY_MODE_FILLED, KVR_COLOR, 70, 70, 70, 255, KVR_ALPHAMODE, ALPHA_MODE_2_LEVEL, 0);

        // The vertices differ in colour, alpha and all three coordinates, so that a swapped column
        // or row in the emitted table shows.
        pointer.VaSetVertices(3, 255, 0, 0, 255, 0.0, 0.0, 0.0, 0, 255, 0, 128, 12.5, 0.0, -1.0, 0, 0, 255, 0, 0.0,
                              -7.25, 1.0);
        // The only polygon here with normals; the others show that the VaSetNormals call is left
        // out when there are none.
        pointer.VaSetNormals(3, 0.0, 0.0, 1.0, 0.0, 0.6, 0.8, 1.0, 0.0, 0.0);
        // Sets nearly every attribute the Set call can write, so one expected text covers their
        // order and their form. The rotation point stays at its default and must be missing from
        // that text. The stipple pattern 0x0F0F is 15 * 256 + 15 and is therefore expected as
        // decimal 3855.
        pointer.Set(KVR_INSTANCE_NAME, "Pointer", KVR_LOCATION, -3.5, 0.25, 2.0, KVR_TEXTURE_INDEX, 1,
                    KVR_TEXTURE_REPEAT, FALSE, KVR_TEXTURE_MAP_MODE, TEXTURE_MAP_BLEND, KVR_TEXTURE_BLEND_COLOR, 1, 2,
                    3, 4, KVR_TEXTURE_MIN_FILTER, TEXTURE_FILTER_NEAREST, KVR_TEXTURE_MAG_FILTER,
                    TEXTURE_FILTER_NEAREST, KVR_POLYGON_MODE, POLY_MODE_FILL_AND_OUTLINE, KVR_POLYGON_END, POLY_OPEN,
                    KVR_POLYGON_OFFSET, 2, KVR_COLOR, 1, 2, 3, 4, KVR_LINE_WIDTH, 1.5, KVR_LINE_STIPPLE_PATTERN, 0x0F0F,
                    KVR_LINE_STIPPLE_MULTIPLIER, 4, KVR_VISIBILITY, 0, KVR_ALPHAMODE, ALPHA_MODE_UNDEFINED,
                    KVR_ANTIALIAS, 1, KVR_ZBUFFER, 1, KVR_SHADING, GOURAUD, KVR_BLINKING, 1, KVR_BLINK_RATE, 0.75, 0);

        // One vertex is the smallest table there is: its only row is also the last and has to
        // close the call.
        dot.VaSetVertices(1, 1, 2, 3, 4, 5.0, 6.0, 7.0);
        dot.Set(KVR_INSTANCE_NAME, "Dot", KVR_LOCATION, 0.0, 0.0, 0.0, KVR_POLYGON_MODE, POLY_MODE_POINTS,
                KVR_ALPHAMODE, ALPHA_MODE_OPAQUE, 0);

        // Gets no vertices on purpose, for the case in which no vertex call may be written.
        empty.Set(KVR_INSTANCE_NAME, "Empty", KVR_LOCATION, 1.0, 2.0, 3.0, 0);
    }

    GLPolygon ball, pointer, dot, empty;
    // Points at the members of this same object, so a copy of a SmallDesign would still refer to
    // the polygons of the one it was copied from. Pass it by reference, as NestedDesign does. The
    // order fixes the order of declarations, creation code and dumps in the compile test.
    GLPolygon* polygons[4] = {&ball, &pointer, &dot, &empty};
};

// Wraps text in single quotes so the shell takes it as one word, with spaces and dollar signs left
// as they are. The text must hold no single quote, which would end the word early.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Compiles source into a program against the runtime, runs it and answers
// what it printed.
std::string OutputOfCompiled(const std::string& source)
{
    // Source, compiler log, program and dump all live in this directory, so it has to stay in
    // scope until the dump has been read.
    ScratchDirectory directory;
    const std::string program = directory.File("design");
    WriteFile(directory.File("design.cpp"), source);
    const std::string library = KVR_RUNTIME_LIBRARY;
    // With -Werror, emitted source that merely draws a warning fails the test too. The flags stand
    // unquoted so the shell can split them into several arguments. The rpath is the library's path
    // cut at its last slash, "/build/lib/librt.so" giving "/build/lib", so the program finds a
    // shared runtime when it starts without any setting in the environment.
    const std::string compile = Quoted(KVR_EMITTED_CXX) + " " + KVR_EMITTED_CXX_FLAGS +
                                " -std=c++17 -Wall -Wextra -Werror " + Quoted(directory.File("design.cpp")) + " " +
                                Quoted(library) + " -Wl,-rpath," + Quoted(library.substr(0, library.rfind('/'))) +
                                " -o " + Quoted(program) + " > " + Quoted(directory.File("compile.log")) + " 2>&1";
    // The failure message carries the command, the compiler's log and the whole source, because
    // the scratch files are not there to look at afterwards. The empty answer then makes the
    // caller's comparison fail as well.
    if (std::system(compile.c_str()) != 0) {
        ADD_FAILURE() << compile << "\n" << ReadFile(directory.File("compile.log")) << "\n" << source;
        return "";
    }
    // Only stdout goes to the file, so messages the program writes to stderr do not disturb the
    // comparison.
    const std::string run = Quoted(program) + " > " + Quoted(directory.File("dump.txt"));
    // A bad exit status is recorded without stopping, and the output is still returned, so the
    // caller's comparison shows how far the program got.
    EXPECT_EQ(std::system(run.c_str()), 0);
    return ReadFile(directory.File("dump.txt"));
}

// The polygons of the small design in a tree with two texts: a group
// holding the ball and a nested group of the others and a text, beside a
// polygon and a text of their own; members of every protection.
struct NestedDesign {
    // Builds root -> (face, empty, note), face -> (ball, marks) and marks -> (pointer, dot,
    // label). The tree refers to the polygons inside the given design and also changes their
    // protection, so the design must outlive it and is not as it was before.
    explicit NestedDesign(SmallDesign& design)
    {
        // Four corners, negative and fractional ones among them; the emitted function has to offer
        // a vertex array of at least this size.
        const Vertex box[4] = {Vertex(-1.5f, 0.25f, 0), Vertex(37, 0.25f, 0), Vertex(37, 26, 0), Vertex(-1.5f, 26, 0)};
        // Quotes, a newline and backslashes in the string, and quotes in the font name, check that
        // both go through escaping: unescaped, the first quote would end the literal in the
        // emitted source.
        label = std::make_unique<Text>(Vertex(250, 300, 0), box, 4, "say \"hi\"\n\\ok\\", "DejaVu \"Sans\"", 14, 2.5f,
                                       nullptr, true);
        label->SetInstanceName("Label");
        label->Set(KVR_COLOR, 9, 8, 7, 6, KVR_LINE_WIDTH, 2.0, 0);
        label->SetSpacing(KVR_SPACING_FIXED);
        label->SetFixedSpacing(9);
        label->SetHJustification(KVR_TEXT_ALIGN_RIGHT);
        label->SetStrikeout(true);
        label->InverseVideo(true);
        label->OutlineVisible(true);
        label->BackgroundVisible(true);
        label->SetBackgroundColor(255, 255, 255, 255);
        label->SetTextColor(200, 34, 15, 255);
        // The text made without a box, so that both ways of constructing one appear in the emitted
        // code. Its string starts with a tab, another character that has to come back unchanged.
        note = std::make_unique<Text>(Vertex(-4, 5, 1), "\tnote", "Arial", 18, 5.0f, nullptr, false);
        note->SetInstanceName("Note");
        note->SetHJustification(KVR_TEXT_ALIGN_LEFT);
        note->SetProtectionMode(PROTECTED);

        face.SetInstanceName("Face");
        marks.SetInstanceName("Marks");
        face.Set(KVR_LOCATION, 12.5, -3.25, 0.0, KVR_ROTATION_POINT, 1.0, 2.0, 0.0, 0);
        marks.Set(KVR_LOCATION, 1.0, 2.0, 3.0, KVR_VISIBILITY, 0, 0);
        // The protection decides under which heading of the class the member is declared. It
        // differs between a group and its children, so a child that merely took over its group's
        // section would show.
        marks.SetProtectionMode(PRIVATE);
        design.pointer.SetProtectionMode(PROTECTED);
        design.empty.SetProtectionMode(3);
        // The insertion order is the order in which children are emitted and dumped, and the two
        // lists below repeat it by hand.
        face.InsertObject(&design.ball);
        marks.InsertObject(&design.pointer);
        marks.InsertObject(&design.dot);
        marks.InsertObject(label.get());
        face.InsertObject(&marks);
        root.InsertObject(&face);
        root.InsertObject(&design.empty);
        root.InsertObject(note.get());
        // The direct children of root. Only these are created and dumped by name, since a group's
        // creation code and description bring its children along.
        top = {&face, &design.empty, note.get()};
        // Every object below root, depth first. The emitted destructor deletes each entry by name,
        // so an object added to the tree belongs here exactly once: missing it would leak, and
        // listing it twice would delete it twice.
        all = {&face, &design.ball, &marks, &design.pointer, &design.dot, label.get(), &design.empty, note.get()};
    }

    Group root{false}, face{false}, marks{false};
    std::unique_ptr<Text> label, note;
    // Plain pointers that own nothing: the groups and polygons are members, and the texts belong
    // to the unique_ptrs above.
    std::vector<DisplayObject*> top, all;
};

} // namespace

// Compares whole strings, so column widths, blank lines and the order of keys are fixed along with
// the values. Any change to the layout of emitted source has to be repeated here.
TEST(SourceEmission, PolygonCreationAndAttributeCallAreExact)
{
    SmallDesign design;
    // The true asks for the heading comment, which the other calls in this test leave out. Reals
    // are filled up to four decimals, so -109.937 becomes -109.9370f, while the alpha mode is
    // written as its number, 2, and not by name.
    EXPECT_EQ(Code(design.ball, true), "    // Initialization code for GLPolygon Ball\n"
                                       "    Ball = new GLPolygon();\n"
                                       "    Ball->VaSetVertices(4,\n"
                                       "         92, 92, 92,255,  109.4374f,  109.9372f,    0.0000f,\n"
                                       "         92, 92, 92,255, -109.6366f,  109.7337f,    0.0000f,\n"
                                       "         92, 92, 92,255, -109.4374f, -109.9370f,    0.0000f,\n"
                                       "         10, 20, 30, 40,  109.6367f, -109.7336f,    0.0000f);\n"
                                       "\n"
                                       "    Ball->VaSetTexCoords(4,\n"
                                       "            0.0036f,    0.0324f,    0.0000f,\n"
                                       "            0.9964f,    0.0324f,    0.0000f,\n"
                                       "            0.9964f,    0.4676f,    0.0000f,\n"
                                       "            0.0036f,    0.4676f,    0.0000f);\n"
                                       "\n"
                                       "    Ball->Set(\n"
                                       "        KVR_INSTANCE_NAME,           \"Ball\",\n"
                                       "        KVR_LOCATION,                164.4012f,189.1782f,0.0000f,\n"
                                       "        KVR_ROTATION_POINT,          -1.2221f,-5.8707f,0.0000f,\n"
                                       "        KVR_TEXTURE_INDEX,           0,\n"
                                       "        KVR_TEXTURE_REPEAT,          TRUE,\n"
                                       "        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_REPLACE,\n"
                                       "        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,\n"
                                       "        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,\n"
                                       "        KVR_POLYGON_MODE,            POLY_MODE_FILLED,\n"
                                       "        KVR_COLOR,                   70,70,70,255,\n"
                                       "        KVR_ALPHAMODE,               2,\n"
                                       "        NULL);\n"
                                       "\n");

    // Line width and blink rate have three decimals and no f suffix, unlike the coordinates. The
    // blend colour appears here with TEXTURE_MAP_BLEND, between the map mode and the filters.
    EXPECT_EQ(Code(design.pointer), "    Pointer = new GLPolygon();\n"
                                    "    Pointer->VaSetVertices(3,\n"
                                    "        255,  0,  0,255,    0.0000f,    0.0000f,    0.0000f,\n"
                                    "          0,255,  0,128,   12.5000f,    0.0000f,   -1.0000f,\n"
                                    "          0,  0,255,  0,    0.0000f,   -7.2500f,    1.0000f);\n"
                                    "\n"
                                    "    Pointer->VaSetNormals(3,\n"
                                    "            0.0000f,    0.0000f,    1.0000f,\n"
                                    "            0.0000f,    0.6000f,    0.8000f,\n"
                                    "            1.0000f,    0.0000f,    0.0000f);\n"
                                    "\n"
                                    "    Pointer->Set(\n"
                                    "        KVR_INSTANCE_NAME,           \"Pointer\",\n"
                                    "        KVR_LOCATION,                -3.5000f,0.2500f,2.0000f,\n"
                                    "        KVR_TEXTURE_INDEX,           1,\n"
                                    "        KVR_TEXTURE_REPEAT,          FALSE,\n"
                                    "        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_BLEND,\n"
                                    "        KVR_TEXTURE_BLEND_COLOR,     1,2,3,4,\n"
                                    "        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_NEAREST,\n"
                                    "        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_NEAREST,\n"
                                    "        KVR_POLYGON_MODE,            POLY_MODE_FILL_AND_OUTLINE,\n"
                                    "        KVR_POLYGON_END,             POLY_OPEN,\n"
                                    "        KVR_POLYGON_OFFSET,              2,\n"
                                    "        KVR_COLOR,                   1,2,3,4,\n"
                                    "        KVR_LINE_WIDTH,              1.500,\n"
                                    "        KVR_LINE_STIPPLE_PATTERN,    3855,\n"
                                    "        KVR_LINE_STIPPLE_MULTIPLIER, 4,\n"
                                    "        KVR_VISIBILITY,              0,\n"
                                    "        KVR_ALPHAMODE,               0,\n"
                                    "        KVR_ANTIALIAS,               1,\n"
                                    "        KVR_ZBUFFER,                 1,\n"
                                    "        KVR_SHADING,                 1,\n"
                                    "        KVR_BLINKING,                1,\n"
                                    "        KVR_BLINK_RATE,                0.750,\n"
                                    "        NULL);\n"
                                    "\n");

    // The location is written even when it is all zeros, whereas attributes left at their defaults
    // are not. Without a texture index there is no texture line at all.
    EXPECT_EQ(Code(design.dot), "    Dot = new GLPolygon();\n"
                                "    Dot->VaSetVertices(1,\n"
                                "          1,  2,  3,  4,    5.0000f,    6.0000f,    7.0000f);\n"
                                "\n"
                                "    Dot->Set(\n"
                                "        KVR_INSTANCE_NAME,           \"Dot\",\n"
                                "        KVR_LOCATION,                0.0000f,0.0000f,0.0000f,\n"
                                "        KVR_POLYGON_MODE,            POLY_MODE_POINTS,\n"
                                "        KVR_ALPHAMODE,               1,\n"
                                "        NULL);\n"
                                "\n");
    EXPECT_EQ(Captured([&](FILE* f) { design.ball.WriteDeclaration(f); }), "    GLPolygon *Ball;\n");
}

// With no vertices there must be no VaSetVertices call, not even one with a count of 0, and no
// blank line in its place.
TEST(SourceEmission, APolygonWithoutVerticesIsOnlyCreatedAndSet)
{
    SmallDesign design;
    EXPECT_EQ(Code(design.empty), "    Empty = new GLPolygon();\n"
                                  "    Empty->Set(\n"
                                  "        KVR_INSTANCE_NAME,           \"Empty\",\n"
                                  "        KVR_LOCATION,                1.0000f,2.0000f,3.0000f,\n"
                                  "        NULL);\n"
                                  "\n");
}

// The polygon has two vertices but one texture coordinate. The emitted count must be the 1 that
// the object holds; writing the vertex count would make the variadic call read arguments that were
// not passed.
TEST(SourceEmission, TextureCoordinatesAreEmittedAsTheObjectHoldsThem)
{
    GLPolygon polygon;
    polygon.SetInstanceName("Short");
    polygon.VaSetVertices(2, 255, 255, 255, 255, 0.0, 0.0, 0.0, 255, 255, 255, 255, 1.0, 0.0, 0.0);
    polygon.VaSetTexCoords(1, 0.5, 0.25, 0.0);
    EXPECT_TRUE(Contains(Code(polygon), "    Short->VaSetTexCoords(1,\n"
                                        "            0.5000f,    0.2500f,    0.0000f);\n\n"));
}

// One change to an object with default attributes, and the argument line
// the attribute call must hold, or lack.
using CallCase = OutputCase<GLPolygon>;

// First fixes the shortest possible call, then applies one change at a time and looks for the line
// it should cause, or for a key that must stay away.
TEST(SourceEmission, AttributeCallHoldsWhatDiffersFromTheDefaults)
{
    // Name and location make up the whole call of an untouched object, so any further line in the
    // cases below comes from the change made there.
    GLPolygon plain;
    plain.SetInstanceName("P");
    EXPECT_EQ(AttributeCall(plain), "    P->Set(\n"
                                    "        KVR_INSTANCE_NAME,           \"P\",\n"
                                    "        KVR_LOCATION,                0.0000f,0.0000f,0.0000f,\n"
                                    "        NULL);\n"
                                    "\n");

    // The cases probe the edges. An origin off by 0.0001 still counts as default, one off by
    // 0.0002 does not. Alpha modes 0 to 2 count, while -1 and 3 are dropped. The polygon end 7 has
    // no name of its own and comes out as POLY_CLOSED. The line width is compared by value and not
    // by its printed form: 1.00001 differs from 1, so the line is there although it reads 1.000.
    const std::vector<CallCase> cases = {
        {"origin 0.00005", [](GLPolygon& p) { p.SetRotationPoint(0.00005f, 0, 0); }, "KVR_ROTATION_POINT", false},
        {"origin 0.0001", [](GLPolygon& p) { p.SetRotationPoint(0.0001f, 0, 0); }, "KVR_ROTATION_POINT", false},
        {"origin -0.0002", [](GLPolygon& p) { p.SetRotationPoint(0, -0.0002f, 0); },
         "        KVR_ROTATION_POINT,          0.0000f,-0.0002f,0.0000f,\n", true},
        {"untextured",
         [](GLPolygon& p) {
             // Map mode and repeat are changed but no texture index is set, so neither may be
             // written. The search text "KVR_TEXTURE" is the common start of all texture keys and
             // catches any of them.
             p.SetTextureMap(TEXTURE_MAP_BLEND);
             p.SetTextureRepeat(0);
         },
         "KVR_TEXTURE", false},
        {"textured", [](GLPolygon& p) { p.SetTextureIndex(3); },
         "        KVR_TEXTURE_INDEX,           3,\n"
         "        KVR_TEXTURE_REPEAT,          TRUE,\n"
         "        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_DECAL,\n"
         "        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,\n"
         "        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,\n",
         true},
        {"modulate",
         [](GLPolygon& p) {
             // The index is needed to get texture lines at all; without it the blend colour would
             // be missing for the wrong reason and the case would prove nothing.
             p.SetTextureIndex(0);
             p.SetTextureMap(TEXTURE_MAP_MODULATE);
         },
         "KVR_TEXTURE_BLEND_COLOR", false},
        {"undefined mode", [](GLPolygon& p) { p.SetPolygonMode(POLY_MODE_UNDEFINED); }, "KVR_POLYGON_MODE", false},
        {"end 7", [](GLPolygon& p) { p.SetPolygonEnd(7); }, "        KVR_POLYGON_END,             POLY_CLOSED,\n",
         true},
        {"alpha -1", [](GLPolygon& p) { p.SetAlphaMode(-1); }, "KVR_ALPHAMODE", false},
        {"alpha 3", [](GLPolygon& p) { p.SetAlphaMode(3); }, "KVR_ALPHAMODE", false},
        {"alpha 0", [](GLPolygon& p) { p.SetAlphaMode(0); }, "        KVR_ALPHAMODE,               0,\n", true},
        {"width 1.00001", [](GLPolygon& p) { p.SetLineWidth(1.00001f); },
         "        KVR_LINE_WIDTH,              1.000,\n", true},
        {"colour", [](GLPolygon& p) { p.SetColor(0, 0, 0, 254); }, "        KVR_COLOR,                   0,0,0,254,\n",
         true},
    };
    for (const CallCase& c : cases) {
        // A fresh polygon for each case keeps one change from showing up in the next.
        GLPolygon polygon;
        polygon.SetInstanceName("P");
        c.apply(polygon);
        const std::string call = AttributeCall(polygon);
        EXPECT_TRUE(HoldsLine(call, c.line, c.present)) << c.change;
    }
}

// Covers names that could not be written as C++ identifiers. Each attempt to emit one must give no
// text and one line on stderr.
TEST(SourceEmission, NamesThatAreNoIdentifiersAreReportedAndSkipped)
{
    for (const char* good : {"a", "_x1", "R58_ADI_ball", "Zz9"})
        EXPECT_TRUE(IsSourceName(good)) << good;
    // In turn: nothing at all, a leading digit, characters not allowed in a name, keywords,
    // macros, and letters outside ASCII, here as UTF-8 bytes.
    for (const char* bad : {"", "9lives", "two words", "dash-ed", "dot.ted", "quote\"", "new", "class", "NULL", "TRUE",
                            "\xC3\xA9t\xC3\xA9"})
        EXPECT_FALSE(IsSourceName(bad)) << bad;
    // A null name is answered with false, so callers can pass an object's name without testing it
    // first.
    EXPECT_FALSE(IsSourceName(nullptr));

    GLPolygon polygon;
    // Pasted as it is, this name would close the string and the call in the emitted code, which
    // makes it a sharper case than a mere space.
    polygon.SetInstanceName("bad name\");");
    polygon.VaSetVertices(1, 255, 255, 255, 255, 0.0, 0.0, 0.0);
    // Capturing has to start before the first of the three calls, since the text fetched at the
    // end is compared as a whole.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Code(polygon, true), "");
    EXPECT_EQ(AttributeCall(polygon), "");
    EXPECT_EQ(Captured([&](FILE* f) { polygon.WriteDeclaration(f); }), "");
    // The name appears in the message unescaped. Three attempts give exactly three reports, so
    // creation code that reported once for the vertices and again for the attributes would fail
    // here.
    const std::string report = "Error: No source for \"bad name\");\": the name is not a C++ identifier\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), report + report + report);
}

// Names that are identifiers but that the emitted code uses itself.
const char* const kTakenNames[] = {
    // the runtime's classes that the code names
    "GLPolygon",
    "Text",
    "Group",
    "Vertex",
    "DisplayObject",
    "DisplayFrame",
    "ComponentBase",
    // the locals of the generated creation code
    "tmpLoc",
    "vert",
    // macros of the headers the code is compiled against
    "EOF",
    "NULL",
    "TRUE",
    "FALSE",
    "stdin",
    "stderr",
    "BUFSIZ",
    "SEEK_SET",
    "INT32_MAX",
    "GL_LINES",
    "GL_TEXTURE_2D",
    "GLAPI",
    "linux",
    "unix",
    // enumerators
    "KVR_LOCATION",
    "KVR_ALPHA_TEST",
    "TEXTURE_MAP_DECAL",
    "TEXTURE_FILTER_LINEAR",
    "POLY_OPEN",
    "POLY_MODE_FILLED",
    "ALPHA_MODE_2_LEVEL",
    "FLAT",
    "GOURAUD",
    "PRIVATE",
    "PROTECTED",
    "OBJECT_TYPE_TEXT",
    "KVR_SPACING_FIXED",
    "KVR_TEXT_ALIGN_LEFT",
    "CURSOR_UP",
    "MOUSE_PRESS",
    "MODIFIER_SHIFT",
    "TEXTURE_SLOT_BOUND",
    // operations of the design class and of a static group's class
    "Draw",
    "CreateObjects",
    "Calculate",
    "PostCreate",
    // the class names of static groups
    "Panel_static",
    "x_static",
    "_static",
    // reserved to the implementation, and keywords of C++20
    "__x",
    "a__b",
    "_Ball",
    "__FILE__",
    "concept",
    "requires",
    "char8_t",
    "co_await",
};

// These names are refused with another message than malformed ones: most are well-formed but would
// clash with something in the emitted program or its headers.
TEST(SourceEmission, NamesTheEmittedCodeUsesAreReportedAndSkipped)
{
    // Near misses that must stay usable: another letter case, one more character, or "_static" not
    // quite at the end. "_x" is allowed because only an underscore followed by a capital, or a
    // double underscore, is reserved everywhere.
    for (const char* good :
         {"Drawn", "draw", "vertex", "Texts", "EOF1", "Group1", "_x", "static_", "x_statics", "R58_ADI_ball", "text"})
        EXPECT_TRUE(IsSourceName(good)) << good;
    // The trace names the entry in each failure message, as the checks inside do not all mention
    // it.
    for (const char* taken : kTakenNames) {
        SCOPED_TRACE(taken);
        EXPECT_FALSE(IsSourceName(taken));
        GLPolygon polygon;
        polygon.SetInstanceName(taken);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Code(polygon), "");
        EXPECT_EQ(Captured([&](FILE* f) { polygon.WriteDeclaration(f); }), "");
        const std::string report =
            std::string("Error: No source for \"") + taken + "\": the name is taken in emitted source\n";
        // One report for the creation code and one for the declaration.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), report + report);
    }

    // A static group whose own name is free but whose class name is not.
    Group group(false);
    // The class of a static group is called by the group's name with "_static" added. "a_" thus
    // gives "a__static", whose double underscore is reserved, although "a_" itself is fine.
    group.SetInstanceName("a_");
    // Must be set before anything is emitted: only a static group has a class of its own, and so
    // only here does the class name matter.
    group.IsStatic = true;
    EXPECT_TRUE(IsSourceName("a_"));
    EXPECT_FALSE(IsStaticGroupSourceName("a_")) << "a__static is reserved";
    // Creation code and class definition are both withheld, with one report each; emitting just
    // one would leave source that refers to a class nobody defines, or a class nobody uses.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Code(group), "");
    EXPECT_EQ(Captured([&](FILE* f) { group.WriteStaticClass(f); }), "");
    const std::string report = "Error: No source for \"a_\": the name of its class is taken in emitted source\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), report + report);
}

// All objects of a tree become members of one class, whatever group they sit in, so a name can be
// declared only once. The tree here is root -> (first, group -> nested), where first and nested
// share a name.
TEST(SourceEmission, OnlyTheFirstObjectOfANameInItsTreeIsEmitted)
{
    Group root(false), group(false);
    GLPolygon first, nested, alone;
    first.SetInstanceName("Twin");
    nested.SetInstanceName("Twin");
    group.SetInstanceName("Holder");
    alone.SetInstanceName("Twin");
    // Inserting first before the group is what makes it win; the other way round, nested would
    // come earlier depth first and keep the name.
    root.InsertObject(&first);
    group.InsertObject(&nested);
    root.InsertObject(&group);
    EXPECT_TRUE(IsObjectSourceName(first));
    EXPECT_FALSE(IsObjectSourceName(nested)) << "the first one, depth first from the top, keeps the name";
    EXPECT_TRUE(IsObjectSourceName(alone)) << "in no tree";
    testing::internal::CaptureStderr();
    // Declarations and creation code are emitted separately and must skip the same object, which
    // is why two equal reports are expected. The group that holds the skipped object is still
    // emitted.
    const std::string members = Captured([&](FILE* f) { root.WriteMemberDeclarations(f); });
    const std::string code = Code(group);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: No source for \"Twin\": an object before it in its tree has that name\n"
              "Error: No source for \"Twin\": an object before it in its tree has that name\n");
    EXPECT_EQ(members, "\nprivate:\n\nprotected:\n\npublic:\n    GLPolygon *Twin;\n    Group    *Holder;\n");
    EXPECT_FALSE(Contains(code, "Twin"));
    // The polygons are declared after the groups and so are destroyed before them. Taking
    // everything out of the lists first keeps a group from listing an object that no longer
    // exists.
    group.DeleteObject(&nested);
    root.DeleteObject(&group);
    root.DeleteObject(&first);
}

// printf writes these values as "nan" and "inf", and with the literal f at the end of the format
// as "nanf" and "inff", which are not C++ numbers. Compiler builtins replace them, with the sign
// in front and the field width of the format dropped. The largest float has 39 digits before the
// point, so with six decimals and the suffix the text takes 47 characters.
TEST(SourceEmission, RealsThatAreNoNumbersAreEmittedSoTheyCompile)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(SourceReal("%.4ff", 1.5f), "1.5000f");
    EXPECT_EQ(SourceReal("%.4ff", nan), "__builtin_nanf(\"\")");
    EXPECT_EQ(SourceReal("%.4ff", -nan), "-__builtin_nanf(\"\")");
    EXPECT_EQ(SourceReal("%10.4ff", inf), "__builtin_inff()");
    EXPECT_EQ(SourceReal("%0.3f", -inf), "-__builtin_inff()");
    EXPECT_EQ(SourceReal("%12.6ff", std::numeric_limits<float>::max()),
              "340282346638528859811704183484516925440.000000f");
}

// The function answers the length it wrote without the terminating zero, while the size it is
// given includes it.
TEST(SourceEmission, EscapedStringsStayWhole)
{
    char out[16];
    // Two plain characters and two escapes of two characters each: 1 + 2 + 2 + 1 = 6.
    EXPECT_EQ(EscapeCString(out, "a\r\nb", sizeof out), 6);
    EXPECT_STREQ(out, "a\\r\\nb");
    EXPECT_EQ(EscapeCString(out, "?\?=?a?\?\?", sizeof out), 11) << "no trigraph forms";
    EXPECT_STREQ(out, "?\\?=?a?\\?\\?");
    // Octal escapes end after three digits, so the 9 after \377 remains a character of its own; a
    // hex escape would go on and swallow it. That is also why the input literal is split before
    // the 9. Three escapes of 4 and two plain characters make 14.
    EXPECT_EQ(EscapeCString(out,
                            "\xC3\xA9t\xFF"
                            "9",
                            sizeof out),
              14)
        << "bytes from 0x80 up in octal";
    EXPECT_STREQ(out, "\\303\\251t\\3779");
    // Twelve characters and an escape of four would fill all 16 places and leave none for the
    // terminating zero, so the escape is dropped as a whole.
    EXPECT_EQ(EscapeCString(out, "abcdefghijkl\xFF", sizeof out), 12) << "an escape is never cut";
    EXPECT_STREQ(out, "abcdefghijkl");
    // After "abc" one more character and the zero would fit in 5, but that character would be a
    // lone backslash, which would escape the closing quote of the emitted literal.
    EXPECT_EQ(EscapeCString(out, "abc\"", 5), 3) << "an escape pair is never cut in half";
    EXPECT_STREQ(out, "abc");
}

// Puts the emitted declarations and creation code into a main function, so the members become
// local pointers. The comparison can be exact because the design's values have no more decimals
// than emitted source keeps.
TEST(SourceEmission, EmittedDesignCompilesAndRecreatesTheObjects)
{
    SmallDesign design;
    std::string source = "#include \"glpolygon.h\"\n\nint main()\n{\n";
    std::string expected;
    // All declarations come before any creation code, as the emitted code assigns to the pointers
    // without declaring them.
    for (GLPolygon* polygon : design.polygons)
        source += Captured([&](FILE* f) { polygon->WriteDeclaration(f); });
    source += "\n";
    for (GLPolygon* polygon : design.polygons)
        source += Code(*polygon, true);
    // Writes the dump call for the program and takes the expected dump in one loop, so both follow
    // the same order.
    for (GLPolygon* polygon : design.polygons) {
        source += std::string("    ") + polygon->InstanceName() + "->WriteDescription(stdout);\n";
        expected += Captured([&](FILE* f) { polygon->WriteDescription(f); });
    }
    for (GLPolygon* polygon : design.polygons)
        source += std::string("    delete ") + polygon->InstanceName() + ";\n";
    source += "    return 0;\n}\n";
    EXPECT_EQ(OutputOfCompiled(source), expected);
}

// Builds a whole component class around the emitted parts, which checks that the member sections,
// nested groups and texts fit together in one program.
TEST(SourceEmission, EmittedComponentDesignWithGroupsAndTextsCompilesAndRecreatesItsTree)
{
    SmallDesign design;
    NestedDesign tree(design);
    std::string source = "#include \"component_base.h\"\n#include \"glpolygon.h\"\n#include \"group.h\"\n"
                         "#include \"text.h\"\n\n"
                         "class Design : public ComponentBase {\n"
                         "public:\n"
                         "    Design() : ComponentBase(false) {}\n"
                         "    ~Design() override\n    {\n";
    // The destructor names every object, nested ones too, so each must have been declared as a
    // member for the source to compile.
    for (DisplayObject* object : tree.all)
        source += std::string("        delete ") + object->InstanceName() + ";\n";
    source += "    }\n    void CreateObjects() override;\n    void Dump()\n    {\n";
    for (DisplayObject* top : tree.top)
        source += std::string("        ") + top->InstanceName() + "->WriteDescription(stdout);\n";
    source += "    }\n";
    // Starting at root gives the members of the whole tree under their protection headings, while
    // root itself gets no member.
    source += Captured([&](FILE* f) { tree.root.WriteMemberDeclarations(f); });
    // The emitted creation code expects the locals tmpLoc and vert to exist in the function around
    // it, with room in vert for the four corners of a text's box.
    source += "};\n\nvoid Design::CreateObjects()\n{\n    Vertex tmpLoc;\n    Vertex vert[4];\n\n";
    // Only top-level objects are emitted and inserted here; a group's own code creates its
    // children and inserts them into it.
    for (DisplayObject* top : tree.top) {
        source += Captured([&](FILE* f) { top->WriteInitCode(f, true); });
        source += std::string("    DisplayFrame::InsertObject(") + top->InstanceName() + ");\n";
    }
    source += "}\n\nint main()\n{\n    Design design;\n    design.CreateObjects();\n    design.Dump();\n"
              "    return 0;\n}\n";

    // The member sections carry the protection modes, which the objects
    // themselves do not get back.
    std::string expected;
    // Must come after the member declarations were captured, or every member would land in the
    // same section, and before the dump is taken, which would otherwise show modes that the
    // recreated objects do not have.
    for (DisplayObject* object : tree.all)
        object->SetProtectionMode(0);
    for (DisplayObject* top : tree.top)
        expected += Captured([&](FILE* f) { top->WriteDescription(f); });
    EXPECT_EQ(OutputOfCompiled(source), expected);
}

// A design of objects named as the emitted code's own names, which are left
// out, beside objects that keep values no number or the largest floats and a
// text whose strings would hold trigraphs, which are emitted: the source
// compiles, and the objects it recreates dump as the originals do.
TEST(SourceEmission, EmittedDesignWithTakenNamesAndExtremeValuesCompilesAndRecreatesWhatItKeeps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float most = std::numeric_limits<float>::max();
    std::vector<std::unique_ptr<DisplayObject>> owned;
    // Hands the object to the owned list and gives back the plain pointer, so the object lives to
    // the end of the test whether or not it sits in the tree.
    auto keep = [&](DisplayObject* object) {
        owned.emplace_back(object);
        return object;
    };
    // Declared after the owned list, so it is destroyed before the objects are.
    Group root(false);
    std::vector<DisplayObject*> emitted; // the top-level objects whose source is emitted

    for (const char* taken : kTakenNames) {
        DisplayObject* polygon = keep(new GLPolygon());
        polygon->SetInstanceName(taken);
        root.InsertObject(polygon);
    }
    // The same check for texts, which write their source through a class of their own.
    for (const char* taken : {"Text", "Draw", "tmpLoc", "EOF"}) {
        DisplayObject* text = keep(new Text(Vertex(1, 2, 0), "t", "Sans", 12, 1.0f, nullptr, false));
        text->SetInstanceName(taken);
        root.InsertObject(text);
    }
    // A group that is left out takes its children with it.
    auto* vert = static_cast<Group*>(keep(new Group(false)));
    vert->SetInstanceName("vert");
    // This name is free, so its absence from the source can only come from the group around it.
    DisplayObject* inner = keep(new GLPolygon());
    inner->SetInstanceName("Inner");
    vert->InsertObject(inner);
    root.InsertObject(vert);

    auto* odd = static_cast<GLPolygon*>(keep(new GLPolygon()));
    odd->SetInstanceName("Odd");
    // Covers each value that is not a finite number, both ends of the float range, and 1e-40,
    // which is far below four decimals and is emitted as zero.
    odd->VaSetVertices(4, 1, 2, 3, 4, double(nan), double(inf), double(-inf), 5, 6, 7, 8, double(most), double(-most),
                       1e-40, 9, 10, 11, 12, 0.5, -0.25, 0.0, 13, 14, 15, 16, 1.0, 2.0, 3.0);
    odd->VaSetTexCoords(4, double(nan), 0.0, 0.0, double(inf), 1.0, 0.0, 1.0, double(-inf), 0.0, 0.0, 0.0, 0.0);
    // The same for attributes. Line width and blink rate use another format than location and
    // rotation point, so both kinds are tried.
    odd->Set(KVR_LOCATION, double(nan), double(inf), 0.0, KVR_ROTATION_POINT, double(-inf), 0.0, 0.0, KVR_LINE_WIDTH,
             double(inf), KVR_BLINK_RATE, double(nan), 0);
    root.InsertObject(odd);
    emitted.push_back(odd);

    // Finite corners stand beside a very large and an infinite one, so both forms of real occur
    // within a single emitted box.
    const Vertex box[4] = {Vertex(0, 0, 0), Vertex(3e38f, 0, 0), Vertex(3e38f, inf, 0), Vertex(0, inf, 0)};
    auto* wide = static_cast<Text*>(
        keep(new Text(Vertex(most, -most, 0), box, 4, "what?\?!?\?= ?\?/\"x\"?\?\? \xC3\xA9t\xE9\xFF\x80",
                      "Sans?\?-\xFE", 12, inf, nullptr, true)));
    wide->SetInstanceName("Wide");
    root.InsertObject(wide);
    emitted.push_back(wide);

    // A second object of a name, depth first, is left out.
    auto* later = static_cast<Group*>(keep(new Group(false)));
    // Comes after the polygon "Odd" in root, so its child of the same name is the second one and
    // is skipped, while the group itself is kept.
    later->SetInstanceName("Later");
    DisplayObject* twin = keep(new GLPolygon());
    twin->SetInstanceName("Odd");
    later->InsertObject(twin);
    root.InsertObject(later);
    emitted.push_back(later);
    // A duplicate directly below root, beside the nested one above. It is not entered in the
    // emitted list, as no source is expected for it.
    DisplayObject* twinText = keep(new Text(Vertex(1, 2, 0), "t", "Sans", 12, 1.0f, nullptr, false));
    twinText->SetInstanceName("Wide");
    root.InsertObject(twinText);

    // A static group writes a class of its own, so the program needs that class as well as the
    // member and the creation code.
    auto* panel = static_cast<Group*>(keep(new Group(false)));
    panel->SetInstanceName("Panel");
    panel->IsStatic = true;
    root.InsertObject(panel);
    emitted.push_back(panel);

    std::string source = "#include \"component_base.h\"\n#include \"glpolygon.h\"\n#include \"group.h\"\n"
                         "#include \"text.h\"\n\n";
    // Stays on until the last piece is emitted, so the reports from the class, the declarations
    // and the creation code are all collected.
    testing::internal::CaptureStderr();
    // Stands ahead of the hand-written member functions, which can only be defined once their
    // class is.
    source += Captured([&](FILE* f) { panel->WriteStaticClass(f); });
    // What a static group's class builds is its own: here its name and kind.
    source += "Panel_static::Panel_static(void) : Group(false)\n{\n    SetInstanceName(\"Panel\");\n"
              "    IsStatic = true;\n}\nvoid Panel_static::Draw(void) {}\n\n"
              "class Design : public ComponentBase {\npublic:\n    Design() : ComponentBase(false) {}\n"
              "    ~Design() override\n    {\n";
    // Only emitted objects may be named here, since the others have no member to delete.
    for (DisplayObject* object : emitted)
        source += std::string("        delete ") + object->InstanceName() + ";\n";
    source += "    }\n    void CreateObjects() override;\n    void Dump()\n    {\n";
    for (DisplayObject* object : emitted)
        source += std::string("        ") + object->InstanceName() + "->WriteDescription(stdout);\n";
    source += "    }\n";
    source += Captured([&](FILE* f) { root.WriteMemberDeclarations(f); });
    source += "};\n\nvoid Design::CreateObjects()\n{\n    Vertex tmpLoc;\n    Vertex vert[4];\n\n";
    // Walks all children of root, including those expected to give nothing, so that a skipped
    // object which still wrote some code would end up in the source and upset the compiler or the
    // dump.
    for (kvr::ListItem* item = root.Head(); item; item = item->Next()) {
        DisplayObject* top = ObjectList::ObjectOf(item);
        source += Captured([&](FILE* f) { top->WriteInitCode(f, true); });
        // An insertion line for a skipped object would name a member that was not declared, and
        // the source would not compile.
        if (std::find(emitted.begin(), emitted.end(), top) != emitted.end())
            source += std::string("    DisplayFrame::InsertObject(") + top->InstanceName() + ");\n";
    }
    source += "}\n\nint main()\n{\n    Design design;\n    design.CreateObjects();\n    design.Dump();\n"
              "    return 0;\n}\n";
    const std::string reports = testing::internal::GetCapturedStderr();
    for (const char* taken : kTakenNames)
        EXPECT_TRUE(Contains(reports, std::string("No source for \"") + taken + "\"")) << taken;
    EXPECT_TRUE(Contains(reports, "No source for \"vert\"")) << reports;
    // Searching the whole source covers the declaration as well as the creation code.
    EXPECT_FALSE(Contains(source, "Inner")) << "the left-out group's child is left out with it";

    EXPECT_TRUE(Contains(reports, "No source for \"Odd\": an object before it in its tree has that name")) << reports;
    EXPECT_TRUE(Contains(reports, "No source for \"Wide\": an object before it in its tree has that name")) << reports;

    // What is recreated: the objects emitted, without the twin in "Later".
    later->DeleteObject(twin);
    std::string expected;
    // Taken after the twin was removed from its group, since the recreated "Later" has no child.
    // The order is that of the dump calls in the program.
    for (DisplayObject* object : emitted)
        expected += Captured([&](FILE* f) { object->WriteDescription(f); });
    // Takes the objects out of root before their owners destroy them. The parent test passes over
    // those that sit in another group or, like the twin, in none.
    for (auto& object : owned)
        if (object->ParentGroup() == &root)
            root.DeleteObject(object.get());
    EXPECT_EQ(OutputOfCompiled(source), expected);
}
