// Images from arbitrary pieces, sizes and formats: streams that are valid,
// damaged, short or missing pieces, sizes the image refuses, checksums that
// are known or not. A valid stream gives exactly its pixels; equal images
// are found as duplicates and shared by a palette; every image is drawn as
// a texture; every image leaves the registry when released. The pieces of a
// zlib stream hold the stream only, each in an allocation of its own with
// its terminating zero, whatever size is claimed: no claim makes the image
// read past them.

#include "fuzz_gl.h"
#include "fuzz_input.h"
#include "oracle.h"
#include "scratch_directory.h"
#include "seed_corpus.h"

#include "crc.h"
#include "display_frame.h"
#include "glpolygon.h"
#include "group.h"
#include "image.h"
#include "texture_palette.h"

#include "qro_textures.h"

#include <GL/gl.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Texture buffers above this are left out: the fuzzer has little memory and time.
constexpr uint64_t kMaxTextureBytes = 4u << 20;
// The longest stream of a seed, for inputs of at most 12,000 bytes.
constexpr size_t kSeedStreamBytes = 11000;

// Choices that Dimension reads and ImageScript writes. The values are part of the input format, so
// both sides must change together.
enum DimensionKind { kAnyDimension, kPowerOfTwo, kSmallDimension };

// One choice in eight gives any integer, negative ones included, and one a power of two from 1 to
// 2048. The other six, kSmallDimension among them, give 1 to 300.
int Dimension(FuzzInput& input)
{
    switch (input.Below(8)) {
    case kAnyDimension: return input.I32();
    case kPowerOfTwo: return 1 << input.Below(12);
    default: return 1 + input.U16() % 300;
    }
}

// Size of the buffer once both sides are taken to powers of two: 45x37 with 3 components counts as
// 64 * 64 * 3 = 12,288. Zero stands for sizes that cannot have a buffer, and Accepted relies on
// that.
uint64_t TextureBytes(int width, int height, int components)
{
    if (width <= 0 || height <= 0 || components <= 0 || width > (1 << 30) || height > (1 << 30))
        return 0;
    return uint64_t(1u << PowerOfTwoExponent(width)) * uint64_t(1u << PowerOfTwoExponent(height)) *
           uint64_t(components);
}

enum StreamKind { kRawBytes, kCompressedBytes, kCompressedPixels, kStreamKinds };

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& bytes, int level)
{
    // compressBound is the worst case, so the stream has room for whatever compress2 writes. The
    // call then sets size to the length really used, and the vector is cut to it.
    uLongf size = compressBound(bytes.size());
    std::vector<uint8_t> stream(size);
    if (compress2(stream.data(), &size, bytes.data(), bytes.size(), level) != Z_OK)
        return {};
    stream.resize(size);
    return stream;
}

// The parameters of one image and the pieces its stream is cut into.
struct ImageRequest {
    int width = 0, height = 0, components = 0, glFormat = 0;
    std::vector<uint8_t> pixels; // what a valid stream holds, else empty
    std::vector<uint8_t> stream;
    int claimedSize = 0;
    std::vector<std::vector<uint8_t>> pieceStore;
    std::vector<const unsigned char*> pieces;
    bool piecesGiven = true;
    bool zlibStream = false;
    uint32_t checksum = 0;

    bool Read(FuzzInput& input)
    {
        width = Dimension(input);
        height = Dimension(input);
        components = input.Below(8) == 0 ? input.I32() : 3 + input.Below(2);
        static const int kFormats[] = {GL_RGB, GL_RGBA};
        glFormat = input.Below(8) == 0   ? input.I32()
                   : input.Below(8) == 0 ? kFormats[input.Below(2)]
                   : components == 3     ? GL_RGB
                                         : GL_RGBA;
        uint64_t textureBytes = TextureBytes(width, height, components);
        if (textureBytes > kMaxTextureBytes && textureBytes <= uint64_t(INT32_MAX))
            return false;
        ReadStream(input);
        CutPieces(input);
        switch (input.Below(4)) {
        case 0: checksum = input.U32(); break;
        case 1: checksum = pixels.empty() ? 0 : PixelChecksumOfTexture(); break;
        default: checksum = 0; break;
        }
        return true;
    }

