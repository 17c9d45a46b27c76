#include "ole_control.h"

#include "control_module.h"
#include "control_window.h"
#include "property_frame.h"
#include "window_handle.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cstdint>

// The data of one FLTK timeout. The timers map owns it while FLTK holds its bare address, so the
// timeout must be removed before the record is freed.
struct ControlTimer {
    COleControl* control;
    UINT id;
    double seconds;
};

void ControlTimerFired(void* data)
{
    auto* timer = static_cast<ControlTimer*>(data);
    // Armed again before the handler runs, because OnTimer may kill this timer. KillTimer then
    // removes the new timeout and frees the record, which is not read after the call.
    Fl::repeat_timeout(timer->seconds, ControlTimerFired, data);
    timer->control->OnTimer(timer->id);
}

namespace {

// Used when there is no client site or the site gives no usable locale.
constexpr LCID kDefaultLocale = 0x0409;

// Its address matters, not its value: two binaries loaded in one process have it at different
// places.
const char kBinaryAnchor = 0;

// An interface identifier that only the controls of this binary answer:
// it is made from an address within the binary.
IID ThisBinaryControlIid()
{
    uint64_t address = reinterpret_cast<uintptr_t>(&kBinaryAnchor);
    IID iid = {0x6B1D3C5A, 0x2E47, 0x4F90, {}};
    // The lowest address byte goes first: 0x7F0012345678 fills Data4 with 78 56 34 12 00 7F 00 00.
    for (int i = 0; i < 8; ++i)
        iid.Data4[i] = static_cast<uint8_t>(address >> (8 * i));
    return iid;
}

// The window's position in its own parent from a position in the group the
// container handed over: children of a plain group are placed in the
// coordinates of the window that holds the group.
RECT PositionInWindow(Fl_Group* group, const RECT& position)
{
    // A group that is itself a window is the origin for its children, so the position holds as
    // given.
    if (!group || group->as_window())
        return position;
    // A plain group at (10, 20) turns {0, 0, 100, 50} into {10, 20, 110, 70}; the size does not
    // change.
    return RECT{position.left + group->x(), position.top + group->y(), position.right + group->x(),
                position.bottom + group->y()};
}

bool WindowShown(Fl_Group* group)
{
    // A plain group counts as shown when the window around it is; a group in no window is not
    // shown.
    Fl_Window* window = group->as_window() ? group->as_window() : group->window();
    return window && window->shown();
}

} // namespace

COleControl::COleControl() : notices(*this) {}

COleControl::~COleControl()
{
    // After a last Release the window is already gone, so this step serves a control that is
    // destroyed in another way.
    if (window) {
        ControlWindow* orphan = window;
        window = nullptr;
        // Detached first, so that neither the removal nor the window's destructor calls back into
        // a control that is being destroyed.
        orphan->Detach();
        if (Fl_Group* parent = orphan->parent())
            parent->remove(orphan);
        delete orphan;
    }
    // A timeout left behind would fire with a freed record and a dead control.
    KillAllTimers();
    if (windowDC)
        ReleaseWindowDC(windowDC->GetSafeHdc());
}

ULONG COleControl::AddRef()
{
    // Counted here beside the count of Object, so that Release can tell the last reference before
    // it is given up.
    ++references;
    return Object::AddRef();
}

ULONG COleControl::Release()
{
    // The cleanup runs while the last reference still counts, so the object is whole during it.
    // Code called by the cleanup may take and drop references, which brings the count back to 1;
    // finalReleaseDone, set beforehand, keeps the cleanup from starting again.
    if (references == 1 && !finalReleaseDone) {
        finalReleaseDone = true;
        OnFinalRelease();
    }
    // Changed before Object::Release, after which the object may no longer exist.
    --references;
    return Object::Release();
}

void COleControl::OnFinalRelease()
{
    // The window goes first, so that OnCaptureChanged and OnDestroy still find the event sinks and
    // the sites connected.
    DestroyControlWindow();
    if (events)
        events->DisconnectAll();
    notices.DisconnectAll();
    inPlaceSite.Reset();
    clientSite.Reset();
}

void* COleControl::QueryExtraInterface(REFIID iid)
{
    // The pointer must be the IDispatch one, since FromIDispatch casts back from it. A control
    // without a dispatch interface has IID_NULL in dispatchIid, and the second test keeps a query
    // for IID_NULL from matching that.
    if (iid == ThisBinaryControlIid() || (iid == dispatchIid && iid != IID_NULL))
        return static_cast<IDispatch*>(this);
    return nullptr;
}

