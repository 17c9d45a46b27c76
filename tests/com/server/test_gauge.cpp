/*
 * Implements the small control that the server tests create and drive. Automation calls pass
 * through one static table to static handlers, and those that change the level do so through
 * SetLevel, which marks the object dirty and tells the listeners. Streams carry a version and the
 * level. For embedding, the gauge keeps its client site and, while active in place, an in-place
 * site; whether that second pointer is set is the whole activation state.
 */
#include "test_gauge.h"

#include "test_gauge_ids.h"

TestGauge::TestGauge() : events(*this, kTestGaugeEventsIid), propertyNotices(*this)
{
    com::Ptr<ITypeLib> library;
    com::Ptr<ITypeInfo> info;
    if (SUCCEEDED(com::LoadTypeLibFromText(DllGetTypeLibText(), library.Out())) &&
        SUCCEEDED(library->GetTypeInfoOfGuid(kTestGaugeDispatchIid, info.Out())))
        SetTypeInfo(info.Get());
}

const com::DispatchTable<TestGauge>& TestGauge::DispatchMap()
{
    // Built on the first call and shared by all gauges, so the handlers receive their gauge as a
    // parameter. Level has two rows under one identifier, told apart by kind. The declared types
    // are what the handlers read, so row and handler must change together.
    static const com::DispatchTable<TestGauge> table = {
        {"Level", kLevelId, com::MemberKind::PropertyGet, {}, VT_R8, &TestGauge::GetLevel},
        {"Level", kLevelId, com::MemberKind::PropertyPut, {{VT_R8, "value"}}, VT_EMPTY, &TestGauge::PutLevel},
        {"Adjust",
         kAdjustId,
         com::MemberKind::Method,
         {{VT_R8, "delta"}, {VT_R8, "factor"}},
         VT_EMPTY,
         &TestGauge::Adjust},
        {"Ring", kRingId, com::MemberKind::Method, {{VT_I2, "times"}}, VT_I4, &TestGauge::Ring},
    };
    return table;
}

HRESULT TestGauge::GetLevel(TestGauge& gauge, com::DispatchCall& call)
{
    call.SetResult(com::MakeR8(gauge.level));
    return S_OK;
}

HRESULT TestGauge::PutLevel(TestGauge& gauge, com::DispatchCall& call)
{
    gauge.SetLevel(call.Double(0));
    return S_OK;
}

HRESULT TestGauge::Adjust(TestGauge& gauge, com::DispatchCall& call)
{
    // The level is computed in full first, so one call sends one notice.
    gauge.SetLevel((gauge.level + call.Double(0)) * call.Double(1));
    return S_OK;
}

HRESULT TestGauge::Ring(TestGauge& gauge, com::DispatchCall& call)
{
    if (call.Short(0) < 0)
        return call.Raise("Ring needs a count of 0 or more");
    // The count is raised before each event, so the first ring reports 1. The result is the
    // gauge's running total, not this call's share: 2 rings and then 1 answer 3. A count of 0
    // fires nothing.
    for (SHORT i = 0; i < call.Short(0); ++i) {
        ++gauge.rings;
        gauge.events.Fire(kRangId, {com::MakeI4(gauge.rings)});
    }
    call.SetResult(com::MakeI4(gauge.rings));
    return S_OK;
}

void TestGauge::SetLevel(double value)
{
    level = value;
    dirty = true;
    // Sent last, so a listener that reads the level back sees the new value. Setting an equal
    // value is noticed too.
    propertyNotices.NotifyChanged(kLevelId);
}

HRESULT TestGauge::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    return com::FindConnectionPoint({&events, &propertyNotices}, iid, point);
}

HRESULT TestGauge::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = kTestGaugeClsid;
    return S_OK;
}

HRESULT TestGauge::IsDirty()
{
    return dirty ? S_OK : S_FALSE;
}

