/*
 * Tests ComponentBase, which is both a Group and a DisplayFrame: it holds children, serves as
 * their frame and remembers the frame around it. The first tests read back links, rotations,
 * locations and boxes without drawing. The drawing tests put a probe or a painted square inside a
 * component, draw it, and compare the matrix or the pixels with the same transform written out in
 * plain GL calls. Picking relies on the matrix kept by an earlier Draw, so there the order of
 * calls matters.
 */
#include "component_base.h"
#include "display_frame.h"
#include "gl_test.h"
#include "painted_shape.h"
#include "texture_palette.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

using Matrix = std::array<double, 16>;

// Reads the modelview matrix and the stack depth its component set up.
class MatrixProbe : public TestShape {
public:
    void Draw() override
    {
        glGetDoublev(GL_MODELVIEW_MATRIX, seen.data());
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    }
    Matrix seen{};
    GLint depth = 0;
};

// Runs the transform from identity inside a push and pop, so the caller's matrix is unaffected.
// The result must be read before the pop, and the modelview matrix must be the current mode.
Matrix Compose(const std::function<void()>& transform)
{
    glPushMatrix();
    glLoadIdentity();
    transform();
    Matrix m{};
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    glPopMatrix();
    return m;
}

void ExpectMatrix(const Matrix& actual, const Matrix& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << "element " << i;
}

struct Box {
    float v[6];
};

Box ExtentsOf(DisplayObject& o)
{
    Box b{};
    o.GetExtents(&b.v[0], &b.v[1], &b.v[2], &b.v[3], &b.v[4], &b.v[5]);
    return b;
}

} // namespace

TEST(ComponentTest, ANewComponent)
{
    ComponentBase c(false);
    EXPECT_EQ(c.Count(), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c.Vertices()[i].x, 0);
    EXPECT_EQ(c.RotationAngle(0), 0);
    EXPECT_EQ(c.RotationAngle(1), 0);
    EXPECT_EQ(c.RotationAxis(1).z, 0);
    EXPECT_FALSE(c.Busy());
    EXPECT_EQ(c.EnclosingFrame(), nullptr);
    // The component is its own root, so what is inserted through its frame side ends up among its
    // own children.
    EXPECT_EQ(c.Root(), static_cast<Group*>(&c));
    ASSERT_NE(c.Palette(), nullptr);
    EXPECT_EQ(c.Palette()->Count(), 50);
    EXPECT_STREQ(c.Palette()->Name(0), "<Empty>");
}

TEST(ComponentTest, ParentRecordsTheEnclosingFrameAndGivesChildrenItsOwn)
{
    DisplayFrame outer("outer", 10, 10);
    ComponentBase c(false);
    TestShape child;
    // Group is named explicitly because the DisplayFrame base has an InsertObject as well.
    c.Group::InsertObject(&child);
    outer.InsertObject(&c);
    EXPECT_EQ(c.EnclosingFrame(), &outer);
    // Parent() on a component answers with its own frame, even inside another one; the surrounding
    // frame is found through EnclosingFrame(). The child therefore never sees outer.
    EXPECT_EQ(c.Parent(), c.OwnFrame());
    EXPECT_EQ(child.Parent(), c.OwnFrame());
}

// Only the indices 0 and 1 exist. Calls with 2 and -1 must be ignored and must not spill into the
// neighbouring rotation.
TEST(ComponentTest, SetRotationAngleVectorOnlyTakesTheTwoRotations)
{
    ComponentBase c(false);
    c.SetRotationAngleVector(1, 30, 0, 0, 1);
    c.SetRotationAngleVector(2, 45, 0, 0, 1);
    c.SetRotationAngleVector(-1, 45, 0, 0, 1);
    EXPECT_EQ(c.RotationAngle(1), 30);
    EXPECT_EQ(c.RotationAxis(1).z, 1);
    EXPECT_EQ(c.RotationAngle(0), 0);
}

