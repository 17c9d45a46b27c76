#ifndef KVR_OLECONTROL_PROPERTY_FRAME_H
#define KVR_OLECONTROL_PROPERTY_FRAME_H

// The modal property frame: a window titled with the caption, one tab per
// page (titled with the page's caption), and OK, Cancel and Apply. The
// pages are made from their class identifiers (CoCreateInstance). The frame
// runs a nested event loop until it is closed; timers and paints of other
// windows go on meanwhile.

#include "property_page_interfaces.h"

#include "com/guid.h"

#include <functional>
#include <memory>
#include <string>

class COlePropertyPage;
class Fl_Widget;

// x and y place the frame relative to the owner's top-left corner (to the
// screen's without an owner). Answers S_OK once the frame is closed, or the
// failure of a page that cannot be made or activated (no frame is shown).
HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount, IUnknown** objects,
                               ULONG pageCount, const CLSID* pages, LCID lcid, DWORD reserved, void* reserved2);

// A shown frame, as a test drives it.
class PropertyFrame {
public:
    virtual ~PropertyFrame() = default;

    virtual std::string Caption() const = 0;
    virtual ULONG PageCount() const = 0;
    virtual std::string PageTitle(ULONG page) const = 0;
    // The page object when it is one of this binary's pages, else null.
    virtual COlePropertyPage* Page(ULONG page) const = 0;
    virtual void SelectPage(ULONG page) = 0;
    virtual bool ApplyEnabled() const = 0;
    // A click on a page's dialog item: a check button toggles, then the
    // item's notification runs.
    virtual void Click(ULONG page, int id) = 0;
    virtual void PressOk() = 0;
    virtual void PressCancel() = 0;
    virtual void PressApply() = 0;
};

// Runs once each frame is shown, before its event loop; null removes it.
using PropertyFrameHook = std::function<void(PropertyFrame&)>;
void SetPropertyFrameHook(PropertyFrameHook hook);

#endif
