/*
 * Checks the OpenGL state that a shape sets up for drawing and takes down afterwards, and the
 * blink phase it derives from the clock. The GL tests set attributes on a shape, call one of its
 * methods and then query GL through small helpers, so they see the real state rather than the
 * object's record of it. GL state, the matrix stack and InheritedTextureIndex outlive a single
 * shape, which is why several tests undo their changes. The blink tests use a settable clock and
 * no GL.
 */
#include "fake_clock.h"
#include "gl_test.h"
#include "test_shape.h"

#include <GL/gl.h>

#include <cmath>

namespace {

GLint Integer(GLenum what)
{
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

float Float(GLenum what)
{
    GLfloat value = 0;
    glGetFloatv(what, &value);
    return value;
}

GLint PolygonModeNow()
{
    // GL_POLYGON_MODE returns two values, front and back, so Integer() with its single variable
    // would be written past its end. The front mode is the one reported.
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    return modes[0];
}

} // namespace

class DrawingStateTest : public GlTest {};

TEST_F(DrawingStateTest, PolygonModeFollowsTheTexture)
{
    struct Case {
        int mode;
        short ownIndex;
        int inherited;
        GLint expected;
    };
    // A texture index of 0 or more, the shape's own or the inherited one, forces filling whatever
    // the mode says. Both -1 and -2 count as no own texture, so {OUTLINE, -2} draws lines until an
    // inherited index such as 5 applies.
    const Case cases[] = {
        {POLY_MODE_OUTLINE, -1, -1, GL_LINE}, {POLY_MODE_OUTLINE, 0, -1, GL_FILL},
        {POLY_MODE_POINTS, -1, -1, GL_POINT}, {POLY_MODE_POINTS, -1, 2, GL_FILL},
        {POLY_MODE_FILLED, -1, -1, GL_FILL},  {POLY_MODE_FILL_AND_OUTLINE, -1, -1, GL_FILL},
        {POLY_MODE_OUTLINE, -2, -1, GL_LINE}, {POLY_MODE_OUTLINE, -2, 5, GL_FILL},
    };
    for (const Case& c : cases) {
        TestShape o;
        o.SetPolygonMode(static_cast<uint8_t>(c.mode));
        o.SetTextureIndex(c.ownIndex);
        InheritedTextureIndex = c.inherited;
        o.ApplyPolygonMode();
        EXPECT_EQ(PolygonModeNow(), c.expected) << "mode " << c.mode << " index " << c.ownIndex;
    }
    // The inherited index is global, and a leftover 5 would make later shapes count as textured.
    InheritedTextureIndex = -1;
}

TEST_F(DrawingStateTest, AntiAliasOnlyForOutlines)
{
    TestShape o;
    o.SetAntiAlias(true);
    o.SetPolygonMode(POLY_MODE_FILLED);
    EXPECT_NE(o.ApplyAntiAlias(), 0);
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    // Smoothing is switched on from outside to show that a filled shape's DisableAntiAlias leaves
    // it alone. The mode must therefore stay the same between ApplyAntiAlias and DisableAntiAlias,
    // or an outline's smoothing would stay on.
    glEnable(GL_LINE_SMOOTH);
    o.DisableAntiAlias();
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    glDisable(GL_LINE_SMOOTH);

    o.SetPolygonMode(POLY_MODE_OUTLINE);
    EXPECT_NE(o.ApplyAntiAlias(), 0);
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    o.DisableAntiAlias();
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
}

TEST_F(DrawingStateTest, DepthTestAndShading)
{
    TestShape o;
    o.SetDepthTest(true);
    o.ApplyDepthTest();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LESS);
    o.SetDepthTest(false);
    o.ApplyDepthTest();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    o.SetShading(GOURAUD);
    o.ApplyShading();
    EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_SMOOTH);
    // An unknown shading value falls back to flat. Coming from GL_SMOOTH, the check sees a real
    // change.
    o.SetShading(5);
    o.ApplyShading();
    EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_FLAT);
}

TEST_F(DrawingStateTest, AlphaModesAndTheirRestore)
{
    TestShape o;
    glEnable(GL_BLEND);
    o.SetAlphaMode(ALPHA_MODE_256_LEVEL);
    // False means that GL was left as it was; the other two modes answer true because they switch
    // blending off.
    EXPECT_FALSE(o.ApplyAlphaMode());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    o.SetAlphaMode(ALPHA_MODE_2_LEVEL);
    EXPECT_TRUE(o.ApplyAlphaMode());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    // A fragment passes only with alpha above 0.5: as bytes, 128 (0.502) is drawn and 127 (0.498)
    // is discarded.
    EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
    EXPECT_FLOAT_EQ(Float(GL_ALPHA_TEST_REF), 0.5f);

    o.RestoreBlending();
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);

    o.SetAlphaMode(ALPHA_MODE_OPAQUE);
    EXPECT_TRUE(o.ApplyAlphaMode());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(DrawingStateTest, LineAttributes)
{
    TestShape o;
    EXPECT_FALSE(o.ApplyLineAttributes());
    o.SetLineWidth(2.0f);
    EXPECT_TRUE(o.ApplyLineAttributes());
    EXPECT_FLOAT_EQ(Float(GL_LINE_WIDTH), 2.0f);
    // The default pattern 0xFFFF is a solid line, so a changed width alone does not turn stippling
    // on.
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    o.SetLineWidth(1.0f);
    // GL reads the pattern from the low bit and repeats each bit three times here, giving 24
    // pixels drawn and 24 skipped.
    o.SetLineStipplePattern(0x00FF);
    o.SetLineStippleMultiplier(3);
    EXPECT_TRUE(o.ApplyLineAttributes());
    EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_EQ(Integer(GL_LINE_STIPPLE_PATTERN), 0x00FF);
    EXPECT_EQ(Integer(GL_LINE_STIPPLE_REPEAT), 3);
    o.ResetLineAttributes();
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_FLOAT_EQ(Float(GL_LINE_WIDTH), 1.0f);
}

