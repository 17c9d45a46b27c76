/*
 * Declares one object that serves dispatch clients, event sinks, streams and containers from the
 * same few fields. Dispatch calls reach the private static handlers through DispatchMap, while the
 * other interfaces call the overrides directly. The level and the dirty flag link the dispatch
 * side to the stored record; the site pointers and the window belong to siting alone.
 */
#ifndef KVR_TESTS_COM_TEST_GAUGE_H
#define KVR_TESTS_COM_TEST_GAUGE_H

// The test server's class: one property, two methods, one event, a stored
// record, and siting in a container.

#include "com/com.h"

class TestGauge : public com::Object<com::DispatchImpl<TestGauge>, IConnectionPointContainer, IPersistStreamInit,
                                     IOleObject, IOleInPlaceObject> {
public:
    TestGauge();

    static const com::DispatchTable<TestGauge>& DispatchMap();

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
    HRESULT InitNew() override;

    HRESULT SetClientSite(IOleClientSite* site) override;
    HRESULT GetClientSite(IOleClientSite** site) override;
    HRESULT Close(DWORD saveOption) override;
    HRESULT DoVerb(LONG verb, IOleClientSite* activeSite, LONG index, HWND parent, const RECT* position) override;
    HRESULT SetExtent(DWORD aspect, const SIZEL* size) override;
    HRESULT GetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT GetMiscStatus(DWORD aspect, DWORD* status) override;

    HRESULT GetWindow(HWND* window) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT SetObjectRects(const RECT* position, const RECT* clip) override;

private:
    // Static, with the gauge passed in, so that one table of handlers can serve every instance.
    static HRESULT GetLevel(TestGauge& gauge, com::DispatchCall& call);
    static HRESULT PutLevel(TestGauge& gauge, com::DispatchCall& call);
    static HRESULT Adjust(TestGauge& gauge, com::DispatchCall& call);
    static HRESULT Ring(TestGauge& gauge, com::DispatchCall& call);

    void SetLevel(double value);
    HRESULT ActivateInPlace(IOleClientSite* activeSite);

    double level = 0.0;
    // Not part of the stored record, and Load and InitNew leave it alone.
    LONG rings = 0;
    bool dirty = false;
    // In hundredths of a millimetre, the unit OLE uses for extents: 2540 is 25.4 mm, one inch.
    SIZEL extent = {2540, 2540};
    com::EventConnectionPoint events;
    com::PropertyNotifyConnectionPoint propertyNotices;
    com::Ptr<IOleClientSite> clientSite;
    // Null while the gauge is not active in place.
    com::Ptr<IOleInPlaceSite> inPlaceSite;
    // Meaningful only while inPlaceSite is set.
    HWND parentWindow = nullptr;
    RECT placement = {0, 0, 0, 0};
};

#endif
