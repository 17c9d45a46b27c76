#ifndef KVR_FUZZ_FUZZ_INPUT_H
#define KVR_FUZZ_FUZZ_INPUT_H

// The fuzz targets' reading of their input, front to back, and its mirror,
// which the seed maker uses to write inputs that decode to chosen values.
// Multi-byte numbers are little-endian; reading past the end gives zeros.
// A text is a length byte (or two, for long texts) and that many bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool AtEnd() const { return position >= size; }
    size_t Remaining() const { return size - position; }

    uint8_t U8() { return position < size ? data[position++] : 0; }
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    bool Bool() { return U8() & 1; }
    // 0 .. count - 1 (count from 1 to 256).
    int Below(int count) { return U8() % count; }
    // A real that is mostly a small multiple of 1/8, sometimes an extreme
    // one: NaN, infinities, the largest and smallest floats, or raw bits.
    float Real();
    std::string Text();
    std::string LongText();
    // Everything not read yet.
    std::string Rest();

private:
    std::string Take(size_t count);

    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

class FuzzInputWriter {
public:
    void U8(uint8_t value) { bytes.push_back(value); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void Bool(bool value) { U8(value ? 1 : 0); }
    void Below(int value) { U8(static_cast<uint8_t>(value)); }
    // Writes value / 8 as Real reads it: value must fit an int16.
    void RealEighths(int value);
    void Text(const std::string& text);
    void LongText(const std::string& text);
    void Rest(const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

    const std::vector<uint8_t>& Bytes() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

#endif
