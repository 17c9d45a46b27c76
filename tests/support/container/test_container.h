#ifndef KVR_TESTS_OLECONTROL_TEST_CONTAINER_H
#define KVR_TESTS_OLECONTROL_TEST_CONTAINER_H

// A container for controls under test: an FLTK window (with a group inside
// it) standing in for a form, a site that activates a control in the group,
// and ways to look at the control's window as a viewer would.

#include "afx_types.h"

#include "com/com.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>

#include <memory>

// The container's site: in-place activation in its group at its position,
// and the ambient locale through IDispatch.
class TestSite : public com::Object<IOleClientSite, IOleInPlaceSite, IDispatch> {
public:
    TestSite(Fl_Group* group, RECT position) : group(group), position(position) {}

    HRESULT SaveObject() override;
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return S_OK; }

    HRESULT GetWindow(HWND* window) override;
    HRESULT CanInPlaceActivate() override { return S_OK; }
    HRESULT OnInPlaceActivate() override;
    HRESULT OnInPlaceDeactivate() override;
    HRESULT GetWindowContext(RECT* where, RECT* clip) override;

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, const OLECHAR* const*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argError) override;

    Fl_Group* group;
    RECT position;
    LCID locale = 0x0407;
    int activations = 0;
    int deactivations = 0;
    int saves = 0;
};

// A shown top-level window 420 x 420 holding a group at (10, 20).
class TestContainer {
public:
    TestContainer();
    ~TestContainer();
    TestContainer(const TestContainer&) = delete;
    TestContainer& operator=(const TestContainer&) = delete;

    Fl_Double_Window* Window() const { return window.get(); }
    Fl_Group* Group() const { return group; }
    HWND GroupHandle() const;

private:
    std::unique_ptr<Fl_Double_Window> window;
    Fl_Group* group;
};

// Runs the event loop for about that long.
void PumpEvents(double seconds);
// Runs the event loop until done() or the time is up; answers done().
template <class Done>
bool PumpUntil(Done done, double seconds = 5.0);

// Calls the window's handle() with the mouse state set as FLTK would for
// that event at client (x, y), with the FL_* state bits in state.
int SendMouse(HWND window, int event, int button, int x, int y, int state, int clicks = 0);

#include "test_container_inline.h"

#endif
