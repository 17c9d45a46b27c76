#ifndef KVR_PLATFORM_COM_LIBRARY_LOADER_H
#define KVR_PLATFORM_COM_LIBRARY_LOADER_H

// Loading of server libraries. Only absolute paths are loaded, so that what
// runs never depends on the current directory or the library search path.

#include "com/hresult.h"

#include <string>

namespace com {

// dlopen of the library; E_ACCESSDENIED for a path that is not absolute,
// CO_E_DLLNOTFOUND for a library that cannot be loaded (both with a
// message). The caller closes the handle with dlclose.
HRESULT OpenServerLibrary(const std::string& path, void** handle);

void* FindExportAddress(void* handle, const char* name);

// The export of that name as a function of type Function, or null.
template <class Function>
Function FindServerExport(void* handle, const char* name)
{
    return reinterpret_cast<Function>(FindExportAddress(handle, name));
}

} // namespace com

#endif
