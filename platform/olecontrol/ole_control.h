#ifndef KVR_OLECONTROL_OLE_CONTROL_H
#define KVR_OLECONTROL_OLE_CONTROL_H

// The base class of an ActiveX control: the COM plumbing a container talks
// to (dispatch, events and property notices, the stored record, siting and
// in-place activation) and the control's own window, whose messages arrive
// at the virtual handlers below.
//
// The container hands over its FLTK group (an Fl_Group*, cast to HWND) in
// IOleObject::DoVerb or through its in-place site; the control's window, a
// double-buffered OpenGL window, becomes a child of that group at the
// position given in the group's coordinates. The window paints through
// OnDraw and never makes an OpenGL context of its own.

#include "afx_types.h"
#include "dispatch_map.h"
#include "prop_exchange.h"

#include "com/com.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

class ControlWindow;
struct ControlTimer;

class COleControl
    : public com::Object<IDispatch, IConnectionPointContainer, IPersistStreamInit, IOleObject, IOleInPlaceObject> {
public:
    COleControl();

    // Reference counting with a last step (OnFinalRelease) that runs while
    // the whole object still exists.
    ULONG AddRef() override;
    ULONG Release() override;

    // IDispatch: the derived class's dispatch map; names through the type
    // information of the dispatch interface when the type library has it.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID riid, const OLECHAR* const* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argError) override;

    // IConnectionPointContainer: the event interface and IPropertyNotifySink.
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // IPersistStreamInit: the stored record of DoPropExchange.
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
    HRESULT InitNew() override;

    // IOleObject.
    HRESULT SetClientSite(IOleClientSite* site) override;
    HRESULT GetClientSite(IOleClientSite** site) override;
    HRESULT Close(DWORD saveOption) override;
    HRESULT DoVerb(LONG verb, IOleClientSite* activeSite, LONG index, HWND parent, const RECT* position) override;
    HRESULT SetExtent(DWORD aspect, const SIZEL* size) override;
    HRESULT GetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT GetMiscStatus(DWORD aspect, DWORD* status) override;

    // IOleInPlaceObject: the control's own window.
    HRESULT GetWindow(HWND* window) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT SetObjectRects(const RECT* position, const RECT* clip) override;

    // The control's IDispatch, with a reference only when asked for one.
    IDispatch* GetIDispatch(BOOL addRef);
    // The control of this binary behind an IDispatch, or null for any other
    // object (including controls of other servers).
    static COleControl* FromIDispatch(IDispatch* dispatch);

    // The window (an Fl_Group* as HWND) the control's window is a child of;
    // null while the control is not active in place.
    HWND GetParent() const;
    // The control's own window, or null.
    HWND GetSafeHwnd() const;
    // The top-level window of parent, or null.
    static HWND GetSafeOwner(HWND parent);
    // A window's rectangle in screen coordinates; empty for null.
    static void GetWindowRect(HWND window, RECT* rect);

protected:
    ~COleControl() override;

    // Identity of the derived class.
    virtual UINT GetUserTypeNameID() const = 0;
    virtual DWORD GetMiscStatus() const = 0;
    virtual const CLSID* GetPropPageIDs(ULONG& count) = 0;
    // The type library that describes the dispatch interface.
    virtual HRESULT GetTypeLib(LCID lcid, ITypeLib** library) = 0;

    // The dispatch and event interfaces of the class.
    void InitializeIIDs(const IID* dispatchInterface, const IID* eventInterface);
    template <class T>
    void EnableDispatchMap(const com::DispatchTable<T>& table)
    {
        dispatchMap = std::make_unique<BoundDispatchMap<T>>(table, static_cast<T&>(*this));
    }

    // Persistent properties. The base exchange writes the extent and the
    // (empty) stock-property data.
    virtual void DoPropExchange(CPropExchange* px);
    // The version exchange of DoPropExchange; the loaded version is kept.
    BOOL ExchangeVersion(CPropExchange* px, DWORD defaultVersion, BOOL convert = TRUE);
    DWORD GetLoadedVersion() const { return loadedVersion; }
    virtual void OnResetState();
    void SetModifiedFlag(BOOL modified = TRUE);
    BOOL IsModified() const { return modified; }

    // Size and drawing.
    void SetInitialSize(int cx, int cy);
    void InvalidateControl(const RECT* rect = nullptr, BOOL erase = TRUE);
    // Paints the window now; FALSE without a window.
    BOOL UpdateWindow();
    // The window's device context, kept for the window's life; null without
    // a window.
    CDC* GetDC(const RECT* rect = nullptr, DWORD flags = OLEDC_PAINTBKGND);
    void GetClientRect(RECT* rect) const;
    virtual void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid);

    // Mouse capture bookkeeping: from SetCapture to ReleaseCapture or until
    // the capture is lost, which calls OnCaptureChanged.
    void SetCapture();
    BOOL ReleaseCapture();
    bool HasCapture() const { return captured; }

    // Window timers, delivered to OnTimer. SetTimer answers id, or 0 without
    // a window; a second SetTimer of an id restarts it.
    UINT SetTimer(UINT id, UINT milliseconds);
    BOOL KillTimer(UINT id);

    // Notices to the container.
    void BoundPropertyChanged(DISPID id);
    void FireEvent(DISPID id, std::initializer_list<VARIANT> arguments = {});
    void FireDblClick();

    // Ambient properties of the site: its locale, else 0x0409.
    LCID AmbientLocaleID();
    // The user type name ("demo Control") from the string resource.
    std::string GetUserType() const;
    // Around a modal dialog of the control.
    void PreModalDialog(HWND owner = nullptr);
    void PostModalDialog(HWND owner = nullptr);
    bool InModalDialog() const { return modalDepth > 0; }

    // Messages of the window.
    virtual int OnCreate(LPCREATESTRUCT create);
    virtual void OnDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnTimer(UINT id);
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnCaptureChanged(HWND newCapture);
    // The properties verb: the control's property pages in a modal frame.
    virtual HRESULT OnProperties();
    // The last reference is going: the window is destroyed and the
    // container's sinks and site are let go.
    virtual void OnFinalRelease();

