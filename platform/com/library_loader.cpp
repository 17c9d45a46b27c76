#include "com/library_loader.h"

#include "com/error.h"

#include <dlfcn.h>

namespace com {

HRESULT OpenServerLibrary(const std::string& path, void** handle)
{
    *handle = nullptr;
    if (path.empty() || path[0] != '/')
        return Fail(E_ACCESSDENIED, "refusing to load the library \"%s\": only absolute paths are loaded",
                    path.c_str());
    *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!*handle) {
        const char* reason = dlerror();
        return Fail(CO_E_DLLNOTFOUND, "cannot load the library %s: %s", path.c_str(), reason ? reason : "unknown error");
    }
    return S_OK;
}

void* FindExportAddress(void* handle, const char* name)
{
    return dlsym(handle, name);
}

} // namespace com
