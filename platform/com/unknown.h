#ifndef KVR_PLATFORM_COM_UNKNOWN_H
#define KVR_PLATFORM_COM_UNKNOWN_H

// The root interface. Every interface of the layer is an abstract class whose
// methods are pure virtual; it names its identifier (Iid) and answers whether
// a requested identifier is its own or one of its bases' (Implements), which
// com::Object uses to answer QueryInterface.

#include "com/guid.h"
#include "com/hresult.h"

extern const IID IID_IUnknown;

class IUnknown {
public:
    static const IID& Iid() { return IID_IUnknown; }
    static bool Implements(REFIID iid) { return iid == IID_IUnknown; }

    // Answers S_OK and a referenced pointer in *object, or E_NOINTERFACE and
    // null; E_POINTER when object is null.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

namespace com {

// QueryInterface of an object that answers one interface I and its bases.
template <class I>
HRESULT QueryOneInterface(I* self, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = I::Implements(iid) ? self : nullptr;
    if (!*object)
        return E_NOINTERFACE;
    self->AddRef();
    return S_OK;
}

} // namespace com

#endif
