/*
 * Checks the text forms of groups and components: resource lines that are saved and loaded, nested
 * descriptions, and the C++ declarations and code written for a tree. Small trees are built from
 * polygons, texts, groups and components, written to strings and compared with exact text or with
 * a second tree that has loaded it. Loading finds objects by their names, so the receiving tree
 * must already hold objects with the same names. Group sizes get the closest look, because setting
 * one scales the whole subtree and can push numbers out of range.
 */
#include "attribute_summary.h"
#include "component_base.h"
#include "display_frame.h"
#include "extents.h"
#include "glpolygon.h"
#include "group.h"
#include "test_shape.h"
#include "text.h"
#include "text_output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void Apply(DisplayObject& object, const char* key, const char* value)
{
    object.SetResource(key, value);
}

// A polygon named name with the corners of the rectangle (x0, y0)-(x1, y1)
// at z.
void MakeRectangle(GLPolygon& polygon, const char* name, float x0, float y0, float x1, float y1, float z = 0)
{
    polygon.SetInstanceName(name);
    const Vertex corners[4] = {Vertex(x0, y0, z), Vertex(x1, y0, z), Vertex(x1, y1, z), Vertex(x0, y1, z)};
    polygon.SetVertices(4, corners);
}

// A group of one rectangle 10 wide and 20 high, from (0, 0) to (10, 20).
struct TallGroup {
    TallGroup()
    {
        group.SetInstanceName("G");
        MakeRectangle(child, "R", 0, 0, 10, 20, 3);
        group.InsertObject(&child);
    }
    Group group{false};
    GLPolygon child;
};

std::string Declarations(DisplayObject& object)
{
    return Captured([&](FILE* f) { object.WriteDeclaration(f); });
}

// An object of a class that an embedding program calls "Component".
class PluggedComponent : public TestShape {
public:
    const char* ClassName() const override { return "Component"; }
};

} // namespace

TEST(GroupResources, AnEmptyGroupWritesAZeroSizeBeforeItsObjectLines)
{
    Group group(false);
    group.SetInstanceName("G");
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the text begins with these lines. The same test for a prefix returns throughout the
    // file.
    EXPECT_EQ(Lines(group).rfind("G.Size:    0.0000    0.0000    0.0000\n"
                                 "G.Location:    0.0000    0.0000    0.0000\n",
                                 0),
              0u);
}

TEST(GroupResources, SizeScalesTheSubtreeAboutItsCentreInXAndY)
{
    TallGroup tall;
    EXPECT_TRUE(Contains(Lines(tall.group), "G.Size:   10.0000   20.0000    0.0000\n"));
    // The group measures 10 x 20 with its centre at (5, 10). The factors are 20 / 10 = 2 and 10 /
    // 20 = 0.5, so x becomes 5 - 10 to 5 + 10 and y becomes 10 - 5 to 10 + 5. The third number is
    // ignored: z stays at 3, and the depth is written as 0 again.
    Apply(tall.group, "Size", "20 10 5");
    const Extents e = ExtentsOf(tall.child);
    EXPECT_FLOAT_EQ(e.minX, -5);
    EXPECT_FLOAT_EQ(e.maxX, 15);
    EXPECT_FLOAT_EQ(e.minY, 5);
    EXPECT_FLOAT_EQ(e.maxY, 15);
    EXPECT_FLOAT_EQ(e.minZ, 3);
    EXPECT_FLOAT_EQ(e.maxZ, 3);
    EXPECT_TRUE(Contains(Lines(tall.group), "G.Size:   20.0000   10.0000    0.0000\n"));

    Apply(tall.group, "Size", "40");
    EXPECT_FLOAT_EQ(ExtentsOf(tall.child).maxX - ExtentsOf(tall.child).minX, 40) << "missing sizes stay";
    EXPECT_FLOAT_EQ(ExtentsOf(tall.child).maxY - ExtentsOf(tall.child).minY, 10);
}

