/*
 * Loads type libraries out of server libraries and keeps the registry entries that lead to them by
 * identifier and version. Registering writes one key per version, with a description and the
 * server's path, and one key per dispinterface that refers back to the library and version.
 * LoadRegTypeLib finds the path and passes it to LoadTypeLib, while unregistering removes the
 * version's entries again. Changes are made on a Registry opened for update and end with Commit.
 */
#include "com/type_library.h"

#include "com/error.h"
#include "com/library_loader.h"
#include "com/ptr.h"
#include "com/registry.h"
#include "com/server_module.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

// Both numbers are hexadecimal, so versions 1 and 10 give 1.a. The longest text, ffff.ffff, needs
// 10 bytes with its terminator. The text names the version's key and is compared as it stands in
// DeleteInterfaceKeys, so writers and readers must share this form.
std::string VersionText(WORD major, WORD minor)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x.%x", major, minor);
    return text;
}

bool ParseVersionText(const std::string& text, WORD* major, WORD* minor)
{
    unsigned first = 0;
    unsigned second = 0;
    char end = 0;
    // The extra %c catches text after the version: 1.a fills two fields and passes, 1.2.3 fills
    // three and is refused.
    if (std::sscanf(text.c_str(), "%x.%x%c", &first, &second, &end) != 2 || first > 0xFFFF || second > 0xFFFF)
        return false;
    *major = static_cast<WORD>(first);
    *minor = static_cast<WORD>(second);
    return true;
}

std::string LibraryKey(REFGUID libid)
{
    return std::string(com::kClassesRoot) + "\\TypeLib\\" + com::GuidToString(libid);
}

std::string InterfaceKey(REFGUID iid)
{
    return std::string(com::kClassesRoot) + "\\Interface\\" + com::GuidToString(iid);
}

// Where a version of a library records the path of the server carrying it.
std::string PathKey(const std::string& versionKey)
{
    return versionKey + "\\0\\linux";
}

// The highest registered minor version of that major version that is at
// least minor.
bool FindVersion(const com::Registry& registry, REFGUID libid, WORD major, WORD minor, std::string* versionKey)
{
    std::vector<std::string> versions;
    if (FAILED(registry.EnumSubkeys(LibraryKey(libid), &versions)))
        return false;
    bool found = false;
    WORD best = 0;
    for (const std::string& version : versions) {
        WORD foundMajor;
        WORD foundMinor;
        // best starts at 0, so found has to be tested as well or minor version 0 would never be
        // chosen. With 1.1, 1.3, 1.a and 2.0 registered, a request for 1.2 picks 1.a, because a is
        // 10 and the major version must match exactly.
        if (ParseVersionText(version, &foundMajor, &foundMinor) && foundMajor == major && foundMinor >= minor &&
            (!found || foundMinor > best)) {
            found = true;
            best = foundMinor;
            *versionKey = LibraryKey(libid) + "\\" + version;
        }
    }
    return found;
}

// Gives each dispinterface a key with its name, the identifier of its library and the version;
// other kinds of type are skipped. It stops at the first failure, and RegisterTypeLib then returns
// without a Commit.
HRESULT WriteInterfaceKeys(com::Registry* registry, ITypeLib* library, const std::string& libidText,
                           const std::string& version)
{
    for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
        com::Ptr<ITypeInfo> info;
        TYPEATTR attributes;
        HRESULT hr = library->GetTypeInfo(i, info.Out());
        if (FAILED(hr) || FAILED(hr = info->GetTypeAttr(&attributes)))
            return hr;
        if (attributes.typekind != TKIND_DISPATCH)
            continue;
        BSTR name = nullptr;
        info->GetDocumentation(MEMBERID_NIL, &name, nullptr);
        std::string key = InterfaceKey(attributes.guid);
        hr = registry->SetString(key, "", com::Utf8FromBstr(name));
        // Freed before hr is checked, so that the early return below does not leak it.
        SysFreeString(name);
        if (FAILED(hr) || FAILED(hr = registry->SetString(key + "\\TypeLib", "", libidText)) ||
            FAILED(hr = registry->SetString(key + "\\TypeLib", "Version", version)))
            return hr;
    }
    return S_OK;
}

// Removes the interface keys that name both this library and this version. If 1.1 was registered
// after 1.0 with the same interfaces, their keys name 1.1, and unregistering 1.0 leaves them in
// place. Keys whose values cannot be read are passed over.
void DeleteInterfaceKeys(com::Registry* registry, REFGUID libid, const std::string& version)
{
    std::vector<std::string> interfaces;
    std::string root = std::string(com::kClassesRoot) + "\\Interface";
    if (FAILED(registry->EnumSubkeys(root, &interfaces)))
        return;
    for (const std::string& iid : interfaces) {
        std::string owner;
        std::string ownerVersion;
        GUID ownerId;
        std::string typeLibKey = root + "\\" + iid + "\\TypeLib";
        if (SUCCEEDED(registry->GetString(typeLibKey, "", &owner)) &&
            SUCCEEDED(com::GuidFromString(owner.c_str(), &ownerId)) && ownerId == libid &&
            SUCCEEDED(registry->GetString(typeLibKey, "Version", &ownerVersion)) && ownerVersion == version)
            registry->DeleteKeyTree(root + "\\" + iid);
    }
}

} // namespace