TEST(ComponentTest, NormalizeOriginMovesChildrenToTheOrigin)
{
    ComponentBase c(false);
    c.SetLocationOnly(At(5, 5));
    TestShape child(10, 20, 0);
    child.SetPoints({At(0, 0), At(20, 0), At(20, 30)});
    c.Group::InsertObject(&child);
    // The child's box starts at (10, 20), so the child moves back by that much, while the
    // component stays at (5, 5). The box becomes 20 by 30 from the origin, which puts the extents
    // at 5 to 25 and 5 to 35. A second call finds nothing left to shift.
    c.NormalizeOrigin();
    EXPECT_FLOAT_EQ(child.LocationX(), 0);
    EXPECT_FLOAT_EQ(child.LocationY(), 0);
    EXPECT_FLOAT_EQ(c.LocationX(), 5);
    EXPECT_FLOAT_EQ(c.LocationY(), 5);
    EXPECT_FLOAT_EQ(c.Vertices()[0].x, 0);
    EXPECT_FLOAT_EQ(c.Vertices()[6].x, 20);
    EXPECT_FLOAT_EQ(c.Vertices()[6].y, 30);
    Box b = ExtentsOf(c);
    EXPECT_FLOAT_EQ(b.v[0], 5);
    EXPECT_FLOAT_EQ(b.v[1], 5);
    EXPECT_FLOAT_EQ(b.v[3], 25);
    EXPECT_FLOAT_EQ(b.v[4], 35);
    EXPECT_EQ(child.Parent(), c.OwnFrame());

    c.NormalizeOrigin();
    EXPECT_FLOAT_EQ(child.LocationX(), 0);
    EXPECT_FLOAT_EQ(c.Vertices()[6].y, 30);
}

TEST(ComponentTest, TranslateMovesOnlyTheLocation)
{
    ComponentBase c(false);
    TestShape child(1, 1, 0);
    c.Group::InsertObject(&child);
    c.Translate(10, 0, 0);
    EXPECT_EQ(c.LocationX(), 10);
    EXPECT_EQ(child.LocationX(), 1);
    // Unlike Translate, SetLocation carries the children along by the difference: from 10 to 20 is
    // 10, so the child goes from 1 to 11.
    c.SetLocation(20, 0, 0);
    EXPECT_EQ(child.LocationX(), 11);
}

TEST(ComponentTest, DeletingThroughEitherBaseDestroysTheWhole)
{
    TestShape child;
    DisplayFrame* asFrame = new ComponentBase(false);
    static_cast<ComponentBase*>(asFrame)->Group::InsertObject(&child);
    // Deleting through a base pointer must run the whole destructor, including the Group side that
    // cuts the child's links.
    delete asFrame;
    EXPECT_EQ(child.ParentGroup(), nullptr);
    EXPECT_EQ(child.Parent(), nullptr);
    ObjectList* asList = new ComponentBase(true);
    delete asList;
}

TEST(FrameClimbTest, BoxesClimbOnlyOnceTheTreeBelongsToAFrame)
{
    for (bool inFrame : {false, true}) {
        DisplayFrame frame("frame", 100, 100);
        Group outer(false), inner(false);
        TestShape first;
        first.SetPoints({At(0, 0), At(10, 10)});
        inner.InsertObject(&first);
        outer.InsertObject(&inner);
        if (inFrame)
            frame.InsertObject(&outer);

        // This shape arrives after the tree is built. Its right edge is 50 + 10 = 60, which
        // reaches outer's box only if the tree hangs in a frame; otherwise outer keeps the 10 it
        // took from the first shape.
        TestShape later(50, 50, 0);
        later.SetPoints({At(0, 0), At(10, 10)});
        inner.InsertObject(&later);
        Box box = ExtentsOf(outer);
        EXPECT_FLOAT_EQ(box.v[3], inFrame ? 60 : 10) << (inFrame ? "in a frame" : "no frame");
        if (inFrame) {
            Box root = ExtentsOf(*frame.Root());
            EXPECT_FLOAT_EQ(root.v[3], 60);
        }
        frame.Root()->DeleteObject(&outer);
    }
}

