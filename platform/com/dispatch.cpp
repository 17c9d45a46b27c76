#include "com/dispatch.h"

#include <algorithm>
#include <vector>

namespace com {

void ClearExcepInfo(EXCEPINFO* info)
{
    if (!info)
        return;
    SysFreeString(info->bstrSource);
    SysFreeString(info->bstrDescription);
    SysFreeString(info->bstrHelpFile);
    *info = EXCEPINFO{};
}

HRESULT CallMethod(IDispatch* object, DISPID id, std::initializer_list<VARIANT> arguments, VARIANT* result)
{
    if (!object)
        return E_POINTER;
    // Arguments {a, b, c} travel as rgvarg = {c, b, a}.
    std::vector<VARIANT> reversed(arguments.begin(), arguments.end());
    std::reverse(reversed.begin(), reversed.end());
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

HRESULT GetProperty(IDispatch* object, DISPID id, VARIANT* value)
{
    if (!object || !value)
        return E_POINTER;
    DISPPARAMS params = {nullptr, nullptr, 0, 0};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params, value, nullptr, nullptr);
}

HRESULT PutProperty(IDispatch* object, DISPID id, const VARIANT& value)
{
    if (!object)
        return E_POINTER;
    VARIANT argument = value;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&argument, &named, 1, 1};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

HRESULT GetDispatchId(IDispatch* object, const char* name, DISPID* id)
{
    if (!object || !name || !id)
        return E_POINTER;
    // Must outlive the call, because names points into its buffer.
    std::u16string wide = Utf16FromUtf8(name);
    const OLECHAR* names[] = {wide.c_str()};
    return object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

} // namespace com
