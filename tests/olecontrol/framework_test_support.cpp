/*
 * Implements a test control and its property page so that what the framework calls leaves a trace
 * the tests can read. A property write arrives through the dispatch table and ends in SetLit,
 * which notifies; Pulse fires an event; window and mouse handlers append to two logs. The module
 * object supplies the strings, the dialog and the type library text, and like the page factory it
 * is a global that exists before the tests run.
 */
#include "framework_test_support.h"

#include "control_module.h"
#include "object_factory.h"

namespace {

// The ids and numbers here repeat constants from the header (Lit 1, Pulse 2, Pulsed 7), so a
// change on one side needs the same change on the other.
const char kTestTypeLibrary[] = R"(library TestControlLib {7C2E5A14-3B4D-4E6F-9012-A3B4C5D6E701} 1.0 control
dispinterface _DTest {7C2E5A12-3B4D-4E6F-9012-A3B4C5D6E701} hidden
    property 1 Lit bool
    method 2 Pulse void
end
dispinterface _DTestEvents {7C2E5A13-3B4D-4E6F-9012-A3B4C5D6E701}
    method 7 Pulsed void
end
coclass TestControl {7C2E5A10-3B4D-4E6F-9012-A3B4C5D6E701} control
    default _DTest
    source _DTestEvents
end
)";

const ModuleResources& TestResources()
{
    // Being a function-local static, this is built on first use, so theModule can ask for it
    // during static initialisation.
    static const ModuleResources resources = {{{kTestTypeNameId, "Test Control"}, {kTestPageCaptionId, "Lights"}},
                                              {{kTestDialogId,
                                                200,
                                                100,
                                                WS_CHILD | DS_SETFONT,
                                                "MS Sans Serif",
                                                8,
                                                {{DialogItemClass::Button, kLitBoxId, "Lit", 20, 10, 60, 12,
                                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
                                                 {DialogItemClass::Static, IDC_STATIC, "a test page", 20, 40, 80, 8,
                                                  WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT}}}},
                                              kTestTypeLibrary};
    return resources;
}

bool initialised = false;

class TestModule : public COleControlModule {
public:
    TestModule() : COleControlModule(TestResources()) {}
    BOOL InitInstance() override
    {
        // Set before the base call, so the flag tells that the entry was reached even if the base
        // then fails.
        initialised = true;
        return COleControlModule::InitInstance();
    }
};

TestModule theModule;

COleObjectFactory pageFactory(kTestPageClsid, com::CreateInstanceOf<TestPage>, "Kalvorin.TestPage.1");

} // namespace

bool TestModuleInitialised()
{
    return initialised;
}

TestControl::TestControl()
{
    InitializeIIDs(&kTestDispatchIid, &kTestEventsIid);
    EnableDispatchMap(DispatchMap());
    SetInitialSize(96, 48);
}

const com::DispatchTable<TestControl>& TestControl::DispatchMap()
{
    static const com::DispatchTable<TestControl> table = {
        {"Lit",
         kLitId,
         com::MemberKind::PropertyGet,
         {},
         VT_BOOL,
         [](TestControl& c, com::DispatchCall& call) {
             call.SetResult(com::MakeBool(c.lit != FALSE));
             return S_OK;
         }},
        {"Lit",
         kLitId,
         com::MemberKind::PropertyPut,
         {{VT_BOOL, "value"}},
         VT_EMPTY,
         [](TestControl& c, com::DispatchCall& call) {
             // Goes through SetLit rather than writing the field, so that a put by a client also
             // notifies.
             c.SetLit(call.Bool(0));
             return S_OK;
         }},
        {"Pulse",
         kPulseId,
         com::MemberKind::Method,
         {},
         VT_EMPTY,
         [](TestControl& c, com::DispatchCall&) {
             c.FireEvent(kPulsedId);
             return S_OK;
         }},
    };
    return table;
}

void TestControl::SetLit(BOOL value)
{
    // The value is stored first, so a listener that reads the property back from its notification
    // gets the new one. Setting the same value again notifies too.
    lit = value;
    BoundPropertyChanged(kLitId);
}

HRESULT TestControl::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = kTestControlClsid;
    return S_OK;
}

void TestControl::DoPropExchange(CPropExchange* px)
{
    // The order of exchange fixes the order in a stored record, for saving and loading alike:
    // version, base class state, then Lit.
    ExchangeVersion(px, kTestRecordVersion);
    COleControl::DoPropExchange(px);
    PX_Bool(px, "Lit", lit, TRUE);
}

const CLSID* TestControl::GetPropPageIDs(ULONG& count)
{
    // Static, because the caller gets a bare pointer that has to outlive the call.
    static const CLSID pages[] = {kTestPageClsid};
    count = 1;
    return pages;
}

HRESULT TestControl::GetTypeLib(LCID, ITypeLib** library)
{
    return com::LoadTypeLibFromText(kTestTypeLibrary, library);
}

void TestControl::OnDraw(CDC*, const CRect& bounds, const CRect&)
{
    ++paints;
    lastBounds = bounds;
}

int TestControl::OnCreate(LPCREATESTRUCT)
{
    messages.push_back("create");
    return 0;
}

void TestControl::OnDestroy()
{
    messages.push_back("destroy");
}

void TestControl::OnSize(UINT, int cx, int cy)
{
    messages.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
}

void TestControl::OnTimer(UINT id)
{
    messages.push_back("timer " + std::to_string(id));
}

BOOL TestControl::OnEraseBkgnd(CDC*)
{
    messages.push_back("erase");
    return FALSE;
}

void TestControl::Record(const char* handler, UINT flags, CPoint point)
{
    mouse.push_back({handler, flags, point.x, point.y});
}

void TestControl::OnLButtonDown(UINT flags, CPoint point)
{
    SetCapture();
    Record("LButtonDown", flags, point);
}

void TestControl::OnLButtonUp(UINT flags, CPoint point)
{
    Record("LButtonUp", flags, point);
}

void TestControl::OnMButtonDown(UINT flags, CPoint point)
{
    Record("MButtonDown", flags, point);
}

void TestControl::OnRButtonDown(UINT flags, CPoint point)
{
    Record("RButtonDown", flags, point);
}

void TestControl::OnRButtonUp(UINT flags, CPoint point)
{
    Record("RButtonUp", flags, point);
}

void TestControl::OnMouseMove(UINT flags, CPoint point)
{
    Record("MouseMove", flags, point);
}

void TestControl::OnCaptureChanged(HWND)
{
    messages.push_back("capture changed");
}

TestPage::TestPage() : COlePropertyPage(kTestDialogId, kTestPageCaptionId) {}

void TestPage::DoDataExchange(CDataExchange* dx)
{
    // When the page opens, this fetches the property into m_lit and the DDX line then shows it in
    // the box, so the order matters. When the page is applied, DDX reads the box into m_lit, and
    // the property is written only in DDP_PostProcessing, which therefore comes last.
    DDP_Check(dx, kLitBoxId, m_lit, "Lit");
    DDX_Check(dx, kLitBoxId, m_lit);
    DDP_PostProcessing(dx);
}

BOOL TestPage::OnCommand(int id, UINT notifyCode)
{
    // Handling the click here does not stop the page from being marked as changed: the frame test
    // finds Apply enabled after it.
    if (id == kLitBoxId && notifyCode == BN_CLICKED) {
        ++clicks;
        return TRUE;
    }
    return FALSE;
}
