/*
 * Checks how a group hands reads, writes, moves, copies and broadcasts on to the objects it lists.
 * The tests link shapes and groups into small trees with InsertObject, call a method on a group,
 * then look at the children, at the group's own fields, or at both. Groups list objects without
 * owning them, so the tests hold the shapes and nested groups themselves. Where a getter may have
 * nothing to answer, the output bytes are preloaded with marker values, so that "nothing written"
 * can be told from a real answer.
 */
#include "group.h"
#include "test_shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(GroupPropagationTest, CommonValueGetters)
{
    struct Case {
        const char* what;
        std::vector<int> modes;
        // Adds a nested group whose two shapes disagree (3 and 1). It answers -1 itself, which
        // differs from the direct child's 3, so the outer group answers -1 as well.
        bool nestedMixed;
        int expected;
    };
    const Case cases[] = {
        {"empty", {}, false, -1},
        {"same", {3, 3}, false, 3},
        {"different", {3, 2}, false, -1},
        {"nested group differs", {3}, true, -1},
    };
    for (const Case& c : cases) {
        Group g(false), nested(false);
        std::vector<std::unique_ptr<TestShape>> shapes;
        for (int mode : c.modes) {
            // The group stores the raw pointer, so the shape lives on the heap, where growth of
            // the vector cannot move it.
            shapes.push_back(std::make_unique<TestShape>());
            shapes.back()->SetPolygonMode(static_cast<uint8_t>(mode));
            g.InsertObject(shapes.back().get());
        }
        TestShape n1, n2;
        if (c.nestedMixed) {
            n1.SetPolygonMode(3);
            n2.SetPolygonMode(1);
            nested.InsertObject(&n1);
            nested.InsertObject(&n2);
            g.InsertObject(&nested);
        }
        EXPECT_EQ(g.PolygonMode(), c.expected) << c.what;
    }
}

TEST(GroupPropagationTest, SettersReachGrandchildrenButNotTheGroup)
{
    Group outer(false), inner(false);
    TestShape child, grandchild;
    inner.InsertObject(&grandchild);
    outer.InsertObject(&child);
    outer.InsertObject(&inner);
    // The points must exist before SetVertexColors runs, because the check further down reads the
    // colour of vertex 2.
    grandchild.SetPoints({At(0, 0), At(1, 0), At(1, 1)});

    outer.SetColor(10, 20, 30, 40);
    outer.SetLineWidth(3);
    outer.SetAlphaMode(ALPHA_MODE_OPAQUE);
    outer.SetVertexColors(1, 2, 3, 4);
    outer.SetTextureBlendColor(5, 6, 7, 8);
    outer.SetDepthTest(true);

    uint8_t rgba[4];
    grandchild.GetColor(rgba);
    EXPECT_EQ(rgba[1], 20);
    EXPECT_EQ(grandchild.LineWidth(), 3.0f);
    EXPECT_EQ(grandchild.AlphaMode(), ALPHA_MODE_OPAQUE);
    // The third argument of SetVertexColors is blue, hence 3.
    EXPECT_EQ(grandchild.Vertices()[2].b, 3);
    grandchild.GetTextureBlendColor(rgba);
    EXPECT_EQ(rgba[3], 8);
    EXPECT_EQ(outer.DepthTest(), 1);
    EXPECT_EQ(outer.LineWidth(), 1.0f); // the group's own field
    uint8_t own[4];
    // The qualified name bypasses virtual dispatch and reads the group's own colour bytes, still 0
    // after SetColor. The plain call below takes the group's override and answers 10 from the
    // children.
    static_cast<DisplayObject&>(outer).DisplayObject::GetColor(own);
    EXPECT_EQ(own[0], 0);
    outer.GetColor(rgba);
    EXPECT_EQ(rgba[0], 10);
    uint8_t r = 0, g = 0, b = 0, a = 0;
    outer.GetColor(&r, &g, &b, &a);
    EXPECT_EQ(b, 30);
}

