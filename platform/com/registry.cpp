#include "com/registry.h"

#include "com/error.h"

namespace com {

HRESULT Registry::Result(RegistryStatus status) const
{
    switch (status) {
    case RegistryStatus::Done: return S_OK;
    case RegistryStatus::NoSuchKeyToDelete: return S_FALSE;
    case RegistryStatus::Malformed: return E_INVALIDARG;
    case RegistryStatus::NotOpen: return E_UNEXPECTED;
    case RegistryStatus::Missing: return REGDB_E_KEYMISSING;
    case RegistryStatus::WrongType: return REGDB_E_INVALIDVALUE;
    case RegistryStatus::Unreadable: return Fail(REGDB_E_READREGDB, "%s", store.FailureMessage().c_str());
    case RegistryStatus::Unwritable: return Fail(REGDB_E_WRITEREGDB, "%s", store.FailureMessage().c_str());
    case RegistryStatus::Untrusted: return Fail(E_ACCESSDENIED, "%s", store.FailureMessage().c_str());
    }
    return E_FAIL;
}

HRESULT Registry::Open(Mode mode)
{
    return Result(store.Open(mode));
}

HRESULT Registry::Commit()
{
    return Result(store.Commit());
}

bool Registry::KeyExists(const std::string& path) const
{
    return store.KeyExists(path);
}

HRESULT Registry::CreateKey(const std::string& path)
{
    return Result(store.CreateKey(path));
}

HRESULT Registry::SetString(const std::string& path, const std::string& name, const std::string& value)
{
    return Result(store.SetString(path, name, value));
}

HRESULT Registry::SetDword(const std::string& path, const std::string& name, DWORD value)
{
    return Result(store.SetNumber(path, name, value));
}

HRESULT Registry::GetString(const std::string& path, const std::string& name, std::string* value) const
{
    return value ? Result(store.GetString(path, name, *value)) : E_POINTER;
}

HRESULT Registry::GetDword(const std::string& path, const std::string& name, DWORD* value) const
{
    return value ? Result(store.GetNumber(path, name, *value)) : E_POINTER;
}

HRESULT Registry::DeleteKeyTree(const std::string& path)
{
    return Result(store.DeleteKeyTree(path));
}

HRESULT Registry::EnumSubkeys(const std::string& path, std::vector<std::string>* names) const
{
    return names ? Result(store.EnumSubkeys(path, *names)) : E_POINTER;
}

} // namespace com
