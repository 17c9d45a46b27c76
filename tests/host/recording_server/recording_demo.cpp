// A stand-in for the ADI control under its class identifier that records
// what its container does to it, for the host's protocol tests.
#include "com/com.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

const CLSID kDemoClsid = {0x42DB1F3D, 0x461B, 0x48CF, {0x84, 0x34, 0xB5, 0x73, 0xD2, 0xA5, 0x3F, 0x61}};
const IID kDemoEvents = {0xDC428844, 0x85EC, 0x4CD3, {0xB1, 0x3E, 0x60, 0xA0, 0x7E, 0xF3, 0xE9, 0x57}};

// The log belongs to the module and not to one control, so entries such as "Destroyed" can still
// be read once the object is gone. It grows until RecordingDemoClear empties it.
std::vector<std::string> calls;
// Backs the pointer that RecordingDemoCalls returns, so that text holds only until the next call
// of that function.
std::string joinedCalls;
DISPID failingId = 0; // a member whose calls fail, 0 for none

// Puts the type before the value so that a test can tell equal numbers apart: 3 reads "I2 3" as a
// VT_I2 and "I4 3" as a VT_I4.
std::string Describe(const VARIANT& v)
{
    std::ostringstream out;
    out.precision(12);
    switch (v.vt) {
    case VT_R8: out << "R8 " << v.dblVal; break;
    // The pointer is followed while the call runs, so the log keeps the value of that moment,
    // whatever the container stores there later.
    case VT_R8 | VT_BYREF: out << "R8|BYREF " << *v.pdblVal; break;
    case VT_I2: out << "I2 " << v.iVal; break;
    case VT_I4: out << "I4 " << v.lVal; break;
    // Other types give only their number; a VT_BSTR argument reads "vt 8".
    default: out << "vt " << v.vt; break;
    }
    return out.str();
}

class RecordingDemo;
// The control created last, not owned. It is null before the first one and after that last one is
// destroyed.
RecordingDemo* latest = nullptr;

