/*
 * Drives the control's roll and pitch through IDispatch and reads the outcome from the design: the
 * ball's texture window, which slides with pitch, and the turn of ball and pointers, which follows
 * roll. One table of attitudes with worked results feeds both the direct check and the
 * order-independence check. Each call must place the ball absolutely, and an unusable number must
 * leave the last good attitude standing.
 */
#include "demo_test_support.h"

#include <cmath>
#include <limits>

namespace {

class RollPitchTest : public DemoTest {
protected:
    HRESULT SetRollPitch(double roll, double pitch)
    {
        return Invoke(dispidSetADIRollPitch, DISPATCH_METHOD, {com::MakeR8(roll), com::MakeR8(pitch)});
    }

    // Vertices 0 and 1 form the window's bottom edge, 2 and 3 its top, 0.1626 higher at any pitch.
    // The fixed x values show that pitch moves the window along t alone.
    void ExpectBall(float bottom, float rotation, const std::string& what)
    {
        const Vertex* tc = design->R58_ADI_ball->TexCoords();
        EXPECT_NEAR(tc[0].y, bottom, 2e-6) << what;
        EXPECT_NEAR(tc[1].y, bottom, 2e-6) << what;
        EXPECT_NEAR(tc[2].y, bottom + 0.1626f, 2e-6) << what;
        EXPECT_NEAR(tc[3].y, bottom + 0.1626f, 2e-6) << what;
        EXPECT_NEAR(tc[0].x, 0.0036f, 1e-7) << what;
        EXPECT_NEAR(tc[1].x, 0.6183f, 1e-7) << what;
        EXPECT_NEAR(design->R58_ADI_ball->DynamicRotation(2), rotation, 1e-3) << what;
        EXPECT_NEAR(design->R58_arrow_gauges->DynamicRotation(2), rotation, 1e-3) << what;
    }
};

struct Attitude {
    double roll, pitch;
    double folded;  // the pitch in -180 .. 180
    float rotation; // of ball and pointers, degrees
};

// Whole turns drop out: pitch 190 becomes 190 - 360 = -170, and roll -20 becomes 340. The ends
// keep their sign, so 540 folds to 180 but -540 to -180, which are opposite ends of the tape.
const Attitude kAttitudes[] = {
    {0, 0, 0, 0},     {180, 180, 180, 180}, {-180, -180, -180, 180}, {370, 540, 180, 10},   {-20, -540, -180, 340},
    {360, 360, 0, 0}, {90, 190, -170, 90},  {540, -190, 170, 180},   {45.5, 30, 30, 45.5f}, {-350, -30, -30, 10},
};

// t of the ball's bottom edge: 0.0012912 a degree up from 0.0324 at -180.
float Bottom(double folded)
{
    return static_cast<float>(0.0324 + (folded + 180) * 0.0012912);
}

TEST_F(RollPitchTest, TheBallFollowsRollAndPitch)
{
    // At pitch 0 the window is centred on the horizon: t 0.2648 to 0.4274;
    // its bottom edge reaches 0.4972 at 180 and 0.0324 at -180.
    const struct {
        double pitch;
        float bottom, top;
    } edges[] = {{0, 0.2648f, 0.4274f}, {180, 0.4972f, 0.6598f}, {-180, 0.0324f, 0.1950f}};
    for (const auto& edge : edges) {
        ASSERT_EQ(SetRollPitch(0, edge.pitch), S_OK);
        EXPECT_NEAR(design->R58_ADI_ball->TexCoords()[0].y, edge.bottom, 1e-4) << edge.pitch;
        EXPECT_NEAR(design->R58_ADI_ball->TexCoords()[2].y, edge.top, 1e-4) << edge.pitch;
    }
    for (const Attitude& a : kAttitudes) {
        ASSERT_EQ(SetRollPitch(a.roll, a.pitch), S_OK);
        ExpectBall(Bottom(a.folded), a.rotation,
                   "roll " + std::to_string(a.roll) + " pitch " + std::to_string(a.pitch));
    }
}

TEST_F(RollPitchTest, TheResultDependsOnTheLatestCallAlone)
{
    // Every attitude after every other, and after many calls.
    for (const Attitude& before : kAttitudes) {
        for (const Attitude& a : kAttitudes) {
            SetRollPitch(before.roll, before.pitch);
            SetRollPitch(a.roll, a.pitch);
            ExpectBall(Bottom(a.folded), a.rotation, "after " + std::to_string(before.pitch));
        }
    }
    const Vertex expected = design->R58_ADI_ball->TexCoords()[3];
    for (int i = 0; i < 2000; ++i)
        SetRollPitch(i * 0.37, std::sin(i * 0.035) * 30);
    SetRollPitch(kAttitudes[9].roll, kAttitudes[9].pitch);
    // Exact equality, since any rounding error carried over from the 2000 calls would show here.
    // Entry 9 is also the last attitude of the loops above, so both readings belong to the same
    // input.
    EXPECT_EQ(design->R58_ADI_ball->TexCoords()[3].y, expected.y);
}

TEST_F(RollPitchTest, NotANumberOrInfinityChangesNothing)
{
    ASSERT_EQ(SetRollPitch(30, 10), S_OK);
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e300};
    // 1e300 is finite but is ignored as well. The other argument is valid in each call, so a
    // half-applied call would show as pitch 20 or roll 40.
    for (double value : bad) {
        EXPECT_EQ(SetRollPitch(value, 20), S_OK);
        EXPECT_EQ(SetRollPitch(40, value), S_OK);
        ExpectBall(Bottom(10), 30, "bad " + std::to_string(value));
    }
    // A valid call afterwards places the ball as usual.
    ASSERT_EQ(SetRollPitch(0, 0), S_OK);
    ExpectBall(Bottom(0), 0, "after the bad ones");
}

} // namespace
