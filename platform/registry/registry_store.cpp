/*
 * Holds a tree of keys and values in memory, filled from a text file by Open and written back
 * whole by Commit. Setters, getters and deletion work on the tree alone, so changes are lost
 * unless Commit runs before the next Open or the store's end. Opening for update also takes a lock
 * on a separate file and keeps it until the store is opened again or destroyed, which makes
 * reading, changing and writing one step towards other updaters. The helpers report through
 * Outcome, and Settle turns that into the status and the stored message. FormatNode and ParseLine
 * must stay each other's inverse.
 */
#include "registry/registry_store.h"

#include "file_path.h"
#include "formatted_text.h"
#include "replacing_file.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first line of the file has to equal this text, so changing it makes existing files
// unreadable.
constexpr const char* kHeader = "Kalvorin registry 1";
// Checked both on reading and before writing, so Commit does not produce a file that Open would
// then refuse for its size.
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;
// Also bounds the recursion of FormatNode and of destroying nested nodes. The message in SplitPath
// spells the number out and has to change with it.
constexpr size_t kMaxKeyDepth = 512;

// A status and, for a failure a user has to act on, its message.
struct Outcome {
    RegistryStatus status = RegistryStatus::Done;
    std::string message;
    bool Failed() const { return status != RegistryStatus::Done; }
};

Outcome Fail(RegistryStatus status, const char* format, ...) KVR_PRINTF_FORMAT(2, 3);

Outcome Fail(RegistryStatus status, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Outcome outcome{status, FormattedText(format, args)};
    va_end(args);
    return outcome;
}

// Folds ASCII letters only, whatever the locale, so the order of names is the same in every
// process; bytes of other UTF-8 letters stay as they are.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Makes the maps ignore ASCII case: "Path" and "PATH" are one entry, and the spelling that came
// first is the one kept and written. Bytes compare unsigned, so non-ASCII names sort after ASCII
// ones, and a prefix sorts before the longer name ("App" before "Apple").
struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        size_t common = std::min(a.size(), b.size());
        for (size_t i = 0; i < common; ++i) {
            unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
            unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

// isDword decides which of the other two fields counts; the unused one keeps its empty or zero
// default.
struct Value {
    bool isDword = false;
    std::string text;
    uint32_t number = 0;
};

bool IsControl(char c)
{
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass as less than 0x20
    // without this conversion.
    unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool HasControl(const std::string& text)
{
    for (char c : text) {
        if (IsControl(c))
            return true;
    }
    return false;
}

// Null on success, else why the path is refused.
const char* SplitPath(const std::string& path, std::vector<std::string>* names)
{
    names->clear();
    if (path.empty() || HasControl(path))
        return "malformed key path";
    size_t start = 0;
    // Each pass takes the text up to the next backslash: A\B gives "A" and "B". A leading,
    // trailing or doubled backslash yields an empty name and is refused, so on success there is at
    // least one name and none is empty.
    while (true) {
        size_t end = path.find('\\', start);
        std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (name.empty())
            return "malformed key path";
        // Tested before the name is added, so 512 names pass and the 513th is refused.
        if (names->size() == kMaxKeyDepth)
            return "a key path may hold at most 512 names";
        names->push_back(name);
        if (end == std::string::npos)
            return nullptr;
        start = end + 1;
    }
}

// Carriage returns go too, so a file with CRLF line ends parses. Blanks inside a quoted value
// survive, because the closing quote stands after them.
std::string Trim(const std::string& line)
{
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Reads a quoted string starting at line[*pos]; *pos ends after the closing
// quote. Null reason on success.
const char* ReadQuoted(const std::string& line, size_t* pos, std::string* text)
{
    if (*pos >= line.size() || line[*pos] != '"')
        return "expected a quoted string";
    text->clear();
    size_t i = *pos + 1;
    while (i < line.size() && line[i] != '"') {
        char c = line[i];
        // Escaped writes control characters as escapes, so a raw one can only come from a damaged
        // or hand-edited file.
        if (IsControl(c))
            return "control character in a string";
        if (c != '\\') {
            text->push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= line.size())
            return "unfinished escape";
        char escaped = line[i + 1];
        i += 2;
        switch (escaped) {
        case '\\': text->push_back('\\'); break;
        case '"': text->push_back('"'); break;
        case 'n': text->push_back('\n'); break;
        case 'r': text->push_back('\r'); break;
        case 't': text->push_back('\t'); break;
        case 'x': {
            // Exactly two digits are required: \x1B gives 1 * 16 + 11 = 27.
            if (i + 1 >= line.size() || HexDigit(line[i]) < 0 || HexDigit(line[i + 1]) < 0)
                return "malformed \\x escape";
            text->push_back(static_cast<char>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1])));
            i += 2;
            break;
        }
        default: return "unknown escape";
        }
    }
    if (i >= line.size())
        return "unterminated string";
    *pos = i + 1;
    return nullptr;
}

