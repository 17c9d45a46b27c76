/*
 * Plays the container for the control tests: a site that answers the control and counts its calls,
 * an FLTK window with a group to host it, and helpers that run events, read pixels back from X and
 * deliver mouse events. Pixel rows count from the bottom up, mouse coordinates from the top down.
 */
#include "test_container.h"

#include "gl_test_context.h"
#include "window_handle.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <X11/Xutil.h>

HRESULT TestSite::SaveObject()
{
    ++saves;
    return S_OK;
}

HRESULT TestSite::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = HwndFromGroup(group);
    return S_OK;
}

HRESULT TestSite::OnInPlaceActivate()
{
    ++activations;
    return S_OK;
}

HRESULT TestSite::OnInPlaceDeactivate()
{
    ++deactivations;
    return S_OK;
}

HRESULT TestSite::GetWindowContext(RECT* where, RECT* clip)
{
    if (!where || !clip)
        return E_POINTER;
    *where = position;
    *clip = position;
    return S_OK;
}

HRESULT TestSite::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT TestSite::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*)
{
    // The locale is the only ambient property offered. The get flag is tested as a bit, since
    // callers may combine it with others.
    if (id != DISPID_AMBIENT_LOCALEID || !(flags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    if (result)
        *result = com::MakeI4(static_cast<LONG>(locale));
    return S_OK;
}

TestContainer::TestContainer()
{
    Fl_Group* current = Fl_Group::current();
    // FLTK puts new widgets into the current group, so it is cleared to make the window top-level
    // and restored afterwards. The inner group is made while the window is current, which makes
    // the window its parent and owner.
    Fl_Group::current(nullptr);
    window = std::make_unique<Fl_Double_Window>(420, 420, "test container");
    group = new Fl_Group(10, 20, 400, 390);
    group->end();
    window->end();
    Fl_Group::current(current);
    window->show();
    PumpEvents(0.05);
}

TestContainer::~TestContainer()
{
    window->hide();
    // Lets the hide be processed while the window object still exists; the member is destroyed
    // after this body.
    PumpEvents(0.01);
}

HWND TestContainer::GroupHandle() const
{
    return HwndFromGroup(group);
}

void PumpEvents(double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The body runs at least once, so a time of zero still serves waiting events.
    do
        Fl::wait(0.005);
    while (std::chrono::steady_clock::now() < end);
}

std::vector<uint8_t> WindowImage(HWND handle, int* width, int* height)
{
    auto* window = static_cast<Fl_Window*>(GroupFromHwnd(handle));
    *width = window->w();
    *height = window->h();
    std::vector<uint8_t> rgba(static_cast<size_t>(*width) * *height * 4, 0);
    XSync(fl_display, False);
    XImage* image = XGetImage(fl_display, fl_xid(window), 0, 0, *width, *height, AllPlanes, ZPixmap);
    // A failed read gives a zeroed image of full size. Its alpha of 0 tells it from real pixels,
    // which get 255.
    if (!image)
        return rgba;
    for (int row = 0; row < *height; ++row) {
        for (int x = 0; x < *width; ++x) {
            // X counts rows from the top, so output row 0 of a window 100 pixels high reads X row
            // 99. The shifts below expect 8-bit channels with red at bit 16.
            unsigned long pixel = XGetPixel(image, x, *height - 1 - row);
            uint8_t* out = &rgba[(static_cast<size_t>(row) * *width + x) * 4];
            out[0] = static_cast<uint8_t>((pixel & image->red_mask) >> 16);
            out[1] = static_cast<uint8_t>((pixel & image->green_mask) >> 8);
            out[2] = static_cast<uint8_t>(pixel & image->blue_mask);
            out[3] = 255;
        }
    }
    XDestroyImage(image);
    return rgba;
}

Rgba WindowPixel(HWND handle, int x, int y)
{
    auto* window = static_cast<Fl_Window*>(GroupFromHwnd(handle));
    XSync(fl_display, False);
    XImage* image = XGetImage(fl_display, fl_xid(window), x, window->h() - 1 - y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return Rgba{0, 0, 0, 0};
    unsigned long pixel = XGetPixel(image, 0, 0);
    Rgba colour{static_cast<uint8_t>((pixel & image->red_mask) >> 16),
                static_cast<uint8_t>((pixel & image->green_mask) >> 8), static_cast<uint8_t>(pixel & image->blue_mask),
                255};
    XDestroyImage(image);
    return colour;
}

int SendMouse(HWND handle, int event, int button, int x, int y, int state, int clicks)
{
    auto* window = static_cast<Fl_Window*>(GroupFromHwnd(handle));
    // FLTK handlers read the event from these globals, so they are set before the call. Going
    // straight to the window skips the routing in Fl::handle.
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = window->x_root() + x;
    Fl::e_y_root = window->y_root() + y;
    Fl::e_keysym = FL_Button + button;
    Fl::e_state = state;
    Fl::e_clicks = clicks;
    return window->handle(event);
}
