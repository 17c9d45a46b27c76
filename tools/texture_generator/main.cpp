// Draws the ADI design's two textures and writes them as C++ source
// (qro_textures.h, qro_textures.cpp), and the control's toolbox picture as
// the source of its bitmap resource (demo_toolbox_bitmap.cpp), each with a
// PNG preview, into the directory given as the only argument.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "atlas_art.h"
#include "atlas_layout.h"
#include "pitch_tape.h"
#include "png_preview.h"
#include "texture_source.h"
#include "toolbox_art.h"
#include "toolbox_bitmap.h"

namespace {

// Takes the bytes from the canvas once and uses them for both the preview and the embedded
// texture, so the two hold the same pixels. The preview goes first: a pixel count that does not
// match the size throws there, before the texture is embedded.
EmbeddedTexture Render(const std::string& directory, const std::string& name, const std::string& description,
                       const Canvas& canvas, int components)
{
    const std::vector<uint8_t> pixels = canvas.Bytes(components);
    WritePngPreview(directory + "/" + name + ".png", canvas.Width(), canvas.Height(), components, pixels);
    return EmbedTexture(name, description, canvas.Width(), canvas.Height(), components, pixels);
}

void WriteToolboxBitmap(const std::string& directory)
{
    const std::vector<uint8_t> indices = PaletteIndices(DrawToolboxPicture(), kToolboxSamples);
    // The preview is built back from the palette indices, not from the drawn picture, so it shows
    // the colours left after the reduction to the palette.
    WritePngPreview(directory + "/demo_toolbox_bitmap.png", kToolboxWidth, kToolboxHeight, 3, PaletteRgb(indices));
    WriteToolboxBitmapSource(directory + "/demo_toolbox_bitmap.cpp", kToolboxWidth, kToolboxHeight,
                             DeviceIndependentBitmap(kToolboxWidth, kToolboxHeight, indices));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        // argc may be 0, and argv[0] is then a null pointer that must not reach %s, hence the
        // fixed name.
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argc > 0 ? argv[0] : "qro_texture_generator");
        return 2;
    }
    const std::string directory = argv[1];
    try {
        std::filesystem::create_directories(directory);
        // A braced list is evaluated in order, so both previews are written before either texture
        // source file. A failure part way returns 1 and leaves the files already written in place.
        const std::vector<EmbeddedTexture> textures = {
            Render(directory, "qro_texture0", "256 x 1024, RGB: the pitch tape", DrawPitchTape(), 3),
            Render(directory, "qro_texture1", "1024 x 512, RGBA: the atlas", DrawAtlas(), 4),
        };
        WriteTextureHeader(directory + "/qro_textures.h", textures);
        WriteTextureSource(directory + "/qro_textures.cpp", "qro_textures.h", textures);
        WriteToolboxBitmap(directory);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qro_texture_generator: %s\n", error.what());
        return 1;
    }
    return 0;
}
