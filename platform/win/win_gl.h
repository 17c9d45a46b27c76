#ifndef KVR_PLATFORM_WIN_GL_H
#define KVR_PLATFORM_WIN_GL_H

#include "win_types.h"

// Device contexts, pixel formats, palettes and rendering contexts on X11/GLX.
// A device context is an X window (with the visual it was created with); a
// pixel format is one of the display's GLX visuals, numbered from 1. Every
// rendering context shares one texture namespace with the others.

typedef struct _XDisplay Display;
typedef unsigned long Window;

struct HDC__;
typedef HDC__* HDC;
struct HGLRC__;
typedef HGLRC__* HGLRC;
struct HPALETTE__;
typedef HPALETTE__* HPALETTE;
typedef void* HGDIOBJ;

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the descriptor is 40 bytes");

constexpr DWORD PFD_DOUBLEBUFFER = 0x1;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x4;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x20;
constexpr DWORD PFD_NEED_PALETTE = 0x80;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

// The device context of an X window; the caller keeps the window alive and
// releases the context with ReleaseWindowDC.
HDC CreateWindowDC(Display* display, Window window);
void ReleaseWindowDC(HDC hdc);
Window WindowOfDC(HDC hdc);

// Chooses the visual that meets the descriptor's requirements (window,
// OpenGL, double buffering, RGBA) with the colour and depth bits nearest to
// those asked for, preferring the window's own visual. 0 when none does.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd);
// Only the window's own visual can be set: an X window keeps the visual it
// was created with. A second, different format fails as on Windows.
BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd);
int GetPixelFormat(HDC hdc);
// Describes format into pfd (when not null) and answers the number of formats.
int DescribePixelFormat(HDC hdc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* pfd);

// True-colour visuals need no palette; these keep the calls' contracts.
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC hdc);
BOOL DeleteObject(HGDIOBJ object);

BOOL SwapBuffers(HDC hdc);

HGLRC wglCreateContext(HDC hdc);
BOOL wglMakeCurrent(HDC hdc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
HDC wglGetCurrentDC();
HGLRC wglGetCurrentContext();

#endif
