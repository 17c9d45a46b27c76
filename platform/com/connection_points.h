#ifndef KVR_PLATFORM_COM_CONNECTION_POINTS_H
#define KVR_PLATFORM_COM_CONNECTION_POINTS_H

// Outgoing interfaces: an object offers one connection point per outgoing
// interface; a client hands a sink to a point (Advise) and gets a cookie
// with which it disconnects (Unadvise). Enumeration of points and
// connections is left out.

#include "com/dispatch.h"

extern const IID IID_IConnectionPointContainer;
extern const IID IID_IConnectionPoint;
extern const IID IID_IPropertyNotifySink;

class IConnectionPoint;

class IConnectionPointContainer : public IUnknown {
public:
    static const IID& Iid() { return IID_IConnectionPointContainer; }
    static bool Implements(REFIID iid) { return iid == IID_IConnectionPointContainer || IUnknown::Implements(iid); }

    // CONNECT_E_NOCONNECTION when the object has no point for iid.
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};

class IConnectionPoint : public IUnknown {
public:
    static const IID& Iid() { return IID_IConnectionPoint; }
    static bool Implements(REFIID iid) { return iid == IID_IConnectionPoint || IUnknown::Implements(iid); }

    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    // The sink must answer the point's interface (else
    // CONNECT_E_CANNOTCONNECT); CONNECT_E_ADVISELIMIT when the point is full.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that is not connected.
    virtual HRESULT Unadvise(DWORD cookie) = 0;
};

// The sink of property-change notices of bound properties.
class IPropertyNotifySink : public IUnknown {
public:
    static const IID& Iid() { return IID_IPropertyNotifySink; }
    static bool Implements(REFIID iid) { return iid == IID_IPropertyNotifySink || IUnknown::Implements(iid); }

    // The property has changed (DISPID_UNKNOWN: several may have).
    virtual HRESULT OnChanged(DISPID id) = 0;
    // May the property change? S_OK allows, S_FALSE refuses.
    virtual HRESULT OnRequestEdit(DISPID id) = 0;
};

#endif