HRESULT TestGauge::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    com::StreamReader reader(stream);
    uint32_t version = reader.U32();
    double stored = reader.F64();
    // Both fields go to locals and are checked before the gauge is touched, so a short or foreign
    // record leaves level and dirty flag as they were.
    if (FAILED(reader.Status()))
        return reader.Status();
    if (version != kTestGaugeRecordVersion)
        return E_FAIL;
    level = stored;
    dirty = false;
    return S_OK;
}

HRESULT TestGauge::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_POINTER;
    com::StreamWriter writer(stream);
    writer.U32(kTestGaugeRecordVersion);
    writer.F64(level);
    // A failed write, or a copy saved without clearDirty, leaves the gauge dirty.
    if (SUCCEEDED(writer.Status()) && clearDirty)
        dirty = false;
    return writer.Status();
}

HRESULT TestGauge::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    size->QuadPart = kTestGaugeRecordSize;
    return S_OK;
}

HRESULT TestGauge::InitNew()
{
    level = 0.0;
    dirty = false;
    return S_OK;
}

HRESULT TestGauge::SetClientSite(IOleClientSite* site)
{
    clientSite = com::Ptr<IOleClientSite>(site);
    return S_OK;
}

HRESULT TestGauge::GetClientSite(IOleClientSite** site)
{
    if (!site)
        return E_POINTER;
    *site = com::Ptr<IOleClientSite>(clientSite).Detach();
    return S_OK;
}

HRESULT TestGauge::Close(DWORD)
{
    return InPlaceDeactivate();
}

HRESULT TestGauge::DoVerb(LONG verb, IOleClientSite* activeSite, LONG, HWND, const RECT*)
{
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    // The site passed with the verb wins; the client site set earlier is the fallback.
    case OLEIVERB_INPLACEACTIVATE: return ActivateInPlace(activeSite ? activeSite : clientSite.Get());
    case OLEIVERB_HIDE: return InPlaceDeactivate();
    default: return OLEOBJ_E_INVALIDVERB;
    }
}

HRESULT TestGauge::ActivateInPlace(IOleClientSite* activeSite)
{
    if (inPlaceSite)
        return S_OK;
    if (!activeSite)
        return E_UNEXPECTED;
    com::Ptr<IOleInPlaceSite> site;
    HRESULT hr = site.QueryFrom(activeSite);
    if (FAILED(hr))
        return hr;
    // S_FALSE means no but counts as success, so SUCCEEDED would not do here.
    if (site->CanInPlaceActivate() != S_OK)
        return E_FAIL;
    RECT clip;
    if (FAILED(hr = site->GetWindow(&parentWindow)) || FAILED(hr = site->GetWindowContext(&placement, &clip)))
        return hr;
    site->OnInPlaceActivate();
    // Set last, so that a failure on the way leaves the gauge inactive.
    inPlaceSite = site;
    return S_OK;
}

HRESULT TestGauge::SetExtent(DWORD aspect, const SIZEL* size)
{
    if (!size)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return E_INVALIDARG;
    extent = *size;
    return S_OK;
}

HRESULT TestGauge::GetExtent(DWORD aspect, SIZEL* size)
{
    if (!size)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return E_INVALIDARG;
    *size = extent;
    return S_OK;
}

HRESULT TestGauge::GetMiscStatus(DWORD, DWORD* status)
{
    if (!status)
        return E_POINTER;
    *status = kTestGaugeMiscStatus;
    return S_OK;
}

// The gauge has no window of its own; it answers the one it was placed in.
HRESULT TestGauge::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = inPlaceSite ? parentWindow : nullptr;
    return inPlaceSite ? S_OK : E_FAIL;
}

HRESULT TestGauge::InPlaceDeactivate()
{
    if (!inPlaceSite)
        return S_OK;
    // The local reference keeps the site alive for the callback. The member is cleared first, so a
    // nested call finds the gauge inactive and does not notify twice.
    com::Ptr<IOleInPlaceSite> site = inPlaceSite;
    inPlaceSite.Reset();
    parentWindow = nullptr;
    site->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT TestGauge::SetObjectRects(const RECT* position, const RECT*)
{
    if (!position)
        return E_POINTER;
    placement = *position;
    return S_OK;
}