TEST(GroupResources, SizesThatNoFactorReachesChangeNothing)
{
    // Zero, negative, infinite and NaN sizes give no usable factor, and 1e39 is beyond the largest
    // float, about 3.4e38. The size 10 20 0 is the present one, and the last two strings hold no
    // number. One bad number refuses the whole line, so a good width next to it must not be
    // applied either.
    for (const char* value :
         {"0 20 0", "10 0 0", "-10 20 0", "10 -20 0", "nan 20 0", "10 inf 0", "1e39 20 0", "10 20 0", "", "wide"}) {
        TallGroup tall;
        // Both the child and the group are compared, because scaling could change either of them.
        const std::string before = AttributeSummary(tall.child) + AttributeSummary(tall.group);
        Apply(tall.group, "Size", value);
        EXPECT_EQ(AttributeSummary(tall.child) + AttributeSummary(tall.group), before) << value;
    }

    // Children on a horizontal line: the height cannot be scaled, the width can.
    Group flat(false);
    GLPolygon line;
    line.VaSetVertices(2, 255, 255, 255, 255, 0.0, 4.0, 0.0, 255, 255, 255, 255, 10.0, 4.0, 0.0);
    flat.InsertObject(&line);
    const std::string before = AttributeSummary(line);
    // No factor turns a height of 0 into 5, so the line is refused along with its width, which
    // could have been scaled.
    Apply(flat, "Size", "20 5 0");
    EXPECT_EQ(AttributeSummary(line), before);
    // A height of 0 asks for what is already there, so only the width is scaled, by 2 about the
    // centre at x 5. That gives -5 to 15.
    Apply(flat, "Size", "20 0 0");
    const Extents e = ExtentsOf(line);
    EXPECT_FLOAT_EQ(e.minX, -5);
    EXPECT_FLOAT_EQ(e.maxX, 15);
    EXPECT_FLOAT_EQ(e.minY, 4);
    EXPECT_FLOAT_EQ(e.maxY, 4);
}

TEST(GroupResources, SizeIsWrittenWithTheDigitsThatReadBackExactly)
{
    Group group(false);
    group.SetInstanceName("G");
    GLPolygon child;
    // The width, 1/3 - 0.1, has no exact form with four decimals, while 2.5 has. The writer must
    // therefore choose the digits for each number; nine significant digits are enough to bring
    // back any float exactly.
    MakeRectangle(child, "R", 0.1f, 0, 1.0f / 3.0f, 2.5f);
    group.InsertObject(&child);
    const std::string lines = Lines(group);
    EXPECT_TRUE(Contains(lines, "G.Size: 0.233333349    2.5000    0.0000\n"));

    const Extents before = ExtentsOf(child);
    char size[64];
    // Takes the rest of the Size line, at most 63 characters, which with the closing null fills
    // the buffer exactly.
    std::sscanf(lines.c_str(), "G.Size: %63[^\n]", size);
    // Had the written width been rounded, the factor would differ slightly from 1 and shift the
    // corners. That is why the checks below ask for equality and not for near values.
    Apply(group, "Size", size);
    const Extents after = ExtentsOf(child);
    EXPECT_EQ(after.minX, before.minX) << "the same size scales nothing";
    EXPECT_EQ(after.maxX, before.maxX);
}

