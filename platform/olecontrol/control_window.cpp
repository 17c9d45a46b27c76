#include "control_window.h"

#include "ole_control.h"

#include <FL/Fl.H>
#include <FL/gl.h>
#include <FL/x.H>

#include <dlfcn.h>

UINT MouseKeyFlags(int flState)
{
    UINT flags = 0;
    if (flState & FL_BUTTON1)
        flags |= MK_LBUTTON;
    if (flState & FL_BUTTON2)
        flags |= MK_MBUTTON;
    if (flState & FL_BUTTON3)
        flags |= MK_RBUTTON;
    if (flState & FL_SHIFT)
        flags |= MK_SHIFT;
    if (flState & FL_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

UINT MouseKeyOfButton(int flButton)
{
    switch (flButton) {
    case FL_LEFT_MOUSE: return MK_LBUTTON;
    case FL_MIDDLE_MOUSE: return MK_MBUTTON;
    case FL_RIGHT_MOUSE: return MK_RBUTTON;
    default: return 0;
    }
}

namespace {

// FLTK's OpenGL library registers a plugin with the toolkit when it loads
// and never takes it back: it must stay loaded when a server that brought it
// in is unloaded.
bool KeepGlToolkitLoaded()
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&gl_start), &info) || !info.dli_fname)
        return false;
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

const bool glToolkitKept = KeepGlToolkitLoaded();

// FLTK paints a new window once the X server has exposed it. One mapped
// under another window would not paint (nor start its OpenGL set-up and
// timer) until uncovered; the window exposes itself instead.
void ExposeNow(Fl_Window* window)
{
    XEvent event{};
    event.xexpose.type = Expose;
    event.xexpose.display = fl_display;
    event.xexpose.window = fl_xid(window);
    event.xexpose.width = window->w();
    event.xexpose.height = window->h();
    XSendEvent(fl_display, fl_xid(window), False, ExposureMask, &event);
}

bool KeyOfButton(int flButton, MouseKey* key)
{
    switch (flButton) {
    case FL_LEFT_MOUSE: *key = MouseKey::Left; return true;
    case FL_MIDDLE_MOUSE: *key = MouseKey::Middle; return true;
    case FL_RIGHT_MOUSE: *key = MouseKey::Right; return true;
    default: return false;
    }
}

// Counts the window's event handlers running at once.
class HandlingScope {
public:
    explicit HandlingScope(int& depth) : depth(depth) { ++depth; }
    ~HandlingScope() { --depth; }
    HandlingScope(const HandlingScope&) = delete;
    HandlingScope& operator=(const HandlingScope&) = delete;

private:
    int& depth;
};

} // namespace

ControlWindow::ControlWindow(COleControl& owner, int x, int y, int w, int h) : Fl_Gl_Window(x, y, w, h), owner(&owner)
{
    mode(FL_RGB | FL_DOUBLE | FL_DEPTH);
    end();
}

ControlWindow::~ControlWindow()
{
    if (owner)
        owner->WindowGone();
}

void ControlWindow::show()
{
    Fl_Gl_Window::show();
    if (shown() && !created) {
        ExposeNow(this);
        created = true;
        if (owner)
            owner->WindowCreated(CreateWindowDC(fl_display, fl_xid(this)));
    }
}

void ControlWindow::hide()
{
    if (created) {
        created = false;
        if (owner)
            owner->WindowDestroyed();
    }
    Fl_Gl_Window::hide();
}

// FLTK's own flush would make an OpenGL context; the control paints itself.
void ControlWindow::flush()
{
    draw();
}

void ControlWindow::draw()
{
    if (owner && created)
        owner->WindowPainted((damage() & FL_DAMAGE_EXPOSE) != 0);
}

void ControlWindow::resize(int x, int y, int w, int h)
{
    bool sized = w != this->w() || h != this->h();
    Fl_Gl_Window::resize(x, y, w, h);
    if (sized && owner && created)
        owner->WindowResized();
}

int ControlWindow::handle(int event)
{
    if (!owner)
        return Fl_Gl_Window::handle(event);
    HandlingScope scope(handling);
    switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOVE: return HandleMouse(event);
    case FL_ENTER:
    case FL_LEAVE: return 1;
    default: return Fl_Gl_Window::handle(event);
    }
}

int ControlWindow::HandleMouse(int event)
{
    CPoint point{Fl::event_x(), Fl::event_y()};
    UINT flags = MouseKeyFlags(Fl::event_state());
    MouseKey key;
    switch (event) {
    case FL_PUSH:
        if (!KeyOfButton(Fl::event_button(), &key))
            return 0;
        // The second press of a double click (and of every further pair).
        owner->MousePressed(key, Fl::event_clicks() % 2 == 1, flags | MouseKeyOfButton(Fl::event_button()), point);
        return 1;
    case FL_RELEASE:
        if (!KeyOfButton(Fl::event_button(), &key))
            return 0;
        owner->MouseReleased(key, flags & ~MouseKeyOfButton(Fl::event_button()), point);
        return 1;
    default: owner->MouseMoved(flags, point); return 1;
    }
}
