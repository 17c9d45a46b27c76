#ifndef KVR_OLECONTROL_DISPATCH_MAP_H
#define KVR_OLECONTROL_DISPATCH_MAP_H

// A derived class's dispatch map (a com::DispatchTable of that class) bound
// to one object, so that the base class can answer IDispatch with it.

#include "com/dispatch_table.h"

class DispatchMapBinding {
public:
    virtual ~DispatchMapBinding() = default;
    virtual HRESULT GetIDsOfNames(REFIID riid, const OLECHAR* const* names, UINT count, DISPID* ids) const = 0;
    virtual HRESULT Invoke(DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excepInfo, UINT* argError) const = 0;
};

template <class T>
class BoundDispatchMap final : public DispatchMapBinding {
public:
    BoundDispatchMap(const com::DispatchTable<T>& table, T& object) : table(table), object(object) {}

    HRESULT GetIDsOfNames(REFIID riid, const OLECHAR* const* names, UINT count, DISPID* ids) const override
    {
        return table.GetIDsOfNames(riid, names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                   UINT* argError) const override
    {
        return table.Invoke(object, id, riid, flags, params, result, excepInfo, argError);
    }

private:
    const com::DispatchTable<T>& table;
    T& object;
};

#endif
