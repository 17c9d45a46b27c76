// Attribute files loaded into a component holding polygons, texts (one with
// a box off the axes), a group and a nested component, with names of every
// length an object holds; once into the component as its own frame, once
// into a frame that holds it beside objects whose names no line can carry.
// What the tree then saves must load into a fresh tree that saves the same
// bytes, and hold only finite numbers: nothing a save writes is lost or
// changed by loading it, and no value, however large, makes a save its
// reader refuses.

#include "oracle.h"
#include "scratch_directory.h"
#include "seed_corpus.h"

#include "component_base.h"
#include "glpolygon.h"
#include "group.h"
#include "qro_class.h"
#include "text.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kFontName = "DejaVu Sans";

// The names no line can carry: the reader ends an object's name at a blank,
// a tab, a dot or a line break, and "DisplayFrame" names the frame. Their
// objects' lines must stay out of a save, or they would reach other
// objects. They stand where no line moves them: loading cannot give them
// back what it does not carry.
const char* const kUnreadableNames[] = {"Evil\nPolygon1.Visible: 0", "Polygon1 Visible: 0", "Polygon1.Visible: 0 ",
                                        "Polygon1\tVisible: 0",      "DisplayFrame",        ""};

// A box of 120 by 40 turned by 30 degrees about its anchor.
void TurnedBox(Vertex (&box)[4])
{
    const double a = 30.0 * 3.14159265358979323846 / 180.0;
    const double corners[4][2] = {{0, 0}, {120, 0}, {120, 40}, {0, 40}};
    for (int i = 0; i < 4; ++i)
        box[i] = Vertex(static_cast<float>(corners[i][0] * std::cos(a) - corners[i][1] * std::sin(a)),
                        static_cast<float>(corners[i][0] * std::sin(a) + corners[i][1] * std::cos(a)), 0);
}

// The tree every input loads into, named as the attribute lines name it.
class AttributeTree {
public:
    AttributeTree() : world(new ComponentBase(false)), inner(new ComponentBase(false)), group(new Group(false))
    {
        world->SetInstanceName("World");
        inner->SetInstanceName("Inner");
        group->SetInstanceName("Group1");
        const Vertex square[4] = {Vertex(0, 0, 0), Vertex(40, 0, 0), Vertex(40, 40, 0), Vertex(0, 40, 0)};
        const Vertex triangle[3] = {Vertex(0, 0, 0), Vertex(30, 0, 0), Vertex(15, 25, 0)};
        polygon = std::make_unique<GLPolygon>(4, square, Vertex(10, 10, 0));
        polygon->SetInstanceName("Polygon1");
        innerPolygon = std::make_unique<GLPolygon>(3, triangle, Vertex(5, 5, 0));
        innerPolygon->SetInstanceName("Polygon2");
        longNamed = std::make_unique<GLPolygon>(3, triangle, Vertex(-20, 0, 0));
        longNamed->SetInstanceName(std::string(kMaxInstanceName, 'L').c_str());
        text = std::make_unique<Text>(Vertex(60, 10, 0), "Kalvorin\nADI", kFontName, 18, 5.0f, world.get(), false);
        text->SetInstanceName("Text1");
        Vertex box[4];
        TurnedBox(box);
        turned = std::make_unique<Text>(Vertex(0, 80, 0), box, 4, "Pitch 10 and 20 degrees", kFontName, 18, 5.0f,
                                        world.get(), true);
        turned->SetInstanceName("Turned");
        for (const char* name : kUnreadableNames) {
            unreadable.push_back(std::make_unique<GLPolygon>(3, triangle, Vertex(0, -30, 0)));
            unreadable.back()->SetInstanceName(name);
            unreadable.back()->SetVisible(false);
        }

        group->InsertObject(polygon.get());
        group->InsertObject(text.get());
        group->InsertObject(longNamed.get());
        inner->DisplayFrame::InsertObject(innerPolygon.get());
        world->DisplayFrame::InsertObject(group.get());
        world->DisplayFrame::InsertObject(inner.get());
        world->DisplayFrame::InsertObject(turned.get());
        frame.InsertObject(world.get());
        for (auto& object : unreadable)
            frame.InsertObject(object.get());
    }

    DisplayFrame& Frame() { return frame; }
    ComponentBase& World() { return *world; }
    GLPolygon& Polygon() { return *polygon; }
    Text& Label() { return *text; }

private:
    std::unique_ptr<ComponentBase> world, inner;
    std::unique_ptr<Group> group;
    std::unique_ptr<GLPolygon> polygon, innerPolygon, longNamed;
    std::unique_ptr<Text> text, turned;
    std::vector<std::unique_ptr<GLPolygon>> unreadable;
    DisplayFrame frame{"Fuzz", 640, 480};
};

