/*
 * Exercises a group's bounding box, child list, parent links, drawing and picking. Inserting or
 * deleting a child updates both the list and the eight box corners, which are kept relative to the
 * group's location, while GetExtents reports absolute coordinates. The GroupTest cases work on the
 * data alone; the GroupDrawTest cases also draw, read pixels back and pick, and some of them need
 * Draw to run before Pick. Children are owned by the tests, and destroying either a group or a
 * child undoes the link between them.
 */
#include "fake_clock.h"
#include "gl_test.h"
#include "group.h"
#include "painted_shape.h"

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct Box {
    float minX, minY, minZ, maxX, maxY, maxZ;
};

Box ExtentsOf(DisplayObject& o)
{
    Box b{};
    o.GetExtents(&b.minX, &b.minY, &b.minZ, &b.maxX, &b.maxY, &b.maxZ);
    return b;
}

// Compares x and y only; the z extents are not checked. The float comparison tolerates rounding
// from adding relative points to a location.
void ExpectBox(DisplayObject& o, float minX, float minY, float maxX, float maxY)
{
    Box b = ExtentsOf(o);
    EXPECT_FLOAT_EQ(b.minX, minX);
    EXPECT_FLOAT_EQ(b.minY, minY);
    EXPECT_FLOAT_EQ(b.maxX, maxX);
    EXPECT_FLOAT_EQ(b.maxY, maxY);
}

// A shape with absolute extents (x0, y0) to (x1, y1).
std::unique_ptr<TestShape> Span(float x0, float y0, float x1, float y1)
{
    // The shape sits at its lower corner and its points are relative to that: Span(10, 20, 30, 50)
    // is placed at (10, 20) with points (0, 0), (20, 0) and (20, 30).
    auto s = std::make_unique<TestShape>(x0, y0, 0);
    s->SetPoints({At(0, 0), At(x1 - x0, 0), At(x1 - x0, y1 - y0)});
    return s;
}

} // namespace

TEST(GroupTest, EmptyGroup)
{
    Group g(false);
    g.SetLocation(3, 4, 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(g.Vertices()[i].x, 0);
        EXPECT_EQ(g.Vertices()[i].r, 255);
    }
    // With zero corners the box shrinks to the group's location, so minimum and maximum are both
    // (3, 4).
    ExpectBox(g, 3, 4, 3, 4);
    Vertex w(0, 0, 0.5f);
    // Even a pick exactly at the location finds nothing, as there is no child to return.
    EXPECT_EQ(g.Pick(&w, 3, 4, 0, 1, nullptr), nullptr);
    EXPECT_FALSE(g.HitTest(3, 4, 0, 1, nullptr));
    EXPECT_STREQ(g.InstanceName(), "");
    EXPECT_EQ(g.TypeCode(), OBJECT_TYPE_GROUP);
    EXPECT_STREQ(g.ClassName(), "Group");
    EXPECT_STREQ(g.HeaderFileName(), "group.h");
    // The constructor flag decides whether the group gets a name of its own: false leaves it
    // empty, true does not.
    Group named(true);
    EXPECT_STRNE(named.InstanceName(), "");
}