TEST(ComponentResources, RotationAngleVectorsComeFirstAndReadBack)
{
    ComponentBase component(false);
    component.SetInstanceName("C");
    component.SetRotationAngleVector(0, 30.0f, 0.0f, 0.0f, 1.0f);
    component.SetRotationAngleVector(1, -12.5f, 1.0f, 0.5f, 0.0f);
    EXPECT_EQ(Lines(component).rfind("C.RotationAngleVector[0]:   30.0000    0.0000    0.0000    1.0000\n"
                                     "C.RotationAngleVector[1]:  -12.5000    1.0000    0.5000    0.0000\n"
                                     "C.Size:    0.0000    0.0000    0.0000\n"
                                     "C.Location:",
                                     0),
              0u);

    ComponentBase loaded(false);
    // The value may start with spaces, as the writer pads its columns with them.
    Apply(loaded, "RotationAngleVector[0]", "  30.0000    0.0000    0.0000    1.0000");
    Apply(loaded, "RotationAngleVector[1]", "-12.5 1 0.5 0");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(loaded.RotationAngle(i), component.RotationAngle(i));
        ExpectAt(loaded.RotationAxis(i), component.RotationAxis(i).x, component.RotationAxis(i).y,
                 component.RotationAxis(i).z, 0);
    }

    // Other indices, broken values and missing numbers.
    Apply(loaded, "RotationAngleVector[2]", "5 5 5 5");
    // A key without an index, like index 2 before it, matches neither vector and changes nothing.
    Apply(loaded, "RotationAngleVector", "5 5 5 5");
    // 1e39 does not fit a float, so the whole line is refused. The angle stays at 30 instead of
    // taking the valid 5 in front of the bad number.
    Apply(loaded, "RotationAngleVector[0]", "5 1e39 5 5");
    EXPECT_EQ(loaded.RotationAngle(0), 30.0f);
    ExpectAt(loaded.RotationAxis(0), 0, 0, 1, 0);
    // Numbers missing at the end keep their values. The angle becomes 45 and the axis x becomes 1,
    // while y 0 and z 1 stay, so the axis reads (1, 0, 1).
    Apply(loaded, "RotationAngleVector[0]", "45 1");
    EXPECT_EQ(loaded.RotationAngle(0), 45.0f);
    ExpectAt(loaded.RotationAxis(0), 1, 0, 1, 0);
    EXPECT_EQ(loaded.RotationAngle(1), -12.5f);

    // The frame's own lines are the component's.
    char line[] = "DisplayFrame.RotationAngleVector[1]: 90 0 1 0";
    // The line is held in an array and not passed as a literal, so the parser receives writable
    // text.
    loaded.ParseResourceLine(line, loaded.Root());
    EXPECT_EQ(loaded.RotationAngle(1), 90.0f);
}

TEST(GroupDescription, ChildrensBlocksNestBeforeTheClosingLine)
{
    Group outer(false), inner(false);
    outer.SetInstanceName("Outer");
    inner.SetInstanceName("Inner");
    inner.IsStatic = true;
    GLPolygon first, second;
    MakeRectangle(first, "First", 0, 0, 1, 1);
    MakeRectangle(second, "Second", 0, 0, 2, 2);
    outer.InsertObject(&first);
    inner.InsertObject(&second);
    outer.InsertObject(&inner);

    auto dump = [](DisplayObject& o) { return Captured([&](FILE* f) { o.WriteDescription(f); }); };
    const std::string own = dump(outer);
    // The qualified call runs the base version, which writes the object's own lines without its
    // children and without the closing brace. The expected text can then be put together without
    // repeating those lines here.
    const std::string base = Captured([&](FILE* f) { outer.DisplayObject::WriteDescription(f); });
    const std::string innerBase = Captured([&](FILE* f) { inner.DisplayObject::WriteDescription(f); });
    // Children follow in insertion order, each with its whole block. The inner group closes after
    // its own child and before the outer one, hence the two braces at the end.
    EXPECT_EQ(own, base + "  IsStatic: FALSE\n" + dump(first) + innerBase + "  IsStatic: TRUE\n" + dump(second) +
                       "}\n" + "}\n");
    EXPECT_EQ(own.rfind("ObjectClass: Group\n{\n  Name: Outer\n", 0), 0u);

    ComponentBase component(false);
    // A component describes itself under the class name Group.
    EXPECT_EQ(dump(component).rfind("ObjectClass: Group\n", 0), 0u);
}

