#include "com/connection_point_impl.h"

#include <algorithm>

namespace com {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer& container, REFIID iid, size_t maxConnections)
    : container(container), iid(iid), maxConnections(maxConnections)
{}

ConnectionPoint::~ConnectionPoint()
{
    DisconnectAll();
}

void ConnectionPoint::DisconnectAll()
{
    // The list is emptied before the sinks are released at the end of the scope: a release can run
    // sink code that calls back into this point, which then has no connections.
    std::vector<Connection> released;
    released.swap(connections);
}

HRESULT ConnectionPoint::QueryInterface(REFIID requested, void** object)
{
    return com::QueryOneInterface<IConnectionPoint>(this, requested, object);
}

ULONG ConnectionPoint::AddRef()
{
    return container.AddRef();
}

ULONG ConnectionPoint::Release()
{
    return container.Release();
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* connected)
{
    if (!connected)
        return E_POINTER;
    *connected = iid;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** owner)
{
    if (!owner)
        return E_POINTER;
    container.AddRef();
    *owner = &container;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (cookie)
        *cookie = 0;
    if (!sink || !cookie)
        return E_POINTER;
    if (connections.size() >= maxConnections)
        return CONNECT_E_ADVISELIMIT;
    void* queried = nullptr;
    if (FAILED(sink->QueryInterface(iid, &queried)) || !queried)
        return CONNECT_E_CANNOTCONNECT;
    // QueryInterface has already counted a reference for its caller, so it is adopted here, not
    // added again.
    Connection connection{nextCookie, Ptr<IUnknown>::Adopt(AsSink(queried))};
    // After UINT32_MAX comes 1, because 0 stands for no connection: Advise stores it on failure
    // and Unadvise refuses it.
    nextCookie = nextCookie == UINT32_MAX ? 1 : nextCookie + 1;
    connections.push_back(std::move(connection));
    *cookie = connections.back().cookie;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    auto found = std::find_if(connections.begin(), connections.end(),
                              [cookie](const Connection& connection) { return connection.cookie == cookie; });
    if (cookie == 0 || found == connections.end())
        return CONNECT_E_NOCONNECTION;
    // Holds the sink past the erase, so that this reference is dropped on return, when the list is
    // consistent again.
    Ptr<IUnknown> released = std::move(found->sink);
    connections.erase(found);
    return S_OK;
}

std::vector<Ptr<IUnknown>> ConnectionPoint::Sinks() const
{
    std::vector<Ptr<IUnknown>> sinks;
    for (const Connection& connection : connections)
        sinks.push_back(connection.sink);
    return sinks;
}

void EventConnectionPoint::Fire(DISPID id, std::initializer_list<VARIANT> arguments)
{
    std::vector<VARIANT> reversed(arguments.begin(), arguments.end());
    std::reverse(reversed.begin(), reversed.end());
    for (const Ptr<IUnknown>& sink : Sinks()) {
        // Fire(id, {a, b}) passes rgvarg = {b, a}. The sinks share that one array, and its
        // variants are not cleared here.
        DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        static_cast<IDispatch*>(sink.Get())
            ->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
}

void PropertyNotifyConnectionPoint::NotifyChanged(DISPID id)
{
    for (const Ptr<IUnknown>& sink : Sinks())
        static_cast<IPropertyNotifySink*>(sink.Get())->OnChanged(id);
}

HRESULT PropertyNotifyConnectionPoint::RequestEdit(DISPID id)
{
    for (const Ptr<IUnknown>& sink : Sinks()) {
        // The first refusal ends the round and later sinks are not asked. An answer other than
        // S_FALSE, even an error, counts as consent.
        if (static_cast<IPropertyNotifySink*>(sink.Get())->OnRequestEdit(id) == S_FALSE)
            return S_FALSE;
    }
    return S_OK;
}

HRESULT FindConnectionPoint(std::initializer_list<ConnectionPoint*> points, REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    for (ConnectionPoint* candidate : points) {
        if (candidate && candidate->InterfaceId() == iid) {
            // This reference is counted on the container and belongs to the caller, who releases
            // it through the point.
            candidate->AddRef();
            *point = candidate;
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

} // namespace com