HRESULT LoadTypeLib(const char* libraryPath, ITypeLib** library)
{
    if (!libraryPath || !library)
        return E_POINTER;
    *library = nullptr;
    void* handle = nullptr;
    if (FAILED(com::OpenServerLibrary(libraryPath, &handle)))
        return TYPE_E_CANTLOADLIBRARY;
    auto text = com::FindServerExport<com::DllGetTypeLibTextFunction>(handle, "DllGetTypeLibText");
    // A server without the export and one whose export returns null are both reported as carrying
    // no type library. The result of LoadTypeLibFromText is passed on unchanged.
    HRESULT hr = text && text()
                     ? com::LoadTypeLibFromText(text(), library)
                     : com::Fail(TYPE_E_CANTLOADLIBRARY, "the library %s carries no type library", libraryPath);
    // The text comes from the opened library and may lie in its memory, so the library is closed
    // only after the text has been read.
    dlclose(handle);
    return hr;
}

// Takes the highest registered minor version that is at least the requested one, and ignores the
// locale.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID, ITypeLib** library)
{
    if (!library)
        return E_POINTER;
    *library = nullptr;
    com::Registry registry;
    HRESULT hr = registry.Open();
    if (FAILED(hr))
        return hr;
    std::string versionKey;
    std::string path;
    if (!FindVersion(registry, libid, major, minor, &versionKey) ||
        FAILED(registry.GetString(PathKey(versionKey), "", &path)))
        return com::Fail(TYPE_E_LIBNOTREGISTERED, "type library %s version %s is not registered",
                         com::GuidToString(libid).c_str(), VersionText(major, minor).c_str());
    com::Ptr<ITypeLib> loaded;
    hr = LoadTypeLib(path.c_str(), loaded.Out());
    if (FAILED(hr))
        return hr;
    TLIBATTR attributes;
    loaded->GetLibAttr(&attributes);
    // The file at the registered path may have changed since registration, so its identifier is
    // compared before the library is handed out. On a mismatch loaded releases it.
    if (attributes.guid != libid)
        return com::Fail(TYPE_E_CANTLOADLIBRARY, "the library %s carries another type library than %s", path.c_str(),
                         com::GuidToString(libid).c_str());
    *library = loaded.Detach();
    return S_OK;
}

HRESULT RegisterTypeLib(ITypeLib* library, const char* libraryPath)
{
    if (!library || !libraryPath)
        return E_POINTER;
    // The path may later be opened by a process with another working directory, where a relative
    // path would lead elsewhere.
    if (libraryPath[0] != '/')
        return com::Fail(E_INVALIDARG, "a type library is registered with the absolute path of its library, not \"%s\"",
                         libraryPath);
    TLIBATTR attributes;
    BSTR name = nullptr;
    BSTR help = nullptr;
    HRESULT hr = library->GetLibAttr(&attributes);
    if (FAILED(hr) || FAILED(hr = library->GetDocumentation(-1, &name, &help, nullptr, nullptr)))
        return hr;
    // The help string describes the library, or its name when the help string is empty or null.
    std::string description = com::Utf8FromBstr(SysStringLen(help) ? help : name);
    SysFreeString(name);
    SysFreeString(help);

    com::Registry registry;
    if (FAILED(hr = registry.Open(com::Registry::Mode::Update)))
        return hr;
    std::string version = VersionText(attributes.wMajorVerNum, attributes.wMinorVerNum);
    std::string versionKey = LibraryKey(attributes.guid) + "\\" + version;
    // Clears an earlier registration of the same version, so that none of its old values remain
    // below the key.
    registry.DeleteKeyTree(versionKey);
    if (FAILED(hr = registry.SetString(versionKey, "", description)) ||
        FAILED(hr = registry.SetString(PathKey(versionKey), "", libraryPath)) ||
        FAILED(hr = WriteInterfaceKeys(&registry, library, com::GuidToString(attributes.guid), version)))
        return hr;
    // Reached only when every entry was written; each failure above returns before it.
    return registry.Commit();
}

HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID)
{
    com::Registry registry;
    HRESULT hr = registry.Open(com::Registry::Mode::Update);
    if (FAILED(hr))
        return hr;
    std::string version = VersionText(major, minor);
    std::string versionKey = LibraryKey(libid) + "\\" + version;
    // The version must be registered exactly as given, unlike in LoadRegTypeLib, where a higher
    // minor version will do.
    if (!registry.KeyExists(versionKey))
        return com::Fail(TYPE_E_REGISTRYACCESS, "type library %s version %s is not registered",
                         com::GuidToString(libid).c_str(), version.c_str());
    registry.DeleteKeyTree(versionKey);
    std::vector<std::string> remaining;
    // The key of the library itself goes only when no other version is left below it.
    if (SUCCEEDED(registry.EnumSubkeys(LibraryKey(libid), &remaining)) && remaining.empty())
        registry.DeleteKeyTree(LibraryKey(libid));
    DeleteInterfaceKeys(&registry, libid, version);
    return registry.Commit();
}
