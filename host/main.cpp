// Tamsel: one form with the ADI control, animated from a 50 ms timer.
#include "control_ids.h"
#include "host_messages.h"
#include "tamsel_form.h"

#include "com/activation.h"
#include "com/error.h"

#include <dlfcn.h>

namespace {

// Whether the library is still mapped once everything was released.
bool StillLoaded(const std::string& library)
{
    if (library.empty())
        return false;
    void* handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

} // namespace

int main()
{
    // The form reports failures itself, with the layer's last message.
    com::SetErrorHandler([](const char*) {});
    HRESULT hr = S_OK;
    {
        TamselForm form;
        hr = form.CreateControl();
        if (FAILED(hr)) {
            ShowMessage(CreationErrorText(hr));
            return 1;
        }
        form.Load();
        hr = form.Run();
        if (FAILED(hr))
            ShowMessage(RuntimeErrorText(hr, form.FailedCall()));
    }
    CoFreeUnusedLibraries();
    if (FAILED(hr))
        return 1;
    const std::string library = RegisteredControlLibrary();
    if (StillLoaded(library)) {
        ShowMessage("The ADI control's library " + library + " is still loaded after the form released it.");
        return 3;
    }
    return 0;
}
