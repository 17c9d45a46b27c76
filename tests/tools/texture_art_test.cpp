/*
 * Checks the artwork of the two textures texel by texel, without drawing anything. The pitch tape
 * tests turn a pitch into a t coordinate and look at the colour found there; the atlas tests map
 * design points through a region's rectangle and look at colour and alpha. Each suite builds its
 * TextureImage once and its tests only read it. The colour predicates at the top are shared by
 * both halves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "qro_textures.h"
#include "texture_image.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- What a viewer tells apart.

bool IsLightCyan(const Rgba& c)
{
    // No colour is both this and dark slate, as blue is at least 200 here and below 120 there.
    // White lines and dark marks are neither, so tests that need one of the two ask about both.
    return c.b >= 200 && c.g >= 170 && c.r + 40 < c.b && c.r < c.g;
}

bool IsDarkSlate(const Rgba& c)
{
    return c.r < 110 && c.g < 110 && c.b < 120 && c.b >= c.r && c.r > 20;
}

bool IsRed(const Rgba& c)
{
    return c.r >= 140 && c.g < 70 && c.b < 70;
}

bool IsWhite(const Rgba& c)
{
    return c.r > 220 && c.g > 220 && c.b > 220;
}

// ---- The pitch tape: 0.0012912 of t a degree, horizon at t 0.3461, ladder on s 0.311.

constexpr double kHorizonT = 0.3461;
// A full turn of 360 degrees covers 0.4648 of t.
constexpr double kTPerDegree = 0.0012912;
constexpr double kLadderS = 0.311;
constexpr double kClearOfLadderS = 0.03;
// The ball shows 0.6147 of s over 219.2 units.
constexpr double kSPerUnit = 0.6147 / 219.2;

// Pitch 30 gives 0.3461 + 0.0387 = 0.3848 and pitch -30 gives 0.3074. The pitches used below, from
// -260 to about 259, stay between 0.010 and 0.681, within the texture.
double TOfPitch(double degrees)
{
    return kHorizonT + degrees * kTPerDegree;
}

// The image is built once for the suite and shared through a static pointer, so a test must not
// change it.
class PitchTapeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tape = new TextureImage(qro_texture0); }
    static void TearDownTestSuite() { delete tape; }
    static TextureImage* tape;
};
TextureImage* PitchTapeTest::tape = nullptr;

TEST_F(PitchTapeTest, SkyLiesAboveTheHorizonAndGroundBelowIt)
{
    ASSERT_TRUE(tape->Valid());
    // One column on each side of the ladder, so that neither rungs nor numerals are hit.
    for (double s : {kClearOfLadderS, 0.58}) {
        // An offset of 0.004 is about 3 degrees, enough to step off the white horizon line.
        EXPECT_PRED1(IsLightCyan, tape->AtTexCoord(s, kHorizonT + 0.004)) << "s " << s;
        EXPECT_PRED1(IsDarkSlate, tape->AtTexCoord(s, kHorizonT - 0.004)) << "s " << s;
    }
    EXPECT_PRED1(IsWhite, tape->AtTexCoord(kClearOfLadderS, kHorizonT)) << "the horizon line";
}

TEST_F(PitchTapeTest, TapeWrapsLikeASphereSoPitch180And180BelowLookAlike)
{
    struct Case {
        double pitch;
        bool sky;
    };
    // Sky runs from 0 to 180 and ground from 180 to 360, and the same again one turn lower.
    // Pitches 360 apart must agree: 175 with -185 are sky, 185 with -175 are ground.
    const Case cases[] = {{45, true},   {135, true},   {175, true},   {185, false}, {225, false},
                          {-45, false}, {-135, false}, {-175, false}, {-185, true}, {-225, true}};
    for (const Case& c : cases) {
        const Rgba texel = tape->AtTexCoord(kClearOfLadderS, TOfPitch(c.pitch));
        EXPECT_EQ(IsLightCyan(texel), c.sky) << "pitch " << c.pitch << ": " << texel;
        EXPECT_EQ(IsDarkSlate(texel), !c.sky) << "pitch " << c.pitch << ": " << texel;
    }
    // The ball's window at pitch 180 and at -180 (a full turn apart) shows the same.
    for (double offset = -80; offset <= 80; offset += 3.7) {
        // At offset -80 this compares pitch 100 with pitch -260, t 0.4752 with t 0.0104, which are
        // one full turn apart.
        const Rgba above = tape->AtTexCoord(kClearOfLadderS, TOfPitch(180 + offset));
        const Rgba below = tape->AtTexCoord(kClearOfLadderS, TOfPitch(-180 + offset));
        EXPECT_EQ(IsLightCyan(above), IsLightCyan(below)) << "offset " << offset;
    }
}

TEST_F(PitchTapeTest, LadderHasARungEveryTenDegreesWithClearSkyBetween)
{
    for (int pitch : {-40, -20, -10, 10, 20, 40, 70}) {
        const Rgba rung = tape->AtTexCoord(kLadderS, TOfPitch(pitch));
        // A quarter of the way to the next rung. For negative pitches this is nearer the horizon,
        // -10 giving -7.5, but still on the ground.
        const Rgba between = tape->AtTexCoord(kLadderS, TOfPitch(pitch + 2.5));
        if (pitch > 0) {
            EXPECT_LT(rung.r + rung.g + rung.b, 200) << "dark rung on the sky at " << pitch << ": " << rung;
            EXPECT_PRED1(IsLightCyan, between) << "sky beside the rung at " << pitch;
        } else {
            EXPECT_PRED1(IsWhite, rung) << "white rung on the ground at " << pitch;
            EXPECT_PRED1(IsDarkSlate, between) << "ground beside the rung at " << pitch;
        }
    }
}

// Texels of marks (dark on the sky, light on the ground) in the box where a
// numeral stands right or left of a rung.
int MarkTexelsBesideRung(const TextureImage& tape, int pitch, int side)
{
    // Takes about 1300 samples 32 to 54 units from the ladder's middle, up to 5.4 degrees above
    // and below the rung. They are samples, not distinct texels, as neighbours may land on the
    // same one. For side 1 the box spans s 0.401 to 0.462, for side -1 s 0.160 to 0.221.
    const double t = TOfPitch(pitch);
    int count = 0;
    for (double units = 32; units <= 54; units += 0.5) {
        for (double dt = -0.007; dt <= 0.007; dt += 0.0005) {
            const Rgba c = tape.AtTexCoord(kLadderS + side * units * kSPerUnit, t + dt);
            // Light cyan has blue of at least 200 and green of at least 170, so its sum is 370 or
            // more and plain sky stays clear of the limit of 250.
            count += pitch > 0 ? (c.r + c.g + c.b < 250) : IsWhite(c);
        }
    }
    return count;
}

TEST_F(PitchTapeTest, NumeralsStandOnBothSidesOfEveryThirtyDegreeRungOnly)
{
    for (int pitch : {-60, -30, 30, 60})
        for (int side : {-1, 1})
            EXPECT_GT(MarkTexelsBesideRung(*tape, pitch, side), 40) << "pitch " << pitch << " side " << side;
    // A count of zero also means that these rungs themselves end before 32 units from the ladder's
    // middle.
    for (int pitch : {-20, -10, 10, 20, 40})
        for (int side : {-1, 1})
            EXPECT_EQ(MarkTexelsBesideRung(*tape, pitch, side), 0) << "pitch " << pitch << " side " << side;
}

// ---- The atlas: each object's quad (design units) maps onto its rectangle.

struct Region {
    const char* name;
    double x0, y0, x1, y1; // the quad in design units
    double s0, t0, s1, t1;
    bool alphaTested;
};

// Turns a centre and half sizes into corners: the overlay spans x 97.4363 to 227.8631 and y
// 46.0721 to 70.2655. s0, t0 belongs to the corner x0, y0.
Region Quad(const char* name, double x, double y, double halfWidth, double halfHeight, double s0, double t0, double s1,
            double t1, bool alphaTested = true)
{
    return {name, x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight, s0, t0, s1, t1, alphaTested};
}

const Region kPanel{"panel", 0, 0, 330.7441, 355.0373, 0.0064, 0.0115, 0.4742, 0.9923, true};
const Region kRollPointer = Quad("roll pointer", 163.19, 98.65, 9.09, 11.86, 0.6281, 0.0751, 0.6497, 0.1232);
const Region kOverlay = Quad("overlay", 162.6497, 58.1688, 65.2134, 12.0967, 0.5728, 0.4411, 0.7586, 0.5076);
const Region kTurnCoordinator = Quad("turn coordinator", 161.2543, 54.0763, 11, 10.488, 0.6909, 0.0755, 0.7217, 0.1182);
const Region kBottomIndex = Quad("bottom index", 163.2056, 31.2835, 9.0834, 11.2346, 0.6952, 0.2863, 0.7210, 0.3480);
const Region kAircraft =
    Quad("aircraft symbol", 162.0042, 174.0882, 107.25, 15.5, 0.4896, 0.9084, 0.7930, 0.9940, false);
const Region kFlag1 = Quad("off flag 1", 75.4346, 134.1829, 19.771, 29.4917, 0.5051, 0.4808, 0.5614, 0.6428);
const Region kFlag2 = Quad("off flag 2", 77.7553, 177.2635, 17.4556, 14.8083, 0.5124, 0.6434, 0.5621, 0.7247);
const Region kFlag3 = Quad("off flag 3", 164.4273, 294.3610, 20.0638, 14.9112, 0.6228, 0.5902, 0.6800, 0.6722);
const Region kVerticalIndicator =
    Quad("vertical indicator", 50.758, 180.8967, 11.199, 11.7995, 0.5210, 0.3152, 0.5486, 0.3507);

// The panel is left out because it is opaque right up to its corners, while these must keep a
// transparent margin.
const Region* const kSmallObjects[] = {&kRollPointer, &kOverlay, &kTurnCoordinator, &kBottomIndex,      &kAircraft,
                                       &kFlag1,       &kFlag2,   &kFlag3,           &kVerticalIndicator};

constexpr double kBallCentreX = 164.4012, kBallCentreY = 189.1782;

class AtlasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { atlas = new TextureImage(qro_texture1); }
    static void TearDownTestSuite() { delete atlas; }

    // The texel at design point (x, y) of the region's quad.
    static Rgba At(const Region& r, double x, double y)
    {
        // Interpolates linearly between the corners: the middle of the panel gives s 0.2403 and t
        // 0.5019. Nothing is clamped, so a point outside the quad would read whatever lies next to
        // the rectangle.
        return atlas->AtTexCoord(r.s0 + (x - r.x0) / (r.x1 - r.x0) * (r.s1 - r.s0),
                                 r.t0 + (y - r.y0) / (r.y1 - r.y0) * (r.t1 - r.t0));
    }
    static Rgba AtCentre(const Region& r) { return At(r, (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2); }

    // Calls visit(x, y, texel) for every texel whose centre lies in the region.
    template <typename Visit>
    static void ForEachTexel(const Region& r, Visit visit)
    {
        // Texel i has its centre at (i + 0.5) / width, hence the half. With a width of 100, s from
        // 0.253 to 0.306 gives ceil(24.8) = 25 and floor(30.1) = 30.
        const int x0 = static_cast<int>(std::ceil(r.s0 * atlas->Width() - 0.5));
        const int x1 = static_cast<int>(std::floor(r.s1 * atlas->Width() - 0.5));
        const int y0 = static_cast<int>(std::ceil(r.t0 * atlas->Height() - 0.5));
        const int y1 = static_cast<int>(std::floor(r.t1 * atlas->Height() - 0.5));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                visit(x - x0, y - y0, x1 - x0, y1 - y0, atlas->At(x, y));
    }

    static TextureImage* atlas;
};
TextureImage* AtlasTest::atlas = nullptr;

TEST_F(AtlasTest, PanelIsOpaqueAtItsCornersAndRoundTheWindow)
{
    ASSERT_TRUE(atlas->Valid());
    const double inset = 1.5;
    for (double x : {inset, kPanel.x1 - inset})
        for (double y : {inset, kPanel.y1 - inset})
            EXPECT_EQ(At(kPanel, x, y).a, 255) << "corner " << x << ", " << y;
    // Walks a circle of 110 units round the ball's pivot, rounded to (163.18, 183.31), in 24
    // steps.
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const double a = degrees * kPi / 180;
        EXPECT_EQ(At(kPanel, 163.18 + 110 * std::cos(a), 183.31 + 110 * std::sin(a)).a, 255)
            << "bezel at " << degrees << " degrees";
    }
}

TEST_F(AtlasTest, PanelIsTransparentOverTheBallAndTheSlot)
{
    EXPECT_EQ(At(kPanel, kBallCentreX, kBallCentreY).a, 0) << "the ball's centre";
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const double a = degrees * kPi / 180;
        EXPECT_EQ(At(kPanel, 163.18 + 99 * std::cos(a), 183.31 + 99 * std::sin(a)).a, 0)
            << "window at " << degrees << " degrees";
    }
    EXPECT_EQ(At(kPanel, 162.6497, 58.1688).a, 0) << "the slot over the overlay";
    EXPECT_EQ(At(kPanel, 161.2543, 56.4).a, 0) << "the slot over the slip ball";
    EXPECT_EQ(At(kPanel, 105, 58).a, 0) << "the slot's left end";
    EXPECT_EQ(At(kPanel, 220, 58).a, 0) << "the slot's right end";
    // The window's clear circle reaches down to 183.31 - 99 = 84.31 and the slot is sampled around
    // y 58, so y 75 lies on the strip between them.
    EXPECT_EQ(At(kPanel, 162.6497, 75).a, 255) << "the case between window and slot";
}

TEST_F(AtlasTest, AlphaTestedObjectsAreEitherOpaqueOrTransparent)
{
    // An alpha test either keeps a texel or drops it, so a partly transparent one would come out
    // as a hard edge. The aircraft symbol is blended and is left out by its flag.
    std::vector<const Region*> regions = {&kPanel};
    for (const Region* r : kSmallObjects)
        if (r->alphaTested)
            regions.push_back(r);
    for (const Region* r : regions) {
        int partial = 0;
        ForEachTexel(*r, [&](int, int, int, int, const Rgba& c) { partial += c.a != 0 && c.a != 255; });
        EXPECT_EQ(partial, 0) << r->name;
    }
}

TEST_F(AtlasTest, ObjectsKeepATransparentMarginInsideTheirRectangles)
{
    for (const Region* r : kSmallObjects) {
        int opaque = 0, drawn = 0;
        ForEachTexel(*r, [&](int x, int y, int xLast, int yLast, const Rgba& c) {
            // The margin is two texels on each side: with xLast 20 these are columns 0, 1, 19 and
            // 20. Linear filtering mixes neighbouring texels, so artwork touching the rectangle's
            // edge could blend with what lies beyond it.
            const bool margin = x < 2 || y < 2 || x > xLast - 2 || y > yLast - 2;
            opaque += margin && c.a != 0;
            drawn += c.a != 0;
        });
        EXPECT_EQ(opaque, 0) << r->name;
        // Keeps an empty rectangle from passing, as it would have a clean margin too.
        EXPECT_GT(drawn, 20) << r->name;
    }
}

TEST_F(AtlasTest, FlagsAreRedAndOpaqueAtTheirCentresAndSayOff)
{
    for (const Region* flag : {&kFlag1, &kFlag2, &kFlag3}) {
        const Rgba centre = AtCentre(*flag);
        EXPECT_EQ(centre.a, 255) << flag->name;
        EXPECT_PRED1(IsRed, centre) << flag->name;
        int white = 0;
        ForEachTexel(*flag, [&](int, int, int, int, const Rgba& c) { white += IsWhite(c) && c.a == 255; });
        EXPECT_GT(white, 60) << flag->name << ": the word";
    }
}

TEST_F(AtlasTest, AircraftSymbolIsOrangeWithSoftEdges)
{
    // The centre dot sits where the ball shows the horizon at level flight.
    const Rgba dot = At(kAircraft, 161.957, 177.437);
    EXPECT_EQ(dot.a, 255);
    EXPECT_GT(dot.r, 220);
    EXPECT_GT(dot.g, 100);
    EXPECT_LT(dot.b, 90);
    // Both counts are needed: partial texels are the soft edges and opaque ones the body of the
    // symbol.
    int partial = 0, opaque = 0;
    ForEachTexel(kAircraft, [&](int, int, int, int, const Rgba& c) {
        partial += c.a > 0 && c.a < 255;
        opaque += c.a == 255;
    });
    EXPECT_GT(partial, 200);
    EXPECT_GT(opaque, 500);
    // Crossing a wing upward: transparent, partly transparent edge, opaque, edge again.
    std::vector<int> column;
    for (double y = kAircraft.y0; y <= kAircraft.y1; y += 0.25)
        column.push_back(At(kAircraft, 161.957 + 50, y).a);
    ASSERT_EQ(column.front(), 0);
    ASSERT_EQ(column.back(), 0);
    // The values before the first opaque one are the way into the wing from below; a partly
    // transparent value among them proves a soft edge. The assertion comes first because a missing
    // 255 would make that range the whole column.
    const auto firstOpaque = std::find(column.begin(), column.end(), 255);
    ASSERT_NE(firstOpaque, column.end());
    EXPECT_TRUE(std::any_of(column.begin(), firstOpaque, [](int a) { return a > 0 && a < 255; }));
}

TEST_F(AtlasTest, RollPointerPointsTowardsSmallerT)
{
    std::vector<int> widths;
    ForEachTexel(kRollPointer, [&](int x, int y, int, int, const Rgba& c) {
        // A new row starts at x 0, so its entry exists before widths[y] is added to. This holds
        // because ForEachTexel finishes one row before the next.
        if (x == 0)
            widths.push_back(0);
        widths[y] += c.a == 255;
    });
    const size_t rows = widths.size();
    // Rows follow rising t, so the row a quarter of the way in must have fewer opaque texels than
    // the one at three quarters: the narrow end has the smaller t.
    EXPECT_LT(widths[rows / 4], widths[rows * 3 / 4]);
    EXPECT_PRED1(IsWhite, AtCentre(kRollPointer));
}

} // namespace
