#ifndef KVR_PLATFORM_REGISTRY_STORE_H
#define KVR_PLATFORM_REGISTRY_STORE_H

// The registry store: a tree of keys holding named values, kept in one text file at
// $KALVORIN_REGISTRY, else $HOME/.config/kalvorin/registry.
//
// Key paths are names joined by backslashes, starting at a root such as
// "HKEY_CLASSES_ROOT" ("HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32"). Names
// compare without regard to ASCII case and keep the case they were created
// with. A value is a string or a 32-bit number (a DWORD); the value named "" is the key's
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
// next to the registry, flush it to disk and rename it over the registry
// (replacing_file.h), so the file is always either the old or the new whole,
// with the permissions it had. An update holds an
// exclusive lock (the file "<registry>.lock", never followed when it is a
// link) from Open to Commit or destruction, so concurrent updates do not
// lose each other's changes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct RegistryNode;

constexpr const char* kRegistryClassesRoot = "HKEY_CLASSES_ROOT";
constexpr const char* kRegistryCurrentUser = "HKEY_CURRENT_USER";

// The registry file's path; empty when neither variable is set.
std::string RegistryFilePath();

// What a call of the store came to. The last three come with a message a
// user can act on (RegistryStore::FailureMessage).
enum class RegistryStatus {
    Done,
    NoSuchKeyToDelete, // DeleteKeyTree found no key: nothing changed
    Malformed,         // an empty name, a control character, more than 512 names
    NotOpen,           // before a successful Open; Commit without Mode::Update
    Missing,           // no such key or value
    WrongType,         // the value has the other type
    Unreadable,        // the file cannot be read or parsed
    Unwritable,        // the file cannot be written or locked (the old file stays)
    Untrusted,         // the file or its folder is not trusted
};

class RegistryStore {
public:
    enum class Mode { Read, Update };

    RegistryStore();
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // Reads the registry file; Mode::Update takes the lock first.
    RegistryStatus Open(Mode mode = Mode::Read);
    // Writes the registry back; only after Open(Mode::Update). The lock is
    // kept until destruction.
    RegistryStatus Commit();
    // The message of the last failure that has one.
    const std::string& FailureMessage() const { return failureMessage; }

    // Edits change the registry in memory; only Commit writes them.
    bool KeyExists(const std::string& path) const;
    RegistryStatus CreateKey(const std::string& path);
    // Creates the key as needed.
    RegistryStatus SetString(const std::string& path, const std::string& name, const std::string& value);
    RegistryStatus SetNumber(const std::string& path, const std::string& name, uint32_t value);
    RegistryStatus GetString(const std::string& path, const std::string& name, std::string& value) const;
    RegistryStatus GetNumber(const std::string& path, const std::string& name, uint32_t& value) const;
    // The key and everything below it.
    RegistryStatus DeleteKeyTree(const std::string& path);
    // Names of the key's direct subkeys, in ascending order.
    RegistryStatus EnumSubkeys(const std::string& path, std::vector<std::string>& names) const;

private:
    void ReleaseLock();
    const RegistryNode* Find(const std::string& path, RegistryStatus& status) const;
    RegistryNode* Create(const std::string& path, RegistryStatus& status);

    std::string filePath;
    std::unique_ptr<RegistryNode> root;
    Mode mode = Mode::Read;
    bool open = false;
    int lockDescriptor = -1;
    std::string failureMessage;
};

#endif
