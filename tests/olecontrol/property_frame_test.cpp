/*
 * Tests the property frame through a hook that gets the open frame and plays the user, clicking
 * the box and pressing buttons. The hook runs inside DoVerb, so its effects are checked once that
 * call returns. The cases are an edit that is applied, events served while the frame is up, and a
 * page that cannot be created.
 */
#include "property_frame.h"
#include "sited_control_test.h"

#include <FL/Fl_Check_Button.H>

#include <algorithm>

namespace {

constexpr CLSID kUnknownPage = {0x7C2E5A2F, 0x3B4D, 0x4E6F, {0x90, 0x12, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0x01}};

class PropertyFrameTest : public SitedControlTest {
protected:
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference, so none may stay installed once
        // that body has ended.
        SetPropertyFrameHook(nullptr);
        SitedControlTest::TearDown();
    }
};

TEST_F(PropertyFrameTest, ThePropertiesVerbShowsThePagesAndAppliesThem)
{
    com::Ptr<NoticeSink> notices(new NoticeSink);
    com::Ptr<IConnectionPointContainer> points;
    points.QueryFrom(object.Get());
    com::Ptr<IConnectionPoint> point;
    points->FindConnectionPoint(IID_IPropertyNotifySink, point.Out());
    DWORD cookie = 0;
    point->Advise(static_cast<IPropertyNotifySink*>(notices.Get()), &cookie);

    // Counts the hook's calls, since the checks inside it would be skipped unnoticed if it never
    // ran.
    int shown = 0;
    SetPropertyFrameHook([&](PropertyFrame& frame) {
        ++shown;
        EXPECT_EQ(frame.Caption(), "Test Control");
        ASSERT_EQ(frame.PageCount(), 1u);
        EXPECT_EQ(frame.PageTitle(0), "Lights");
        COlePropertyPage* page = frame.Page(0);
        ASSERT_NE(page, nullptr);
        auto* box = dynamic_cast<Fl_Check_Button*>(page->GetDlgItem(kLitBoxId));
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->label(), "Lit");
        // 60 x 12 dialog units.
        EXPECT_EQ(box->w(), 90);
        // With base units of 6 by 13 pixels the width is 60 * 6 / 4 = 90 and the height 12 * 13 /
        // 8 = 19.5, cut to 19.
        EXPECT_EQ(box->h(), 19);
        EXPECT_EQ(box->value(), 1) << "the box shows the property when the page opens";
        EXPECT_FALSE(frame.ApplyEnabled());

        frame.Click(0, kLitBoxId);
        EXPECT_EQ(box->value(), 0);
        EXPECT_EQ(static_cast<TestPage*>(page)->clicks, 1);
        EXPECT_TRUE(frame.ApplyEnabled());
        EXPECT_EQ(control->lit, TRUE) << "nothing is written before Apply";
        frame.PressApply();
        EXPECT_EQ(control->lit, FALSE);
        EXPECT_FALSE(frame.ApplyEnabled());
        // Apply has already written the value, so OK must not write it again: the sink is expected
        // to hold one notice for Lit, not two.
        frame.PressOk();
    });
    EXPECT_EQ(object->DoVerb(OLEIVERB_PROPERTIES, nullptr, 0, nullptr, nullptr), S_OK);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(notices->changed, std::vector<DISPID>{kLitId});
    point->Unadvise(cookie);
}

TEST_F(PropertyFrameTest, TimersAndPaintsGoOnWhileTheFrameIsOpen)
{
    ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, site.Get(), 0, nullptr, nullptr), S_OK);
    // Waits out the first paint, so the repaint asked for in the hook is not confused with it.
    PumpUntil([&] { return control->paints > 0; });
    int paints = control->paints;
    control->SetTimer(5, 10);
    SetPropertyFrameHook([&](PropertyFrame& frame) {
        control->InvalidateControl();
        EXPECT_TRUE(PumpUntil([&] {
            return control->paints > paints &&
                   std::count(control->messages.begin(), control->messages.end(), "timer 5") >= 2;
        }));
        frame.PressCancel();
    });
    EXPECT_EQ(object->DoVerb(OLEIVERB_PROPERTIES, nullptr, 0, nullptr, nullptr), S_OK);
    EXPECT_EQ(control->lit, TRUE);
}

TEST_F(PropertyFrameTest, APageThatCannotBeMadeFailsTheFrame)
{
    bool shown = false;
    SetPropertyFrameHook([&](PropertyFrame&) { shown = true; });
    IUnknown* objects[] = {object.Get()};
    // The good page comes first, so the second one's failure has to fail the whole frame before
    // the hook is called.
    const CLSID pages[] = {kTestPageClsid, kUnknownPage};
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"frame", 1, objects, 2, pages, 0x0409, 0, nullptr),
              REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(shown);
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"frame", 1, nullptr, 0, nullptr, 0x0409, 0, nullptr), E_POINTER);
}

} // namespace
