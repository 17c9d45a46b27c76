#ifndef KVR_IMAGE_H
#define KVR_IMAGE_H

#include "list.h"

#include <cstddef>
#include <cstdint>

// Bytes of one piece of compressed image data; the last piece holds the rest.
constexpr int kImagePieceSize = 320;

// A reference-counted RGB or RGBA pixel image and the OpenGL texture made
// from it. The pixel buffer has room for texture width x texture height
// pixels (the sizes rounded up to powers of two) and starts zeroed. Until
// MakePowerOfTwo the image occupies the start of the buffer as packed rows of
// width pixels; MakePowerOfTwo resamples it to fill the whole buffer.
class Image {
public:
    // Unpacks one zlib stream of compressedSize bytes, cut into pieces of
    // kImagePieceSize bytes, into an image of width x height pixels of
    // components bytes each (3 with GL_RGB, 4 with GL_RGBA). checksum is the
    // known checksum of the pixels, or 0 to compute it when asked. The image
    // enters ImageRegistry. Refused sizes leave an empty image; damaged data
    // leaves zeroed pixels; both are reported. The pieces are read up to the
    // end of the stream only: a stream that ends before compressedSize is
    // reported as damaged data is.
    Image(int width, int height, int components, int glFormat, int compressedSize, const unsigned char* const* pieces,
          uint32_t checksum);
    // An image of zeroed pixels for a texture loader to fill through Pixels();
    // it does not enter ImageRegistry.
    Image(int width, int height, int components, int glFormat);
    virtual ~Image();

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Texture on the current OpenGL context.
    void Bind();
    void Upload();
    void DeleteTexture();

    // Resamples the image to its texture size when it is not that size
    // already. A texture larger than the current OpenGL context can hold is
    // refused (reported), leaving an empty image.
    void MakePowerOfTwo();

    uint32_t Checksum() const;
    // Same size, same non-zero checksum and the same pixels.
    bool Equals(const Image* other) const;
    // Another registered image equal to this one, or null.
    Image* FindDuplicate() const;

    void AddRef();
    // Drops one reference; the last one deletes the image.
    void Release();
    int ReferenceCount() const { return referenceCount; }

    int Width() const { return width; }
    int Height() const { return height; }
    int Components() const { return components; }
    int PixelFormat() const { return pixelFormat; }
    int TextureWidth() const { return textureWidth; }
    int TextureHeight() const { return textureHeight; }
    float SFraction() const { return sFraction; }
    float TFraction() const { return tFraction; }
    unsigned int TextureName() const { return textureName; }
    const uint8_t* Pixels() const { return pixels; }
    uint8_t* Pixels() { return pixels; }
    // Bytes of the pixel buffer: texture width x texture height x components.
    size_t PixelBytes() const;

    bool ErrorPending() const { return errorPending; }
    const char* ErrorMessage() const { return errorMessage; }
    void ClearError() { errorPending = false; }

protected:
    // Sets up the sizes and a zeroed pixel buffer. Answers false, leaving an
    // empty image, for refused sizes (reported) and when memory runs out
    // (error pending).
    bool Create(int width, int height, int components);
    void CalculateTextureSize();
    uint8_t* AllocatePixels();
    // Bilinear resampling of the packed image into a full texture-size
    // buffer; false without pixels or memory.
    bool Resample();
    // Whether the current OpenGL context can hold the image's texture (true
    // without a context); a texture it cannot hold is reported and the
    // image emptied.
    bool TextureFits();

private:
    // Joins the pieces and decompresses them into the pixels. Answers null, or
    // what is wrong with the stream (missing, damaged or short).
    const char* Unpack(int compressedSize, const unsigned char* const* pieces);
    void Register();
    void Unregister();

    unsigned int textureName = 0;
    int pixelFormat = 0x1908; // GL_RGBA
    int components = 0;
    bool errorPending = false;
    const char* errorMessage = nullptr;
    int width = 0;
    int height = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    float sFraction = 1.0f;
    float tFraction = 1.0f;
    uint8_t* pixels = nullptr;
    mutable uint32_t checksum = 0; // 0: not yet known
    int referenceCount = 1;
};

// The number of doublings from 1 needed to reach n or more; 0 for n <= 1.
int PowerOfTwoExponent(int n);

// The images built from compressed data, in order of creation. Each item holds
// a copy of one Image pointer; the list never owns the images. It lives until
// the last image has left it, also past the end of main.
const kvr::List_c& ImageRegistry();

#endif