TEST(GroupPropagationTest, EmptyGroupsWriteNoColour)
{
    Group g(false);
    uint8_t rgba[4] = {9, 9, 9, 9};
    g.GetColor(rgba);
    g.GetTextureBlendColor(rgba);
    g.GetVertexColor(rgba);
    EXPECT_EQ(rgba[0], 9);
    EXPECT_EQ(rgba[3], 9);
    uint8_t r = 9, gg = 9, b = 9, a = 9;
    // Unlike the array overload above, the four-pointer form writes even for an empty group, so
    // the 9 is replaced by 255.
    g.GetVertexColor(&r, &gg, &b, &a); // the box corner's own colour
    EXPECT_EQ(r, 255);
}

// A group whose first child is an empty group has no colour to answer
// either: the caller's bytes keep what they held.
TEST(GroupPropagationTest, AGroupWhoseFirstChildIsEmptyWritesNoColour)
{
    Group outer(false), empty(false);
    TestShape second;
    second.SetColor(1, 2, 3, 4);
    outer.InsertObject(&empty);
    outer.InsertObject(&second);
    // Four different markers show that no byte was touched. The second child's 1, 2, 3, 4 must not
    // appear, since the search does not go on past an empty first child.
    uint8_t r = 11, g = 22, b = 33, a = 44;
    outer.GetColor(&r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{11, 22, 33, 44}));
    uint8_t rgba[4] = {11, 22, 33, 44};
    outer.GetColor(rgba);
    EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2], rgba[3]}), (std::vector<int>{11, 22, 33, 44}));
}

TEST(GroupPropagationTest, SetLocationMovesChildrenAndKeepsTheBox)
{
    Group g(false);
    TestShape child(10, 10, 0);
    child.SetPoints({At(0, 0), At(5, 5)});
    // Sets the group's position without moving anything, so the later SetLocation(15, 5, 0) is a
    // shift of (10, 0) and takes the child from x 10 to 20.
    g.SetLocationOnly(At(5, 5));
    g.InsertObject(&child);
    Vertex corner0 = g.Vertices()[0];
    g.SetLocation(15, 5, 0);
    EXPECT_EQ(child.LocationX(), 20);
    // Corners are stored relative to the group's location. Group and children shift together, so
    // the stored numbers stay the same.
    EXPECT_EQ(g.Vertices()[0].x, corner0.x);
    g.Translate(1, 2, 0);
    EXPECT_EQ(child.LocationX(), 21);
    EXPECT_EQ(child.LocationY(), 12);
    EXPECT_EQ(g.LocationX(), 16);
    // Moves the points inside the child, not any location: its second point goes from x 5 to 8,
    // while child and group stay at 21 and 16.
    g.TranslatePoints(3, 0, 0);
    EXPECT_EQ(child.LocationX(), 21);
    EXPECT_EQ(child.Vertices()[1].x, 8);
    EXPECT_EQ(g.LocationX(), 16);
}

TEST(GroupPropagationTest, RotateTurnsTheWholeSubtree)
{
    Group g(false);
    TestShape child(10, 0, 0);
    child.SetPoints({At(0, 0), At(2, 0), At(2, 1)});
    g.InsertObject(&child);
    // An angle of 0 must leave the child where it was.
    g.Rotate(Vertex(0, 0, 0), 0, 2);
    EXPECT_EQ(child.LocationX(), 10);

    // Axis 2 is z. A quarter turn maps (x, y) to (-y, x): the location (10, 0) becomes (0, 10) and
    // the point offset (2, 0) becomes (0, 2), which lies at (0, 12) in absolute terms.
    g.Rotate(Vertex(0, 0, 0), 90, 2);
    ExpectAt(child.Location(), 0, 10);
    ExpectAt(VertexAdd(child.Vertices()[1], child.Location()), 0, 12);
    float e[6];
    g.GetExtents(&e[0], &e[1], &e[2], &e[3], &e[4], &e[5]);
    // The third point's offset (2, 1) turns to (-1, 2), so it gives the minimum x of -1. Indices 0
    // to 2 hold the minima and 3 to 5 the maxima.
    EXPECT_NEAR(e[0], -1, 1e-4);
    EXPECT_NEAR(e[1], 10, 1e-4);
    EXPECT_NEAR(e[3], 0, 1e-4);
    EXPECT_NEAR(e[4], 12, 1e-4);
}

