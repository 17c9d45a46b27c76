#ifndef QRO_TESTS_TEXTURE_IMAGE_H
#define QRO_TESTS_TEXTURE_IMAGE_H

#include <cstdint>
#include <vector>

#include "gl_test_context.h"
#include "qro_textures.h"

// The pieces of an embedded texture joined into its zlib stream.
std::vector<uint8_t> JoinedStream(const QroTexture& texture);

// An embedded texture unpacked: rows from t = 0 upward.
class TextureImage {
public:
    explicit TextureImage(const QroTexture& texture);

    bool Valid() const { return !pixels.empty(); }
    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<uint8_t>& Pixels() const { return pixels; }

    // Texel (x, y); alpha 255 for an RGB texture.
    Rgba At(int x, int y) const;
    // The texel holding texture coordinate (s, t).
    Rgba AtTexCoord(double s, double t) const;

private:
    int width, height, components;
    std::vector<uint8_t> pixels;
};

#endif
