/*
 * Opens an off-screen OpenGL context for tests, reads its pixels back and writes them out as PNG
 * images. The constructor takes the shared X connection, picks a frame-buffer configuration,
 * creates pbuffer and context, and makes them current; a step that fails leaves its reason in
 * error, which is what Valid() looks at. Drawing and reading work on whichever context is current,
 * so with several of them MakeCurrent() has to come first. ReadRgba() gives rows bottom first, and
 * WritePng() expects that order.
 */
#include "gl_test_context.h"

#include "test_display.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    // The casts make the channels print as numbers; a uint8_t would go to the stream as a
    // character.
    return out << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

struct GlTestContext::Impl {
    Display* display = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;
};

// The parameters are w and h so that width and height in the body mean the members, which later
// size the viewport and the read buffers.
GlTestContext::GlTestContext(int w, int h) : impl(new Impl), width(w), height(h)
{
    impl->display = TestDisplay();
    // Returning early leaves pbuffer and context at their null defaults, which the destructor
    // tests before it destroys anything.
    if (!impl->display) {
        error = "cannot open the X display (run the tests under xvfb-run)";
        return;
    }
    const int attributes[] = {GLX_DRAWABLE_TYPE,
                              GLX_PBUFFER_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              24,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(impl->display, DefaultScreen(impl->display), attributes, &count);
    if (!configs || count == 0) {
        error = "no GLX frame-buffer configuration with a pbuffer";
        if (configs)
            XFree(configs);
        return;
    }
    const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
    impl->pbuffer = glXCreatePbuffer(impl->display, configs[0], pbufferAttributes);
    impl->context = glXCreateNewContext(impl->display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    // Only the array is freed here; the pbuffer and context made from configs[0] live on without
    // it.
    XFree(configs);
    if (!impl->pbuffer || !impl->context) {
        error = "cannot create the pbuffer or the context";
        return;
    }
    MakeCurrent();
}

GlTestContext::~GlTestContext()
{
    if (!impl->display)
        return;
    // The context is released first because GLX puts off destroying one that is still current. The
    // display stays open, as TestDisplay() shares it with the whole program.
    glXMakeContextCurrent(impl->display, None, None, nullptr);
    if (impl->context)
        glXDestroyContext(impl->display, impl->context);
    if (impl->pbuffer)
        glXDestroyPbuffer(impl->display, impl->pbuffer);
}

bool GlTestContext::Valid() const
{
    return error.empty();
}

void GlTestContext::MakeCurrent()
{
    glXMakeContextCurrent(impl->display, impl->pbuffer, impl->pbuffer, impl->context);
}

void GlTestContext::ResetPixelSpace(Rgba clear)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -50000, 50000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<uint8_t> GlTestContext::ReadRgba() const
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glFinish();
    // Alignment 1 rules out padding after a row, whatever was set before, so the image fills
    // exactly width * height * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

Rgba GlTestContext::Pixel(int x, int y) const
{
    uint8_t p[4] = {0, 0, 0, 0};
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

std::string ArtefactPath(const std::string& name)
{
    const char* root = std::getenv("KALVORIN_TEST_OUTPUT");
    // An unset and an empty variable both mean the working directory. A directory that cannot be
    // created is not reported here; it shows when opening the artefact fails.
    std::filesystem::path dir = root && *root ? root : ".";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return (dir / name).string();
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    // A buffer that is too short is refused before the output is created: 662 x 711 pixels need
    // 1,882,728 bytes.
    if (rgba.size() < static_cast<size_t>(width) * height * 4)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in a later png call also
    // lands in this branch, which frees both structures and closes the output.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores the top row first, so the rows go out in reverse: for a height of 711, row 710 is
    // written first and row 0 last.
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, rgba.data() + static_cast<size_t>(row) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}
