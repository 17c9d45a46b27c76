/*
 * Creates and registers the second property page, whose dialog shows fixed text and exchanges no
 * values with the control.
 */
#include "my_property.h"

#include "afx_registration.h"
#include "control_module.h"
#include "demo_ids.h"

namespace {

// Constructed as the library loads, which makes the page's class known to the factory base.
CMyProperty::CMyPropertyFactory pageFactory;

} // namespace

CMyProperty::CMyPropertyFactory::CMyPropertyFactory()
    : COleObjectFactory(CLSID_MyProperty, com::CreateInstanceOf<CMyProperty>, kMyPropertyProgId)
{}

BOOL CMyProperty::CMyPropertyFactory::UpdateRegistry(BOOL registering)
{
    if (!registering)
        return AfxOleUnregisterClass(GetClassID(), GetProgID());
    return AfxOleRegisterPropertyPageClass(AfxGetInstanceHandle(), GetClassID(), IDS_MYPROPERTY,
                                           afxRegApartmentThreading, GetProgID());
}

CMyProperty::CMyProperty() : COlePropertyPage(IDD_MYPROPERTY, IDS_MYPROPERTY_CAPTION) {}

void CMyProperty::DoDataExchange(CDataExchange* dx)
{
    // No fields are bound, so only the closing step remains.
    DDP_PostProcessing(dx);
}
