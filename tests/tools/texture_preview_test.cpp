#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "qro_textures.h"
#include "texture_image.h"

namespace {

struct Preview {
    int width = 0, height = 0;
    std::vector<uint8_t> rows; // top row first, as the picture shows
};

Preview ReadPreview(const std::string& path, int components)
{
    png_image image;
    // libpng's simplified reader needs every field but the version cleared before it begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Preview preview;
    // On failure width and height stay 0, so the caller's size assertions stop it before it
    // touches the rows.
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return preview;
    // The format must be set after the header is read, which fills in the file's own, and before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = components == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> rows(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr)) {
        preview.width = static_cast<int>(image.width);
        preview.height = static_cast<int>(image.height);
        preview.rows = std::move(rows);
    }
    png_image_free(&image);
    return preview;
}

TEST(TexturePreviewTest, PicturesShowTheTexturesWithTOneAtTheTop)
{
    const struct {
        const char* file;
        const QroTexture* texture;
    } previews[] = {{"qro_texture0.png", &qro_texture0}, {"qro_texture1.png", &qro_texture1}};
    for (const auto& p : previews) {
        const QroTexture& texture = *p.texture;
        const Preview preview = ReadPreview(std::string(QRO_GENERATED_DIR) + "/" + p.file, texture.components);
        ASSERT_EQ(preview.width, texture.width) << p.file;
        ASSERT_EQ(preview.height, texture.height) << p.file;
        const TextureImage image(texture);
        ASSERT_TRUE(image.Valid());
        const size_t stride = static_cast<size_t>(texture.width) * texture.components;
        int mismatched = 0;
        // Picture row 0 is matched with texture row height - 1, for example 1023 of 1024. Counting
        // the bad rows gives one failure for a picture instead of one for each row.
        for (int row = 0; row < texture.height; ++row)
            mismatched += std::memcmp(preview.rows.data() + row * stride,
                                      image.Pixels().data() + (texture.height - 1 - row) * stride, stride) != 0;
        EXPECT_EQ(mismatched, 0) << p.file;
    }
}

} // namespace