TEST(GroupTest, BoundingBoxes)
{
    struct Case {
        const char* what;
        // The builder puts the objects it makes into the vector, because the group keeps only raw
        // pointers and they must outlive the lambda until the box is checked.
        std::function<void(Group&, std::vector<std::unique_ptr<DisplayObject>>&)> build;
        float minX, minY, maxX, maxY;
    };
    const Case cases[] = {
        {"one child",
         [](Group& g, auto& keep) {
             // The group's own location must not leak into the absolute box, which stays that of
             // the child.
             g.SetLocationOnly(At(5, 5));
             keep.push_back(Span(10, 20, 30, 50));
             g.InsertObject(keep.back().get());
         },
         10, 20, 30, 50},
        {"two children",
         [](Group& g, auto& keep) {
             keep.push_back(Span(10, 20, 30, 50));
             keep.push_back(Span(-5, 25, 12, 60));
             // The result is the union of both spans: x from min(10, -5) = -5 to max(30, 12) = 30,
             // y from min(20, 25) = 20 to max(50, 60) = 60.
             g.InsertObject(keep[0].get());
             g.InsertObject(keep[1].get());
         },
         -5, 20, 30, 60},
        {"nested",
         [](Group& g, auto& keep) {
             auto inner = std::make_unique<Group>(false);
             keep.push_back(Span(1, 2, 3, 4));
             inner->InsertObject(keep.back().get());
             g.InsertObject(inner.get());
             // Moving the unique_ptr leaves the inner group at the same address, so the pointer
             // already listed in g stays valid.
             keep.push_back(std::move(inner));
         },
         1, 2, 3, 4},
        {"after removal",
         [](Group& g, auto& keep) {
             keep.push_back(Span(10, 20, 30, 50));
             keep.push_back(Span(0, 0, 100, 100));
             g.InsertObject(keep[0].get());
             g.InsertObject(keep[1].get());
             // The box has to shrink again: the larger child had stretched it to 0..100 in both
             // directions.
             g.DeleteObject(keep[1].get());
         },
         10, 20, 30, 50},
        {"after a move",
         [](Group& g, auto& keep) {
             keep.push_back(Span(10, 20, 30, 50));
             g.InsertObject(keep.back().get());
             // The group starts at the origin, so this shifts the child by 10 in x, from 10..30 to
             // 20..40.
             g.SetLocation(10, 0, 0);
         },
         20, 20, 40, 50},
    };
    for (const Case& c : cases) {
        Group g(false);
        std::vector<std::unique_ptr<DisplayObject>> keep;
        c.build(g, keep);
        SCOPED_TRACE(c.what);
        ExpectBox(g, c.minX, c.minY, c.maxX, c.maxY);
    }
}

TEST(GroupTest, CornersAreRelativeToLocation)
{
    Group g(false);
    g.SetLocationOnly(At(5, 5));
    auto child = Span(10, 20, 30, 50);
    g.InsertObject(child.get());
    // Child extents minus the location (5, 5): x 10..30 becomes 5..25 and y 20..50 becomes 15..45.
    // Corners 4 to 7 repeat the x and y of corners 0 to 3.
    const float expected[8][2] = {{5, 15}, {25, 15}, {25, 45}, {5, 45}, {5, 15}, {25, 15}, {25, 45}, {5, 45}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(g.Vertices()[i].x, expected[i][0]) << i;
        EXPECT_EQ(g.Vertices()[i].y, expected[i][1]) << i;
    }
    g.DeleteObject(child.get());
    // Corner 6 held x = 25 before; removing the last child resets the corners to zero.
    EXPECT_EQ(g.Vertices()[6].x, 0);
}

TEST(GroupTest, InsertPositionsAndParentLinks)
{
    Group g(false);
    TestShape a, b, first, last, appended;
    g.InsertObject(&a);
    g.InsertObject(&b);
    // Position 0 inserts at the head, and -1 at the tail, as does the call without a position.
    g.InsertObject(&first, 0);
    g.InsertObject(&last, -1);
    g.AppendObject(&appended);
    std::vector<DisplayObject*> order;
    for (kvr::ListItem* i = g.Head(); i; i = i->Next())
        order.push_back(ObjectList::ObjectOf(i));
    EXPECT_EQ(order, (std::vector<DisplayObject*>{&first, &a, &b, &last, &appended}));
    EXPECT_EQ(a.ParentGroup(), &g);
    // AppendObject lists the object but does not make the group its parent, unlike InsertObject.
    EXPECT_EQ(appended.ParentGroup(), nullptr);
    TestShape pushed;
    g.PushObject(&pushed);
    EXPECT_EQ(ObjectList::ObjectOf(g.Head()), &pushed);
}

