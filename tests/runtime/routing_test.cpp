/*
 * Sends mouse events into a component and checks which shape receives them, in what order, and
 * which answer comes back. Picking depends on a preceding Draw, so nearly all tests draw first. A
 * recorder logs an event and then hands it to its base class, from where it climbs to the
 * enclosing group. CurrentEventObject is global and remembers the entered shape from one event to
 * the next, which is why the fixture clears it before and after a test. The last tests destroy
 * shapes, or the component itself, in the middle of routing.
 */
#include "component_base.h"
#include "gl_test.h"
#include "painted_shape.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A painted square that records the events it is handed, then lets them
// climb to its group as every object does.
class Recorder : public PaintedShape {
public:
    Recorder(const char* label, float x, float y, std::vector<std::string>* log)
        : PaintedShape(x, y, 40, 40, Colour(255, 255, 255)), label(label), log(log)
    {}
    int HandleEvent(InputEvent* event) override
    {
        // Indexed by subtype: 0 is a press, 1 a release, 3 a drag, 4 a leave and 5 an enter.
        static const char* names[] = {"press", "release", "?", "drag", "leave", "enter"};
        log->push_back(label + " " + (event->subtype <= 5 ? names[event->subtype] : "?"));
        lastObjectX = event->objectX;
        // A non-zero answer from the callback ends the event here. Zero, or no callback, lets it
        // climb on.
        int result = onEvent ? onEvent(event) : 0;
        return result ? result : PaintedShape::HandleEvent(event);
    }

    std::string label;
    std::vector<std::string>* log;
    float lastObjectX = -1;
    std::function<int(InputEvent*)> onEvent;
};

// A group that handles what reaches it.
class Handler : public Group {
public:
    Handler() : Group(false) {}
    int HandleEvent(InputEvent*) override
    {
        ++handled;
        // A value no recorder in these tests returns, so a 7 at the top proves that the event got
        // here.
        return 7;
    }
    int handled = 0;
};

InputEvent Mouse(uint16_t subtype, int x, int y)
{
    InputEvent e;
    e.kind = EVENT_MOUSE;
    e.subtype = subtype;
    e.x = x;
    e.y = y;
    e.z = 0.5f;
    e.button = MOUSE_BUTTON_LEFT;
    return e;
}

class RoutingTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        CurrentEventObject = nullptr;
        component.SetLocationOnly(At(10, 0));
        component.Group::InsertObject(&a);
        component.Group::InsertObject(&b);
        // The shift keeps the 100 between the squares: in window x, a moves from 50 to 10 and b
        // from 150 to 110. In y both then cover 0 to 40, so the tests aim at y 20.
        component.NormalizeOrigin(); // a now starts at the component's origin
    }
    void TearDown() override
    {
        CurrentEventObject = nullptr;
        GlTest::TearDown();
    }
    // The event is local, so what routing does to it is lost. Tests that preset or inspect fields
    // build their own.
    int Send(uint16_t subtype, int x, int y)
    {
        InputEvent e = Mouse(subtype, x, y);
        return component.HandleEvent(&e);
    }

    // Must outlive the recorders, which keep a pointer to it. Members are destroyed in reverse
    // order, so b and a go first, then the component, then the log.
    std::vector<std::string> log;
    ComponentBase component{false};
    Recorder a{"a", 50, 50, &log};  // drawn at 10..50 after normalisation
    Recorder b{"b", 150, 50, &log}; // drawn at 110..150
};

} // namespace

