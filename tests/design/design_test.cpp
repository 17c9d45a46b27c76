/*
 * Builds the instrument's design without the control around it, then checks its object tree,
 * attributes, extents and shared textures, and finally its pixels. Tests that look at objects
 * start from BuiltDesign(), while the palette test needs only a constructed design. The rendering
 * tests draw into a GL context of the design's natural size, setting tape and rotation through
 * Render() before each reading. They also save pictures for inspection, but the checks rest on
 * single pixels and counts.
 */
#include "gl_test_context.h"
#include "image.h"
#include "qro_class.h"
#include "qro_textures.h"
#include "texture_palette.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Follows the group's own linked list and turns each link back into its object. Names come out in
// list order and only one level deep, so comparisons also fix the order of the children.
std::vector<std::string> ChildNames(const Group& group)
{
    std::vector<std::string> names;
    for (kvr::ListItem* item = group.Head(); item; item = item->Next())
        names.push_back(ObjectList::ObjectOf(item)->InstanceName());
    return names;
}

// The constructor alone doesn't suffice for tests that use the object pointers; CreateObjects()
// has to run first.
std::unique_ptr<qro_class> BuiltDesign()
{
    auto design = std::make_unique<qro_class>();
    design->CreateObjects();
    return design;
}

// The first three values are the low corner and the last three the high one. The design starts at
// the origin and is flat, so both z values are 0.
void ExpectExtents(qro_class& design)
{
    float e[6];
    design.GetExtents(&e[0], &e[1], &e[2], &e[3], &e[4], &e[5]);
    EXPECT_NEAR(e[0], 0, 1e-3);
    EXPECT_NEAR(e[1], 0, 1e-3);
    EXPECT_NEAR(e[2], 0, 1e-3);
    EXPECT_NEAR(e[3], 330.7441, 1e-3);
    EXPECT_NEAR(e[4], 355.0373, 1e-3);
    EXPECT_NEAR(e[5], 0, 1e-3);
}

} // namespace

TEST(DesignTest, TheTreeAndItsLinks)
{
    auto design = BuiltDesign();
    EXPECT_EQ(ChildNames(*design), (std::vector<std::string>{"R58_ADI_group", "D16FD12"}));
    EXPECT_EQ(ChildNames(*design->R58_ADI_group),
              (std::vector<std::string>{"R58_ADI_ball_group", "R58_arrow_gauges", "R58_overlay", "R58_turn_coordinator",
                                        "R58_ADI_panel", "R58_bottom_indicator", "R58_horizon", "R58_off_flag1",
                                        "R58_off_flag2", "R58_off_flag3", "R58_vertical_indicator"}));
    EXPECT_EQ(ChildNames(*design->R58_ADI_ball_group), std::vector<std::string>{"R58_ADI_ball"});
    EXPECT_EQ(ChildNames(*design->R58_arrow_gauges),
              (std::vector<std::string>{"R58_arrow_gauge1", "R58_arrow_gauge2"}));

    // Parent() and ParentGroup() answer different questions: the first gives the one frame at
    // whatever depth the object sits, the second the group directly around it.
    DisplayFrame* frame = design->OwnFrame();
    EXPECT_EQ(design->R58_ADI_group->ParentGroup(), design.get());
    EXPECT_EQ(design->R58_ADI_ball->ParentGroup(), design->R58_ADI_ball_group);
    EXPECT_EQ(design->R58_arrow_gauge2->ParentGroup(), design->R58_arrow_gauges);
    EXPECT_EQ(design->R58_vertical_indicator->ParentGroup(), design->R58_ADI_group);
    for (DisplayObject* o :
         {static_cast<DisplayObject*>(design->R58_ADI_group), static_cast<DisplayObject*>(design->R58_ADI_ball),
          static_cast<DisplayObject*>(design->R58_arrow_gauges), static_cast<DisplayObject*>(design->R58_off_flag3)})
        EXPECT_EQ(o->Parent(), frame) << o->InstanceName();
    // The horizon lies two levels down, so the search has to descend into nested groups.
    EXPECT_EQ(design->FindByName("R58_horizon"), design->R58_horizon);
    EXPECT_STREQ(design->InstanceName(), "");
}

