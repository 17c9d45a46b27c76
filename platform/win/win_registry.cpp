/*
 * Answers three Win32 registry calls from a RegistryStore, backed by a small table of built-in
 * values. RegOpenKeyExA joins a root name and a subkey into a path and hands it out on the heap as
 * an HKEY. RegQueryValueExA looks that path up in the store and then in the table, and RegCloseKey
 * frees it. No store is kept between calls: an open and a query each open their own.
 */
#include "win_registry.h"

#include "error_reporter.h"
#include "registry/registry_store.h"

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

// What an HKEY from RegOpenKeyExA points to: the full path, root name included.
struct OpenKey {
    std::string path;
};

// Null for a handle that is not one of the two roots, so it also tells a root constant from a
// pointer to an OpenKey.
const char* RootName(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return kRegistryCurrentUser;
    if (key == HKEY_CLASSES_ROOT)
        return kRegistryClassesRoot;
    return nullptr;
}

// With a null name the first entry of the key matches, which answers whether the key exists at
// all.
const BuiltInValue* BuiltIn(const std::string& key, const char* name)
{
    for (const BuiltInValue& v : kBuiltIn)
        if (strcasecmp(v.key, key.c_str()) == 0 && (!name || strcasecmp(v.name, name) == 0))
            return &v;
    return nullptr;
}

// Opens the store for reading; a file a user has to mend is reported.
bool Opened(RegistryStore& registry)
{
    const RegistryStatus status = registry.Open(RegistryStore::Mode::Read);
    if (status == RegistryStatus::Done)
        return true;
    ReportError("%s", registry.FailureMessage().c_str());
    return false;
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
    RegistryStore registry;
    // A store that does not open still leaves the built-in key available.
    const bool inFile = Opened(registry) && registry.KeyExists(path);
    if (!inFile && !BuiltIn(path, nullptr))
        return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    *result = reinterpret_cast<HKEY>(new OpenKey{path});
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    const OpenKey* open = reinterpret_cast<const OpenKey*>(key);
    // A root constant is not the address of an OpenKey and must be turned away before open->path
    // is read.
    if (!open || RootName(key))
        return ERROR_INVALID_HANDLE;
    const char* name = valueName ? valueName : "";
    std::string value;
    RegistryStore registry;
    // The store is asked first, so its value wins over the built-in one.
    if (!Opened(registry) || registry.GetString(open->path, name, value) != RegistryStatus::Done) {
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
    // The built-in font path has 32 characters, so 33 bytes are needed. With *size at 20 the
    // caller gets 33 back, ERROR_MORE_DATA and no copied bytes.
    const DWORD needed = static_cast<DWORD>(value.size() + 1);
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
    // The handle dangles from here on, so a key is closed once.
    delete reinterpret_cast<OpenKey*>(key);
    return ERROR_SUCCESS;
}