// Dispatch.

void COleControl::InitializeIIDs(const IID* dispatchInterface, const IID* eventInterface)
{
    dispatchIid = dispatchInterface ? *dispatchInterface : IID_NULL;
    // Without an event interface there is no event connection point, and FireEvent does nothing.
    events = eventInterface ? std::make_unique<com::EventConnectionPoint>(*this, *eventInterface) : nullptr;
}

ITypeInfo* COleControl::DispatchTypeInfo()
{
    if (!typeInfoLoaded) {
        // Means tried, not found: it is set before the attempt, so a library that fails to load is
        // not looked up again and later calls answer null.
        typeInfoLoaded = true;
        com::Ptr<ITypeLib> library;
        if (SUCCEEDED(GetTypeLib(AmbientLocaleID(), library.Out())))
            library->GetTypeInfoOfGuid(dispatchIid, typeInfo.Out());
    }
    return typeInfo.Get();
}

HRESULT COleControl::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT COleControl::GetTypeInfo(UINT index, LCID, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    ITypeInfo* found = DispatchTypeInfo();
    if (!found)
        return TYPE_E_LIBNOTREGISTERED;
    // The cached pointer keeps its own reference; the caller gets another one to release.
    found->AddRef();
    *info = found;
    return S_OK;
}

HRESULT COleControl::GetIDsOfNames(REFIID riid, const OLECHAR* const* names, UINT count, LCID, DISPID* ids)
{
    return dispatchMap ? dispatchMap->GetIDsOfNames(riid, names, count, ids) : DISP_E_UNKNOWNNAME;
}

HRESULT COleControl::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* excepInfo, UINT* argError)
{
    if (!dispatchMap)
        return DISP_E_MEMBERNOTFOUND;
    // Holds a reference for the length of the call, as the invoked method may lead the container
    // to drop its last one.
    com::Ptr<IDispatch> keepAlive(this);
    return dispatchMap->Invoke(id, riid, flags, params, result, excepInfo, argError);
}

// With FALSE the pointer is only lent: the caller must not release it.
IDispatch* COleControl::GetIDispatch(BOOL addRef)
{
    if (addRef)
        AddRef();
    return this;
}

COleControl* COleControl::FromIDispatch(IDispatch* dispatch)
{
    void* found = nullptr;
    // The identifier is answered by controls of this binary alone, which is what makes the
    // downward cast below valid. A foreign object, or a null one, gives null.
    if (!dispatch || FAILED(dispatch->QueryInterface(ThisBinaryControlIid(), &found)) || !found)
        return nullptr;
    // The void pointer holds an IDispatch address, so the cast has to pass through IDispatch; a
    // direct cast to the control could miss the offset between the two.
    auto* control = static_cast<COleControl*>(static_cast<IDispatch*>(found));
    // Gives back the reference QueryInterface added. The result is borrowed and lasts only while
    // the caller keeps the object alive by other means.
    control->Release();
    return control;
}

// Events and notices.

HRESULT COleControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (events)
        return com::FindConnectionPoint({events.get(), &notices}, iid, point);
    return com::FindConnectionPoint({&notices}, iid, point);
}

void COleControl::BoundPropertyChanged(DISPID id)
{
    // Marked before the sinks are told, so a sink that asks IsDirty from its callback sees the
    // change.
    SetModifiedFlag();
    notices.NotifyChanged(id);
}

void COleControl::FireEvent(DISPID id, std::initializer_list<VARIANT> arguments)
{
    if (events)
        events->Fire(id, arguments);
}

void COleControl::FireDblClick()
{
    FireEvent(DISPID_DBLCLICK);
}

// Persistence.

BOOL COleControl::ExchangeVersion(CPropExchange* px, DWORD defaultVersion, BOOL convert)
{
    return px ? px->ExchangeVersion(loadedVersion, defaultVersion, convert) : FALSE;
}

