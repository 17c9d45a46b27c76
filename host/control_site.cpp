/*
 * Answers the control's questions about its container, namely parent and rectangle, and turns each
 * incoming event into one callback.
 */
#include "control_site.h"

HRESULT ControlSite::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = reinterpret_cast<HWND>(parent);
    return S_OK;
}

HRESULT ControlSite::GetWindowContext(RECT* where, RECT* clip)
{
    if (!where || !clip)
        return E_POINTER;
    *where = position;
    *clip = position;
    return S_OK;
}

HRESULT EventSink::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT EventSink::GetIDsOfNames(REFIID, const OLECHAR* const*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*)
{
    if (result)
        VariantInit(result);
    onEvent(id);
    return S_OK;
}

void* EventSink::QueryExtraInterface(REFIID iid)
{
    // A dispinterface has no methods of its own beyond IDispatch, so a query for the event
    // interface can be answered with the plain IDispatch pointer.
    return iid == events ? static_cast<IDispatch*>(this) : nullptr;
}
