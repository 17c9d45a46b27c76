/*
 * Gives the library its COM entry points, which hand class lookup, unloading and registration on
 * to the com library. They draw on one type library text and one static class factory.
 */
#include "test_gauge.h"
#include "test_gauge_ids.h"

namespace {

// Member numbers and types here have to agree with the identifiers and the table in
// TestGauge::DispatchMap, where double is VT_R8, short VT_I2 and long VT_I4.
const char kTypeLibrary[] = R"(# The test server's type library.
library KalvorinTestLib {6E0B9A54-1C2D-4E8F-A371-5D9C0B2E4618} 1.0 control "Kalvorin test server"
dispinterface _DTestGauge {1F5D7C3B-8A29-4B60-9E4D-730AC615B892} hidden "Dispatch interface of the test gauge"
    property 1 Level double "The gauge's level"
    method 2 Adjust void double delta double factor
    method 3 Ring long short times
end
dispinterface _DTestGaugeEvents {9B2E4F61-3D7A-4C15-8F06-E15A72C39D4B} "Events of the test gauge"
    method 1 Rang void long count
end
coclass TestGauge {D3A1C0F2-5B7E-4C3A-9F1E-2B6D8A4C7E01} control "Kalvorin Test Gauge"
    default _DTestGauge
    source _DTestGaugeEvents
end
)";

com::ClassInfo GaugeClass()
{
    com::ClassInfo info;
    info.clsid = kTestGaugeClsid;
    info.progId = kTestGaugeProgId;
    info.typeName = "Kalvorin Test Gauge";
    info.control = true;
    info.miscStatus = kTestGaugeMiscStatus;
    info.typeLib = kTestGaugeLibid;
    // The same version as the 1.0 in the type library text.
    info.typeLibMajor = 1;
    info.typeLibMinor = 0;
    info.toolboxBitmap = 1;
    return info;
}

// No export names this object. Constructing it as the library loads is what lets the static
// GetClassObject find the class.
com::ClassFactory gaugeFactory(GaugeClass(), com::CreateInstanceOf<TestGauge>);

} // namespace

KVR_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return com::ClassFactory::GetClassObject(clsid, iid, object);
}

KVR_COM_EXPORT HRESULT DllCanUnloadNow()
{
    return com::ThisModule().CanUnloadNow();
}

KVR_COM_EXPORT HRESULT DllRegisterServer()
{
    return com::RegisterServer(kTypeLibrary);
}

KVR_COM_EXPORT HRESULT DllUnregisterServer()
{
    // Takes the same text as registration, so both work from the same identifiers.
    return com::UnregisterServer(kTypeLibrary);
}

KVR_COM_EXPORT const char* DllGetTypeLibText()
{
    return kTypeLibrary;
}