TEST_F(RoutingTest, BeforeAnyDrawNothingIsPicked)
{
    EXPECT_EQ(Send(MOUSE_PRESS, 30, 20), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(CurrentEventObject, nullptr);
}

TEST_F(RoutingTest, PressesEnterOnceAndEventsEndAtTheBusyComponent)
{
    component.Draw();
    EXPECT_EQ(Send(MOUSE_PRESS, 30, 20), 0);
    // Another pixel of the same shape: it gets the press but no second enter.
    EXPECT_EQ(Send(MOUSE_PRESS, 31, 21), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a press", "a press"}));
    EXPECT_EQ(CurrentEventObject, &a);
    EXPECT_NEAR(a.lastObjectX, 21, 0.01); // component space: window x minus its location
    EXPECT_FALSE(component.Busy());
}

TEST_F(RoutingTest, DragsGoToTheCapturedObjectWithoutPicking)
{
    component.Draw();
    Send(MOUSE_PRESS, 30, 20);
    log.clear();
    // Window x 130 is over b, yet a must get the drag because it is the current object.
    InputEvent drag = Mouse(MOUSE_DRAG, 130, 20);
    // A marker value. It arrives unchanged because a captured drag is passed on without working
    // out object coordinates.
    drag.objectX = -123;
    component.HandleEvent(&drag);
    EXPECT_EQ(log, (std::vector<std::string>{"a drag"}));
    EXPECT_EQ(a.lastObjectX, -123);

    log.clear();
    // Nothing lies under this point, so a gets its leave but not the release.
    EXPECT_EQ(Send(MOUSE_RELEASE, 200, 200), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a leave"}));
    EXPECT_EQ(CurrentEventObject, nullptr);
}

TEST_F(RoutingTest, LeaveComesBeforeEnterWhenThePointerMoves)
{
    component.Draw();
    // A release picks and enters just as a press does.
    Send(MOUSE_RELEASE, 30, 20);
    Send(MOUSE_PRESS, 130, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a release", "a leave", "b enter", "b press"}));
    log.clear();
    Send(MOUSE_DRAG, 400, 400); // captured by b
    // The release ends the capture and picks anew, so b is left before a is entered.
    Send(MOUSE_RELEASE, 30, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"b drag", "b leave", "a enter", "a release"}));
}

TEST_F(RoutingTest, OtherKindsAreNeverCaptured)
{
    component.Draw();
    Send(MOUSE_PRESS, 30, 20);
    log.clear();
    InputEvent other = Mouse(MOUSE_DRAG, 130, 20);
    // The subtype is still a drag, but capture applies to mouse events alone. This one is picked
    // by position and moves the current object to b.
    other.kind = 1;
    component.HandleEvent(&other);
    EXPECT_EQ(log, (std::vector<std::string>{"a leave", "b enter", "b drag"}));
}

TEST_F(RoutingTest, EventsBubbleToAHandlingGroup)
{
    Handler handler;
    Recorder deep("deep", 300, 300, &log);
    component.Group::InsertObject(&handler);
    handler.InsertObject(&deep);
    component.NormalizeOrigin();
    context->ResetPixelSpace();
    component.Draw();
    // deep sits at 300, 300 in the component's space, the component at x 10.
    EXPECT_EQ(Send(MOUSE_PRESS, 330, 320), 7);
    EXPECT_EQ(handler.handled, 2); // the enter and the press climbed to it
    EXPECT_EQ(log, (std::vector<std::string>{"deep enter", "deep press"}));
    // Taken apart from the inside out while the shapes and their groups are all still alive.
    handler.DeleteObject(&deep);
    component.DeleteObject(&handler);
}

TEST_F(RoutingTest, ReEntryIntoABusyComponentAnswersZero)
{
    component.Draw();
    int inner = -1;
    a.onEvent = [this, &inner](InputEvent* event) {
        if (event->subtype == MOUSE_PRESS) {
            // A copy, so the inner call cannot alter the event that is still being routed.
            // Re-entering on the press alone leaves the enter undisturbed.
            InputEvent again = *event;
            inner = component.HandleEvent(&again);
        }
        return 0;
    };
    Send(MOUSE_PRESS, 30, 20);
    // It started at -1, so 0 shows that the inner call ran and was turned away. The log has no
    // second press for the same reason.
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a press"}));
}

TEST_F(RoutingTest, ANestedComponentPassesEventsUp)
{
    Handler outer;
    ComponentBase nested(false);
    outer.InsertObject(&nested);
    InputEvent e = Mouse(MOUSE_PRESS, 1, 1);
    // Neither component was drawn and nested is empty, so the 7 can only come from the enclosing
    // handler.
    EXPECT_EQ(nested.HandleEvent(&e), 7);
    outer.DeleteObject(&nested);
}

TEST_F(RoutingTest, ADestroyedCurrentObjectIsForgotten)
{
    component.Draw();
    auto doomed = std::make_unique<Recorder>("doomed", 250, 250, &log);
    component.Group::InsertObject(doomed.get());
    doomed->Parent(component.OwnFrame());
    component.Draw();
    Send(MOUSE_PRESS, 270, 260); // the component sits at x 10
    ASSERT_EQ(CurrentEventObject, doomed.get());
    // Destroyed while it is the current object. The global must be cleared, or the drag below
    // would be delivered to freed memory.
    doomed.reset();
    EXPECT_EQ(CurrentEventObject, nullptr);
    EXPECT_EQ(Send(MOUSE_DRAG, 250, 250), 0);
}

namespace {

// A painted square that deletes itself when it is handed one kind of event.
class SelfDeleting : public PaintedShape {
public:
    // Must be created with new, since it ends in delete this.
    SelfDeleting(float x, float y, uint16_t fatal, std::vector<std::string>* log)
        : PaintedShape(x, y, 40, 40, Colour(255, 255, 255)), fatal(fatal), log(log)
    {}
    int HandleEvent(InputEvent* event) override
    {
        log->push_back("doomed " + std::to_string(event->subtype));
        if (event->subtype != fatal)
            return 0;
        // No member may be used after this, so the log entry is written first and the answer is a
        // constant.
        delete this;
        return 1;
    }

private:
    uint16_t fatal;
    std::vector<std::string>* log;
};

} // namespace

TEST_F(RoutingTest, ATargetDeletedInItsOwnEnterOrLeaveHandlerIsNotCalledAgain)
{
    component.Group::InsertObject(new SelfDeleting(250, 250, MOUSE_ENTER, &log));
    component.NormalizeOrigin();
    context->ResetPixelSpace();
    component.Draw();
    // The enter destroys the target, so the press is not delivered. The handler's 1 is dropped and
    // the caller gets 0.
    EXPECT_EQ(Send(MOUSE_PRESS, 270, 260), 0); // the component sits at x 10
    EXPECT_EQ(log, (std::vector<std::string>{"doomed 5"}));
    EXPECT_EQ(CurrentEventObject, nullptr);
    // Just a and b are left: the deleted shape is no longer listed in the group.
    EXPECT_EQ(component.Count(), 2);

    log.clear();
    component.Group::InsertObject(new SelfDeleting(250, 250, MOUSE_LEAVE, &log));
    component.NormalizeOrigin();
    context->ResetPixelSpace();
    component.Draw();
    Send(MOUSE_PRESS, 270, 260);
    // Moving to a sends the leave that destroys the old target. The enter and the press for a must
    // still follow.
    Send(MOUSE_PRESS, 30, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"doomed 5", "doomed 0", "doomed 4", "a enter", "a press"}));
    EXPECT_EQ(CurrentEventObject, &a);
    EXPECT_EQ(component.Count(), 2);
}

