/*
 * Runs the page that shows the control's four flags as check boxes. Data exchange moves the values
 * between the control's properties, the page's members and the boxes. A click takes a shorter way:
 * OnCommand finds the handler, which reads the box and calls the control's setter directly. The
 * factory creates the page and maintains its registration.
 */
#include "demo_ppg.h"

#include "afx_registration.h"
#include "control_module.h"
#include "demo_ctrl.h"
#include "demo_ids.h"

namespace {

struct CommandEntry {
    int id;
    void (CdemoPropPage::*handler)();
};

// Being static, it is constructed as the library loads and hands the class identity, creator and
// ProgID to its base.
CdemoPropPage::CdemoPropPageFactory pageFactory;

} // namespace

CdemoPropPage::CdemoPropPageFactory::CdemoPropPageFactory()
    : COleObjectFactory(CLSID_demoPropPage, com::CreateInstanceOf<CdemoPropPage>, kDemoPropPageProgId)
{}

BOOL CdemoPropPage::CdemoPropPageFactory::UpdateRegistry(BOOL registering)
{
    if (!registering)
        return AfxOleUnregisterClass(GetClassID(), GetProgID());
    return AfxOleRegisterPropertyPageClass(AfxGetInstanceHandle(), GetClassID(), IDS_DEMO_PPG, afxRegApartmentThreading,
                                           GetProgID());
}

CdemoPropPage::CdemoPropPage() : COlePropertyPage(IDD_PROPPAGE_DEMO, IDS_DEMO_PPG_CAPTION)
{
    // A click has already reached the control, so it should not enable the frame's Apply button.
    for (int id : {IDC_CHECK_FLAG1, IDC_CHECK_FLAG2, IDC_CHECK_FLAG3, IDC_CHECK_VERTICAL})
        IgnoreApply(id);
}

void CdemoPropPage::DoDataExchange(CDataExchange* dx)
{
    // For each box DDP must come before DDX: when loading, it fetches the property into the member
    // that DDX then shows. When saving, the property writes wait for DDP_PostProcessing, which
    // therefore stands last.
    DDP_Check(dx, IDC_CHECK_FLAG1, m_flag1visable, "Flag1visable");
    DDX_Check(dx, IDC_CHECK_FLAG1, m_flag1visable);
    DDP_Check(dx, IDC_CHECK_FLAG2, m_flag2visable, "Flag2visable");
    DDX_Check(dx, IDC_CHECK_FLAG2, m_flag2visable);
    DDP_Check(dx, IDC_CHECK_FLAG3, m_flag3visable, "Flag3visable");
    DDX_Check(dx, IDC_CHECK_FLAG3, m_flag3visable);
    DDP_Check(dx, IDC_CHECK_VERTICAL, m_vertical, "R58vertical");
    DDX_Check(dx, IDC_CHECK_VERTICAL, m_vertical);
    DDP_PostProcessing(dx);
}

BOOL CdemoPropPage::OnCommand(int id, UINT notifyCode)
{
    static const CommandEntry commands[] = {
        {IDC_CHECK_FLAG1, &CdemoPropPage::OnCheckFlag1},
        {IDC_CHECK_FLAG2, &CdemoPropPage::OnCheckFlag2},
        {IDC_CHECK_FLAG3, &CdemoPropPage::OnCheckFlag3},
        {IDC_CHECK_VERTICAL, &CdemoPropPage::OnCheckVertical},
    };
    // Other notifications, such as a focus change, are left unhandled.
    if (notifyCode != BN_CLICKED)
        return FALSE;
    for (const CommandEntry& command : commands) {
        if (command.id == id) {
            (this->*command.handler)();
            return TRUE;
        }
    }
    return FALSE;
}

void CdemoPropPage::OnCheckFlag1()
{
    m_flag1visable = IsDlgButtonChecked(IDC_CHECK_FLAG1);
    // Without a control the page's member still follows the box.
    if (CdemoCtrl* control = GetControl())
        control->Flag1visable(m_flag1visable);
}

void CdemoPropPage::OnCheckFlag2()
{
    m_flag2visable = IsDlgButtonChecked(IDC_CHECK_FLAG2);
    if (CdemoCtrl* control = GetControl())
        control->Flag2visable(m_flag2visable);
}

void CdemoPropPage::OnCheckFlag3()
{
    m_flag3visable = IsDlgButtonChecked(IDC_CHECK_FLAG3);
    if (CdemoCtrl* control = GetControl())
        control->Flag3visable(m_flag3visable);
}

void CdemoPropPage::OnCheckVertical()
{
    m_vertical = IsDlgButtonChecked(IDC_CHECK_VERTICAL);
    if (CdemoCtrl* control = GetControl())
        control->OnR58verticalChanged(m_vertical);
}

IDispatch* CdemoPropPage::FirstObjectDispatch()
{
    ULONG count = 0;
    IDispatch** objects = GetObjectArray(&count);
    // With several objects selected, a click changes the first one only.
    return count > 0 ? objects[0] : nullptr;
}

CdemoCtrl* CdemoPropPage::GetControl()
{
    // The cast gives null for a control of another class, which the click handlers test for.
    return dynamic_cast<CdemoCtrl*>(COleControl::FromIDispatch(FirstObjectDispatch()));
}
