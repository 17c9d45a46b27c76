#include "com/library_loader.h"

#include "com/error.h"

#include <dlfcn.h>

namespace com {
namespace {

// dlerror's text without the path it starts with, when it names the library
// itself rather than one of its dependencies.
std::string LoadFailureReason(const std::string& path)
{
    const char* error = dlerror();
    std::string reason = error ? error : "unknown error";
    const std::string prefix = path + ": ";
    if (reason.compare(0, prefix.size(), prefix) == 0)
        reason.erase(0, prefix.size());
    return reason;
}

} // namespace

HRESULT OpenServerLibrary(const std::string& path, void** handle)
{
    *handle = nullptr;
    if (path.empty() || path[0] != '/')
        return Fail(E_ACCESSDENIED, "refusing to load the library \"%s\": only absolute paths are loaded",
                    path.c_str());
    *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!*handle)
        return Fail(CO_E_DLLNOTFOUND, "cannot load the library %s: %s", path.c_str(), LoadFailureReason(path).c_str());
    return S_OK;
}

void* FindExportAddress(void* handle, const char* name)
{
    return dlsym(handle, name);
}

} // namespace com