// A frame holding a polygon, a group with a nested group and a component with
// a polygon of its own. Unless configured, the objects carry only their names.
struct NestedTree {
    explicit NestedTree(bool configured)
    {
        // The names are set in both kinds of tree, since the lines of a saved file are matched to
        // objects by name.
        outer.SetInstanceName("Outer");
        inner.SetInstanceName("Inner");
        component.SetInstanceName("Panel");
        caption.SetInstanceName("Caption");
        top.SetInstanceName("Top");
        middle.SetInstanceName("Middle");
        deep.SetInstanceName("Deep");
        inside.SetInstanceName("Inside");
        if (configured) {
            MakeRectangle(top, "Top", -4, -4, 4, 4);
            MakeRectangle(middle, "Middle", 1, 2, 7.5f, 3.25f, 1);
            MakeRectangle(deep, "Deep", 10, 10, 12, 13.5f, -1);
            MakeRectangle(inside, "Inside", 0, 0, 3, 3);
            // Loading vertices always gives normals, so the tree to compare with has them.
            for (GLPolygon* polygon : {&top, &middle, &deep, &inside})
                polygon->VaSetNormals(4, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0);
            deep.SetColor(10, 20, 30, 40);
            component.SetRotationAngleVector(0, 30, 0, 0, 1);
            component.SetRotationAngleVector(1, 15, 1, 0, 0);
            ConfigureCaption();
        }
        inner.InsertObject(&deep);
        inner.InsertObject(&caption);
        outer.InsertObject(&middle);
        outer.InsertObject(&inner);
        component.DisplayFrame::InsertObject(&inside);
        frame.InsertObject(&top);
        frame.InsertObject(&outer);
        frame.InsertObject(&component);
        if (configured) {
            // Locations are set once the tree is complete, because moving a group carries its
            // children along. Setting them before the insertions would describe another tree.
            inner.SetDynamicRotation(0, 0, 10);
            outer.SetLocation(2, 3, 0);
            component.SetLocation(50, 60, 0);
        }
    }

    void ConfigureCaption()
    {
        // The string gathers what could break a format of one line per value: leading spaces,
        // quotes, backslashes, a written \n next to a real line break, a carriage return and a
        // tab. Its last line looks like a resource line for Deep. If it were saved as it is,
        // loading would hide that polygon.
        caption.SetString("  \"Quoted\" C:\\path\\ \\n\nsecond line\r\n\tDeep.Visible: 0\n");
        caption.SetFont("DejaVu Sans Mono", 14, 2.25f);
        caption.SetSpacing(KVR_SPACING_FIXED);
        caption.SetFixedSpacing(9);
        caption.SetHJustification(KVR_TEXT_ALIGN_RIGHT);
        caption.SetStrikeout(true);
        caption.SetWordWrap(true);
        caption.OutlineVisible(true);
        caption.InverseVideo(true);
        caption.SetTextColor(1, 2, 3, 4);
        caption.SetBackgroundColor(5, 6, 7, 8);
        caption.SetLocation(-2, 4, 0.5f);
    }

    std::string Summary()
    {
        std::string s;
        // The frame itself is not listed here; the tests compare its saved text as well.
        for (DisplayObject* o :
             std::vector<DisplayObject*>{&top, &outer, &middle, &inner, &deep, &caption, &component, &inside})
            s += AttributeSummary(*o);
        // The caption's description and the component's rotation vectors are added to the
        // summaries, so that the text's own settings and both vectors take part in the comparison.
        s += Captured([this](FILE* f) { caption.WriteDescription(f); });
        for (int i = 0; i < 2; ++i) {
            const Vertex& axis = component.RotationAxis(i);
            s += Printed("rotation %d: %.4f %.4f %.4f %.4f\n", i, component.RotationAngle(i), axis.x, axis.y, axis.z);
        }
        return s;
    }

    DisplayFrame frame{"nested", 320, 200};
    GLPolygon top, middle, deep, inside;
    Group outer{false}, inner{false};
    ComponentBase component{false};
    Text caption{Vertex(), "", "Arial", 18, 5.0f, nullptr, false};
};

TEST(GroupResources, RoundTripOfNestedGroupsAComponentAndAText)
{
    NestedTree original(true);
    NestedTree loaded(false);
    const std::string text = SavedText(original.frame);
    // Comparing the two trees alone would miss a line that was never written for either of them,
    // so one is checked outright.
    EXPECT_TRUE(Contains(text, "Panel.RotationAngleVector[0]:   30.0000    0.0000    0.0000    1.0000\n"));
    ScratchDirectory directory;
    WriteFile(directory.File("tree.res"), text);
    loaded.frame.LoadResources(directory.File("tree.res").c_str());
    EXPECT_EQ(loaded.Summary(), original.Summary());
    // Saving the loaded tree must give the same text again, which also covers values that the
    // summary leaves out.
    EXPECT_EQ(SavedText(loaded.frame), text);

    // Loading into the configured tree itself changes nothing.
    const std::string before = original.Summary();
    original.frame.LoadResources(directory.File("tree.res").c_str());
    EXPECT_EQ(original.Summary(), before);
}

