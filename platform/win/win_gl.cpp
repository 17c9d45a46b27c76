/*
 * Implements the Windows pixel format, palette and rendering context calls on top of GLX and Xlib.
 * A caller wraps a window in a device context, picks a format number, sets it, and only then can
 * create a rendering context and make it current. Format numbers index a per-display table of
 * visuals that is built on first use and shared by the choosing, setting, describing and creating
 * calls. The current device and rendering contexts are kept in two process-wide variables, which
 * change on binding, release and deletion. Palettes are plain storage and have no effect on
 * drawing.
 */
#include "win_gl.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

struct HDC__ {
    Display* display;
    Window window;
    VisualID visual; // the window's own visual
    int format;      // 0 until SetPixelFormat
};

// Keeps its own display so that the context can be unbound or destroyed without a device context
// at hand.
struct HGLRC__ {
    Display* display;
    GLXContext context;
};

struct HPALETTE__ {
    std::vector<PALETTEENTRY> entries;
};

namespace {

HDC currentDC = nullptr;
HGLRC currentContext = nullptr;

// One OpenGL visual of a display: a pixel format, described when first asked.
struct PixelFormat {
    XVisualInfo visual;
    bool described;
    PIXELFORMATDESCRIPTOR descriptor;
};

int Config(Display* display, XVisualInfo& visual, int attribute)
{
    int value = 0;
    glXGetConfig(display, &visual, attribute, &value);
    return value;
}

// Counts the set bits of a channel mask: 0xF800 gives 5, and an empty mask gives 0.
int BitCount(unsigned long mask)
{
    int bits = 0;
    for (; mask; mask >>= 1)
        bits += static_cast<int>(mask & 1);
    return bits;
}

// Position of the lowest set bit: 0xF800 gives 11. The test of mask itself ends the loop for an
// empty mask, which gives 0.
int Shift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Translates a GLX visual into a descriptor. Fields not assigned here, such as cAlphaShift, stay
// zero from the initialisation.
PIXELFORMATDESCRIPTOR Describe(Display* display, XVisualInfo& visual)
{
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    bool rgba = Config(display, visual, GLX_RGBA) != 0;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if (Config(display, visual, GLX_DOUBLEBUFFER))
        pfd.dwFlags |= PFD_DOUBLEBUFFER;
    if (visual.c_class == PseudoColor || visual.c_class == GrayScale)
        pfd.dwFlags |= PFD_NEED_PALETTE;
    // Any value other than PFD_TYPE_RGBA keeps a visual without RGBA from matching an RGBA
    // request, as Meets compares the types for equality.
    pfd.iPixelType = rgba ? PFD_TYPE_RGBA : 1;
    pfd.cRedBits = static_cast<BYTE>(BitCount(visual.red_mask));
    pfd.cGreenBits = static_cast<BYTE>(BitCount(visual.green_mask));
    pfd.cBlueBits = static_cast<BYTE>(BitCount(visual.blue_mask));
    pfd.cRedShift = static_cast<BYTE>(Shift(visual.red_mask));
    pfd.cGreenShift = static_cast<BYTE>(Shift(visual.green_mask));
    pfd.cBlueShift = static_cast<BYTE>(Shift(visual.blue_mask));
    // For RGBA the colour depth is the sum of the three channels, without alpha: masks of 8 bits
    // each give 24 even when the visual's depth is 32.
    pfd.cColorBits = static_cast<BYTE>(rgba ? pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits : visual.depth);
    pfd.cAlphaBits = static_cast<BYTE>(Config(display, visual, GLX_ALPHA_SIZE));
    pfd.cAccumRedBits = static_cast<BYTE>(Config(display, visual, GLX_ACCUM_RED_SIZE));
    pfd.cAccumGreenBits = static_cast<BYTE>(Config(display, visual, GLX_ACCUM_GREEN_SIZE));
    pfd.cAccumBlueBits = static_cast<BYTE>(Config(display, visual, GLX_ACCUM_BLUE_SIZE));
    pfd.cAccumAlphaBits = static_cast<BYTE>(Config(display, visual, GLX_ACCUM_ALPHA_SIZE));
    pfd.cAccumBits =
        static_cast<BYTE>(pfd.cAccumRedBits + pfd.cAccumGreenBits + pfd.cAccumBlueBits + pfd.cAccumAlphaBits);
    pfd.cDepthBits = static_cast<BYTE>(Config(display, visual, GLX_DEPTH_SIZE));
    pfd.cStencilBits = static_cast<BYTE>(Config(display, visual, GLX_STENCIL_SIZE));
    pfd.cAuxBuffers = static_cast<BYTE>(Config(display, visual, GLX_AUX_BUFFERS));
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

// The display's OpenGL visuals, found once for the process; pixel format n
// is entry n - 1.
std::vector<PixelFormat>& PixelFormats(Display* display)
{
    static std::map<Display*, std::vector<PixelFormat>> byDisplay;
    auto found = byDisplay.find(display);
    if (found != byDisplay.end())
        return found->second;
    // The entry is made before the query, so a display without OpenGL visuals is remembered as an
    // empty list. The list does not change after this call, which keeps pointers to its elements
    // valid.
    std::vector<PixelFormat>& formats = byDisplay[display];
    XVisualInfo pattern{};
    pattern.screen = DefaultScreen(display);
    int count = 0;
    XVisualInfo* all = XGetVisualInfo(display, VisualScreenMask, &pattern, &count);
    for (int i = 0; i < count; ++i) {
        int usesGL = 0;
        // glXGetConfig answers 0 on success; usesGL means something only then.
        if (glXGetConfig(display, &all[i], GLX_USE_GL, &usesGL) == 0 && usesGL)
            formats.push_back({all[i], false, {}});
    }
    if (all)
        XFree(all);
    return formats;
}

// Pixel format number format of the display, null when there is none.
PixelFormat* FindFormat(Display* display, int format)
{
    std::vector<PixelFormat>& formats = PixelFormats(display);
    if (format < 1 || format > static_cast<int>(formats.size()))
        return nullptr;
    return &formats[static_cast<size_t>(format - 1)];
}

const PIXELFORMATDESCRIPTOR& Described(Display* display, PixelFormat& format)
{
    if (!format.described) {
        format.descriptor = Describe(display, format.visual);
        format.described = true;
    }
    return format.descriptor;
}

// The flags are a minimum: a request without double buffering also accepts a double-buffered
// visual. Other requested flags are ignored.
bool Meets(const PIXELFORMATDESCRIPTOR& has, const PIXELFORMATDESCRIPTOR& wants)
{
    const DWORD required = wants.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER);
    return (has.dwFlags & required) == required && has.iPixelType == wants.iPixelType;
}

// Against a request for 24 colour and 16 depth bits, a 24/24 visual and a 16/16 visual are both at
// distance 8. The BYTE fields widen to int, so the differences may be negative before std::abs.
int Distance(const PIXELFORMATDESCRIPTOR& has, const PIXELFORMATDESCRIPTOR& wants)
{
    return std::abs(has.cColorBits - wants.cColorBits) + std::abs(has.cDepthBits - wants.cDepthBits);
}

// All contexts of a display share textures with the first one made on it,
// which lives as long as the process (its handle can be deleted like any
// other) so that the texture namespace survives every window.
GLXContext& ShareRoot(Display* display)
{
    static std::map<Display*, GLXContext> roots;
    return roots[display];
}

} // namespace

