// The control's automation: its dispatch table, the roll and pitch input,
// the flags with their notices, the persistent properties and the pages.

#include "demo_ctrl.h"

#include "demo_ids.h"
#include "error_reporter.h"
#include "pitch_scroll.h"
#include "property_frame.h"
#include "qro_class.h"

#include <cmath>

namespace {

using Call = com::DispatchCall;

// Any nonzero BOOL counts as true: a member holding 2 is still reported as true, because the test
// is against FALSE and not for equality with TRUE.
HRESULT GetFlag(Call& call, BOOL value)
{
    call.SetResult(com::MakeBool(value != FALSE));
    return S_OK;
}

} // namespace

// The table is built on the first call and then shared by all controls, so its handlers capture
// nothing and get the control as an argument. Each flag name stands here as a property (1 to 3)
// and again as a method (11 to 13); put and method end in the same setter, so both routes have the
// same effect.
const com::DispatchTable<CdemoCtrl>& CdemoCtrl::DispatchMap()
{
    using K = com::MemberKind;
    // clang-format off
    static const com::DispatchTable<CdemoCtrl> table = {
        {"Flag1visable", dispidFlag1visableProperty, K::PropertyGet, {}, VT_BOOL,
         [](CdemoCtrl& c, Call& call) { return GetFlag(call, c.m_flag1visable); }},
        {"Flag1visable", dispidFlag1visableProperty, K::PropertyPut, {{VT_BOOL, "visable"}}, VT_EMPTY,
         [](CdemoCtrl& c, Call& call) {
             c.Flag1visable(call.Bool(0));
             return S_OK;
         }},
        {"Flag2visable", dispidFlag2visableProperty, K::PropertyGet, {}, VT_BOOL,
         [](CdemoCtrl& c, Call& call) { return GetFlag(call, c.m_flag2visable); }},
        {"Flag2visable", dispidFlag2visableProperty, K::PropertyPut, {{VT_BOOL, "visable"}}, VT_EMPTY,
         [](CdemoCtrl& c, Call& call) {
             c.Flag2visable(call.Bool(0));
             return S_OK;
         }},
        {"Flag3visable", dispidFlag3visableProperty, K::PropertyGet, {}, VT_BOOL,
         [](CdemoCtrl& c, Call& call) { return GetFlag(call, c.m_flag3visable); }},
        {"Flag3visable", dispidFlag3visableProperty, K::PropertyPut, {{VT_BOOL, "visable"}}, VT_EMPTY,
         [](CdemoCtrl& c, Call& call) {
             c.Flag3visable(call.Bool(0));
             return S_OK;
         }},
        {"R58vertical", dispidR58vertical, K::PropertyGet, {}, VT_BOOL,
         [](CdemoCtrl& c, Call& call) { return GetFlag(call, c.m_vertical); }},
        {"R58vertical", dispidR58vertical, K::PropertyPut, {{VT_BOOL, "visable"}}, VT_EMPTY,
         [](CdemoCtrl& c, Call& call) {
             c.OnR58verticalChanged(call.Bool(0));
             return S_OK;
         }},
        {"Visibility", dispidVisibility, K::PropertyGet, {}, VT_BOOL,
         [](CdemoCtrl& c, Call& call) { return GetFlag(call, c.GetVisibility()); }},
        {"Visibility", dispidVisibility, K::PropertyPut, {{VT_BOOL, "value"}}, VT_EMPTY,
         [](CdemoCtrl& c, Call& call) {
             c.SetVisibility(call.Bool(0));
             return S_OK;
         }},
        {"Calculate", dispidCalculate, K::Method, {{VT_R8, "time"}}, VT_EMPTY,
         [](CdemoCtrl& c, Call& call) {
             c.Calculate(call.Double(0));
             return S_OK;
         }},
        {"FrameAnimate", dispidFrameAnimate, K::Method, {}, VT_I2,
         [](CdemoCtrl& c, Call& call) {
             call.SetResult(com::MakeI2(c.FrameAnimate()));
             return S_OK;
         }},
        {"SetRedraw", dispidSetRedraw, K::Method, {}, VT_EMPTY,
         [](CdemoCtrl& c, Call&) {
             c.SetRedraw();
             return S_OK;
         }},
        {"SetADIRollPitch", dispidSetADIRollPitch, K::Method, {{VT_R8, "roll"}, {VT_R8, "pitch"}}, VT_EMPTY,
         [](CdemoCtrl& c, Call& call) {
             // The indexes follow the declared parameter list: 0 is roll, 1 is pitch.
             c.SetADIRollPitch(call.Double(0), call.Double(1));
             return S_OK;
         }},
        {"ShowProperty", dispidShowProperty, K::Method, {}, VT_EMPTY,
         [](CdemoCtrl& c, Call&) { return c.ShowProperty(); }},
        {"Flag2visable", dispidFlag2visable, K::Method, {{VT_BOOL, "visable"}}, VT_EMPTY,
         [](CdemoCtrl& c, Call& call) {
             c.Flag2visable(call.Bool(0));
             return S_OK;
         }},
        {"Flag3visable", dispidFlag3visable, K::Method, {{VT_BOOL, "visable"}}, VT_EMPTY,
         [](CdemoCtrl& c, Call& call) {
             c.Flag3visable(call.Bool(0));
             return S_OK;
         }},
        {"Flag1visable", dispidFlag1visable, K::Method, {{VT_BOOL, "visable"}}, VT_EMPTY,
         [](CdemoCtrl& c, Call& call) {
             c.Flag1visable(call.Bool(0));
             return S_OK;
         }},
    };
    // clang-format on
    return table;
}

