#ifndef KVR_PLATFORM_COM_REGISTRATION_H
#define KVR_PLATFORM_COM_REGISTRATION_H

// Registration of a server's classes and type library. A class registered
// by RegisterInprocClass has, under HKEY_CLASSES_ROOT:
//
//   CLSID\{clsid}                   @ = type name
//     InprocServer32                @ = absolute library path, ThreadingModel
//     ProgID                        @ = ProgID                  (with a ProgID)
//     Control                       (a key of its own)           (controls)
//     MiscStatus                    @ = misc status, decimal     (when not 0)
//     TypeLib                       @ = {libid}                  (with a library)
//     Version                       @ = major.minor              (with a library)
//     ToolboxBitmap32               @ = "library path, id"       (with a bitmap)
//   <ProgID>                        @ = type name
//     CLSID                         @ = {clsid}

#include "com/guid.h"

#include <string>

namespace com {

struct ClassInfo {
    CLSID clsid = GUID_NULL;
    std::string progId; // empty: none
    std::string typeName;
    std::string threadingModel = "Apartment";
    bool control = false;
    DWORD miscStatus = 0;
    GUID typeLib = GUID_NULL; // GUID_NULL: none
    WORD typeLibMajor = 0;
    WORD typeLibMinor = 0;
    int toolboxBitmap = 0; // 0: none
};

// Writes the class's keys, replacing an earlier registration of it.
// E_INVALIDARG (with a message) for a relative library path or a ProgID that
// cannot be a key name.
HRESULT RegisterInprocClass(const ClassInfo& info, const std::string& libraryPath);
// Removes the class's keys, and its ProgID's keys when they name this class.
HRESULT UnregisterInprocClass(const ClassInfo& info);

// The bodies of a server's DllRegisterServer and DllUnregisterServer: first
// the type library given as text (none when null) is registered for this
// server library or removed, then every class factory of the module updates
// the registry (ClassFactory::UpdateRegistryAll). Answers S_OK,
// SELFREG_E_TYPELIB when the type-library step fails (and then no class is
// touched) or SELFREG_E_CLASS when a class fails.
HRESULT RegisterServer(const char* typeLibText);
HRESULT UnregisterServer(const char* typeLibText);

} // namespace com

#endif
