// A server whose registration fails with a report through the runtime's
// error reporter, which opens a modal alert when a display is there.
#include "error_reporter.h"

#include "com/server_module.h"
#include "com/version_info.h"

namespace {

KVR_VERSION_RESOURCE(kVersionResource, "string OLESelfRegister\n");

} // namespace

KVR_COM_EXPORT HRESULT DllRegisterServer()
{
    ReportError("the alerting test server refuses to register");
    return SELFREG_E_CLASS;
}

KVR_COM_EXPORT HRESULT DllUnregisterServer()
{
    return DllRegisterServer();
}