class RecordingDemo
    : public com::Object<IDispatch, IOleObject, IOleInPlaceObject, IPersistStreamInit, IConnectionPointContainer> {
public:
    RecordingDemo() : events(*this, kDemoEvents) { latest = this; }
    ~RecordingDemo() override
    {
        // An older control may be destroyed after a newer one was made, and the pointer must then
        // stay on the newer one.
        if (latest == this)
            latest = nullptr;
        calls.push_back("Destroyed");
    }

    void FireDblClick() { events.Fire(DISPID_DBLCLICK); }

    // IDispatch
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, const OLECHAR* const*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Logs the call before choosing its result, so calls of the failing member show up too. Member
    // 7 called with flags 1 and the arguments 1 (VT_I2) and 2.5 (VT_R8) reads "Invoke 7 flags 1
    // [I2 1, R8 2.5]".
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        std::ostringstream line;
        line << "Invoke " << id << " flags " << flags << " [";
        // DISPPARAMS stores arguments last first, so walking down from cArgs gives them in calling
        // order. The index is i - 1 because an unsigned i could not go below zero to end the loop.
        // Null params log as "[]".
        for (UINT i = params ? params->cArgs : 0; i > 0; --i)
            line << (i == params->cArgs ? "" : ", ") << Describe(params->rgvarg[i - 1]);
        line << "]";
        calls.push_back(line.str());
        // The caller gets an empty variant even when the call is about to fail.
        if (result)
            VariantInit(result);
        return id == failingId ? DISP_E_MEMBERNOTFOUND : S_OK;
    }

    // IOleObject
    HRESULT SetClientSite(IOleClientSite* newSite) override
    {
        calls.push_back(newSite ? "SetClientSite" : "SetClientSite null");
        site = com::Ptr<IOleClientSite>(newSite);
        return S_OK;
    }
    HRESULT GetClientSite(IOleClientSite** out) override
    {
        *out = site.Get();
        // By the COM rule for returned interfaces, the caller owns a reference of its own and
        // releases it.
        if (*out)
            (*out)->AddRef();
        return S_OK;
    }
    HRESULT Close(DWORD) override
    {
        calls.push_back("Close");
        return S_OK;
    }
    HRESULT DoVerb(LONG verb, IOleClientSite*, LONG, HWND parent, const RECT* r) override
    {
        std::ostringstream line;
        line << "DoVerb " << verb << (parent ? " parent" : " no parent") << " " << r->left << "," << r->top << ","
             << r->right << "," << r->bottom;
        calls.push_back(line.str());
        return S_OK;
    }
    HRESULT SetExtent(DWORD, const SIZEL* size) override
    {
        calls.push_back("SetExtent " + std::to_string(size->cx) + "x" + std::to_string(size->cy));
        return S_OK;
    }
    // Extents are in hundredths of a millimetre: at 96 pixels per inch, 7646 * 96 / 2540 is 289
    // and 8281 * 96 / 2540 is 313 pixels, rounded.
    HRESULT GetExtent(DWORD, SIZEL* size) override
    {
        *size = {7646, 8281};
        return S_OK;
    }
    HRESULT GetMiscStatus(DWORD, DWORD* status) override
    {
        *status = 0x20191;
        return S_OK;
    }

    // IOleInPlaceObject
    HRESULT GetWindow(HWND* window) override
    {
        *window = nullptr;
        // This control has no window at any time, so the answer is the same before and after
        // DoVerb.
        return E_FAIL;
    }
    HRESULT InPlaceDeactivate() override { return S_OK; }
    HRESULT SetObjectRects(const RECT*, const RECT*) override { return S_OK; }

    // IPersistStreamInit
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = kDemoClsid;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    // Logs the stream's bytes in hexadecimal: 0x01 0xff reads "Load 01 ff", and a stream without
    // bytes plain "Load".
    HRESULT Load(IStream* stream) override
    {
        std::vector<uint8_t> bytes;
        com::ReadStreamContents(stream, &bytes);
        std::ostringstream line;
        line << "Load";
        for (uint8_t b : bytes) {
            // A space, two digits and the terminating null fill the four characters exactly.
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", b);
            line << hex;
        }
        calls.push_back(line.str());
        return S_OK;
    }
    HRESULT Save(IStream*, BOOL) override { return E_NOTIMPL; }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override
    {
        size->QuadPart = 20;
        return S_OK;
    }
    HRESULT InitNew() override
    {
        calls.push_back("InitNew");
        return S_OK;
    }

    // IConnectionPointContainer
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        return com::FindConnectionPoint({&events}, iid, point);
    }

private:
    com::EventConnectionPoint events;
    com::Ptr<IOleClientSite> site;
};

com::ClassInfo DemoClass()
{
    com::ClassInfo info;
    info.clsid = kDemoClsid;
    info.progId = "DEMO.demoCtrl.1";
    info.typeName = "Recording demo";
    info.control = true;
    return info;
}

com::ClassFactory factory(DemoClass(), com::CreateInstanceOf<RecordingDemo>);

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
    return com::RegisterServer(nullptr);
}

KVR_COM_EXPORT HRESULT DllUnregisterServer()
{
    return com::UnregisterServer(nullptr);
}

// What the container did, a call a line.
KVR_COM_EXPORT const char* RecordingDemoCalls()
{
    joinedCalls.clear();
    for (const std::string& call : calls)
        joinedCalls += call + "\n";
    return joinedCalls.c_str();
}

KVR_COM_EXPORT void RecordingDemoClear()
{
    // joinedCalls stays as it is, so text fetched before the clear can still be read.
    calls.clear();
    failingId = 0;
}

// Makes every later call of member id fail.
KVR_COM_EXPORT void RecordingDemoFailOn(DISPID id)
{
    // Holds for Invoke only, until another id replaces it or RecordingDemoClear resets it.
    failingId = id;
}

// Fires DblClick from the live control; false without one.
KVR_COM_EXPORT bool RecordingDemoFireDblClick()
{
    if (!latest)
        return false;
    latest->FireDblClick();
    return true;
}
