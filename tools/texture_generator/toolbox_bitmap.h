#ifndef QRO_TOOLBOX_BITMAP_H
#define QRO_TOOLBOX_BITMAP_H

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

// The 16 colours of a 4-bit picture: the usual system palette.
struct PaletteEntry {
    uint8_t red, green, blue;
};
extern const PaletteEntry kToolboxPalette[16];

// The palette's colours the toolbox picture is drawn in.
constexpr int kBezel = 0;      // black
constexpr int kGround = 3;     // olive
constexpr int kButtonFace = 7; // light grey
constexpr int kSky = 12;       // blue
constexpr int kSymbol = 11;    // yellow
constexpr int kMarking = 15;   // white

// A canvas drawn with samples x samples texels a pixel as palette indices:
// each pixel takes the palette colour that most of its samples are nearest
// to. Row 0 is the bottom row.
std::vector<uint8_t> PaletteIndices(const Canvas& canvas, int samples);

// The indices (width x height, row 0 at the bottom) as a device-independent
// bitmap of 4 bits per pixel with the palette, as a BITMAP resource holds it.
std::vector<uint8_t> DeviceIndependentBitmap(int width, int height, const std::vector<uint8_t>& indices);

// The palette colours of the indices, 3 bytes a pixel, for a preview.
std::vector<uint8_t> PaletteRgb(const std::vector<uint8_t>& indices);

// The generated source that puts the bitmap into the control's library as
// its toolbox bitmap resource (IDB_DEMO of demo_ids.h). Throws
// std::runtime_error when the file cannot be written.
void WriteToolboxBitmapSource(const std::string& path, int width, int height, const std::vector<uint8_t>& bitmap);

#endif
