// Random trees of shapes, polygons, texts, groups and components under a
// frame, changed by
// random operations: every list finds by name what a full depth-first,
// pre-order search finds, and every box a group works out, on whichever
// path, is the one a full fold over its children's extents gives, to the
// bit.
#include "component_base.h"
#include "display_frame.h"
#include "glpolygon.h"
#include "group.h"
#include "test_shape.h"
#include "text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The full search: depth first, pre-order, the first exact match.
DisplayObject* SearchByName(const ObjectList& list, const char* name)
{
    // An object's own name is tested before its children's, which makes this pre-order. The
    // recursion has no depth guard and relies on the lists refusing cycles.
    for (kvr::ListItem* item = list.Head(); item; item = item->Next()) {
        DisplayObject* held = ObjectList::ObjectOf(item);
        if (std::strcmp(held->InstanceName(), name) == 0)
            return held;
        if (const Group* nested = dynamic_cast<const Group*>(held))
            if (DisplayObject* found = SearchByName(*nested, name))
                return found;
    }
    return nullptr;
}

using Corners = std::array<float, 24>;

// Corner i fills places 3i to 3i + 2, so corner 6 is at 18 to 20. The group must have at least
// eight vertices.
Corners CornersOf(const Group& g)
{
    Corners c{};
    for (int i = 0; i < 8; ++i) {
        c[3 * i] = g.Vertices()[i].x;
        c[3 * i + 1] = g.Vertices()[i].y;
        c[3 * i + 2] = g.Vertices()[i].z;
    }
    return c;
}

// The corners a full recomputation writes: the first child's extents, then
// every child's merged where strictly smaller or larger, minus location (a
// component adds location back).
Corners FoldedCorners(Group& g)
{
    // An empty group is expected to have all corners at positive zero. A negative zero would count
    // as a difference.
    Corners c{};
    if (!g.Head())
        return c;
    float lo[3], hi[3];
    // Starting from the first child instead of from infinities decides the odd cases. A NaN here
    // stays to the end, since comparisons with NaN are false, while a NaN in a later child is
    // passed over. Between 0.0 and -0.0 neither is smaller, so the sign met first stays.
    ObjectList::ObjectOf(g.Head())->GetExtents(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2]);
    for (kvr::ListItem* item = g.Head(); item; item = item->Next()) {
        float l[3], h[3];
        ObjectList::ObjectOf(item)->GetExtents(&l[0], &l[1], &l[2], &h[0], &h[1], &h[2]);
        for (int k = 0; k < 3; ++k) {
            if (l[k] < lo[k])
                lo[k] = l[k];
            if (h[k] > hi[k])
                hi[k] = h[k];
        }
    }
    const Vertex& at = g.Location();
    const float location[3] = {at.x, at.y, at.z};
    const bool component = dynamic_cast<ComponentBase*>(&g) != nullptr;
    // Tells per corner which axes take the high side. Corner 2 is {1, 1, 0}: high x, high y, low
    // z. Corners 0 and 6 are the two extremes.
    static const int high[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 3; ++k) {
            // The subtraction and the later addition must stay two steps, as together they need
            // not give back the same bits. With a location of 0.0, an extent of -0.0 stays -0.0
            // after the subtraction but becomes 0.0 after the addition. Rounding can also change
            // the last digits.
            float v = (high[i][k] ? hi[k] : lo[k]) - location[k];
            if (component)
                v += location[k];
            c[3 * i + k] = v;
        }
    }
    return c;
}

