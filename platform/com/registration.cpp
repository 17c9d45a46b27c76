#include "com/registration.h"

#include "com/error.h"
#include "com/factory.h"
#include "com/ptr.h"
#include "com/registry.h"
#include "com/server_module.h"
#include "com/type_library.h"

namespace com {
namespace {

std::string ClassKey(REFCLSID clsid)
{
    return std::string(kClassesRoot) + "\\CLSID\\" + GuidToString(clsid);
}

std::string ProgIdKey(const std::string& progId)
{
    return std::string(kClassesRoot) + "\\" + progId;
}

// An empty ProgID passes, since it means that the class has none. A backslash would split the name
// into nested keys, and control characters are refused in key paths.
bool IsValidProgId(const std::string& progId)
{
    for (char c : progId) {
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

HRESULT WriteClassKeys(Registry* registry, const ClassInfo& info, const std::string& libraryPath)
{
    std::string key = ClassKey(info.clsid);
    // Starting from nothing drops subkeys that the new ClassInfo no longer asks for, such as
    // Control for a class that has stopped being a control. The result is ignored because S_FALSE,
    // for a class not registered before, is normal here.
    registry->DeleteKeyTree(key);
    HRESULT hr;
    // The empty value name is the key's default value, which the registry file shows as @.
    if (FAILED(hr = registry->SetString(key, "", info.typeName)) ||
        FAILED(hr = registry->SetString(key + "\\InprocServer32", "", libraryPath)) ||
        FAILED(hr = registry->SetString(key + "\\InprocServer32", "ThreadingModel", info.threadingModel)))
        return hr;
    if (!info.progId.empty() && FAILED(hr = registry->SetString(key + "\\ProgID", "", info.progId)))
        return hr;
    if (info.control && FAILED(hr = registry->CreateKey(key + "\\Control")))
        return hr;
    if (info.miscStatus != 0 &&
        FAILED(hr = registry->SetString(key + "\\MiscStatus", "", std::to_string(info.miscStatus))))
        return hr;
    if (info.typeLib != GUID_NULL) {
        std::string version = std::to_string(info.typeLibMajor) + "." + std::to_string(info.typeLibMinor);
        if (FAILED(hr = registry->SetString(key + "\\TypeLib", "", GuidToString(info.typeLib))) ||
            FAILED(hr = registry->SetString(key + "\\Version", "", version)))
            return hr;
    }
    if (info.toolboxBitmap != 0) {
        // With library /opt/a.so and bitmap 101 the value reads "/opt/a.so, 101".
        std::string bitmap = libraryPath + ", " + std::to_string(info.toolboxBitmap);
        if (FAILED(hr = registry->SetString(key + "\\ToolboxBitmap32", "", bitmap)))
            return hr;
    }
    return S_OK;
}

HRESULT WriteProgIdKeys(Registry* registry, const ClassInfo& info)
{
    if (info.progId.empty())
        return S_OK;
    std::string key = ProgIdKey(info.progId);
    // The ProgID's whole tree is replaced even when it named another class until now, so the last
    // class registered under a ProgID owns it.
    registry->DeleteKeyTree(key);
    HRESULT hr = registry->SetString(key, "", info.typeName);
    return SUCCEEDED(hr) ? registry->SetString(key + "\\CLSID", "", GuidToString(info.clsid)) : hr;
}

// The identifier and version of a library text, or failure.
HRESULT LibraryOfText(const char* typeLibText, TLIBATTR* attributes)
{
    // Unregistering needs only the identifier and version, so the text is loaded just to read
    // them.
    Ptr<ITypeLib> library;
    HRESULT hr = LoadTypeLibFromText(typeLibText, library.Out());
    return SUCCEEDED(hr) ? library->GetLibAttr(attributes) : hr;
}

HRESULT RegisterTypeLibText(const char* typeLibText, const std::string& libraryPath)
{
    Ptr<ITypeLib> library;
    HRESULT hr = LoadTypeLibFromText(typeLibText, library.Out());
    return SUCCEEDED(hr) ? RegisterTypeLib(library.Get(), libraryPath.c_str()) : hr;
}

} // namespace

HRESULT RegisterInprocClass(const ClassInfo& info, const std::string& libraryPath)
{
    if (libraryPath.empty() || libraryPath[0] != '/')
        return Fail(E_INVALIDARG, "class %s is registered with the absolute path of its library, not \"%s\"",
                    GuidToString(info.clsid).c_str(), libraryPath.c_str());
    if (!IsValidProgId(info.progId))
        return Fail(E_INVALIDARG, "\"%s\" cannot be a ProgID", info.progId.c_str());
    Registry registry;
    HRESULT hr = registry.Open(Registry::Mode::Update);
    // Both writers change only the tree in memory; returning here skips Commit and drops the
    // changes with the Registry.
    if (FAILED(hr) || FAILED(hr = WriteClassKeys(&registry, info, libraryPath)) ||
        FAILED(hr = WriteProgIdKeys(&registry, info)))
        return hr;
    return registry.Commit();
}

HRESULT UnregisterInprocClass(const ClassInfo& info)
{
    Registry registry;
    HRESULT hr = registry.Open(Registry::Mode::Update);
    if (FAILED(hr))
        return hr;
    // A class that is not registered gives S_FALSE here, so unregistering it still goes on to
    // Commit.
    registry.DeleteKeyTree(ClassKey(info.clsid));
    std::string registeredClass;
    GUID registered;
    // The ProgID may have been taken over by another class since. Its keys go only when the CLSID
    // stored under it parses and equals this one; if it is missing or unreadable they stay.
    if (!info.progId.empty() && IsValidProgId(info.progId) &&
        SUCCEEDED(registry.GetString(ProgIdKey(info.progId) + "\\CLSID", "", &registeredClass)) &&
        SUCCEEDED(GuidFromString(registeredClass.c_str(), &registered)) && registered == info.clsid)
        registry.DeleteKeyTree(ProgIdKey(info.progId));
    return registry.Commit();
}

HRESULT RegisterServer(const char* typeLibText)
{
    std::string path = ThisModulePath();
    if (path.empty())
        return Fail(SELFREG_E_TYPELIB, "cannot find the path of the server library");
    // A null text skips the library step and goes straight to the class factories.
    if (typeLibText && FAILED(RegisterTypeLibText(typeLibText, path)))
        return SELFREG_E_TYPELIB;
    return SUCCEEDED(ClassFactory::UpdateRegistryAll(true)) ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterServer(const char* typeLibText)
{
    TLIBATTR library;
    if (typeLibText &&
        (FAILED(LibraryOfText(typeLibText, &library)) ||
         FAILED(UnRegisterTypeLib(library.guid, library.wMajorVerNum, library.wMinorVerNum, LOCALE_NEUTRAL))))
        return SELFREG_E_TYPELIB;
    return SUCCEEDED(ClassFactory::UpdateRegistryAll(false)) ? S_OK : SELFREG_E_CLASS;
}

} // namespace com
