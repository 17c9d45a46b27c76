#ifndef KVR_DEMO_RESOURCES_H
#define KVR_DEMO_RESOURCES_H

// The server's resources: its string table, its two property-page dialogs
// and its type library.

#include "control_module.h"

const ModuleResources& DemoResources();
const char* DemoTypeLibraryText();

#endif
