/*
 * Decodes fuzz bytes into numbers and texts, and encodes chosen values into the same layout for
 * seeds. Each reader advances one shared position, so a target must read fields in the order its
 * seed maker wrote them. Short input is no error: numbers are filled with zeros and texts come out
 * shorter.
 */
#include "fuzz_input.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>

namespace {

// Selector values of Real above the plain eighths.
enum RealKind : uint8_t {
    // These take the selectors 250 to 255. Every smaller selector means a plain number of eighths.
    kNotANumber = 250,
    kInfinity,
    kNegativeInfinity,
    kLargest,
    kSmallest,
    kRawBits,
};

} // namespace

uint16_t FuzzInput::U16()
{
    // The low byte is read in a statement of its own because the operands of | have no fixed order
    // of evaluation.
    uint16_t low = U8();
    return static_cast<uint16_t>(low | U8() << 8);
}

uint32_t FuzzInput::U32()
{
    uint32_t low = U16();
    return low | static_cast<uint32_t>(U16()) << 16;
}

float FuzzInput::Real()
{
    uint8_t kind = U8();
    switch (kind) {
    case kNotANumber: return std::numeric_limits<float>::quiet_NaN();
    case kInfinity: return std::numeric_limits<float>::infinity();
    case kNegativeInfinity: return -std::numeric_limits<float>::infinity();
    case kLargest: return FLT_MAX;
    case kSmallest: return FLT_MIN;
    case kRawBits: {
        uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The two bytes are signed: F8 FF is -8 and gives -1.0.
    default: return static_cast<int16_t>(U16()) / 8.0f;
    }
}

std::string FuzzInput::Take(size_t count)
{
    // A length beyond the end is cut to what is left, so position never passes size.
    count = std::min(count, Remaining());
    std::string text(reinterpret_cast<const char*>(data + position), count);
    position += count;
    return text;
}

std::string FuzzInput::Text()
{
    return Take(U8());
}

std::string FuzzInput::LongText()
{
    return Take(U16());
}

std::string FuzzInput::Rest()
{
    return Take(Remaining());
}

void FuzzInputWriter::U16(uint16_t value)
{
    U8(static_cast<uint8_t>(value));
    U8(static_cast<uint8_t>(value >> 8));
}

void FuzzInputWriter::U32(uint32_t value)
{
    U16(static_cast<uint16_t>(value));
    U16(static_cast<uint16_t>(value >> 16));
}

void FuzzInputWriter::RealEighths(int value)
{
    // Any selector below 250 would do, since Real treats them alike.
    U8(0);
    U16(static_cast<uint16_t>(static_cast<int16_t>(value)));
}

void FuzzInputWriter::Text(const std::string& text)
{
    // Cut to 255 bytes so that the length byte matches what follows. Otherwise the surplus would
    // be read as the next fields.
    std::string kept = text.substr(0, 255);
    U8(static_cast<uint8_t>(kept.size()));
    Rest(kept);
}

void FuzzInputWriter::LongText(const std::string& text)
{
    std::string kept = text.substr(0, 65535);
    U16(static_cast<uint16_t>(kept.size()));
    Rest(kept);
}
