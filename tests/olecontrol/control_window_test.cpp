/*
 * Activates a control in place inside a shown FLTK container and checks how its window lives:
 * creation, painting, resizing, timers, mouse input, capture and destruction. Activate drives the
 * control through its OLE interfaces and keeps the window handle, which the mouse tests feed with
 * synthetic events. Painting and timers need the event loop, so those tests pump it and then look
 * at what the control recorded. The record grows through a test, so later checks compare counts or
 * look at the last entry.
 */
#include "sited_control_test.h"
#include "window_handle.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>

namespace {

// A control activated in place in a shown container.
class ControlWindowTest : public SitedControlTest {
protected:
    // Relative to the container's group: 85 - 5 by 66 - 6 gives the 80 x 60 that the tests expect,
    // and a group at (10, 20) puts the window at (15, 26).
    RECT SiteRect() const override { return RECT{5, 6, 85, 66}; }

    // Called by the tests and not by SetUp, so that a test can first look at the control without a
    // window.
    void Activate()
    {
        ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, site.Get(), 0, nullptr, nullptr), S_OK);
        ASSERT_EQ(com::Ptr<IOleInPlaceObject>().QueryFrom(object.Get()), S_OK);
        com::Ptr<IOleInPlaceObject> inPlace;
        inPlace.QueryFrom(object.Get());
        ASSERT_EQ(inPlace->GetWindow(&window), S_OK);
        ASSERT_NE(window, nullptr);
    }

    // Counts entries that match the whole text, over everything recorded so far.
    int Count(const std::string& message) const
    {
        return static_cast<int>(std::count(control->messages.begin(), control->messages.end(), message));
    }

    // Filled by Activate and not owned. Some tests reuse it as the output of a GetWindow call that
    // is expected to fail.
    HWND window = nullptr;
};

TEST_F(ControlWindowTest, ActivationMakesAWindowInTheContainersGroup)
{
    Activate();
    auto* fl = static_cast<Fl_Window*>(GroupFromHwnd(window));
    EXPECT_EQ(fl->parent(), container->Group());
    // The group sits at (10, 20) of the container's window.
    EXPECT_EQ(fl->x(), 15);
    EXPECT_EQ(fl->y(), 26);
    EXPECT_TRUE(fl->shown());
    EXPECT_EQ(site->activations, 1);
    ASSERT_GE(control->messages.size(), 2u);
    // The order counts: the control learns of its window before it learns the size.
    EXPECT_EQ(control->messages[0], "create");
    EXPECT_EQ(control->messages[1], "size 80x60");
    RECT client;
    control->GetClientRect(&client);
    EXPECT_EQ(client.right, 80);
    EXPECT_EQ(client.bottom, 60);
    ASSERT_NE(control->GetDC(), nullptr);
    EXPECT_NE(control->GetDC()->GetSafeHdc(), nullptr);

    // Painting happens in the event loop, not during activation.
    ASSERT_TRUE(PumpUntil([&] { return control->paints > 0; }));
    EXPECT_EQ(control->lastBounds, CRect(0, 0, 80, 60));
    EXPECT_EQ(Count("erase"), 1);
    int paints = control->paints;
    control->InvalidateControl();
    // Compares with the count taken before, since the first paint would already satisfy a test
    // against zero.
    ASSERT_TRUE(PumpUntil([&] { return control->paints > paints; }));
    EXPECT_EQ(Count("erase"), 2);

    com::Ptr<IOleInPlaceObject> inPlace;
    inPlace.QueryFrom(object.Get());
    RECT moved = {0, 0, 120, 90};
    ASSERT_EQ(inPlace->SetObjectRects(&moved, &moved), S_OK);
    // Checked without pumping: the new size reaches the control within SetObjectRects.
    EXPECT_EQ(control->messages.back(), "size 120x90");

    ASSERT_EQ(inPlace->InPlaceDeactivate(), S_OK);
    EXPECT_EQ(control->messages.back(), "destroy");
    EXPECT_EQ(site->deactivations, 1);
    EXPECT_EQ(container->Group()->children(), 0);
    EXPECT_EQ(inPlace->GetWindow(&window), E_FAIL);
}

TEST_F(ControlWindowTest, TimersRepeatUntilKilled)
{
    EXPECT_EQ(control->SetTimer(3, 10), 0u) << "no window, no timer";
    Activate();
    EXPECT_EQ(control->SetTimer(3, 10), 3u);
    ASSERT_TRUE(PumpUntil([&] { return Count("timer 3") >= 3; }));
    EXPECT_TRUE(control->KillTimer(3));
    EXPECT_FALSE(control->KillTimer(3));
    int ticks = Count("timer 3");
    // Room for about ten intervals of 10 ms, so a timer that survived KillTimer would show.
    PumpEvents(0.1);
    EXPECT_EQ(Count("timer 3"), ticks);

    // Destroying the window stops its timers.
    control->SetTimer(4, 10);
    // No events are pumped between SetTimer and Close, so timer 4 has had no chance to tick and
    // the expected count is exactly 0.
    object->Close(OLECLOSE_NOSAVE);
    PumpEvents(0.1);
    EXPECT_EQ(Count("timer 4"), 0);
}

