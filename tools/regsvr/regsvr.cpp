// kvr-regsvr [-u] <library>
//
// Loads the server library (by the absolute path made from the argument) and
// calls its DllRegisterServer, or with -u its DllUnregisterServer. Before it
// registers a library it checks, as registration tools do, that the
// library's version information has the entry "OLESelfRegister". Prints
// the result; exits 0 on success, 1 on failure, 2 on a usage error. What the
// library reports through the runtime's error reporter goes to standard
// error: the tool never waits on a dialog. The exports answer only a code,
// so when one fails because of the registry file itself (corrupt, unsafe or
// unreadable), the tool says so too.

#include "com/hresult.h"
#include "com/library_loader.h"
#include "com/server_module.h"
#include "com/version_info.h"
#include "registry/registry_store.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

int Usage()
{
    std::fprintf(stderr, "usage: kvr-regsvr [-u] <library>\n"
                         "  registers the in-process server library, or with -u unregisters it\n");
    return kUsageError;
}

std::string AbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char directory[PATH_MAX];
    if (!getcwd(directory, sizeof directory))
        return std::string();
    return std::string(directory) + "/" + path;
}

// Whether the library says in its version information that it registers
// itself; says why not when it does not.
bool RegistersItself(const std::string& path)
{
    com::VersionInfo version;
    HRESULT hr = com::GetFileVersionInfo(path, &version);
    if (FAILED(hr)) {
        std::fprintf(stderr, "kvr-regsvr: %s is not a self-registering server: it has no version information (%s)\n",
                     path.c_str(), com::DescribeHresult(hr).c_str());
        return false;
    }
    if (!version.Find("OLESelfRegister")) {
        std::fprintf(stderr,
                     "kvr-regsvr: %s is not a self-registering server: its version information has no "
                     "OLESelfRegister entry\n",
                     path.c_str());
        return false;
    }
    return true;
}

// Says what the user has to mend when the registry file cannot be read.
void ExplainRegistryFailure()
{
    RegistryStore registry;
    if (registry.Open(RegistryStore::Mode::Read) != RegistryStatus::Done)
        std::fprintf(stderr, "kvr-regsvr: %s\n", registry.FailureMessage().c_str());
}

int Run(const std::string& library, bool registering)
{
    const char* exportName = registering ? "DllRegisterServer" : "DllUnregisterServer";
    std::string path = AbsolutePath(library);
    if (path.empty()) {
        std::fprintf(stderr, "kvr-regsvr: cannot make an absolute path of %s\n", library.c_str());
        return kFailed;
    }
    void* handle = nullptr;
    if (FAILED(com::OpenServerLibrary(path, &handle)))
        return kFailed;
    // The library stays loaded until the tool exits, and with it what the
    // libraries it brings in keep for the life of the process (FLTK's
    // display device): unloaded, that would turn into leaks that the leak
    // checker can no longer name.
    dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    if (registering && !RegistersItself(path)) {
        dlclose(handle);
        return kFailed;
    }
    auto function = com::FindServerExport<com::DllRegisterServerFunction>(handle, exportName);
    if (!function) {
        std::fprintf(stderr, "kvr-regsvr: %s is not a self-registering server: it has no %s\n", path.c_str(),
                     exportName);
        dlclose(handle);
        return kFailed;
    }
    HRESULT hr = function();
    dlclose(handle);
    if (FAILED(hr)) {
        std::fprintf(stderr, "kvr-regsvr: %s in %s failed: %s\n", exportName, path.c_str(),
                     com::DescribeHresult(hr).c_str());
        ExplainRegistryFailure();
        return kFailed;
    }
    std::printf("kvr-regsvr: %s in %s succeeded.\n", exportName, path.c_str());
    return kSucceeded;
}

} // namespace

int main(int argc, char** argv)
{
    bool registering = true;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "-u") == 0) {
        registering = false;
        first = 2;
    }
    if (argc != first + 1 || argv[first][0] == '-')
        return Usage();
    setenv("KALVORIN_CONSOLE", "1", 1);
    return Run(argv[first], registering);
}
