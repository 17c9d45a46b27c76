#include "com_test_support.h"

#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kClassKey = "HKEY_CLASSES_ROOT\\CLSID\\{42DB1F3D-461B-48CF-8434-B573D2A53F61}";

class RegistryTest : public ComTest {
protected:
    mode_t ModeOf(const std::string& path) const
    {
        struct stat status;
        return stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
    }

    // Names in the directory other than the registry and its lock.
    std::vector<std::string> StrayFiles() const
    {
        std::vector<std::string> stray;
        DIR* listing = opendir(Directory().c_str());
        while (dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            if (name != "." && name != ".." && name != "registry" && name != "registry.lock")
                stray.push_back(name);
        }
        closedir(listing);
        return stray;
    }
};

TEST_F(RegistryTest, MissingFileIsEmptyAndFirstCommitCreatesItPrivately)
{
    std::string nested = Directory() + "/config/kalvorin/registry";
    setenv("KALVORIN_REGISTRY", nested.c_str(), 1);
    com::Registry reader;
    ASSERT_EQ(reader.Open(), S_OK);
    EXPECT_FALSE(reader.KeyExists("HKEY_CLASSES_ROOT"));
    std::vector<std::string> names;
    EXPECT_EQ(reader.EnumSubkeys("HKEY_CLASSES_ROOT", &names), REGDB_E_KEYMISSING);

    com::Registry writer;
    ASSERT_EQ(writer.Open(com::Registry::Mode::Update), S_OK);
    ASSERT_EQ(writer.SetString(kClassKey, "", "demo Control"), S_OK);
    ASSERT_EQ(writer.Commit(), S_OK);
    EXPECT_EQ(ModeOf(nested), 0600u);
    EXPECT_EQ(ModeOf(Directory() + "/config/kalvorin"), 0700u);
    EXPECT_TRUE(Messages().empty()) << Messages();
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile)
{
    const std::string awkward = "quote \" backslash \\ newline \n tab \t bell \a UTF-8 \xE2\x82\xAC";
    {
        com::Registry registry;
        ASSERT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
        ASSERT_EQ(registry.SetString(kClassKey + "\\InprocServer32", "", "/opt/kalvorin/libdemo.so"), S_OK);
        ASSERT_EQ(registry.SetString(kClassKey + "\\InprocServer32", "ThreadingModel", "Apartment"), S_OK);
        ASSERT_EQ(registry.SetString(kClassKey, "Odd \"name\"", awkward), S_OK);
        ASSERT_EQ(registry.SetDword(kClassKey, "Count", 0xDEADBEEF), S_OK);
        ASSERT_EQ(registry.CreateKey(kClassKey + "\\Control"), S_OK);
        ASSERT_EQ(registry.Commit(), S_OK);
    }
    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK);
    std::string text;
    DWORD number = 0;
    ASSERT_EQ(registry.GetString(kClassKey + "\\InprocServer32", "", &text), S_OK);
    EXPECT_EQ(text, "/opt/kalvorin/libdemo.so");
    ASSERT_EQ(registry.GetString(kClassKey + "\\InprocServer32", "ThreadingModel", &text), S_OK);
    EXPECT_EQ(text, "Apartment");
    ASSERT_EQ(registry.GetString(kClassKey, "Odd \"name\"", &text), S_OK);
    EXPECT_EQ(text, awkward);
    ASSERT_EQ(registry.GetDword(kClassKey, "Count", &number), S_OK);
    EXPECT_EQ(number, 0xDEADBEEFu);
    EXPECT_TRUE(registry.KeyExists(kClassKey + "\\Control")) << "a key without values stays";
    EXPECT_EQ(registry.GetDword(kClassKey, "Odd \"name\"", &number), REGDB_E_INVALIDVALUE);
    EXPECT_EQ(registry.GetString(kClassKey, "Count", &text), REGDB_E_INVALIDVALUE);
    EXPECT_EQ(registry.GetString(kClassKey, "missing", &text), REGDB_E_KEYMISSING);
    EXPECT_EQ(registry.GetString(kClassKey + "\\Nowhere", "", &text), REGDB_E_KEYMISSING);
}

TEST_F(RegistryTest, KeysIgnoreCaseAndKeepTheirOwnCase)
{
    com::Registry registry;
    ASSERT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
    ASSERT_EQ(registry.SetString("HKEY_CLASSES_ROOT\\DEMO.demoCtrl.1\\CLSID", "", "{x}"), S_OK);
    std::string text;
    ASSERT_EQ(registry.GetString("hkey_classes_root\\demo.DEMOCTRL.1\\clsid", "", &text), S_OK);
    EXPECT_EQ(text, "{x}");
    ASSERT_EQ(registry.SetString("HKEY_CLASSES_ROOT\\demo.democtrl.1\\CLSID", "", "{y}"), S_OK);
    std::vector<std::string> names;
    ASSERT_EQ(registry.EnumSubkeys("HKEY_CLASSES_ROOT", &names), S_OK);
    EXPECT_EQ(names, std::vector<std::string>{"DEMO.demoCtrl.1"});
}

