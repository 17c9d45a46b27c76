#ifndef KVR_OLECONTROL_CONTROL_WINDOW_H
#define KVR_OLECONTROL_CONTROL_WINDOW_H

// The control's own window: an FLTK OpenGL window (so that its X window has
// a double-buffered RGBA visual) that never makes a context of its own. Its
// creation, destruction, size, paints and mouse events go to the control.

#include "afx_types.h"

#include <FL/Fl_Gl_Window.H>

class COleControl;

// The mouse-key bits (MK_*) of an FLTK event state.
UINT MouseKeyFlags(int flState);
// The mouse-key bit of an FLTK button number (FL_LEFT_MOUSE ...), 0 for others.
UINT MouseKeyOfButton(int flButton);

class ControlWindow : public Fl_Gl_Window {
public:
    ControlWindow(COleControl& owner, int x, int y, int w, int h);
    ~ControlWindow() override;

    // The control lets go of the window: no more calls reach it.
    void Detach() { owner = nullptr; }
    bool Created() const { return created; }
    // Inside an event handler: the window must not be deleted now.
    bool Busy() const { return handling > 0; }

    void show() override;
    void hide() override;
    void flush() override;
    void draw() override;
    void resize(int x, int y, int w, int h) override;
    int handle(int event) override;

private:
    int HandleMouse(int event);

    COleControl* owner;
    bool created = false;
    int handling = 0;
};

#endif