void COleControl::DoPropExchange(CPropExchange* px)
{
    PX_Long(px, "_ExtentX", extent.cx, initialExtent.cx);
    PX_Long(px, "_ExtentY", extent.cy, initialExtent.cy);
    // Zero is accepted and a negative side refused, the same rule SetExtent applies.
    if (px->IsLoading() && (extent.cx < 0 || extent.cy < 0))
        px->Reject(E_INVALIDARG, "the extent is negative");
    // The value lives for this call only: a save passes 0 and a load drops what it reads.
    ULONG stockProperties = 0;
    PX_ULong(px, "_StockProps", stockProperties, 0);
}

void COleControl::OnResetState()
{
    // Uses the same DoPropExchange as loading and saving, so a property added there needs no
    // separate reset code.
    CResetExchange px;
    DoPropExchange(&px);
}

void COleControl::SetModifiedFlag(BOOL changed)
{
    modified = changed;
}

HRESULT COleControl::IsDirty()
{
    return modified ? S_OK : S_FALSE;
}

HRESULT COleControl::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    CStreamLoadExchange px(stream);
    DoPropExchange(&px);
    if (px.Failed()) {
        // Some properties may have been read before the failure; the reset replaces such a
        // half-loaded state as a whole.
        OnResetState();
        modified = FALSE;
        return com::Fail(px.FailureCode(), "the control's stored properties cannot be used (%s); the defaults are used",
                         px.Failure().c_str());
    }
    modified = FALSE;
    return S_OK;
}

HRESULT COleControl::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_POINTER;
    CStreamSaveExchange px(stream);
    DoPropExchange(&px);
    if (px.Failed())
        return px.FailureCode();
    // Reached only when the exchange succeeded, so a failed save leaves the control dirty.
    if (clearDirty)
        modified = FALSE;
    return S_OK;
}

HRESULT COleControl::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    // The size is found by saving the present state to a memory stream and counting its bytes. The
    // modified flag is left alone.
    com::Ptr<IStream> stream;
    HRESULT hr = com::CreateMemoryStream(nullptr, 0, stream.Out());
    if (FAILED(hr))
        return hr;
    CStreamSaveExchange px(stream.Get());
    DoPropExchange(&px);
    if (px.Failed())
        return px.FailureCode();
    std::vector<uint8_t> contents;
    if (FAILED(hr = com::ReadStreamContents(stream.Get(), &contents)))
        return hr;
    size->QuadPart = contents.size();
    return S_OK;
}

HRESULT COleControl::InitNew()
{
    OnResetState();
    modified = FALSE;
    return S_OK;
}

void COleControl::SetInitialSize(int cx, int cy)
{
    // The pixel size becomes both the current extent and the default that DoPropExchange passes. A
    // call after Load would overwrite the loaded extent.
    initialExtent = SIZEL{com::HimetricFromPixels(cx), com::HimetricFromPixels(cy)};
    extent = initialExtent;
}

// Siting and activation.

HRESULT COleControl::SetClientSite(IOleClientSite* site)
{
    clientSite = com::Ptr<IOleClientSite>(site);
    return S_OK;
}

// Detaches a copy, so the caller receives a reference of its own and the member keeps its one.
// Without a site the answer is null with S_OK.
HRESULT COleControl::GetClientSite(IOleClientSite** site)
{
    if (!site)
        return E_POINTER;
    *site = com::Ptr<IOleClientSite>(clientSite).Detach();
    return S_OK;
}

HRESULT COleControl::Close(DWORD saveOption)
{
    // Saving is asked for while the control is still active. Other options close without saving,
    // and so does an unmodified or unsited control.
    if (saveOption == OLECLOSE_SAVEIFDIRTY && modified && clientSite)
        clientSite->SaveObject();
    return InPlaceDeactivate();
}

HRESULT COleControl::DoVerb(LONG verb, IOleClientSite* activeSite, LONG, HWND parent, const RECT* position)
{
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE: return ActivateInPlace(activeSite ? activeSite : clientSite.Get(), parent, position);
    case OLEIVERB_HIDE: return InPlaceDeactivate();
    case OLEIVERB_PROPERTIES: return OnProperties();
    default: return OLEOBJ_E_INVALIDVERB;
    }
}

