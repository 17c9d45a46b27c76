/*
 * Unpacks an embedded texture and looks up its texels. The constructor joins the pieces, inflates
 * them and keeps the pixels only when their size is exactly right. Valid must therefore be checked
 * before At or AtTexCoord, which index the buffer without a test.
 */
#include "texture_image.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

std::vector<uint8_t> JoinedStream(const QroTexture& texture)
{
    std::vector<uint8_t> stream;
    for (int i = 0; i < texture.pieceCount; ++i) {
        // The last piece is usually shorter: a compressedSize of 700 gives lengths 320, 320 and
        // 60.
        const int length = std::min(320, texture.compressedSize - 320 * i);
        stream.insert(stream.end(), texture.pieces[i], texture.pieces[i] + length);
    }
    return stream;
}

TextureImage::TextureImage(const QroTexture& texture)
    : width(texture.width), height(texture.height), components(texture.components)
{
    const std::vector<uint8_t> stream = JoinedStream(texture);
    const size_t size = static_cast<size_t>(width) * height * components;
    // One byte more than the image needs, to tell a stream that holds too much.
    std::vector<uint8_t> unpacked(size + 1);
    uLongf length = unpacked.size();
    if (uncompress(unpacked.data(), &length, stream.data(), stream.size()) == Z_OK && length == size) {
        unpacked.resize(size);
        pixels = std::move(unpacked);
    }
}

Rgba TextureImage::At(int x, int y) const
{
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * components;
    return {p[0], p[1], p[2], components == 4 ? p[3] : uint8_t(255)};
}

Rgba TextureImage::AtTexCoord(double s, double t) const
{
    // s = 1 would give column width, one past the last, so it is clamped to width - 1.
    const int x = std::clamp(static_cast<int>(std::floor(s * width)), 0, width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(t * height)), 0, height - 1);
    return At(x, y);
}
