// Draws the design's textured quads as the control does (placement, texture
// modes, alpha test and blending) and looks at what a viewer would see.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "qro_textures.h"
#include "texture_image.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The frame is the whole design with no border: 662 / 330.7441 is about 2.0015 pixels a unit
// across, and 711 / 355.0373 about 2.0026 up.
constexpr double kDesignWidth = 330.7441, kDesignHeight = 355.0373;
constexpr int kPixelsWide = 662, kPixelsHigh = 711; // two pixels a unit
// Magenta fails each colour check below (sky, ground, neutral, white, orange, red), so a spot that
// nothing was drawn on cannot pass for part of the instrument.
const Rgba kBackground{255, 0, 255, 255};

// Tested modes drop fragments by alpha, while ReplaceBlended mixes them with what is already
// drawn. GL_DECAL takes its alpha from the current colour, which DrawQuad sets to 255, so the
// alpha test cuts nothing out of a DecalTested quad.
enum class Mode { DecalTested, ReplaceTested, ReplaceBlended };

// Entry i of vx, vy, s and t describes one corner, and the corners must follow each other round
// the quad, because they are drawn as one polygon. The texture member indexes the fixture's
// textures array.
struct Quad {
    double x, y;         // location
    double vx[4], vy[4]; // vertices relative to the location
    double s[4], t[4];
    int texture;
    Mode mode;
    bool repeat;
};

// The upper right corner has the smallest s and t, so the unturned quad shows its texture upside
// down. A roll of 180 turns it upright, which is why level flight is roll 180 in Scene.
const Quad kBall{164.4012,
                 189.1782,
                 {109.4374, -109.6366, -109.4374, 109.6367},
                 {109.9372, 109.7337, -109.9370, -109.7336},
                 {0.0036, 0.6183, 0.6183, 0.0036},
                 {0.0324, 0.0324, 0.1950, 0.1950},
                 0,
                 Mode::DecalTested,
                 true};
const Quad kGauge1{163.1912,
                   98.6482,
                   {-9.0805, 9.0974, 9.0866, -9.0920},
                   {-11.8702, -11.8546, 11.8691, 11.8551},
                   {0.6281, 0.6497, 0.6497, 0.6281},
                   {0.0751, 0.0751, 0.1232, 0.1232},
                   1,
                   Mode::ReplaceTested,
                   false};
// Same texture rectangle as kGauge1 with vy negated. The edge with the smaller t is the lower one
// in kGauge1, below the pivot, and the upper one here, above it, so both pointers point outward.
const Quad kGauge2{164.1912,
                   277.2076,
                   {-9.0805, 9.0974, 9.0866, -9.0920},
                   {11.8702, 11.8546, -11.8691, -11.8551},
                   {0.6281, 0.6497, 0.6497, 0.6281},
                   {0.0751, 0.0751, 0.1232, 0.1232},
                   1,
                   Mode::ReplaceTested,
                   false};

// Builds an upright quad from its centre and half sizes, corners running from the lower left to
// the lower right and on round. s0, t0 belongs to the lower left corner, so t grows upward; the
// texture is the second one.
Quad Rect(double x, double y, double halfWidth, double halfHeight, double s0, double t0, double s1, double t1,
          Mode mode = Mode::ReplaceTested, bool repeat = false)
{
    return {x,
            y,
            {-halfWidth, halfWidth, halfWidth, -halfWidth},
            {-halfHeight, -halfHeight, halfHeight, halfHeight},
            {s0, s1, s1, s0},
            {t0, t0, t1, t1},
            1,
            mode,
            repeat};
}

const Quad kOverlay = Rect(162.6497, 58.1688, 65.2134, 12.0967, 0.5728, 0.4411, 0.7586, 0.5076);
const Quad kTurnCoordinator = Rect(161.2543, 54.0763, 11, 10.488, 0.6909, 0.0755, 0.7217, 0.1182);
const Quad kPanel = Rect(165.3723, 177.5192, 165.372, 177.5187, 0.0064, 0.0115, 0.4742, 0.9923);
const Quad kBottomIndex = Rect(163.2056, 31.2835, 9.0834, 11.2346, 0.6952, 0.2863, 0.7210, 0.3480);
const Quad kHorizon =
    Rect(162.0042, 174.0882, 107.25, 15.5, 0.4896, 0.9084, 0.7930, 0.9940, Mode::ReplaceBlended, true);