HRESULT COleControl::ActivateInPlace(IOleClientSite* site, HWND parent, const RECT* position)
{
    // An active control is only moved; the site is not notified a second time.
    if (window) {
        if (position)
            PlaceWindow(*position);
        return S_OK;
    }
    com::Ptr<IOleInPlaceSite> placeSite;
    // Compared with S_OK because a refusal is S_FALSE, which SUCCEEDED would let through. A site
    // without IOleInPlaceSite is no obstacle, but then the caller must supply the parent.
    if (site && SUCCEEDED(placeSite.QueryFrom(site)) && placeSite->CanInPlaceActivate() != S_OK)
        return E_FAIL;
    RECT placement = {0, 0, 0, 0};
    if (position)
        placement = *position;
    if (placeSite) {
        RECT clip;
        // The caller's parent and position win; the site is asked only for what was left out.
        if (!parent)
            placeSite->GetWindow(&parent);
        if (!position && FAILED(placeSite->GetWindowContext(&placement, &clip)))
            return E_FAIL;
    }
    if (!parent)
        return com::Fail(E_INVALIDARG, "the control has no parent window to be activated in");
    // Stored before the window is made, as showing it can run OnCreate and OnSize at once.
    inPlaceSite = placeSite;
    CreateControlWindow(parent, placement);
    if (inPlaceSite)
        inPlaceSite->OnInPlaceActivate();
    return S_OK;
}

void COleControl::CreateControlWindow(HWND parent, const RECT& position)
{
    Fl_Group* group = GroupFromHwnd(parent);
    RECT placed = PositionInWindow(group, position);
    Fl_Group* current = Fl_Group::current();
    Fl_Group::current(nullptr);
    window = new ControlWindow(*this, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top);
    Fl_Group::current(current);
    parentWindow = parent;
    group->add(window);
    if (WindowShown(group))
        window->show();
}

void COleControl::PlaceWindow(const RECT& position)
{
    if (!window)
        return;
    // The stored parent is used, so a later move gets the same shift as the first placement.
    RECT placed = PositionInWindow(GroupFromHwnd(parentWindow), position);
    window->resize(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top);
}

void COleControl::DestroyControlWindow()
{
    if (!window)
        return;
    ControlWindow* closing = window;
    // Hidden while still attached, so that WindowDestroyed runs with window set. Detaching
    // afterwards keeps the window's destructor from calling WindowGone.
    closing->hide();
    closing->Detach();
    window = nullptr;
    parentWindow = nullptr;
    if (Fl_Group* parent = closing->parent())
        parent->remove(closing);
    // A window whose event handler is running goes once the handler is done.
    if (closing->Busy())
        Fl::delete_widget(closing);
    else
        delete closing;
}

HRESULT COleControl::InPlaceDeactivate()
{
    DestroyControlWindow();
    if (!inPlaceSite)
        return S_OK;
    // The member is cleared before the site is called: if the callback deactivates the control
    // again, that call stops at the test above and the site is told once.
    com::Ptr<IOleInPlaceSite> site = inPlaceSite;
    inPlaceSite.Reset();
    site->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT COleControl::SetObjectRects(const RECT* position, const RECT*)
{
    if (!position)
        return E_POINTER;
    PlaceWindow(*position);
    return S_OK;
}

HRESULT COleControl::SetExtent(DWORD aspect, const SIZEL* size)
{
    if (!size)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT || size->cx < 0 || size->cy < 0)
        return E_INVALIDARG;
    // Setting the same size again does not make the control dirty.
    if (size->cx != extent.cx || size->cy != extent.cy)
        SetModifiedFlag();
    extent = *size;
    return S_OK;
}

HRESULT COleControl::GetExtent(DWORD aspect, SIZEL* size)
{
    if (!size)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return E_INVALIDARG;
    *size = extent;
    return S_OK;
}

HRESULT COleControl::GetMiscStatus(DWORD, DWORD* status)
{
    if (!status)
        return E_POINTER;
    *status = GetMiscStatus();
    return S_OK;
}

HRESULT COleControl::GetWindow(HWND* handle)
{
    if (!handle)
        return E_POINTER;
    *handle = GetSafeHwnd();
    return window ? S_OK : E_FAIL;
}

HWND COleControl::GetParent() const
{
    return parentWindow;
}

HWND COleControl::GetSafeHwnd() const
{
    return window ? HwndFromGroup(window) : nullptr;
}

HWND COleControl::GetSafeOwner(HWND parent)
{
    Fl_Group* group = GroupFromHwnd(parent);
    if (!group)
        return nullptr;
    // Climbs to the outermost window: for a group in window B inside window A the answer is A. A
    // group in no window gives null.
    Fl_Window* top = group->as_window() ? group->as_window() : group->window();
    while (top && top->window())
        top = top->window();
    return top ? HwndFromGroup(top) : nullptr;
}

