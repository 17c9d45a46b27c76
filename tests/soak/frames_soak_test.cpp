#include "demo_test_support.h"
#include "soak_support.h"

#include <FL/Fl.H>

#include <cmath>

namespace {

// The control active in a shown container, drawing frame after frame as
// fast as it can: every frame the host's calls with a new roll and pitch,
// then the frame drawn at once instead of at the next 33 ms tick.
class FramesSoakTest : public ActiveDemoTest {
protected:
    // Answers whether the frame was drawn.
    bool DrawFrame(int frame)
    {
        double roll = std::sin(frame * 0.015) * 200 + 180;
        double pitch = std::sin(frame * 0.035) * 30;
        com::ScopedVariant drawn;
        bool called =
            Invoke(dispidCalculate, DISPATCH_METHOD, {com::MakeR8(0.05)}) == S_OK &&
            Invoke(dispidSetADIRollPitch, DISPATCH_METHOD, {com::MakeR8(roll), com::MakeR8Ref(&pitch)}) == S_OK &&
            Invoke(dispidFrameAnimate, DISPATCH_METHOD, {}, &drawn) == S_OK;
        // The container's own events (and the control's timer) go on meanwhile.
        if (frame % 64 == 0)
            Fl::check();
        return called && drawn.vt == VT_I2 && drawn.iVal == 1;
    }
};

TEST_F(FramesSoakTest, MemoryStaysFlatAndNothingIsReported)
{
    SoakFigures figures = RunSoak(SoakCount(10000, 100000), [this](int frame) { return DrawFrame(frame); });
    ExpectSteadyRun(figures, "frames");
    EXPECT_EQ(Messages(), "");
}

} // namespace
