/*
 * Holds pixel images, unpacks them from zlib data, turns them into OpenGL textures and finds equal
 * ones for sharing. Pixels start tightly packed at the image's own size in a buffer already large
 * enough for the power-of-two texture; the first upload stretches them to fill it. Images built
 * from compressed data enter a shared registry, which the duplicate search walks and the
 * destructor leaves. A failed step leaves an image without pixels or with zeroed ones, and the
 * other methods accept both.
 */
#include "image.h"

#include "crc.h"
#include "error_reporter.h"

#include <GL/gl.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char kOutOfMemory[] = "Error creating image, out of memory error.";
// 1/255 as the resampler uses it.
constexpr double kByteScale = 0.00392156862745098;

// The registry is made on first use and deleted once it is empty and static
// destruction has reached this file, so images released late at exit still
// find it.
kvr::List_c* registry = nullptr;
bool registryRetired = false;

kvr::List_c& Registry()
{
    if (!registry)
        registry = new kvr::List_c;
    return *registry;
}

// Called both at retirement and after each removal, so whichever comes last deletes the list.
void DropRegistryWhenDone()
{
    if (registryRetired && registry && registry->Count() == 0) {
        delete registry;
        registry = nullptr;
    }
}

struct RegistryRetirement {
    ~RegistryRetirement()
    {
        registryRetired = true;
        DropRegistryWhenDone();
    }
};
RegistryRetirement registryRetirement;

// Sizes whose texture buffer fits in an int, so every size computed from them does.
bool SizesAcceptable(int width, int height, int components)
{
    if (width <= 0 || height <= 0 || (components != 3 && components != 4))
        return false;
    // Keeps both exponents at 30 or below, so the product under this check is at most 2^62 and
    // cannot overflow 64 bits.
    if (width > (1 << 30) || height > (1 << 30))
        return false;
    uint64_t textureWidth = uint64_t(1) << PowerOfTwoExponent(width);
    uint64_t textureHeight = uint64_t(1) << PowerOfTwoExponent(height);
    return textureWidth * textureHeight * uint64_t(components) <= uint64_t(INT_MAX);
}

// Whether glFormat carries bytesPerPixel bytes a pixel; reports a mismatch.
bool FormatMatches(int glFormat, int bytesPerPixel)
{
    if ((glFormat == GL_RGB && bytesPerPixel == 3) || (glFormat == GL_RGBA && bytesPerPixel == 4))
        return true;
    ReportError("Texture image with %d components: pixel format 0x%X does not match", bytesPerPixel,
                static_cast<unsigned>(glFormat));
    return false;
}

// The resampling step from texture pixels to image pixels along one side.
float ResampleStep(int size, int textureSize)
{
    if (textureSize <= 1)
        return 0.0f;
    // Maps the first and last texture pixels onto the first and last image pixels: 3 pixels
    // stretched to 4 give a step of 2/3.
    return static_cast<float>(double(size - 1) / double(textureSize - 1));
}

// Source sample positions of one destination row or column.
struct SamplePoint {
    int lower;
    int upper;
    float weight; // of upper
};

SamplePoint SampleAt(int index, float step, int size)
{
    float position = index * step;
    // With step 2/3 and size 3, index 1 lies at 0.667: lower 0, upper 1, weight 0.667. The clamps
    // keep the last index, which has no right-hand neighbour, inside the image.
    int lower = std::min(static_cast<int>(position), size - 1);
    return {lower, std::min(lower + 1, size - 1), position - lower};
}

} // namespace

// The smallest exponent whose power of two reaches n: 5 and 8 both give 3, and 1 or less gives 0.
// The 64-bit reach can pass every int without overflowing.
int PowerOfTwoExponent(int n)
{
    int exponent = 0;
    for (int64_t reach = 1; reach < n; reach *= 2)
        ++exponent;
    return exponent;
}

const kvr::List_c& ImageRegistry()
{
    return Registry();
}