void COleControl::GetWindowRect(HWND handle, RECT* rect)
{
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    Fl_Group* group = GroupFromHwnd(handle);
    if (!group)
        return;
    int left = group->x(), top = group->y();
    // A window reports x() and y() relative to its parent, so its screen position is read instead.
    // A plain group's are relative to the window holding it and are added to that window's: (10,
    // 20) in a window at (100, 200) gives (110, 220).
    if (Fl_Window* own = group->as_window()) {
        left = own->x_root();
        top = own->y_root();
    } else if (Fl_Window* holder = group->window()) {
        left += holder->x_root();
        top += holder->y_root();
    }
    *rect = RECT{left, top, left + group->w(), top + group->h()};
}

// The window and its messages.

void COleControl::WindowCreated(HDC dc)
{
    // Ready before OnCreate, so the handler can already call GetDC. The context is kept until
    // WindowDestroyed releases it.
    windowDC = std::make_unique<CDC>(dc);
    erasePending = true;
    CREATESTRUCT create = {parentWindow, window->x(), window->y(), window->w(), window->h()};
    OnCreate(&create);
    OnSize(SIZE_RESTORED, window->w(), window->h());
}

void COleControl::WindowDestroyed()
{
    // The end of the capture and OnDestroy come first, while the device context still exists.
    // Killing the timers after OnDestroy also catches one started there.
    if (captured)
        CaptureLost();
    OnDestroy();
    KillAllTimers();
    if (windowDC) {
        ReleaseWindowDC(windowDC->GetSafeHdc());
        windowDC.reset();
    }
}

void COleControl::WindowGone()
{
    // Called from the window's destructor, for instance when the container's group deletes its
    // children. A window hidden before has already reported its destruction, and Created() keeps
    // that from happening twice.
    if (window && window->Created())
        WindowDestroyed();
    window = nullptr;
    parentWindow = nullptr;
}

void COleControl::WindowResized()
{
    OnSize(SIZE_RESTORED, window->w(), window->h());
}

void COleControl::WindowPainted(bool exposed)
{
    if (!windowDC)
        return;
    if (erasePending || exposed) {
        // Cleared before the handler runs, so an erase requested from inside it stays pending for
        // the next paint.
        erasePending = false;
        OnEraseBkgnd(windowDC.get());
    }
    CRect bounds(0, 0, window->w(), window->h());
    OnDraw(windowDC.get(), bounds, bounds);
}

void COleControl::InvalidateControl(const RECT*, BOOL erase)
{
    if (!window)
        return;
    // Only ever set here: a later call without erase does not cancel an earlier one with it. The
    // rectangle is not used, and the whole window is redrawn.
    if (erase)
        erasePending = true;
    window->redraw();
}

BOOL COleControl::UpdateWindow()
{
    if (!window || !window->Created())
        return FALSE;
    WindowPainted(false);
    // The paint has just been done directly; without this FLTK would repeat it for the same
    // damage.
    window->clear_damage();
    return TRUE;
}

CDC* COleControl::GetDC(const RECT*, DWORD)
{
    // The control owns the returned object, and it is null while the window is not created.
    return windowDC.get();
}

void COleControl::GetClientRect(RECT* rect) const
{
    if (!rect)
        return;
    *rect = window ? RECT{0, 0, window->w(), window->h()} : RECT{0, 0, 0, 0};
}

void COleControl::OnDraw(CDC*, const CRect&, const CRect&) {}

void COleControl::SetCapture()
{
    // Only a flag, with no pointer grab behind it; MouseMoved and WindowDestroyed use it to notice
    // that the capture has ended.
    captured = true;
}

BOOL COleControl::ReleaseCapture()
{
    if (!captured)
        return TRUE;
    // Cleared first, so a handler that calls ReleaseCapture again returns at once instead of
    // recursing.
    captured = false;
    OnCaptureChanged(nullptr);
    return TRUE;
}

void COleControl::CaptureLost()
{
    ReleaseCapture();
}