// Whether a number of the text is no finite one.
bool HoldsNonFinite(const std::string& text)
{
    // This is a plain search for letters, so it would also hit a name such as "Banana". Names in
    // the trees tested with it must contain neither word.
    for (const char* word : {"inf", "nan"})
        if (text.find(word) != std::string::npos)
            return true;
    return false;
}

TEST(GroupResources, LinesWhoseResultsWouldNotBeFiniteAreRefused)
{
    // Each number here fits a float, whose largest value is about 3.4e38; it is the result that
    // would not. Moving Outer from 3e38 to -3e38, for instance, takes a step of -6e38, and scaling
    // by a large factor multiplies points that are already huge. In cases of several lines, the
    // earlier ones set up the values that the later ones push too far.
    const std::vector<std::vector<std::string>> cases = {
        {"Outer.Size: 3.4e38 3.4e38 0"},
        {"Panel.Size: 3.4e38 3.4e38 0"},
        {"Middle.RotationOrigin: 3e38 0 0", "Outer.Size: 100 100 0"},
        {"Deep.TexturePoint: 0 3e38 0 0", "Deep.TextureIndex: 1", "Inner.Size: 40 40 0"},
        {"Middle.Location: 3e38 0 0", "Outer.Location: 3e38 0 0"},
        // Box corners far from the group's location: its extents are no
        // finite numbers, nor then its size.
        {"Outer.Vertex: 6 3e38 3e38 0 1 1 1 1", "Outer.Location: 3e38 3e38 0"},
        {"Outer.Location: 3e38 0 0", "Outer.Location: -3e38 0 0"},
        {"Panel.Location: 3e38 0 0", "Panel.Location: -3e38 0 0"},
        // A group far from where its parent's move left it: loading the
        // save moves it there in one step, which its children cannot follow.
        {"Outer.Location: 0 -3e38 0", "Inner.Location: 0 0 0", "Inner.Location: 0 3e38 0"},
    };
    for (const std::vector<std::string>& lines : cases) {
        // A fresh tree for each case keeps the extreme values of one from reaching the next.
        NestedTree tree(true);
        // The line is copied for each turn because the parser gets a pointer to writable
        // characters. The table itself stays as it is.
        for (std::string line : lines)
            tree.frame.ParseResourceLine(line.data(), tree.frame.Root());
        const std::string saved = SavedText(tree.frame);
        EXPECT_FALSE(HoldsNonFinite(saved)) << lines.back() << "\n" << saved;
        // This tree starts with its ordinary values, so loading has to carry it to the extreme
        // ones in its own steps. Saving it again must give the same text, which fails if a line
        // that was accepted once is refused on the way back.
        NestedTree loaded(true);
        ScratchDirectory directory;
        WriteFile(directory.File("tree.res"), saved);
        loaded.frame.LoadResources(directory.File("tree.res").c_str());
        EXPECT_EQ(SavedText(loaded.frame), saved) << lines.back();
    }
}

