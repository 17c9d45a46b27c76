/*
 * Drives the modal boxes of AskChoice and ReportError from inside FLTK's event loop, as a user
 * would, and checks the button order, the answer to each action and the box's width. Those calls
 * return only once the box is closed, so a timeout is queued first: it runs within the box's own
 * loop, finds the modal window, notes its buttons and performs the action. A second timeout closes
 * a box that the action left open. Both are removed afterwards, because one points at a User on
 * the test's stack and the other would close a later box.
 */
#include "error_reporter.h"
#include "test_display.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a user does to the question box once it is up, and what the box showed.
struct User {
    std::function<void(Fl_Window* box)> act;
    std::vector<std::string> labels; // the buttons, left to right
};

// Searches nested groups as well, so the buttons are found however deep the box lays them out.
// They come in child order, which need not be their order on the screen.
void CollectButtons(Fl_Group* group, std::vector<Fl_Button*>* buttons)
{
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        if (auto* button = dynamic_cast<Fl_Button*>(child)) {
            if (button->visible())
                buttons->push_back(button);
        } else if (Fl_Group* nested = child->as_group()) {
            CollectButtons(nested, buttons);
        }
    }
}

std::vector<Fl_Button*> ButtonsLeftToRight(Fl_Window* box)
{
    std::vector<Fl_Button*> buttons;
    CollectButtons(box, &buttons);
    std::sort(buttons.begin(), buttons.end(), [](Fl_Button* a, Fl_Button* b) { return a->x() < b->x(); });
    return buttons;
}

// Closes a box the user's action did not answer, so that a wrong answer
// fails the test instead of hanging it.
void Rescue(void*)
{
    if (Fl_Window* box = Fl::modal())
        box->do_callback();
}

// Fires until the box is on the screen, queuing itself again every 0.02 seconds, then acts once
// and stops. The labels are read before the action, which may close the box.
void Look(void* data)
{
    auto* user = static_cast<User*>(data);
    Fl_Window* box = Fl::modal();
    if (!box || !box->shown()) {
        Fl::repeat_timeout(0.02, Look, data);
        return;
    }
    for (Fl_Button* button : ButtonsLeftToRight(box))
        user->labels.push_back(button->label() ? button->label() : "");
    user->act(box);
    // Still pending when the action has closed the box, so whoever queued Look must remove Rescue
    // too.
    Fl::add_timeout(2.0, Rescue);
}

void PressKey(Fl_Window* box, int key, const char* text)
{
    // FLTK widgets read the key from these global event fields, so they must be set before the
    // event is handed to the box.
    Fl::e_keysym = key;
    Fl::e_text = const_cast<char*>(text);
    Fl::e_length = 1;
    Fl::handle(FL_KEYBOARD, box);
}

std::function<void(Fl_Window*)> Click(const std::string& label)
{
    return [label](Fl_Window* box) {
        // A label that no button carries clicks nothing, and the box is then left to Rescue.
        for (Fl_Button* button : ButtonsLeftToRight(box))
            if (button->label() == label)
                button->do_callback();
    };
}

class ChoiceBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDisplay())
            GTEST_SKIP() << "no display";
        SetConsoleOutput(false);
    }
    void TearDown() override { SetConsoleOutput(true); }

    int Ask(User* user)
    {
        // Queued before the question, since nothing after AskChoice runs until the box is gone.
        Fl::add_timeout(0.02, Look, user);
        int answer = AskChoice("Exit program", "Ignore all", "Ignore", "Error opening texture file (%s)", "x.rgb");
        Fl::remove_timeout(Look, user);
        Fl::remove_timeout(Rescue);
        return answer;
    }
};

} // namespace

TEST_F(ChoiceBoxTest, ButtonsStandInTheCallersOrderAndOnlyAClickExits)
{
    const struct Case {
        const char* what;
        std::function<void(Fl_Window*)> act;
        int answer;
    } cases[] = {
        {"Return", [](Fl_Window* box) { PressKey(box, FL_Enter, "\r"); }, 1},
        {"Escape", [](Fl_Window* box) { PressKey(box, FL_Escape, "\033"); }, 2},
        {"closing the box", [](Fl_Window* box) { box->do_callback(); }, 2},
        {"a click on Exit program", Click("Exit program"), 0},
        {"a click on Ignore all", Click("Ignore all"), 1},
        {"a click on Ignore", Click("Ignore"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        User user{c.act, {}};
        EXPECT_EQ(Ask(&user), c.answer);
        EXPECT_EQ(user.labels, (std::vector<std::string>{"Exit program", "Ignore all", "Ignore"}));
    }
}

// The longest report a box can get still fits on a 1280-pixel screen.
TEST_F(ChoiceBoxTest, LongReportsAndQuestionsWrapWithinTheScreen)
{
    // Without a single blank, the path forces the wrapping to break inside a word.
    const std::string path(200, 'x');
    int widest = 0;
    // Used for both boxes in turn, keeping the greater width. The check that it exceeds 0 shows
    // that a box did come up.
    User user{[&widest](Fl_Window* box) {
                  widest = std::max(widest, box->w());
                  box->do_callback();
              },
              {}};
    Fl::add_timeout(0.02, Look, &user);
    ReportError("Unable to open font file %s for the text object D16FD12", path.c_str());
    Fl::add_timeout(0.02, Look, &user);
    AskChoice("Exit program", "Ignore all", "Ignore", "Error opening texture file (%s)", path.c_str());
    Fl::remove_timeout(Look, &user);
    Fl::remove_timeout(Rescue);
    EXPECT_GT(widest, 0);
    EXPECT_LE(widest, 800);
}
