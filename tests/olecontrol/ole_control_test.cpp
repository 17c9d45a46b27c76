/*
 * Tests the control through its COM interfaces, without a window: dispatch calls, events and
 * property notices, the stored record and what it takes from its site. The fixture keeps two views
 * of one TestControl, the counted dispatch pointer and the plain control pointer, so a test can
 * act through one and check through the other. Saved, LoadBytes and Record work on raw bytes,
 * which pins down the stored layout. The last test needs no control and checks how FLTK's state
 * maps to Win32 mouse flags.
 */
#include "com_test_support.h"
#include "control_window.h"
#include "framework_test_support.h"
#include "test_container.h"

#include <FL/Enumerations.H>

namespace {

class OleControlTest : public ComTest {
protected:
    void SetUp() override
    {
        AfxModuleEntry();
        ComTest::SetUp();
        // Created directly, so no factory or registry entry is needed.
        ASSERT_EQ(com::CreateInstanceOf<TestControl>(nullptr, IID_IDispatch, reinterpret_cast<void**>(dispatch.Out())),
                  S_OK);
        // The cast holds because the object was just created as a TestControl. control is not
        // counted; dispatch keeps the object alive.
        control = static_cast<TestControl*>(COleControl::FromIDispatch(dispatch.Get()));
        ASSERT_NE(control, nullptr);
    }

    // A missing interface is reported as a test failure but does not stop the test.
    template <class T>
    com::Ptr<T> As()
    {
        com::Ptr<T> result;
        EXPECT_EQ(result.QueryFrom(dispatch.Get()), S_OK);
        return result;
    }

    // Saving also clears the dirty state, so calling this between two IsDirty checks changes the
    // second.
    std::vector<uint8_t> Saved()
    {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(com::SaveToBytes(As<IPersistStreamInit>().Get(), &bytes), S_OK);
        return bytes;
    }

    HRESULT LoadBytes(const std::vector<uint8_t>& bytes)
    {
        return com::LoadFromBytes(As<IPersistStreamInit>().Get(), bytes.data(), bytes.size());
    }

    com::Ptr<IDispatch> dispatch;
    TestControl* control = nullptr;
};

// Builds a record by hand: four 32-bit values, low byte first, then one byte for Lit, 4 * 4 + 1 =
// 17 bytes. 0x00020003 becomes 03 00 02 00, and a negative extent of -5 becomes FB FF FF FF.
std::vector<uint8_t> Record(uint32_t version, int32_t cx, int32_t cy, uint32_t stock, uint8_t lit)
{
    std::vector<uint8_t> bytes;
    for (uint32_t value : {version, static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), stock})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    bytes.push_back(lit);
    return bytes;
}

TEST_F(OleControlTest, DispatchMapNamesAndIdentity)
{
    com::ScopedVariant value;
    ASSERT_EQ(com::GetProperty(dispatch.Get(), kLitId, &value), S_OK);
    EXPECT_EQ(value.vt, VT_BOOL);
    EXPECT_EQ(value.boolVal, VARIANT_TRUE);
    EXPECT_EQ(com::CallMethod(dispatch.Get(), kLitId, {}), DISP_E_MEMBERNOTFOUND);

    DISPID id = 0;
    // Member names are matched without regard to case.
    ASSERT_EQ(com::GetDispatchId(dispatch.Get(), "lIT", &id), S_OK);
    EXPECT_EQ(id, kLitId);
    EXPECT_EQ(com::GetDispatchId(dispatch.Get(), "Dim", &id), DISP_E_UNKNOWNNAME);

    com::Ptr<ITypeInfo> info;
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, info.Out()), S_OK);
    TYPEATTR attributes;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes.guid, kTestDispatchIid);

    // The dispatch interface's own identifier answers the same object.
    void* object = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(kTestDispatchIid, &object), S_OK);
    EXPECT_EQ(object, static_cast<void*>(dispatch.Get()));
    // QueryInterface counted a reference, and a raw pointer does not give it back by itself.
    static_cast<IDispatch*>(object)->Release();

    // Another object is not a control of this binary.
    com::Ptr<IDispatch> foreign(new RecordingSink(kTestEventsIid));
    EXPECT_EQ(COleControl::FromIDispatch(foreign.Get()), nullptr);
    EXPECT_EQ(COleControl::FromIDispatch(nullptr), nullptr);
}