// pos may equal the line's length, when nothing follows the '=', but must not exceed it, or
// compare throws. An empty rest is then refused by ReadQuoted.
const char* ReadData(const std::string& line, size_t pos, Value* value)
{
    static const std::string kDwordPrefix = "dword:";
    if (line.compare(pos, kDwordPrefix.size(), kDwordPrefix) == 0) {
        std::string digits = line.substr(pos + kDwordPrefix.size());
        if (digits.size() != 8)
            return "a dword needs 8 hexadecimal digits";
        uint32_t number = 0;
        for (char c : digits) {
            if (HexDigit(c) < 0)
                return "a dword needs 8 hexadecimal digits";
            // Each digit shifts in four bits, so 0000001f gives 31, and the fixed eight digits
            // fill 32 bits without overflow.
            number = number << 4 | static_cast<uint32_t>(HexDigit(c));
        }
        value->isDword = true;
        value->number = number;
        return nullptr;
    }
    const char* reason = ReadQuoted(line, &pos, &value->text);
    if (reason)
        return reason;
    // Nothing may follow the closing quote, not even a comment; blanks at the line's end were
    // trimmed earlier.
    return pos == line.size() ? nullptr : "text after the value";
}

// The inverse of ReadQuoted. Newlines become escapes, which keeps each value on one line. The
// hexadecimal form has two digits every time, so a byte 1 followed by the character 2 is written
// \x012 and reads back as those two characters.
std::string Escaped(const std::string& text)
{
    std::string result;
    for (char c : text) {
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '"': result += "\\\""; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '\t': result += "\\t"; break;
        default:
            if (IsControl(c)) {
                char code[8];
                std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
                result += code;
            } else {
                result.push_back(c);
            }
        }
    }
    return result;
}

// The unnamed value is written as @. A number 31 named Count becomes "Count"=dword:0000001f, with
// the eight digits ReadData insists on.
std::string FormatValue(const std::string& name, const Value& value)
{
    std::string line = name.empty() ? "@=" : "\"" + Escaped(name) + "\"=";
    if (value.isDword) {
        char number[16];
        std::snprintf(number, sizeof number, "dword:%08x", static_cast<unsigned>(value.number));
        return line + number;
    }
    return line + "\"" + Escaped(value.text) + "\"";
}

// Makes each missing folder from the top down: for /a/b/file it tries /a, then /a/b. The search
// starts at index 1 to pass over the leading slash, and a folder that exists already is no
// failure. A path with no folder part, or directly under the root, needs nothing made.
Outcome CreateDirectories(const std::string& filePath)
{
    size_t slash = filePath.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return {};
    std::string directory = filePath.substr(0, slash);
    for (size_t next = directory.find('/', 1);; next = directory.find('/', next + 1)) {
        std::string prefix = directory.substr(0, next);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return Fail(RegistryStatus::Unwritable, "cannot create the registry directory %s: %s", prefix.c_str(),
                        std::strerror(errno));
        if (next == std::string::npos)
            return {};
    }
}

