#ifndef KVR_PLATFORM_COM_DISPATCH_TABLE_H
#define KVR_PLATFORM_COM_DISPATCH_TABLE_H

// IDispatch driven by a table. Each entry names a member, its DISPID, its
// kind (method, property get, property put), its parameter types, its result
// type and a handler. A call is checked against the entry before the handler
// runs: the member must exist for the requested kind
// (DISP_E_MEMBERNOTFOUND), the argument count must match
// (DISP_E_BADPARAMCOUNT), named arguments must name parameters
// (DISP_E_PARAMNOTFOUND; a put's value, named DISPID_PROPERTYPUT, is its
// last parameter, after any indexes), and each argument is converted to its
// declared type with VariantChangeType, by-reference arguments read through
// their pointer (DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW, with the failing
// argument's position in rgvarg in argError). A parameter declared
// VT_VARIANT takes any argument (by-reference ones dereferenced); one
// declared by reference (VT_R8 | VT_BYREF) takes exactly that type, and the
// handler may write through it. The handler's result is converted to the
// declared result type. Name lookup ignores ASCII case; when a name stands
// twice, the first entry wins.
//
//   class Gauge : public com::Object<com::DispatchImpl<Gauge>> {
//   public:
//       static const com::DispatchTable<Gauge>& DispatchMap();
//       ...
//   };
//   const com::DispatchTable<Gauge>& Gauge::DispatchMap()
//   {
//       static const com::DispatchTable<Gauge> table = {
//           {"Level", 1, com::MemberKind::PropertyGet, {}, VT_R8,
//            [](Gauge& g, com::DispatchCall& call) { call.SetResult(com::MakeR8(g.level)); return S_OK; }},
//           {"Level", 1, com::MemberKind::PropertyPut, {{VT_R8}}, VT_EMPTY,
//            [](Gauge& g, com::DispatchCall& call) { g.level = call.Double(0); return S_OK; }},
//           {"Move", 2, com::MemberKind::Method, {{VT_R8, "delta"}}, VT_EMPTY, &Gauge::HandleMove},
//       };
//       return table;
//   }

#include "com/dispatch.h"
#include "com/ptr.h"
#include "com/type_library.h"

#include <exception>
#include <new>
#include <string>
#include <vector>

namespace com {

enum class MemberKind { Method, PropertyGet, PropertyPut };

struct DispatchParameter {
    VARTYPE type;
    const char* name = "";
};

struct DispatchMember {
    const char* name;
    DISPID id;
    MemberKind kind;
    std::vector<DispatchParameter> parameters;
    VARTYPE result; // VT_EMPTY: none; VT_VARIANT: whatever the handler gives
};

// One call as the handler sees it: the arguments converted to their declared
// types, first argument at index 0, and the result to fill.
class DispatchCall {
public:
    DispatchCall() { VariantInit(&result); }
    ~DispatchCall();
    DispatchCall(const DispatchCall&) = delete;
    DispatchCall& operator=(const DispatchCall&) = delete;

    UINT Count() const { return static_cast<UINT>(arguments.size()); }
    // The argument as converted; an empty variant past the last.
    const VARIANT& Argument(UINT index) const;
    // The argument's value when it has that type, else 0, false or null.
    SHORT Short(UINT index) const;
    LONG Long(UINT index) const;
    FLOAT Float(UINT index) const;
    DOUBLE Double(UINT index) const;
    bool Bool(UINT index) const;
    BSTR String(UINT index) const;
    IDispatch* Dispatch(UINT index) const;

    // Takes over the value (its string or interface reference included).
    void SetResult(const VARIANT& value);
    VARIANT& Result() { return result; }

    // Describes a failure to the caller (EXCEPINFO) and answers
    // DISP_E_EXCEPTION, for the handler to return.
    HRESULT Raise(const char* description, SCODE code = E_FAIL);

private:
    friend class DispatchMembers;
    std::vector<VARIANT> arguments;
    VARIANT result;
    EXCEPINFO* excepInfo = nullptr;
    bool raised = false;
};

// The checks and conversions of the table, apart from the handlers.
class DispatchMembers {
public:
    explicit DispatchMembers(std::vector<DispatchMember> members) : members(std::move(members)) {}

