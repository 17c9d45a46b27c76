#ifndef KVR_TESTS_GL_TEST_CONTEXT_H
#define KVR_TESTS_GL_TEST_CONTEXT_H

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& out, const Rgba& c);

// A real, current OpenGL context on an off-screen GLX pbuffer of the X server
// named by DISPLAY (Xvfb with Mesa's software renderer in CI).
class GlTestContext {
public:
    GlTestContext(int width, int height);
    ~GlTestContext();

    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool Valid() const;
    const std::string& Error() const { return error; }
    int Width() const { return width; }
    int Height() const { return height; }

    void MakeCurrent();
    // Viewport over the whole pbuffer, orthographic projection with one unit a
    // pixel and the origin at the lower left, identity modelview, cleared to
    // the given colour.
    void ResetPixelSpace(Rgba clear = {0, 0, 0, 255});
    std::vector<uint8_t> ReadRgba() const;
    // y is measured upward from the bottom row, as OpenGL does.
    Rgba Pixel(int x, int y) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    int width, height;
    std::string error;
};

// Path of a test artefact (under KALVORIN_TEST_OUTPUT, else the working
// directory); the directory is created.
std::string ArtefactPath(const std::string& name);
// Writes RGBA rows (bottom row first, as glReadPixels gives them) as a PNG.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

#endif