TEST_F(ControlWindowTest, MouseEventsArriveWithWin32Flags)
{
    Activate();
    com::Ptr<IConnectionPointContainer> points;
    points.QueryFrom(object.Get());
    com::Ptr<IConnectionPoint> eventPoint;
    ASSERT_EQ(points->FindConnectionPoint(kTestEventsIid, eventPoint.Out()), S_OK);
    com::Ptr<RecordingSink> events(new RecordingSink(kTestEventsIid));
    DWORD cookie = 0;
    ASSERT_EQ(eventPoint->Advise(static_cast<IDispatch*>(events.Get()), &cookie), S_OK);

    // FLTK's state here leaves the button out on its press and includes it on its release. Win32
    // flags describe the state after the event, so the expected table has MK_LBUTTON on the press
    // and not on the release.
    SendMouse(window, FL_PUSH, FL_LEFT_MOUSE, 10, 20, FL_SHIFT);
    SendMouse(window, FL_DRAG, FL_LEFT_MOUSE, 12, 22, FL_SHIFT | FL_BUTTON1);
    SendMouse(window, FL_RELEASE, FL_LEFT_MOUSE, 12, 22, FL_SHIFT | FL_BUTTON1);
    SendMouse(window, FL_PUSH, FL_RIGHT_MOUSE, 3, 4, FL_CTRL);
    SendMouse(window, FL_RELEASE, FL_RIGHT_MOUSE, 3, 4, FL_CTRL | FL_BUTTON3);
    ASSERT_EQ(control->mouse.size(), 5u);
    struct Expected {
        const char* handler;
        UINT flags;
        LONG x, y;
    };
    const Expected expected[] = {
        {"LButtonDown", MK_LBUTTON | MK_SHIFT, 10, 20},
        {"MouseMove", MK_LBUTTON | MK_SHIFT, 12, 22},
        {"LButtonUp", MK_SHIFT, 12, 22},
        {"RButtonDown", MK_RBUTTON | MK_CONTROL, 3, 4},
        {"RButtonUp", MK_CONTROL, 3, 4},
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(control->mouse[i].handler, expected[i].handler) << i;
        EXPECT_EQ(control->mouse[i].flags, expected[i].flags) << i;
        EXPECT_EQ(control->mouse[i].x, expected[i].x) << i;
        EXPECT_EQ(control->mouse[i].y, expected[i].y) << i;
    }
    // Single clicks reach the control's handlers but fire no event to the container.
    EXPECT_TRUE(events->calls.empty());

    // The second press of a double click is the stock event, not a press;
    // its release is an ordinary release.
    control->mouse.clear();
    // The last argument is FLTK's click count: 0 for a first press, 1 for the second press of a
    // double click. Four inputs thus give three handler calls and one event.
    SendMouse(window, FL_PUSH, FL_LEFT_MOUSE, 10, 20, 0, 0);
    SendMouse(window, FL_RELEASE, FL_LEFT_MOUSE, 10, 20, FL_BUTTON1, 0);
    SendMouse(window, FL_PUSH, FL_LEFT_MOUSE, 10, 20, 0, 1);
    SendMouse(window, FL_RELEASE, FL_LEFT_MOUSE, 10, 20, FL_BUTTON1, 1);
    ASSERT_EQ(events->calls.size(), 1u);
    EXPECT_EQ(events->calls[0].id, DISPID_DBLCLICK);
    ASSERT_EQ(control->mouse.size(), 3u);
    EXPECT_EQ(control->mouse[0].handler, "LButtonDown");
    EXPECT_EQ(control->mouse[1].handler, "LButtonUp");
    EXPECT_EQ(control->mouse[2].handler, "LButtonUp");
    eventPoint->Unadvise(cookie);
}

TEST_F(ControlWindowTest, AMoveWithoutButtonsEndsALostCapture)
{
    Activate();
    SendMouse(window, FL_PUSH, FL_LEFT_MOUSE, 10, 20, 0);
    EXPECT_TRUE(control->HasCapture());
    SendMouse(window, FL_DRAG, FL_LEFT_MOUSE, 11, 20, FL_BUTTON1);
    EXPECT_TRUE(control->HasCapture());
    // Stands for a release that never arrived: a plain move says that no button is down any more.
    // The control drops the capture, is told once, and still gets the move itself.
    SendMouse(window, FL_MOVE, 0, 30, 20, 0);
    EXPECT_FALSE(control->HasCapture());
    EXPECT_EQ(Count("capture changed"), 1);
    EXPECT_EQ(control->mouse.back().handler, "MouseMove");
}

TEST_F(ControlWindowTest, TheWindowFollowsTheContainersWindow)
{
    Activate();
    // Hiding the container's window destroys the control's window at once; showing it again makes
    // a new one, hence the second "create".
    container->Window()->hide();
    EXPECT_EQ(control->messages.back(), "destroy");
    container->Window()->show();
    PumpEvents(0.05);
    EXPECT_EQ(Count("create"), 2);
    EXPECT_NE(control->GetDC(), nullptr);

    // A container that deletes its widgets with the control still active.
    container.reset();
    EXPECT_EQ(Count("destroy"), 2);
    EXPECT_EQ(control->GetDC(), nullptr);
    // The control object outlives the container and its window, and still answers calls.
    com::Ptr<IOleInPlaceObject> inPlace;
    inPlace.QueryFrom(object.Get());
    EXPECT_EQ(inPlace->GetWindow(&window), E_FAIL);
}

} // namespace
