#ifndef KVR_PLATFORM_COM_PTR_H
#define KVR_PLATFORM_COM_PTR_H

// A holder of one interface reference.

#include "com/unknown.h"

#include <utility>

namespace com {

template <class T>
class Ptr {
public:
    Ptr() = default;
    // Takes a reference of its own.
    explicit Ptr(T* pointer) : pointer(pointer)
    {
        if (pointer)
            pointer->AddRef();
    }
    Ptr(const Ptr& other) : Ptr(other.pointer) {}
    Ptr(Ptr&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
    ~Ptr() { Reset(); }

    Ptr& operator=(Ptr other) noexcept
    {
        std::swap(pointer, other.pointer);
        return *this;
    }

    // Takes over a reference that the caller owns.
    static Ptr Adopt(T* pointer)
    {
        Ptr result;
        result.pointer = pointer;
        return result;
    }

    T* Get() const { return pointer; }
    T* operator->() const { return pointer; }
    explicit operator bool() const { return pointer != nullptr; }

    // Releases the reference held and answers the slot for an output
    // parameter, whose reference the holder then owns.
    T** Out()
    {
        Reset();
        return &pointer;
    }

    // Gives up the reference without releasing it.
    T* Detach() { return std::exchange(pointer, nullptr); }

    void Reset()
    {
        if (T* old = std::exchange(pointer, nullptr))
            old->Release();
    }

    // Holds the source's T interface; the query's result.
    template <class Source>
    HRESULT QueryFrom(Source* source)
    {
        Reset();
        if (!source)
            return E_POINTER;
        void* object = nullptr;
        HRESULT hr = source->QueryInterface(T::Iid(), &object);
        if (SUCCEEDED(hr))
            pointer = static_cast<T*>(object);
        return hr;
    }

private:
    T* pointer = nullptr;
};

} // namespace com

#endif
