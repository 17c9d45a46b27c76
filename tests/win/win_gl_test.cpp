#include <gtest/gtest.h>

#include "test_display.h"

#include "win/win_gl.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

// The glXGetConfig calls of this program, counted by the wrapper below.
int glxConfigQueries = 0;

const PIXELFORMATDESCRIPTOR kWanted = {40,
                                       1,
                                       PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
                                       PFD_TYPE_RGBA,
                                       24,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       32,
                                       0,
                                       0,
                                       PFD_MAIN_PLANE,
                                       0,
                                       0,
                                       0,
                                       0};

// A mapped X window with a double-buffered OpenGL visual.
class GlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = TestDisplay();
        ASSERT_NE(display, nullptr) << "no X display";
        // The first two attributes are flags without a value; 16 is the least depth size accepted,
        // and None ends the list.
        int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 16, None};
        XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
        ASSERT_NE(visual, nullptr);
        XSetWindowAttributes set{};
        // The visual may differ from the root window's. XCreateWindow then needs a colormap made
        // for that visual, or it fails with BadMatch.
        set.colormap = XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
        window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0, 64, 48, 0, visual->depth,
                               InputOutput, visual->visual, CWColormap, &set);
        XFree(visual);
        XMapWindow(display, window);
        // Waits until the server has handled the requests, so the window exists before a device
        // context is made for it.
        XSync(display, False);
        hdc = CreateWindowDC(display, window);
        ASSERT_NE(hdc, nullptr);
    }
    void TearDown() override
    {
        ReleaseWindowDC(hdc);
        // GoogleTest calls TearDown even when an assertion in SetUp fails, so there may be no
        // window yet.
        if (window)
            XDestroyWindow(display, window);
    }

    // Sets the window's format and creates its first context. Later contexts on the same device
    // context need only wglCreateContext. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    HGLRC MakeContext()
    {
        int format = ChoosePixelFormat(hdc, &kWanted);
        EXPECT_NE(format, 0);
        EXPECT_TRUE(SetPixelFormat(hdc, format, &kWanted));
        return wglCreateContext(hdc);
    }

    Display* display = nullptr;
    Window window = 0;
    HDC hdc = nullptr;
};

} // namespace

extern "C" int glXGetConfig(Display* display, XVisualInfo* visual, int attribute, int* value)
{
    using Query = int (*)(Display*, XVisualInfo*, int, int*);
    static const Query real = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "glXGetConfig"));
    ++glxConfigQueries;
    return real(display, visual, attribute, value);
}

TEST_F(GlWindowTest, ChoosesTheWindowsOwnFormatAndDescribesIt)
{
    int format = ChoosePixelFormat(hdc, &kWanted);
    ASSERT_NE(format, 0);
    // Choosing a format does not set it: the device context reports 0 until SetPixelFormat.
    EXPECT_EQ(GetPixelFormat(hdc), 0);
    ASSERT_TRUE(SetPixelFormat(hdc, format, &kWanted));
    EXPECT_EQ(GetPixelFormat(hdc), format);
    // Once a format is set, a different one is refused.
    EXPECT_FALSE(SetPixelFormat(hdc, format + 1, &kWanted));

    PIXELFORMATDESCRIPTOR described{};
    // The return value is the highest format index. Indices start at 1, so both 0 and count + 1
    // must fail below.
    int count = DescribePixelFormat(hdc, format, sizeof described, &described);
    EXPECT_GE(count, format);
    EXPECT_EQ(described.nSize, 40);
    EXPECT_TRUE(described.dwFlags & PFD_DOUBLEBUFFER);
    EXPECT_TRUE(described.dwFlags & PFD_SUPPORT_OPENGL);
    EXPECT_FALSE(described.dwFlags & PFD_NEED_PALETTE);
    EXPECT_EQ(described.cColorBits, 24);
    EXPECT_GE(described.cDepthBits, 16);
    EXPECT_EQ(DescribePixelFormat(hdc, 0, sizeof described, &described), 0);
    EXPECT_EQ(DescribePixelFormat(hdc, count + 1, sizeof described, nullptr), 0);
}

