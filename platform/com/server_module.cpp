/*
 * Finds the path of the binary this code is linked into and keeps that binary's one count of
 * objects and locks.
 */
#include "com/server_module.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace com {
namespace {

std::string RealPath(const char* path)
{
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? std::string(resolved) : std::string();
}

std::string ProgramPath()
{
    char path[PATH_MAX];
    // readlink writes no terminator, so one byte is kept free for it.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    path[length] = '\0';
    return path;
}

} // namespace

HRESULT Module::Unlock()
{
    if (locks == 0)
        return E_UNEXPECTED;
    --locks;
    return S_OK;
}

Module& ThisModule()
{
    static Module module;
    return module;
}

std::string ThisModulePath()
{
    Dl_info info;
    link_map* map = nullptr;
    // This function's own address lies in the binary holding this copy of the code, which makes
    // dladdr1 answer for that binary.
    void* address = reinterpret_cast<void*>(&ThisModulePath);
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return std::string();
    // The program itself has no name of its own in the link map.
    if (!map->l_name || map->l_name[0] == '\0')
        return ProgramPath();
    return RealPath(map->l_name);
}

} // namespace com