// Compares bytes because == would call 0.0 and -0.0 equal and a NaN different from itself. Here
// the zeros differ and identical NaNs match.
bool SameBits(const Corners& a, const Corners& b)
{
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

std::string Describe(const Corners& c)
{
    std::string s;
    // Places 0 to 2 are the low corner and 18 to 20 the high one, which is enough to describe the
    // box. The mark shows a set sign bit, also on a NaN.
    for (int i : {0, 1, 2, 18, 19, 20})
        s += std::to_string(c[i]) + (std::signbit(c[i]) ? "(-) " : " ");
    return s;
}

// Every box worked out is compared with the full fold; the first that
// differs is kept.
int boxesChecked = 0;
// Shared by the whole program and never cleared here, so once it is filled the box test fails at
// its next assertion. Checks only record; the test asserts after the step and can so name the
// step.
std::string firstMismatch;

void Check(Group& g, const Corners& folded)
{
    ++boxesChecked;
    if (firstMismatch.empty() && !SameBits(CornersOf(g), folded))
        firstMismatch = Describe(CornersOf(g)) + "against " + Describe(folded);
}

// Overriding the calculation also catches the boxes that the library works out by itself during an
// insertion or an edit, not just those a test asks for. The expected corners are taken before the
// base class runs, so they cannot be influenced by its result.
class CheckedGroup : public Group {
public:
    void CalculateBoundingBox() override
    {
        const Corners folded = FoldedCorners(*this);
        Group::CalculateBoundingBox();
        Check(*this, folded);
    }
};

// The same check for components. FoldedCorners recognises them by their type and adds the location
// back.
class CheckedComponent : public ComponentBase {
public:
    CheckedComponent() : ComponentBase(false) {}
    void CalculateBoundingBox() override
    {
        const Corners folded = FoldedCorners(*this);
        ComponentBase::CalculateBoundingBox();
        Check(*this, folded);
    }
};

const char* const kNames[] = {"a", "b", "c", "d", ""};

// Owns the objects, while the frame, the loose list and the groups merely refer to them. An object
// may therefore be in several lists, twice in one, or in none. All choices come from the seed, so
// a failing step can be replayed with the same build.
class RandomTree {
public:
    explicit RandomTree(unsigned seed) : random(seed)
    {
        for (int i = 0; i < 14; ++i)
            objects.push_back(NewObject());
    }

    // The objects go first, while the frame and the loose list that may still refer to them exist.
    ~RandomTree()
    {
        objects.clear();
        frame.reset();
    }

    // One random operation.
    void Step()
    {
        // Out of twelve draws three insert, one removes, one replaces, two rename and the
        // remaining five edit.
        switch (Pick(12)) {
        case 0:
        case 1:
        case 2: Insert(); break;
        case 3: Remove(); break;
        case 4:
            // The old object may still be listed in several places. Its destruction has to clear
            // those entries, or the next walk would follow a dangling pointer.
            objects[Pick(objects.size())] = NewObject(); // the old one is destroyed
            break;
        case 5:
        case 6: AnyObject()->SetInstanceName(kNames[Pick(std::size(kNames))]); break;
        default: Edit(AnyObject()); break;
        }
    }

    std::vector<const ObjectList*> Lists() const
    {
        std::vector<const ObjectList*> lists = {frame->Root(), &loose};
        for (const Group* g : Groups())
            lists.push_back(g);
        return lists;
    }

    // Built afresh at each call, because a step may replace any object. Components are included,
    // being groups as well. The root is not among the objects and is added at the end, so the
    // result is never empty and AnyGroup can always pick.
    std::vector<Group*> Groups() const
    {
        std::vector<Group*> groups;
        for (const auto& o : objects)
            if (Group* g = dynamic_cast<Group*>(o.get()))
                groups.push_back(g);
        groups.push_back(frame->Root());
        return groups;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names(std::begin(kNames), std::end(kNames));
        for (const auto& o : objects)
            names.push_back(o->InstanceName());
        // No object is ever given this name, so the search for it must miss.
        names.push_back("absent");
        return names;
    }

private:
    // n must be at least 1: for 0 the upper bound n - 1 would wrap round to the largest size_t.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }

    // Mostly small whole numbers; now and then a zero of either sign or NaN.
    float Coordinate()
    {
        // Zero, negative zero and NaN each come up once in sixteen draws. The rest are -20 to 20,
        // few enough values that children often share an edge. The cast to int comes before the
        // subtraction, which would wrap in size_t.
        switch (Pick(16)) {
        case 0: return 0.0f;
        case 1: return -0.0f;
        case 2: return std::numeric_limits<float>::quiet_NaN();
        default: return static_cast<float>(static_cast<int>(Pick(41)) - 20);
        }
    }

    // C++ leaves the order of the three calls open, so another compiler may grow a different tree
    // from the same seed.
    Vertex Point() { return Vertex(Coordinate(), Coordinate(), Coordinate()); }

    std::unique_ptr<DisplayObject> NewObject()
    {
        std::unique_ptr<DisplayObject> o;
        std::vector<Vertex> points(1 + Pick(4));
        for (Vertex& p : points)
            p = Point();
        // One draw in six for each of the first four kinds and two for plain test shapes. The
        // points are drawn beforehand for all kinds, also for those that do not use them.
        switch (Pick(6)) {
        case 0: o = std::make_unique<CheckedGroup>(); break;
        case 1:
            o = std::make_unique<CheckedComponent>();
            o->SetLocation(Point());
            break;
        case 2: o = std::make_unique<GLPolygon>(static_cast<int>(points.size()), points.data(), Point()); break;
        case 3: o = std::make_unique<Text>(Point(), "text", "Arial", 18, 5.0f, nullptr, false); break;
        default:
            o = std::make_unique<TestShape>(Coordinate(), Coordinate(), Coordinate());
            o->SetVertices(static_cast<int>(points.size()), points.data());
        }
        o->SetInstanceName(kNames[Pick(std::size(kNames))]);
        return o;
    }

    DisplayObject* AnyObject() { return objects[Pick(objects.size())].get(); }

    Group* AnyGroup()
    {
        std::vector<Group*> groups = Groups();
        return groups[Pick(groups.size())];
    }

    void Insert()
    {
        // Object and target are drawn independently, so a group may be offered to itself or to one
        // of its own descendants. Such insertions have to be refused.
        DisplayObject* obj = AnyObject();
        Group* target = AnyGroup();
        switch (Pick(8)) {
        case 0: target->InsertObject(obj); break;
        // Gives -1 to Count() + 1. With two children that is -1 to 3, so both sides beyond the
        // valid range are tried.
        case 1: target->InsertObject(obj, static_cast<int>(Pick(target->Count() + 3)) - 1); break;
        case 2: target->PushObject(obj); break;
        case 3: target->AppendObject(obj); break;
        case 4: frame->InsertObject(obj); break;
        case 5:
            target->Append(obj); // the list alone: no box
            break;
        case 6: {
            DisplayObject* several[] = {obj, AnyObject(), AnyObject()};
            target->InsertObjects(several, 1 + static_cast<int>(Pick(3)));
            break;
        }
        default: loose.InsertAt(obj, static_cast<int>(Pick(loose.Count() + 2))); break;
        }
    }

    void Remove()
    {
        Group* target = AnyGroup();
        switch (Pick(3)) {
        case 0: target->DeleteObject(AnyObject()); break;
        case 1:
            // An empty group is skipped. Once there is a head there is a tail too, and with a
            // single child they are the same item.
            if (kvr::ListItem* item = target->Head()) // the list alone: no box
                target->kvr::List_c::Remove(Pick(2) ? item : target->Tail());
            break;
        default: loose.Remove(AnyObject()); break;
        }
    }

    void Edit(DisplayObject* o)
    {
        Group* group = dynamic_cast<Group*>(o);
        char line[128];
        // Cases 15 and up use group, which is null for other objects. Those draw from 0 to 14 and
        // never get there, so a new case for all objects must go below this limit and move both
        // numbers.
        switch (Pick(group ? 18 : 15)) {
        case 0: o->SetLocation(Point()); break;
        case 1: o->SetLocationX(Coordinate()); break;
        case 2: o->Translate(Coordinate(), Coordinate(), Coordinate()); break;
        case 3: o->TranslatePoints(Coordinate(), Coordinate(), Coordinate()); break;
        case 4: {
            std::vector<Vertex> points(1 + Pick(5));
            for (Vertex& p : points)
                p = Point();
            o->SetVertices(static_cast<int>(points.size()), points.data());
            break;
        }
        // An object may have just one vertex, so index 1 can lie past its end here and in the
        // delete and move cases below.
        case 5: o->InsertVertex(1); break;
        case 6: o->DeleteVertex(1); break;
        case 7: o->Rotate(Point(), 90.0f, static_cast<int>(Pick(3))); break;
        case 8: o->Scale(1 + static_cast<int>(Pick(4)), 2.0f, 0.5f, nullptr); break;
        case 9: o->Shear(Point(), 1.0f, 0.0f); break;
        case 10:
            // The index runs from -1 to 7, so it often names a vertex that does not exist.
            std::snprintf(line, sizeof line, "%d %g %g %g 1 2 3 4", static_cast<int>(Pick(9)) - 1, Coordinate(),
                          Coordinate(), Coordinate());
            o->SetResource("Vertex", line);
            break;
        case 11:
            std::snprintf(line, sizeof line, "%g %g %g", Coordinate(), Coordinate(), Coordinate());
            o->SetResource("Location", line);
            break;
        case 12: o->UpdateParentBoundingBox(); break;
        case 13: o->MoveVertex(1, Coordinate(), Coordinate()); break;
        case 14: o->SetResource("NumVertices", std::to_string(1 + Pick(4)).c_str()); break;
        case 15: group->CalculateBoundingBox(); break;
        case 16: group->Parent(frame.get()); break;
        default:
            // A plain group that draws this case is left unchanged.
            if (ComponentBase* component = dynamic_cast<ComponentBase*>(group))
                component->NormalizeOrigin();
            break;
        }
    }

    std::mt19937 random;
    std::unique_ptr<DisplayFrame> frame = std::make_unique<DisplayFrame>("random", 100, 100);
    ObjectList loose;
    std::vector<std::unique_ptr<DisplayObject>> objects;
};

} // namespace