TEST(GroupTest, NullsAndCyclesAreRefused)
{
    Group outer(false), inner(false), innermost(false);
    outer.InsertObject(&inner);
    inner.InsertObject(&innermost);
    outer.InsertObject(nullptr);
    outer.InsertObject(nullptr, 0);
    outer.PushObject(nullptr);
    outer.AppendObject(nullptr);
    // The chain is outer, inner, innermost. This call and the three after it would each make a
    // group its own descendant, and walking such a tree would not end. The counts below show that
    // the lists stayed at 1, 1 and 0.
    outer.InsertObject(&outer);
    innermost.InsertObject(&outer);
    innermost.PushObject(&inner);
    inner.AppendObject(&outer);
    EXPECT_EQ(outer.Count(), 1);
    EXPECT_EQ(inner.Count(), 1);
    EXPECT_EQ(innermost.Count(), 0);
    EXPECT_EQ(outer.ParentGroup(), nullptr);
}

TEST(GroupTest, InsertingSeveralAtOnceListsThemAndBoxesThemAsOneByOne)
{
    // The same children for two groups, the one group taking them all at
    // once, the other one at a time: zeros of both signs, a NaN, an object
    // twice, a null, the group itself and a group that holds it.
    struct Children {
        explicit Children(Group& target)
        {
            // NaN and signed zeros make the box depend on the order and form of the comparisons: a
            // test against NaN is false, and -0 equals +0 although their bytes differ. A bulk
            // insert that merged the extents differently could show up here.
            const float nan = std::numeric_limits<float>::quiet_NaN();
            a.SetPoints({At(-0.0f, 2), At(4, -0.0f)});
            b.SetPoints({At(0.0f, nan), At(-7, 0.0f, -0.0f)});
            c.SetPoints({At(nan, 9, 3)});
            a.SetInstanceName("a");
            b.SetInstanceName("b");
            // Makes the holder an ancestor of the target, so inserting the holder into the target
            // would close a cycle and must be refused.
            holder.InsertObject(&target);
            // Of the seven entries the null, the target itself and the holder are refused. The
            // second a is accepted as a duplicate, which leaves a, b, a, c: a count of 4.
            list = {&a, nullptr, &b, &target, &holder, &a, &c};
        }
        TestShape a{1, 1, 0}, b{-2, 0, 0}, c;
        Group holder{false};
        std::vector<DisplayObject*> list;
    };
    Group together(false), oneByOne(false);
    together.SetLocation(0.5f, -1, 0);
    oneByOne.SetLocation(0.5f, -1, 0);
    Children mine(together), theirs(oneByOne);
    together.InsertObjects(mine.list.data(), static_cast<int>(mine.list.size()));
    for (DisplayObject* child : theirs.list)
        oneByOne.InsertObject(child);

    // The loop below tests only the first list for its end, so it relies on equal counts; ASSERT
    // stops the test before a null is followed.
    ASSERT_EQ(together.Count(), oneByOne.Count());
    EXPECT_EQ(together.Count(), 4);
    for (kvr::ListItem *m = together.Head(), *t = oneByOne.Head(); m; m = m->Next(), t = t->Next()) {
        DisplayObject* child = ObjectList::ObjectOf(m);
        EXPECT_EQ(child->ClassName(), ObjectList::ObjectOf(t)->ClassName());
        EXPECT_EQ(child->ParentGroup(), &together);
    }
    // Bytes are compared because == would treat a NaN as unequal to itself and would miss a
    // difference between -0 and +0.
    EXPECT_EQ(std::memcmp(together.Vertices(), oneByOne.Vertices(), 8 * sizeof(Vertex)), 0);
    EXPECT_EQ(together.FindByName("a"), &mine.a);
    EXPECT_EQ(together.FindByName("b"), &mine.b);
    EXPECT_EQ(mine.holder.ParentGroup(), nullptr);
}

