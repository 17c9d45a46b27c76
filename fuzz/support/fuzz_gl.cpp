#include "fuzz_gl.h"

#include "gl_test_context.h"
#include "oracle.h"

#include <GL/gl.h>
#include <cstdlib>
#include <dlfcn.h>

namespace {

GlTestContext& Context()
{
    static GlTestContext* context = [] {
        // Mesa draws on the calling thread: one input at a time needs no workers.
        setenv("LP_NUM_THREADS", "0", 0);
        // Mesa unloads its driver with the last context; kept mapped, the leak
        // checker can name (and suppress) the driver's own allocations.
        const char* drivers[] = {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
        for (const char* driver : drivers)
            dlopen(driver, RTLD_LAZY | RTLD_NODELETE);
        auto* made = new GlTestContext(kFuzzGlSize, kFuzzGlSize);
        FUZZ_CHECK(made->Valid(), "no OpenGL context: %s", made->Error().c_str());
        return made;
    }();
    return *context;
}

} // namespace

void BeginFuzzFrame()
{
    Context().MakeCurrent();
    Context().ResetPixelSpace();
}

void DrainGlErrors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
}
