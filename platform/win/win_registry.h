#ifndef KVR_PLATFORM_WIN_REGISTRY_H
#define KVR_PLATFORM_WIN_REGISTRY_H

#include "win_types.h"

#include <cstdint>

// Reading the registry store through the Win32 calls.
// Keys under HKEY_CURRENT_USER and HKEY_CLASSES_ROOT open when the file holds
// them; the current user's Explorer "Shell Folders" key always opens, and its
// value "Fonts" is the system font folder, /usr/share/fonts/truetype/dejavu,
// unless the file sets another.

typedef struct HKEY__* HKEY;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001)))

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_READ = 0x20019;
constexpr DWORD REG_SZ = 1;

// ERROR_FILE_NOT_FOUND comes with the types.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// A string value, copied with its terminator into data (size bytes, set to
// the bytes needed); only the type is answered when data is null.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegCloseKey(HKEY key);

#endif
