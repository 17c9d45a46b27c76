#include <gtest/gtest.h>
#include <zlib.h>

#include <ostream>
#include <vector>

#include "crc.h"
#include "qro_textures.h"
#include "texture_image.h"

namespace {

struct ExpectedTexture {
    const char* name;
    const QroTexture* texture;
    int width, height, components, glFormat;
};

// 0x1907 is GL_RGB and 0x1908 is GL_RGBA, in step with the 3 and 4 components.
const ExpectedTexture kTextures[] = {
    {"PitchTape", &qro_texture0, 256, 1024, 3, 0x1907},
    {"Atlas", &qro_texture1, 1024, 512, 4, 0x1908},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExpectedTexture.
void PrintTo(const ExpectedTexture& expected, std::ostream* out)
{
    *out << expected.name;
}

class TextureStreamTest : public ::testing::TestWithParam<ExpectedTexture> {
protected:
    const QroTexture& Texture() const { return *GetParam().texture; }
};

TEST_P(TextureStreamTest, DescribesTheDesignsImage)
{
    const ExpectedTexture& expected = GetParam();
    EXPECT_EQ(Texture().width, expected.width);
    EXPECT_EQ(Texture().height, expected.height);
    EXPECT_EQ(Texture().components, expected.components);
    EXPECT_EQ(Texture().glFormat, expected.glFormat);
}

TEST_P(TextureStreamTest, PiecesOf320BytesHoldTheStreamWithAZeroAfterEach)
{
    const QroTexture& texture = Texture();
    ASSERT_GT(texture.pieceCount, 0);
    // Together the two bounds make pieceCount the size divided by 320, rounded up: three pieces
    // hold 641 to 960 bytes.
    EXPECT_GE(texture.pieceCount * 320, texture.compressedSize);
    EXPECT_GT(texture.compressedSize, (texture.pieceCount - 1) * 320);
    for (int i = 0; i < texture.pieceCount; ++i) {
        ASSERT_NE(texture.pieces[i], nullptr) << "piece " << i;
        // The zero follows the data, not the full 320 bytes, in the last piece: with 700 bytes in
        // three pieces it is at index 60.
        const int length = i + 1 < texture.pieceCount ? 320 : texture.compressedSize - 320 * i;
        EXPECT_EQ(texture.pieces[i][length], 0) << "piece " << i;
    }
}

TEST_P(TextureStreamTest, StreamIsZlibAtLevelNineAndUnpacksToExactlyTheImage)
{
    const std::vector<uint8_t> stream = JoinedStream(Texture());
    ASSERT_EQ(stream.size(), static_cast<size_t>(Texture().compressedSize));
    // 0x78 means deflate with a 32 KB window. 0xDA carries the flag for the highest compression
    // class and makes the two bytes a multiple of 31, as a zlib header must be.
    EXPECT_EQ(stream[0], 0x78);
    EXPECT_EQ(stream[1], 0xDA);

    const size_t size = static_cast<size_t>(Texture().width) * Texture().height * Texture().components;
    // The buffer has no byte to spare, so a stream that is too short shows up as a smaller length.
    std::vector<uint8_t> exact(size);
    uLongf length = exact.size();
    EXPECT_EQ(uncompress(exact.data(), &length, stream.data(), stream.size()), Z_OK);
    EXPECT_EQ(length, size);
    EXPECT_TRUE(TextureImage(Texture()).Valid()) << "the stream holds more than the image";
}

TEST_P(TextureStreamTest, ChecksumIsThatOfTheUnpackedPixels)
{
    const TextureImage image(Texture());
    ASSERT_TRUE(image.Valid());
    EXPECT_NE(Texture().checksum, 0u);
    EXPECT_EQ(PixelChecksum(image.Pixels().data(), image.Pixels().size()), Texture().checksum);
}

// The names become the ends of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EmbeddedTextures, TextureStreamTest, ::testing::ValuesIn(kTextures),
                         [](const ::testing::TestParamInfo<ExpectedTexture>& info) { return info.param.name; });

} // namespace