Image::Image(int width, int height, int components, int glFormat, int compressedSize,
             const unsigned char* const* pieces, uint32_t knownChecksum)
{
    if (FormatMatches(glFormat, components) && Create(width, height, components)) {
        pixelFormat = glFormat;
        if (const char* problem = Unpack(compressedSize, pieces)) {
            // Inflating may have written part of the pixels before failing, so they are cleared
            // and the image stays usable but blank.
            ReportError("Texture image %dx%dx%d: %s", width, height, components, problem);
            std::memset(pixels, 0, PixelBytes());
        } else {
            // Taken as given, not verified here; a 0 makes Checksum compute it on demand.
            checksum = knownChecksum;
        }
    }
    // Runs after a failure too, so walkers of the registry can meet images that hold no pixels.
    Register();
}

// Does not register the image. The destructor still works, because Unregister removes nothing when
// it finds no entry.
Image::Image(int width, int height, int components, int glFormat)
{
    if (FormatMatches(glFormat, components) && Create(width, height, components))
        pixelFormat = glFormat;
}

Image::~Image()
{
    DeleteTexture();
    std::free(pixels);
    Unregister();
}

bool Image::Create(int newWidth, int newHeight, int newComponents)
{
    std::free(pixels);
    pixels = nullptr;
    // Cleared before the size check, so a refused size leaves an empty image and not stale
    // dimensions.
    width = height = components = textureWidth = textureHeight = 0;
    pixelFormat = GL_RGBA;
    errorPending = false;
    errorMessage = nullptr;
    textureName = 0;
    if (!SizesAcceptable(newWidth, newHeight, newComponents)) {
        ReportError("Texture image %dx%dx%d: invalid size", newWidth, newHeight, newComponents);
        return false;
    }
    width = newWidth;
    height = newHeight;
    components = newComponents;
    // Reads width and height set just above and must precede AllocatePixels, which takes its byte
    // count from the texture size.
    CalculateTextureSize();
    if (AllocatePixels())
        return true;
    errorPending = true;
    errorMessage = kOutOfMemory;
    // Sizes go back to zero so that they never describe a buffer that does not exist.
    width = height = textureWidth = textureHeight = 0;
    return false;
}

void Image::CalculateTextureSize()
{
    if (width == 0 || height == 0)
        return;
    textureWidth = static_cast<int>(std::pow(2.0, PowerOfTwoExponent(width)));
    textureHeight = static_cast<int>(std::pow(2.0, PowerOfTwoExponent(height)));
    // The part of the texture the image covers: 300x200 lies in 512x256, giving 0.5859375 and
    // 0.78125.
    sFraction = static_cast<float>(width) / static_cast<float>(textureWidth);
    tFraction = static_cast<float>(height) / static_cast<float>(textureHeight);
}

// Counts the whole texture-sized buffer, not only the part that unpacked pixels fill.
size_t Image::PixelBytes() const
{
    if (!pixels)
        return 0;
    return size_t(textureWidth) * size_t(textureHeight) * size_t(components);
}

uint8_t* Image::AllocatePixels()
{
    // Zeroed by calloc, which does not clear again the fresh pages a large
    // buffer is mapped from.
    size_t bytes = size_t(textureWidth) * size_t(textureHeight) * size_t(components);
    pixels = static_cast<uint8_t*>(std::calloc(bytes, 1));
    return pixels;
}