// Compares pointers rather than names, because with five names for fourteen objects duplicates are
// certain and the question is which one comes first. The first difference ends the test.
TEST(RandomTreeTest, FindingByNameAnswersTheFullSearch)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomTree tree(seed);
        for (int step = 0; step < 1000; ++step) {
            tree.Step();
            for (const ObjectList* list : tree.Lists())
                for (const std::string& name : tree.Names())
                    ASSERT_EQ(list->FindByName(name.c_str()), SearchByName(*list, name.c_str()))
                        << "step " << step << ", name \"" << name << "\"";
        }
    }
}

TEST(RandomTreeTest, EveryBoxIsTheFullFoldOverItsChildren)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomTree tree(seed);
        // Reset for each seed, so the minimum below has to be reached by every tree on its own.
        boxesChecked = 0;
        for (int step = 0; step < 1000; ++step) {
            tree.Step();
            // Now and then every box, the frame's root's too.
            if (step % 10 == 0)
                for (Group* g : tree.Groups()) {
                    // The root is the frame's own group and does not check itself, so the fold is
                    // compared here. For the checked groups this is a second comparison of the
                    // same box, and it is counted as well.
                    const Corners folded = FoldedCorners(*g);
                    g->CalculateBoundingBox();
                    Check(*g, folded);
                }
            ASSERT_EQ(firstMismatch, "") << "step " << step;
        }
        // Guards against a run that compares hardly anything. The hundred sweeps would give just
        // 100 for the root alone.
        EXPECT_GT(boxesChecked, 500);
    }
}

