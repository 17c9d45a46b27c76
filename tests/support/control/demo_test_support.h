#ifndef KVR_TESTS_CONTROL_DEMO_TEST_SUPPORT_H
#define KVR_TESTS_CONTROL_DEMO_TEST_SUPPORT_H

// A demo control made by its class factory in this program, reached through
// IDispatch, and the design objects it drives.

#include "com_test_support.h"
#include "demo_ctrl.h"
#include "demo_ids.h"
#include "glpolygon.h"
#include "qro_class.h"
#include "test_container.h"

#include <memory>

class DemoTest : public ComTest {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T>
    com::Ptr<T> As() const
    {
        com::Ptr<T> result;
        EXPECT_EQ(result.QueryFrom(dispatch.Get()), S_OK);
        return result;
    }

    // Invoke with arguments given first to last.
    HRESULT Invoke(DISPID id, WORD flags, std::vector<VARIANT> arguments, VARIANT* result = nullptr,
                   UINT* argError = nullptr);
    HRESULT Put(DISPID id, const VARIANT& value);
    // A property's value as a bool; fails the test when it cannot be read.
    bool GetBool(DISPID id);
    // Connects a property-notice sink.
    com::Ptr<NoticeSink> ConnectNotices();
    com::Ptr<RecordingSink> ConnectEvents();

    com::Ptr<IDispatch> dispatch;
    CdemoCtrl* control = nullptr;
    qro_class* design = nullptr;

private:
    std::vector<std::pair<com::Ptr<IConnectionPoint>, DWORD>> connections;
};

// The control sited and active in place in a shown container, in a client
// area of 289 x 313 pixels.
class ActiveDemoTest : public DemoTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TestContainer> container;
    com::Ptr<TestSite> site;
    HWND window = nullptr;
};

// An invisible polygon over the whole design (331 x 356 units), for test
// objects that watch what the design routes to its objects.
class DesignCover : public GLPolygon {
public:
    DesignCover();
};

#endif