TEST(GroupTest, DeleteObjectSearchesNestedGroupsAndReleasesTheChild)
{
    Group outer(false), inner(false);
    TestShape deep, nowhere;
    inner.InsertObject(&deep);
    outer.InsertObject(&inner);
    // The shape is not a direct child of outer; the search goes down into inner and unlinks it
    // there. The result is 1 when something was removed and 0 when the object was not found.
    EXPECT_EQ(outer.DeleteObject(&deep), 1);
    EXPECT_EQ(inner.Count(), 0);
    EXPECT_EQ(deep.ParentGroup(), nullptr);
    EXPECT_EQ(outer.DeleteObject(&nowhere), 0);
}

TEST(GroupTest, DestroyingAGroupLeavesNoChildPointingAtIt)
{
    TestShape child;
    Group other(false);
    TestShape elsewhere;
    {
        Group g(false);
        g.InsertObject(&child);
        other.InsertObject(&elsewhere);
        // The shape is now in two lists, but its parent is still other. When g is destroyed it may
        // clear only parent links that point to itself, so this one must survive.
        g.AppendObject(&elsewhere);
    }
    EXPECT_EQ(child.ParentGroup(), nullptr);
    EXPECT_EQ(elsewhere.ParentGroup(), &other);
    auto nested = std::make_unique<Group>(false);
    Group holder(false);
    holder.InsertObject(nested.get());
    // The opposite direction: a child that is destroyed first takes itself out of its parent's
    // list, so no dangling entry remains.
    nested.reset();
    EXPECT_EQ(holder.Count(), 0);
}

TEST(GroupTest, CalculatePassesToEveryDescendant)
{
    struct Recorder : TestShape {
        void Calculate(double seconds) override { seen = seconds; }
        // Starts at a value that Calculate is not given here, so a descendant that was skipped
        // would show as -1.
        double seen = -1;
    };
    Group outer(false), inner(false);
    Recorder a, b;
    inner.InsertObject(&b);
    outer.InsertObject(&a);
    outer.InsertObject(&inner);
    outer.Calculate(2.5);
    EXPECT_EQ(a.seen, 2.5);
    EXPECT_EQ(b.seen, 2.5);
}

class GroupDrawTest : public GlTest {};

TEST_F(GroupDrawTest, ChildrenDrawHeadToTailAndPickTailToHead)
{
    Group g(false);
    // Red covers 10..60 and blue 30..80 in both directions, so (40, 40) lies in both and (15, 15)
    // in red alone. Blue is drawn last and ends up on top, and picking from the tail finds that
    // same topmost shape first.
    PaintedShape red(10, 10, 50, 50, Colour(255, 0, 0)), blue(30, 30, 50, 50, Colour(0, 0, 255));
    g.InsertObject(&red);
    g.InsertObject(&blue);
    g.Draw();
    EXPECT_EQ(Pixel(40, 40), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(15, 15), (Rgba{255, 0, 0, 255}));
    Vertex w(40, 40, 0.5f);
    EXPECT_EQ(g.Pick(&w, 40, 40, 0, 1, nullptr), &blue);
    EXPECT_EQ(g.Pick(&w, 15, 15, 0, 1, nullptr), &red);
    EXPECT_EQ(g.Pick(&w, 200, 200, 0, 1, nullptr), nullptr);
    EXPECT_TRUE(g.HitTest(15, 15, 0, 1, nullptr));
}

