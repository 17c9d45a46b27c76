#include "demo_app.h"

#include "afx_registration.h"
#include "demo_ids.h"
#include "demo_resources.h"
#include "object_factory.h"

#include "error_reporter.h"

#include "com/error.h"

namespace {

CdemoApp theApp;

void ReportLayerError(const char* message)
{
    ReportError("%s", message);
}

} // namespace

CdemoApp::CdemoApp() : COleControlModule(DemoResources()) {}

// The component layer's messages go to the runtime's error reporter while
// the module runs.
BOOL CdemoApp::InitInstance()
{
    com::SetErrorHandler(&ReportLayerError);
    return COleControlModule::InitInstance();
}

int CdemoApp::ExitInstance()
{
    com::SetErrorHandler(nullptr);
    return COleControlModule::ExitInstance();
}

// Registration answers with its result code alone: the layer's messages are
// dropped while it runs, so that no registration tool waits on an alert.
HRESULT DemoRegisterServer()
{
    AfxModuleEntry();
    com::ScopedErrorHandler quiet(com::DiscardMessage);
    if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), LIBID_KALVORINACTIVEXLib))
        return SELFREG_E_TYPELIB;
    if (!COleObjectFactory::UpdateRegistryAll(TRUE)) {
        AfxOleUnregisterTypeLib(LIBID_KALVORINACTIVEXLib, kDemoLibraryMajor, kDemoLibraryMinor);
        return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT DemoUnregisterServer()
{
    AfxModuleEntry();
    com::ScopedErrorHandler quiet(com::DiscardMessage);
    // Both results are collected before either is tested, so a failure on the type library does
    // not leave the classes registered. When both fail, the library's code is the one returned.
    bool libraryRemoved = AfxOleUnregisterTypeLib(LIBID_KALVORINACTIVEXLib, kDemoLibraryMajor, kDemoLibraryMinor, 0);
    bool classesRemoved = COleObjectFactory::UpdateRegistryAll(FALSE);
    if (!libraryRemoved)
        return SELFREG_E_TYPELIB;
    return classesRemoved ? S_OK : SELFREG_E_CLASS;
}