HDC CreateWindowDC(Display* display, Window window)
{
    if (!display || !window)
        return nullptr;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return nullptr;
    return new HDC__{display, window, XVisualIDFromVisual(attributes.visual), 0};
}

void ReleaseWindowDC(HDC hdc)
{
    // Keeps wglGetCurrentDC from answering a deleted handle. The GLX binding and currentContext
    // are left as they are.
    if (hdc == currentDC)
        currentDC = nullptr;
    delete hdc;
}

Window WindowOfDC(HDC hdc)
{
    return hdc ? hdc->window : 0;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd)
{
    if (!hdc || !pfd)
        return 0;
    std::vector<PixelFormat>& formats = PixelFormats(hdc->display);
    // The window's own visual, when it meets the requirements, is nearest.
    for (size_t i = 0; i < formats.size(); ++i) {
        // This match wins whatever its colour and depth bits, because SetPixelFormat accepts no
        // other visual. The identifier is compared first, so other visuals are not described
        // needlessly.
        if (formats[i].visual.visualid == hdc->visual && Meets(Described(hdc->display, formats[i]), *pfd))
            return static_cast<int>(i) + 1;
    }
    int best = 0, bestDistance = 0;
    for (size_t i = 0; i < formats.size(); ++i) {
        const PIXELFORMATDESCRIPTOR& has = Described(hdc->display, formats[i]);
        if (!Meets(has, *pfd))
            continue;
        int distance = Distance(has, *pfd);
        // best == 0 marks that nothing has been found yet. The strict comparison lets the lowest
        // format number win a tie.
        if (best == 0 || distance < bestDistance) {
            best = static_cast<int>(i) + 1;
            bestDistance = distance;
        }
    }
    return best;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*)
{
    if (!hdc)
        return FALSE;
    // Once set, the format is fixed: repeating the same number succeeds and any other fails.
    if (hdc->format != 0)
        return hdc->format == format;
    const PixelFormat* found = FindFormat(hdc->display, format);
    if (!found || found->visual.visualid != hdc->visual)
        return FALSE;
    hdc->format = format;
    return TRUE;
}

