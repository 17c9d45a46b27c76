#include "com_test_support.h"
#include "demo_ids.h"
#include "soak_support.h"

#include <dlfcn.h>

namespace {

bool Loaded()
{
    void* handle = dlopen(KVR_DEMO_PATH, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Registers the server library by its export, then lets it go.
HRESULT RegisterServer()
{
    void* handle = dlopen(KVR_DEMO_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return E_FAIL;
    auto registerServer = reinterpret_cast<com::DllRegisterServerFunction>(dlsym(handle, "DllRegisterServer"));
    HRESULT hr = registerServer ? registerServer() : E_FAIL;
    dlclose(handle);
    return hr;
}

// The control made, given a frame's calls and destroyed, after which its
// server library unloads; answers whether all of it happened.
bool Cycle(int cycle)
{
    com::Ptr<IDispatch> dispatch;
    if (CoCreateInstance(CLSID_demo, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                         reinterpret_cast<void**>(dispatch.Out())) != S_OK ||
        !Loaded())
        return false;
    double pitch = cycle % 60 - 30;
    bool called = com::CallMethod(dispatch.Get(), dispidCalculate, {com::MakeR8(0.05)}) == S_OK &&
                  com::CallMethod(dispatch.Get(), dispidSetADIRollPitch,
                                  {com::MakeR8(cycle % 360), com::MakeR8Ref(&pitch)}) == S_OK;
    dispatch.Reset();
    CoFreeUnusedLibraries();
    return called && !Loaded();
}

using ServerSoakTest = ComTest;

TEST_F(ServerSoakTest, TheControlIsMadeAndDestroyedWithItsLibraryLoadedAgainEveryTime)
{
    ASSERT_EQ(RegisterServer(), S_OK);
    ASSERT_FALSE(Loaded());
    SoakFigures figures = RunSoak(SoakCount(200, 1000), Cycle);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps a record of every global of every library it
    // loaded, unloaded or not, and its __cxa_atexit adds an exit handler of
    // its own to each of the library's, which no unloading removes: both
    // grow with every cycle (about 0.9 MiB of its own mappings and 0.8 KiB
    // of heap here), so only the plain build measures the cycles' memory.
    ExpectCompleteRun(figures, "cycles");
#else
    ExpectSteadyRun(figures, "cycles");
#endif
    EXPECT_EQ(Messages(), "");
}

} // namespace