void COleControl::MousePressed(MouseKey key, bool doubleClick, UINT flags, CPoint point)
{
    switch (key) {
    case MouseKey::Left:
        if (doubleClick)
            FireDblClick();
        else
            OnLButtonDown(flags, point);
        break;
    case MouseKey::Middle: OnMButtonDown(flags, point); break;
    case MouseKey::Right: OnRButtonDown(flags, point); break;
    }
}

void COleControl::MouseReleased(MouseKey key, UINT flags, CPoint point)
{
    switch (key) {
    case MouseKey::Left: OnLButtonUp(flags, point); break;
    case MouseKey::Middle: OnMButtonUp(flags, point); break;
    case MouseKey::Right: OnRButtonUp(flags, point); break;
    }
}

void COleControl::MouseMoved(UINT flags, CPoint point)
{
    // A move without a button held while captured: the release went
    // elsewhere, so the capture is gone.
    if (captured && !(flags & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)))
        CaptureLost();
    OnMouseMove(flags, point);
}

UINT COleControl::SetTimer(UINT id, UINT milliseconds)
{
    if (!window)
        return 0;
    // Setting an identifier that is in use replaces its timer, so each one has a single timeout.
    KillTimer(id);
    // FLTK counts in seconds: 50 milliseconds become 0.05.
    auto timer = std::make_unique<ControlTimer>(ControlTimer{this, id, milliseconds / 1000.0});
    Fl::add_timeout(timer->seconds, ControlTimerFired, timer.get());
    // Moving the pointer leaves the record at the address FLTK was given.
    timers[id] = std::move(timer);
    return id;
}

BOOL COleControl::KillTimer(UINT id)
{
    auto found = timers.find(id);
    if (found == timers.end())
        return FALSE;
    // Matches on both callback and record, so the control's other timers keep running.
    Fl::remove_timeout(ControlTimerFired, found->second.get());
    timers.erase(found);
    return TRUE;
}

void COleControl::KillAllTimers()
{
    for (auto& timer : timers)
        Fl::remove_timeout(ControlTimerFired, timer.second.get());
    timers.clear();
}

int COleControl::OnCreate(LPCREATESTRUCT)
{
    return 0;
}

void COleControl::OnDestroy() {}

void COleControl::OnSize(UINT, int, int) {}

void COleControl::OnTimer(UINT) {}

BOOL COleControl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void COleControl::OnLButtonDown(UINT, CPoint) {}
void COleControl::OnLButtonUp(UINT, CPoint) {}
void COleControl::OnMButtonDown(UINT, CPoint) {}
void COleControl::OnMButtonUp(UINT, CPoint) {}
void COleControl::OnRButtonDown(UINT, CPoint) {}
void COleControl::OnRButtonUp(UINT, CPoint) {}
void COleControl::OnMouseMove(UINT, CPoint) {}
void COleControl::OnCaptureChanged(HWND) {}

// Ambient properties, dialogs and pages.

LCID COleControl::AmbientLocaleID()
{
    com::Ptr<IDispatch> ambient;
    if (!clientSite || FAILED(ambient.QueryFrom(clientSite.Get())))
        return kDefaultLocale;
    com::ScopedVariant value, locale;
    // A locale of another variant type is converted; one that cannot become a VT_I4 falls back to
    // the default.
    if (FAILED(com::GetProperty(ambient.Get(), DISPID_AMBIENT_LOCALEID, &value)) ||
        FAILED(VariantChangeType(&locale, &value, 0, VT_I4)))
        return kDefaultLocale;
    return static_cast<LCID>(locale.lVal);
}

std::string COleControl::GetUserType() const
{
    return AfxLoadString(GetUserTypeNameID());
}

void COleControl::PreModalDialog(HWND)
{
    ++modalDepth;
}

void COleControl::PostModalDialog(HWND)
{
    // An unmatched call leaves the depth at zero.
    if (modalDepth > 0)
        --modalDepth;
}

HRESULT COleControl::OnProperties()
{
    ULONG count = 0;
    const CLSID* pages = GetPropPageIDs(count);
    HWND owner = GetSafeOwner(parentWindow);
    IUnknown* self = GetIDispatch(FALSE);
    std::u16string caption = com::Utf16FromUtf8(GetUserType());
    PreModalDialog(owner);
    HRESULT hr =
        OleCreatePropertyFrame(owner, 0, 0, caption.c_str(), 1, &self, count, pages, AmbientLocaleID(), 0, nullptr);
    PostModalDialog(owner);
    return hr;
}
