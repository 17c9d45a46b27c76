#ifndef KVR_PLATFORM_COM_BITMAP_RESOURCE_H
#define KVR_PLATFORM_COM_BITMAP_RESOURCE_H

// Bitmap resources (type RT_BITMAP): a device-independent bitmap as Windows
// keeps it, in little-endian byte order: the 40-byte information header
// (header size, width, height, planes 1, bits per pixel, compression 0 for
// none, image size, two resolutions, colours used, colours important), the
// palette as blue, green, red, 0 for each colour, then the rows of palette
// indices, each padded to a multiple of 4 bytes, the bottom row first (the
// top row first when the height is negative).

#include "com/hresult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace com {

struct BitmapColour {
    uint8_t red = 0, green = 0, blue = 0;
};

inline bool operator==(const BitmapColour& a, const BitmapColour& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

struct Bitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // 1, 4 or 8
    std::vector<BitmapColour> palette;
    std::vector<uint8_t> indices; // width x height, the top row first

    BitmapColour At(int x, int y) const { return palette[indices[static_cast<size_t>(y) * width + x]]; }
};

// ERROR_INVALID_DATA, with a message, for data that is not such a bitmap
// with 1, 4 or 8 bits per pixel.
HRESULT DecodeBitmap(const std::vector<uint8_t>& data, Bitmap* bitmap);

// The bitmap that a registered reference "<library>, <identifier>" names
// (ParseResourceReference, LoadResource).
HRESULT LoadBitmapResource(const std::string& reference, Bitmap* bitmap);

} // namespace com

#endif
