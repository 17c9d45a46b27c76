/*
 * Tests what a DisplayFrame owns and what it merely points to. It has a root group and a texture
 * palette, hands itself down to every object inserted under the root, and must clear those links
 * when it is destroyed, because the objects belong to the caller and may live longer. The tests
 * build small trees, take objects out or destroy things in different orders, and read Parent() and
 * ParentGroup() afterwards. Image reference counts show when a palette lets go of its images, and
 * a final drawing test shows that an object whose frame is gone draws without its texture.
 */
#include "component_base.h"
#include "display_frame.h"
#include "gl_test.h"
#include "glpolygon.h"
#include "group.h"
#include "image.h"
#include "test_shape.h"
#include "texture_palette.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Every corner of a group's box.
bool BoxIsZero(const Group& group)
{
    // Compares exactly with zero; a group without vertices would pass as well.
    for (int i = 0; i < group.VertexCount(); ++i) {
        const Vertex& v = group.Vertices()[i];
        if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f)
            return false;
    }
    return true;
}

// A frame whose root is a group it lends rather than owns, as a component does.
class LendingFrame : public DisplayFrame {
public:
    // The false says that the frame does not own the root, so the group stays the caller's to
    // destroy.
    explicit LendingFrame(Group* lent) : DisplayFrame("lending", 1, 1) { SetRoot(lent, false); }
    // The root is handed back before the base destructor runs, which would otherwise still find
    // the lent group as its root.
    ~LendingFrame() override { SetRoot(nullptr, false); }
    void FillSlot(Image* image) { texturePalette->SetImage(0, image); }
};

} // namespace

TEST(DisplayFrame, NewFrameHasAnEmptyRootAndPalette)
{
    DisplayFrame frame("panel", 640, 480);
    ASSERT_NE(frame.Root(), nullptr);
    EXPECT_STREQ(frame.Root()->InstanceName(), "HierarchyRoot");
    EXPECT_EQ(frame.Root()->Count(), 0);
    EXPECT_TRUE(BoxIsZero(*frame.Root()));
    EXPECT_EQ(frame.Root()->Parent(), nullptr) << "box changes never climb above the root";
    ASSERT_NE(frame.Palette(), nullptr);
    EXPECT_EQ(frame.Palette()->Count(), 50);
    EXPECT_EQ(frame.Palette()->FirstFreeSlot(), 0);
    EXPECT_EQ(frame.UserValue(), 0);
    EXPECT_STREQ(frame.Name(), "panel");
    EXPECT_EQ(frame.Width(), 640);
    EXPECT_EQ(frame.Height(), 480);

    frame.SetUserValue(-42);
    EXPECT_EQ(frame.UserValue(), -42);
    frame.FrameNotify();
}

TEST(DisplayFrame, NameKeeps63Characters)
{
    const std::string seventy(70, 'n');
    DisplayFrame frame(seventy.c_str(), 1, 1);
    // A long name is cut, not refused: of 70 characters the first 63 remain. A null name reads as
    // an empty string.
    EXPECT_EQ(std::string(frame.Name()), seventy.substr(0, 63));
    DisplayFrame unnamed(nullptr, 1, 1);
    EXPECT_STREQ(unnamed.Name(), "");
}

TEST(DisplayFrame, InsertObjectGivesTheSubtreeTheFrame)
{
    DisplayFrame frame("tree", 10, 10);
    Group first(false), outer(false), inner(false), leaf(false);
    frame.InsertObject(&first);
    inner.InsertObject(&leaf);
    // This tree is complete before it meets the frame, so the link has to travel down through
    // inner to leaf and cannot be set on outer alone.
    outer.InsertObject(&inner);
    frame.InsertObject(&outer);

    for (const DisplayObject* object :
         {(DisplayObject*)&first, (DisplayObject*)&outer, (DisplayObject*)&inner, (DisplayObject*)&leaf})
        EXPECT_EQ(object->Parent(), &frame);
    EXPECT_EQ(frame.Root()->Count(), 2);
    EXPECT_EQ(ObjectList::ObjectOf(frame.Root()->Tail()), &outer);
    EXPECT_EQ(outer.ParentGroup(), frame.Root());
    EXPECT_EQ(inner.ParentGroup(), &outer);
    // Inserting null is ignored and leaves the count at 2.
    frame.InsertObject(nullptr);
    EXPECT_EQ(frame.Root()->Count(), 2);
}

