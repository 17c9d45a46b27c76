// The registry's edit calls, on a registry file from the input, against a
// model of what each call must do. Commits with a reopen in between; the
// reopened registry must hold what the model holds.
//
// The model knows every key below the root names it has met (it walks them
// when it first meets them) and the values set through it or read from the
// registry; a key read from the file may hold other values it does not know.

#include "fuzz_control.h"
#include "fuzz_input.h"
#include "oracle.h"
#include "scratch_directory.h"
#include "seed_corpus.h"

#include "com/registry.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// Names compare without regard to ASCII case.
struct NameLess {
    // Only A to Z change. The unsigned result puts bytes from 0x80 up after all ASCII, and folding
    // to lower case puts '_' before the letters.
    static unsigned char Folded(char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }
    bool operator()(const std::string& a, const std::string& b) const
    {
        // Maps with this order keep the spelling inserted first: after "CLSID", creating "clsid"
        // finds the same entry and leaves its name alone. Since enumerated names are compared
        // exactly with the map's, the registry must keep both this order and the first spelling.
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return Folded(x) < Folded(y); });
    }
};

// The cast matters: with a signed char, the bytes of non-ASCII text would be negative and count as
// control characters.
bool HasControl(const std::string& text)
{
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

// The names of a valid path, or false.
bool SplitPath(const std::string& path, std::vector<std::string>* names)
{
    // An empty name anywhere makes the path invalid, so a leading, trailing or doubled backslash
    // fails. On failure names may hold the part already split: "A\" returns false and leaves "A".
    names->clear();
    if (path.empty() || HasControl(path))
        return false;
    size_t start = 0;
    while (true) {
        size_t end = path.find('\\', start);
        std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (name.empty())
            return false;
        names->push_back(name);
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// isDword tells which of text and number counts.
struct ModelValue {
    bool isDword = false;
    std::string text;
    DWORD number = 0;
};

// A key owns its children, so erasing one entry drops the whole subtree, as DeleteKeyTree must.
struct ModelKey {
    std::map<std::string, ModelValue, NameLess> values; // the values known
    std::map<std::string, std::unique_ptr<ModelKey>, NameLess> children;
    // True for keys the model created, where a value missing from the map is missing from the
    // registry too. Walk clears it for keys found in the file, where a missing entry proves
    // nothing.
    bool allValuesKnown = true;
};

class Model {
public:
    explicit Model(com::Registry* registry) : registry(registry) {}

    // The model does not own the registry. It must be attached again whenever the session replaces
    // the object, before the next call that uses the pointer.
    void Attach(com::Registry* reopened) { registry = reopened; }

    // Learns the root key of names from the registry when the model has not met it.
    void MeetRoot(const std::vector<std::string>& names)
    {
        // met also remembers root names that were absent or have been deleted since, so each is
        // looked up once. The call must come before the edit itself, or a key the edit has just
        // made would be taken for content of the file.
        if (names.empty() || root.children.count(names[0]) || !met.insert(names[0]).second)
            return;
        if (registry->KeyExists(names[0]))
            root.children[names[0]] = Walk(names[0]);
    }

    // An empty list gives the nameless root, which Delete needs for a path of a single name.
    ModelKey* Find(const std::vector<std::string>& names)
    {
        ModelKey* key = &root;
        for (const std::string& name : names) {
            auto child = key->children.find(name);
            if (child == key->children.end())
                return nullptr;
            key = child->second.get();
        }
        return key;
    }

    // Adds the missing parents on the way. Keys that exist keep their values and children.
    ModelKey* Create(const std::vector<std::string>& names)
    {
        ModelKey* key = &root;
        for (const std::string& name : names) {
            std::unique_ptr<ModelKey>& child = key->children[name];
            if (!child)
                child = std::make_unique<ModelKey>();
            key = child.get();
        }
        return key;
    }

    bool Delete(const std::vector<std::string>& names)
    {
        // names must not be empty; Run calls this for valid paths only, which have at least one
        // name. The result tells whether the key was there, the difference between S_OK and
        // S_FALSE.
        std::vector<std::string> parentNames(names.begin(), names.end() - 1);
        ModelKey* parent = Find(parentNames);
        return parent && parent->children.erase(names.back()) > 0;
    }

    // Every key and value of the model is in the registry.
    void Verify()
    {
        // Covers the root names the edits have met. Others in the file are not compared.
        for (const auto& [name, key] : root.children)
            Verify(name, *key);
    }

private:
    // Copies the tree of keys below path but reads no values. Those are learned one at a time,
    // when a get operation asks for them.
    std::unique_ptr<ModelKey> Walk(const std::string& path)
    {
        auto key = std::make_unique<ModelKey>();
        key->allValuesKnown = false;
        std::vector<std::string> names;
        FUZZ_CHECK(SUCCEEDED(registry->EnumSubkeys(path, &names)), "cannot enumerate %s", path.c_str());
        for (const std::string& name : names)
            key->children[name] = Walk(path + "\\" + name);
        return key;
    }

    // Subkeys must match completely, in order and spelling, while only the known values are
    // compared. A file key may therefore hold further values without failing here.
    void Verify(const std::string& path, const ModelKey& key)
    {
        FUZZ_CHECK(registry->KeyExists(path), "key %s is missing", path.c_str());
        std::vector<std::string> names;
        FUZZ_CHECK(SUCCEEDED(registry->EnumSubkeys(path, &names)), "cannot enumerate %s", path.c_str());
        std::vector<std::string> expected;
        for (const auto& entry : key.children)
            expected.push_back(entry.first);
        FUZZ_CHECK(names == expected, "subkeys of %s differ (%zu, expected %zu)", path.c_str(), names.size(),
                   expected.size());
        for (const auto& [name, value] : key.values) {
            std::string text;
            DWORD number = 0;
            if (value.isDword)
                FUZZ_CHECK(registry->GetDword(path, name, &number) == S_OK && number == value.number,
                           "dword %s of %s is lost", name.c_str(), path.c_str());
            else
                FUZZ_CHECK(registry->GetString(path, name, &text) == S_OK && text == value.text,
                           "string %s of %s is lost", name.c_str(), path.c_str());
        }
        for (const auto& [name, child] : key.children)
            Verify(path + "\\" + name, *child);
    }

    com::Registry* registry;
    // Has no name and no counterpart in the registry; its children are the root names.
    ModelKey root;
    std::set<std::string, NameLess> met;
};

// Few names, some differing only in case, so that separate edits often meet on the same key. The
// empty name at the end makes a path invalid but is accepted as the name of a value.
const char* const kNames[] = {
    "HKEY_CLASSES_ROOT",
    "hkey_classes_root",
    "HKEY_CURRENT_USER",
    "CLSID",
    "clsid",
    "{42DB1F3D-461B-48CF-8434-B573D2A53F61}",
    "InprocServer32",
    "TypeLib",
    "1.0",
    "0",
    "linux",
    "A",
    "a",
    "]",
    "[x]",
    "\"q\"",
    "@",
    "=",
    " spaced ",
    "\xC3\xA9",
    ";c",
    "ThreadingModel",
    "",
};
constexpr int kNameCount = sizeof kNames / sizeof kNames[0];

// A name of the list, or (choice 0) any text.
std::string Name(FuzzInput& input)
{
    // One more choice than there are names: 1 to 23 pick from the list and 0 reads free text.
    int choice = input.Below(kNameCount + 1);
    return choice == 0 ? input.Text() : kNames[choice - 1];
}

// Names of the list joined by backslashes, or (choice 0) any text.
std::string Path(FuzzInput& input)
{
    if (input.Below(8) == 0)
        return input.Text();
    // One to four names. A name from free text may itself contain backslashes, so the path can
    // come out deeper, or invalid.
    int depth = 1 + input.Below(4);
    std::string path;
    for (int i = 0; i < depth; ++i)
        path += (i ? "\\" : "") + Name(input);
    return path;
}

// The numbers are part of the input format: reordering them changes what stored inputs do.
enum Operation {
    kCreateKey,
    kSetString,
    kSetDword,
    kDeleteKeyTree,
    kGetString,
    kGetDword,
    kEnumSubkeys,
    kKeyExists,
    kCommitAndReopen,
    kOperationCount,
};

// Writes inputs of this target: the registry file, then the edits.
class EditScript {
public:
    // The file comes first because the target reads it before any edit.
    explicit EditScript(const std::string& file) { writer.LongText(file); }

    EditScript& Call(Operation operation, const std::string& path)
    {
        writer.Below(operation);
        // Run reads no path for this operation. One written here would be taken for the next
        // operation.
        if (operation != kCommitAndReopen)
            Any(path);
        return *this;
    }
    EditScript& Name(const std::string& name) { return Any(name); }
    EditScript& Text(const std::string& text)
    {
        writer.Text(text);
        return *this;
    }
    EditScript& Number(DWORD number)
    {
        writer.U32(number);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return writer.Bytes(); }

private:
    EditScript& Any(const std::string& text)
    {
        // Zero is the free-text choice in both Path and Name, so the same two writes serve for
        // either.
        writer.U8(0);
        writer.Text(text);
        return *this;
    }

    FuzzInputWriter writer;
};

void WriteSeeds(SeedCorpus& corpus)
{
    const std::string server = "HKEY_CLASSES_ROOT\\CLSID\\{42DB1F3D-461B-48CF-8434-B573D2A53F61}\\InprocServer32";
    // Each call is followed by just the arguments Run reads for that operation; one too many or
    // too few would shift everything after it.
    EditScript script(RegisteredEntries());
    script.Call(kGetString, server).Name("ThreadingModel");
    script.Call(kSetString, server).Name("").Text("/usr/lib/kalvorin/libdemo.so");
    script.Call(kSetDword, "HKEY_CURRENT_USER\\Software\\Kalvorin").Name("Count").Number(42);
    script.Call(kEnumSubkeys, "HKEY_CLASSES_ROOT\\CLSID");
    script.Call(kCommitAndReopen, "");
    script.Call(kDeleteKeyTree, "HKEY_CLASSES_ROOT\\TypeLib");
    script.Call(kKeyExists, "HKEY_CLASSES_ROOT\\TypeLib\\{3C92947E-35BB-4C5F-BB36-02460A646EE3}");
    script.Call(kCreateKey, "HKEY_CLASSES_ROOT\\Empty");
    // Reads the 42 set above after a commit and reopen, with other letter case in both the key and
    // the value name.
    script.Call(kGetDword, "HKEY_CURRENT_USER\\Software\\kalvorin").Name("count");
    corpus.Add("registered", script.Bytes());
}

class EditSession {
public:
    EditSession() : model(registry.get()) {}

    bool Start()
    {
        // Arbitrary bytes may fail to open, which is no error. The model has met nothing yet, so
        // in that case it only needs the new pointer.
        if (SUCCEEDED(registry->Open(com::Registry::Mode::Update)))
            return true;
        // A file that does not open: the edits run on an empty registry.
        registry.reset();
        unlink(UseScratchRegistry().c_str());
        registry = std::make_unique<com::Registry>();
        model.Attach(registry.get());
        return SUCCEEDED(registry->Open(com::Registry::Mode::Update));
    }

    // Makes one call on the registry, compares its answer with what the model predicts, and
    // applies the same change to the model. Path, name and value are read in the order EditScript
    // writes them.
    void Run(FuzzInput& input)
    {
        int operation = input.Below(kOperationCount);
        std::string path = operation == kCommitAndReopen ? std::string() : Path(input);
        std::vector<std::string> names;
        bool valid = SplitPath(path, &names);
        model.MeetRoot(names);
        switch (operation) {
        case kCreateKey: {
            HRESULT hr = registry->CreateKey(path);
            // Creating a key that exists must answer S_OK as well.
            Expect(hr, valid ? S_OK : E_INVALIDARG, "CreateKey", path);
            if (valid)
                model.Create(names);
            break;
        }
        case kSetString:
        case kSetDword: {
            std::string name = Name(input);
            ModelValue value;
            value.isDword = operation == kSetDword;
            if (value.isDword)
                value.number = input.U32();
            else
                value.text = input.Text();
            HRESULT hr = value.isDword ? registry->SetDword(path, name, value.number)
                                       : registry->SetString(path, name, value.text);
            // Value names follow looser rules than paths: they may be empty or contain
            // backslashes, but not control characters. A refused call leaves the model as it was.
            bool accepted = valid && !HasControl(name);
            Expect(hr, accepted ? S_OK : E_INVALIDARG, "Set", path);
            // Creates the key when it is missing and replaces the whole value, so a string may
            // turn into a dword.
            if (accepted)
                model.Create(names)->values[name] = value;
            break;
        }
        case kDeleteKeyTree: {
            HRESULT hr = registry->DeleteKeyTree(path);
            // The model's own deletion happens inside this expression, and only for a valid path,
            // since Delete needs at least one name.
            Expect(hr, !valid ? E_INVALIDARG : model.Delete(names) ? S_OK : S_FALSE, "DeleteKeyTree", path);
            break;
        }
        case kGetString:
        case kGetDword: Get(path, valid, names, Name(input), operation == kGetDword); break;
        case kEnumSubkeys: {
            std::vector<std::string> found;
            HRESULT hr = registry->EnumSubkeys(path, &found);
            ModelKey* key = valid ? model.Find(names) : nullptr;
            // An invalid path has its own answer, apart from a valid path that leads to no key.
            Expect(hr, !valid ? E_INVALIDARG : key ? S_OK : REGDB_E_KEYMISSING, "EnumSubkeys", path);
            if (key) {
                std::vector<std::string> expected;
                for (const auto& entry : key->children)
                    expected.push_back(entry.first);
                FUZZ_CHECK(found == expected, "EnumSubkeys(%s) differs from the model", path.c_str());
            }
            break;
        }
        case kKeyExists:
            FUZZ_CHECK(registry->KeyExists(path) == (valid && model.Find(names)), "KeyExists(%s) is wrong",
                       path.c_str());
            break;
        case kCommitAndReopen: CommitAndReopen(); break;
        }
    }

    void CommitAndReopen()
    {
        FUZZ_CHECK(registry->Commit() == S_OK, "Commit failed");
        // The old object is destroyed before the new one opens, so what Verify sees has come
        // through the file and not from memory.
        registry.reset();
        registry = std::make_unique<com::Registry>();
        model.Attach(registry.get());
        FUZZ_CHECK(registry->Open(com::Registry::Mode::Update) == S_OK, "a committed registry does not open");
        model.Verify();
    }

private:
    static void Expect(HRESULT hr, HRESULT expected, const char* call, const std::string& path)
    {
        // Compares exact codes. S_FALSE does not pass for S_OK, although both count as success.
        FUZZ_CHECK(hr == expected, "%s(%s) answered 0x%08X, expected 0x%08X", call, path.c_str(),
                   static_cast<unsigned>(hr), static_cast<unsigned>(expected));
    }

    void Get(const std::string& path, bool valid, const std::vector<std::string>& names, const std::string& name,
             bool dword)
    {
        std::string text;
        DWORD number = 0;
        HRESULT hr = dword ? registry->GetDword(path, name, &number) : registry->GetString(path, name, &text);
        ModelKey* key = valid ? model.Find(names) : nullptr;
        // Without the key, the answer depends on the path alone and the value name plays no part.
        if (!key) {
            Expect(hr, valid ? REGDB_E_KEYMISSING : E_INVALIDARG, "Get", path);
            return;
        }
        auto known = key->values.find(name);
        if (known == key->values.end()) {
            // A missing value answers with the same code as a missing key. This can be demanded
            // only where the model knows every value.
            if (key->allValuesKnown) {
                Expect(hr, REGDB_E_KEYMISSING, "Get", path);
            } else if (hr == S_OK) {
                // The first successful read of a file's value becomes the expectation: later reads
                // and each Verify must agree with it. Any other answer teaches nothing, as the
                // value may be absent or of the other type.
                ModelValue learned;
                learned.isDword = dword;
                learned.text = text;
                learned.number = number;
                key->values[name] = learned;
            }
            return;
        }
        const ModelValue& value = known->second;
        // Asking for a dword where a string is stored, or the reverse, must be refused and not
        // converted.
        Expect(hr, value.isDword == dword ? S_OK : REGDB_E_INVALIDVALUE, "Get", path);
        if (hr == S_OK)
            FUZZ_CHECK(dword ? number == value.number : text == value.text, "value %s of %s differs", name.c_str(),
                       path.c_str());
    }

    // Must stay declared before model: members are built in this order, and the constructor hands
    // model this pointer.
    std::unique_ptr<com::Registry> registry = std::make_unique<com::Registry>();
    Model model;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteSeedsWhenAsked(WriteSeeds);
    QuietReports();
    UseScratchRegistry();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    // The file must be in place before the session opens it. It replaces whatever the previous
    // input left.
    FUZZ_CHECK(WriteWholeFile(UseScratchRegistry(), input.LongText()), "cannot write the registry file");
    EditSession session;
    FUZZ_CHECK(session.Start(), "an empty registry does not open");
    // The cap bounds the time a long input can take.
    for (int step = 0; step < 256 && !input.AtEnd(); ++step)
        session.Run(input);
    // Checks the edits made since the last reopen, even when the input never asked for a commit.
    session.CommitAndReopen();
    return 0;
}
