#include "object_factory.h"

#include "control_module.h"

#include "com/server_module.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<COleObjectFactory*>& Factories()
{
    // Built on first use, so static factories in different source files can join whatever order
    // they are constructed in.
    static std::vector<COleObjectFactory*> factories;
    return factories;
}

com::ClassInfo PlainClass(REFCLSID clsid, const char* progId)
{
    com::ClassInfo info;
    info.clsid = clsid;
    info.progId = progId ? progId : "";
    return info;
}

} // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, com::CreateFunction create, const char* progId)
    : classFactory(*this, PlainClass(clsid, progId), create)
{
    Factories().push_back(this);
}

COleObjectFactory::~COleObjectFactory()
{
    std::vector<COleObjectFactory*>& factories = Factories();
    factories.erase(std::remove(factories.begin(), factories.end(), this), factories.end());
}

const char* COleObjectFactory::GetProgID() const
{
    const std::string& progId = classFactory.Info().progId;
    return progId.empty() ? nullptr : progId.c_str();
}

BOOL COleObjectFactory::UpdateRegistry(BOOL registering)
{
    // The qualified name picks the layer's step directly. A virtual call would reach
    // ClassObject::UpdateRegistry, which calls this method again without end.
    return SUCCEEDED(classFactory.com::ClassFactory::UpdateRegistry(registering != FALSE));
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL registering)
{
    std::vector<COleObjectFactory*> factories = Factories();
    if (!registering) {
        BOOL all = TRUE;
        for (COleObjectFactory* factory : factories) {
            if (!factory->UpdateRegistry(FALSE))
                all = FALSE;
        }
        return all;
    }
    for (size_t i = 0; i < factories.size(); ++i) {
        if (factories[i]->UpdateRegistry(TRUE))
            continue;
        // Undoes the earlier registrations in reverse and leaves out the one that failed: a
        // failure at i = 2 removes 1, then 0.
        while (i-- > 0)
            factories[i]->UpdateRegistry(FALSE);
        return FALSE;
    }
    return TRUE;
}

COleObjectFactory::ClassObject::ClassObject(COleObjectFactory& owner, com::ClassInfo info, com::CreateFunction create)
    : com::ClassFactory(std::move(info), create), owner(owner)
{}

HRESULT COleObjectFactory::ClassObject::UpdateRegistry(bool registering)
{
    return owner.UpdateRegistry(registering ? TRUE : FALSE) ? S_OK : SELFREG_E_CLASS;
}

HRESULT COleObjectFactory::ClassObject::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    AfxModuleEntry();
    return com::ClassFactory::CreateInstance(outer, iid, object);
}

HRESULT AfxDllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    AfxModuleEntry();
    return com::ClassFactory::GetClassObject(clsid, iid, object);
}

HRESULT AfxDllCanUnloadNow()
{
    AfxModuleEntry();
    return com::ThisModule().CanUnloadNow();
}
