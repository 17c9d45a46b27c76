// The test server's version information: it registers itself.
#include "com/version_info.h"

namespace {

KVR_VERSION_RESOURCE(kVersionResource, "fileversion 2, 5, 0, 7\n"
                                       "productversion 2, 5, 0, 0\n"
                                       "translation 0x0409, 1200\n"
                                       "string FileDescription Kalvorin test gauge\n"
                                       "string OLESelfRegister\n");

} // namespace