class ComponentDrawTest : public GlTest {};

TEST_F(ComponentDrawTest, AnUnturnedComponentTranslatesWithoutAPush)
{
    ComponentBase c(false);
    c.SetLocationOnly(At(5, 5));
    MatrixProbe probe;
    c.Group::InsertObject(&probe);
    c.Draw();
    // An untouched GL matrix stack has depth 1, so this shows that no push was made. The
    // translation must then be taken back by hand, which the check on the matrix after Draw
    // covers.
    EXPECT_EQ(probe.depth, 1);
    ExpectMatrix(probe.seen, Compose([] { glTranslatef(5, 5, 0); }));
    Matrix after{};
    glGetDoublev(GL_MODELVIEW_MATRIX, after.data());
    ExpectMatrix(after, Compose([] {}));
    ASSERT_NE(c.SavedModelview(), nullptr);
}

TEST_F(ComponentDrawTest, RotationsApplyInTheirOrderBeforeTheScale)
{
    ComponentBase c(false);
    c.SetLocationOnly(At(40, 30));
    c.SetRotationPoint(2, 3, 0);
    c.SetDynamicRotation(0, 0, 15);
    c.SetRotationAngleVector(1, 30, 0, 0, 1);
    c.SetRotationAngleVector(0, 10, 1, 0, 0);
    c.SetScale(2, 3, 1);
    MatrixProbe probe;
    c.Group::InsertObject(&probe);
    c.Draw();
    EXPECT_EQ(probe.depth, 2);
    // Only the dynamic rotation turns about the rotation point, hence the translation by (2, 3)
    // and back around it. Rotation 1 comes before rotation 0, and the scale is last, so it acts on
    // the children first.
    ExpectMatrix(probe.seen, Compose([] {
                     glTranslatef(40, 30, 0);
                     glTranslatef(2, 3, 0);
                     glRotatef(15, 0, 0, 1);
                     glTranslatef(-2, -3, 0);
                     glRotatef(30, 0, 0, 1);
                     glRotatef(10, 1, 0, 0);
                     glScalef(2, 3, 1);
                 }));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

TEST_F(ComponentDrawTest, ScaleMagnifiesTheChildrenAboutTheLocation)
{
    ComponentBase c(false);
    c.SetLocationOnly(At(50, 50));
    c.SetScale(2, 2, 1);
    PaintedShape square(0, 0, 20, 20, Colour(0, 255, 0));
    c.Group::InsertObject(&square);
    c.Draw();
    // The side of 20 doubles to 40, so the square covers 50 to 90: 85 is inside, 45 and 95 are
    // outside. The location itself is not scaled.
    EXPECT_EQ(Pixel(85, 85), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(95, 95), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(45, 45), (Rgba{0, 0, 0, 255}));
}

TEST_F(ComponentDrawTest, PickUnprojectsIntoTheComponentsSpace)
{
    ComponentBase c(false);
    PaintedShape square(0, 0, 20, 20, Colour(0, 255, 0));
    c.Group::InsertObject(&square);
    c.SetLocationOnly(At(100, 100));
    // Taking off the location of 100 leaves 10.5, which lies within the square's 0 to 20. The
    // later point at 10.5 becomes -89.5 and misses.
    Vertex window(110.5f, 110.5f, 0.5f);
    EXPECT_EQ(c.Pick(&window, 0, 0, 0, 0.1f, nullptr), nullptr); // never drawn
    c.Draw();
    EXPECT_EQ(c.Pick(&window, 0, 0, 0, 0.1f, nullptr), &square);
    Vertex outside(10.5f, 10.5f, 0.5f);
    EXPECT_EQ(c.Pick(&outside, 0, 0, 0, 0.1f, nullptr), nullptr);
}
