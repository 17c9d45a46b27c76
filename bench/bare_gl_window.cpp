// The start-up baseline: a bare FLTK program that opens a window of the
// host's size with one OpenGL child of the control's size, clears it, swaps
// once and ends.
#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>

namespace {

class OneFrame : public Fl_Gl_Window {
public:
    OneFrame(int x, int y, int w, int h) : Fl_Gl_Window(x, y, w, h) { mode(FL_RGB | FL_DOUBLE | FL_DEPTH); }

    bool drawn = false;

private:
    void draw() override
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawn = true;
    }
};

} // namespace

int main()
{
    // Form1's client area and demo1's place on it, in pixels.
    Fl_Window form(482, 377, "Form1");
    OneFrame view(80, 48, 289, 313);
    form.end();
    form.show();
    // Fl_Gl_Window swaps in the same flush that draws.
    while (form.shown() && !view.drawn)
        Fl::wait();
    return 0;
}
