#include "demo_test_support.h"
#include "soak_support.h"
#include "test_container.h"

#include <FL/Fl.H>

#include <cmath>

namespace {

// The control sited and active in a shown container, drawing frame after
// frame as fast as it can: every frame the host's calls with a new roll and
// pitch, then the frame drawn at once instead of at the next 33 ms tick.
class FramesSoakTest : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        container = std::make_unique<TestContainer>();
        site = com::Ptr<TestSite>(new TestSite(container->Group(), RECT{0, 0, 289, 313}));
        com::Ptr<IOleObject> object = As<IOleObject>();
        ASSERT_EQ(object->SetClientSite(site.Get()), S_OK);
        ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, site.Get(), 0, container->GroupHandle(), &site->position),
                  S_OK);
    }

    void TearDown() override
    {
        DemoTest::TearDown();
        container.reset();
    }

    // Answers whether the frame was drawn.
    bool DrawFrame(int frame)
    {
        double roll = std::sin(frame * 0.015) * 200 + 180;
        double pitch = std::sin(frame * 0.035) * 30;
        com::ScopedVariant drawn;
        bool called = Invoke(dispidCalculate, DISPATCH_METHOD, {com::MakeR8(0.05)}) == S_OK &&
                      Invoke(dispidSetADIRollPitch, DISPATCH_METHOD, {com::MakeR8(roll), com::MakeR8Ref(&pitch)}) ==
                          S_OK &&
                      Invoke(dispidFrameAnimate, DISPATCH_METHOD, {}, &drawn) == S_OK;
        // The container's own events (and the control's timer) go on meanwhile.
        if (frame % 64 == 0)
            Fl::check();
        return called && drawn.vt == VT_I2 && drawn.iVal == 1;
    }

    std::unique_ptr<TestContainer> container;
    com::Ptr<TestSite> site;
};

TEST_F(FramesSoakTest, MemoryStaysFlatAndNothingIsReported)
{
    const int frames = SoakCount(3000, 100000);
    long early = 0;
    int failed = 0;
    testing::internal::CaptureStderr();
    for (int frame = 1; frame <= frames; ++frame) {
        if (!DrawFrame(frame))
            ++failed;
        if (frame == frames / 10)
            early = ResidentBytes();
    }
    long late = ResidentBytes();
    std::string reports = testing::internal::GetCapturedStderr();

    EXPECT_EQ(failed, 0) << "frames not drawn";
    EXPECT_EQ(reports, "");
    EXPECT_EQ(Messages(), "");
    RecordProperty("resident_early", std::to_string(early));
    RecordProperty("resident_late", std::to_string(late));
    std::printf("%d frames; resident size %.2f MiB at frame %d, %.2f MiB at frame %d\n", frames,
                double(early) / kMebibyte, frames / 10, double(late) / kMebibyte, frames);
    if (kResidentSizeMeaningful) {
        EXPECT_LE(late - early, kMebibyte);
    }
}

} // namespace
