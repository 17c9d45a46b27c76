/*
 * Gives each test a registry file and a message list to itself, runs programs as child processes
 * with their output captured, and records the calls made on sinks. SetUp points KALVORIN_REGISTRY
 * into a new directory, and children started through Run inherit that setting, so they work on the
 * test's registry. Messages land in one list per process, which the handler installed by SetUp
 * fills and the next SetUp empties. Both ways to run a program end in Run and differ just in the
 * options they pass.
 */
#include "com_test_support.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<std::string>& CapturedMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

void CaptureMessage(const char* message)
{
    CapturedMessages().push_back(message);
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // A non-zero result would stop the nftw walk at this entry.
    return remove(path);
}

} // namespace

void ComTest::SetUp()
{
    std::string pattern = ::testing::TempDir() + "kvr-com-XXXXXX";
    // mkdtemp replaces the X's in the string itself, so pattern holds the real name afterwards. On
    // failure directory stays empty, which TearDown checks before it deletes anything.
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    directory = pattern;
    setenv("KALVORIN_REGISTRY", RegistryPath().c_str(), 1);
    CapturedMessages().clear();
    com::SetErrorHandler(CaptureMessage);
    com::ClearLastError();
}

void ComTest::TearDown()
{
    // Comes first, while the message handler and the test's registry setting are still in place
    // for whatever the unloading runs.
    CoFreeUnusedLibraries();
    com::SetErrorHandler(nullptr);
    unsetenv("KALVORIN_REGISTRY");
    // FTW_DEPTH visits a directory after its contents, since remove() takes only empty ones;
    // FTW_PHYS removes links themselves instead of following them out of the directory.
    if (!directory.empty())
        nftw(directory.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void ComTest::WriteRegistryFile(const std::string& text, mode_t mode) const
{
    // The temporary stream is closed at the end of this statement, so the text is written before a
    // mode such as 0400 could forbid it. The chmod makes the mode exact whatever the umask.
    std::ofstream(RegistryPath(), std::ios::binary) << text;
    chmod(RegistryPath().c_str(), mode);
}

std::string ComTest::ReadRegistryFile() const
{
    std::ifstream file(RegistryPath(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string TakeText(BSTR text)
{
    std::string result = com::Utf8FromBstr(text);
    SysFreeString(text);
    return result;
}

std::string ComTest::Messages()
{
    std::string joined;
    for (const std::string& message : CapturedMessages())
        joined += message + "\n";
    return joined;
}

void ComTest::ClearMessages()
{
    CapturedMessages().clear();
}

namespace {

struct RunOptions {
    std::string directory; // empty: this process's
    bool dialogs = false;  // KALVORIN_CONSOLE unset in the program's environment
    std::chrono::milliseconds limit = std::chrono::milliseconds::max();
};

// Runs in the forked child and never returns: the process becomes the program, or exits with 126
// when the directory cannot be entered and 127 when the program cannot be started. The first
// argument must be the program's path, as execv does not search PATH.
[[noreturn]] void ExecChild(const std::vector<std::string>& arguments, const RunOptions& options, int output)
{
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    close(output);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0)
        _exit(126);
    if (options.dialogs)
        unsetenv("KALVORIN_CONSOLE");
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

ToolResult Run(const std::vector<std::string>& arguments, const RunOptions& options)
{
    int output[2];
    if (pipe(output) != 0)
        return {-1, "pipe failed"};
    pid_t child = fork();
    if (child == 0) {
        close(output[0]);
        ExecChild(arguments, options, output[1]);
    }
    // While the parent kept its own write end open, read() would never report the end of the
    // output.
    close(output[1]);
    // No limit has to be a case of its own, because adding milliseconds::max() to the present time
    // would overflow.
    const auto deadline = options.limit == std::chrono::milliseconds::max()
                              ? std::chrono::steady_clock::time_point::max()
                              : std::chrono::steady_clock::now() + options.limit;
    std::string text;
    bool killed = false;
    // Ends when the last write end of the pipe is closed. The deadline is looked at whenever 100
    // ms pass without output: a silent child with a limit of 250 ms is killed after the third
    // poll, at about 300 ms. The loop then goes on, to collect what was still in the pipe.
    for (;;) {
        pollfd ready = {output[0], POLLIN, 0};
        if (poll(&ready, 1, 100) > 0) {
            char buffer[512];
            ssize_t count = read(output[0], buffer, sizeof buffer);
            if (count <= 0)
                break;
            text.append(buffer, static_cast<size_t>(count));
        } else if (!killed && std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            killed = true;
        }
    }
    close(output[0]);
    int status = 0;
    // Reaps the child, which would otherwise remain as a zombie, killed or not.
    waitpid(child, &status, 0);
    if (killed)
        return {kTimedOut, text};
    // A child ended by a signal has no exit status and gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

} // namespace

ToolResult RunProgram(const std::vector<std::string>& arguments, const std::string& directory)
{
    RunOptions options;
    options.directory = directory;
    return Run(arguments, options);
}

ToolResult RunProgramWithDialogs(const std::vector<std::string>& arguments, std::chrono::milliseconds limit)
{
    RunOptions options;
    options.dialogs = true;
    options.limit = limit;
    return Run(arguments, options);
}

HRESULT CountedUnknown::QueryInterface(REFIID iid, void** object)
{
    return com::QueryOneInterface<IUnknown>(this, iid, object);
}

HRESULT NoticeSink::OnChanged(DISPID id)
{
    changed.push_back(id);
    return S_OK;
}

HRESULT NoticeSink::OnRequestEdit(DISPID id)
{
    requested.push_back(id);
    return allow;
}

HRESULT RecordingSink::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

HRESULT RecordingSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    Call call{id, {}};
    // DISPPARAMS holds the arguments last to first, so counting down restores their order: three
    // are read at 2, 1, 0. Testing before the decrement keeps the unsigned index from running
    // below zero and skips an empty list.
    for (UINT i = params->cArgs; i-- > 0;) {
        com::ScopedVariant converted;
        VariantChangeType(&converted, &params->rgvarg[i], 0, VT_I4);
        call.arguments.push_back(converted.lVal);
    }
    calls.push_back(call);
    return S_OK;
}

// A dispinterface has no functions of its own beyond IDispatch, so a request for the events' IID
// is answered with that pointer.
void* RecordingSink::QueryExtraInterface(REFIID iid)
{
    return iid == events ? static_cast<IDispatch*>(this) : nullptr;
}

std::string ComTest::Value(const std::string& key, const std::string& name) const
{
    com::Registry registry;
    std::string value;
    // A registry that cannot be opened reads the same as an absent value.
    if (FAILED(registry.Open()) || FAILED(registry.GetString(key, name, &value)))
        return "<missing>";
    return value;
}

bool ComTest::Exists(const std::string& key) const
{
    com::Registry registry;
    return SUCCEEDED(registry.Open()) && registry.KeyExists(key);
}

std::string ComTest::ClassKey(const CLSID& clsid)
{
    return "HKEY_CLASSES_ROOT\\CLSID\\" + com::GuidToString(clsid);
}
