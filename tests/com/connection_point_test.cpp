/*
 * Checks how sinks connect to an object's connection points and receive its events and property
 * notices. The tests reach the points as a host does, through FindConnectionPoint, and connect
 * with Advise, which answers a cookie for Unadvise. They fire through the public members of
 * Source, which are the same points seen from the object's side. A point holds a reference on a
 * sink while it is connected, and several tests depend on that count.
 */
#include "com_test_support.h"

namespace {

// Points and sinks must be given the same identifier, since a sink that does not answer the
// point's interface is refused.
constexpr IID kEvents = {0xDC428844, 0x85EC, 0x4CD3, {0xB1, 0x3E, 0x60, 0xA0, 0x7E, 0xF3, 0xE9, 0x57}};

// An event source with an event point limited to two sinks and a
// property-notice point.
class Source : public com::Object<IConnectionPointContainer> {
public:
    // The points get the source itself, so that they can name their container; 2 is the connection
    // limit that PointsKeepTheirLimit runs into.
    Source() : events(*this, kEvents, 2), notices(*this) {}

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        return com::FindConnectionPoint({&events, &notices}, iid, point);
    }

    com::EventConnectionPoint events;
    com::PropertyNotifyConnectionPoint notices;
};

// A sink that disconnects itself from the point when it receives an event.
class LeavingSink : public RecordingSink {
public:
    explicit LeavingSink(IConnectionPoint* point) : RecordingSink(kEvents), point(point) {}

    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argError) override
    {
        RecordingSink::Invoke(id, riid, lcid, flags, params, result, excepInfo, argError);
        // This can give up the last reference to the sink, so nothing after it touches a member.
        // The event is recorded before.
        point->Unadvise(cookie);
        return S_OK;
    }

    // Not counted, so sink and point do not keep each other alive; the fixture's eventPoint must
    // outlive the sink's use of it.
    IConnectionPoint* point;
    // To be filled in by Advise before the first event, as Invoke disconnects with it.
    DWORD cookie = 0;
};

class ConnectionPointTest : public ComTest {
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        source = new Source();
        // The holder owns the source, and the plain pointer stays usable only while the holder
        // does. It is kept because the interface gives no access to the points' firing methods.
        holder = com::Ptr<IConnectionPointContainer>(source);
        ASSERT_EQ(holder->FindConnectionPoint(kEvents, eventPoint.Out()), S_OK);
        ASSERT_EQ(holder->FindConnectionPoint(IID_IPropertyNotifySink, noticePoint.Out()), S_OK);
    }

    Source* source = nullptr;
    com::Ptr<IConnectionPointContainer> holder;
    com::Ptr<IConnectionPoint> eventPoint;
    com::Ptr<IConnectionPoint> noticePoint;
};

TEST_F(ConnectionPointTest, FindsPointsByInterface)
{
    IID iid = GUID_NULL;
    ASSERT_EQ(eventPoint->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, kEvents);
    com::Ptr<IConnectionPointContainer> owner;
    ASSERT_EQ(eventPoint->GetConnectionPointContainer(owner.Out()), S_OK);
    EXPECT_EQ(owner.Get(), holder.Get());
    com::Ptr<IConnectionPoint> none;
    EXPECT_EQ(holder->FindConnectionPoint(IID_IDispatch, none.Out()), CONNECT_E_NOCONNECTION);
    // A failed search must leave the pointer null, so that the caller has nothing to release.
    EXPECT_FALSE(none);
    EXPECT_EQ(holder->FindConnectionPoint(kEvents, nullptr), E_POINTER);
}

