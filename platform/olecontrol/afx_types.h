#ifndef KVR_OLECONTROL_AFX_TYPES_H
#define KVR_OLECONTROL_AFX_TYPES_H

// The small value types of the control framework: rectangles, points,
// device contexts, and the Win32 message constants the handlers receive.

#include "com/types.h"
#include "win/win_gl.h"

// Mouse-key bits of the mouse handlers' flags.
constexpr UINT MK_LBUTTON = 0x1;
constexpr UINT MK_RBUTTON = 0x2;
constexpr UINT MK_SHIFT = 0x4;
constexpr UINT MK_CONTROL = 0x8;
constexpr UINT MK_MBUTTON = 0x10;

// The size type of OnSize.
constexpr UINT SIZE_RESTORED = 0;

// GetDC flags.
constexpr DWORD OLEDC_NODRAW = 0x1;
constexpr DWORD OLEDC_PAINTBKGND = 0x2;
constexpr DWORD OLEDC_OFFSCREEN = 0x4;

// The mouse buttons of the button handlers.
enum class MouseKey { Left, Middle, Right };

// A module handle: the module object of a server.
class COleControlModule;
using HINSTANCE = COleControlModule*;

struct CPoint {
    LONG x = 0;
    LONG y = 0;
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}

    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    bool operator==(const RECT& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const RECT& o) const { return !(*this == o); }
};

// A device context as the handlers see it: the window's HDC.
class CDC {
public:
    explicit CDC(HDC hdc = nullptr) : hdc(hdc) {}
    HDC GetSafeHdc() const { return hdc; }

private:
    HDC hdc;
};

// What OnCreate receives: the window's placement in its parent.
struct CREATESTRUCT {
    HWND hwndParent;
    int x, y, cx, cy;
};
using LPCREATESTRUCT = CREATESTRUCT*;

#endif