// A group whose size and whose child's points and placement are no
// multiples of 1/10000 or too large to print every digit of in a line,
// saved, loaded into a fresh tree and saved again.
TEST(GroupResources, ValuesBetweenTheFourthDecimalsSaveTheSameAfterALoad)
{
    struct Tree {
        explicit Tree(bool configured)
        {
            group.SetInstanceName("G");
            child.SetInstanceName("R");
            if (configured) {
                MakeRectangle(child, "R", 0.1f, 0, 1.0f / 3.0f, 2.5f);
                // Loading vertices always gives normals.
                const Vertex normals[4] = {Vertex(0, 0, 1), Vertex(0, 0, 1), Vertex(0, 0, 1), Vertex(0, 0, 1)};
                child.SetNormals(4, normals);
                // With four decimals, 0.00001 would be written as 0.0000 and lost, and 1/7 and
                // 1.00005 would be rounded. The numbers are passed as doubles, as the variadic
                // call requires.
                child.Set(KVR_LOCATION, 1.0 / 7.0, 0.0, 0.0, KVR_ROTATION_POINT, 0.00001, 0.0, 0.0, KVR_LINE_WIDTH,
                          1.00005, 0);
                child.SetDynamicRotation(3e38f, -3e38f, 2e38f);
            }
            // Both trees are put together the same way, and only the values above differ, so that
            // whatever the second one saves besides names must have come from the file.
            group.InsertObject(&child);
            frame.InsertObject(&group);
        }
        DisplayFrame frame{"frame", 10, 10};
        Group group{false};
        GLPolygon child;
    } original(true), loaded(false);
    const std::string text = SavedText(original.frame);

    ScratchDirectory directory;
    WriteFile(directory.File("tree.res"), text);
    loaded.frame.LoadResources(directory.File("tree.res").c_str());
    // The texts are compared, not the objects: what has to hold is that a load followed by a save
    // alters no digit.
    EXPECT_EQ(SavedText(loaded.frame), text);
}

// A group holding a polygon and a text, away from the origin.
struct Gauge {
    Gauge()
    {
        group.SetInstanceName("Gauge");
        group.Set(KVR_LOCATION, 4.0, 5.0, 0.0, 0);
        needle.VaSetVertices(3, 255, 0, 0, 255, 0.0, 0.0, 0.0, 0, 255, 0, 255, 8.0, 0.0, 0.0, 0, 0, 255, 255, 0.0, 6.0,
                             0.0);
        needle.Set(KVR_INSTANCE_NAME, "Needle", KVR_LOCATION, 2.0, 1.0, 0.0, KVR_POLYGON_MODE, POLY_MODE_FILLED, 0);
        group.InsertObject(&needle);
        label.SetInstanceName("Label");
        label.SetHJustification(KVR_TEXT_ALIGN_LEFT);
        label.SetTextColor(200, 34, 15, 255);
        group.InsertObject(&label);
    }
    Group group{false};
    GLPolygon needle;
    // The string holds quotes, a line break and a backslash, which the generated code must escape
    // to remain one valid C++ literal.
    Text label{Vertex(-3, 7, 0), "say \"N\"\n\\ 2", "DejaVu Sans", 12, 2.5f, nullptr, true};
};

TEST(GroupFormats, DeclarationsCodeAndDumpOfAGroupAreExact)
{
    Gauge gauge;
    EXPECT_EQ(Declarations(gauge.group), "    Group    *Gauge;\n"
                                         "    GLPolygon *Needle;\n"
                                         "    Text *Label;\n");
    // The whole output is compared with a stored file, and so is the description below. A change
    // to Gauge or to the spacing of the writers needs both files to be brought in line.
    EXPECT_EQ(Code(gauge.group, true), ReadFile(TestDataFile("group_code.txt")));
    EXPECT_EQ(Captured([&](FILE* f) { gauge.group.WriteDescription(f); }), ReadFile(TestDataFile("group_dump.txt")));
}

TEST(GroupSource, PlainGroupIsBuiltAroundItsChildrensCode)
{
    Group group(false);
    group.SetInstanceName("G");
    group.SetLocation(1, 2, 0);
    GLPolygon polygon;
    MakeRectangle(polygon, "P", 0, 0, 1, 1);
    group.InsertObject(&polygon);
    const std::string polygonCode = Captured([&](FILE* f) { polygon.WriteInitCode(f, false); });
    // The group's own attribute call is taken from the base version, so that the test pins down
    // only what the group adds: the construction before it and the insertions after it.
    const std::string groupCall = Captured([&](FILE* f) { group.DisplayObject::WriteInitCode(f, false); });
    // The order matters for the generated program: the child's code creates P, and only after that
    // may P be inserted. The parent is set last.
    EXPECT_EQ(Code(group, false), "    G = new Group();\n" + groupCall + polygonCode +
                                      "    G->Group::InsertObject(P);\n"
                                      "    P->Parent(this);\n");
    EXPECT_EQ(Declarations(group), "    Group    *G;\n"
                                   "    GLPolygon *P;\n");

    // The flag only adds comment lines, one before each object's construction, including those of
    // the children.
    const std::string commented = Code(group, true);
    EXPECT_EQ(commented.rfind("    // Initialization code for Group G\n    G = new Group();\n", 0), 0u);
    EXPECT_TRUE(Contains(commented, "    // Initialization code for GLPolygon P\n    P = new GLPolygon();\n"));
}

