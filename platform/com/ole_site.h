#ifndef KVR_PLATFORM_COM_OLE_SITE_H
#define KVR_PLATFORM_COM_OLE_SITE_H

// The conversation between a container's site and an embedded control: the
// container sets its client site on the control, gives it its extent and
// activates it in place; the control asks the site (IOleInPlaceSite) for its
// parent window and position and puts its own window there. Only what a
// control window needs is kept: no menus, monikers, data transfer or
// advise sinks.

#include "com/unknown.h"

extern const IID IID_IOleWindow;
extern const IID IID_IOleClientSite;
extern const IID IID_IOleObject;
extern const IID IID_IOleInPlaceSite;
extern const IID IID_IOleInPlaceObject;

// Verbs of IOleObject::DoVerb.
constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_OPEN = -2;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr LONG OLEIVERB_PROPERTIES = -7;

// Save options of IOleObject::Close.
constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
constexpr DWORD OLECLOSE_NOSAVE = 1;
constexpr DWORD OLECLOSE_PROMPTSAVE = 2;

constexpr DWORD DVASPECT_CONTENT = 1;

// Misc status bits of IOleObject::GetMiscStatus.
constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;

class IOleWindow : public IUnknown {
public:
    static const IID& Iid() { return IID_IOleWindow; }
    static bool Implements(REFIID iid) { return iid == IID_IOleWindow || IUnknown::Implements(iid); }

    virtual HRESULT GetWindow(HWND* window) = 0;
};

class IOleClientSite : public IUnknown {
public:
    static const IID& Iid() { return IID_IOleClientSite; }
    static bool Implements(REFIID iid) { return iid == IID_IOleClientSite || IUnknown::Implements(iid); }

    // The object asks its container to save it.
    virtual HRESULT SaveObject() = 0;
    // The object asks to be made visible.
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL shown) = 0;
    // The object wants another size.
    virtual HRESULT RequestNewObjectLayout() = 0;
};

class IOleObject : public IUnknown {
public:
    static const IID& Iid() { return IID_IOleObject; }
    static bool Implements(REFIID iid) { return iid == IID_IOleObject || IUnknown::Implements(iid); }

    // null releases the site.
    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
    virtual HRESULT Close(DWORD saveOption) = 0;
    // Runs a verb: OLEIVERB_SHOW and OLEIVERB_INPLACEACTIVATE place the
    // object's window in parent at position (container coordinates, pixels);
    // OLEIVERB_PROPERTIES shows its property pages. OLEOBJ_E_INVALIDVERB for
    // verbs the object does not know.
    virtual HRESULT DoVerb(LONG verb, IOleClientSite* activeSite, LONG index, HWND parent, const RECT* position) = 0;
    // Extents are in HIMETRIC (0.01 mm).
    virtual HRESULT SetExtent(DWORD aspect, const SIZEL* size) = 0;
    virtual HRESULT GetExtent(DWORD aspect, SIZEL* size) = 0;
    virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;
};

class IOleInPlaceSite : public IOleWindow {
public:
    static const IID& Iid() { return IID_IOleInPlaceSite; }
    static bool Implements(REFIID iid) { return iid == IID_IOleInPlaceSite || IOleWindow::Implements(iid); }

    // S_OK allows in-place activation, S_FALSE refuses it.
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    // The object's position and clipping rectangle in the parent window
    // (GetWindow), in pixels.
    virtual HRESULT GetWindowContext(RECT* position, RECT* clip) = 0;
};

class IOleInPlaceObject : public IOleWindow {
public:
    static const IID& Iid() { return IID_IOleInPlaceObject; }
    static bool Implements(REFIID iid) { return iid == IID_IOleInPlaceObject || IOleWindow::Implements(iid); }

    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT SetObjectRects(const RECT* position, const RECT* clip) = 0;
};

namespace com {

// Screen pixels (96 per inch) and HIMETRIC, rounded to the nearest unit.
constexpr LONG kPixelsPerInch = 96;
constexpr LONG kHimetricPerInch = 2540;

constexpr LONG RoundedQuotient(int64_t numerator, int64_t denominator)
{
    return static_cast<LONG>(numerator >= 0 ? (numerator + denominator / 2) / denominator
                                            : -((-numerator + denominator / 2) / denominator));
}
constexpr LONG HimetricFromPixels(LONG pixels)
{
    return RoundedQuotient(int64_t{pixels} * kHimetricPerInch, kPixelsPerInch);
}
constexpr LONG PixelsFromHimetric(LONG himetric)
{
    return RoundedQuotient(int64_t{himetric} * kPixelsPerInch, kHimetricPerInch);
}

} // namespace com

#endif