TEST_F(OleControlTest, EventsAndPropertyNoticesReachTheirSinks)
{
    com::Ptr<IConnectionPointContainer> container = As<IConnectionPointContainer>();
    com::Ptr<IConnectionPoint> eventPoint, noticePoint;
    ASSERT_EQ(container->FindConnectionPoint(kTestEventsIid, eventPoint.Out()), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, noticePoint.Out()), S_OK);
    EXPECT_EQ(container->FindConnectionPoint(kTestDispatchIid, noticePoint.Out()), CONNECT_E_NOCONNECTION);
    // The failed lookup above was given noticePoint, so the point is fetched again before it is
    // used.
    ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, noticePoint.Out()), S_OK);

    com::Ptr<RecordingSink> events(new RecordingSink(kTestEventsIid));
    com::Ptr<NoticeSink> notices(new NoticeSink);
    DWORD eventCookie = 0, noticeCookie = 0;
    ASSERT_EQ(eventPoint->Advise(static_cast<IDispatch*>(events.Get()), &eventCookie), S_OK);
    ASSERT_EQ(noticePoint->Advise(static_cast<IPropertyNotifySink*>(notices.Get()), &noticeCookie), S_OK);

    EXPECT_EQ(com::CallMethod(dispatch.Get(), kPulseId, {}), S_OK);
    ASSERT_EQ(events->calls.size(), 1u);
    EXPECT_EQ(events->calls[0].id, kPulsedId);

    // PutProperty reaches SetLit, whose BoundPropertyChanged both notifies the sink and marks the
    // control modified.
    EXPECT_EQ(com::PutProperty(dispatch.Get(), kLitId, com::MakeBool(false)), S_OK);
    EXPECT_EQ(control->lit, FALSE);
    EXPECT_EQ(notices->changed, std::vector<DISPID>{kLitId});
    EXPECT_TRUE(control->IsModified());

    EXPECT_EQ(eventPoint->Unadvise(eventCookie), S_OK);
    EXPECT_EQ(noticePoint->Unadvise(noticeCookie), S_OK);
}