TEST(DesignTest, ObjectsCarryTheirAttributes)
{
    auto design = BuiltDesign();
    GLPolygon* ball = design->R58_ADI_ball;
    EXPECT_EQ(ball->TextureIndex(), 0);
    EXPECT_EQ(ball->TextureRepeat(), 1);
    EXPECT_EQ(ball->TextureMap(), TEXTURE_MAP_DECAL);
    EXPECT_EQ(ball->PolygonMode(), POLY_MODE_FILLED);
    EXPECT_EQ(ball->AlphaMode(), ALPHA_MODE_2_LEVEL);
    uint8_t rgba[4];
    ball->GetColor(rgba);
    EXPECT_EQ(rgba[0], 70);
    EXPECT_EQ(ball->Vertices()[0].r, 92);
    ASSERT_EQ(ball->TexCoordCount(), 4);
    EXPECT_NEAR(ball->TexCoords()[0].x, 0.0036f, 1e-6);
    // The same t as for a pitch of -180, so a new design shows that end of the tape until an
    // attitude is set.
    EXPECT_NEAR(ball->TexCoords()[0].y, 0.0324f, 1e-6);

    EXPECT_EQ(design->R58_horizon->AlphaMode(), ALPHA_MODE_256_LEVEL);
    EXPECT_EQ(design->R58_horizon->TextureRepeat(), 1);
    EXPECT_EQ(design->R58_ADI_panel->TextureMap(), TEXTURE_MAP_REPLACE);
    design->R58_ADI_panel->GetColor(rgba);
    EXPECT_EQ(rgba[1], 2);
    Vertex pivot;
    design->R58_arrow_gauges->GetRotationPoint(pivot);
    EXPECT_NEAR(pivot.y, -18.2474f, 1e-4);
}

