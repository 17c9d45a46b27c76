#ifndef KVR_OLECONTROL_PROPERTY_PAGE_INTERFACES_H
#define KVR_OLECONTROL_PROPERTY_PAGE_INTERFACES_H

// The conversation between a property frame and its pages: the frame makes
// each page from its class, gives it a site and the objects to edit,
// activates it inside one of the frame's windows and applies it when the
// user asks.

#include "com/bstr.h"
#include "com/unknown.h"

extern const IID IID_IPropertyPage;
extern const IID IID_IPropertyPageSite;

// OnStatusChange flags.
constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1;
constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x2;

// Show commands.
constexpr UINT SW_HIDE = 0;
constexpr UINT SW_SHOW = 5;

struct PROPPAGEINFO {
    BSTR title; // the caller frees it
    SIZEL size; // pixels
};

class IPropertyPageSite : public IUnknown {
public:
    static const IID& Iid() { return IID_IPropertyPageSite; }
    static bool Implements(REFIID iid) { return iid == IID_IPropertyPageSite || IUnknown::Implements(iid); }

    // The page's state changed (PROPPAGESTATUS_*).
    virtual HRESULT OnStatusChange(DWORD flags) = 0;
    virtual HRESULT GetLocaleID(LCID* lcid) = 0;
};

class IPropertyPage : public IUnknown {
public:
    static const IID& Iid() { return IID_IPropertyPage; }
    static bool Implements(REFIID iid) { return iid == IID_IPropertyPage || IUnknown::Implements(iid); }

    // null releases the site.
    virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
    // The page puts its window into parent (an Fl_Group* as HWND) at rect.
    virtual HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
    // The objects the page edits; 0 and null let them go.
    virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
    virtual HRESULT Show(UINT command) = 0;
    virtual HRESULT Move(const RECT* rect) = 0;
    // S_OK when the page has changes to apply, else S_FALSE.
    virtual HRESULT IsPageDirty() = 0;
    virtual HRESULT Apply() = 0;
};

#endif
