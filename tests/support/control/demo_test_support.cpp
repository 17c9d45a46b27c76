/*
 * Creates the control through COM for each test and reaches it both through its interfaces, as a
 * host would, and through the C++ object behind them. The active fixture adds a container and a
 * site and activates the control in place. Each sink connected is remembered with its cookie, so
 * that teardown can disconnect it before the control is closed and released.
 */
#include "demo_test_support.h"

#include "control_module.h"

void DemoTest::SetUp()
{
    AfxModuleEntry();
    ComTest::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_demo, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(dispatch.Out())),
              S_OK);
    // A plain pointer beside the counted one: dispatch is what keeps the object alive.
    control = dynamic_cast<CdemoCtrl*>(COleControl::FromIDispatch(dispatch.Get()));
    ASSERT_NE(control, nullptr);
    design = control->Design();
    ASSERT_EQ(As<IPersistStreamInit>()->InitNew(), S_OK);
}

void DemoTest::TearDown()
{
    // The sinks go first, so they record nothing of the closing below.
    for (auto& connection : connections)
        connection.first->Unadvise(connection.second);
    connections.clear();
    // Teardown also runs after a failed SetUp, when there may be no control to close.
    if (dispatch) {
        com::Ptr<IOleObject> object = As<IOleObject>();
        object->Close(OLECLOSE_NOSAVE);
        // Makes the control let go of its site, which could otherwise be kept alive by it.
        object->SetClientSite(nullptr);
    }
    // Must come before the base teardown, which frees unused libraries and removes the registry.
    dispatch.Reset();
    ComTest::TearDown();
}

HRESULT DemoTest::Invoke(DISPID id, WORD flags, std::vector<VARIANT> arguments, VARIANT* result, UINT* argError)
{
    // Callers list arguments first to last, but IDispatch takes them last to first: roll, pitch is
    // passed on as pitch, roll.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put must name its new value with DISPID_PROPERTYPUT, or a standard Invoke refuses
    // it.
    if (flags == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    EXCEPINFO info{};
    HRESULT hr = dispatch->Invoke(id, IID_NULL, 0x0409, flags, &params, result, &info, argError);
    // Strings that a failed call left in info belong to the caller.
    com::ClearExcepInfo(&info);
    return hr;
}

HRESULT DemoTest::Put(DISPID id, const VARIANT& value)
{
    return Invoke(id, DISPATCH_PROPERTYPUT, {value});
}

bool DemoTest::GetBool(DISPID id)
{
    com::ScopedVariant value;
    EXPECT_EQ(Invoke(id, DISPATCH_PROPERTYGET, {}, &value), S_OK) << id;
    EXPECT_EQ(value.vt, VT_BOOL) << id;
    return value.boolVal != VARIANT_FALSE;
}

com::Ptr<NoticeSink> DemoTest::ConnectNotices()
{
    com::Ptr<IConnectionPoint> point;
    EXPECT_EQ(As<IConnectionPointContainer>()->FindConnectionPoint(IID_IPropertyNotifySink, point.Out()), S_OK);
    com::Ptr<NoticeSink> sink(new NoticeSink);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(static_cast<IPropertyNotifySink*>(sink.Get()), &cookie), S_OK);
    connections.emplace_back(point, cookie);
    return sink;
}

com::Ptr<RecordingSink> DemoTest::ConnectEvents()
{
    com::Ptr<IConnectionPoint> point;
    EXPECT_EQ(As<IConnectionPointContainer>()->FindConnectionPoint(DIID__DdemoEvents, point.Out()), S_OK);
    com::Ptr<RecordingSink> sink(new RecordingSink(DIID__DdemoEvents));
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
    connections.emplace_back(point, cookie);
    return sink;
}

void ActiveDemoTest::SetUp()
{
    DemoTest::SetUp();
    container = std::make_unique<TestContainer>();
    site = com::Ptr<TestSite>(new TestSite(container->Group(), RECT{0, 0, 289, 313}));
    com::Ptr<IOleObject> object = As<IOleObject>();
    // The site is set before the verb, since activation asks it for the parent window and
    // position.
    ASSERT_EQ(object->SetClientSite(site.Get()), S_OK);
    ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, site.Get(), 0, container->GroupHandle(), &site->position), S_OK);
    ASSERT_EQ(As<IOleInPlaceObject>()->GetWindow(&window), S_OK);
}

void ActiveDemoTest::TearDown()
{
    // The control is closed while the container's window, in which its own lies, still exists.
    DemoTest::TearDown();
    container.reset();
}

DesignCover::DesignCover()
{
    // The corners run round the rectangle, so they form one face of 331 by 356 that does not cross
    // itself.
    Vertex corners[4] = {Vertex(0, 0, 0), Vertex(331, 0, 0), Vertex(331, 356, 0), Vertex(0, 356, 0)};
    for (Vertex& corner : corners)
        corner.a = 0;
    SetVertices(4, corners);
    Set(KVR_POLYGON_MODE, POLY_MODE_FILLED, 0);
    SetColor(0, 0, 0, 0);
}
