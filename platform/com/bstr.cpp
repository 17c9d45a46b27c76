/*
 * Allocates length-prefixed UTF-16 strings and converts between UTF-16 and UTF-8. A BSTR points at
 * its first character, with the byte count just before it and a zero after the last character, so
 * it must be released with SysFreeString and not with free. Malformed input does not make a
 * conversion fail; the bad part becomes U+FFFD. Lengths come from the prefix or the caller, so
 * zeros inside a string survive, except in SysAllocString, which stops at the first.
 */
#include "com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using LengthPrefix = uint32_t;

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Valid only for a pointer that SysAllocStringLen made; callers rule out null first, since the
// prefix is read from the bytes before it.
LengthPrefix* PrefixOf(BSTR text)
{
    return reinterpret_cast<LengthPrefix*>(reinterpret_cast<char*>(text) - sizeof(LengthPrefix));
}

size_t Utf16Length(const OLECHAR* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

bool IsContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

struct SequenceShape {
    size_t continuationBytes;
    char32_t leadBits;
    char32_t smallest; // smaller values are overlong forms
};

// The shape of the sequence a lead byte starts; false for bytes that start none.
bool ShapeOf(unsigned char lead, SequenceShape* shape)
{
    // The count of leading one bits gives the length: 0xE2 matches the second test and yields two
    // continuation bytes and lead bits 2. Continuation bytes (0x80 to 0xBF) and 0xF8 upwards match
    // none.
    if ((lead & 0xE0) == 0xC0)
        *shape = {1, lead & 0x1Fu, 0x80};
    else if ((lead & 0xF0) == 0xE0)
        *shape = {2, lead & 0x0Fu, 0x800};
    else if ((lead & 0xF8) == 0xF0)
        *shape = {3, lead & 0x07u, 0x10000};
    else
        return false;
    return true;
}

// Decodes one code point at text[*index], advancing the index past it.
char32_t DecodeUtf8(const std::string& text, size_t* index)
{
    unsigned char lead = static_cast<unsigned char>(text[*index]);
    ++*index;
    if (lead < 0x80)
        return lead;
    SequenceShape shape;
    if (!ShapeOf(lead, &shape))
        return kReplacementCharacter;
    char32_t value = shape.leadBits;
    for (size_t i = 0; i < shape.continuationBytes; ++i) {
        // The byte that breaks the sequence is not consumed, so decoding resumes with it: E2 41
        // gives U+FFFD and then "A".
        if (*index >= text.size() || !IsContinuationByte(static_cast<unsigned char>(text[*index])))
            return kReplacementCharacter;
        // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to
        // 0x20AC.
        value = value << 6 | (static_cast<unsigned char>(text[*index]) & 0x3F);
        ++*index;
    }
    bool isSurrogate = value >= 0xD800 && value <= 0xDFFF;
    // Rejects well-shaped sequences with forbidden values: C0 80 decodes to 0, below the two-byte
    // minimum of 0x80, and F4 90 80 80 to 0x110000, above the Unicode range.
    if (value < shape.smallest || value > 0x10FFFF || isSurrogate)
        return kReplacementCharacter;
    return value;
}

void AppendUtf8(std::string* out, char32_t c)
{
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // The shift binds tighter than the or. U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
        out->push_back(static_cast<char>(0xC0 | c >> 6));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | c >> 12));
        out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | c >> 18));
        out->push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    size_t length = Utf16Length(text);
    if (length > std::numeric_limits<UINT>::max())
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(length));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // The prefix counts bytes in 32 bits, so at most 0x7FFFFFFF characters fit; a longer request
    // gets null.
    constexpr size_t kMaxCharacters = (std::numeric_limits<LengthPrefix>::max() / sizeof(OLECHAR));
    if (length > kMaxCharacters)
        return nullptr;
    size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
    // Room for prefix, characters and terminator: "ab" takes 4 + 4 + 2 = 10 bytes, and its prefix
    // says 4, leaving the terminator out.
    void* block = std::malloc(sizeof(LengthPrefix) + bytes + sizeof(OLECHAR));
    if (!block)
        return nullptr;
    *static_cast<LengthPrefix*>(block) = static_cast<LengthPrefix>(bytes);
    BSTR result = reinterpret_cast<BSTR>(static_cast<char*>(block) + sizeof(LengthPrefix));
    // Null text with a length gives a zeroed string of that length, for the caller to fill.
    if (text)
        std::memcpy(result, text, bytes);
    else
        std::memset(result, 0, bytes);
    result[length] = 0;
    return result;
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(PrefixOf(text));
}

UINT SysStringLen(BSTR text)
{
    return text ? static_cast<UINT>(*PrefixOf(text) / sizeof(OLECHAR)) : 0;
}

namespace com {

std::u16string Utf16FromUtf8(const std::string& text)
{
    std::u16string result;
    // Enough for any input: a code point takes at least as many UTF-8 bytes as UTF-16 units, and a
    // replacement consumes at least one byte.
    result.reserve(text.size());
    size_t index = 0;
    while (index < text.size()) {
        char32_t c = DecodeUtf8(text, &index);
        if (c < 0x10000) {
            result.push_back(static_cast<char16_t>(c));
        } else {
            // Splits the 20 bits left after the subtraction into two halves: U+1F600 leaves
            // 0xF600, which gives D83D and DE00.
            c -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 | c >> 10));
            result.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        }
    }
    return result;
}

std::string Utf8FromUtf16(const OLECHAR* text, size_t length)
{
    std::string result;
    result.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char16_t unit = text[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // counts as unpaired. Unpaired ones are replaced, because UTF-8 has no valid form for
        // them.
        if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
            char32_t c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                         (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            AppendUtf8(&result, c);
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(&result, kReplacementCharacter);
        } else {
            AppendUtf8(&result, unit);
        }
    }
    return result;
}

BSTR BstrFromUtf8(const std::string& text)
{
    std::u16string wide = Utf16FromUtf8(text);
    if (wide.size() > std::numeric_limits<UINT>::max())
        return nullptr;
    // Empty text gives an allocated string of length 0, not null; null here means that the text
    // was too long or memory ran out.
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

BSTR BstrFromUtf8(const char* text)
{
    return text ? BstrFromUtf8(std::string(text)) : nullptr;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // Folds ASCII letters only, whatever the locale; the bytes of accented letters must match
    // exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string Utf8FromBstr(BSTR text)
{
    // Null and an empty string both become empty text, so the difference is lost here.
    return text ? Utf8FromUtf16(text, SysStringLen(text)) : std::string();
}

} // namespace com
