/*
 * Declares the ids, the control and the page that the control tests share. The control's logs,
 * counters and value are public, so a test can drive the framework and then read what reached the
 * handlers. The using lines make framework operations callable from a test, while the handlers
 * stay protected because the framework is the one to call them.
 */
#ifndef KVR_TESTS_OLECONTROL_FRAMEWORK_TEST_SUPPORT_H
#define KVR_TESTS_OLECONTROL_FRAMEWORK_TEST_SUPPORT_H

// A small control written against the framework, with one property page,
// its module and factories, recording what the framework does to it.

#include "control_module.h"
#include "ole_control.h"
#include "property_page.h"

#include <string>
#include <vector>

// These five ids differ only in the last byte of the first field, 10 to 14 hex. All but the page's
// 11 are also spelled out in the type library text, and the two spellings must agree.
constexpr CLSID kTestControlClsid = {0x7C2E5A10, 0x3B4D, 0x4E6F, {0x90, 0x12, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0x01}};
constexpr CLSID kTestPageClsid = {0x7C2E5A11, 0x3B4D, 0x4E6F, {0x90, 0x12, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0x01}};
constexpr IID kTestDispatchIid = {0x7C2E5A12, 0x3B4D, 0x4E6F, {0x90, 0x12, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0x01}};
constexpr IID kTestEventsIid = {0x7C2E5A13, 0x3B4D, 0x4E6F, {0x90, 0x12, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0x01}};
constexpr GUID kTestLibid = {0x7C2E5A14, 0x3B4D, 0x4E6F, {0x90, 0x12, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0x01}};

constexpr DISPID kLitId = 1;   // property, bool, notifies
constexpr DISPID kPulseId = 2; // method: fires event kPulsedId
// Events have a dispinterface of their own, so this number has to match the Pulsed line there and
// may overlap property ids.
constexpr DISPID kPulsedId = 7;

// Keys into the module's string table: 1 gives the type name and 2 the page caption.
constexpr UINT kTestTypeNameId = 1;
constexpr UINT kTestPageCaptionId = 2;
constexpr UINT kTestDialogId = 100;
constexpr int kLitBoxId = 101;
constexpr DWORD kTestRecordVersion = 0x00020003;

class TestControl : public COleControl {
public:
    TestControl();

    static const com::DispatchTable<TestControl>& DispatchMap();

    HRESULT GetClassID(CLSID* clsid) override;
    void DoPropExchange(CPropExchange* px) override;

    // What the framework did.
    struct MouseCall {
        std::string handler;
        UINT flags;
        LONG x, y;
    };
    // Kept in order of arrival but apart from the mouse log, so the order between a mouse call and
    // a message cannot be told from the two.
    std::vector<std::string> messages; // "create", "destroy", "size 40x30", "erase", "timer 3"
    std::vector<MouseCall> mouse;
    int paints = 0;
    CRect lastBounds;
    // Starts equal to the default that DoPropExchange passes for Lit.
    BOOL lit = TRUE;

    // Framework operations the tests call directly.
    using COleControl::AmbientLocaleID;
    using COleControl::GetClientRect;
    using COleControl::GetDC;
    using COleControl::GetLoadedVersion;
    using COleControl::GetUserType;
    using COleControl::HasCapture;
    using COleControl::InvalidateControl;
    using COleControl::IsModified;
    using COleControl::KillTimer;
    using COleControl::SetCapture;
    using COleControl::SetTimer;

    using COleControl::GetMiscStatus;

    void SetLit(BOOL value);

protected:
    UINT GetUserTypeNameID() const override { return kTestTypeNameId; }
    DWORD GetMiscStatus() const override { return 0x20191; }
    const CLSID* GetPropPageIDs(ULONG& count) override;
    HRESULT GetTypeLib(LCID lcid, ITypeLib** library) override;

    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    int OnCreate(LPCREATESTRUCT create) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT id) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnCaptureChanged(HWND newCapture) override;

private:
    void Record(const char* handler, UINT flags, CPoint point);
};

// A page with one check box bound to "Lit".
class TestPage : public COlePropertyPage {
public:
    TestPage();

    // Starts unlike the control's lit, so a checked box on opening shows that the property was
    // really read.
    BOOL m_lit = FALSE;
    int clicks = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(int id, UINT notifyCode) override;
};

// The module's first entry (InitInstance) has happened.
bool TestModuleInitialised();

#endif