TEST(DisplayFrame, TheRootCannotGoUnderItself)
{
    DisplayFrame frame("loop", 1, 1);
    testing::internal::CaptureStderr();
    // Accepting this would make the root its own child, and a walk down the tree would never end.
    // The frame reports the attempt and changes nothing.
    frame.InsertObject(frame.Root());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: HierarchyRoot holds the root of frame loop and cannot be inserted into it\n");
    EXPECT_EQ(frame.Root()->Count(), 0);
    EXPECT_EQ(frame.Root()->Parent(), nullptr);
}

TEST(DisplayFrame, SetTexturePaletteSizeReplacesThePalette)
{
    DisplayFrame frame("textures", 1, 1);
    Image* image = new Image(4, 4, 3, GL_RGB);
    // The test's own reference keeps the image alive after the palette drops it. The count is 1
    // here, 2 once the slot is filled, and 1 again when the old palette goes.
    image->AddRef();
    frame.Palette()->SetImage(0, image);
    frame.SetTexturePaletteSize(20);
    EXPECT_EQ(frame.Palette()->Count(), 20);
    EXPECT_EQ(frame.Palette()->GetImage(0), nullptr);
    EXPECT_EQ(image->ReferenceCount(), 1) << "the old palette released its image";
    image->Release();

    testing::internal::CaptureStderr();
    // A size of 0 is reported as an error, yet the palette is still replaced by an empty one.
    // Asking it for the name of slot 0 must work even so.
    frame.SetTexturePaletteSize(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Invalid Texture Palette size (0)\n");
    ASSERT_NE(frame.Palette(), nullptr);
    EXPECT_EQ(frame.Palette()->Count(), 0);
    EXPECT_STREQ(frame.Palette()->Name(0), "<Empty>");
}

TEST(DisplayFrame, DeletingTheFrameLeavesItsObjectsAliveAndUnlinked)
{
    auto outer = std::make_unique<Group>(false);
    auto inner = std::make_unique<Group>(false);
    auto leaf = std::make_unique<Group>(false);
    auto gone = std::make_unique<Group>(false);
    inner->InsertObject(leaf.get());
    outer->InsertObject(inner.get());

    auto* frame = new DisplayFrame("short-lived", 1, 1);
    frame->InsertObject(outer.get());
    frame->InsertObject(gone.get());
    gone.reset(); // an object that goes before its frame
    delete frame;

    // The frame link is cleared through the whole subtree, also in inner and leaf. Of the group
    // links only outer's goes, since its group was the frame's root; the tree below outer stays
    // intact.
    for (const Group* object : {outer.get(), inner.get(), leaf.get()})
        EXPECT_EQ(object->Parent(), nullptr);
    EXPECT_EQ(outer->ParentGroup(), nullptr);
    EXPECT_EQ(inner->ParentGroup(), outer.get());
    EXPECT_EQ(outer->Count(), 1);
    EXPECT_EQ(ObjectList::ObjectOf(outer->Head()), inner.get());
}

TEST(DisplayFrame, ADerivedFrameCanLendItsRoot)
{
    auto lent = std::make_unique<Group>(false);
    Group child(false);
    Image* image = new Image(2, 2, 3, GL_RGB);
    image->AddRef();
    {
        LendingFrame frame(lent.get());
        EXPECT_EQ(frame.Root(), lent.get());
        frame.InsertObject(&child);
        EXPECT_EQ(child.ParentGroup(), lent.get());
        frame.FillSlot(image);
        // One reference is the test's and one the palette's. The frame's destruction gives the
        // second back although its root is only lent.
        EXPECT_EQ(image->ReferenceCount(), 2);
    }
    EXPECT_EQ(lent->Count(), 1) << "a lent root is not deleted";
    EXPECT_EQ(image->ReferenceCount(), 1);
    image->Release();
    lent->DeleteObject(&child);
}

// ---- Links to a frame that is gone ----

TEST(FrameLinks, ObjectsOutsideTheTreeLoseTheirLinkWhenTheFrameGoes)
{
    auto taken = std::make_unique<Group>(false);
    auto letGo = std::make_unique<Group>(false);
    auto moved = std::make_unique<Group>(false);
    // Declared outside the block so that it outlives the first frame.
    DisplayFrame second("second", 1, 1);
    {
        DisplayFrame first("first", 1, 1);
        first.InsertObject(taken.get());
        first.Root()->DeleteObject(taken.get());
        EXPECT_EQ(taken->Parent(), &first) << "removal keeps the link";

        auto holder = new Group(false);
        holder->InsertObject(letGo.get());
        first.InsertObject(holder);
        // Deleting the holder takes letGo out of the tree but not away from the frame. From here
        // on the frame cannot reach it by walking down from its root, and still has to clear its
        // link.
        delete holder;
        EXPECT_EQ(letGo->Parent(), &first);

        first.InsertObject(moved.get());
        // The object goes straight to the second frame without being removed from the first. When
        // the first is destroyed, it must not clear a link that no longer names it.
        second.InsertObject(moved.get());
    }
    EXPECT_EQ(taken->Parent(), nullptr);
    EXPECT_EQ(letGo->Parent(), nullptr);
    EXPECT_EQ(moved->Parent(), &second) << "the frame that is gone never was its last";
    second.Root()->DeleteObject(moved.get());
}

TEST(FrameLinks, ANestedComponentForgetsAnEnclosingComponentThatIsGone)
{
    ComponentBase nested(false);
    auto* outer = new ComponentBase(false);
    outer->OwnFrame()->InsertObject(&nested);
    ASSERT_EQ(nested.EnclosingFrame(), outer->OwnFrame());
    delete outer;
    // Only the link outwards is dropped; the component remains its own frame, and the notification
    // below must cope with having nothing around it.
    EXPECT_EQ(nested.EnclosingFrame(), nullptr);
    EXPECT_EQ(nested.Parent(), nested.OwnFrame());
    nested.FrameNotify();
}

namespace {

class FrameLinkDrawTest : public GlTest {};

} // namespace

TEST_F(FrameLinkDrawTest, AnObjectTakenOutOfItsTreeDrawsUntexturedOnceTheFrameIsGone)
{
    Vertex corners[4] = {At(0, 0), At(40, 0), At(40, 40), At(0, 40)};
    // The corners are grey and the texture is red, so the colour of one pixel tells whether the
    // texture was used.
    for (Vertex& c : corners)
        c.r = c.g = c.b = 200;
    GLPolygon square(4, corners, At(10, 10));
    square.SetPolygonMode(POLY_MODE_FILLED);
    square.SetTextureIndex(0);
    const Vertex st[4] = {At(0, 0), At(1, 0), At(1, 1), At(0, 1)};
    square.SetTexCoords(4, st);
    {
        DisplayFrame frame("textured", 1, 1);
        Image* red = new Image(2, 2, 3, GL_RGB);
        // Two by two pixels of three bytes make 12 bytes. All are cleared, then bytes 0, 3, 6 and
        // 9 are set, the red part of each pixel.
        std::fill(red->Pixels(), red->Pixels() + 12, uint8_t(0));
        for (int i = 0; i < 4; ++i)
            red->Pixels()[3 * i] = 255;
        frame.Palette()->SetImage(0, red);
        frame.InsertObject(&square);
        // Taken out before the frame is destroyed, so the square is no longer under the root but
        // still linked to the frame and keeps its texture index.
        frame.Root()->DeleteObject(&square);
    }
    context->ResetPixelSpace();
    square.Draw();
    // The square spans 10 to 50 both ways, so this is its centre. Red here would mean that the
    // palette of the destroyed frame was still in use.
    EXPECT_EQ(Pixel(30, 30), (Rgba{200, 200, 200, 255}));
}
