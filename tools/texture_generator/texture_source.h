#ifndef QRO_TEXTURE_SOURCE_H
#define QRO_TEXTURE_SOURCE_H

#include <cstdint>
#include <string>
#include <vector>

// One texture as the design carries it: its pixels compressed as one zlib
// stream and cut into pieces of kPieceSize bytes, the last holding the rest.
struct EmbeddedTexture {
    std::string name;        // of the record in the generated source
    std::string description; // a comment beside its declaration
    int width = 0, height = 0, components = 0, glFormat = 0;
    std::vector<uint8_t> stream;
    uint32_t checksum = 0; // PixelChecksum of the uncompressed pixels
};

constexpr int kPieceSize = 320;
constexpr int kGlRgb = 0x1907;
constexpr int kGlRgba = 0x1908;

// Compresses packed pixels (components 3 or 4) at zlib level 9. Throws
// std::runtime_error when zlib fails.
EmbeddedTexture EmbedTexture(const std::string& name, const std::string& description, int width, int height,
                             int components, const std::vector<uint8_t>& pixels);

// The generated header and source, written as WriteOutputFile writes
// (output_file.h).
void WriteTextureHeader(const std::string& path, const std::vector<EmbeddedTexture>& textures);
void WriteTextureSource(const std::string& path, const std::string& headerName,
                        const std::vector<EmbeddedTexture>& textures);

// value as a C hexadecimal literal of at least digits digits, "0x" first.
std::string Hex(unsigned value, int digits);

#endif
