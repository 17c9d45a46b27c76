#ifndef KVR_PLATFORM_COM_OBJECT_H
#define KVR_PLATFORM_COM_OBJECT_H

// The reference counting and interface lookup of a COM object made of
// interfaces: a class derives from Object<its interfaces...> and implements
// their methods. QueryInterface answers each listed interface and its bases
// (the first listed interface serves IUnknown), then asks
// QueryExtraInterface. An object starts with no reference and deletes itself
// when the last one is released; while it lives it counts in the module
// (com/server_module.h), which keeps a server loaded.

#include "com/server_module.h"
#include "com/unknown.h"

#include <new>

namespace com {

template <class... Interfaces>
class Object : public Interfaces... {
public:
    Object() { ThisModule().ObjectCreated(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        bool found = ((Interfaces::Implements(iid) && (*object = static_cast<Interfaces*>(this), true)) || ...);
        if (!found)
            *object = QueryExtraInterface(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override
    {
        ULONG remaining = --references;
        if (remaining == 0)
            delete this;
        return remaining;
    }

protected:
    virtual ~Object() { ThisModule().ObjectDestroyed(); }

    // Another interface of this object for iid, or null. A sink of an
    // outgoing dispinterface answers that interface's identifier with its
    // IDispatch here.
    virtual void* QueryExtraInterface(REFIID) { return nullptr; }

private:
    ULONG references = 0;
};

// Makes a T and answers its interface iid.
template <class T>
HRESULT CreateInstanceOf(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    T* instance = new (std::nothrow) T();
    if (!instance)
        return E_OUTOFMEMORY;
    instance->AddRef();
    HRESULT hr = instance->QueryInterface(iid, object);
    instance->Release();
    return hr;
}

} // namespace com

#endif