TEST_F(RegistryTest, EnumeratesAndDeletesTrees)
{
    com::Registry registry;
    ASSERT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
    for (const char* name : {"Zulu", "alpha", "Mike"})
        ASSERT_EQ(registry.SetString(std::string("HKEY_CLASSES_ROOT\\Interface\\") + name + "\\TypeLib", "", "v"), S_OK);
    std::vector<std::string> names;
    ASSERT_EQ(registry.EnumSubkeys("HKEY_CLASSES_ROOT\\Interface", &names), S_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Mike", "Zulu"}));

    EXPECT_EQ(registry.DeleteKeyTree("HKEY_CLASSES_ROOT\\Interface\\mike"), S_OK);
    EXPECT_EQ(registry.DeleteKeyTree("HKEY_CLASSES_ROOT\\Interface\\Mike"), S_FALSE);
    EXPECT_EQ(registry.DeleteKeyTree("HKEY_CLASSES_ROOT\\Nothing\\Here"), S_FALSE);
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\Interface\\Mike\\TypeLib"));
    ASSERT_EQ(registry.Commit(), S_OK);

    com::Registry again;
    ASSERT_EQ(again.Open(), S_OK);
    ASSERT_EQ(again.EnumSubkeys("HKEY_CLASSES_ROOT\\Interface", &names), S_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Zulu"}));
}

TEST_F(RegistryTest, MalformedPathsAreRefused)
{
    com::Registry registry;
    std::string text;
    EXPECT_EQ(registry.SetString("HKEY_CLASSES_ROOT", "", "x"), E_UNEXPECTED) << "not open yet";
    ASSERT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
    for (const char* path : {"", "\\HKEY_CLASSES_ROOT", "HKEY_CLASSES_ROOT\\", "A\\\\B", "A\nB"}) {
        EXPECT_EQ(registry.SetString(path, "", "x"), E_INVALIDARG) << path;
        EXPECT_EQ(registry.GetString(path, "", &text), E_INVALIDARG) << path;
        EXPECT_FALSE(registry.KeyExists(path)) << path;
    }
    EXPECT_EQ(registry.SetString("A", "line\nbreak", "x"), E_INVALIDARG);
}

TEST_F(RegistryTest, ReadOnlyRegistryDoesNotCommit)
{
    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK);
    EXPECT_EQ(registry.Commit(), E_UNEXPECTED);
}

TEST_F(RegistryTest, CorruptFileIsReportedAndKeptIntact)
{
    struct Case {
        const char* label;
        std::string text;
        const char* line;
    };
    const std::string header = "Kalvorin registry 1\n";
    const Case cases[] = {
        {"not a registry", "[HKEY_CLASSES_ROOT]\n", "line 1"},
        {"value outside a key", header + "@=\"x\"\n", "line 2"},
        {"unterminated string", header + "[A]\n@=\"open\n", "line 3"},
        {"unknown escape", header + "[A]\n\"n\"=\"\\q\"\n", "line 3"},
        {"malformed dword", header + "[A]\n\"n\"=dword:12\n", "line 3"},
        {"missing equals", header + "[A]\n\"n\" \"v\"\n", "line 3"},
        {"stray text", header + "[A]\nrubbish\n", "line 3"},
        {"broken key path", header + "[A\\\\B]\n", "line 2"},
        {"text after a value", header + "[A]\n@=\"v\" trailing\n", "line 3"},
        {"a cut-off key line", header + "[A]\n@=\"v\"\n[HKEY_CLASS", "line 4"},
        {"NUL bytes", header + std::string("[A]\n@=\"v\0\"\n", 11), "NUL"},
    };
    for (const Case& c : cases) {
        WriteRegistryFile(c.text);
        ClearMessages();
        com::Registry registry;
        EXPECT_EQ(registry.Open(com::Registry::Mode::Update), REGDB_E_READREGDB) << c.label;
        EXPECT_NE(Messages().find("corrupt"), std::string::npos) << c.label << ": " << Messages();
        EXPECT_NE(Messages().find(c.line), std::string::npos) << c.label << ": " << Messages();
        EXPECT_NE(Messages().find(RegistryPath()), std::string::npos) << c.label;
        EXPECT_EQ(registry.SetString("A", "", "new"), E_UNEXPECTED) << c.label;
        EXPECT_EQ(registry.Commit(), E_UNEXPECTED) << c.label;
        EXPECT_EQ(ReadRegistryFile(), c.text) << c.label << ": the file is never rewritten";
    }
}

TEST_F(RegistryTest, AcceptsCommentsBlankLinesAndSurroundingBlanks)
{
    WriteRegistryFile("Kalvorin registry 1\r\n; a comment\n\n  [A\\B]  \r\n  @=\"one\"\n\"two\"=dword:00000002\n");
    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK) << Messages();
    std::string text;
    DWORD number = 0;
    EXPECT_EQ(registry.GetString("A\\B", "", &text), S_OK);
    EXPECT_EQ(text, "one");
    EXPECT_EQ(registry.GetDword("A\\B", "two", &number), S_OK);
    EXPECT_EQ(number, 2u);
}

