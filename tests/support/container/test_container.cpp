/*
 * Plays the host of a control: the site hands out the group as parent window and counts the
 * control's notices, while the container owns the real FLTK window. Events are pumped by hand,
 * since no event loop runs during a test.
 */
#include "test_container.h"

#include "window_handle.h"

#include <FL/Fl.H>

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
    // The locale is the one ambient property answered, and only when it is read.
    if (id != DISPID_AMBIENT_LOCALEID || !(flags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    if (result)
        *result = com::MakeI4(static_cast<LONG>(locale));
    return S_OK;
}

TestContainer::TestContainer()
{
    // New FLTK widgets join the current group, so the caller's is set aside and put back at the
    // end.
    Fl_Group* current = Fl_Group::current();
    Fl_Group::current(nullptr);
    window = std::make_unique<Fl_Double_Window>(420, 420, "test container");
    // Made while the window is the current group, so the window owns and deletes it.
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
    PumpEvents(0.01);
}

HWND TestContainer::GroupHandle() const
{
    return HwndFromGroup(group);
}

void PumpEvents(double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Waits at least once, even for zero seconds.
    do
        Fl::wait(0.005);
    while (std::chrono::steady_clock::now() < end);
}

int SendMouse(HWND handle, int event, int button, int x, int y, int state, int clicks)
{
    // The handle must belong to an Fl_Window, as the cast is unchecked. Root coordinates are the
    // window's plus the client's: (100, 50) and (10, 20) give (110, 70).
    auto* window = static_cast<Fl_Window*>(GroupFromHwnd(handle));
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = window->x_root() + x;
    Fl::e_y_root = window->y_root() + y;
    Fl::e_keysym = FL_Button + button;
    Fl::e_state = state;
    Fl::e_clicks = clicks;
    return window->handle(event);
}
