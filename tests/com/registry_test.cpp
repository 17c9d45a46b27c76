/*
 * Tests com::Registry against real files in a test directory. The usual path is to open in Update
 * mode, edit, commit, and then check through another Registry or the raw text. Other tests prepare
 * a damaged file, a wrong owner or mode, a link or a FIFO, and expect Open to refuse it with a
 * message that names the reason. Child processes supply what one process cannot: a limit on file
 * size that leaves the test itself alone, and writers that compete for the same file.
 */
#include "com_test_support.h"

#include <fstream>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kClassKey = "HKEY_CLASSES_ROOT\\CLSID\\{42DB1F3D-461B-48CF-8434-B573D2A53F61}";

class RegistryTest : public ComTest {
protected:
    // Answers the permission bits alone, or 0 when stat fails, so a missing file cannot pass for
    // one with the expected mode.
    mode_t ModeOf(const std::string& path) const
    {
        struct stat status;
        return stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
    }

    // Commits A = "old" and answers the file's text.
    std::string CommitOldFile() const
    {
        // This object is destroyed on return, before the caller opens another one for Update on
        // the same file.
        com::Registry registry;
        EXPECT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
        EXPECT_EQ(registry.SetString("A", "", "old"), S_OK);
        EXPECT_EQ(registry.Commit(), S_OK);
        return ReadRegistryFile();
    }

    // Names in the directory other than the registry and its lock.
    std::vector<std::string> StrayFiles() const
    {
        std::vector<std::string> stray;
        DIR* listing = opendir(Directory().c_str());
        while (dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            // The lock file may stay after a commit. Whatever else is found counts as left over,
            // whatever its name or kind, so a temporary file needs no known naming pattern to be
            // noticed.
            if (name != "." && name != ".." && name != "registry" && name != "registry.lock")
                stray.push_back(name);
        }
        closedir(listing);
        return stray;
    }
};