// Reads at most the size found when the file was checked. If the file has shrunk since, the text
// is cut to what was really read; an interrupted read is tried again.
Outcome ReadAll(int descriptor, const std::string& filePath, off_t size, std::string* text)
{
    text->assign(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < text->size()) {
        ssize_t count = read(descriptor, &(*text)[done], text->size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Fail(RegistryStatus::Unreadable, "cannot read registry file %s: %s", filePath.c_str(),
                        std::strerror(errno));
        if (count == 0)
            break;
        done += static_cast<size_t>(count);
    }
    text->resize(done);
    return {};
}

// A registry path that is a symbolic link stands for the file it names: that
// file is read, locked and replaced, and the link stays.
Outcome ResolveLink(std::string* filePath)
{
    struct stat status;
    // A path that does not exist yet is left alone, so that an update can create it; only a link
    // whose target is missing is an error.
    if (lstat(filePath->c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return {};
    char resolved[PATH_MAX];
    if (!realpath(filePath->c_str(), resolved))
        return errno == ENOENT ? Fail(RegistryStatus::Unreadable,
                                      "registry file %s is a symbolic link to a missing file", filePath->c_str())
                               : Fail(RegistryStatus::Unreadable, "cannot resolve registry file %s: %s",
                                      filePath->c_str(), std::strerror(errno));
    *filePath = resolved;
    return {};
}

// The file is loaded into processes as their list of libraries, so only this
// user or root may own it or its folder, and nobody else may write to it. A
// folder others may write to is refused unless its sticky bit keeps them
// from replacing files they do not own.
Outcome CheckTrusted(const struct stat& status, const char* what, const std::string& path)
{
    if (status.st_uid != geteuid() && status.st_uid != 0)
        return Fail(RegistryStatus::Untrusted, "registry %s %s is owned by another user; refusing to use it", what,
                    path.c_str());
    bool folder = S_ISDIR(status.st_mode);
    // The sticky bit counts for folders only: a folder of mode 1777 passes, one of 0775 fails, and
    // so does a file of 0664.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) && !(folder && (status.st_mode & S_ISVTX)))
        return Fail(RegistryStatus::Untrusted,
                    "registry %s %s is writable by group or others; refusing to use it (chmod %s makes it private)",
                    what, path.c_str(), folder ? "700" : "600");
    return {};
}

// What the open registry file must be before it is read.
Outcome CheckOpenedFile(int descriptor, const std::string& filePath, struct stat* status)
{
    // The open descriptor is examined, not the path, so the checks concern the very file that is
    // read afterwards, even if the path is changed meanwhile.
    if (fstat(descriptor, status) != 0)
        return Fail(RegistryStatus::Unreadable, "cannot read registry file %s: %s", filePath.c_str(),
                    std::strerror(errno));
    if (!S_ISREG(status->st_mode))
        return Fail(RegistryStatus::Unreadable, "registry file %s is not a regular file", filePath.c_str());
    Outcome trust = CheckTrusted(*status, "file", filePath);
    if (!trust.Failed() && status->st_size > kMaxFileSize)
        return Fail(RegistryStatus::Unreadable, "registry file %s is too large", filePath.c_str());
    return trust;
}

// A missing folder is left to the file's own open.
Outcome CheckFolder(const std::string& folder)
{
    struct stat status;
    return stat(folder.c_str(), &status) == 0 ? CheckTrusted(status, "folder", folder) : Outcome();
}

// A new file gets mode 0600; a file is replaced as ReplacingFile replaces it
// (synced, with its folder), so it is always either the old or the new whole.
Outcome ReplaceFile(const std::string& filePath, const std::string& text)
{
    const int number = ReplaceFileContents(filePath, text, 0600);
    if (number != 0)
        return Fail(RegistryStatus::Unwritable, "cannot write registry file %s: %s", filePath.c_str(),
                    std::strerror(number));
    return {};
}

} // namespace

// A node owns its children, so dropping one drops everything below it. Node addresses stay valid
// while siblings are added or removed.
struct RegistryNode {
    std::map<std::string, Value, NameLess> values;
    std::map<std::string, std::unique_ptr<RegistryNode>, NameLess> children;

    RegistryNode* Child(const std::string& name)
    {
        // Indexing inserts an empty pointer for a new name, which is filled at once, since
        // FormatNode and FindPath expect every child to have a node.
        std::unique_ptr<RegistryNode>& child = children[name];
        if (!child)
            child = std::make_unique<RegistryNode>();
        return child.get();
    }
};

namespace {

// The named value of the given kind, or null with *status saying why.
const Value* ValueOfKind(const RegistryNode& node, const std::string& name, bool dword, RegistryStatus* status)
{
    auto found = node.values.find(name);
    if (found == node.values.end()) {
        *status = RegistryStatus::Missing;
        return nullptr;
    }
    if (found->second.isDword != dword) {
        *status = RegistryStatus::WrongType;
        return nullptr;
    }
    return &found->second;
}

// Keys that exist are entered with their contents kept, so two sections for the same key in one
// file merge.
RegistryNode* CreatePath(RegistryNode* root, const std::vector<std::string>& names)
{
    RegistryNode* node = root;
    for (const std::string& name : names)
        node = node->Child(name);
    return node;
}

using NameIterator = std::vector<std::string>::const_iterator;

// Takes a range so that DeleteKeyTree can stop one name short and get the parent; an empty range
// gives the root itself.
RegistryNode* FindPath(RegistryNode* root, NameIterator first, NameIterator last)
{
    RegistryNode* node = root;
    for (NameIterator name = first; name != last && node; ++name) {
        auto child = node->children.find(*name);
        node = child == node->children.end() ? nullptr : child->second.get();
    }
    return node;
}

// *path is the node's key path; it grows by each child's name in turn and is
// left as it came.
void FormatNode(const RegistryNode& node, std::string* path, std::string* text)
{
    // A key with children but no values gets no section, as its children's paths imply it: a value
    // in A\B alone writes just [A\B]. A childless key is written even when empty, or it would
    // vanish on the next load. The root has no path and so no section.
    if (!path->empty() && (!node.values.empty() || node.children.empty())) {
        *text += "\n[" + *path + "]\n";
        for (const auto& [name, value] : node.values)
            *text += FormatValue(name, value) + "\n";
    }
    for (const auto& [name, child] : node.children) {
        size_t parentLength = path->size();
        if (!path->empty())
            path->push_back('\\');
        *path += name;
        FormatNode(*child, path, text);
        path->resize(parentLength);
    }
}

// Null on success, else why the line is wrong.
const char* ParseLine(const std::string& line, RegistryNode* root, RegistryNode** current)
{
    // Comment lines are accepted but not kept in the tree, so the next Commit drops them.
    if (line.empty() || line[0] == ';')
        return nullptr;
    if (line[0] == '[') {
        std::vector<std::string> names;
        // This also refuses a lone '[', so the length minus 2 below cannot wrap around; [] goes on
        // as an empty path, which SplitPath refuses.
        if (line.back() != ']')
            return "malformed key path";
        if (const char* reason = SplitPath(line.substr(1, line.size() - 2), &names))
            return reason;
        *current = CreatePath(root, names);
        return nullptr;
    }
    // Stays empty after @, and a name written as "" means the same unnamed value.
    std::string name;
    size_t pos = 0;
    if (line[0] == '@') {
        pos = 1;
    } else if (line[0] == '"') {
        if (const char* reason = ReadQuoted(line, &pos, &name))
            return reason;
    } else {
        return "expected a key or a value";
    }
    // No key is current until the first section line has been read.
    if (!*current)
        return "value outside of a key";
    if (pos >= line.size() || line[pos] != '=')
        return "expected '=' after the value name";
    // If a name comes twice in one key, in whatever case, the later value wins.
    Value value;
    if (const char* reason = ReadData(line, pos + 1, &value))
        return reason;
    (*current)->values[name] = value;
    return nullptr;
}

Outcome ParseRegistry(const std::string& text, const std::string& filePath, RegistryNode* root)
{
    // An empty file counts as an empty registry and needs no header.
    if (text.empty())
        return {};
    if (text.find('\0') != std::string::npos)
        return Fail(RegistryStatus::Unreadable, "registry file %s is corrupt: it holds NUL bytes", filePath.c_str());
    RegistryNode* current = nullptr;
    size_t start = 0;
    for (int lineNumber = 1; start <= text.size(); ++lineNumber) {
        size_t end = text.find('\n', start);
        std::string line = Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // After the last line start moves past the end and the loop stops. Text that ends in a
        // newline gives one more, empty line, which ParseLine ignores.
        start = end == std::string::npos ? text.size() + 1 : end + 1;
        const char* reason = lineNumber == 1 ? (line == kHeader ? nullptr : "not a Kalvorin registry file")
                                             : ParseLine(line, root, &current);
        if (reason)
            return Fail(RegistryStatus::Unreadable, "registry file %s is corrupt at line %d: %s", filePath.c_str(),
                        lineNumber, reason);
    }
    return {};
}

// The lock is on a file of its own, since a lock on the registry file would stay with the old file
// once a commit has put a new one in its place. The call waits for as long as another process
// holds the lock. The lock file is left behind on release.
Outcome AcquireLock(const std::string& filePath, int& lockDescriptor)
{
    std::string lockPath = filePath + ".lock";
    // Close-on-exec matters here: the lock belongs to the open file, so a program started by this
    // process would otherwise inherit it and keep it held.
    lockDescriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockDescriptor < 0)
        return Fail(RegistryStatus::Unwritable, "cannot lock registry file %s: %s", filePath.c_str(),
                    std::strerror(errno));
    int result;
    do {
        result = flock(lockDescriptor, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved because close may overwrite errno before the message is made.
        int savedErrno = errno;
        close(lockDescriptor);
        // Marks it as closed, so that ReleaseLock does not close the number again.
        lockDescriptor = -1;
        return Fail(RegistryStatus::Unwritable, "cannot lock registry file %s: %s", filePath.c_str(),
                    std::strerror(savedErrno));
    }
    return {};
}

Outcome Load(const std::string& filePath, RegistryNode* root)
{
    // Not blocking, so that a FIFO in its place is refused below.
    int descriptor = ::open(filePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    // A file that does not exist yet loads as an empty registry, not as a failure.
    if (descriptor < 0 && errno == ENOENT)
        return {};
    if (descriptor < 0)
        return Fail(RegistryStatus::Unreadable, "cannot read registry file %s: %s", filePath.c_str(),
                    std::strerror(errno));
    struct stat status;
    Outcome outcome = CheckOpenedFile(descriptor, filePath, &status);
    std::string text;
    if (!outcome.Failed())
        outcome = ReadAll(descriptor, filePath, status.st_size, &text);
    close(descriptor);
    return outcome.Failed() ? outcome : ParseRegistry(text, filePath, root);
}

// The file at *filePath (through a link, the file it names) read into root;
// an update takes the lock first.
Outcome OpenFile(RegistryStore::Mode mode, std::string* filePath, int& lockDescriptor, RegistryNode* root)
{
    if (filePath->empty())
        return Fail(RegistryStatus::Unreadable, "no registry file: neither KALVORIN_REGISTRY nor HOME is set");
    const bool update = mode == RegistryStore::Mode::Update;
    Outcome outcome;
    // The order matters. Folders are made first so that there is something to check and to put the
    // lock in; the link is resolved next, so that the folder check and the lock apply to the real
    // file. The lock comes before Load, or two updaters could read the same state and the later
    // commit would undo the earlier one. The first failure ends the chain and stays in outcome.
    // Opening without update creates nothing and takes no lock.
    if ((update && (outcome = CreateDirectories(*filePath)).Failed()) || (outcome = ResolveLink(filePath)).Failed() ||
        (outcome = CheckFolder(FolderOf(*filePath))).Failed() ||
        (update && (outcome = AcquireLock(*filePath, lockDescriptor)).Failed()))
        return outcome;
    return Load(*filePath, root);
}

// The outcome's status, with its message kept in message.
RegistryStatus Settle(const Outcome& outcome, std::string& message)
{
    if (!outcome.message.empty())
        message = outcome.message;
    return outcome.status;
}

} // namespace

// A variable that is set but empty counts as unset. An empty result makes OpenFile fail with its
// own message.
std::string RegistryFilePath()
{
    const char* explicitPath = std::getenv("KALVORIN_REGISTRY");
    if (explicitPath && *explicitPath)
        return explicitPath;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.config/kalvorin/registry";
    return std::string();
}

RegistryStore::RegistryStore() = default;

RegistryStore::~RegistryStore()
{
    ReleaseLock();
}

// Can be called again on the same store: the old tree and its uncommitted changes are dropped, and
// node pointers obtained earlier become invalid.
RegistryStatus RegistryStore::Open(Mode requested)
{
    // Must come before the new lock is taken: flock treats a second open of the lock file as
    // another holder, so the store would wait for itself.
    ReleaseLock();
    open = false;
    mode = requested;
    root = std::make_unique<RegistryNode>();
    filePath = RegistryFilePath();
    const Outcome outcome = OpenFile(mode, &filePath, lockDescriptor, root.get());
    if (outcome.Failed()) {
        ReleaseLock();
        // Discards the lines that were parsed before the failure, so no half-read tree remains.
        root = std::make_unique<RegistryNode>();
        return Settle(outcome, failureMessage);
    }
    open = true;
    return RegistryStatus::Done;
}

// Closing the descriptor gives up the lock. The -1 makes further calls harmless.
void RegistryStore::ReleaseLock()
{
    if (lockDescriptor >= 0)
        close(lockDescriptor);
    lockDescriptor = -1;
}

// Writes the whole tree, not just the changes. The lock and the tree are kept afterwards, so more
// changes and another Commit may follow.
RegistryStatus RegistryStore::Commit()
{
    if (!open || mode != Mode::Update)
        return RegistryStatus::NotOpen;
    std::string text = kHeader + std::string("\n");
    std::string path;
    FormatNode(*root, &path, &text);
    if (text.size() > static_cast<size_t>(kMaxFileSize))
        return Settle(Fail(RegistryStatus::Unwritable,
                           "registry file %s would grow past the 64 MiB it may hold; nothing is written",
                           filePath.c_str()),
                      failureMessage);
    return Settle(ReplaceFile(filePath, text), failureMessage);
}

// A closed store answers NotOpen before the path is looked at, so Malformed and Missing are given
// only by an open one.
const RegistryNode* RegistryStore::Find(const std::string& path, RegistryStatus& status) const
{
    std::vector<std::string> names;
    if (!open || SplitPath(path, &names)) {
        status = open ? RegistryStatus::Malformed : RegistryStatus::NotOpen;
        return nullptr;
    }
    const RegistryNode* node = FindPath(root.get(), names.begin(), names.end());
    status = node ? RegistryStatus::Done : RegistryStatus::Missing;
    return node;
}

// Makes missing keys along the whole path. In a store not opened for update this alters the tree
// in memory only, as Commit answers NotOpen there.
RegistryNode* RegistryStore::Create(const std::string& path, RegistryStatus& status)
{
    std::vector<std::string> names;
    if (!open || SplitPath(path, &names)) {
        status = open ? RegistryStatus::Malformed : RegistryStatus::NotOpen;
        return nullptr;
    }
    status = RegistryStatus::Done;
    return CreatePath(root.get(), names);
}

// False does not only mean a missing key: a closed store and a malformed path give it too.
bool RegistryStore::KeyExists(const std::string& path) const
{
    RegistryStatus status;
    return Find(path, status) != nullptr;
}

RegistryStatus RegistryStore::CreateKey(const std::string& path)
{
    RegistryStatus status;
    Create(path, status);
    return status;
}

RegistryStatus RegistryStore::SetString(const std::string& path, const std::string& name, const std::string& value)
{
    // Tested before Create, so a refused name leaves no new key behind. The value itself may hold
    // control characters, which are escaped on writing.
    if (HasControl(name))
        return RegistryStatus::Malformed;
    RegistryStatus status;
    if (RegistryNode* node = Create(path, status))
        node->values[name] = Value{false, value, 0};
    return status;
}

RegistryStatus RegistryStore::SetNumber(const std::string& path, const std::string& name, uint32_t value)
{
    if (HasControl(name))
        return RegistryStatus::Malformed;
    RegistryStatus status;
    // Replaces the entry whole, so a string of the same name becomes a number.
    if (RegistryNode* node = Create(path, status))
        node->values[name] = Value{true, std::string(), value};
    return status;
}

// value is written only when the answer is Done, so a caller may preset a default. A number is not
// converted to text but answers WrongType.
RegistryStatus RegistryStore::GetString(const std::string& path, const std::string& name, std::string& value) const
{
    RegistryStatus status = RegistryStatus::Done;
    const RegistryNode* node = Find(path, status);
    const Value* found = node ? ValueOfKind(*node, name, false, &status) : nullptr;
    if (found)
        value = found->text;
    return status;
}

RegistryStatus RegistryStore::GetNumber(const std::string& path, const std::string& name, uint32_t& value) const
{
    RegistryStatus status = RegistryStatus::Done;
    const RegistryNode* node = Find(path, status);
    const Value* found = node ? ValueOfKind(*node, name, true, &status) : nullptr;
    if (found)
        value = found->number;
    return status;
}

RegistryStatus RegistryStore::DeleteKeyTree(const std::string& path)
{
    std::vector<std::string> names;
    if (!open || SplitPath(path, &names))
        return open ? RegistryStatus::Malformed : RegistryStatus::NotOpen;
    // For A\B\C this finds A\B, and erasing C there destroys its whole subtree. The end minus one
    // is valid because a path that was split holds at least one name. A missing parent and a
    // missing key get the same answer.
    RegistryNode* parent = FindPath(root.get(), names.begin(), names.end() - 1);
    return parent && parent->children.erase(names.back()) ? RegistryStatus::Done : RegistryStatus::NoSuchKeyToDelete;
}

// Lists direct children only, in the case-insensitive order of the map. On failure names keeps
// what it held.
RegistryStatus RegistryStore::EnumSubkeys(const std::string& path, std::vector<std::string>& names) const
{
    RegistryStatus status;
    const RegistryNode* node = Find(path, status);
    if (!node)
        return status;
    names.clear();
    for (const auto& entry : node->children)
        names.push_back(entry.first);
    return RegistryStatus::Done;
}