void CdemoCtrl::Calculate(double time)
{
    // A host's timer may call in while a report's box is open, in the
    // middle of the design's own calculation or frame.
    if (ReportBoxOpen())
        return;
    // The qualified name picks Group's Calculate, whatever the design's own class declares under
    // that name.
    m_pDesign->Group::Calculate(time);
}

// Shows an attitude given in degrees: pitch scrolls the ball's texture, roll turns the ball and
// the gauges by the same angle. A value that is not finite is dropped before anything changes, so
// the last attitude stays on show.
void CdemoCtrl::SetADIRollPitch(double roll, double pitch)
{
    // Narrowing comes before the test because a finite double such as 1e300 becomes infinite as a
    // float.
    float rollDegrees = static_cast<float>(roll), pitchDegrees = static_cast<float>(pitch);
    if (!std::isfinite(rollDegrees) || !std::isfinite(pitchDegrees))
        return;
    // The shift is counted from kPitchMinimum, so level flight is shifted too: at pitch 0 each t
    // is its base plus 180 * 0.0012912, about 0.2324, and at pitch 10 it is the base plus about
    // 0.2453.
    TexCoordShiftV(m_pDesign->R58_ADI_ball, m_ballBaseT, 4, kPitchTapeScale, kPitchMinimum, FoldPitch(pitchDegrees));
    m_pDesign->R58_ADI_ball->SetDynamicRotation(rollDegrees, 2);
    m_pDesign->R58_arrow_gauges->SetDynamicRotation(rollDegrees, 2);
}

// The member is stored before the notice goes out, so a listener that reads the property back at
// once gets the new value. There is no comparison with the old value: setting the same state again
// sends another notice.
void CdemoCtrl::Flag1visable(BOOL visable)
{
    m_flag1visable = visable;
    m_pDesign->R58_off_flag1->SetVisible(m_flag1visable != 0);
    BoundPropertyChanged(dispidFlag1visable);
}

// Reached by property 2, by method 11 and by the property page's box, so all of them update
// member, picture and listeners together.
void CdemoCtrl::Flag2visable(BOOL visable)
{
    m_flag2visable = visable;
    m_pDesign->R58_off_flag2->SetVisible(m_flag2visable != 0);
    BoundPropertyChanged(dispidFlag2visable);
}

