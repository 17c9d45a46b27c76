// Reports shown while the control draws: their box runs the event loop, and
// nothing of the design may run inside it.
#include "captured_reports.h"
#include "demo_test_support.h"
#include "glpolygon.h"
#include "test_container.h"
#include "text.h"
#include "truetype_font.h"
#include "truetype_font_reference.h"

#include <FL/Fl.H>

#include <chrono>
#include <string>
#include <vector>

namespace {

// What reached an object, in all and while a report's box was open.
struct Calls {
    int all = 0;
    int insideBox = 0;

    void Count()
    {
        ++all;
        if (ReportBoxOpen())
            ++insideBox;
    }
};

// A cover of the design that counts its frames,
// calculations and mouse events.
class Spy : public DesignCover {
public:
    void Draw() override
    {
        frames.Count();
        GLPolygon::Draw();
    }
    void Calculate(double seconds) override
    {
        calculations.Count();
        GLPolygon::Calculate(seconds);
    }
    int HandleEvent(InputEvent*) override
    {
        events.Count();
        return 1;
    }

    Calls frames, calculations, events;
};

// The control in a shown container; a report's box stays open for a while
// as a person's would, running the event loop as FLTK's boxes do, while the
// control's timer ticks, a host's timer calls Calculate every 33 ms and the
// mouse is pressed and released over the control.
class ReportBoxTest : public ActiveDemoTest {
protected:
    void SetUp() override
    {
        ActiveDemoTest::SetUp();
        box = std::make_unique<ReplacedReportBox>([this](const char* text, const char*, const char*, const char*) {
            reports.push_back(text);
            // Boxes opened inside this one close with it.
            if (reports.size() == 1)
                boxCloses = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
            while (std::chrono::steady_clock::now() < boxCloses)
                Fl::wait(0.005);
            return 0;
        });
        Fl::add_timeout(0.033, HostTick, this);
    }

    void TearDown() override
    {
        Fl::remove_timeout(HostTick, this);
        box.reset();
        label.reset();
        spy.reset();
        ActiveDemoTest::TearDown();
    }

    static void HostTick(void* data)
    {
        auto* test = static_cast<ReportBoxTest*>(data);
        test->Invoke(dispidCalculate, DISPATCH_METHOD, {com::MakeR8(0.033)});
        SendMouse(test->window, FL_PUSH, FL_LEFT_MOUSE, 100, 100, 0);
        SendMouse(test->window, FL_RELEASE, FL_LEFT_MOUSE, 100, 100, FL_BUTTON1);
        Fl::repeat_timeout(0.033, HostTick, data);
    }

    std::unique_ptr<ReplacedReportBox> box;
    std::unique_ptr<Spy> spy;
    std::unique_ptr<Text> label;
    std::vector<std::string> reports;
    std::chrono::steady_clock::time_point boxCloses;
};

TEST_F(ReportBoxTest, NothingOfTheDesignRunsWhileAReportFromItsFrameIsOpen)
{
    spy = std::make_unique<Spy>();
    design->DisplayFrame::InsertObject(spy.get());
    ASSERT_TRUE(PumpUntil([&] { return spy->events.all > 0; })) << "the design is drawn and gets the mouse";

    // DejaVu Sans' 8 at 1500 points and precision 0.4 has more outline
    // points than the tessellator holds: building its glyph reports. In
    // fixed spacing the layout measures no glyph, so the first frame that
    // draws the label builds it. The label stands beside the spy, off the
    // window.
    label = std::make_unique<Text>(Vertex(400, 400, 0), "", "DejaVu Sans", 1500, 0.4f, design, false);
    label->SetSpacing(KVR_SPACING_FIXED);
    label->SetString("8");
    ASSERT_NE(label->FontReference()->Font(), nullptr);
    ASSERT_EQ(label->FontReference()->Font()->Glyph('8'), nullptr);
    design->DisplayFrame::InsertObject(label.get());

    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports,
              std::vector<std::string>{"Error: Error: Maximum number of vertices reached during tessellation."});
    EXPECT_EQ(spy->frames.insideBox, 0);
    EXPECT_EQ(spy->calculations.insideBox, 0);
    EXPECT_EQ(spy->events.insideBox, 0);
    Group* glyph = label->FontReference()->Font()->Glyph('8');
    ASSERT_NE(glyph, nullptr);
    EXPECT_GT(glyph->Count(), 0) << "the glyph is built whole";

    // Once the box is closed, the design draws, calculates and gets the
    // mouse again.
    const Calls frames = spy->frames, calculations = spy->calculations, events = spy->events;
    EXPECT_TRUE(PumpUntil([&] {
        return spy->frames.all > frames.all && spy->calculations.all > calculations.all && spy->events.all > events.all;
    }));
}

} // namespace