    // Tells when the image owes exactly these pixels. The checksum is left out on purpose of the
    // conditions: with an arbitrary one the pixels are still compared.
    bool Intact() const
    {
        bool allPieces = piecesGiven && std::find(pieces.begin(), pieces.end(), nullptr) == pieces.end();
        return !pixels.empty() && allPieces && claimedSize == static_cast<int>(stream.size()) && Accepted();
    }

    // Sizes and format an image takes, with a buffer the fuzzer affords.
    bool Accepted() const
    {
        uint64_t bytes = TextureBytes(width, height, components);
        return bytes > 0 && bytes <= kMaxTextureBytes && (components == 3 || components == 4) &&
               glFormat == (components == 3 ? GL_RGB : GL_RGBA);
    }

    // Each call makes a separate image from the same arguments, which is how the target gets its
    // twin. The caller has to release it or hand it to a palette.
    Image* Make() const
    {
        return new Image(width, height, components, glFormat, claimedSize, piecesGiven ? pieces.data() : nullptr,
                         checksum);
    }

private:
    void ReadStream(FuzzInput& input)
    {
        auto kind = static_cast<StreamKind>(input.Below(kStreamKinds));
        std::string bytes = input.LongText();
        std::vector<uint8_t> raw(bytes.begin(), bytes.end());
        if (kind == kRawBytes) {
            stream = raw;
            return;
        }
        zlibStream = true;
        if (kind == kCompressedPixels && Accepted() && !raw.empty()) {
            // The bytes repeated over the whole image.
            pixels.resize(size_t(width) * size_t(height) * size_t(components));
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = raw[i % raw.size()];
            raw = pixels;
        }
        stream = Compressed(raw, input.Below(10));
    }

    void CutPieces(FuzzInput& input)
    {
        int actual = static_cast<int>(stream.size());
        switch (input.Below(8)) {
        case 0: claimedSize = input.I32() % (actual + 1000); break;
        case 1: claimedSize = actual - input.Below(std::min(actual, 255) + 1); break;
        default: claimedSize = actual; break;
        }
        // Raw bytes, which may be no stream at all, get the room they claim.
        const size_t covered = zlibStream ? stream.size() : std::max(actual, claimedSize);
        for (size_t offset = 0; offset < covered; offset += kImagePieceSize) {
            std::vector<uint8_t> piece(stream.begin() + std::min(stream.size(), offset),
                                       stream.begin() + std::min(stream.size(), offset + kImagePieceSize));
            if (!zlibStream)
                piece.resize(kImagePieceSize, 0);
            piece.push_back(0);
            pieceStore.push_back(std::move(piece));
        }
        for (const std::vector<uint8_t>& piece : pieceStore)
            pieces.push_back(input.Below(64) == 0 ? nullptr : piece.data());
        piecesGiven = input.Below(32) != 0;
    }

    // The checksum covers the whole power-of-two buffer: the pixels packed at its front and zeros
    // behind them. For 45x37 RGB that is 4,995 bytes of pixels in 12,288.
    uint32_t PixelChecksumOfTexture() const
    {
        std::vector<uint8_t> buffer(TextureBytes(width, height, components), 0);
        std::copy(pixels.begin(), pixels.end(), buffer.begin());
        return PixelChecksum(buffer.data(), buffer.size());
    }
};

void CheckImage(const Image& image, const ImageRequest& request)
{
    if (!request.Intact())
        return;
    FUZZ_CHECK(image.Width() == request.width && image.Height() == request.height && image.Pixels(),
               "a valid image of %dx%d is %dx%d", request.width, request.height, image.Width(), image.Height());
    FUZZ_CHECK(std::memcmp(image.Pixels(), request.pixels.data(), request.pixels.size()) == 0,
               "a valid stream unpacks to other pixels");
    // With no checksum given the image has to work out its own, over its whole buffer. A given one
    // is not checked here, since it may be arbitrary.
    if (request.checksum == 0)
        FUZZ_CHECK(image.Checksum() == PixelChecksum(image.Pixels(), image.PixelBytes()), "a wrong checksum");
}

