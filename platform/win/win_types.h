#ifndef KVR_PLATFORM_WIN_TYPES_H
#define KVR_PLATFORM_WIN_TYPES_H

// The fixed-size integer names of the Win32 interfaces are those of the
// component layer.
#include "com/types.h"

#endif
