#ifndef KVR_PLATFORM_COM_GUID_H
#define KVR_PLATFORM_COM_GUID_H

// 128-bit identifiers of classes, interfaces and type libraries, and their
// text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include "com/hresult.h"

#include <cstring>
#include <string>

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

using CLSID = GUID;
using IID = GUID;
using REFGUID = const GUID&;
using REFCLSID = const GUID&;
using REFIID = const GUID&;

inline bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}
inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return a == b;
}

extern const GUID GUID_NULL;
extern const IID IID_NULL;

namespace com {

// Parses the braced text form, hexadecimal digits in either case. Answers
// E_INVALIDARG for anything else (and leaves *guid unchanged), E_POINTER for
// null pointers.
HRESULT GuidFromString(const char* text, GUID* guid);

// The braced text form with upper-case digits.
std::string GuidToString(REFGUID guid);

} // namespace com

#endif