// Draws a square textured from slot in a frame whose palette holds the image.
void Draw(DisplayFrame& frame, int slot, FuzzInput& input)
{
    BeginFuzzFrame();
    GLPolygon square;
    Vertex corners[4] = {Vertex(0, 0, 0), Vertex(kFuzzGlSize, 0, 0), Vertex(kFuzzGlSize, kFuzzGlSize, 0),
                         Vertex(0, kFuzzGlSize, 0)};
    // The corners come first, as the texture points and coordinates are calculated from the
    // polygon they form.
    square.SetVertices(4, corners);
    square.CalculateTexturePoints();
    square.CalculateTexCoords();
    // Set takes a list of attribute and value pairs closed by 0. The casts make the values int,
    // since a variable argument list does not convert them.
    square.Set(KVR_POLYGON_MODE, POLY_MODE_FILLED, KVR_TEXTURE_INDEX, slot, KVR_TEXTURE_MAP_MODE,
               static_cast<int>(input.Below(4)), KVR_TEXTURE_REPEAT, static_cast<int>(input.Below(2)), 0);
    frame.InsertObject(&square);
    frame.Root()->Draw();
    glFinish();
    // The square lives on the stack, so it must leave the root before this function returns; the
    // frame is drawn again for the next slot.
    frame.Root()->DeleteObject(&square);
    // Errors are cleared here, so those of one drawing do not show up in the next.
    DrainGlErrors();
}

// Writes inputs of this target: an image of the design's textures, with its
// pieces, or a piece of its pixels compressed again.
class ImageScript {
public:
    void Size(int width, int height, int components)
    {
        for (int side : {width, height}) {
            // True for powers of two, written as their exponent: 256 becomes 8. Another side is
            // written less one, because Dimension adds 1: 45 becomes 44. Dimension can give back
            // powers up to 2048 and other sides up to 300.
            if ((side & (side - 1)) == 0) {
                writer.Below(kPowerOfTwo);
                writer.Below(PowerOfTwoExponent(side));
            } else {
                writer.Below(kSmallDimension);
                writer.U16(static_cast<uint16_t>(side - 1));
            }
        }
        // The non-zero choice has the components read as 3 plus the next number. The two after
        // that pick the format that fits them.
        writer.Below(1);
        writer.Below(components - 3);
        writer.Below(1);
        writer.Below(1);
    }

    void Stream(StreamKind kind, const std::vector<uint8_t>& bytes)
    {
        writer.Below(kind);
        writer.LongText(std::string(bytes.begin(), bytes.end()));
        // The stream is compressed here just to learn its length, with the level the target will
        // read, so that the number of pieces comes out the same. For kCompressedPixels this needs
        // bytes that fill the image exactly, as otherwise the target would compress other data.
        std::vector<uint8_t> stream = bytes;
        if (kind != kRawBytes) {
            writer.Below(9);
            stream = Compressed(bytes, 9);
        }
        // Its true size, every piece, no known checksum.
        writer.Below(2);
        // One non-zero choice a piece keeps it from being null.
        for (size_t offset = 0; offset < stream.size(); offset += kImagePieceSize)
            writer.Below(1);
        // Non-zero, so the array of pieces is given; the 2 after it leaves the checksum at 0.
        writer.Below(1);
        writer.Below(2);
    }

    // Slot 0, not resampled first, drawn decal and modulated.
    const std::vector<uint8_t>& Finish()
    {
        writer.Below(1);
        writer.Below(0);
        writer.Bool(false);
        // A mode and a repeat flag for each of the two Draw calls: decal for slot 0, modulate for
        // slot 1.
        for (int mode : {TEXTURE_MAP_DECAL, TEXTURE_MAP_MODULATE}) {
            writer.Below(mode);
            writer.Below(1);
        }
        return writer.Bytes();
    }

private:
    FuzzInputWriter writer;
};

std::vector<uint8_t> JoinedPieces(const QroTexture& texture)
{
    std::vector<uint8_t> stream;
    // The last piece counts just up to compressedSize; the bytes behind that in the piece are not
    // part of the stream.
    for (int offset = 0, piece = 0; offset < texture.compressedSize; offset += kImagePieceSize, ++piece) {
        const unsigned char* bytes = texture.pieces[piece];
        stream.insert(stream.end(), bytes, bytes + std::min(kImagePieceSize, texture.compressedSize - offset));
    }
    return stream;
}