const Quad kFlag1 = Rect(75.4346, 134.1829, 19.771, 29.4917, 0.5051, 0.4808, 0.5614, 0.6428);
const Quad kFlag2 = Rect(77.7553, 177.2635, 17.4556, 14.8083, 0.5124, 0.6434, 0.5621, 0.7247);
const Quad kFlag3 = Rect(164.4273, 294.3610, 20.0638, 14.9112, 0.6228, 0.5902, 0.6800, 0.6722);
const Quad kVerticalIndicator = Rect(50.758, 180.8967, 11.199, 11.7995, 0.5210, 0.3152, 0.5486, 0.3507);

// The ball and the pointers turn with the roll about their location plus
// their rotation point.
constexpr double kBallPivotX = 164.4012 - 1.2221, kBallPivotY = 189.1782 - 5.8707;
// This gives (162.6190, 187.1967), so the first pointer sits 88.5 units below the pivot and the
// second 90.0 above it.
constexpr double kGaugePivotX = 163.9410 - 1.3220, kGaugePivotY = 205.4441 - 18.2474;
// The ball's location after half a turn about its pivot: 2 * 163.1791 - 164.4012 = 161.957 and 2 *
// 183.3075 - 189.1782 = 177.437. The horizon passes through it at roll 180 and pitch 0.
constexpr double kLevelHorizonX = 161.957, kLevelHorizonY = 177.437;

// The defaults are level flight with every part drawn. Tests switch parts off to isolate what they
// look at; symbols covers the bottom index, the horizon quad and the vertical indicator.
struct Scene {
    double roll = 180, pitch = 0;
    bool ball = true, pointers = true, slip = true, panel = true, symbols = true, flags = true;
};

// Cannot hold together with IsGround, since blue is at least 200 here and below 120 there. White
// fails both, so a sample on the white horizon line counts as neither.
bool IsSky(const Rgba& c)
{
    return c.b >= 200 && c.g >= 170 && c.r + 40 < c.b;
}

bool IsGround(const Rgba& c)
{
    return c.r < 110 && c.g < 110 && c.b < 120 && c.b >= c.r && c.r > 20;
}

class InstrumentRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = std::make_unique<GlTestContext>(kPixelsWide, kPixelsHigh);
        ASSERT_TRUE(context->Valid()) << context->Error();
        glGenTextures(2, textures);
        Upload(textures[0], qro_texture0);
        Upload(textures[1], qro_texture1);
    }
    void TearDown() override
    {
        // The textures are deleted while their context still exists; reset() then destroys it.
        glDeleteTextures(2, textures);
        context.reset();
    }

    static void Upload(GLuint name, const QroTexture& texture)
    {
        const TextureImage image(texture);
        ASSERT_TRUE(image.Valid());
        glBindTexture(GL_TEXTURE_2D, name);
        // Rows of three-byte texels need not be a multiple of four long, so the default alignment
        // of 4 could make OpenGL skip bytes that are not there.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, texture.components, texture.width, texture.height, 0,
                     static_cast<GLenum>(texture.glFormat), GL_UNSIGNED_BYTE, image.Pixels().data());
    }

    // turn is in degrees, counter-clockwise about the pivot given in design units. tShift is added
    // to each t, which slides the picture within the quad without moving the quad.
    void DrawQuad(const Quad& q, double turn = 0, double pivotX = 0, double pivotY = 0, double tShift = 0)
    {
        glBindTexture(GL_TEXTURE_2D, textures[q.texture]);
        // The wrap mode belongs to the texture object, and kHorizon repeats while the other quads
        // on the same texture clamp, so it has to be set again for each quad.
        const GLint wrap = q.repeat ? GL_REPEAT : GL_CLAMP;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Only level 0 is uploaded. The default minifying filter needs mipmaps and would leave the
        // texture incomplete, so the quad would be drawn as if untextured.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, q.mode == Mode::DecalTested ? GL_DECAL : GL_REPLACE);
        if (q.mode == Mode::ReplaceBlended) {
            glDisable(GL_ALPHA_TEST);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.5f);
        }
        glPushMatrix();
        // OpenGL applies the last of these first: the pivot moves to the origin, the quad turns,
        // and the pivot moves back.
        glTranslated(pivotX, pivotY, 0);
        glRotated(turn, 0, 0, 1);
        glTranslated(-pivotX, -pivotY, 0);
        glEnable(GL_TEXTURE_2D);
        glColor4ub(255, 255, 255, 255);
        glBegin(GL_POLYGON);
        for (int i = 0; i < 4; ++i) {
            glTexCoord2d(q.s[i], q.t[i] + tShift);
            glVertex2d(q.x + q.vx[i], q.y + q.vy[i]);
        }
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glPopMatrix();
    }

    // There is no depth test, so a later quad covers an earlier one. The ball, pointers and slip
    // parts must come before the panel, whose openings let them show, and the flags after it. The
    // finished picture replaces frame, which the sampling helpers read.
    void Draw(const Scene& scene)
    {
        context->MakeCurrent();
        glViewport(0, 0, kPixelsWide, kPixelsHigh);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kDesignWidth, 0, kDesignHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The shift puts the horizon in the middle of the ball at pitch 0: the middle t, 0.1137,
        // plus 180 * 0.0012912 = 0.2324 gives 0.3461. A pitch of 10 adds another 0.0129.
        if (scene.ball)
            DrawQuad(kBall, scene.roll, kBallPivotX, kBallPivotY, (scene.pitch + 180) * 0.0012912);
        if (scene.pointers)
            for (const Quad* gauge : {&kGauge1, &kGauge2})
                DrawQuad(*gauge, scene.roll, kGaugePivotX, kGaugePivotY);
        if (scene.slip) {
            DrawQuad(kOverlay);
            DrawQuad(kTurnCoordinator);
        }
        if (scene.panel)
            DrawQuad(kPanel);
        if (scene.symbols) {
            DrawQuad(kBottomIndex);
            DrawQuad(kHorizon);
        }
        if (scene.flags)
            for (const Quad* flag : {&kFlag1, &kFlag2, &kFlag3})
                DrawQuad(*flag);
        if (scene.symbols)
            DrawQuad(kVerticalIndicator);
        frame = context->ReadRgba();
    }

    // The pixel at a design point of the last frame.
    Rgba At(double x, double y) const { return PixelOf(frame, Column(x), Row(y)); }
    // The pixel at (dx, dy) from the pointers' pivot, turned by radians.
    Rgba AtTurned(double dx, double dy, double radians) const
    {
        // Turns the same way as glRotated. For the first pointer, offset (0.57, -88.5), a quarter
        // turn gives (88.5, 0.57), to the right of the pivot.
        return At(kGaugePivotX + dx * std::cos(radians) - dy * std::sin(radians),
                  kGaugePivotY + dx * std::sin(radians) + dy * std::cos(radians));
    }
    // Truncates to the pixel that holds the point: 161.957 * 2.0015 = 324.2 gives column 324. The
    // point must be below kDesignWidth, which itself gives 662, one past the last column.
    static int Column(double x) { return static_cast<int>(x * kPixelsWide / kDesignWidth); }
    static int Row(double y) { return static_cast<int>(y * kPixelsHigh / kDesignHeight); }
    // The half takes the pixel's centre, so column 324 stands for 162.13 units.
    static double DesignX(int column) { return (column + 0.5) * kDesignWidth / kPixelsWide; }
    static double DesignY(int row) { return (row + 0.5) * kDesignHeight / kPixelsHigh; }
    static Rgba PixelOf(const std::vector<uint8_t>& rgba, int column, int row)
    {
        const uint8_t* p = rgba.data() + (static_cast<size_t>(row) * kPixelsWide + column) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    void SaveFrame(const std::string& name) const
    {
        EXPECT_TRUE(WritePng(ArtefactPath(name), kPixelsWide, kPixelsHigh, frame));
    }

    std::unique_ptr<GlTestContext> context;
    GLuint textures[2] = {};
    std::vector<uint8_t> frame;
};

TEST_F(InstrumentRenderTest, WindowAndSlotShowNothingBehindTheInstrumentAtAnyRoll)
{
    Scene scene;
    // With these parts off, just the panel, the ball and the slip parts can hide the background,
    // so a single magenta pixel means that an opening has nothing behind it.
    scene.pointers = scene.symbols = scene.flags = false;
    for (int roll = 0; roll < 360; roll += 10) {
        scene.roll = roll;
        Draw(scene);
        int background = 0;
        for (int row = 0; row < kPixelsHigh; ++row)
            for (int column = 0; column < kPixelsWide; ++column)
                background += PixelOf(frame, column, row) == kBackground;
        EXPECT_EQ(background, 0) << "roll " << roll;
    }
}

