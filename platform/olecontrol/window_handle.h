#ifndef KVR_OLECONTROL_WINDOW_HANDLE_H
#define KVR_OLECONTROL_WINDOW_HANDLE_H

// Window handles are FLTK groups: a container passes its Fl_Group* (or an
// Fl_Window*, which is a group) as HWND.

#include "com/types.h"

class Fl_Group;

inline Fl_Group* GroupFromHwnd(HWND window)
{
    return reinterpret_cast<Fl_Group*>(window);
}

inline HWND HwndFromGroup(Fl_Group* group)
{
    return reinterpret_cast<HWND>(group);
}

#endif