TEST_F(RoutingTest, AComponentDeletedWhileItRoutesIsNotTouchedAgain)
{
    for (uint16_t fatal : {MOUSE_ENTER, MOUSE_PRESS}) {
        SCOPED_TRACE(fatal);
        CurrentEventObject = nullptr;
        log.clear();
        auto* doomed = new ComponentBase(false);
        Recorder child("child", 40, 40, &log);
        doomed->Group::InsertObject(&child);
        doomed->NormalizeOrigin();
        context->ResetPixelSpace();
        doomed->Draw();
        // Captures doomed by reference, so that setting it to null shows the caller that the
        // deletion took place.
        child.onEvent = [&doomed, fatal](InputEvent* event) {
            if (event->subtype != fatal)
                return 0;
            delete doomed;
            doomed = nullptr;
            return 3;
        };
        InputEvent press = Mouse(MOUSE_PRESS, 20, 20);
        // The component is deleted inside its own HandleEvent, which from then on may not touch
        // any member, not even to clear its busy state.
        const int result = doomed->HandleEvent(&press);
        EXPECT_EQ(doomed, nullptr);
        // The answer to an enter is not passed on, so a deletion there gives 0. The press's own
        // answer of 3 comes through.
        EXPECT_EQ(result, fatal == MOUSE_PRESS ? 3 : 0);
        // The event belongs to the caller and must read as a press again, even when routing was
        // cut short during the enter.
        EXPECT_EQ(press.subtype, MOUSE_PRESS);
        EXPECT_EQ(log.size(), fatal == MOUSE_PRESS ? 2u : 1u);
    }
}
