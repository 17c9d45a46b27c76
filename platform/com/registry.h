#ifndef KVR_PLATFORM_COM_REGISTRY_H
#define KVR_PLATFORM_COM_REGISTRY_H

// The registry store (registry_store.h: its file, its checks and its lock) as
// the component layer calls it: result codes, and the failures a user has to
// act on reported through the layer's error channel.

#include "com/hresult.h"

#include "registry/registry_store.h"

#include <string>
#include <vector>

namespace com {

constexpr const char* kClassesRoot = kRegistryClassesRoot;
constexpr const char* kCurrentUser = kRegistryCurrentUser;

using ::RegistryFilePath;

class Registry {
public:
    using Mode = RegistryStore::Mode;

    // Reads the registry file. Errors (with a message): REGDB_E_READREGDB for
    // a file that cannot be read or parsed, E_ACCESSDENIED for a file or
    // folder that is not trusted, REGDB_E_WRITEREGDB when the lock cannot be
    // taken.
    HRESULT Open(Mode mode = Mode::Read);
    // Writes the registry back; only after Open(Mode::Update). The lock is
    // kept until destruction. REGDB_E_WRITEREGDB when the file cannot be
    // written (the old file stays).
    HRESULT Commit();

    // The calls below answer E_INVALIDARG for malformed paths (empty names,
    // control characters, more than 512 names) and E_UNEXPECTED before a successful Open. Edits
    // change the registry in memory; only Commit writes them.
    bool KeyExists(const std::string& path) const;
    HRESULT CreateKey(const std::string& path);
    // Creates the key as needed.
    HRESULT SetString(const std::string& path, const std::string& name, const std::string& value);
    HRESULT SetDword(const std::string& path, const std::string& name, DWORD value);
    // REGDB_E_KEYMISSING when the key or value does not exist,
    // REGDB_E_INVALIDVALUE when the value has the other type.
    HRESULT GetString(const std::string& path, const std::string& name, std::string* value) const;
    HRESULT GetDword(const std::string& path, const std::string& name, DWORD* value) const;
    // The key and everything below it; S_FALSE when there was no such key.
    HRESULT DeleteKeyTree(const std::string& path);
    // Names of the key's direct subkeys, in ascending order.
    HRESULT EnumSubkeys(const std::string& path, std::vector<std::string>* names) const;

private:
    HRESULT Result(RegistryStatus status) const;

    RegistryStore store;
};

} // namespace com

#endif