TEST_F(GroupDrawTest, InvisibleAndBlinkingGroupsHideTheirChildren)
{
    FakeClock clock;
    Group g(false);
    PaintedShape red(10, 10, 50, 50, Colour(255, 0, 0));
    g.InsertObject(&red);
    g.SetVisible(false);
    g.Draw();
    EXPECT_EQ(red.draws, 0);
    Vertex w(20, 20, 0.5f);
    EXPECT_EQ(g.Pick(&w, 20, 20, 0, 1, nullptr), nullptr);

    g.SetVisible(true);
    g.SetBlinking(true);
    // The clock is set by hand so that the blink phase does not depend on real time. At 3.1
    // seconds the draw is skipped and at 3.3 it happens, which makes a total of one draw.
    clock.SetSeconds(3.1); // off phase at the default rate
    g.Draw();
    EXPECT_EQ(red.draws, 0);
    clock.SetSeconds(3.3);
    g.Draw();
    EXPECT_EQ(red.draws, 1);
    EXPECT_EQ(Pixel(20, 20), (Rgba{255, 0, 0, 255}));
}

TEST_F(GroupDrawTest, TexturesReachOnlyTheDirectChildren)
{
    Group outer(false), inner(false);
    PaintedShape direct(0, 0, 5, 5, Colour(1, 1, 1)), deeper(0, 0, 5, 5, Colour(1, 1, 1));
    outer.SetTextureIndex(3);
    inner.InsertObject(&deeper);
    outer.InsertObject(&direct);
    outer.InsertObject(&inner);
    // Values other than the group's own, so the checks after Draw can tell that both globals were
    // put back to what they held before.
    InheritedTextureIndex = 7;
    InheritedTextureRepeat = 1;
    outer.Draw();
    EXPECT_EQ(direct.inheritedIndexSeen, 3);
    // The inner group has no texture index set, and it does not hand the outer group's 3 further
    // down.
    EXPECT_EQ(deeper.inheritedIndexSeen, -1);
    EXPECT_EQ(InheritedTextureIndex, 7);
    EXPECT_EQ(InheritedTextureRepeat, 1);
    // These globals outlive the test, so they are reset to keep later tests from inheriting 7 and
    // 1.
    InheritedTextureIndex = -1;
    InheritedTextureRepeat = 0;
}

TEST_F(GroupDrawTest, ARotatedGroupIsPickedAtTheTurnedPoint)
{
    Group g(false);
    PaintedShape red(100, 100, 40, 10, Colour(255, 0, 0));
    g.InsertObject(&red);
    g.SetRotationPoint(100, 100, 0);
    // The bar covers x 100..140 and y 100..110. A quarter turn about (100, 100) moves it to x
    // 90..100 and y 100..140, so (95, 130) is now inside and (130, 105) is not.
    g.SetDynamicRotation(0, 0, 90); // the bar now points up from (100, 100)
    // Drawing has to come before picking, since a rotated group picks with the matrices saved
    // while it was drawn.
    g.Draw();
    EXPECT_EQ(Pixel(95, 130), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(130, 105), (Rgba{0, 0, 0, 255}));
    Vertex turned(95.5f, 130.5f, 0.5f);
    // The x and y arguments are 0, far from the bar, so the hit can come only from the point in
    // the vertex. An unrotated group uses the arguments instead.
    EXPECT_EQ(g.Pick(&turned, 0, 0, 0, 0.1f, nullptr), &red);
    Vertex unturned(130.5f, 105.5f, 0.5f);
    EXPECT_EQ(g.Pick(&unturned, 0, 0, 0, 0.1f, nullptr), nullptr);
}

TEST_F(GroupDrawTest, TinyRotationsCountAsNone)
{
    Group g(false);
    PaintedShape red(10, 10, 20, 20, Colour(255, 0, 0));
    g.InsertObject(&red);
    // An angle this small is treated as zero: Draw saves no matrix, and the pick below succeeds
    // through the plain coordinates (15, 15), although the vertex holds (0, 0).
    g.SetDynamicRotation(0, 0, 0.00005f);
    g.Draw();
    EXPECT_EQ(g.SavedModelview(), nullptr);
    Vertex w(0, 0, 0.5f);
    EXPECT_EQ(g.Pick(&w, 15, 15, 0, 1, nullptr), &red);
}

