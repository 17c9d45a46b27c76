#include "png_preview.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

// Returns false when libpng reports an error (it unwinds to here).
bool WriteRows(FILE* file, int width, int height, int components, const std::vector<uint8_t>& pixels)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, components == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * components;
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, pixels.data() + row * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

void WritePngPreview(const std::string& path, int width, int height, int components, const std::vector<uint8_t>& pixels)
{
    if (pixels.size() != static_cast<size_t>(width) * height * components)
        throw std::runtime_error(path + ": pixels do not match the picture's size");
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + temporary);
    const bool written = WriteRows(file, width, height, components, pixels);
    if (std::fclose(file) != 0 || !written)
        throw std::runtime_error("cannot write " + temporary);
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        throw std::runtime_error("cannot replace " + path + ": " + error.message());
}