TEST_F(ConnectionPointTest, EventsReachEverySinkWithTheirArguments)
{
    com::Ptr<RecordingSink> first(new RecordingSink(kEvents));
    com::Ptr<RecordingSink> second(new RecordingSink(kEvents));
    DWORD firstCookie = 0;
    DWORD secondCookie = 0;
    ASSERT_EQ(eventPoint->Advise(first.Get(), &firstCookie), S_OK);
    ASSERT_EQ(eventPoint->Advise(second.Get(), &secondCookie), S_OK);
    EXPECT_NE(firstCookie, 0u);
    EXPECT_NE(firstCookie, secondCookie);

    source->events.Fire(DISPID_DBLCLICK);
    // The arguments are passed in the order of the call and arrive as 1, 2, 3, although their
    // types differ and an automation call carries them in reverse.
    source->events.Fire(5, {com::MakeI4(1), com::MakeI2(2), com::MakeR8(3)});
    ASSERT_EQ(first->calls.size(), 2u);
    EXPECT_EQ(first->calls[0].id, DISPID_DBLCLICK);
    EXPECT_TRUE(first->calls[0].arguments.empty());
    EXPECT_EQ(first->calls[1].arguments, (std::vector<LONG>{1, 2, 3}));
    EXPECT_EQ(second->calls.size(), 2u);

    // From here on only the second sink hears events: the first stays at two calls while the
    // second goes to three. A cookie already used up is treated like one that was never given out.
    ASSERT_EQ(eventPoint->Unadvise(firstCookie), S_OK);
    source->events.Fire(DISPID_DBLCLICK);
    EXPECT_EQ(first->calls.size(), 2u);
    EXPECT_EQ(second->calls.size(), 3u);
    EXPECT_EQ(eventPoint->Unadvise(firstCookie), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(eventPoint->Unadvise(0), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(eventPoint->Unadvise(12345), CONNECT_E_NOCONNECTION);
}

TEST_F(ConnectionPointTest, SinksMustAnswerThePointsInterface)
{
    com::Ptr<RecordingSink> stranger(new RecordingSink(IID_IStream));
    // Starts at a value other than 0 to show that a refused Advise clears the cookie.
    DWORD cookie = 99;
    EXPECT_EQ(eventPoint->Advise(stranger.Get(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(eventPoint->Advise(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(eventPoint->Advise(stranger.Get(), nullptr), E_POINTER);
    EXPECT_EQ(source->events.ConnectionCount(), 0u);
}

TEST_F(ConnectionPointTest, PointsKeepTheirLimit)
{
    com::Ptr<RecordingSink> sink(new RecordingSink(kEvents));
    DWORD cookies[3] = {};
    // The limit counts connections, not sinks, so one sink connected twice fills both places.
    EXPECT_EQ(eventPoint->Advise(sink.Get(), &cookies[0]), S_OK);
    EXPECT_EQ(eventPoint->Advise(sink.Get(), &cookies[1]), S_OK);
    EXPECT_EQ(eventPoint->Advise(sink.Get(), &cookies[2]), CONNECT_E_ADVISELIMIT);
    // Leaving frees a place at once. The new connection gets a new cookie, so that the old one
    // cannot end it.
    EXPECT_EQ(eventPoint->Unadvise(cookies[0]), S_OK);
    EXPECT_EQ(eventPoint->Advise(sink.Get(), &cookies[2]), S_OK);
    EXPECT_NE(cookies[2], cookies[0]) << "cookies are not reused";
}

TEST_F(ConnectionPointTest, ASinkMayLeaveWhileAnEventIsDelivered)
{
    com::Ptr<LeavingSink> leaving(new LeavingSink(eventPoint.Get()));
    com::Ptr<RecordingSink> staying(new RecordingSink(kEvents));
    // The leaving sink is connected first, so the list of connections shrinks while the other sink
    // is still waiting for the same event.
    ASSERT_EQ(eventPoint->Advise(leaving.Get(), &leaving->cookie), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(eventPoint->Advise(staying.Get(), &cookie), S_OK);
    leaving.Reset(); // the point holds the only reference now
    source->events.Fire(DISPID_DBLCLICK);
    // The second sink must not be skipped by the removal, and only its connection is left.
    EXPECT_EQ(staying->calls.size(), 1u);
    EXPECT_EQ(source->events.ConnectionCount(), 1u);
}

TEST_F(ConnectionPointTest, PointsHoldSinksUntilTheyDisconnect)
{
    RecordingSink* sink = new RecordingSink(kEvents);
    sink->AddRef();
    DWORD cookie = 0;
    ASSERT_EQ(eventPoint->Advise(sink, &cookie), S_OK);
    // The count starts at 0: the test's own AddRef makes it 1, Advise 2, and this call 3.
    EXPECT_EQ(sink->AddRef(), 3u);
    sink->Release();
    source->events.DisconnectAll();
    // After the Release above and DisconnectAll the test's reference is the last one, so 0 shows
    // that the point gave up its own.
    EXPECT_EQ(sink->Release(), 0u);
}

TEST_F(ConnectionPointTest, PropertyNoticesAndEditRequests)
{
    com::Ptr<NoticeSink> allowing(new NoticeSink());
    com::Ptr<NoticeSink> refusing(new NoticeSink());
    refusing->allow = S_FALSE;
    DWORD cookies[2];
    ASSERT_EQ(noticePoint->Advise(allowing.Get(), &cookies[0]), S_OK);
    source->notices.NotifyChanged(13);
    EXPECT_EQ(allowing->changed, std::vector<DISPID>{13});
    // With only the allowing sink connected the edit is granted. Once the refusing sink joins, its
    // S_FALSE decides the answer, although the other still agrees.
    EXPECT_EQ(source->notices.RequestEdit(4), S_OK);
    ASSERT_EQ(noticePoint->Advise(refusing.Get(), &cookies[1]), S_OK);
    EXPECT_EQ(source->notices.RequestEdit(4), S_FALSE);
    // It joined after the first request, so it has seen just one.
    EXPECT_EQ(refusing->requested, std::vector<DISPID>{4});
    com::Ptr<RecordingSink> notASink(new RecordingSink(kEvents));
    DWORD cookie;
    EXPECT_EQ(noticePoint->Advise(notASink.Get(), &cookie), CONNECT_E_CANNOTCONNECT);
}

} // namespace