TEST_F(OleControlTest, TheStoredRecordFollowsTheExchange)
{
    com::Ptr<IPersistStreamInit> persist = As<IPersistStreamInit>();
    ASSERT_EQ(persist->InitNew(), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    // Version, the extent of 96 x 48 pixels in HIMETRIC, no stock data, Lit.
    EXPECT_EQ(Saved(), Record(kTestRecordVersion, 2540, 1270, 0, 1));
    ULARGE_INTEGER size;
    ASSERT_EQ(persist->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, 17u);

    // The extent and flag of a record with another version are taken over, and its version is
    // remembered apart from the one used for saving.
    ASSERT_EQ(LoadBytes(Record(0x00010000, 300, 400, 0, 0)), S_OK);
    EXPECT_EQ(control->lit, FALSE);
    EXPECT_EQ(control->GetLoadedVersion(), 0x00010000u);
    SIZEL extent;
    ASSERT_EQ(As<IOleObject>()->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    EXPECT_EQ(extent.cx, 300);
    EXPECT_EQ(extent.cy, 400);
    // Saved again in the class's own version.
    EXPECT_EQ(Saved(), Record(kTestRecordVersion, 300, 400, 0, 0));

    control->SetLit(TRUE);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    Saved();
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

TEST_F(OleControlTest, ABadRecordLoadsTheDefaultsAndSaysWhy)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        HRESULT expected;
        const char* message;
    };
    // The version takes bytes 0 to 3 and the width bytes 4 to 7, so a record of 6 bytes ends
    // inside the width. Dropping the last of the 17 bytes removes just the Lit flag.
    std::vector<uint8_t> full = Record(0x00010000, 300, 400, 0, 0);
    const Case cases[] = {
        {"empty", {}, STG_E_READFAULT, "\"version\""},
        {"ends in the extent", std::vector<uint8_t>(full.begin(), full.begin() + 6), STG_E_READFAULT, "_ExtentX"},
        {"no flag", std::vector<uint8_t>(full.begin(), full.end() - 1), STG_E_READFAULT, "\"Lit\""},
        {"flag byte 2", Record(0x00010000, 300, 400, 0, 2), E_INVALIDARG, "holds 2"},
        {"negative extent", Record(0x00010000, -5, 400, 0, 0), E_INVALIDARG, "negative"},
    };
    for (const Case& c : cases) {
        // Set opposite to the default, so finding TRUE afterwards shows that the failed load wrote
        // the default.
        control->lit = FALSE;
        // A message left from an earlier case could otherwise satisfy the searches below.
        ClearMessages();
        EXPECT_EQ(LoadBytes(c.bytes), c.expected) << c.what;
        EXPECT_EQ(control->lit, TRUE) << c.what;
        SIZEL extent;
        As<IOleObject>()->GetExtent(DVASPECT_CONTENT, &extent);
        // 2540 is the default width. Even where the 300 could be read whole, as in "no flag", the
        // default replaces it, so no half-loaded state remains.
        EXPECT_EQ(extent.cx, 2540) << c.what;
        EXPECT_NE(Messages().find(c.message), std::string::npos) << c.what << ": " << Messages();
        EXPECT_NE(Messages().find("the defaults are used"), std::string::npos) << c.what;
    }
    EXPECT_EQ(As<IPersistStreamInit>()->Load(nullptr), E_POINTER);
}

TEST_F(OleControlTest, AmbientLocaleUserTypeAndMiscStatus)
{
    // Without a site the locale falls back to 0x0409; once TestSite is connected, its 0x0407 is
    // used.
    EXPECT_EQ(control->AmbientLocaleID(), 0x0409u);
    com::Ptr<TestSite> site(new TestSite(nullptr, RECT{0, 0, 10, 10}));
    ASSERT_EQ(As<IOleObject>()->SetClientSite(site.Get()), S_OK);
    EXPECT_EQ(control->AmbientLocaleID(), 0x0407u);
    EXPECT_EQ(control->GetUserType(), "Test Control");
    DWORD status = 0;
    EXPECT_EQ(As<IOleObject>()->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    EXPECT_EQ(status, 0x20191u);
    EXPECT_EQ(As<IOleObject>()->DoVerb(42, nullptr, 0, nullptr, nullptr), OLEOBJ_E_INVALIDVERB);
    // No window to go into: the site has no group.
    EXPECT_EQ(As<IOleObject>()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, 0, nullptr, nullptr), E_INVALIDARG);
    As<IOleObject>()->SetClientSite(nullptr);
}

TEST(MouseKeyTest, FltkStateBecomesMouseKeyBits)
{
    struct Case {
        int state;
        UINT flags;
    };
    // Alt and Caps Lock have no counterpart among the flags, so they add nothing.
    const Case cases[] = {
        {0, 0},
        {FL_BUTTON1, MK_LBUTTON},
        {FL_BUTTON2, MK_MBUTTON},
        {FL_BUTTON3, MK_RBUTTON},
        {FL_SHIFT | FL_BUTTON1, MK_SHIFT | MK_LBUTTON},
        {FL_CTRL | FL_SHIFT | FL_BUTTON3, MK_CONTROL | MK_SHIFT | MK_RBUTTON},
        {FL_ALT | FL_CAPS_LOCK, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MouseKeyFlags(c.state), c.flags) << std::hex << c.state;
    EXPECT_EQ(MouseKeyOfButton(FL_LEFT_MOUSE), MK_LBUTTON);
    EXPECT_EQ(MouseKeyOfButton(FL_MIDDLE_MOUSE), MK_MBUTTON);
    EXPECT_EQ(MouseKeyOfButton(FL_RIGHT_MOUSE), MK_RBUTTON);
    // A button other than the three above gives no flag.
    EXPECT_EQ(MouseKeyOfButton(4), 0u);
}

} // namespace
