/*
 * Opens the control's property frame and works it from a hook instead of by hand. A call to
 * ShowProperty, or the properties verb, runs the hook with the open frame; the hook checks the
 * pages, clicks boxes and closes the frame, and the call then returns. What the clicks did is
 * checked both inside the hook and afterwards through the control's properties.
 */
#include "demo_test_support.h"
#include "property_frame.h"
#include "property_page.h"
#include "test_container.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>

namespace {

class PropertyPagesTest : public DemoTest {
protected:
    // The hooks capture locals of the test body by reference, and those are gone by now. Removing
    // the hook here also covers a test that an ASSERT has ended early.
    void TearDown() override
    {
        SetPropertyFrameHook(nullptr);
        DemoTest::TearDown();
    }
};

TEST_F(PropertyPagesTest, AnUncheckedBoxHidesItsFlagAndNotifiesTheContainer)
{
    com::Ptr<NoticeSink> notices = ConnectNotices();
    // Sets one flag off before the frame opens, so the boxes have to reflect the control's state
    // and cannot simply all start checked. The notice this causes is then dropped.
    ASSERT_EQ(Put(dispidFlag3visableProperty, com::MakeBool(false)), S_OK);
    notices->changed.clear();
    int shown = 0;
    // Runs while Invoke is still busy below. An ASSERT that fails in here leaves the lambda, not
    // the test.
    SetPropertyFrameHook([&](PropertyFrame& frame) {
        ++shown;
        EXPECT_EQ(frame.Caption(), "demo Control");
        ASSERT_EQ(frame.PageCount(), 2u);
        EXPECT_EQ(frame.PageTitle(0), "General");
        EXPECT_EQ(frame.PageTitle(1), "MyPage");

        COlePropertyPage* general = frame.Page(0);
        ASSERT_NE(general, nullptr);
        const struct {
            int id;
            const char* label;
            int checked;
            int x, y, w, h; // pixels within the page
        } boxes[] = {
            {IDC_CHECK_FLAG1, "flag1 Visable", 1, 93, 50, 99, 34},
            {IDC_CHECK_FLAG2, "Flag2 Visable", 1, 93, 102, 106, 24},
            {IDC_CHECK_FLAG3, "Flag3 Visable", 0, 93, 146, 105, 17},
            {IDC_CHECK_VERTICAL, "R58 Vertical", 1, 225, 104, 124, 30},
        };
        for (const auto& box : boxes) {
            // The cast gives null both for a missing item and for one that is not a check button.
            auto* button = dynamic_cast<Fl_Check_Button*>(general->GetDlgItem(box.id));
            ASSERT_NE(button, nullptr) << box.id;
            EXPECT_STREQ(button->label(), box.label);
            EXPECT_EQ(button->value(), box.checked) << box.label << ": the box shows the property";
            // FLTK counts positions from the enclosing window, so the parent's are subtracted to
            // get those within the page.
            EXPECT_EQ(button->x() - button->parent()->x(), box.x) << box.label;
            EXPECT_EQ(button->y() - button->parent()->y(), box.y) << box.label;
            EXPECT_EQ(button->w(), box.w) << box.label;
            EXPECT_EQ(button->h(), box.h) << box.label;
        }
        EXPECT_EQ(general->DialogSize().cx, 381);
        EXPECT_EQ(general->DialogSize().cy, 217);

        // A click takes effect at once, before OK: the design's object, the control's member and
        // the notice all follow it.
        frame.Click(0, IDC_CHECK_FLAG1);
        EXPECT_FALSE(design->R58_off_flag1->Visible());
        EXPECT_FALSE(control->Flag1Member());
        EXPECT_EQ(notices->changed, std::vector<DISPID>{dispidFlag1visable});
        // Clicking the boxes does not ask for Apply.
        EXPECT_FALSE(frame.ApplyEnabled());

        // Two clicks bring the box back to where it was, so the property must read true once the
        // frame is closed.
        frame.Click(0, IDC_CHECK_VERTICAL);
        EXPECT_FALSE(design->R58_vertical_indicator->Visible());
        EXPECT_FALSE(control->VerticalMember());
        frame.Click(0, IDC_CHECK_VERTICAL);
        EXPECT_TRUE(design->R58_vertical_indicator->Visible());
        EXPECT_EQ(static_cast<Fl_Check_Button*>(general->GetDlgItem(IDC_CHECK_VERTICAL))->value(), 1);

        frame.SelectPage(1);
        EXPECT_NE(frame.Page(1), nullptr);
        frame.PressOk();
    });
    ASSERT_EQ(Invoke(dispidShowProperty, DISPATCH_METHOD, {}), S_OK);
    // Without this count a frame that did not open would let the checks in the hook go unnoticed.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(GetBool(dispidFlag1visableProperty));
    EXPECT_FALSE(GetBool(dispidFlag3visableProperty));
    EXPECT_TRUE(GetBool(dispidR58vertical));
}

TEST_F(PropertyPagesTest, TheFrameOpensOverAnActiveControl)
{
    TestContainer container;
    com::Ptr<TestSite> site(new TestSite(container.Group(), RECT{30, 40, 130, 140}));
    com::Ptr<IOleObject> object = As<IOleObject>();
    object->SetClientSite(site.Get());
    // The control needs its client site before it can be activated in place.
    ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, site.Get(), 0, nullptr, nullptr), S_OK);
    int shown = 0;
    SetPropertyFrameHook([&](PropertyFrame& frame) {
        ++shown;
        frame.PressCancel();
    });
    // The properties verb shows the same pages.
    ASSERT_EQ(Invoke(dispidShowProperty, DISPATCH_METHOD, {}), S_OK);
    ASSERT_EQ(object->DoVerb(OLEIVERB_PROPERTIES, nullptr, 0, nullptr, nullptr), S_OK);
    EXPECT_EQ(shown, 2);
    // Ends the activation while the site and the container still exist.
    object->Close(OLECLOSE_NOSAVE);
}

} // namespace
