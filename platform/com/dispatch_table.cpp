/*
 * Checks a late-bound call against the member table and converts its arguments and result. Prepare
 * picks the member by DISPID and kind and has Bind fill the DispatchCall; the handler at the same
 * index then runs, and Finish passes its result to the caller. The DispatchCall owns the converted
 * arguments and the result until then, and its destructor clears what is left, so failing paths
 * need no cleanup of their own.
 */
#include "com/dispatch_table.h"

#include <string>

namespace com {
namespace {

constexpr WORD kKnownFlags = DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;

const VARIANT& EmptyVariant()
{
    static const VARIANT empty = {};
    return empty;
}

std::string NameText(const OLECHAR* name)
{
    return Utf8FromUtf16(name, std::char_traits<char16_t>::length(name));
}

// Converts one argument to its declared type.
HRESULT ConvertArgument(const VARIANT& argument, VARTYPE declared, VARIANT* converted)
{
    // Leaves a variant that can be cleared even when the conversion below fails.
    VariantInit(converted);
    if (declared == VT_VARIANT)
        return VariantCopyInd(converted, &argument);
    // Only the pointer is copied, so the handler writes to the caller's own variable. A conversion
    // would give it a temporary, hence the demand for exactly the declared type.
    if (declared & VT_BYREF) {
        if (argument.vt != declared)
            return DISP_E_TYPEMISMATCH;
        *converted = argument;
        return S_OK;
    }
    HRESULT hr = VariantChangeType(converted, &argument, 0, declared);
    // Overflow keeps its own code; other conversion failures are reported as a type mismatch.
    return hr == DISP_E_OVERFLOW || SUCCEEDED(hr) ? hr : DISP_E_TYPEMISMATCH;
}

} // namespace

DispatchCall::~DispatchCall()
{
    for (VARIANT& argument : arguments)
        VariantClear(&argument);
    VariantClear(&result);
}

const VARIANT& DispatchCall::Argument(UINT index) const
{
    return index < arguments.size() ? arguments[index] : EmptyVariant();
}

SHORT DispatchCall::Short(UINT index) const
{
    // Tests the type without converting: an argument declared VT_I4 reads as 0 here. The other
    // typed readers work the same way.
    return Argument(index).vt == VT_I2 ? Argument(index).iVal : 0;
}

LONG DispatchCall::Long(UINT index) const
{
    return Argument(index).vt == VT_I4 ? Argument(index).lVal : 0;
}

FLOAT DispatchCall::Float(UINT index) const
{
    return Argument(index).vt == VT_R4 ? Argument(index).fltVal : 0.0f;
}

DOUBLE DispatchCall::Double(UINT index) const
{
    return Argument(index).vt == VT_R8 ? Argument(index).dblVal : 0.0;
}

bool DispatchCall::Bool(UINT index) const
{
    return Argument(index).vt == VT_BOOL && Argument(index).boolVal != VARIANT_FALSE;
}

BSTR DispatchCall::String(UINT index) const
{
    // The string still belongs to the call and is freed with it; a handler that keeps the text
    // needs a copy.
    return Argument(index).vt == VT_BSTR ? Argument(index).bstrVal : nullptr;
}

IDispatch* DispatchCall::Dispatch(UINT index) const
{
    return Argument(index).vt == VT_DISPATCH ? Argument(index).pdispVal : nullptr;
}

void DispatchCall::SetResult(const VARIANT& value)
{
    VariantClear(&result);
    result = value;
}

HRESULT DispatchCall::Raise(const char* description, SCODE code)
{
    if (excepInfo) {
        // On the first Raise the caller's structure may hold anything, so it is overwritten
        // without freeing. Only strings set by an earlier Raise of this call are freed.
        if (raised)
            ClearExcepInfo(excepInfo);
        *excepInfo = EXCEPINFO{};
        excepInfo->bstrDescription = BstrFromUtf8(description);
        excepInfo->scode = code;
        raised = true;
    }
    return DISP_E_EXCEPTION;
}

HRESULT DispatchMembers::GetIDsOfNames(REFIID riid, const OLECHAR* const* names, UINT count, DISPID* ids) const
{
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids)
        return E_POINTER;
    if (count == 0)
        return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) {
        if (!names[i])
            return E_POINTER;
        // Set before the lookup, so that an unknown member name leaves DISPID_UNKNOWN in the whole
        // array.
        ids[i] = DISPID_UNKNOWN;
    }
    std::string wanted = NameText(names[0]);
    const DispatchMember* member = nullptr;
    for (const DispatchMember& candidate : members) {
        if (EqualsIgnoringCase(candidate.name, wanted)) {
            member = &candidate;
            break;
        }
    }
    if (!member)
        return DISP_E_UNKNOWNNAME;
    ids[0] = member->id;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
        std::string parameter = NameText(names[i]);
        // A parameter's identifier is its position. With the entry Move, DISPID 2 and one
        // parameter delta, the names {"move", "DELTA"} give ids {2, 0}. An unknown parameter
        // changes the answer to DISP_E_UNKNOWNNAME but does not stop the others from being looked
        // up.
        for (size_t p = 0; p < member->parameters.size(); ++p) {
            if (EqualsIgnoringCase(member->parameters[p].name, parameter))
                ids[i] = static_cast<DISPID>(p);
        }
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