// Whether a value of the saved lines, other than the texts, is no finite
// number.
bool HoldsNonFinite(const std::string& saved)
{
    std::istringstream lines(saved);
    for (std::string line; std::getline(lines, line);) {
        const size_t dot = line.find('.'), colon = line.find(": ");
        if (dot == std::string::npos || colon == std::string::npos || colon < dot)
            continue;
        const std::string key = line.substr(dot + 1, colon - dot - 1);
        if (key == "String" || key == "EscapedString" || key == "StringContinued" || key == "FontName" || key == "Name")
            continue;
        std::istringstream words(line.substr(colon + 2));
        for (std::string word; words >> word;) {
            if (word == "inf" || word == "-inf" || word == "nan" || word == "-nan")
                return true;
        }
    }
    return false;
}

// Holds one use of the tree's font, so that it stays loaded between inputs.
void KeepFontLoaded()
{
    static Text* keeper = new Text(Vertex(), "", kFontName, 18, 5.0f, nullptr, false);
    (void)keeper;
}

std::string Scratch(const char* name)
{
    return ScratchDirectory() + "/" + name;
}

void WriteSeeds(SeedCorpus& corpus)
{
    const std::string saved = Scratch("seed.attributes");
    {
        AttributeTree tree;
        tree.World().SaveResources(saved.c_str());
        corpus.Add("tree", ReadWholeFile(saved));
        tree.Frame().SaveResources(saved.c_str());
        corpus.Add("frame", ReadWholeFile(saved));
    }
    {
        AttributeTree tree;
        tree.Polygon().Set(KVR_POLYGON_MODE, POLY_MODE_FILLED, KVR_TEXTURE_INDEX, 1, KVR_COLOR, 200, 30, 30, 128,
                           KVR_BLINKING, 1, KVR_BLINK_RATE, 0.5, KVR_LINE_STIPPLE_PATTERN, 0xF0F0, 0);
        tree.Polygon().SetDynamicRotation(30.0f, 2);
        tree.Label().SetString("Pitch\n10\t20");
        tree.Label().SetTextColor(255, 255, 0, 255);
        tree.Label().SetWordWrap(true);
        tree.Label().SetHJustification(KVR_TEXT_ALIGN_RIGHT);
        tree.World().SetRotationAngleVector(0, 15.0f, 0.0f, 1.0f, 0.0f);
        tree.World().SaveResources(saved.c_str());
        corpus.Add("configured", ReadWholeFile(saved));
    }
    // Values near the ends of the float range, which moves and scales add up.
    corpus.Add("huge", "Group1.Size: 3.4e38 3.4e38 0\n"
                       "Polygon1.RotationOrigin: 3e38 -3e38 0\n"
                       "World.Size: 1e38 1e38 0\n"
                       "Inner.Location: 3.4e38 -3.4e38 0\n"
                       "Inner.Location: -3.4e38 3.4e38 0\n"
                       "Turned.Vertex:  1 3e38 3e38 0 1 2 3 4\n"
                       "Turned.String: Pitch\n"
                       "Text1.FixedSpacing: 2147483647\n"
                       "Text1.Spacing: KVR_SPACING_FIXED\n"
                       "Text1.WordWrap: 1\n");
    {
        // The ADI design, whose names are not the tree's: its frame lines
        // and every kind of line all the same.
        qro_class design;
        design.CreateObjects();
        design.PostCreate();
        design.SaveResources(saved.c_str());
        corpus.Add("design", ReadWholeFile(saved));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UseScratchRegistry();
    QuietReports();
    WriteSeedsWhenAsked(WriteSeeds);
    KeepFontLoaded();
    return 0;
}

namespace {

// Loads input into a fresh tree through the frame that frameOf picks, saves
// the tree into first, loads that into another fresh tree and saves it into
// second; the two saves must be the same.
template <typename FrameOf>
void CheckRoundTrip(const std::string& input, FrameOf frameOf)
{
    const std::string first = Scratch("first.attributes"), second = Scratch("second.attributes");
    {
        AttributeTree tree;
        frameOf(tree).LoadResources(input.c_str());
        frameOf(tree).SaveResources(first.c_str());
    }
    {
        AttributeTree tree;
        frameOf(tree).LoadResources(first.c_str());
        frameOf(tree).SaveResources(second.c_str());
    }
    std::string saved = ReadWholeFile(first), again = ReadWholeFile(second);
    FUZZ_CHECK(!saved.empty(), "the tree saved nothing");
    FUZZ_CHECK(!HoldsNonFinite(saved), "the save holds a number that is not finite:\n%s", saved.c_str());
    FUZZ_CHECK(saved == again, "what was saved loads to another tree:\n--- saved\n%s--- saved again\n%s", saved.c_str(),
               again.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = Scratch("input.attributes");
    FUZZ_CHECK(WriteWholeFile(input, std::string(reinterpret_cast<const char*>(data), size)), "cannot write %s",
               input.c_str());
    CheckRoundTrip(input, [](AttributeTree& tree) -> DisplayFrame& { return tree.World(); });
    CheckRoundTrip(input, [](AttributeTree& tree) -> DisplayFrame& { return tree.Frame(); });
    return 0;
}