TEST(DesignTest, TheLabelShowsTheDesignsName)
{
    auto design = BuiltDesign();
    Text* label = design->D16FD12;
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->InstanceName(), "D16FD12");
    EXPECT_STREQ(label->GetString(), "qro");
    EXPECT_STREQ(label->FontName(), "Arial");
    EXPECT_EQ(label->FontSize(), 18);
    EXPECT_FLOAT_EQ(label->FontPrecision(), 5.0f);
    EXPECT_FALSE(label->WordWrap());
    EXPECT_EQ(label->PolygonMode(), POLY_MODE_FILLED);
    const uint8_t* text = label->TextColor();
    EXPECT_EQ((std::vector<int>{text[0], text[1], text[2], text[3]}), (std::vector<int>{200, 34, 15, 255}));
    uint8_t background[4];
    label->GetVertexColor(background);
    EXPECT_EQ((std::vector<int>{background[0], background[1], background[2], background[3]}),
              (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(label->Parent(), design->OwnFrame());
    EXPECT_EQ(label->ParentGroup(), design.get());
    // No font is called Arial here: the first listed font serves it.
    ASSERT_NE(label->FontReference(), nullptr);
    EXPECT_EQ(label->LineCount(), 1);
}

TEST(DesignTest, ExtentsWithAndWithoutASecondNormalisation)
{
    auto design = BuiltDesign();
    ExpectExtents(*design);
    // Normalising again must be harmless: the design already sits at the origin, so neither its
    // extents nor the tape's coordinates may shift.
    design->PostCreate();
    design->NormalizeOrigin();
    ExpectExtents(*design);
    EXPECT_NEAR(design->R58_ADI_ball->TexCoords()[0].y, 0.0324f, 1e-6);
}

TEST(DesignTest, ThePaletteHoldsBothImagesAndDesignsShareThem)
{
    auto first = std::make_unique<qro_class>();
    TexturePalette* palette = first->Palette();
    // Counts slots, not loaded images; the two images looked at here sit in slots 0 and 1.
    ASSERT_EQ(palette->Count(), 50);
    Image* tape = palette->GetImage(0);
    Image* atlas = palette->GetImage(1);
    ASSERT_NE(tape, nullptr);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(palette->State(0), TEXTURE_SLOT_LOADED);
    EXPECT_STREQ(palette->Name(1), "");
    EXPECT_EQ(tape->Width(), 256);
    EXPECT_EQ(tape->Height(), 1024);
    EXPECT_EQ(atlas->Components(), 4);
    EXPECT_EQ(tape->Checksum(), qro_texture0.checksum);
    EXPECT_EQ(tape->ReferenceCount(), 1);

    auto second = std::make_unique<qro_class>();
    // Pointer equality, so the second design uses the very same image and not an equal copy. Each
    // design's palette holds one reference: the count goes from 1 to 2 and back to 1 when the
    // second design is destroyed.
    EXPECT_EQ(second->Palette()->GetImage(0), tape);
    EXPECT_EQ(second->Palette()->GetImage(1), atlas);
    EXPECT_EQ(tape->ReferenceCount(), 2);
    second.reset();
    EXPECT_EQ(tape->ReferenceCount(), 1);
}

TEST(DesignTest, CalculateChangesNothing)
{
    auto design = BuiltDesign();
    Vertex before = design->R58_ADI_ball->TexCoords()[0];
    design->Calculate(50.0);
    EXPECT_EQ(design->R58_ADI_ball->TexCoords()[0].y, before.y);
    // Neither of the two things an attitude changes, tape position and rotation, may react to this
    // call.
    EXPECT_EQ(design->R58_ADI_ball->DynamicRotation(2), 0);
}

TEST(DesignTest, DestroyingTheDesignLeavesNothingBehind)
{
    auto design = BuiltDesign();
    // A global pointer into the design. Destroying the object it names has to clear it, or later
    // event handling would follow a dangling pointer.
    CurrentEventObject = design->R58_off_flag1;
    design.reset();
    EXPECT_EQ(CurrentEventObject, nullptr);
}

class DesignRenderTest : public ::testing::Test {
protected:
    // The design's natural size, one unit a pixel.
    static constexpr int kWidth = 331;
    // Width and height are the extents 330.7441 and 355.0373 rounded up, so the last partial pixel
    // still fits.
    static constexpr int kHeight = 356;

    void SetUp() override
    {
        // Comes before the design is built, and the test stops here if there is no usable context
        // to draw into.
        context = std::make_unique<GlTestContext>(kWidth, kHeight);
        ASSERT_TRUE(context->Valid()) << context->Error();
        design = BuiltDesign();
    }

    // Draws one frame the way the control does: the ball's tape scrolled to
    // pitch (0.0012912 of t a degree from its base at -180), the ball and the
    // pointers turned by roll.
    void Render(float roll, float pitch = 0)
    {
        Vertex* tc = design->R58_ADI_ball->TexCoords();
        // Measured from where the tape is now, so repeated calls don't add up. From a new design
        // at pitch 0 the shift is 180 * 0.0012912 = 0.2324, which puts the bottom edge at 0.2648;
        // a second call at pitch 0 shifts by practically nothing.
        const float shift = 0.0324f + (pitch + 180) * 0.0012912f - tc[0].y;
        for (int i = 0; i < 4; ++i)
            tc[i].y += shift;
        design->R58_ADI_ball->SetDynamicRotation(roll, 2);
        design->R58_arrow_gauges->SetDynamicRotation(roll, 2);
        // The projection and the GL state are set anew for every frame, so a frame doesn't inherit
        // what the last one left behind. The matrix is saved around Draw() for the same reason.
        context->ResetPixelSpace();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glPushMatrix();
        design->Draw();
        glPopMatrix();
    }

    // Declared before the design so that it is destroyed after it; the context still exists while
    // the design is torn down.
    std::unique_ptr<GlTestContext> context;
    std::unique_ptr<qro_class> design;
};

TEST_F(DesignRenderTest, TheInstrumentAsAViewerSeesIt)
{
    Render(180); // the host's level flight
    WritePng(ArtefactPath("design_level.png"), kWidth, kHeight, context->ReadRgba());

    // The ball's centre in window pixels: its location (the group normalised
    // to the origin already).
    const int cx = 164, cy = 189;
    // Taken 60 pixels above and below the centre, well away from the horizon line between them.
    Rgba sky = context->Pixel(cx, cy + 60), ground = context->Pixel(cx, cy - 60);
    EXPECT_GT(sky.b, 180) << "sky " << sky;
    EXPECT_GT(sky.b, sky.r + 40) << "sky " << sky;
    EXPECT_LT(ground.b, 150) << "ground " << ground;
    // Compares overall brightness too, so two similar blues could not pass for sky and ground.
    EXPECT_GT(sky.r + sky.g + sky.b, ground.r + ground.g + ground.b + 150);

    // Black in a corner would mean that the bezel doesn't reach it.
    for (auto corner : {std::pair<int, int>{5, 5}, {325, 5}, {5, 350}, {325, 350}}) {
        Rgba bezel = context->Pixel(corner.first, corner.second);
        EXPECT_NE(bezel, (Rgba{0, 0, 0, 255})) << "corner " << corner.first << "," << corner.second;
    }
}

TEST_F(DesignRenderTest, TheLabelShowsInRed)
{
    // The label's box in window pixels.
    const Text* label = design->D16FD12;
    const Vertex& at = label->Location();
    // The vertices are relative to the label's location, and vertex 2 is the corner opposite it,
    // so the sums below give the far edges.
    const Vertex* box = label->Vertices();
    auto redPixels = [&] {
        int red = 0;
        for (int x = static_cast<int>(at.x); x < static_cast<int>(at.x + box[2].x); ++x)
            for (int y = static_cast<int>(at.y); y < static_cast<int>(at.y + box[2].y); ++y) {
                const Rgba p = context->Pixel(x, y);
                // Adds 1 for an exact match with the text colour. Edge pixels blended with the
                // background don't count, which is why a modest 40 is asked for.
                red += p.r == 200 && p.g == 34 && p.b == 15;
            }
        return red;
    };
    Render(180);
    WritePng(ArtefactPath("design_label.png"), kWidth, kHeight, context->ReadRgba());
    EXPECT_GT(redPixels(), 40);
    design->D16FD12->SetVisible(false);
    Render(180);
    // Zero also confirms that nothing else inside the box has this colour, so the count above came
    // from the label.
    EXPECT_EQ(redPixels(), 0);
}

TEST_F(DesignRenderTest, AHiddenFlagIsGone)
{
    // Flag 1's centre in window pixels.
    const int fx = 75, fy = 134;
    Render(180);
    Rgba shown = context->Pixel(fx, fy);
    EXPECT_GT(shown.r, 150) << shown;
    EXPECT_LT(shown.g, 100) << shown;
    design->R58_off_flag1->SetVisible(false);
    Render(180);
    Rgba hidden = context->Pixel(fx, fy);
    // Either condition alone may still hold for whatever lies behind the flag; only both together
    // would mean red.
    EXPECT_FALSE(hidden.r > 150 && hidden.g < 100) << hidden;
    WritePng(ArtefactPath("design_flag1_hidden.png"), kWidth, kHeight, context->ReadRgba());
}

TEST_F(DesignRenderTest, RollTurnsTheBall)
{
    const int cx = 164, cy = 189;
    Render(180);
    // Off the centre on purpose, as the point the ball turns about would look the same at any
    // roll.
    Rgba levelLeft = context->Pixel(cx - 60, cy + 40);
    Render(180 + 60); // banked: the horizon tilts
    WritePng(ArtefactPath("design_banked.png"), kWidth, kHeight, context->ReadRgba());
    Rgba bankedLeft = context->Pixel(cx - 60, cy + 40);
    // Shows that the picture turned, not which way: the colours only have to differ.
    EXPECT_NE(levelLeft, bankedLeft);
}
