#ifndef KVR_PLATFORM_COM_DISPATCH_H
#define KVR_PLATFORM_COM_DISPATCH_H

// Late-bound calls: members are addressed by dispatch identifiers, arguments
// travel as variants.

#include "com/unknown.h"
#include "com/variant.h"

#include <initializer_list>

using DISPID = LONG;
using MEMBERID = DISPID;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_DBLCLICK = -601;
constexpr DISPID DISPID_AMBIENT_LOCALEID = -705;
constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

// Invoke flags.
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

// The arguments of one call, in reverse order: rgvarg[0] is the last
// argument. Named arguments come first in rgvarg, their identifiers in
// rgdispidNamedArgs; a property put passes its value as the one argument
// named DISPID_PROPERTYPUT.
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// What a call that answered DISP_E_EXCEPTION tells about the failure. The
// caller frees the strings (com::ClearExcepInfo).
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    SCODE scode;
};

class ITypeInfo;

extern const IID IID_IDispatch;

class IDispatch : public IUnknown {
public:
    static const IID& Iid() { return IID_IDispatch; }
    static bool Implements(REFIID iid) { return iid == IID_IDispatch || IUnknown::Implements(iid); }

    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    // Names are matched without regard to case. names[0] is the member, the
    // others its parameters; unknown names get DISPID_UNKNOWN and the call
    // answers DISP_E_UNKNOWNNAME. riid is IID_NULL.
    virtual HRESULT GetIDsOfNames(REFIID riid, const OLECHAR* const* names, UINT count, LCID lcid, DISPID* ids) = 0;
    // riid is IID_NULL; result, excepInfo and argError may be null.
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excepInfo, UINT* argError) = 0;
};

namespace com {

// Frees the strings of an EXCEPINFO and zeroes it.
void ClearExcepInfo(EXCEPINFO* info);

// Client calls. Arguments are given first to last (they are passed in
// reverse order as DISPPARAMS wants); the variants stay the caller's.
// result may be null.
HRESULT CallMethod(IDispatch* object, DISPID id, std::initializer_list<VARIANT> arguments, VARIANT* result = nullptr);
HRESULT GetProperty(IDispatch* object, DISPID id, VARIANT* value);
HRESULT PutProperty(IDispatch* object, DISPID id, const VARIANT& value);
// The DISPID of a member name.
HRESULT GetDispatchId(IDispatch* object, const char* name, DISPID* id);

} // namespace com

#endif