TEST_F(RegistryTest, FileWritableByGroupOrOthersIsRefused)
{
    const std::string contents = "Kalvorin registry 1\n[A]\n@=\"v\"\n";
    for (mode_t mode : {0620, 0602, 0666}) {
        WriteRegistryFile(contents, mode);
        ClearMessages();
        com::Registry registry;
        EXPECT_EQ(registry.Open(), E_ACCESSDENIED) << std::oct << mode;
        EXPECT_NE(Messages().find("writable by group or others"), std::string::npos) << Messages();
        com::Registry writer;
        EXPECT_EQ(writer.Open(com::Registry::Mode::Update), E_ACCESSDENIED);
        EXPECT_EQ(ReadRegistryFile(), contents);
    }
    WriteRegistryFile(contents, 0644);
    com::Registry readable;
    EXPECT_EQ(readable.Open(), S_OK) << "readable by others is fine";
}

TEST_F(RegistryTest, CommitLeavesNoTemporaryFiles)
{
    for (int round = 0; round < 3; ++round) {
        com::Registry registry;
        ASSERT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
        ASSERT_EQ(registry.SetDword("HKEY_CURRENT_USER\\Counter", "", static_cast<DWORD>(round)), S_OK);
        ASSERT_EQ(registry.Commit(), S_OK);
    }
    EXPECT_TRUE(StrayFiles().empty());
    EXPECT_EQ(ReadRegistryFile(), "Kalvorin registry 1\n\n[HKEY_CURRENT_USER\\Counter]\n@=dword:00000002\n");
}

TEST_F(RegistryTest, FailedCommitKeepsTheOldFile)
{
    {
        com::Registry registry;
        ASSERT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
        ASSERT_EQ(registry.SetString("A", "", "old"), S_OK);
        ASSERT_EQ(registry.Commit(), S_OK);
    }
    const std::string old = ReadRegistryFile();
    // A child whose files may not grow beyond 64 bytes tries a larger commit.
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        com::Registry registry;
        if (FAILED(registry.Open(com::Registry::Mode::Update)) ||
            FAILED(registry.SetString("A", "", std::string(1000, 'x'))))
            _exit(2);
        HRESULT hr = registry.Commit();
        _exit(hr == REGDB_E_WRITEREGDB && Messages().find("cannot write registry file") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadRegistryFile(), old);
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(RegistryTest, ConcurrentUpdatesKeepEveryChange)
{
    constexpr int kWriters = 4;
    constexpr int kEdits = 25;
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        pid_t child = fork();
        if (child == 0) {
            for (int edit = 0; edit < kEdits; ++edit) {
                com::Registry registry;
                std::string key = "HKEY_CURRENT_USER\\Writer" + std::to_string(writer);
                if (FAILED(registry.Open(com::Registry::Mode::Update)) ||
                    FAILED(registry.SetDword(key, "Edit" + std::to_string(edit), static_cast<DWORD>(edit))) ||
                    FAILED(registry.Commit()))
                    _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK);
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int edit = 0; edit < kEdits; ++edit) {
            DWORD value = 0;
            EXPECT_EQ(registry.GetDword("HKEY_CURRENT_USER\\Writer" + std::to_string(writer),
                                        "Edit" + std::to_string(edit), &value),
                      S_OK);
            EXPECT_EQ(value, static_cast<DWORD>(edit));
        }
    }
}

TEST_F(RegistryTest, PathComesFromTheEnvironment)
{
    EXPECT_EQ(com::RegistryFilePath(), RegistryPath());
    unsetenv("KALVORIN_REGISTRY");
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", Directory().c_str(), 1);
    EXPECT_EQ(com::RegistryFilePath(), Directory() + "/.config/kalvorin/registry");
    unsetenv("HOME");
    EXPECT_EQ(com::RegistryFilePath(), "");
    com::Registry registry;
    EXPECT_EQ(registry.Open(), REGDB_E_READREGDB);
    EXPECT_NE(Messages().find("KALVORIN_REGISTRY"), std::string::npos);
    setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