const DispatchMember* DispatchMembers::Find(DISPID id, MemberKind kind, size_t* index) const
{
    for (size_t i = 0; i < members.size(); ++i) {
        // The kind is compared too, because the get and the put of a property can share one
        // DISPID.
        if (members[i].id == id && members[i].kind == kind) {
            *index = i;
            return &members[i];
        }
    }
    return nullptr;
}

HRESULT DispatchMembers::Choose(DISPID id, WORD flags, size_t* index) const
{
    if (flags == 0 || (flags & ~kKnownFlags))
        return E_INVALIDARG;
    // Put flags decide alone, and a put by reference uses the same entry as a plain put. When a
    // caller sets both DISPATCH_METHOD and DISPATCH_PROPERTYGET, a method is preferred and a
    // property get is tried next.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
        return Find(id, MemberKind::PropertyPut, index) ? S_OK : DISP_E_MEMBERNOTFOUND;
    if ((flags & DISPATCH_METHOD) && Find(id, MemberKind::Method, index))
        return S_OK;
    if ((flags & DISPATCH_PROPERTYGET) && Find(id, MemberKind::PropertyGet, index))
        return S_OK;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT DispatchMembers::Bind(const DispatchMember& member, const DISPPARAMS& params, UINT* argError,
                              DispatchCall* call) const
{
    size_t count = member.parameters.size();
    if (params.cArgs != count)
        return DISP_E_BADPARAMCOUNT;
    // slots[p]: the position in rgvarg of the argument for parameter p.
    std::vector<UINT> slots(count, params.cArgs);
    // Cannot wrap below zero, because Prepare refuses more named arguments than arguments. With 3
    // arguments, 1 of them named, positional is 2 and the loop sets slots[0] = 2 and slots[1] = 1;
    // rgvarg[0] is left for the named one.
    UINT positional = params.cArgs - params.cNamedArgs;
    for (UINT k = 0; k < positional; ++k)
        slots[k] = params.cArgs - 1 - k;
    for (UINT i = 0; i < params.cNamedArgs; ++i) {
        // A put's value is its last parameter, named DISPID_PROPERTYPUT.
        DISPID named = params.rgdispidNamedArgs[i];
        bool isPutValue = member.kind == MemberKind::PropertyPut && named == DISPID_PROPERTYPUT;
        // count is at least 1 here, since a named argument exists and cArgs equals count.
        size_t parameter = isPutValue ? count - 1 : static_cast<size_t>(named);
        // A slot still holding cArgs is free, so this also refuses a parameter given twice. As the
        // counts match and no slot is filled twice, each one holds a valid rgvarg position after
        // the loop.
        if ((!isPutValue && named < 0) || parameter >= count || slots[parameter] != params.cArgs) {
            if (argError)
                *argError = i;
            return DISP_E_PARAMNOTFOUND;
        }
        slots[parameter] = i;
    }
    // Sized with empty variants first, so that the destructor can clear them all if a conversion
    // fails halfway.
    call->arguments.assign(count, VARIANT{});
    for (size_t p = 0; p < count; ++p) {
        HRESULT hr = ConvertArgument(params.rgvarg[slots[p]], member.parameters[p].type, &call->arguments[p]);
        if (FAILED(hr)) {
            if (argError)
                *argError = slots[p];
            return hr;
        }
    }
    return S_OK;
}

HRESULT DispatchMembers::Prepare(DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* excepInfo, UINT* argError, size_t* member, DispatchCall* call) const
{
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (!params || (params->cArgs > 0 && !params->rgvarg) || (params->cNamedArgs > 0 && !params->rgdispidNamedArgs))
        return E_POINTER;
    if (params->cNamedArgs > params->cArgs)
        return E_INVALIDARG;
    // Initialised, not cleared: what the caller's variant held before is not freed. Done before
    // the lookup, so a call that fails from here on leaves an empty result.
    if (result)
        VariantInit(result);
    HRESULT hr = Choose(id, flags, member);
    if (FAILED(hr))
        return hr;
    call->excepInfo = excepInfo;
    return Bind(members[*member], *params, argError, call);
}

HRESULT DispatchMembers::Finish(size_t member, HRESULT handled, DispatchCall* call, VARIANT* result) const
{
    if (FAILED(handled))
        return handled;
    VARTYPE declared = members[member].result;
    // A result the caller did not ask for stays in the call and is cleared with it.
    if (declared == VT_EMPTY || !result)
        return handled;
    if (declared != VT_VARIANT && call->result.vt != declared &&
        FAILED(VariantChangeType(&call->result, &call->result, 0, declared)))
        return DISP_E_TYPEMISMATCH;
    *result = call->result;
    // The caller now owns the string or interface in the result. Resetting the type without
    // clearing keeps the destructor from freeing it a second time.
    VariantInit(&call->result);
    // Passes on the handler's own success code, so S_FALSE reaches the caller.
    return handled;
}

} // namespace com
