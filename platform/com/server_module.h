#ifndef KVR_PLATFORM_COM_SERVER_MODULE_H
#define KVR_PLATFORM_COM_SERVER_MODULE_H

// An in-process server: a shared library whose exports the layer calls.
//
//   DllGetClassObject     the class object (IClassFactory) of a class the
//                         library serves; CLASS_E_CLASSNOTAVAILABLE otherwise
//   DllCanUnloadNow       S_OK when nothing of the library is in use
//   DllRegisterServer     writes the library's type library and classes into
//   DllUnregisterServer   the registry, or removes them
//   DllGetTypeLibText     the library's type library (com/type_library.h)
//
// Each binary that links this layer has its own module object counting its
// live objects and server locks. A server links the layer statically and
// keeps its symbols to itself (-Wl,--exclude-libs,ALL), exporting only the
// functions above (KVR_COM_EXPORT).

#include "com/guid.h"
#include "com/hresult.h"

#include <string>

#define KVR_COM_EXPORT extern "C" __attribute__((visibility("default")))

KVR_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
KVR_COM_EXPORT HRESULT DllCanUnloadNow();
KVR_COM_EXPORT HRESULT DllRegisterServer();
KVR_COM_EXPORT HRESULT DllUnregisterServer();
KVR_COM_EXPORT const char* DllGetTypeLibText();

namespace com {

using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllGetTypeLibTextFunction = const char* (*)();

class Module {
public:
    void ObjectCreated() { ++objects; }
    void ObjectDestroyed() { --objects; }
    void Lock() { ++locks; }
    // E_UNEXPECTED (and nothing changed) when there is no lock to release.
    HRESULT Unlock();

    long Objects() const { return objects; }
    long Locks() const { return locks; }
    // S_OK when no object lives and no lock is held, else S_FALSE.
    HRESULT CanUnloadNow() const { return objects == 0 && locks == 0 ? S_OK : S_FALSE; }

private:
    long objects = 0;
    long locks = 0;
};

// The module of the binary this code is linked into.
Module& ThisModule();

// The absolute path of that binary (the server library, or the program);
// empty when it cannot be found.
std::string ThisModulePath();

} // namespace com

#endif
