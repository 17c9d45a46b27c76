#ifndef KVR_PLATFORM_COM_ACTIVATION_H
#define KVR_PLATFORM_COM_ACTIVATION_H

// Creating objects of registered classes. A class is found in the registry
// (HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32, whose default value is
// the absolute path of its server library); the library is loaded once and
// asked for the class object (DllGetClassObject). Classes that the calling
// binary serves itself (its own class factories) are answered without the
// registry. One thread (a single-threaded apartment) uses the layer;
// CoInitialize is not required.

#include "com/unknown.h"

#include <string>

enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_ALL = 0x17,
};

// S_OK for the first call, S_FALSE for later ones; reserved is null.
HRESULT CoInitialize(void* reserved);
// Ends one CoInitialize; the last frees the unused server libraries.
void CoUninitialize();

// The class object of clsid as interface iid. Errors: REGDB_E_CLASSNOTREG
// (the class is not registered, or not as an in-process server),
// E_ACCESSDENIED (a relative library path), CO_E_DLLNOTFOUND (the library
// does not load), CO_E_ERRORINDLL (it lacks DllGetClassObject), and what the
// library answers, such as CLASS_E_CLASSNOTAVAILABLE.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object);

// A new instance of clsid as interface iid, through its class factory.
// CLASS_E_NOAGGREGATION for a non-null outer.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// Unloads each loaded server library whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

// ProgID and class identifier of a registered class. CLSIDFromProgID answers
// CO_E_CLASSSTRING for an unknown ProgID, ProgIDFromCLSID
// REGDB_E_CLASSNOTREG for a class without one.
HRESULT CLSIDFromProgID(const char* progId, CLSID* clsid);
HRESULT ProgIDFromCLSID(REFCLSID clsid, std::string* progId);

#endif