    HRESULT GetIDsOfNames(REFIID riid, const OLECHAR* const* names, UINT count, DISPID* ids) const;
    // Finds the member for the call and fills call; *member is its index.
    HRESULT Prepare(DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                    UINT* argError, size_t* member, DispatchCall* call) const;
    // Hands the handler's result to the caller, converted to the declared type.
    HRESULT Finish(size_t member, HRESULT handled, DispatchCall* call, VARIANT* result) const;

private:
    const DispatchMember* Find(DISPID id, MemberKind kind, size_t* index) const;
    HRESULT Choose(DISPID id, WORD flags, size_t* index) const;
    HRESULT Bind(const DispatchMember& member, const DISPPARAMS& params, UINT* argError, DispatchCall* call) const;

    std::vector<DispatchMember> members;
};

template <class T>
class DispatchTable {
public:
    using Handler = HRESULT (*)(T& object, DispatchCall& call);

    struct Entry {
        const char* name;
        DISPID id;
        MemberKind kind;
        std::vector<DispatchParameter> parameters;
        VARTYPE result;
        Handler handler;
    };

    DispatchTable(std::initializer_list<Entry> entries) : members(Describe(entries))
    {
        for (const Entry& entry : entries)
            handlers.push_back(entry.handler);
    }

    HRESULT GetIDsOfNames(REFIID riid, const OLECHAR* const* names, UINT count, DISPID* ids) const
    {
        return members.GetIDsOfNames(riid, names, count, ids);
    }

    HRESULT Invoke(T& object, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argError) const
    {
        DispatchCall call;
        size_t member = 0;
        HRESULT hr = members.Prepare(id, riid, flags, params, result, excepInfo, argError, &member, &call);
        if (FAILED(hr))
            return hr;
        return members.Finish(member, Run(handlers[member], object, call), &call, result);
    }

private:
    static std::vector<DispatchMember> Describe(std::initializer_list<Entry> entries)
    {
        std::vector<DispatchMember> described;
        for (const Entry& entry : entries)
            described.push_back({entry.name, entry.id, entry.kind, entry.parameters, entry.result});
        return described;
    }

    static HRESULT Run(Handler handler, T& object, DispatchCall& call)
    {
        if (!handler)
            return E_NOTIMPL;
        try {
            return handler(object, call);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (const std::exception& failure) {
            return call.Raise(failure.what());
        } catch (...) {
            return call.Raise("unexpected failure");
        }
    }

    DispatchMembers members;
    std::vector<Handler> handlers;
};

// IDispatch for an object T that has a table (static const
// DispatchTable<T>& T::DispatchMap()). With a type info set, the type info
// answers name lookups and GetTypeInfo.
template <class T>
class DispatchImpl : public IDispatch {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = typeInfo ? 1 : 0;
        return S_OK;
    }

    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0 || !typeInfo)
            return DISP_E_BADINDEX;
        *info = Ptr<ITypeInfo>(typeInfo).Detach();
        return S_OK;
    }

    HRESULT GetIDsOfNames(REFIID riid, const OLECHAR* const* names, UINT count, LCID, DISPID* ids) override
    {
        if (typeInfo && riid == IID_NULL)
            return typeInfo->GetIDsOfNames(names, count, ids);
        return T::DispatchMap().GetIDsOfNames(riid, names, count, ids);
    }

    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                   UINT* argError) override
    {
        return T::DispatchMap().Invoke(static_cast<T&>(*this), id, riid, flags, params, result, excepInfo, argError);
    }

protected:
    void SetTypeInfo(ITypeInfo* info) { typeInfo = Ptr<ITypeInfo>(info); }

private:
    Ptr<ITypeInfo> typeInfo;
};

} // namespace com

#endif