TEST_F(InstrumentRenderTest, BallNeverShowsOutsideTheWindow)
{
    Scene withoutBall;
    withoutBall.ball = false;
    for (int roll : {0, 45, 100, 180, 225, 315}) {
        Scene scene;
        // The pointers turn with the roll as well, so both scenes need the same one; otherwise the
        // pointers would differ between the frames and be counted as ball.
        scene.roll = withoutBall.roll = roll;
        Draw(withoutBall);
        // A copy, because the next Draw overwrites frame.
        const std::vector<uint8_t> empty = frame;
        Draw(scene);
        int shown = 0;
        for (int row = 0; row < kPixelsHigh; ++row)
            for (int column = 0; column < kPixelsWide; ++column)
                if (std::hypot(DesignX(column) - kBallPivotX, DesignY(row) - kBallPivotY) > 103.5)
                    shown += !(PixelOf(frame, column, row) == PixelOf(empty, column, row));
        EXPECT_EQ(shown, 0) << "roll " << roll;
    }
}

bool IsNeutral(const Rgba& c)
{
    // The channels promote to int before the subtraction. Black, white and the greys between them
    // pass, so the tip may be sampled anywhere on its outline, but not on blue sky.
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 12;
}

TEST_F(InstrumentRenderTest, RollPointersShowInsideTheWindowAsTheyTurn)
{
    Scene scene;
    scene.flags = false;
    for (int roll : {0, 90, 180, 270}) {
        scene.roll = roll;
        Draw(scene);
        const double a = roll * kPi / 180;
        for (const Quad* gauge : {&kGauge1, &kGauge2}) {
            // The pointer's white middle, and its outlined tip 4 units outward,
            // both turned with the roll.
            const double dx = gauge->x - kGaugePivotX, dy = gauge->y - kGaugePivotY;
            // Outward means away from the pivot on either side: -88.5 becomes -92.5 and 90.0
            // becomes 94.0.
            const double tipY = dy + (dy > 0 ? 4 : -4);
            const Rgba middle = AtTurned(dx, dy, a);
            const Rgba tip = AtTurned(dx, tipY, a);
            EXPECT_TRUE(middle.r > 220 && middle.g > 220 && middle.b > 220) << "roll " << roll << ": " << middle;
            EXPECT_PRED1(IsNeutral, tip) << "roll " << roll;
        }
    }
}

TEST_F(InstrumentRenderTest, LevelFlightPutsTheHorizonThroughTheAircraftSymbol)
{
    Scene scene;
    scene.flags = false;
    Draw(scene);
    SaveFrame("qro_instrument_level.png");
    const Rgba dot = At(kLevelHorizonX, kLevelHorizonY);
    EXPECT_TRUE(dot.r > 220 && dot.g > 100 && dot.b < 90) << "the orange centre dot: " << dot;
    // Six units are about 3.4 degrees of pitch, so the horizon must cross within that distance of
    // the centre dot's height, on both sides.
    for (double side : {-95.0, 95.0}) {
        EXPECT_PRED1(IsSky, At(kLevelHorizonX + side, kLevelHorizonY + 6)) << side;
        EXPECT_PRED1(IsGround, At(kLevelHorizonX + side, kLevelHorizonY - 6)) << side;
    }
    // Nose up by 10 degrees (17.4 units of the ball): the horizon sinks below the symbol.
    scene.pitch = 10;
    Draw(scene);
    // With the horizon 17.4 units lower, the sample at -12 is 5.4 above it and the one at -24 is
    // 6.6 below.
    for (double side : {-90.0, 90.0}) {
        EXPECT_PRED1(IsSky, At(kLevelHorizonX + side, kLevelHorizonY - 12)) << side;
        EXPECT_PRED1(IsGround, At(kLevelHorizonX + side, kLevelHorizonY - 24)) << side;
    }
}

TEST_F(InstrumentRenderTest, FlagsShowRedOverTheInstrument)
{
    Scene scene;
    // The flags are drawn unturned, so each is still sampled at its own location although the ball
    // behind is banked and pitched.
    scene.roll = 200;
    scene.pitch = 12;
    Draw(scene);
    SaveFrame("qro_instrument_banked.png");
    for (const Quad* flag : {&kFlag1, &kFlag2, &kFlag3}) {
        const Rgba c = At(flag->x, flag->y);
        EXPECT_TRUE(c.r > 140 && c.g < 70 && c.b < 70) << c;
    }
}

} // namespace
