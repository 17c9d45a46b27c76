#ifndef KVR_DEMO_RESOURCES_H
#define KVR_DEMO_RESOURCES_H

// The server's resources: its string table, its two property-page dialogs
// and its type library. Its version information and its toolbox bitmap
// (generated at build time) are resources of the library's file
// (com/resource.h).

#include "control_module.h"

const ModuleResources& DemoResources();
const char* DemoTypeLibraryText();

#endif
