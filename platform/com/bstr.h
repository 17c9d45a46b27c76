#ifndef KVR_PLATFORM_COM_BSTR_H
#define KVR_PLATFORM_COM_BSTR_H

// Automation strings: UTF-16 text preceded by its length in bytes (a 32-bit
// count just before the first character) and followed by a 0 character. A
// null BSTR is the empty string. Whoever receives a BSTR frees it with
// SysFreeString.

#include "com/types.h"

#include <string>

using BSTR = OLECHAR*;

// A copy of the 0-terminated text; null for null text or when memory is short.
BSTR SysAllocString(const OLECHAR* text);
// A string of length characters copied from text, or zero-filled when text is
// null; it may hold 0 characters. Null when memory is short.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
// The length in characters; 0 for null.
UINT SysStringLen(BSTR text);

namespace com {

// Conversions to and from UTF-8. Malformed input (bad UTF-8 sequences,
// unpaired surrogates) becomes U+FFFD. BstrFromUtf8 answers null for null
// text or when memory is short.
BSTR BstrFromUtf8(const char* text);
BSTR BstrFromUtf8(const std::string& text);
std::string Utf8FromBstr(BSTR text);
std::string Utf8FromUtf16(const OLECHAR* text, size_t length);
std::u16string Utf16FromUtf8(const std::string& text);

// Equality of names without regard to ASCII case.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

} // namespace com

#endif