TEST(GroupSource, NestedGroupsAreCompleteBeforeTheirInsertion)
{
    Group outer(false), inner(false);
    outer.SetInstanceName("Outer");
    inner.SetInstanceName("Inner");
    GLPolygon polygon;
    MakeRectangle(polygon, "P", 0, 0, 1, 1);
    PluggedComponent plugged;
    plugged.SetInstanceName("Plug");
    inner.InsertObject(&polygon);
    outer.InsertObject(&inner);
    outer.InsertObject(&plugged);
    const std::string code = Code(outer, false);
    // The pair of lines is searched as one string, so nothing may come between an insertion and
    // its parent call.
    const size_t innerInserts = code.find("    Inner->Group::InsertObject(P);\n    P->Parent(this);\n");
    const size_t outerInserts = code.find("    Outer->Group::InsertObject(Inner);\n    Inner->Parent(this);\n");
    ASSERT_NE(innerInserts, std::string::npos) << code;
    ASSERT_NE(outerInserts, std::string::npos) << code;
    // The three positions must follow one another: Inner is created, filled with P and only then
    // inserted into Outer. An inner group inserted before it was filled would still compile, so
    // only the order shows the mistake.
    EXPECT_LT(code.find("    Inner = new Group();\n"), innerInserts);
    EXPECT_LT(innerInserts, outerInserts);
    // An object of class Component gets one more line, its Init call. It comes after the insertion
    // and the parent call, when the object already has its place in the tree.
    EXPECT_TRUE(Contains(code, "    Outer->Group::InsertObject(Plug);\n    Plug->Parent(this);\n    Plug->Init();\n"));
    // Declarations go down the tree depth first, so P comes before Plug although Plug is a direct
    // child of Outer.
    EXPECT_EQ(Declarations(outer), "    Group    *Outer;\n"
                                   "    Group    *Inner;\n"
                                   "    GLPolygon *P;\n"
                                   "    Component *Plug;\n");

    ComponentBase component(false);
    component.SetInstanceName("C");
    // A component of the library is declared as a Group, unlike the plugged one above, which keeps
    // its class name.
    EXPECT_EQ(Declarations(component), "    Group    *C;\n");
}

TEST(GroupSource, StaticGroupIsOneInstanceOfItsOwnClass)
{
    Group group(false);
    group.SetInstanceName("S");
    group.IsStatic = true;
    GLPolygon polygon;
    MakeRectangle(polygon, "P", 0, 0, 1, 1);
    group.InsertObject(&polygon);
    EXPECT_EQ(Declarations(group), "    S_static    *S;\n");
    // The child appears nowhere: a static group is created as one object of its own class, named
    // after it with _static added. Neither the declaration nor the code mentions P.
    EXPECT_EQ(Code(group, false), "    S = new S_static();\n");
    EXPECT_EQ(Code(group, true), "    // Initialization code for Group S\n    S = new S_static();\n");
}

TEST(GroupSource, StaticClassDeclaresTheTextsOfTheSubtree)
{
    Group group(false), nested(false);
    group.SetInstanceName("S");
    nested.SetInstanceName("N");
    Text t(Vertex(), "t", "Arial", 18, 5.0f, nullptr, false), u(Vertex(), "u", "Arial", 18, 5.0f, nullptr, false);
    t.SetInstanceName("T");
    u.SetInstanceName("U");
    GLPolygon polygon;
    MakeRectangle(polygon, "P", 0, 0, 1, 1);
    group.InsertObject(&t);
    nested.InsertObject(&u);
    nested.InsertObject(&polygon);
    group.InsertObject(&nested);
    // Texts remain reachable as members wherever they sit in the subtree, so U is listed although
    // it belongs to the nested group. The nested group and the polygon get no member.
    EXPECT_EQ(Captured([&](FILE* f) { group.WriteStaticClass(f); }), "class S_static : public Group\n"
                                                                     "{\n"
                                                                     "  public:\n"
                                                                     "    S_static(void);\n"
                                                                     "    void Draw(void);\n"
                                                                     "    Text *T;\n"
                                                                     "    Text *U;\n"
                                                                     "};\n"
                                                                     "\n");
}

