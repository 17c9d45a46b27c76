/*
 * Turns failure codes into text for the user and shows it. The wording joins the code's
 * description, the layer's last error message and what the registry holds for the control.
 * CreationErrorText picks one of three explanations, and the two about registration end with a
 * command line worked out from where the running program lies.
 */
#include "host_messages.h"

#include "control_ids.h"

#include "com/error.h"
#include "com/guid.h"
#include "com/registry.h"
#include "error_reporter.h"
#include "text_wrap.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <cstdio>
#include <filesystem>

namespace {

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
    // The error_code overload makes a failed read yield an empty path instead of throwing. The
    // program is taken to lie one directory below the tree: /b/host/app gives /b/host, then /b.
    std::error_code ignored;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return self.empty() ? std::filesystem::path() : self.parent_path().parent_path();
}

bool NotRegistered(HRESULT hr)
{
    return hr == REGDB_E_CLASSNOTREG || hr == CLASS_E_CLASSNOTAVAILABLE;
}

// The registered library is missing, is not a library or is no server.
bool LibraryCannotBeLoaded(HRESULT hr)
{
    return hr == CO_E_DLLNOTFOUND || hr == CO_E_ERRORINDLL;
}

// The command that registers the control built next to this program, or
// its general form.
std::string RegisterCommand()
{
    std::filesystem::path tree = BuildTree();
    std::filesystem::path tool = tree / "tools/regsvr/kvr-regsvr";
    std::filesystem::path library = tree / "control/libdemo.so";
    std::error_code ignored;
    // Both files must exist for the concrete command. If one is missing both are replaced, so the
    // command never mixes a real path with a general one.
    if (!std::filesystem::exists(tool, ignored) || !std::filesystem::exists(library, ignored)) {
        tool = "kvr-regsvr";
        library = "/path/to/libdemo.so";
    }
    return tool.string() + " " + library.string();
}

// Why the library could not be loaded: the layer's message without the
// library's path it starts with.
std::string LoadFailureReason(const std::string& library)
{
    std::string reason = com::LastErrorMessage();
    const std::string prefix = "cannot load the library " + library + ": ";
    // The caller's sentence already names the library, so the repeated opening is cut off. A
    // message worded otherwise is kept whole.
    if (!library.empty() && reason.compare(0, prefix.size(), prefix) == 0)
        reason.erase(0, prefix.size());
    return reason;
}

} // namespace

void ShowMessage(const std::string& text)
{
    if (ConsoleOutput()) {
        std::fprintf(stderr, "Tamsel: %s\n", text.c_str());
        return;
    }
    // fl_alert takes a printf format, so the text goes through "%s"; a percent sign in a path or
    // message would otherwise be read as a conversion.
    fl_alert("%s", WrapForAlert(text).c_str());
}

std::string RuntimeErrorText(HRESULT hr, const std::string& call)
{
    return "Run-time error in " + call + ": " + Described(hr);
}

std::string RegisteredControlLibrary()
{
    com::Registry registry;
    std::string path;
    if (SUCCEEDED(registry.Open()))
        registry.GetString(std::string(com::kClassesRoot) + "\\CLSID\\" + com::GuidToString(CLSID_demo) +
                               "\\InprocServer32",
                           "", &path);
    return path;
}

std::string CreationErrorText(HRESULT hr)
{
    // Here a registration was found but its library did not load, so the text gives the library
    // and the reason as well as the command.
    if (LibraryCannotBeLoaded(hr)) {
        const std::string library = RegisteredControlLibrary();
        return "The ADI control's library " + library + " cannot be loaded: " + LoadFailureReason(library) + " (" +
               com::DescribeHresult(hr) + ").\nBuild the control, or register it again with:\n    " + RegisterCommand();
    }
    if (!NotRegistered(hr))
        return "The ADI control could not be created: " + Described(hr);
    return "The ADI control (DEMO.demoCtrl.1) is not registered in " + com::RegistryFilePath() + " (" + Described(hr) +
           ").\nRegister it with:\n    " + RegisterCommand();
}