void CdemoCtrl::Flag3visable(BOOL visable)
{
    m_flag3visable = visable;
    m_pDesign->R58_off_flag3->SetVisible(m_flag3visable != 0);
    BoundPropertyChanged(dispidFlag3visable);
}

// Serves both the property put and the page's box; unlike the flags, this one has no method beside
// its property.
void CdemoCtrl::OnR58verticalChanged(BOOL visable)
{
    m_vertical = visable;
    m_pDesign->R58_vertical_indicator->SetVisible(m_vertical != 0);
    BoundPropertyChanged(dispidR58vertical);
}

// The control keeps no copy of this state; the design itself is asked each time.
BOOL CdemoCtrl::GetVisibility()
{
    return m_pDesign->Visible() ? TRUE : FALSE;
}

// Acts on the whole design and leaves the flag members alone, so the flags keep their own settings
// while it is hidden. It sends no notice of its own, and DoPropExchange does not name it.
void CdemoCtrl::SetVisibility(BOOL value)
{
    m_pDesign->SetVisible(value != 0);
}

// Invalidates the whole control without erasing the background, then has it painted before
// returning. The result is 1 when UpdateWindow succeeds, otherwise 0.
short CdemoCtrl::FrameAnimate()
{
    InvalidateControl(nullptr, FALSE);
    return UpdateWindow() ? 1 : 0;
}

// Only marks the control, background included, for painting; unlike FrameAnimate it does not wait
// for the picture.
void CdemoCtrl::SetRedraw()
{
    InvalidateControl(nullptr, TRUE);
}

HRESULT CdemoCtrl::ShowProperty()
{
    HWND parent = GetParent();
    HWND owner = GetSafeOwner(parent);
    // FALSE asks for the pointer without an added reference, so there is nothing to release
    // afterwards.
    IUnknown* objects[] = {GetIDispatch(FALSE)};
    LCID lcid = AmbientLocaleID();
    ULONG count = 0;
    const CLSID* pages = GetPropPageIDs(count);
    std::u16string caption = com::Utf16FromUtf8(GetUserType());
    RECT parentRect, ownerRect;
    GetWindowRect(parent, &parentRect);
    GetWindowRect(owner, &ownerRect);
    // The property frame is modal: the call below returns once it is closed. PostModalDialog must
    // follow with the same owner even when the frame fails, which is why the result is kept and
    // returned last.
    PreModalDialog(owner);
    // The position is relative to the owner: a parent at left 300 in an owner at left 100 gives
    // 200.
    HRESULT hr = OleCreatePropertyFrame(owner, static_cast<UINT>(parentRect.left - ownerRect.left),
                                        static_cast<UINT>(parentRect.top - ownerRect.top), caption.c_str(), 1, objects,
                                        count, pages, lcid, 0, nullptr);
    PostModalDialog(owner);
    return hr;
}

const CLSID* CdemoCtrl::GetPropPageIDs(ULONG& count)
{
    static const CLSID pages[] = {CLSID_demoPropPage, CLSID_MyProperty};
    // Must equal the number of entries in pages, since callers read that many; the array is
    // static, so the pointer stays valid after the return.
    count = 2;
    return pages;
}

void CdemoCtrl::DoPropExchange(CPropExchange* px)
{
    // The version goes first, ahead of the base class's and the control's own values, because a
    // binary stream is read back in the order it was written.
    ExchangeVersion(px, kDemoPropertyVersion, TRUE);
    COleControl::DoPropExchange(px);
    // Loading fills the members directly, without running the setters; TRUE is used when the
    // stored set lacks the property.
    PX_Bool(px, "Flag1visable", m_flag1visable, TRUE);
    PX_Bool(px, "Flag2visable", m_flag2visable, TRUE);
    PX_Bool(px, "Flag3visable", m_flag3visable, TRUE);
    PX_Bool(px, "R58vertical", m_vertical, TRUE);
}

void CdemoCtrl::OnResetState()
{
    COleControl::OnResetState();
}