TEST_F(DrawingStateTest, TransformationThreshold)
{
    TestShape o(10, 20, 0);
    o.SetDynamicRotation(0, 0, 0.00005f);
    // A rotation this small counts as none: nothing is pushed or saved, and the caller has nothing
    // to pop. At 0.0001 degrees the push happens.
    EXPECT_FALSE(o.PushTransformation());
    EXPECT_EQ(o.SavedModelview(), nullptr);
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 1);

    o.SetDynamicRotation(0, 0, 0.0001f);
    EXPECT_TRUE(o.PushTransformation());
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 2);
    ASSERT_NE(o.SavedModelview(), nullptr);
    ASSERT_NE(o.SavedViewport(), nullptr);
    EXPECT_EQ(o.SavedViewport()[2], kWidth);
    // PushTransformation leaves its matrix on the stack when it answers true, so the caller has to
    // pop it.
    glPopMatrix();
}

TEST_F(DrawingStateTest, TheRotationTurnsAboutLocationPlusOrigin)
{
    TestShape o(100, 100, 0);
    o.SetRotationPoint(10, 0, 0);
    o.SetDynamicRotation(0, 0, 90);
    ASSERT_TRUE(o.PushTransformation());
    // The pivot (110, 100) stays; (120, 100) goes to (110, 110).
    const double* m = o.SavedModelview();
    // GL stores matrices by column, so the x row is elements 0, 4 and 12. The z terms are left out
    // because the points lie at z = 0.
    auto apply = [m](double x, double y) {
        return std::pair<double, double>(m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]);
    };
    auto pivot = apply(110, 100);
    EXPECT_NEAR(pivot.first, 110, 1e-4);
    EXPECT_NEAR(pivot.second, 100, 1e-4);
    auto turned = apply(120, 100);
    EXPECT_NEAR(turned.first, 110, 1e-4);
    EXPECT_NEAR(turned.second, 110, 1e-4);
    glPopMatrix();
}

TEST(BlinkTest, PhaseFollowsTheClockMicroseconds)
{
    FakeClock clock;
    struct Case {
        float rate;
        double seconds;
        int on;
    };
    // The expected values fit a phase of fraction x 2 x rate, shown when its whole part is odd. At
    // rate 2, 7.3 gives 1.2 (on) and 7.6 gives 2.4 (off). Only the fraction of the second counts:
    // rate 1.5 at 7.1 gives 0.3 (off), whereas the full time would give 21.3 (on). A rate of zero
    // or less means steadily shown.
    const Case cases[] = {
        {2.0f, 7.1, 0}, {2.0f, 7.3, 1}, {2.0f, 7.6, 0}, {2.0f, 7.8, 1}, {1.5f, 7.1, 0},
        {1.5f, 7.5, 1}, {1.5f, 7.8, 0}, {0.5f, 7.9, 0}, {0.0f, 7.1, 1}, {-3.0f, 7.1, 1},
    };
    for (const Case& c : cases) {
        TestShape o;
        o.SetBlinking(true);
        o.SetBlinkRate(c.rate);
        clock.SetSeconds(c.seconds);
        o.UpdateBlink();
        EXPECT_EQ(o.BlinkOn(), c.on) << "rate " << c.rate << " at " << c.seconds;
    }
    TestShape steady;
    steady.UpdateBlink();
    EXPECT_EQ(steady.BlinkOn(), 1);
}

TEST(BlinkTest, RatesBeyondAnyCountNeverOverflow)
{
    FakeClock clock;
    // At 7.0 the fraction is zero, and zero times infinity is not a number, so that moment is
    // tested along with ordinary ones.
    for (double seconds : {7.0, 7.1, 7.9}) {
        TestShape endless;
        endless.SetBlinking(true);
        endless.SetBlinkRate(INFINITY);
        clock.SetSeconds(seconds);
        endless.UpdateBlink();
        EXPECT_EQ(endless.BlinkOn(), 1) << "an infinite rate is no rate: shown at " << seconds;
        TestShape fast;
        fast.SetBlinking(true);
        fast.SetBlinkRate(1e30f);
        fast.UpdateBlink();
        // The phase at such a rate is arbitrary; what matters is that the product, far beyond any
        // integer type, still yields a valid 0 or 1.
        EXPECT_LE(fast.BlinkOn(), 1);
    }
}
