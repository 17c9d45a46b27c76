/*
 * Turns the raw bytes of a bitmap resource into a palette and one index byte per pixel.
 * DecodeBitmap checks the header fields, the palette size and the pixel extent against the data
 * before it reads palette or pixels; the small read helpers rely on this, as they do no bounds
 * checks. LoadBitmapResource fetches the bytes a reference names and passes them on.
 */
#include "com/bitmap_resource.h"

#include "com/error.h"
#include "com/resource.h"

namespace com {
namespace {

constexpr uint32_t kInformationHeaderSize = 40;
constexpr uint32_t kNoCompression = 0;

uint32_t ReadU32(const std::vector<uint8_t>& data, size_t at)
{
    // Assembling the bytes by shifts gives the little-endian value on any host and needs no
    // alignment.
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
           static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

uint16_t ReadU16(const std::vector<uint8_t>& data, size_t at)
{
    return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

HRESULT Invalid(const char* why)
{
    return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "the bitmap is damaged: %s", why);
}

// The palette index of pixel x in a row.
uint8_t IndexInRow(const uint8_t* row, int x, int bits)
{
    const int perByte = 8 / bits;
    // The leftmost pixel sits in the highest bits. With 4 bits a pixel, x = 0 shifts by 4 and x =
    // 1 by 0; with 1 bit, x = 0 shifts by 7.
    const int shift = 8 - bits * (x % perByte + 1);
    return static_cast<uint8_t>((row[x / perByte] >> shift) & ((1 << bits) - 1));
}

} // namespace

HRESULT DecodeBitmap(const std::vector<uint8_t>& data, Bitmap* bitmap)
{
    if (data.size() < kInformationHeaderSize)
        return Invalid("it is shorter than its header");
    const uint32_t headerSize = ReadU32(data, 0);
    const int32_t width = static_cast<int32_t>(ReadU32(data, 4));
    const int32_t signedHeight = static_cast<int32_t>(ReadU32(data, 8));
    const uint16_t planes = ReadU16(data, 12);
    const uint16_t bits = ReadU16(data, 14);
    const uint32_t compression = ReadU32(data, 16);
    const uint32_t coloursUsed = ReadU32(data, 32);
    if (headerSize < kInformationHeaderSize || headerSize > data.size())
        return Invalid("its header has a wrong size");
    // INT32_MIN is refused because its magnitude, 2147483648, does not fit the int that holds the
    // height.
    if (width <= 0 || signedHeight == 0 || signedHeight == INT32_MIN)
        return Invalid("it has no pixels");
    if (planes != 1 || (bits != 1 && bits != 4 && bits != 8) || compression != kNoCompression)
        return Invalid("only uncompressed pictures of 1, 4 or 8 bits per pixel are read");
    const uint64_t maxColours = uint64_t{1} << bits;
    // Zero colours used stands for a full palette, for example 16 entries at 4 bits.
    const uint64_t colours = coloursUsed == 0 ? maxColours : coloursUsed;
    if (colours > maxColours)
        return Invalid("its palette is larger than its pixels can index");
    const uint64_t height = signedHeight < 0 ? -static_cast<int64_t>(signedHeight) : signedHeight;
    // Rows are rounded up to whole 32-bit units: 9 pixels of 4 bits are 36 bits, (36 + 31) / 32 is
    // 2, so the stride is 8 bytes.
    const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    const uint64_t pixelsAt = headerSize + colours * 4;
    // The first test keeps the subtraction from going below zero. The product cannot overflow,
    // since stride and height are each at most 2^31.
    if (pixelsAt > data.size() || stride * height > data.size() - pixelsAt)
        return Invalid("its pixels run past its data");

    // Decoding fills a local bitmap, so the caller's one stays unchanged when a bad pixel is found
    // halfway.
    Bitmap decoded;
    decoded.width = width;
    decoded.height = static_cast<int>(height);
    decoded.bitsPerPixel = bits;
    for (uint64_t i = 0; i < colours; ++i) {
        const size_t at = headerSize + i * 4;
        // Stored order is blue, green, red and a fourth byte that is skipped.
        decoded.palette.push_back({data[at + 2], data[at + 1], data[at]});
    }
    decoded.indices.resize(static_cast<size_t>(width) * height);
    for (uint64_t y = 0; y < height; ++y) {
        // Bottom-up data is flipped here: with height 3, output row 0 comes from stored row 2.
        const uint64_t storedRow = signedHeight < 0 ? y : height - 1 - y;
        const uint8_t* row = &data[pixelsAt + storedRow * stride];
        for (int x = 0; x < width; ++x) {
            uint8_t index = IndexInRow(row, x, bits);
            // A palette may be shorter than the pixel size allows, and Bitmap::At looks up the
            // index without a check.
            if (index >= colours)
                return Invalid("a pixel names a colour its palette does not have");
            decoded.indices[y * width + x] = index;
        }
    }
    *bitmap = std::move(decoded);
    return S_OK;
}

HRESULT LoadBitmapResource(const std::string& reference, Bitmap* bitmap)
{
    std::string library;
    uint32_t id = 0;
    std::vector<uint8_t> data;
    HRESULT hr;
    if (FAILED(hr = ParseResourceReference(reference, &library, &id)) ||
        FAILED(hr = LoadResource(library, RT_BITMAP, id, &data)))
        return hr;
    return DecodeBitmap(data, bitmap);
}

} // namespace com
