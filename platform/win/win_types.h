#ifndef KVR_PLATFORM_WIN_TYPES_H
#define KVR_PLATFORM_WIN_TYPES_H

#include <cstdint>

// The fixed-size integer names of the Win32 interfaces the code is written
// against.
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#endif
