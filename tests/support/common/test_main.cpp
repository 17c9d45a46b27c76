#include <gtest/gtest.h>

#include "error_reporter.h"
#include "test_display.h"

#include <FL/x.H>
#include <dlfcn.h>

namespace {

// Mesa unloads its driver when the last context goes; keeping it mapped lets
// the leak checker name the driver's own allocations (and suppress them).
void PinGraphicsDrivers()
{
    const char* libraries[] = {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
    for (const char* library : libraries)
        dlopen(library, RTLD_LAZY | RTLD_NODELETE);
}

} // namespace

int main(int argc, char** argv)
{
    PinGraphicsDrivers();
    // FLTK shares the program's retried connection instead of opening its own.
    if (Display* display = TestDisplay())
        fl_open_display(display);
    ::testing::InitGoogleTest(&argc, argv);
    SetConsoleOutput(true);
    return RUN_ALL_TESTS();
}
