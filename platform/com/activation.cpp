/*
 * Finds the server of a class, gets its class object and creates instances through it.
 * CoCreateInstance goes through CoGetClassObject, which asks the calling binary's own factories
 * first and turns to the registry and a server library only when they do not know the class.
 * Loaded libraries stay in one list, filled by LoadServer and pruned by CoFreeUnusedLibraries. The
 * list and the initialisation count have no lock and rely on the layer's single-thread rule.
 */
#include "com/activation.h"

#include "com/class_factory.h"
#include "com/error.h"
#include "com/factory.h"
#include "com/library_loader.h"
#include "com/ptr.h"
#include "com/registry.h"
#include "com/server_module.h"

#include <dlfcn.h>
#include <vector>

namespace {

struct LoadedServer {
    std::string path;
    void* handle;
    com::DllGetClassObjectFunction getClassObject;
    com::DllCanUnloadNowFunction canUnloadNow; // null: never unloaded
};

// Built on first use, so it is ready even when a static initialiser in another source file
// activates a class.
std::vector<LoadedServer>& LoadedServers()
{
    static std::vector<LoadedServer> servers;
    return servers;
}

int initializeCount = 0;

std::string ClassKey(REFCLSID clsid)
{
    return std::string(com::kClassesRoot) + "\\CLSID\\" + com::GuidToString(clsid);
}

HRESULT ServerPathOf(REFCLSID clsid, std::string* path)
{
    com::Registry registry;
    HRESULT hr = registry.Open();
    if (FAILED(hr))
        return hr;
    // Whichever part is absent, the class key, its subkey or the value, the caller gets the same
    // not-registered code.
    if (FAILED(registry.GetString(ClassKey(clsid) + "\\InprocServer32", "", path)))
        return com::Fail(REGDB_E_CLASSNOTREG, "class %s is not registered as an in-process server",
                         com::GuidToString(clsid).c_str());
    return S_OK;
}

HRESULT LoadServer(const std::string& path, const LoadedServer** server)
{
    // Paths are compared as text, so two spellings of one file make two entries, each with its own
    // handle.
    for (const LoadedServer& loaded : LoadedServers()) {
        if (loaded.path == path) {
            *server = &loaded;
            return S_OK;
        }
    }
    void* handle = nullptr;
    HRESULT hr = com::OpenServerLibrary(path, &handle);
    if (FAILED(hr))
        return hr;
    LoadedServer loaded{path, handle,
                        com::FindServerExport<com::DllGetClassObjectFunction>(handle, "DllGetClassObject"),
                        com::FindServerExport<com::DllCanUnloadNowFunction>(handle, "DllCanUnloadNow")};
    // DllGetClassObject is required and DllCanUnloadNow is not. The library is closed again here,
    // so that listed entries all have a class object function.
    if (!loaded.getClassObject) {
        dlclose(handle);
        return com::Fail(CO_E_ERRORINDLL, "the library %s does not export DllGetClassObject", path.c_str());
    }
    // The answer points into the vector and holds only until the list next grows or shrinks.
    LoadedServers().push_back(loaded);
    *server = &LoadedServers().back();
    return S_OK;
}

} // namespace

HRESULT CoInitialize(void*)
{
    // An S_FALSE answer counts too and needs its own CoUninitialize. After two calls, the first
    // CoUninitialize takes the count from 2 to 1 and frees nothing; the second reaches 0 and
    // frees. Further ones are ignored.
    return initializeCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (initializeCount > 0 && --initializeCount == 0)
        CoFreeUnusedLibraries();
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (reserved)
        return E_INVALIDARG;
    // One matching bit is enough: CLSCTX_ALL (0x17) contains 0x1 and passes, CLSCTX_LOCAL_SERVER
    // (0x4) does not.
    if (!(context & CLSCTX_INPROC_SERVER))
        return com::Fail(REGDB_E_CLASSNOTREG, "class %s: only in-process servers are supported",
                         com::GuidToString(clsid).c_str());
    HRESULT hr = com::ClassFactory::GetClassObject(clsid, iid, object);
    // Only this code means that the binary does not serve the class. Any other answer, success or
    // failure, is final and the registry is not consulted.
    if (hr != CLASS_E_CLASSNOTAVAILABLE)
        return hr;
    std::string path;
    const LoadedServer* server = nullptr;
    if (FAILED(hr = ServerPathOf(clsid, &path)) || FAILED(hr = LoadServer(path, &server)))
        return hr;
    // Copied out before the call: the server may activate another class in turn, which can grow
    // the list and move the entry.
    com::DllGetClassObjectFunction getClassObject = server->getClassObject;
    hr = getClassObject(clsid, iid, object);
    if (FAILED(hr))
        *object = nullptr;
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    com::Ptr<IClassFactory> factory;
    void* classObject = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, &classObject);
    if (FAILED(hr))
        return hr;
    // The class object arrives with a reference that this function must give up; the smart pointer
    // does so on each way out.
    factory = com::Ptr<IClassFactory>::Adopt(static_cast<IClassFactory*>(classObject));
    hr = factory->CreateInstance(outer, iid, object);
    if (FAILED(hr))
        *object = nullptr;
    return hr;
}

void CoFreeUnusedLibraries()
{
    std::vector<LoadedServer>& servers = LoadedServers();
    for (auto server = servers.begin(); server != servers.end();) {
        // The entry is erased together with the close, because its function pointers lead into the
        // unmapped library; a later request loads it afresh. erase answers the next entry, so the
        // iterator advances only in the other branch.
        if (server->canUnloadNow && server->canUnloadNow() == S_OK) {
            dlclose(server->handle);
            server = servers.erase(server);
        } else {
            ++server;
        }
    }
}

HRESULT CLSIDFromProgID(const char* progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_POINTER;
    com::Registry registry;
    HRESULT hr = registry.Open();
    if (FAILED(hr))
        return hr;
    std::string text;
    std::string key = std::string(com::kClassesRoot) + "\\" + progId + "\\CLSID";
    // A missing ProgID and a stored identifier that does not parse give the same error.
    if (FAILED(registry.GetString(key, "", &text)) || FAILED(com::GuidFromString(text.c_str(), clsid)))
        return com::Fail(CO_E_CLASSSTRING, "no class is registered for the ProgID \"%s\"", progId);
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, std::string* progId)
{
    if (!progId)
        return E_POINTER;
    com::Registry registry;
    HRESULT hr = registry.Open();
    if (FAILED(hr))
        return hr;
    if (FAILED(registry.GetString(ClassKey(clsid) + "\\ProgID", "", progId)))
        return REGDB_E_CLASSNOTREG;
    return S_OK;
}
