// The exports of the demo server library.

#include "demo_app.h"
#include "demo_resources.h"
#include "object_factory.h"

#include "com/server_module.h"

// This and the next three are the entry points COM and registration tools look up by name; each
// hands its result back unchanged.
KVR_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return AfxDllGetClassObject(clsid, iid, object);
}

KVR_COM_EXPORT HRESULT DllCanUnloadNow()
{
    return AfxDllCanUnloadNow();
}

KVR_COM_EXPORT HRESULT DllRegisterServer()
{
    return DemoRegisterServer();
}

KVR_COM_EXPORT HRESULT DllUnregisterServer()
{
    return DemoUnregisterServer();
}

// Returns the same text the server's resources carry.
KVR_COM_EXPORT const char* DllGetTypeLibText()
{
    return DemoTypeLibraryText();
}