private:
    friend class ControlWindow;
    friend void ControlTimerFired(void* data);

    HRESULT ActivateInPlace(IOleClientSite* site, HWND parent, const RECT* position);
    void CreateControlWindow(HWND parent, const RECT& position);
    void DestroyControlWindow();
    void PlaceWindow(const RECT& position);
    ITypeInfo* DispatchTypeInfo();

    // Called by the window.
    void* QueryExtraInterface(REFIID iid) override;
    void WindowCreated(HDC dc);
    void WindowDestroyed();
    void WindowGone();
    void WindowResized();
    void WindowPainted(bool exposed);
    void MousePressed(MouseKey key, bool doubleClick, UINT flags, CPoint point);
    void MouseReleased(MouseKey key, UINT flags, CPoint point);
    void MouseMoved(UINT flags, CPoint point);
    void CaptureLost();
    void KillAllTimers();

    ULONG references = 0;
    bool finalReleaseDone = false;
    IID dispatchIid = IID_NULL;
    std::unique_ptr<DispatchMapBinding> dispatchMap;
    com::Ptr<ITypeInfo> typeInfo;
    bool typeInfoLoaded = false;
    std::unique_ptr<com::EventConnectionPoint> events;
    com::PropertyNotifyConnectionPoint notices;
    com::Ptr<IOleClientSite> clientSite;
    com::Ptr<IOleInPlaceSite> inPlaceSite;
    SIZEL extent = {0, 0};
    SIZEL initialExtent = {0, 0};
    DWORD loadedVersion = 0;
    BOOL modified = FALSE;
    ControlWindow* window = nullptr;
    HWND parentWindow = nullptr;
    std::unique_ptr<CDC> windowDC;
    bool erasePending = true;
    bool captured = false;
    int modalDepth = 0;
    std::map<UINT, std::unique_ptr<ControlTimer>> timers;
};

#endif