// Inflates the pieces into pixels and returns null on success or the text of the problem. The
// constructor reports that text and clears the pixels.
const char* Image::Unpack(int compressedSize, const unsigned char* const* pieces)
{
    if (compressedSize <= 0 || !pieces)
        return "compressed data is missing";
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return "out of memory for the compressed data";
    // Image size, not texture size: rows are packed without gaps at the front of the buffer, as
    // Resample expects.
    const uLong expected = uLong(width) * uLong(height) * uLong(components);
    stream.next_out = pixels;
    stream.avail_out = uInt(expected);
    // Piece by piece, up to the end of the stream (or of the room for the
    // pixels): a claimed size beyond what the pieces hold is never read.
    int result = Z_OK;
    int offset = 0;
    // Leftover input after a call means the output is full or the stream has ended, so the loop
    // stops instead of handing over another piece.
    for (int piece = 0; offset < compressedSize && result == Z_OK && stream.avail_in == 0;
         offset += kImagePieceSize, ++piece) {
        if (!pieces[piece]) {
            inflateEnd(&stream);
            return "compressed data is missing";
        }
        stream.next_in = const_cast<Bytef*>(pieces[piece]);
        stream.avail_in = uInt(std::min(kImagePieceSize, compressedSize - offset));
        result = inflate(&stream, Z_NO_FLUSH);
    }
    const bool ended = result == Z_STREAM_END;
    // The loop's increment also runs after the last piece, so offset reaches compressedSize only
    // once every piece has been handed over.
    const bool whole = offset >= compressedSize && stream.avail_in == 0;
    const bool filled = stream.total_out == expected;
    inflateEnd(&stream);
    if (ended && !whole)
        return "compressed data ends before its claimed size";
    return ended && filled ? nullptr : "compressed data is damaged";
}

void Image::Register()
{
    Image* self = this;
    Registry().Append(&self, sizeof self);
}

void Image::Unregister()
{
    // Uses the pointer directly because Registry() would create a new list just to search it.
    if (!registry)
        return;
    for (kvr::ListItem* item = registry->Head(); item; item = item->Next()) {
        if (item->Object() == this) {
            registry->Remove(item);
            // Stops here, so the removed item is not asked for its successor.
            break;
        }
    }
    DropRegistryWhenDone();
}

// ---- Texture ----

void Image::Bind()
{
    // False for name 0 and for a name the current context does not know, so both lead to a fresh
    // upload.
    if (glIsTexture(textureName))
        glBindTexture(GL_TEXTURE_2D, textureName);
    else
        Upload();
}

void Image::Upload()
{
    // Has to come first: it can replace or free pixels and change the sizes passed to
    // glTexImage2D.
    MakePowerOfTwo();
    // Rows have no padding. An RGB row 2 pixels wide takes 6 bytes, while the default alignment of
    // 4 would step 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint name = textureName;
    // Deleting drops the old texture object; the bind below then creates a new one under the same
    // number.
    if (name)
        glDeleteTextures(1, &name);
    else
        glGenTextures(1, &name);
    textureName = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (pixels)
        glTexImage2D(GL_TEXTURE_2D, 0, components, textureWidth, textureHeight, 0, static_cast<GLenum>(pixelFormat),
                     GL_UNSIGNED_BYTE, pixels);
}

void Image::DeleteTexture()
{
    if (!textureName)
        return;
    GLuint name = textureName;
    glDeleteTextures(1, &name);
    textureName = 0;
}

// ---- Power-of-two sizing ----

void Image::MakePowerOfTwo()
{
    // Checked before resampling, since a refused texture loses its pixels and leaves nothing to
    // stretch.
    if (!TextureFits())
        return;
    if (textureWidth == width && textureHeight == height)
        return;
    if (!Resample())
        return;
    // The image now fills its texture, so the fractions become 1 and the next call returns early.
    width = textureWidth;
    height = textureHeight;
    sFraction = tFraction = 1.0f;
}

