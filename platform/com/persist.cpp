/*
 * Moves an object's state between its own stream methods and plain bytes through a memory stream,
 * whose reference a Ptr releases on return. The first step that fails gives the result and the
 * later ones are skipped.
 */
#include "com/persist.h"

#include "com/ptr.h"

namespace com {

HRESULT LoadFromBytes(IPersistStreamInit* object, const void* bytes, size_t size)
{
    if (!object)
        return E_POINTER;
    Ptr<IStream> stream;
    HRESULT hr = CreateMemoryStream(bytes, size, stream.Out());
    return SUCCEEDED(hr) ? object->Load(stream.Get()) : hr;
}

HRESULT SaveToBytes(IPersistStreamInit* object, std::vector<uint8_t>* bytes)
{
    if (!object || !bytes)
        return E_POINTER;
    Ptr<IStream> stream;
    HRESULT hr = CreateMemoryStream(nullptr, 0, stream.Out());
    if (SUCCEEDED(hr))
        hr = object->Save(stream.Get(), TRUE);
    return SUCCEEDED(hr) ? ReadStreamContents(stream.Get(), bytes) : hr;
}

} // namespace com