int GetPixelFormat(HDC hdc)
{
    return hdc ? hdc->format : 0;
}

// Copies at most bytes bytes, so a smaller caller structure gets only the leading fields. An
// unknown format answers 0 and leaves pfd untouched.
int DescribePixelFormat(HDC hdc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* pfd)
{
    if (!hdc)
        return 0;
    PixelFormat* found = FindFormat(hdc->display, format);
    if (!found)
        return 0;
    if (pfd) {
        const PIXELFORMATDESCRIPTOR& described = Described(hdc->display, *found);
        std::memcpy(pfd, &described, bytes < sizeof described ? bytes : sizeof described);
    }
    return static_cast<int>(PixelFormats(hdc->display).size());
}

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette)
        return nullptr;
    HPALETTE created = new HPALETTE__;
    // palPalEntry is declared with one element but read as palNumEntries of them, so the caller
    // must have allocated that many.
    created->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return created;
}

// Nothing is selected; the caller gets its own palette back as if it had been the previous one.
HPALETTE SelectPalette(HDC, HPALETTE palette, BOOL)
{
    return palette;
}

UINT RealizePalette(HDC)
{
    return 0;
}

// The handle is cast without a check, so it must come from CreatePalette.
BOOL DeleteObject(HGDIOBJ object)
{
    delete static_cast<HPALETTE>(object);
    return object != nullptr;
}

BOOL SwapBuffers(HDC hdc)
{
    if (!hdc)
        return FALSE;
    glXSwapBuffers(hdc->display, hdc->window);
    return TRUE;
}

HGLRC wglCreateContext(HDC hdc)
{
    if (!hdc || hdc->format == 0)
        return nullptr;
    PixelFormat* format = FindFormat(hdc->display, hdc->format);
    if (!format)
        return nullptr;
    // A reference into the map, so the assignment below records the root. For a display's first
    // context it is still null, and that context is created without sharing.
    GLXContext& root = ShareRoot(hdc->display);
    GLXContext context = glXCreateContext(hdc->display, &format->visual, root, True);
    if (!context)
        return nullptr;
    if (!root)
        root = context;
    return new HGLRC__{hdc->display, context};
}

BOOL wglMakeCurrent(HDC hdc, HGLRC context)
{
    if (!context) {
        // The display comes from the recorded context, since hdc may be null when unbinding.
        if (currentContext)
            glXMakeCurrent(currentContext->display, None, nullptr);
        currentDC = nullptr;
        currentContext = nullptr;
        return TRUE;
    }
    // On failure the recorded pair stays unchanged.
    if (!hdc || !glXMakeCurrent(hdc->display, hdc->window, context->context))
        return FALSE;
    currentDC = hdc;
    currentContext = context;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context)
{
    if (!context)
        return FALSE;
    // Unbinds first, so that currentContext never points to the handle deleted below.
    if (context == currentContext)
        wglMakeCurrent(nullptr, nullptr);
    // The root's GLX context is kept, as later contexts are created sharing with it; only its
    // handle goes.
    if (context->context != ShareRoot(context->display))
        glXDestroyContext(context->display, context->context);
    delete context;
    return TRUE;
}

HDC wglGetCurrentDC()
{
    return currentDC;
}

HGLRC wglGetCurrentContext()
{
    return currentContext;
}
