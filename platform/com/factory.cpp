/*
 * Keeps a list of the living ClassFactory objects and walks it to answer class lookups and
 * registration. Constructors add to the list and destructors remove, so it owns none of its
 * pointers. References and server locks are counted per factory and mirrored in ThisModule(); a
 * count that falls to zero deletes nothing, as a factory's lifetime belongs to whoever defined it.
 */
#include "com/factory.h"

#include "com/server_module.h"

#include <algorithm>
#include <vector>

namespace com {
namespace {

std::vector<ClassFactory*>& Factories()
{
    // Local to the function so that it exists on first use, even for a static factory built before
    // this file's own statics.
    static std::vector<ClassFactory*> factories;
    return factories;
}

} // namespace

ClassFactory::ClassFactory(ClassInfo info, CreateFunction create) : info(std::move(info)), create(create)
{
    Factories().push_back(this);
}

ClassFactory::~ClassFactory()
{
    std::vector<ClassFactory*>& factories = Factories();
    factories.erase(std::remove(factories.begin(), factories.end(), this), factories.end());
}

HRESULT ClassFactory::UpdateRegistry(bool registering)
{
    return registering ? RegisterInprocClass(info, ThisModulePath()) : UnregisterInprocClass(info);
}

HRESULT ClassFactory::GetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (ClassFactory* factory : Factories()) {
        // With two factories for one clsid, the one built first answers.
        if (factory->info.clsid == clsid)
            return factory->QueryInterface(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ClassFactory::UpdateRegistryAll(bool registering)
{
    HRESULT first = S_OK;
    for (ClassFactory* factory : Factories()) {
        HRESULT hr = factory->UpdateRegistry(registering);
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    }
    return first;
}

HRESULT ClassFactory::QueryInterface(REFIID iid, void** object)
{
    return QueryOneInterface<IClassFactory>(this, iid, object);
}

ULONG ClassFactory::AddRef()
{
    ThisModule().Lock();
    return ++references;
}

ULONG ClassFactory::Release()
{
    // A surplus Release would wrap the unsigned count and give back a module lock this factory
    // does not hold.
    if (references == 0)
        return 0;
    ThisModule().Unlock();
    return --references;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    return create ? create(nullptr, iid, object) : E_NOTIMPL;
}

HRESULT ClassFactory::LockServer(BOOL lock)
{
    if (lock) {
        ++serverLocks;
        ThisModule().Lock();
        return S_OK;
    }
    if (serverLocks == 0)
        return E_UNEXPECTED;
    --serverLocks;
    return ThisModule().Unlock();
}

} // namespace com
