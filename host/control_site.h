#ifndef KVR_HOST_CONTROL_SITE_H
#define KVR_HOST_CONTROL_SITE_H

#include "com/dispatch.h"
#include "com/object.h"
#include "com/ole_site.h"

#include <functional>

class Fl_Group;

// Where the form holds its control: the client and in-place site that hands
// the control its parent widget and position.
class ControlSite : public com::Object<IOleClientSite, IOleInPlaceSite> {
public:
    ControlSite(Fl_Group* parent, const RECT& position) : parent(parent), position(position) {}

    HRESULT SaveObject() override { return S_OK; }
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

    HRESULT GetWindow(HWND* window) override;
    HRESULT CanInPlaceActivate() override { return S_OK; }
    HRESULT OnInPlaceActivate() override { return S_OK; }
    HRESULT OnInPlaceDeactivate() override { return S_OK; }
    HRESULT GetWindowContext(RECT* where, RECT* clip) override;

private:
    Fl_Group* parent;
    RECT position;
};

// The form's sink for the control's event interface: every event reaches
// onEvent with its dispatch identifier.
class EventSink : public com::Object<IDispatch> {
public:
    EventSink(const IID& events, std::function<void(DISPID)> onEvent) : events(events), onEvent(std::move(onEvent)) {}

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID, const OLECHAR* const*, UINT, LCID, DISPID*) override;
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

protected:
    void* QueryExtraInterface(REFIID iid) override;

private:
    IID events;
    std::function<void(DISPID)> onEvent;
};

#endif
