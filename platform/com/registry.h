#ifndef KVR_PLATFORM_COM_REGISTRY_H
#define KVR_PLATFORM_COM_REGISTRY_H

// The registry: a tree of keys holding named values, kept in one text file at
// $KALVORIN_REGISTRY, else $HOME/.config/kalvorin/registry.
//
// Key paths are names joined by backslashes, starting at a root such as
// "HKEY_CLASSES_ROOT" ("HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32"). Names
// compare without regard to ASCII case and keep the case they were created
// with. A value is a string or a DWORD; the value named "" is the key's
// default value.
//
// The file:
//
//   Kalvorin registry 1
//   [HKEY_CLASSES_ROOT\CLSID\{42DB1F3D-461B-48CF-8434-B573D2A53F61}]
//   @="demo Control"
//   [HKEY_CLASSES_ROOT\CLSID\{42DB1F3D-461B-48CF-8434-B573D2A53F61}\InprocServer32]
//   @="/usr/lib/kalvorin/libdemo.so"
//   "ThreadingModel"="Apartment"
//   "Count"=dword:0000002a
//
// A bracketed line opens a key; the lines after it are its values, @ naming
// the default value. Strings escape \\, \", \n, \r, \t and other control
// bytes as \xHH. Blank lines and lines starting with ';' are ignored. A key
// without values is written on its own so that it stays.
//
// A missing file is an empty registry; the first commit creates it (and its
// directory) with mode 0600. A file that does not parse is reported with its
// line and never overwritten. The file names the libraries processes load,
// so it is held to what ssh holds its files to: a file or folder owned by
// another user than this one or root is refused, as is a file group or
// others may write, or such a folder without the sticky bit. Only regular
// files are read, up to 64 MiB, and key paths hold at most 512 names; a
// commit that would write more is refused. A registry path that is a
// symbolic link stands for the file it names. Commits write a temporary file
// next to the registry, flush it to disk and rename it over the registry, so
// the file is always either the old or the new whole. An update holds an
// exclusive lock (the file "<registry>.lock", never followed when it is a
// link) from Open to Commit or destruction, so concurrent updates do not
// lose each other's changes.

#include "com/hresult.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com {

struct RegistryNode;

constexpr const char* kClassesRoot = "HKEY_CLASSES_ROOT";
constexpr const char* kCurrentUser = "HKEY_CURRENT_USER";

// The registry file's path; empty when neither variable is set.
std::string RegistryFilePath();

class Registry {
public:
    enum class Mode { Read, Update };

    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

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
    HRESULT AcquireLock();
    void ReleaseLock();
    HRESULT Load();
    const RegistryNode* Find(const std::string& path, HRESULT* hr) const;
    RegistryNode* Create(const std::string& path, HRESULT* hr);

    std::string filePath;
    std::unique_ptr<RegistryNode> root;
    Mode mode = Mode::Read;
    bool open = false;
    int lockDescriptor = -1;
};

} // namespace com

#endif
