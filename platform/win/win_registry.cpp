/*
 * Answers the Win32 registry calls from the component layer's registry file, with a small built-in
 * table behind it. Opening a key turns it into a full text path, kept in a heap record whose
 * address serves as the handle. A query opens the file anew, looks under that path and falls back
 * to the table. The caller must close each opened handle once, which frees its record; the two
 * predefined roots own no record and are recognised by value.
 */
#include "win_registry.h"

#include "com/registry.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr const char* kShellFolders =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The values the system itself keeps, present whatever the file holds.
struct BuiltInValue {
    const char* key;
    const char* name;
    const char* value;
};
const BuiltInValue kBuiltIn[] = {
    {kShellFolders, "Fonts", "/usr/share/fonts/truetype/dejavu"},
};

struct OpenKey {
    std::string path;
};

const char* RootName(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return com::kCurrentUser;
    if (key == HKEY_CLASSES_ROOT)
        return com::kClassesRoot;
    return nullptr;
}

// A null name matches any value of the key, which is how RegOpenKeyExA learns that a key exists
// without the file; letter case is ignored.
const BuiltInValue* BuiltIn(const std::string& key, const char* name)
{
    for (const BuiltInValue& v : kBuiltIn)
        if (strcasecmp(v.key, key.c_str()) == 0 && (!name || strcasecmp(v.name, name) == 0))
            return &v;
    return nullptr;
}

} // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const char* root = RootName(key);
    if (!root)
        return ERROR_INVALID_HANDLE;
    std::string path = root;
    if (subKey && *subKey)
        path = path + "\\" + subKey;
    com::Registry registry;
    const bool inFile = SUCCEEDED(registry.Open(com::Registry::Mode::Read)) && registry.KeyExists(path);
    if (!inFile && !BuiltIn(path, nullptr))
        return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    *result = reinterpret_cast<HKEY>(new OpenKey{path});
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    const OpenKey* open = reinterpret_cast<const OpenKey*>(key);
    // The roots are fixed numbers, not addresses of an OpenKey, so they must be refused before
    // open is dereferenced.
    if (!open || RootName(key))
        return ERROR_INVALID_HANDLE;
    const char* name = valueName ? valueName : "";
    std::string value;
    com::Registry registry;
    if (!SUCCEEDED(registry.Open(com::Registry::Mode::Read)) ||
        !SUCCEEDED(registry.GetString(open->path, name, &value))) {
        const BuiltInValue* builtIn = BuiltIn(open->path, name);
        if (!builtIn)
            return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
        value = builtIn->value;
    }
    if (type)
        *type = REG_SZ;
    if (!data)
        return ERROR_SUCCESS;
    if (!size)
        return ERROR_INVALID_PARAMETER;
    const DWORD needed = static_cast<DWORD>(value.size() + 1);
    // The capacity is read before the needed size overwrites it. The built-in font path has 32
    // characters and needs 33 bytes: with room for 32, the caller gets ERROR_MORE_DATA, size 33
    // and untouched data.
    const DWORD room = *size;
    *size = needed;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::memcpy(data, value.c_str(), needed);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (!key || RootName(key))
        return ERROR_INVALID_HANDLE;
    delete reinterpret_cast<OpenKey*>(key);
    return ERROR_SUCCESS;
}
