// Attribute files loaded into a tree holding a polygon, a text, a group and
// a nested component. What the tree then saves must load into a fresh tree
// that saves the same bytes: nothing a save writes is lost or changed by
// loading it.

#include "oracle.h"
#include "scratch_directory.h"
#include "seed_corpus.h"

#include "component_base.h"
#include "glpolygon.h"
#include "group.h"
#include "qro_class.h"
#include "text.h"

#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr const char* kFontName = "DejaVu Sans";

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
        text = std::make_unique<Text>(Vertex(60, 10, 0), "Kalvorin\nADI", kFontName, 18, 5.0f, world.get(), false);
        text->SetInstanceName("Text1");

        group->InsertObject(polygon.get());
        group->InsertObject(text.get());
        inner->DisplayFrame::InsertObject(innerPolygon.get());
        world->DisplayFrame::InsertObject(group.get());
        world->DisplayFrame::InsertObject(inner.get());
    }

    ComponentBase& World() { return *world; }
    GLPolygon& Polygon() { return *polygon; }
    Text& Label() { return *text; }

private:
    std::unique_ptr<ComponentBase> world, inner;
    std::unique_ptr<Group> group;
    std::unique_ptr<GLPolygon> polygon, innerPolygon;
    std::unique_ptr<Text> text;
};

// Whether a value of the saved lines is no finite number: coordinates near
// the largest float overflow when the tree adds them up, and such a tree
// cannot be written as numbers that load.
bool HoldsNonFinite(const std::string& saved)
{
    std::istringstream lines(saved);
    for (std::string line; std::getline(lines, line);) {
        size_t colon = line.find(": ");
        std::istringstream words(colon == std::string::npos ? std::string() : line.substr(colon + 2));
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
    WriteSeedsWhenAsked(WriteSeeds);
    QuietReports();
    KeepFontLoaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = Scratch("input.attributes"), first = Scratch("first.attributes"),
                      second = Scratch("second.attributes");
    FUZZ_CHECK(WriteWholeFile(input, std::string(reinterpret_cast<const char*>(data), size)), "cannot write %s",
               input.c_str());
    {
        AttributeTree tree;
        tree.World().LoadResources(input.c_str());
        tree.World().SaveResources(first.c_str());
    }
    {
        AttributeTree tree;
        tree.World().LoadResources(first.c_str());
        tree.World().SaveResources(second.c_str());
    }
    std::string saved = ReadWholeFile(first), again = ReadWholeFile(second);
    FUZZ_CHECK(!saved.empty(), "the tree saved nothing");
    if (HoldsNonFinite(saved))
        return 0;
    FUZZ_CHECK(saved == again, "what was saved loads to another tree:\n--- saved\n%s--- saved again\n%s", saved.c_str(),
               again.c_str());
    return 0;
}