bool Image::TextureFits()
{
    GLint mostASide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mostASide);
    // Without a current context nothing answers, and nothing is refused.
    if (mostASide <= 0 || !pixels)
        return true;
    // Starts non-zero, so only an explicit 0 from the proxy query counts as a refusal.
    GLint heldWidth = textureWidth;
    if (textureWidth <= mostASide && textureHeight <= mostASide) {
        // A proxy upload stores nothing; OpenGL only tests whether this size and format would fit
        // and sets the proxy's width to 0 if not.
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, components, textureWidth, textureHeight, 0,
                     static_cast<GLenum>(pixelFormat), GL_UNSIGNED_BYTE, nullptr);
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &heldWidth);
        if (heldWidth != 0)
            return true;
    }
    ReportError("Texture image %dx%dx%d: a %dx%d texture is more than OpenGL can hold here (at most %d a side)", width,
                height, components, textureWidth, textureHeight, static_cast<int>(mostASide));
    std::free(pixels);
    pixels = nullptr;
    width = height = textureWidth = textureHeight = 0;
    checksum = 0;
    return false;
}

bool Image::Resample()
{
    if (!pixels)
        return false;
    // A second buffer is needed because source pixels are still read while results are written. It
    // need not be zeroed, as the loops fill every byte.
    uint8_t* resampled = static_cast<uint8_t*>(std::malloc(PixelBytes()));
    if (!resampled) {
        errorPending = true;
        errorMessage = kOutOfMemory;
        return false;
    }
    const float xStep = ResampleStep(width, textureWidth);
    const float yStep = ResampleStep(height, textureHeight);
    auto source = [this](int column, int row, int c) -> double {
        // The row stride is the old width, since the source is still packed at image size.
        return pixels[(size_t(row) * size_t(width) + size_t(column)) * size_t(components) + size_t(c)];
    };
    uint8_t* out = resampled;
    for (int y = 0; y < textureHeight; ++y) {
        const SamplePoint row = SampleAt(y, yStep, height);
        const float ty = row.weight;
        for (int x = 0; x < textureWidth; ++x) {
            const SamplePoint column = SampleAt(x, xStep, width);
            const float tx = column.weight;
            for (int c = 0; c < components; ++c) {
                // Blends four neighbours, first along x, then along y. Between 100 and 200 with
                // weight 0.25 the result is about 125; the cast drops any fraction.
                double v = ((source(column.upper, row.upper, c) * kByteScale * tx +
                             source(column.lower, row.upper, c) * kByteScale * (1 - tx)) *
                                ty +
                            (source(column.upper, row.lower, c) * kByteScale * tx +
                             source(column.lower, row.lower, c) * kByteScale * (1 - tx)) *
                                (1 - ty)) *
                           255.0;
                *out++ = static_cast<uint8_t>(std::min(v, 255.0));
            }
        }
    }
    std::free(pixels);
    pixels = resampled;
    return true;
}

// ---- Identity and sharing ----

uint32_t Image::Checksum() const
{
    if (!pixels)
        return checksum = 0;
    // Zero means not yet computed, so the first call scans the buffer and later ones reuse the
    // stored value.
    if (checksum == 0)
        checksum = PixelChecksum(pixels, PixelBytes());
    return checksum;
}

bool Image::Equals(const Image* other) const
{
    if (!other)
        return false;
    uint32_t own = Checksum();
    // An image without pixels has checksum 0 and equals nothing, not even another empty one, so
    // memcmp is never reached with a null buffer.
    if (own == 0 || other->Checksum() != own)
        return false;
    if (width != other->width || height != other->height || components != other->components)
        return false;
    // Different pixels can share a checksum, so only the byte comparison decides.
    return std::memcmp(pixels, other->pixels, PixelBytes()) == 0;
}

Image* Image::FindDuplicate() const
{
    if (!registry)
        return nullptr;
    for (kvr::ListItem* item = registry->Head(); item; item = item->Next()) {
        Image* registered = static_cast<Image*>(item->Object());
        // Skips this image itself, which may be registered. The match is returned without a new
        // reference; a caller that keeps it has to call AddRef.
        if (registered != this && registered->Equals(this))
            return registered;
    }
    return nullptr;
}

void Image::AddRef()
{
    ++referenceCount;
}

void Image::Release()
{
    // The object may be gone after this call, so the caller must not use its pointer again without
    // holding another reference.
    if (--referenceCount < 1)
        delete this;
}
