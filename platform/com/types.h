#ifndef KVR_PLATFORM_COM_TYPES_H
#define KVR_PLATFORM_COM_TYPES_H

// The types of the component layer's interfaces: the Win32 integer types,
// rectangles and handles, and the layer's own.

#include "win/win_types.h"

using SCODE = LONG;
using LCID = DWORD;

// Automation text is UTF-16.
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

#endif
