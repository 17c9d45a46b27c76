#ifndef KVR_PLATFORM_COM_CONNECTION_POINT_IMPL_H
#define KVR_PLATFORM_COM_CONNECTION_POINT_IMPL_H

// Connection points of an object: one for an outgoing dispinterface (events)
// and one for IPropertyNotifySink (property-change notices). A point is a
// member of its object and shares its references; the object answers
// FindConnectionPoint with com::FindConnectionPoint over its points.
// Sinks may connect and disconnect while an event is being delivered.

#include "com/connection_points.h"
#include "com/ptr.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace com {

class ConnectionPoint : public IConnectionPoint {
public:
    static constexpr size_t kUnlimited = SIZE_MAX;

    ConnectionPoint(IConnectionPointContainer& container, REFIID iid, size_t maxConnections);
    virtual ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    REFIID InterfaceId() const { return iid; }
    size_t ConnectionCount() const { return connections.size(); }
    // Releases every sink.
    void DisconnectAll();

    HRESULT QueryInterface(REFIID requested, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetConnectionInterface(IID* connected) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** owner) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

protected:
    // The sink's interface, as answered by QueryInterface for the point's
    // interface, seen as its IUnknown base.
    virtual IUnknown* AsSink(void* queried) const = 0;
    // The connected sinks at this moment, each with a reference.
    std::vector<Ptr<IUnknown>> Sinks() const;

private:
    struct Connection {
        DWORD cookie;
        Ptr<IUnknown> sink;
    };

    IConnectionPointContainer& container;
    IID iid;
    size_t maxConnections;
    DWORD nextCookie = 1;
    std::vector<Connection> connections;
};

class EventConnectionPoint : public ConnectionPoint {
public:
    EventConnectionPoint(IConnectionPointContainer& container, REFIID eventInterface,
                         size_t maxConnections = kUnlimited)
        : ConnectionPoint(container, eventInterface, maxConnections)
    {}

    // Calls the event method on every sink, arguments first to last; what the
    // sinks answer is not examined.
    void Fire(DISPID id, std::initializer_list<VARIANT> arguments = {});

protected:
    IUnknown* AsSink(void* queried) const override { return static_cast<IDispatch*>(queried); }
};

class PropertyNotifyConnectionPoint : public ConnectionPoint {
public:
    explicit PropertyNotifyConnectionPoint(IConnectionPointContainer& container, size_t maxConnections = kUnlimited)
        : ConnectionPoint(container, IID_IPropertyNotifySink, maxConnections)
    {}

    void NotifyChanged(DISPID id);
    // S_OK when every sink allows the change, S_FALSE when one refuses.
    HRESULT RequestEdit(DISPID id);

protected:
    IUnknown* AsSink(void* queried) const override { return static_cast<IPropertyNotifySink*>(queried); }
};

// The point among points for iid; CONNECT_E_NOCONNECTION when none is.
HRESULT FindConnectionPoint(std::initializer_list<ConnectionPoint*> points, REFIID iid, IConnectionPoint** point);

} // namespace com

#endif