TEST(GroupSource, MemberSectionsByProtection)
{
    Group group(false), nested(false);
    GLPolygon open, hidden, odd, inherited, inside;
    MakeRectangle(open, "Open", 0, 0, 1, 1);
    MakeRectangle(hidden, "Hidden", 0, 0, 1, 1);
    MakeRectangle(odd, "Odd", 0, 0, 1, 1);
    MakeRectangle(inherited, "Inherited", 0, 0, 1, 1);
    MakeRectangle(inside, "Inside", 0, 0, 1, 1);
    nested.SetInstanceName("Nested");
    hidden.SetProtectionMode(PRIVATE);
    // 3 is none of the named modes; the expected text puts such an object among the private
    // members.
    odd.SetProtectionMode(3);
    inherited.SetProtectionMode(PROTECTED);
    // The mode of an object inside a nested group has no effect. Inside is private but is declared
    // with its group, in the protected section.
    inside.SetProtectionMode(PRIVATE);
    nested.SetProtectionMode(PROTECTED);
    nested.InsertObject(&inside);
    for (DisplayObject* child : std::vector<DisplayObject*>{&open, &hidden, &odd, &nested, &inherited})
        group.InsertObject(child);
    // The sections come in a fixed order, private, protected and public, whatever the order of
    // insertion. Within a section the children keep the order in which they were inserted: Hidden
    // before Odd, and Nested before Inherited.
    EXPECT_EQ(Captured([&](FILE* f) { group.WriteMemberDeclarations(f); }), "\nprivate:\n"
                                                                            "    GLPolygon *Hidden;\n"
                                                                            "    GLPolygon *Odd;\n"
                                                                            "\nprotected:\n"
                                                                            "    Group    *Nested;\n"
                                                                            "    GLPolygon *Inside;\n"
                                                                            "    GLPolygon *Inherited;\n"
                                                                            "\npublic:\n"
                                                                            "    GLPolygon *Open;\n");
}

TEST(GroupSource, ObjectsWithoutSourceNamesAreLeftOutWhole)
{
    Group group(false);
    group.SetInstanceName("G");
    GLPolygon good, bad;
    MakeRectangle(good, "Good", 0, 0, 1, 1);
    MakeRectangle(bad, "Bad", 0, 0, 1, 1);
    // A space cannot be part of a C++ identifier, so no valid source can be written for this
    // object.
    bad.SetInstanceName("bad name");
    group.InsertObject(&bad);
    group.InsertObject(&good);
    testing::internal::CaptureStderr();
    const std::string code = Code(group, true);
    const std::string declarations = Declarations(group);
    // Each writer reports the name once: one message comes from the code and one from the
    // declarations.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: No source for \"bad name\": the name is not a C++ identifier\n"
              "Error: No source for \"bad name\": the name is not a C++ identifier\n");
    EXPECT_TRUE(Lacks(code, "bad name"));
    // Leaving out the bad object must take its construction and its insertion together, and the
    // child after it is still written in full.
    EXPECT_TRUE(Contains(code, "    G->Group::InsertObject(Good);\n"));
    EXPECT_EQ(declarations, "    Group    *G;\n    GLPolygon *Good;\n");

    // A name with a line break and code in it would turn into statements of its own if it were
    // written out. The group is refused as a whole by all three writers, so Good, though its name
    // is valid, does not appear either.
    group.SetInstanceName("G\n    system(\"x\");");
    group.IsStatic = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Code(group, true) + Declarations(group) + Captured([&](FILE* f) { group.WriteStaticClass(f); }), "");
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}