TEST_F(RegistryTest, MissingFileIsEmptyAndFirstCommitCreatesItPrivately)
{
    // The file lies two folders below the test directory, so the update has to create the folders
    // as well as the file.
    std::string nested = Directory() + "/config/kalvorin/registry";
    setenv("KALVORIN_REGISTRY", nested.c_str(), 1);
    com::Registry reader;
    ASSERT_EQ(reader.Open(), S_OK);
    // A missing file opens without error but holds nothing, not even the root key. Enumerating
    // that root therefore fails with REGDB_E_KEYMISSING instead of giving an empty list.
    EXPECT_FALSE(reader.KeyExists("HKEY_CLASSES_ROOT"));
    std::vector<std::string> names;
    EXPECT_EQ(reader.EnumSubkeys("HKEY_CLASSES_ROOT", &names), REGDB_E_KEYMISSING);

    com::Registry writer;
    ASSERT_EQ(writer.Open(com::Registry::Mode::Update), S_OK);
    ASSERT_EQ(writer.SetString(kClassKey, "", "demo Control"), S_OK);
    ASSERT_EQ(writer.Commit(), S_OK);
    // The exact modes matter to later opens as well: a file or folder that group or others may
    // write to is refused by Open.
    EXPECT_EQ(ModeOf(nested), 0600u);
    EXPECT_EQ(ModeOf(Directory() + "/config/kalvorin"), 0700u);
    EXPECT_TRUE(Messages().empty()) << Messages();
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile)
{
    // Holds the characters that could break a line-based, quoted format: a bare quote would end
    // the string early and a bare newline would end the entry. Control characters and bytes above
    // 0x7F have to come back unchanged too.
    const std::string awkward = "quote \" backslash \\ newline \n tab \t bell \a UTF-8 \xE2\x82\xAC";
    {
        // The inner scope ends this object's life, so the values checked afterwards can come only
        // from the file.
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
    // Types are not converted: reading a string as a number, or the reverse, gives
    // REGDB_E_INVALIDVALUE. A missing value and a missing key share REGDB_E_KEYMISSING, so a
    // caller cannot tell the two apart by the code.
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
    // Another spelling reaches the same key, so the enumeration still shows one name, spelled as
    // it was when the key was created.
    ASSERT_EQ(registry.SetString("HKEY_CLASSES_ROOT\\demo.democtrl.1\\CLSID", "", "{y}"), S_OK);
    std::vector<std::string> names;
    ASSERT_EQ(registry.EnumSubkeys("HKEY_CLASSES_ROOT", &names), S_OK);
    EXPECT_EQ(names, std::vector<std::string>{"DEMO.demoCtrl.1"});
}

TEST_F(RegistryTest, EnumeratesAndDeletesTrees)
{
    com::Registry registry;
    ASSERT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
    // Inserted out of order and in mixed case. A plain byte order would give Mike, Zulu, alpha,
    // because capitals come before small letters, so alpha in front shows that sorting ignores
    // case.
    for (const char* name : {"Zulu", "alpha", "Mike"})
        ASSERT_EQ(registry.SetString(std::string("HKEY_CLASSES_ROOT\\Interface\\") + name + "\\TypeLib", "", "v"),
                  S_OK);
    std::vector<std::string> names;
    ASSERT_EQ(registry.EnumSubkeys("HKEY_CLASSES_ROOT\\Interface", &names), S_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Mike", "Zulu"}));

    EXPECT_EQ(registry.DeleteKeyTree("HKEY_CLASSES_ROOT\\Interface\\mike"), S_OK);
    // Deleting what is not there gives S_FALSE, which still counts as success under SUCCEEDED, so
    // a caller that cares has to compare the code itself.
    EXPECT_EQ(registry.DeleteKeyTree("HKEY_CLASSES_ROOT\\Interface\\Mike"), S_FALSE);
    EXPECT_EQ(registry.DeleteKeyTree("HKEY_CLASSES_ROOT\\Nothing\\Here"), S_FALSE);
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\Interface\\Mike\\TypeLib"));
    ASSERT_EQ(registry.Commit(), S_OK);

    // A second object shows that the deletion reached the file and not just the memory of the
    // first.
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
    // The first four paths each contain an empty name: the whole path, before the first separator,
    // after the last, or between two. The fifth holds a newline, which would split the key's line
    // in the file.
    for (const char* path : {"", "\\HKEY_CLASSES_ROOT", "HKEY_CLASSES_ROOT\\", "A\\\\B", "A\nB"}) {
        EXPECT_EQ(registry.SetString(path, "", "x"), E_INVALIDARG) << path;
        EXPECT_EQ(registry.GetString(path, "", &text), E_INVALIDARG) << path;
        EXPECT_FALSE(registry.KeyExists(path)) << path;
    }
    // A line break is refused in the name of a value, although the data of a value may contain
    // one.
    EXPECT_EQ(registry.SetString("A", "line\nbreak", "x"), E_INVALIDARG);
}

TEST_F(RegistryTest, ReadOnlyRegistryDoesNotCommit)
{
    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK);
    // Open without an argument is for reading, and Commit then answers E_UNEXPECTED even though
    // nothing was changed.
    EXPECT_EQ(registry.Commit(), E_UNEXPECTED);
}

TEST_F(RegistryTest, CorruptFileIsReportedAndKeptIntact)
{
    struct Case {
        const char* label;
        std::string text;
        // A piece of the message that is expected, the line number for all cases but the one with
        // a NUL.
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
        // After a failed Open the object takes no edits and no commit. Otherwise a damaged file
        // could be replaced by one that holds nothing but the new value.
        EXPECT_EQ(registry.SetString("A", "", "new"), E_UNEXPECTED) << c.label;
        EXPECT_EQ(registry.Commit(), E_UNEXPECTED) << c.label;
        EXPECT_EQ(ReadRegistryFile(), c.text) << c.label << ": the file is never rewritten";
    }
}

TEST_F(RegistryTest, AcceptsCommentsBlankLinesAndSurroundingBlanks)
{
    // Mixes both kinds of line ending. The carriage return has to be dropped like a trailing
    // blank, or the header and the key line would not be recognised.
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
    // 0620 lets the group write, 0602 lets others write and 0666 both, so either bit alone has to
    // be enough for a refusal.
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

// An owner the test may give files: another user's, when this process may
// give files away (as root), else none.
bool GiveToAnotherUser(const std::string& path)
{
    // Whether the process may give files away is found out by trying chown. The user is compared
    // first, since a process that already runs as this user could succeed without making the file
    // a stranger's.
    constexpr uid_t kNobody = 65534;
    return geteuid() != kNobody && chown(path.c_str(), kNobody, kNobody) == 0;
}

TEST_F(RegistryTest, FileOrFolderOfAnotherUserIsRefused)
{
    const std::string contents = "Kalvorin registry 1\n[A]\n@=\"v\"\n";
    WriteRegistryFile(contents);
    if (!GiveToAnotherUser(RegistryPath()))
        GTEST_SKIP() << "files cannot be given to another user here";
    com::Registry registry;
    EXPECT_EQ(registry.Open(), E_ACCESSDENIED);
    EXPECT_NE(Messages().find("owned by another user"), std::string::npos) << Messages();
    EXPECT_NE(Messages().find(RegistryPath()), std::string::npos) << Messages();
    com::Registry writer;
    EXPECT_EQ(writer.Open(com::Registry::Mode::Update), E_ACCESSDENIED);
    // The object that was just refused must open once the owner is right again, so a failed Open
    // does not spoil it for later use.
    ASSERT_EQ(chown(RegistryPath().c_str(), geteuid(), getegid()), 0);
    ASSERT_EQ(registry.Open(), S_OK) << Messages();

    ClearMessages();
    // The file has its proper owner back, which leaves the folder as the only reason for the next
    // refusal.
    ASSERT_TRUE(GiveToAnotherUser(Directory()));
    EXPECT_EQ(registry.Open(), E_ACCESSDENIED);
    EXPECT_NE(Messages().find("folder " + Directory() + " is owned by another user"), std::string::npos) << Messages();
    ASSERT_EQ(chown(Directory().c_str(), geteuid(), getegid()), 0);
    ASSERT_EQ(chown(RegistryPath().c_str(), 0, 0), 0) << "root may own it";
    EXPECT_EQ(registry.Open(), S_OK) << Messages();
}

TEST_F(RegistryTest, FolderWritableByOthersIsRefusedUnlessSticky)
{
    WriteRegistryFile("Kalvorin registry 1\n");
    com::Registry registry;
    // Whoever may write to the folder can put another file in place of the registry, whatever the
    // mode of the file itself. The group bit and the bit for others are tried one at a time and
    // then together.
    for (mode_t mode : {0770, 0707, 0777}) {
        ASSERT_EQ(chmod(Directory().c_str(), mode), 0);
        ClearMessages();
        EXPECT_EQ(registry.Open(), E_ACCESSDENIED) << std::oct << mode;
        EXPECT_NE(Messages().find("writable by group or others"), std::string::npos) << Messages();
    }
    // Like /tmp: others may not replace what they do not own.
    ASSERT_EQ(chmod(Directory().c_str(), 01777), 0);
    EXPECT_EQ(registry.Open(), S_OK) << Messages();
    ASSERT_EQ(chmod(Directory().c_str(), 0700), 0);
}

TEST_F(RegistryTest, ALinkIsWrittenThroughAndLockedAtItsTarget)
{
    std::string real = Directory() + "/real";
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    std::string target = real + "/registry";
    // The link comes before its target, so the first Open meets a link to nothing. That has to be
    // an error; a file that is simply missing would open as an empty registry.
    ASSERT_EQ(symlink(target.c_str(), RegistryPath().c_str()), 0);
    {
        com::Registry dangling;
        EXPECT_EQ(dangling.Open(com::Registry::Mode::Update), REGDB_E_READREGDB);
        EXPECT_NE(Messages().find("symbolic link to a missing file"), std::string::npos) << Messages();
    }

    {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the mode is set and the registry opened.
        std::ofstream(target) << "Kalvorin registry 1\n";
        chmod(target.c_str(), 0600);
        com::Registry registry;
        ASSERT_EQ(registry.Open(com::Registry::Mode::Update), S_OK) << Messages();
        struct stat status;
        // With the lock beside the target, a process that comes through the link and one that uses
        // the real path compete for the same lock. lstat looks at the names themselves and does
        // not follow links.
        EXPECT_EQ(lstat((target + ".lock").c_str(), &status), 0) << "the target's lock";
        EXPECT_NE(lstat((RegistryPath() + ".lock").c_str(), &status), 0) << "not one beside the link";
        ASSERT_EQ(registry.SetString("A", "", "through"), S_OK);
        ASSERT_EQ(registry.Commit(), S_OK) << Messages();
    }
    struct stat status;
    // Renaming a new file onto the link's own name would turn it into a regular file; lstat shows
    // what the name is now.
    ASSERT_EQ(lstat(RegistryPath().c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays";
    EXPECT_NE(ReadRegistryFile().find("through"), std::string::npos);
    EXPECT_EQ(Value("A"), "through");
}

TEST_F(RegistryTest, ALockFileThatIsALinkIsNotFollowed)
{
    std::string elsewhere = Directory() + "/elsewhere";
    // The link's target does not exist. Creating the lock through the link would succeed and make
    // that file, so both the error and its absence are checked.
    ASSERT_EQ(symlink(elsewhere.c_str(), (RegistryPath() + ".lock").c_str()), 0);
    com::Registry registry;
    EXPECT_EQ(registry.Open(com::Registry::Mode::Update), REGDB_E_WRITEREGDB);
    EXPECT_NE(Messages().find("cannot lock"), std::string::npos) << Messages();
    EXPECT_NE(access(elsewhere.c_str(), F_OK), 0) << "nothing created through the link";
}

TEST_F(RegistryTest, AFifoInPlaceOfTheFileDoesNotBlock)
{
    ASSERT_EQ(mkfifo(RegistryPath().c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits until a writer appears. Open therefore runs on its
    // own thread, and the test can report a hang after 10 seconds instead of hanging too.
    auto opened = std::async(std::launch::async, [] {
        com::Registry registry;
        return registry.Open();
    });
    if (opened.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        // Let the blocked reader go before failing.
        int writer = open(RegistryPath().c_str(), O_WRONLY | O_NONBLOCK);
        // Once the writer is closed, the released reader meets the end of the file instead of
        // waiting for data. The thread has to finish in any case, since the future from std::async
        // waits for it when destroyed.
        close(writer);
        opened.wait();
        FAIL() << "opening a FIFO blocked";
    }
    EXPECT_EQ(opened.get(), REGDB_E_READREGDB);
    EXPECT_NE(Messages().find("not a regular file"), std::string::npos) << Messages();
}

TEST_F(RegistryTest, ACommitPastTheReadLimitIsRefused)
{
    const std::string old = CommitOldFile();
    com::Registry registry;
    ASSERT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
    // The value alone takes 64 MiB, so the header, the key line and the quotes push the file past
    // the limit. The edit itself is accepted; the size is judged by Commit.
    ASSERT_EQ(registry.SetString("A", "", std::string(64 * 1024 * 1024, 'x')), S_OK);
    EXPECT_EQ(registry.Commit(), REGDB_E_WRITEREGDB);
    EXPECT_NE(Messages().find("64 MiB"), std::string::npos) << Messages();
    // Comparing inside EXPECT_TRUE keeps a failure from printing what could be 64 MiB of text.
    EXPECT_TRUE(ReadRegistryFile() == old) << "the old file stays";
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(RegistryTest, KeysNestedTooDeepAreRefused)
{
    // Joins the given number of names with backslashes: a depth of 3 gives K\K\K. The loop starts
    // at 1 because the first name is already there.
    auto pathOfDepth = [](size_t depth) {
        std::string path = "K";
        for (size_t i = 1; i < depth; ++i)
            path += "\\K";
        return path;
    };
    // 200000 names make a path of 399999 characters. It has to be refused while the file is read,
    // with the line number in the message.
    WriteRegistryFile("Kalvorin registry 1\n[" + pathOfDepth(200000) + "]\n@=\"deep\"\n");
    com::Registry reader;
    EXPECT_EQ(reader.Open(), REGDB_E_READREGDB);
    EXPECT_NE(Messages().find("line 2: a key path may hold at most 512 names"), std::string::npos) << Messages();

    // The writer makes nothing the reader refuses: 512 levels, and no more.
    WriteRegistryFile("Kalvorin registry 1\n");
    com::Registry writer;
    ASSERT_EQ(writer.Open(com::Registry::Mode::Update), S_OK);
    // One name too many is refused at the edit, so the commit below still works with the valid key
    // alone.
    EXPECT_EQ(writer.SetString(pathOfDepth(513), "", "deep"), E_INVALIDARG);
    ASSERT_EQ(writer.SetString(pathOfDepth(512), "", "deep"), S_OK);
    ASSERT_EQ(writer.Commit(), S_OK);
    ClearMessages();
    EXPECT_EQ(Value(pathOfDepth(512)), "deep") << Messages();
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
    // Fixes the layout to the byte: the header, a blank line before the key, @ for the unnamed
    // value and eight hexadecimal digits for a number. The rounds write 0, 1 and 2 to the same
    // value, so only 00000002 remains.
    EXPECT_EQ(ReadRegistryFile(), "Kalvorin registry 1\n\n[HKEY_CURRENT_USER\\Counter]\n@=dword:00000002\n");
}

TEST_F(RegistryTest, FailedCommitKeepsTheOldFile)
{
    const std::string old = CommitOldFile();
    // A child whose files may not grow beyond 64 bytes tries a larger commit.
    pid_t child = fork();
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which ends a process by default. With the signal
        // ignored, the write fails with an error instead, and Commit gets to handle it.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        com::Registry registry;
        if (FAILED(registry.Open(com::Registry::Mode::Update)) ||
            FAILED(registry.SetString("A", "", std::string(1000, 'x'))))
            _exit(2);
        HRESULT hr = registry.Commit();
        // The exit code carries the result to the parent: 0 for the expected failure, 1 for
        // another outcome of the commit, 2 when the preparation failed. _exit leaves out the exit
        // handlers and stream flushing inherited from the parent.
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
                // A new object for each edit makes a child open and commit 25 times, so the
                // writers can interleave. No edit may be lost, which needs the lock to cover
                // everything from reading the file to committing it. Otherwise two writers could
                // start from the same contents and the later commit would drop the earlier change.
                com::Registry registry;
                std::string key = "HKEY_CURRENT_USER\\Writer" + std::to_string(writer);
                if (FAILED(registry.Open(com::Registry::Mode::Update)) ||
                    FAILED(registry.SetDword(key, "Edit" + std::to_string(edit), static_cast<DWORD>(edit))) ||
                    FAILED(registry.Commit()))
                    _exit(1);
            }
            // Without this exit the child would go on with the parent's loop and fork children of
            // its own.
            _exit(0);
        }
        children.push_back(child);
    }
    // The file is read only after every child has ended, when all edits must be in it.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK);
    // Each writer has its own key and each edit its own value, so 4 times 25 gives 100 values, and
    // a missing one names the lost commit.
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
    // Copied into a string because the pointer from getenv may no longer be valid after the setenv
    // below.
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", Directory().c_str(), 1);
    EXPECT_EQ(com::RegistryFilePath(), Directory() + "/.config/kalvorin/registry");
    // With neither variable set there is no path at all. Unlike a missing file, that makes Open
    // fail, and the message names the variable that can be set.
    unsetenv("HOME");
    EXPECT_EQ(com::RegistryFilePath(), "");
    com::Registry registry;
    EXPECT_EQ(registry.Open(), REGDB_E_READREGDB);
    EXPECT_NE(Messages().find("KALVORIN_REGISTRY"), std::string::npos);
    setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