TEST(GroupPropagationTest, PairwiseCopiesStopAtTheShorterList)
{
    Group source(false), target(false), lonely(false);
    TestShape s1, s2, s3, t1, t2;
    s1.SetPolygonMode(POLY_MODE_FILLED);
    s2.SetPolygonMode(POLY_MODE_POINTS);
    s1.SetPoints({At(1, 1), At(2, 2)});
    for (TestShape* s : {&s1, &s2, &s3})
        source.InsertObject(s);
    target.InsertObject(&t1);
    target.InsertObject(&t2);
    source.SetProtectionMode(PROTECTED);
    // Children are paired by list position: s1 with t1 and s2 with t2, while s3 has no partner.
    // The protection mode comes from the source group itself.
    target.CopyAttributes(&source);
    EXPECT_EQ(t1.PolygonMode(), POLY_MODE_FILLED);
    EXPECT_EQ(t2.PolygonMode(), POLY_MODE_POINTS);
    EXPECT_EQ(target.ProtectionMode(), PROTECTED);
    target.CopyGeometry(&source);
    EXPECT_EQ(t1.VertexCount(), 2);

    // s3 is now listed by both groups, so source still has three children.
    lonely.InsertObject(&s3);
    TestShape notAGroup;
    lonely.CopyAttributes(&notAGroup); // pairs nothing, must not crash
    s2.SetPoints({At(0, 0), At(1, 0), At(1, 1)});
    source.CopyVertices(&lonely);   // three children against one
    EXPECT_EQ(s1.VertexCount(), 0); // paired with s3
    EXPECT_EQ(s2.VertexCount(), 3); // unpaired, untouched
}

TEST(GroupPropagationTest, CloneCopiesTheSubtree)
{
    Group g(false);
    g.SetInstanceName("group");
    TestShape a, b;
    a.SetInstanceName("a");
    b.SetInstanceName("b");
    g.InsertObject(&a);
    g.InsertObject(&b);
    std::unique_ptr<DisplayObject> copy(g.Clone(false));
    Group* clone = dynamic_cast<Group*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->InstanceName(), "group");
    ASSERT_EQ(clone->Count(), 2);
    DisplayObject* first = ObjectList::ObjectOf(clone->Head());
    DisplayObject* second = ObjectList::ObjectOf(clone->Tail());
    EXPECT_STREQ(first->InstanceName(), "a");
    EXPECT_STREQ(second->InstanceName(), "b");
    EXPECT_EQ(first->ParentGroup(), clone);
    EXPECT_NE(first, &a);
    // The clone does not free its children, so the test deletes them. Both pointers were fetched
    // beforehand, so the list is not read again after the first delete.
    delete first;
    delete second;
}

TEST(GroupPropagationTest, TexturePointsFromTheBox)
{
    Group g(false);
    TestShape child;
    child.SetPoints({At(0, 0), At(40, 0), At(40, 10)});
    g.InsertObject(&child);
    g.CalculateTexturePoints();
    const Vertex* p = g.TexturePoints();
    // The box is 40 by 10, and the texture square takes the longer side, 40, in both directions.
    // Point 1 is the origin corner and point 3 the one opposite.
    ExpectAt(p[1], 0, 0);
    ExpectAt(p[0], 40, 0);
    ExpectAt(p[2], 0, 40);
    ExpectAt(p[3], 40, 40);

    Group empty(false);
    empty.CalculateTexturePoints();
    // Without children there is no box to measure, and the side is 25.
    ExpectAt(empty.TexturePoints()[0], 25, 0);
    ExpectAt(empty.TexturePoints()[3], 25, 25);
}

TEST(GroupPropagationTest, BroadcastsVisitEveryNestedGroup)
{
    struct Listener : Group {
        Listener() : Group(false) {}
        void PropagateValue(int value) override
        {
            received = value;
            // An override has to call the base version to pass the value on to groups below it.
            // PropagateNotice does not, so that broadcast would end here.
            Group::PropagateValue(value);
        }
        void PropagateNotice() override { ++notices; }
        int received = 0, notices = 0;
    };
    Group root(false), middle(false);
    Listener deep;
    middle.InsertObject(&deep);
    root.InsertObject(&middle);
    root.PropagateValue(42);
    root.PropagateNotice();
    EXPECT_EQ(deep.received, 42);
    EXPECT_EQ(deep.notices, 1);
}
