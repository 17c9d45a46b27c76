#ifndef KVR_PLATFORM_COM_CLASS_FACTORY_H
#define KVR_PLATFORM_COM_CLASS_FACTORY_H

// The class object of a COM class: it makes instances and can keep its
// server loaded.

#include "com/unknown.h"

extern const IID IID_IClassFactory;

class IClassFactory : public IUnknown {
public:
    static const IID& Iid() { return IID_IClassFactory; }
    static bool Implements(REFIID iid) { return iid == IID_IClassFactory || IUnknown::Implements(iid); }

    // outer is the controlling object of an aggregate; the layer's classes
    // answer CLASS_E_NOAGGREGATION for anything but null.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    // TRUE keeps the server loaded until a matching FALSE; a FALSE without
    // one answers E_UNEXPECTED.
    virtual HRESULT LockServer(BOOL lock) = 0;
};

#endif