TEST(RandomTreeTest, TheFirstOfANameStaysTheFirstInTheListThroughCrowdedInsertions)
{
    // Hundreds of insertions at the same few places, all of one name: the
    // name always leads to the head, also while the head is taken away.
    ObjectList list;
    // Declared after the list and so destroyed before it, while the last item is still listed.
    std::vector<std::unique_ptr<TestShape>> shapes;
    for (int i = 0; i < 600; ++i) {
        shapes.push_back(std::make_unique<TestShape>());
        shapes.back()->SetInstanceName("twin");
        // Worked out from the count before the insertion. With i = 4 the shape goes to 0 and
        // becomes the new head, with i = 5 right behind it, with i = 6 to place 5 of 6, with i = 7
        // to place 3.
        const int places[] = {0, 1, list.Count() - 1, list.Count() / 2};
        list.InsertAt(shapes.back().get(), places[i % 4]);
        ASSERT_EQ(list.FindByName("twin"), ObjectList::ObjectOf(list.Head())) << "insertion " << i;
    }
    for (int left = list.Count(); left > 1; --left) {
        // Odd counts lose the head, so the name must pass to the next item. Even counts lose the
        // second item, and the answer must stay. The loop ends at one item, so Next() is never
        // null here.
        list.kvr::List_c::Remove(left % 2 ? list.Head() : list.Head()->Next());
        ASSERT_EQ(list.FindByName("twin"), ObjectList::ObjectOf(list.Head())) << left;
    }
}
