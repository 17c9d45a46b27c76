/*
 * Exercises Image from compressed bytes to a drawn texture, together with the CRC behind its
 * checksums and the list that chooses a texture loader. Pattern makes repeatable pixels, Compress
 * deflates them, Cut splits the stream, and ImageFrom hands the pieces to the Image constructor.
 * ImageRef then owns the single reference a new image starts with; releasing it at the end of a
 * test matters because unpacked images sit in a registry that later tests search. Tests on a real
 * context bind or upload an image before drawing, since the drawing helper uses whatever texture
 * is bound.
 */
#include "crc.h"
#include "gl_test.h"
#include "image.h"
#include "texture_loader.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The MSB-first CRC worked bit by bit: generator 0xFFFFFFFF, register from 0.
uint32_t BitwiseCrc(const uint8_t* bytes, size_t count)
{
    // Starting from 0 means that zero bytes leave the register at 0, so a buffer of zeros has
    // checksum 0 whatever its length.
    uint32_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= uint32_t(bytes[i]) << 24;
        // For the single byte 1 the set bit reaches the top after seven shifts, and the eighth
        // gives 0xFFFFFFFF. For byte 2 it gets there one shift earlier, and the last step turns
        // 0xFFFFFFFF into 0xFFFFFFFE ^ 0xFFFFFFFF = 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0xFFFFFFFFu : crc << 1;
    }
    return crc;
}

