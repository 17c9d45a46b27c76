#include "demo_test_support.h"
#include "gl_test_context.h"
#include "glpolygon.h"
#include "test_container.h"

#include "window_handle.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>

namespace {

// The last frame the control drew: its context stays current after a paint,
// and its back buffer keeps the frame after the swap (the window's own
// pixels may be covered by other windows of the display). y is measured
// upward from the bottom edge.
Rgba FramePixel(int x, int y)
{
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Rgba{rgba[0], rgba[1], rgba[2], 255};
}

std::vector<uint8_t> FrameImage(HWND window, int* width, int* height)
{
    auto* fl = static_cast<Fl_Window*>(GroupFromHwnd(window));
    *width = fl->w();
    *height = fl->h();
    std::vector<uint8_t> rgba(static_cast<size_t>(*width) * *height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, *width, *height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return rgba;
}

// A cover of the design that keeps the events the
// design routes to it.
class EventSpy : public DesignCover {
public:
    int HandleEvent(InputEvent* event) override
    {
        if (event->subtype != MOUSE_ENTER && event->subtype != MOUSE_LEAVE)
            events.push_back(*event);
        return 1;
    }
    std::vector<InputEvent> events;
};

bool IsSky(Rgba c)
{
    return c.b > 180 && c.b > c.r + 40;
}

bool IsGround(Rgba c)
{
    return c.b < 150 && c.r + c.g + c.b > 30;
}

bool IsRedFlag(Rgba c)
{
    return c.r > 150 && c.g < 100;
}

// The control in a client area of 289 x 313 pixels: the design fills the
// width (330.7441 units over 289 pixels), its origin at the lower left.
class WindowTest : public ActiveDemoTest {
protected:
    static constexpr double kUnitsPerPixel = 330.7441 / 289;

    void SetUp() override
    {
        ActiveDemoTest::SetUp();
        SetRollPitch(180, 0);
        ASSERT_TRUE(PumpUntil([&] { return IsSky(At(109, 240)); })) << At(109, 240);
    }

    void TearDown() override
    {
        if (spy)
            spy.reset();
        ActiveDemoTest::TearDown();
    }

    // The pixel showing design point (x, y).
    Rgba At(double x, double y) const
    {
        return FramePixel(static_cast<int>(x / kUnitsPerPixel), static_cast<int>(y / kUnitsPerPixel));
    }

    void SetRollPitch(double roll, double pitch)
    {
        ASSERT_EQ(Invoke(dispidSetADIRollPitch, DISPATCH_METHOD, {com::MakeR8(roll), com::MakeR8(pitch)}), S_OK);
    }

    void Save(const char* name)
    {
        int width = 0, height = 0;
        std::vector<uint8_t> image = FrameImage(window, &width, &height);
        WritePng(ArtefactPath(name), width, height, image);
    }

    EventSpy* AddSpy()
    {
        spy = std::make_unique<EventSpy>();
        design->DisplayFrame::InsertObject(spy.get());
        Invoke(dispidFrameAnimate, DISPATCH_METHOD, {});
        return spy.get();
    }

    std::unique_ptr<EventSpy> spy;
};

TEST_F(WindowTest, TheInstrumentIsDrawnAndTurnsWithRoll)
{
    Save("control_level.png");
    // Level flight: sky above the ball's centre, ground below (beside the
    // pitch ladder).
    EXPECT_TRUE(IsSky(At(219, 240))) << At(219, 240);
    EXPECT_TRUE(IsGround(At(109, 140))) << At(109, 140);
    EXPECT_TRUE(IsGround(At(219, 140))) << At(219, 140);
    // The bezel fills the corners; above the design the area stays black.
    EXPECT_NE(At(5, 5), (Rgba{0, 0, 0, 255}));
    EXPECT_NE(At(325, 350), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(FramePixel(144, 312), (Rgba{0, 0, 0, 255}));

    // The timer repaints: a new attitude shows without being asked for.
    SetRollPitch(0, 0);
    ASSERT_TRUE(PumpUntil([&] { return IsGround(At(109, 240)); })) << At(109, 240);
    EXPECT_TRUE(IsSky(At(109, 140))) << At(109, 140);
    Save("control_inverted.png");

    // Banked by 90 degrees, the horizon stands upright.
    SetRollPitch(270, 0);
    ASSERT_TRUE(PumpUntil([&] { return IsSky(At(114, 240)) != IsSky(At(214, 240)); }))
        << At(114, 240) << " " << At(214, 240);
    Save("control_banked.png");

    // A pitch of 30 degrees moves the horizon down the ball.
    SetRollPitch(180, 30);
    ASSERT_TRUE(PumpUntil([&] { return IsSky(At(109, 150)); })) << At(109, 150);
}

TEST_F(WindowTest, AHiddenFlagLosesItsPixels)
{
    EXPECT_TRUE(IsRedFlag(At(75, 134))) << At(75, 134);
    ASSERT_EQ(Invoke(dispidFlag1visable, DISPATCH_METHOD, {com::MakeBool(false)}), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return !IsRedFlag(At(75, 134)); })) << At(75, 134);
    Save("control_flag1_hidden.png");
    // FrameAnimate draws at once.
    ASSERT_EQ(Invoke(dispidFlag1visable, DISPATCH_METHOD, {com::MakeBool(true)}), S_OK);
    com::ScopedVariant drawn;
    ASSERT_EQ(Invoke(dispidFrameAnimate, DISPATCH_METHOD, {}, &drawn), S_OK);
    EXPECT_EQ(drawn.iVal, 1);
    EXPECT_TRUE(IsRedFlag(At(75, 134))) << At(75, 134);
}

TEST_F(WindowTest, MouseInputReachesTheDesign)
{
    EventSpy* events = AddSpy();
    SendMouse(window, FL_PUSH, FL_LEFT_MOUSE, 10, 20, FL_SHIFT | FL_CTRL);
    ASSERT_EQ(events->events.size(), 1u);
    const InputEvent& press = events->events[0];
    EXPECT_EQ(press.kind, EVENT_MOUSE);
    EXPECT_EQ(press.subtype, MOUSE_PRESS);
    EXPECT_EQ(press.x, 10);
    EXPECT_EQ(press.y, 293);
    EXPECT_EQ(press.z, 0.5f);
    EXPECT_EQ(press.button, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(press.modifiers, 0x50000u);
    EXPECT_NEAR(press.objectX, 10 * kUnitsPerPixel, 2.0);
    SendMouse(window, FL_RELEASE, FL_LEFT_MOUSE, 10, 20, FL_BUTTON1);
    ASSERT_EQ(events->events.size(), 2u);
    EXPECT_EQ(events->events[1].subtype, MOUSE_RELEASE);
    EXPECT_EQ(events->events[1].modifiers, 0u);

    // A move without a captured button is not forwarded; one during a
    // right-button drag carries button 4.
    SendMouse(window, FL_MOVE, 0, 50, 50, 0);
    EXPECT_EQ(events->events.size(), 2u);
    SendMouse(window, FL_PUSH, FL_RIGHT_MOUSE, 50, 50, 0);
    SendMouse(window, FL_DRAG, FL_RIGHT_MOUSE, 60, 55, FL_BUTTON3);
    ASSERT_EQ(events->events.size(), 4u);
    EXPECT_EQ(events->events[2].button, MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(events->events[3].subtype, MOUSE_DRAG);
    EXPECT_EQ(events->events[3].button, MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(events->events[3].y, 313 - 55);
    SendMouse(window, FL_RELEASE, FL_RIGHT_MOUSE, 60, 55, FL_BUTTON3);
    ASSERT_EQ(events->events.size(), 5u);
    EXPECT_EQ(events->events[4].button, MOUSE_BUTTON_RIGHT);

    // A lost capture ends the drag: later moves are not forwarded.
    SendMouse(window, FL_PUSH, FL_LEFT_MOUSE, 30, 30, 0);
    EXPECT_TRUE(control->MouseCaptured());
    SendMouse(window, FL_MOVE, 0, 31, 30, 0);
    EXPECT_FALSE(control->MouseCaptured());
    SendMouse(window, FL_DRAG, FL_LEFT_MOUSE, 32, 30, FL_BUTTON1);
    EXPECT_EQ(events->events.size(), 6u);
}

TEST_F(WindowTest, ADoubleClickFiresDblClickOnce)
{
    EventSpy* events = AddSpy();
    com::Ptr<RecordingSink> sink = ConnectEvents();
    SendMouse(window, FL_PUSH, FL_LEFT_MOUSE, 40, 40, 0, 0);
    SendMouse(window, FL_RELEASE, FL_LEFT_MOUSE, 40, 40, FL_BUTTON1, 0);
    SendMouse(window, FL_PUSH, FL_LEFT_MOUSE, 40, 40, 0, 1);
    SendMouse(window, FL_RELEASE, FL_LEFT_MOUSE, 40, 40, FL_BUTTON1, 1);
    ASSERT_EQ(sink->calls.size(), 1u);
    EXPECT_EQ(sink->calls[0].id, DISPID_DBLCLICK);
    ASSERT_EQ(events->events.size(), 3u);
    EXPECT_EQ(events->events[0].subtype, MOUSE_PRESS);
    EXPECT_EQ(events->events[1].subtype, MOUSE_RELEASE);
    EXPECT_EQ(events->events[2].subtype, MOUSE_RELEASE);
}

TEST_F(WindowTest, AResizeSetsTheContextUpForTheNewArea)
{
    RECT wide = {0, 0, 400, 200};
    ASSERT_EQ(As<IOleInPlaceObject>()->SetObjectRects(&wide, &wide), S_OK);
    // 355.0373 units over 200 pixels: the design fills the height.
    const double units = 355.0373 / 200;
    ASSERT_TRUE(PumpUntil([&] { return IsSky(FramePixel(int(109 / units), int(240 / units))); }));
    Save("control_wide.png");
    EXPECT_EQ(FramePixel(395, 100), (Rgba{0, 0, 0, 255})) << "right of the design";

    // A client area of no size draws nothing and breaks nothing.
    RECT empty = {0, 0, 0, 0};
    ASSERT_EQ(As<IOleInPlaceObject>()->SetObjectRects(&empty, &empty), S_OK);
    PumpEvents(0.1);
    ASSERT_EQ(As<IOleInPlaceObject>()->SetObjectRects(&site->position, &site->position), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return IsSky(At(109, 240)); }));
}

TEST_F(WindowTest, DestroyingTheWindowStopsTheTicksAndActivationStartsThemAgain)
{
    As<IOleInPlaceObject>()->InPlaceDeactivate();
    PumpEvents(0.1);
    com::Ptr<IOleObject> object = As<IOleObject>();
    ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, site.Get(), 0, nullptr, nullptr), S_OK);
    ASSERT_EQ(As<IOleInPlaceObject>()->GetWindow(&window), S_OK);
    SetRollPitch(0, 0);
    ASSERT_TRUE(PumpUntil([&] { return IsGround(At(109, 240)); }));
}

} // namespace