TEST_F(GroupDrawTest, PickingAfterAFailedUnprojectionFindsNothing)
{
    Group g(false);
    // The shape covers the origin, so a pick that carried on with a zero point after the failure
    // would wrongly hit it.
    PaintedShape atOrigin(-1, -1, 2, 2, Colour(255, 0, 0));
    g.InsertObject(&atOrigin);
    g.SetDynamicRotation(0, 0, 30); // rotated, but never drawn: nothing saved
    Vertex w(0, 0, 0.5f);
    EXPECT_EQ(g.Pick(&w, 0, 0, 0, 1, nullptr), nullptr);
}

TEST(GroupTest, EveryWayOfReplacingTheVerticesLeavesEightCorners)
{
    // The sources have three vertices, none, or one, and a group that took over such a count would
    // lack corners the box code writes to.
    TestShape triangle(100, 100);
    triangle.SetPoints({At(0, 0), At(4, 0), At(4, 4)});
    TestShape empty;
    Group holdsTriangle(false);
    holdsTriangle.InsertObject(&triangle);
    const Vertex three[3] = {At(0, 0), At(1, 0), At(1, 1)};
    const struct Case {
        const char* how;
        std::function<void(Group&)> replace;
    } cases[] = {
        {"SetVertices", [&three](Group& g) { g.SetVertices(3, three); }},
        {"VaSetVertices", [](Group& g) { g.VaSetVertices(1, 255, 255, 255, 255, 1.0, 2.0, 3.0); }},
        {"CopyGeometry", [&triangle](Group& g) { g.CopyGeometry(&triangle); }},
        {"CopyGeometry of nothing", [&empty](Group& g) { g.CopyGeometry(&empty); }},
        {"CopyVertices", [&triangle](Group& g) { g.CopyVertices(&triangle); }},
        {"CopyProperties", [&triangle](Group& g) { g.CopyProperties(&triangle, false); }},
        {"child by child",
         [&holdsTriangle](Group& g) {
             Group outer(false);
             outer.InsertObject(&g);
             outer.CopyGeometry(&holdsTriangle); // pairs g with the triangle
             // Unlinks g from the temporary group before that group goes out of scope.
             outer.DeleteObject(&g);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Group g(false);
        c.replace(g);
        EXPECT_EQ(g.VertexCount(), 8);
        auto child = Span(10, 20, 30, 50);
        g.InsertObject(child.get());
        EXPECT_EQ(g.VertexCount(), 8);
        Box b = ExtentsOf(g);
        // Inserting a child after the replacement must rebuild a correct box: width 30 - 10 = 20
        // and height 50 - 20 = 30.
        EXPECT_FLOAT_EQ(b.maxX - b.minX, 20);
        EXPECT_FLOAT_EQ(b.maxY - b.minY, 30);
        g.DeleteObject(child.get());
    }
    holdsTriangle.DeleteObject(&triangle);
}

TEST(GroupTest, CopiesFromAGroupThatHoldsTheTargetReadTheSourceFirst)
{
    Group outer(false), inner(false);
    auto leaf = Span(10, 20, 30, 50);
    inner.InsertObject(leaf.get());
    outer.InsertObject(&inner);
    // A copy is taken because the call below overwrites the corners of inner.
    std::vector<Vertex> innerCorners(inner.Vertices(), inner.Vertices() + 8);

    // Outer's first child is inner and inner's first child is the leaf, so inner is the target and
    // also the source for its own leaf. The leaf must receive the corners inner had before the
    // call, which is why its count goes from 3 to 8.
    inner.CopyProperties(&outer, false); // pairs the leaf with inner itself

    ASSERT_EQ(inner.VertexCount(), 8);
    ASSERT_EQ(leaf->VertexCount(), 8);
    for (int i = 0; i < 8; ++i)
        ExpectAt(leaf->Vertices()[i], innerCorners[i].x, innerCorners[i].y, innerCorners[i].z);
    inner.DeleteObject(leaf.get());
    outer.DeleteObject(&inner);
}
