#include "com/guid.h"

#include <cstdio>

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_NULL = GUID_NULL;

namespace com {
namespace {

constexpr size_t kGuidTextLength = 38;
// Indexes count the opening brace: after it, 8 digits fill 1 to 8 and the first dash is at 9; 4
// more digits put the next at 14.
constexpr size_t kDashPositions[] = {9, 14, 19, 24};

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDashPosition(size_t index)
{
    for (size_t dash : kDashPositions) {
        if (dash == index)
            return true;
    }
    return false;
}

bool HasGuidShape(const char* text)
{
    // The length is tested first, which keeps the later reads at fixed indexes inside the text.
    if (std::strlen(text) != kGuidTextLength || text[0] != '{' || text[kGuidTextLength - 1] != '}')
        return false;
    for (size_t i = 1; i + 1 < kGuidTextLength; ++i) {
        bool shapeHolds = IsDashPosition(i) ? text[i] == '-' : HexDigitValue(text[i]) >= 0;
        if (!shapeHolds)
            return false;
    }
    return true;
}

// Reads count hexadecimal digits starting at text.
uint32_t HexValue(const char* text, size_t count)
{
    // "1F" gives 1, then 1 << 4 | 15 = 31. Eight digits fill the 32 bits exactly. The digits must
    // have passed HasGuidShape, since a -1 would set all bits.
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 4 | static_cast<uint32_t>(HexDigitValue(text[i]));
    return value;
}

} // namespace

HRESULT GuidFromString(const char* text, GUID* guid)
{
    if (!text || !guid)
        return E_POINTER;
    if (!HasGuidShape(text))
        return E_INVALIDARG;
    guid->Data1 = HexValue(text + 1, 8);
    guid->Data2 = static_cast<uint16_t>(HexValue(text + 10, 4));
    guid->Data3 = static_cast<uint16_t>(HexValue(text + 15, 4));
    guid->Data4[0] = static_cast<uint8_t>(HexValue(text + 20, 2));
    guid->Data4[1] = static_cast<uint8_t>(HexValue(text + 22, 2));
    // The last pass reads indexes 35 and 36, just before the closing brace at 37.
    for (size_t i = 0; i < 6; ++i)
        guid->Data4[2 + i] = static_cast<uint8_t>(HexValue(text + 25 + 2 * i, 2));
    return S_OK;
}

std::string GuidToString(REFGUID guid)
{
    char text[kGuidTextLength + 1];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
                  static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                  guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

} // namespace com
