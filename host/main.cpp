// Tamsel: one form with the ADI control, animated from a 50 ms timer.
#include "control_ids.h"
#include "host_messages.h"
#include "tamsel_form.h"

#include "com/activation.h"
#include "com/error.h"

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
    return FAILED(hr) ? 1 : 0;
}