uint32_t BitwiseCrc(const std::string& text)
{
    return BitwiseCrc(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The bytes depend on the index and the seed but not on the shape: 4x8x3 and 8x4x3 give the same
// 96 bytes. Equal arguments give equal pixels, which the sharing tests rely on.
std::vector<uint8_t> Pattern(int width, int height, int components, int seed = 0)
{
    std::vector<uint8_t> bytes(size_t(width) * height * components);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t((i * 7 + i / 13 + seed * 31) & 0xFF);
    return bytes;
}

// A zlib stream held, as the design holds it, in separately allocated
// pieces of 320 bytes.
struct Pieces {
    std::vector<std::vector<unsigned char>> pieces;
    // Points into the buffers owned by pieces. Moving a Pieces keeps those buffers, but a copy's
    // table would still point into the original, and growing a piece can leave its entry stale.
    std::vector<const unsigned char*> table;
    int size = 0;
};

Pieces Cut(const std::vector<uint8_t>& stream)
{
    Pieces cut;
    cut.size = int(stream.size());
    // A stream of 700 bytes becomes pieces of 320, 320 and 60. An empty stream gives no pieces, an
    // empty table and size 0.
    for (size_t at = 0; at < stream.size(); at += kImagePieceSize) {
        size_t length = std::min(stream.size() - at, size_t(kImagePieceSize));
        cut.pieces.emplace_back(stream.begin() + long(at), stream.begin() + long(at + length));
    }
    for (const auto& piece : cut.pieces)
        cut.table.push_back(piece.data());
    return cut;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes)
{
    // compressBound gives the worst case, so the buffer is large enough before the real length is
    // known. compress2 then overwrites length with the bytes it wrote, and the resize drops the
    // unused tail.
    uLongf length = compressBound(uLong(bytes.size()));
    std::vector<uint8_t> stream(length);
    EXPECT_EQ(compress2(stream.data(), &length, bytes.data(), uLong(bytes.size()), 9), Z_OK);
    stream.resize(length);
    return stream;
}

// Anything other than 3 maps to GL_RGBA, so a test of a mismatched format has to pass the format
// itself.
int FormatFor(int components)
{
    return components == 3 ? GL_RGB : GL_RGBA;
}

// An image unpacked from the given bytes; Release() when done.
Image* ImageFrom(const std::vector<uint8_t>& bytes, int width, int height, int components, uint32_t checksum = 0)
{
    // The pieces are destroyed when this function returns, so the image must have finished
    // unpacking inside its constructor. A checksum of 0 asks the image to work out its own.
    Pieces cut = Cut(Compress(bytes));
    return new Image(width, height, components, FormatFor(components), cut.size, cut.table.data(), checksum);
}

// Lets unique_ptr drop a reference instead of deleting the image, which may have other holders.
struct ImageReleaser {
    void operator()(Image* image) const { image->Release(); }
};
using ImageRef = std::unique_ptr<Image, ImageReleaser>;

// Compares addresses and does not read through the pointer, so a test can also ask about an image
// after its last release.
bool Registered(const Image* image)
{
    for (kvr::ListItem* item = ImageRegistry().Head(); item; item = item->Next())
        if (item->Object() == image)
            return true;
    return false;
}

// An image with PixelBytes() of 0 passes too, because the loop never runs. Where a buffer is
// expected, check Pixels() as well.
bool AllZero(const Image& image)
{
    for (size_t i = 0; i < image.PixelBytes(); ++i)
        if (image.Pixels()[i] != 0)
            return false;
    return true;
}

} // namespace

// ---- Checksums ----

TEST(ImageChecksum, TableHoldsTheGeneratorsEntries)
{
    // The loop below needs the table built with the same generator that BitwiseCrc has written
    // into it. The literal entries pin the values independently of that helper.
    GlobalCRCTable.Build(0xFFFFFFFF);
    EXPECT_EQ(GlobalCRCTable.Generator(), 0xFFFFFFFFu);
    EXPECT_EQ(GlobalCRCTable.Entry(0), 0x00000000u);
    EXPECT_EQ(GlobalCRCTable.Entry(1), 0xFFFFFFFFu);
    EXPECT_EQ(GlobalCRCTable.Entry(2), 0x00000001u);
    EXPECT_EQ(GlobalCRCTable.Entry(3), 0xFFFFFFFEu);
    EXPECT_EQ(GlobalCRCTable.Entry(255), 0xFFFFFF80u);
    for (int i = 0; i < 256; ++i) {
        uint8_t byte = uint8_t(i);
        EXPECT_EQ(GlobalCRCTable.Entry(i), BitwiseCrc(&byte, 1)) << "entry " << i;
    }
}

TEST(ImageChecksum, StringsMatchTheBitwiseCrc)
{
    // A fixed value guards against PixelChecksum and BitwiseCrc being wrong in the same way. The
    // run of 0xA5 bytes further down would show a char that was sign-extended before use.
    EXPECT_EQ(PixelChecksum(reinterpret_cast<const uint8_t*>("abc"), 3), 0xFFCF4ECEu);
    const std::string texts[] = {
        "", "a", "abc", "123456789", "The quick brown fox jumps over the lazy dog", std::string(1000, '\xA5')};
    for (const std::string& text : texts)
        EXPECT_EQ(PixelChecksum(reinterpret_cast<const uint8_t*>(text.data()), text.size()), BitwiseCrc(text))
            << '"' << text << '"';
}

TEST(ImageChecksum, CoversTheWholeTextureBufferAndIsKept)
{
    ImageRef image(ImageFrom(Pattern(3, 2, 3), 3, 2, 3));
    // The 18 packed bytes of a 3x2 image sit in a buffer sized for its 4x2 texture, 24 bytes. The
    // checksum runs over all 24, so the 6 bytes after the pixels count as well.
    ASSERT_EQ(image->PixelBytes(), size_t(4 * 2 * 3));
    EXPECT_EQ(image->Checksum(), BitwiseCrc(image->Pixels(), image->PixelBytes()));

    // A nonzero checksum handed to the constructor is kept as it is, not recomputed from the
    // pixels.
    ImageRef given(ImageFrom(Pattern(3, 2, 3), 3, 2, 3, 0x12345678));
    EXPECT_EQ(given->Checksum(), 0x12345678u);
}

TEST(ImageChecksum, AllZeroPixelsCountAsUnknownAndNeverMatch)
{
    // Both images hold identical zeros, yet neither Equals nor FindDuplicate may match them: their
    // checksum comes out as 0, the value that also stands for an unknown one.
    ImageRef a(ImageFrom(std::vector<uint8_t>(16 * 3), 4, 4, 3));
    ImageRef b(ImageFrom(std::vector<uint8_t>(16 * 3), 4, 4, 3));
    EXPECT_EQ(a->Checksum(), 0u);
    EXPECT_FALSE(a->Equals(b.get()));
    EXPECT_EQ(b->FindDuplicate(), nullptr);
}

// ---- Sharing ----

TEST(ImageSharing, EqualImagesAreFoundInTheRegistry)
{
    // Both stay alive together, and each finds the other. An image must skip itself in the search,
    // or it would be reported as its own duplicate.
    ImageRef a(ImageFrom(Pattern(8, 8, 4), 8, 8, 4));
    ImageRef b(ImageFrom(Pattern(8, 8, 4), 8, 8, 4));
    EXPECT_TRUE(a->Equals(b.get()));
    EXPECT_EQ(b->FindDuplicate(), a.get());
    EXPECT_EQ(a->FindDuplicate(), b.get());
}

TEST(ImageSharing, OnePixelDifferenceIsNotSharedEvenWithEqualChecksums)
{
    std::vector<uint8_t> bytes = Pattern(8, 8, 3);
    std::vector<uint8_t> changed = bytes;
    // Byte 16 is the second component of pixel 5, and the XOR flips a single bit of it.
    changed[5 * 3 + 1] ^= 0x40;
    ImageRef a(ImageFrom(bytes, 8, 8, 3));
    ImageRef b(ImageFrom(changed, 8, 8, 3));
    EXPECT_NE(a->Checksum(), b->Checksum());
    EXPECT_FALSE(a->Equals(b.get()));
    EXPECT_EQ(b->FindDuplicate(), nullptr);

    // The same checksum claimed for different pixels.
    ImageRef c(ImageFrom(bytes, 8, 8, 3, 0xCAFE0001));
    // The claimed checksums agree, so a comparison of the pixels has to tell c and d apart. Image
    // b is still registered with the same pixels as d, but its computed checksum differs, so it is
    // not returned either.
    ImageRef d(ImageFrom(changed, 8, 8, 3, 0xCAFE0001));
    EXPECT_FALSE(c->Equals(d.get()));
    EXPECT_EQ(d->FindDuplicate(), nullptr);
}

TEST(ImageSharing, EqualChecksumsWithOtherSizesDiffer)
{
    const uint32_t checksum = 0xABCD1234;
    // base and wider hold the same 96 bytes under the same checksum, so nothing but the width and
    // height separates them. The other two begin with those bytes and differ in height or in
    // components.
    ImageRef base(ImageFrom(Pattern(4, 8, 3), 4, 8, 3, checksum));
    ImageRef wider(ImageFrom(Pattern(8, 4, 3), 8, 4, 3, checksum));
    ImageRef taller(ImageFrom(Pattern(4, 16, 3), 4, 16, 3, checksum));
    ImageRef alpha(ImageFrom(Pattern(4, 8, 4), 4, 8, 4, checksum));
    for (const Image* other : {wider.get(), taller.get(), alpha.get()})
        EXPECT_FALSE(base->Equals(other));
}

TEST(ImageSharing, RegistryHoldsUnpackedImagesUntilTheirLastRelease)
{
    Image* image = ImageFrom(Pattern(4, 4, 3), 4, 4, 3);
    // Counted while the image is already registered, hence before - 1 after the last release.
    // Taking a difference keeps the test independent of images registered elsewhere.
    const int before = ImageRegistry().Count();
    EXPECT_TRUE(Registered(image));
    EXPECT_EQ(image->ReferenceCount(), 1);
    image->AddRef();
    image->Release();
    EXPECT_TRUE(Registered(image));
    image->Release();
    EXPECT_EQ(ImageRegistry().Count(), before - 1);
    EXPECT_FALSE(Registered(image));

    // An image made without compressed data starts with pixels still to be filled in by the
    // caller, and it does not enter the registry.
    ImageRef raw(new Image(4, 4, 3, GL_RGB));
    EXPECT_FALSE(Registered(raw.get()));
}

// An image released after static destruction has passed the registry's file.
namespace {
// A plain pointer has no destructor of its own, so its value is still there when the function
// below runs. It is null unless the death test's child process has set it, and ordinary runs
// release nothing.
Image* lateImage = nullptr;
__attribute__((destructor)) void ReleaseLateImage()
{
    if (lateImage)
        lateImage->Release();
}
} // namespace

TEST(ImageSharingDeathTest, ReleaseAfterStaticDestructionIsSafe)
{
    // In this style the child process starts the test program afresh and runs up to the statement,
    // so the exit sequence is not affected by what earlier tests left behind.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            lateImage = ImageFrom(Pattern(4, 4, 3), 4, 4, 3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- Unpacking ----

TEST(ImageUnpacking, RoundTripsThroughPieces)
{
    struct Case {
        int width, height, components;
    } cases[] = {{256, 128, 4}, {64, 64, 3}, {300, 200, 3}, {1, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.components);
        const std::vector<uint8_t> bytes = Pattern(c.width, c.height, c.components);
        // cut has to outlive the constructor call, since the image is given its table and not the
        // bytes themselves.
        const Pieces cut = Cut(Compress(bytes));
        // Googletest allows one capture of stderr at a time, so every CaptureStderr must be ended
        // by GetCapturedStderr before the next one starts.
        testing::internal::CaptureStderr();
        ImageRef image(
            new Image(c.width, c.height, c.components, FormatFor(c.components), cut.size, cut.table.data(), 0));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(image->Width(), c.width);
        EXPECT_EQ(image->Height(), c.height);
        EXPECT_EQ(image->Components(), c.components);
        EXPECT_EQ(image->PixelFormat(), FormatFor(c.components));
        EXPECT_EQ(image->ReferenceCount(), 1);
        ASSERT_NE(image->Pixels(), nullptr);
        // The constructor leaves the rows packed at the source width. For 300x200x3 the first
        // 180000 bytes are pixels, and the rest of the 512x256x3 buffer, up to 393216 bytes, must
        // be zero.
        EXPECT_EQ(std::memcmp(image->Pixels(), bytes.data(), bytes.size()), 0);
        for (size_t i = bytes.size(); i < image->PixelBytes(); ++i)
            ASSERT_EQ(image->Pixels()[i], 0) << "byte " << i;
    }
}

TEST(ImageUnpacking, JoinsManyPiecesWithAShortLastOne)
{
    const std::vector<uint8_t> bytes = Pattern(256, 256, 3, 5);
    const Pieces cut = Cut(Compress(bytes));
    // These two checks guard the test's own premise: with few pieces, or with a last piece that is
    // full, joining them would not be exercised as intended.
    ASSERT_GT(cut.pieces.size(), 3u);
    ASSERT_LT(cut.pieces.back().size(), size_t(kImagePieceSize));
    ImageRef image(new Image(256, 256, 3, GL_RGB, cut.size, cut.table.data(), 0));
    EXPECT_EQ(std::memcmp(image->Pixels(), bytes.data(), bytes.size()), 0);
}

TEST(ImageUnpacking, DamagedStreamsAreReportedAndLeaveZeroedPixels)
{
    const std::vector<uint8_t> good = Compress(Pattern(64, 32, 3));
    std::vector<uint8_t> corrupt = good;
    // The damage starts a third of the way in, so inflating may already have produced pixels when
    // the error shows. Those must be cleared again.
    for (size_t i = corrupt.size() / 3; i < corrupt.size() / 3 + 16; ++i)
        corrupt[i] ^= 0x5A;
    std::vector<uint8_t> truncated(good.begin(), good.end() - 40);
    // The image expects 6144 bytes. The stream named too short is valid zlib but yields 3072, and
    // the one named too long yields 12288, so a sound stream is still refused when its output does
    // not fill the image exactly.
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        const char* report;
    } cases[] = {
        {"corrupt", corrupt, "Error: Texture image 64x32x3: compressed data is damaged\n"},
        {"truncated", truncated, "Error: Texture image 64x32x3: compressed data is damaged\n"},
        {"too short", Compress(Pattern(64, 16, 3)), "Error: Texture image 64x32x3: compressed data is damaged\n"},
        {"too long", Compress(Pattern(64, 64, 3)), "Error: Texture image 64x32x3: compressed data is damaged\n"},
        {"not zlib", std::vector<uint8_t>(500, 0x41), "Error: Texture image 64x32x3: compressed data is damaged\n"},
        {"empty", {}, "Error: Texture image 64x32x3: compressed data is missing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pieces cut = Cut(c.stream);
        testing::internal::CaptureStderr();
        ImageRef image(new Image(64, 32, 3, GL_RGB, cut.size, cut.table.data(), 0x9b2563b2));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
        EXPECT_EQ(image->Width(), 64);
        ASSERT_NE(image->Pixels(), nullptr);
        EXPECT_TRUE(AllZero(*image));
        // A nonzero checksum was passed in. Keeping it would let the zeroed image be taken for one
        // with the intended pixels, so it must fall back to 0.
        EXPECT_EQ(image->Checksum(), 0u) << "the given checksum described other pixels";
    }
}

TEST(ImageUnpacking, AClaimedSizeBeyondThePiecesIsReportedAndNeverReadPast)
{
    const std::vector<uint8_t> bytes = Pattern(64, 32, 3);
    const std::vector<uint8_t> stream = Compress(bytes);
    // Each piece as the design holds it: its bytes and a terminating zero,
    // in an allocation of its own, so that reading past it is seen.
    Pieces cut = Cut(stream);
    for (auto& piece : cut.pieces)
        piece.push_back(0);
    // push_back may have moved a piece's buffer, so the table is filled again. cut.size is left
    // alone and does not count the added zeros.
    for (size_t i = 0; i < cut.pieces.size(); ++i)
        cut.table[i] = cut.pieces[i].data();
    const int actual = cut.size;
    // The constructor receives a size and a table but no number of pieces. A claim of actual + 320
    // needs one table entry more than there are, and rounding INT_MAX up to whole pieces would
    // overflow an int. One byte less than actual cuts into the checksum that ends a zlib stream,
    // so that case counts as damage.
    struct Case {
        int claimed;
        const char* report;
    } cases[] = {
        {actual, ""},
        {actual + 1, "Error: Texture image 64x32x3: compressed data ends before its claimed size\n"},
        {actual + kImagePieceSize - 1, "Error: Texture image 64x32x3: compressed data ends before its claimed size\n"},
        {actual + kImagePieceSize, "Error: Texture image 64x32x3: compressed data ends before its claimed size\n"},
        {actual + 40 * kImagePieceSize, "Error: Texture image 64x32x3: compressed data ends before its claimed size\n"},
        {INT_MAX, "Error: Texture image 64x32x3: compressed data ends before its claimed size\n"},
        {actual - 1, "Error: Texture image 64x32x3: compressed data is damaged\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claimed - actual);
        testing::internal::CaptureStderr();
        ImageRef image(new Image(64, 32, 3, GL_RGB, c.claimed, cut.table.data(), 0x1234));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
        ASSERT_NE(image->Pixels(), nullptr);
        if (*c.report) {
            EXPECT_TRUE(AllZero(*image));
        } else {
            EXPECT_EQ(std::memcmp(image->Pixels(), bytes.data(), bytes.size()), 0);
            EXPECT_EQ(image->Checksum(), 0x1234u);
        }
    }
}

TEST(ImageUnpacking, MissingPiecesAreReported)
{
    const Pieces cut = Cut(Compress(Pattern(16, 16, 4)));
    // Only this copy of the table gets the hole; cut keeps its pointers and its size, so the size
    // gives no hint that a piece is absent.
    std::vector<const unsigned char*> holed = cut.table;
    holed[holed.size() / 2] = nullptr;
    // The casts give both entries one type, which the braced list needs: nullptr and a pointer to
    // non-const table entries would not deduce to the same one.
    for (const unsigned char* const* table :
         {static_cast<const unsigned char* const*>(nullptr), static_cast<const unsigned char* const*>(holed.data())}) {
        testing::internal::CaptureStderr();
        ImageRef image(new Image(16, 16, 4, GL_RGBA, cut.size, table, 0));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Texture image 16x16x4: compressed data is missing\n");
        EXPECT_TRUE(AllZero(*image));
    }
}

TEST(ImageUnpacking, RefusedSizesGiveAnEmptyImage)
{
    // Beyond zero and negative sides, the limit is on the byte count: 32768x32768x3 is 3221225472,
    // more than INT_MAX, although each side is reasonable. The 1048576 square would need 2^42
    // bytes, so the product has to be checked in a wider type or before multiplying.
    struct Case {
        int width, height, components, format;
        const char* report;
    } cases[] = {
        {0, 16, 3, GL_RGB, "Error: Texture image 0x16x3: invalid size\n"},
        {16, 0, 3, GL_RGB, "Error: Texture image 16x0x3: invalid size\n"},
        {-4, 16, 4, GL_RGBA, "Error: Texture image -4x16x4: invalid size\n"},
        {16, -1, 4, GL_RGBA, "Error: Texture image 16x-1x4: invalid size\n"},
        {1 << 20, 1 << 20, 4, GL_RGBA, "Error: Texture image 1048576x1048576x4: invalid size\n"},
        {INT_MAX, 2, 3, GL_RGB, "Error: Texture image 2147483647x2x3: invalid size\n"},
        {32768, 32768, 3, GL_RGB, "Error: Texture image 32768x32768x3: invalid size\n"},
        {16, 16, 3, GL_RGBA, "Error: Texture image with 3 components: pixel format 0x1908 does not match\n"},
        {16, 16, 0, GL_RGB, "Error: Texture image with 0 components: pixel format 0x1907 does not match\n"},
    };
    const Pieces cut = Cut(Compress(Pattern(16, 16, 3)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // Both constructors must refuse with the same report, whether or not there is data to
        // unpack.
        for (bool fromPieces : {true, false}) {
            testing::internal::CaptureStderr();
            ImageRef image(fromPieces
                               ? new Image(c.width, c.height, c.components, c.format, cut.size, cut.table.data(), 0)
                               : new Image(c.width, c.height, c.components, c.format));
            EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
            EXPECT_EQ(image->Width(), 0);
            EXPECT_EQ(image->Height(), 0);
            EXPECT_EQ(image->TextureWidth(), 0);
            EXPECT_EQ(image->TextureHeight(), 0);
            EXPECT_EQ(image->Pixels(), nullptr);
            EXPECT_EQ(image->PixelBytes(), 0u);
            EXPECT_EQ(image->Checksum(), 0u);
            // Resampling a refused image must do nothing, as it has no pixels to read and no size
            // to scale from.
            image->MakePowerOfTwo();
            EXPECT_EQ(image->Width(), 0);
        }
    }
}

// ---- Power-of-two sizing ----

TEST(ImageSizing, PowerOfTwoExponent)
{
    // The result is the smallest exponent whose power of two is at least n: 300 gives 9 because
    // 256 is too small and 512 is enough. Values of 1 and below give 0. INT_MAX gives 31, and 1 <<
    // 31 no longer fits an int.
    const int cases[][2] = {{-5, 0},  {0, 0},   {1, 0},    {2, 1},        {3, 2},       {4, 2},
                            {300, 9}, {512, 9}, {513, 10}, {1 << 30, 30}, {INT_MAX, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(PowerOfTwoExponent(c[0]), c[1]) << "n = " << c[0];
}

TEST(ImageSizing, TextureSizesAndFractionsBeforeAndAfterResampling)
{
    // The fractions are image size over texture size: 300/512 = 0.5859375 and 200/256 = 0.78125.
    // Dividing by a power of two is exact here, so the floats can be compared with EXPECT_EQ.
    struct Case {
        int width, height, textureWidth, textureHeight;
        float s, t;
    } cases[] = {
        {1, 1, 1, 1, 1.0f, 1.0f},  {300, 200, 512, 256, 0.5859375f, 0.78125f}, {512, 512, 512, 512, 1.0f, 1.0f},
        {3, 2, 4, 2, 0.75f, 1.0f}, {256, 1024, 256, 1024, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ImageRef image(new Image(c.width, c.height, 3, GL_RGB));
        EXPECT_EQ(image->TextureWidth(), c.textureWidth);
        EXPECT_EQ(image->TextureHeight(), c.textureHeight);
        EXPECT_EQ(image->SFraction(), c.s);
        EXPECT_EQ(image->TFraction(), c.t);
        const uint8_t* before = image->Pixels();
        image->MakePowerOfTwo();
        EXPECT_EQ(image->Width(), c.textureWidth);
        EXPECT_EQ(image->Height(), c.textureHeight);
        // After resampling the image fills its texture, so texture coordinates must be read after
        // the upload and not kept from before it.
        EXPECT_EQ(image->SFraction(), 1.0f);
        EXPECT_EQ(image->TFraction(), 1.0f);
        if (c.width == c.textureWidth && c.height == c.textureHeight) {
            EXPECT_EQ(image->Pixels(), before) << "a power-of-two image is never resampled";
        }
    }
}

TEST(ImageSizing, ResamplesBilinearlyFromPackedRows)
{
    // Row 0: black, white, black; row 1: white, black, white.
    const uint8_t rows[2][3] = {{0, 255, 0}, {255, 0, 255}};
    for (int components : {3, 4}) {
        ImageRef image(new Image(3, 2, components, FormatFor(components)));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                std::memset(image->Pixels() + (y * 3 + x) * components, rows[y][x], size_t(components));
        image->MakePowerOfTwo();
        ASSERT_EQ(image->Width(), 4);
        // Columns are spaced (3 - 1) / (4 - 1) = 2/3 of a source pixel apart. Column 1 of row 0
        // falls at 0.667 and gives 255 * 0.667 = 170; column 2 falls at 1.333, where the same 170
        // comes out just below and truncates to 169. The expected bytes thus depend on the order
        // of the float arithmetic.
        const uint8_t expected[2][4] = {{0, 170, 169, 0}, {255, 84, 85, 255}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                for (int c = 0; c < components; ++c)
                    EXPECT_EQ(image->Pixels()[(y * 4 + x) * components + c], expected[y][x])
                        << "x " << x << " y " << y << " component " << c;
    }
}

TEST(ImageSizing, ResamplingKeepsTheCornersOfALargerImage)
{
    const int width = 300, height = 200;
    ImageRef image(ImageFrom(Pattern(width, height, 3), width, height, 3));
    // A second copy of the source is needed because MakePowerOfTwo replaces the image's own
    // pixels.
    const std::vector<uint8_t> bytes = Pattern(width, height, 3);
    image->MakePowerOfTwo();
    auto at = [&](int x, int y) { return image->Pixels() + (size_t(y) * 512 + x) * 3; };
    auto source = [&](int x, int y) { return bytes.data() + (size_t(y) * width + x) * 3; };
    // Corners land exactly on source pixels; truncation may take one off.
    const int corners[][4] = {
        {0, 0, 0, 0}, {511, 0, width - 1, 0}, {0, 255, 0, height - 1}, {511, 255, width - 1, height - 1}};
    for (const auto& corner : corners)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(at(corner[0], corner[1])[c], source(corner[2], corner[3])[c], 1)
                << corner[0] << "," << corner[1];
}

// ---- Textures on a real context ----

namespace {

// Covers pixels 0 to 64 on both axes. White leaves the texture's colours unchanged under the
// default modulate mode. The texture is not bound here, so call Bind or Upload on the same image
// first.
void DrawTexturedSquare(const Image& image)
{
    glColor4ub(255, 255, 255, 255);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(image.SFraction(), 0);
    glVertex2f(64, 0);
    glTexCoord2f(image.SFraction(), image.TFraction());
    glVertex2f(64, 64);
    glTexCoord2f(0, image.TFraction());
    glVertex2f(0, 64);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

ImageRef SolidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    ImageRef image(new Image(width, height, 4, GL_RGBA));
    // Writes the pixels packed at the given width, the layout that resampling reads.
    for (int i = 0; i < width * height; ++i) {
        uint8_t* p = image->Pixels() + i * 4;
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
    return image;
}

} // namespace

using ImageTexture = GlTest;

TEST_F(ImageTexture, BindUploadsAndDrawsTheImage)
{
    ImageRef image = SolidImage(8, 8, 200, 40, 10);
    EXPECT_EQ(image->TextureName(), 0u);
    image->Bind();
    ASSERT_NE(image->TextureName(), 0u);
    EXPECT_TRUE(glIsTexture(image->TextureName()));
    GLint width = 0;
    // This asks about the currently bound texture, so it also checks that Bind leaves the image
    // bound after uploading.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 8);
    DrawTexturedSquare(*image);
    EXPECT_EQ(Pixel(32, 32), (Rgba{200, 40, 10, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ImageTexture, UploadBringsANonPowerOfTwoImageToItsTextureSize)
{
    ImageRef image = SolidImage(5, 3, 0, 200, 100);
    image->Upload();
    EXPECT_EQ(image->Width(), 8);
    EXPECT_EQ(image->Height(), 4);
    // A texel of the 8x4 texture covers 8 by 16 screen pixels, and the border reaches half a texel
    // in: 4 pixels across and 8 down. The samples at 12 to 52 and 20 to 44 stay clear of that.
    DrawTexturedSquare(*image);
    // Inside the texels next to the border, which GL_CLAMP blends in.
    for (int y : {20, 32, 44})
        for (int x : {12, 32, 52})
            EXPECT_EQ(Pixel(x, y), (Rgba{0, 200, 100, 255})) << x << "," << y;
}

TEST_F(ImageTexture, ANewContextGetsTheTextureAgain)
{
    ImageRef image = SolidImage(4, 4, 10, 220, 30);
    image->Bind();
    const unsigned name = image->TextureName();

    // The old context goes first, and its textures with it. The image still carries its nonzero
    // name, so Bind cannot take the name alone as proof that the texture exists; it has to upload
    // again under that name.
    context.reset();
    context = std::make_unique<GlTestContext>(kWidth, kHeight);
    ASSERT_TRUE(context->Valid()) << context->Error();
    context->ResetPixelSpace();
    EXPECT_FALSE(glIsTexture(name));
    image->Bind();
    EXPECT_EQ(image->TextureName(), name);
    EXPECT_TRUE(glIsTexture(name));
    DrawTexturedSquare(*image);
    EXPECT_EQ(Pixel(32, 32), (Rgba{10, 220, 30, 255}));
}

TEST_F(ImageTexture, ATextureLargerThanOpenGLCanHoldIsRefusedBeforeResampling)
{
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    ASSERT_GE(most, 64);
    // With a limit of 4096, a side of 2049 grows to 4096 and fits, while 4097 would grow to 8192
    // and is refused. The limit applies to the texture size, not to the image size.
    struct Case {
        int width, height;
        bool fits;
    } cases[] = {
        {most, 1, true},                               // exactly the largest side
        {1, most, true},      {most + 1, 1, false},    // a texture of twice the largest side
        {3, most + 1, false}, {3, most / 2 + 1, true}, // resampled up to the largest side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ImageRef image(new Image(c.width, c.height, 3, GL_RGB));
        // Read before Bind, because a refusal resets the image's size to 0 and the report still
        // has to name the intended texture.
        const int textureWidth = image->TextureWidth(), textureHeight = image->TextureHeight();
        testing::internal::CaptureStderr();
        image->Bind();
        const std::string reports = testing::internal::GetCapturedStderr();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        if (c.fits) {
            EXPECT_EQ(reports, "");
            EXPECT_NE(image->Pixels(), nullptr);
            continue;
        }
        EXPECT_EQ(reports, "Error: Texture image " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                               "x3: a " + std::to_string(textureWidth) + "x" + std::to_string(textureHeight) +
                               " texture is more than OpenGL can hold here (at most " + std::to_string(most) +
                               " a side)\n");
        EXPECT_EQ(image->Pixels(), nullptr) << "refused, not resampled";
        EXPECT_EQ(image->Width(), 0);
        EXPECT_EQ(image->Height(), 0);
        // Bound again, it reports nothing more.
        testing::internal::CaptureStderr();
        image->Bind();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(ImageTexture, DeleteTextureDropsTheName)
{
    ImageRef image = SolidImage(4, 4, 1, 2, 3);
    image->Bind();
    // Saved first, since DeleteTexture sets the image's own name to 0 and the old one is needed to
    // ask OpenGL about it.
    const unsigned name = image->TextureName();
    image->DeleteTexture();
    EXPECT_EQ(image->TextureName(), 0u);
    EXPECT_FALSE(glIsTexture(name));
}

// ---- Texture loaders ----

namespace {

// Claims one extension, or files whose path contains a marker; records the
// extensions it is asked about.
class RecordingLoader : public TextureLoader {
public:
    // Either argument may be null, which switches off that way of claiming a file. The pointers
    // are stored without copying the text, so the strings must outlive the loader.
    RecordingLoader(const char* extension, const char* marker) : extension(extension), marker(marker) {}

    bool CanLoadFile(const char* path) override { return marker && std::strstr(path, marker); }
    bool HandlesExtension(const char* ext) override
    {
        // A null extension is recorded as text, because a std::string cannot be built from a null
        // pointer.
        asked.push_back(ext ? ext : "(null)");
        return extension && ext && std::strcmp(ext, extension) == 0;
    }
    Image* LoadFile(const char*) override
    {
        ++loads;
        // The path is ignored and a small blank image is returned. The caller owns its reference
        // and must release it.
        return new Image(2, 2, 3, GL_RGB);
    }

    const char* extension;
    const char* marker;
    std::vector<std::string> asked;
    int loads = 0;
};

} // namespace

TEST(TextureLoaders, ExtensionsFirstThenContent)
{
    RecordingLoader byContent(nullptr, "magic");
    RecordingLoader byExtension("rgb", nullptr);
    TextureLoaderList loaders;
    // The content loader is added first on purpose: if the list asked each loader both questions
    // in turn, it would win the first file, whose path holds its marker. Both loaders are declared
    // before the list and so outlive it.
    loaders.AddLoader(&byContent);
    loaders.AddLoader(&byExtension);

    ImageRef fromExtension(loaders.LoadFile("dir/magic.RGB"));
    ASSERT_NE(fromExtension, nullptr);
    EXPECT_EQ(byExtension.loads, 1);
    EXPECT_EQ(byContent.loads, 0) << "the extension pass comes before the content pass";
    // The path ends in RGB but the loader is asked about rgb, so the list lowers the case before
    // asking.
    EXPECT_EQ(byContent.asked, (std::vector<std::string>{"rgb"}));

    // Neither loader takes tga, so the list goes on to the content pass, where the marker in the
    // path decides.
    ImageRef fromContent(loaders.LoadFile("dir/magic.tga"));
    ASSERT_NE(fromContent, nullptr);
    EXPECT_EQ(byContent.loads, 1);

    EXPECT_EQ(loaders.LoadFile("dir/plain.tga"), nullptr);
}

TEST(TextureLoaders, PathWithoutExtensionAsksWithNull)
{
    RecordingLoader loader("rgb", nullptr);
    TextureLoaderList loaders;
    loaders.AddLoader(&loader);
    // A path with no dot, one with nothing after the dot and one whose only dot starts the name
    // all count as having no extension. The loader is still asked once for each, with null.
    for (const char* path : {"name", "name.", ".profile"})
        EXPECT_EQ(loaders.LoadFile(path), nullptr) << path;
    EXPECT_EQ(loader.asked, (std::vector<std::string>{"(null)", "(null)", "(null)"}));
    EXPECT_EQ(loaders.LoadFile(nullptr), nullptr);
}

TEST(TextureLoaders, RemovedLoadersAreNotAsked)
{
    RecordingLoader loader("rgb", nullptr);
    TextureLoaderList loaders;
    loaders.AddLoader(&loader);
    // Adding null is ignored, so the count stays at 1 and the list never has a null entry to call.
    loaders.AddLoader(nullptr);
    EXPECT_EQ(loaders.Count(), 1);
    loaders.RemoveLoader(&loader);
    EXPECT_EQ(loaders.Count(), 0);
    // The removed loader would have claimed this extension, so a null result shows that it was not
    // consulted.
    EXPECT_EQ(loaders.LoadFile("a.rgb"), nullptr);
    EXPECT_EQ(GlobalTextureLoaderList.Count(), 0) << "the runtime registers no loader";
}