TEST_F(GlWindowTest, ContextsNeedAFormatAndDrawIntoTheWindow)
{
    // This must come before MakeContext, which sets the format whose absence is tested here.
    EXPECT_EQ(wglCreateContext(hdc), nullptr);
    HGLRC context = MakeContext();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc, context));
    EXPECT_EQ(wglGetCurrentDC(), hdc);
    EXPECT_EQ(wglGetCurrentContext(), context);
    glViewport(0, 0, 64, 48);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    // The pixel is read before SwapBuffers, because a swap leaves the back buffer's contents
    // undefined.
    glReadBuffer(GL_BACK);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_TRUE(SwapBuffers(hdc));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_FALSE(wglDeleteContext(nullptr));
}

TEST_F(GlWindowTest, TexturesOutliveTheContextThatMadeThem)
{
    HGLRC first = MakeContext();
    ASSERT_TRUE(wglMakeCurrent(hdc, first));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char white[4] = {255, 255, 255, 255};
    // The 4 is OpenGL's old way of asking for an internal format with four components.
    glTexImage2D(GL_TEXTURE_2D, 0, 4, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    ASSERT_TRUE(glIsTexture(texture));

    HGLRC second = wglCreateContext(hdc);
    ASSERT_TRUE(wglMakeCurrent(hdc, second));
    // The second context sees the texture without any call to wglShareLists.
    EXPECT_TRUE(glIsTexture(texture));
    wglDeleteContext(first);
    wglDeleteContext(second);

    // Both earlier contexts have been deleted by now, so the texture must have survived without
    // either of them.
    HGLRC third = wglCreateContext(hdc);
    ASSERT_TRUE(wglMakeCurrent(hdc, third));
    EXPECT_TRUE(glIsTexture(texture));
    glDeleteTextures(1, &texture);
    wglDeleteContext(third);
}

TEST_F(GlWindowTest, FormatsAreDescribedOnceForTheDisplay)
{
    HGLRC first = MakeContext();
    ASSERT_NE(first, nullptr);
    PIXELFORMATDESCRIPTOR described{};
    ASSERT_NE(DescribePixelFormat(hdc, GetPixelFormat(hdc), sizeof described, &described), 0);
    wglDeleteContext(first);

    // A second set-up on a new window asks the display nothing again.
    ReleaseWindowDC(hdc);
    hdc = CreateWindowDC(display, window);
    const int queries = glxConfigQueries;
    HGLRC second = MakeContext();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(DescribePixelFormat(hdc, GetPixelFormat(hdc), sizeof described, &described), 0);
    EXPECT_EQ(glxConfigQueries, queries);
    wglDeleteContext(second);
}

TEST_F(GlWindowTest, EveryContextStartsFromFreshState)
{
    HGLRC first = MakeContext();
    ASSERT_TRUE(wglMakeCurrent(hdc, first));
    glEnable(GL_DEPTH_TEST);
    glClearColor(1, 0, 0, 1);
    glMatrixMode(GL_PROJECTION);
    glTranslatef(5, 0, 0);
    wglDeleteContext(first);

    for (int i = 0; i < 2; ++i) {
        HGLRC next = wglCreateContext(hdc);
        ASSERT_TRUE(wglMakeCurrent(hdc, next));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        GLfloat clear[4] = {-1, -1, -1, -1}, projection[16] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(clear[0], 0.0f);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        EXPECT_EQ(projection[12], 0.0f);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        glEnable(GL_DEPTH_TEST);
        wglDeleteContext(next);
    }
}

TEST(PaletteTest, PalettesAreKeptAndFreed)
{
    // One palette entry fits the array declared inside LOGPALETTE, so no extra memory is needed.
    LOGPALETTE palette{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE handle = CreatePalette(&palette);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(SelectPalette(nullptr, handle, FALSE), handle);
    EXPECT_EQ(RealizePalette(nullptr), 0u);
    EXPECT_TRUE(DeleteObject(handle));
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
}
