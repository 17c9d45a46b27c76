#include "host_messages.h"

#include "com/error.h"
#include "com/registry.h"

#include <FL/fl_ask.H>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

bool UseConsole()
{
    const char* console = std::getenv("KALVORIN_CONSOLE");
    const char* display = std::getenv("DISPLAY");
    return (console && std::strcmp(console, "1") == 0) || !display || !*display;
}

std::string Described(HRESULT hr)
{
    std::string text = com::DescribeHresult(hr);
    const std::string& detail = com::LastErrorMessage();
    if (!detail.empty())
        text += ": " + detail;
    return text;
}

// The build tree this program was built in, when it is still there.
std::filesystem::path BuildTree()
{
    std::error_code ignored;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return self.empty() ? std::filesystem::path() : self.parent_path().parent_path();
}

bool NotRegistered(HRESULT hr)
{
    return hr == REGDB_E_CLASSNOTREG || hr == CO_E_DLLNOTFOUND || hr == CO_E_ERRORINDLL ||
           hr == CLASS_E_CLASSNOTAVAILABLE;
}

} // namespace

void ShowMessage(const std::string& text)
{
    if (UseConsole()) {
        std::fprintf(stderr, "Tamsel: %s\n", text.c_str());
        return;
    }
    fl_alert("%s", text.c_str());
}

std::string RuntimeErrorText(HRESULT hr, const std::string& call)
{
    return "Run-time error in " + call + ": " + Described(hr);
}

std::string CreationErrorText(HRESULT hr)
{
    if (!NotRegistered(hr))
        return "The ADI control could not be created: " + Described(hr);
    std::filesystem::path tree = BuildTree();
    std::filesystem::path tool = tree / "tools/regsvr/kvr-regsvr";
    std::filesystem::path library = tree / "control/libdemo.so";
    std::error_code ignored;
    if (!std::filesystem::exists(tool, ignored) || !std::filesystem::exists(library, ignored)) {
        tool = "kvr-regsvr";
        library = "/path/to/libdemo.so";
    }
    return "The ADI control (DEMO.demoCtrl.1) is not registered in " + com::RegistryFilePath() +
           " (" + Described(hr) + ").\nRegister it with:\n    " + tool.string() + " " + library.string();
}
