#ifndef KVR_PLATFORM_COM_PERSIST_H
#define KVR_PLATFORM_COM_PERSIST_H

// Objects that store their state in a stream: the container keeps the record
// an object saves and hands it back to a new instance.

#include "com/stream.h"

extern const IID IID_IPersist;
extern const IID IID_IPersistStreamInit;

class IPersist : public IUnknown {
public:
    static const IID& Iid() { return IID_IPersist; }
    static bool Implements(REFIID iid) { return iid == IID_IPersist || IUnknown::Implements(iid); }

    virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

class IPersistStreamInit : public IPersist {
public:
    static const IID& Iid() { return IID_IPersistStreamInit; }
    static bool Implements(REFIID iid) { return iid == IID_IPersistStreamInit || IPersist::Implements(iid); }

    // S_OK when changed since the last save that cleared the flag, else S_FALSE.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
    // Starts the object with its default state instead of a Load.
    virtual HRESULT InitNew() = 0;
};

namespace com {

// A container's side of the stored record: the object's state loaded from
// bytes, or saved into them.
HRESULT LoadFromBytes(IPersistStreamInit* object, const void* bytes, size_t size);
HRESULT SaveToBytes(IPersistStreamInit* object, std::vector<uint8_t>* bytes);

} // namespace com

#endif