// A width x height piece of the texture's pixels from (x, y).
std::vector<uint8_t> Crop(const QroTexture& texture, int x, int y, int width, int height)
{
    // Building the image unpacks the texture. It lives until the function returns, so rows are
    // copied out of its buffer and no pointer into it is kept.
    Image image(texture.width, texture.height, texture.components, texture.glFormat, texture.compressedSize,
                texture.pieces, texture.checksum);
    std::vector<uint8_t> pixels;
    size_t pixel = size_t(texture.components);
    for (int row = y; row < y + height; ++row) {
        // Rows lie packed at the texture's own width. The area has to be inside the texture, since
        // nothing here clips it.
        const uint8_t* start = image.Pixels() + (size_t(row) * size_t(texture.width) + size_t(x)) * pixel;
        pixels.insert(pixels.end(), start, start + size_t(width) * pixel);
    }
    return pixels;
}

void WriteSeeds(SeedCorpus& corpus)
{
    const QroTexture* textures[] = {&qro_texture0, &qro_texture1};
    for (int i = 0; i < 2; ++i) {
        const QroTexture& texture = *textures[i];
        // The texture's own pieces, cut short to the fuzzer's input size.
        std::vector<uint8_t> stream = JoinedPieces(texture);
        // A longer stream loses its end, so the seed is one that begins well and breaks off. A
        // shorter one stays whole.
        stream.resize(std::min<size_t>(stream.size(), kSeedStreamBytes));
        ImageScript start;
        start.Size(texture.width, texture.height, texture.components);
        // Written as raw bytes because the pieces are compressed already.
        start.Stream(kRawBytes, stream);
        corpus.Add("texture" + std::to_string(i) + "-start", start.Finish());

        ImageScript piece;
        // Neither side is a power of two, so these seeds take the small-size branch and leave part
        // of the texture buffer unused.
        piece.Size(45, 37, texture.components);
        piece.Stream(kCompressedPixels, Crop(texture, texture.width / 3, texture.height / 2, 45, 37));
        corpus.Add("piece" + std::to_string(i), piece.Finish());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteSeedsWhenAsked(WriteSeeds);
    QuietReports();
    BeginFuzzFrame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    ImageRequest request;
    if (!request.Read(input))
        return 0;
    // Counted before an image is made, so the check at the end does not depend on what else is
    // registered.
    int registered = ImageRegistry().Count();
    {
        // The block ends the frame's life before the registry is counted, because the palette
        // holds its images until then.
        DisplayFrame frame("fuzz", kFuzzGlSize, kFuzzGlSize);
        Image* image = request.Make();
        CheckImage(*image, request);
        Image* twin = request.Make();
        // Equal images need a checksum: all-zero pixels have none.
        bool equal = request.Intact() && image->Checksum() != 0;
        // The twin must find the first image, which was made before it from the same request.
        if (equal)
            FUZZ_CHECK(twin->Equals(image) && twin->FindDuplicate() == image, "equal images are not found equal");

        // One choice in four gives -59 to 59, so slots outside the palette are tried too; the
        // others give 0 to 2.
        int slot = input.Below(4) == 0 ? input.I32() % 60 : input.Below(3);
        if (input.Bool()) {
            int width = image->Width(), height = image->Height();
            image->MakePowerOfTwo();
            // Resampling changes the image but not its twin, so the two are expected to be shared
            // just if the size stayed the same.
            equal = equal && image->Width() == width && image->Height() == height;
        }
        // A palette that refuses the slot does not take the image over, so it is released here.
        // After success the palette holds it, possibly through an equal image it already had, and
        // the pointers are not used again.
        if (!frame.Palette()->SetImage(slot, image))
            image->Release();
        if (!frame.Palette()->SetImage(slot + 1, twin))
            twin->Release();
        // Both slots must lie in the palette, as a refused one holds neither image.
        if (equal && slot >= 0 && slot + 1 < frame.Palette()->Count())
            FUZZ_CHECK(frame.Palette()->GetImage(slot) == frame.Palette()->GetImage(slot + 1),
                       "a palette does not share equal images");
        // Drawn whatever SetImage answered, so that slots which are empty or out of range are
        // drawn with as well.
        Draw(frame, slot, input);
        Draw(frame, slot + 1, input);
    }
    FUZZ_CHECK(ImageRegistry().Count() == registered, "released images stay registered");
    return 0;
}
