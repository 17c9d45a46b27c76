/*
 * Encodes packed pixels as a PNG in memory through libpng, then hands the finished bytes to the
 * output writer. An encoding error therefore throws before the file on disk is touched.
 */
#include "png_preview.h"

#include "output_file.h"

#include <png.h>

#include <stdexcept>

namespace {

void Append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void Flush(png_structp) {}

// The picture as a PNG file's bytes; false when libpng reports an error (it
// unwinds to here).
bool Encode(int width, int height, int components, const std::vector<uint8_t>& pixels, std::string* bytes)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here, where setjmp then returns non-zero and the
    // structs are freed. Both pointers are set before the setjmp and stay unchanged until the
    // final cleanup, so their values still hold after a jump.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, bytes, Append, Flush);
    png_set_IHDR(png, info, width, height, 8, components == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * components;
    // PNG stores the top row first while row 0 of the pixels is the bottom one, so the rows go out
    // from last to first.
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, pixels.data() + row * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

void WritePngPreview(const std::string& path, int width, int height, int components, const std::vector<uint8_t>& pixels)
{
    // The encoder takes row addresses from the size alone, so a shorter buffer would be read past
    // its end.
    if (pixels.size() != static_cast<size_t>(width) * height * components)
        throw std::runtime_error(path + ": pixels do not match the picture's size");
    std::string bytes;
    if (!Encode(width, height, components, pixels, &bytes))
        throw std::runtime_error("cannot encode " + path);
    WriteOutputFile(path, bytes);
}
