/*
 * Gives each test a live control inside a container window, with the site connecting the two.
 * SetUp builds container, control and site in that order, and TearDown closes the control before
 * the window goes.
 */
#ifndef KVR_TESTS_OLECONTROL_SITED_CONTROL_TEST_H
#define KVR_TESTS_OLECONTROL_SITED_CONTROL_TEST_H

#include "com_test_support.h"
#include "framework_test_support.h"
#include "test_container.h"

#include <memory>

// A test control sited in a shown container, at the position SiteRect gives.
class SitedControlTest : public ComTest {
protected:
    virtual RECT SiteRect() const { return RECT{0, 0, 50, 50}; }

    void SetUp() override
    {
        AfxModuleEntry();
        ComTest::SetUp();
        container = std::make_unique<TestContainer>();
        ASSERT_EQ(com::CreateInstanceOf<TestControl>(nullptr, IID_IOleObject, reinterpret_cast<void**>(object.Out())),
                  S_OK);
        com::Ptr<IDispatch> dispatch;
        dispatch.QueryFrom(object.Get());
        // A borrowed pointer into the object, valid while object holds its reference.
        control = static_cast<TestControl*>(COleControl::FromIDispatch(dispatch.Get()));
        site = com::Ptr<TestSite>(new TestSite(container->Group(), SiteRect()));
        ASSERT_EQ(object->SetClientSite(site.Get()), S_OK);
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion in SetUp has failed, so object may still
        // be null.
        if (object) {
            object->Close(OLECLOSE_NOSAVE);
            object->SetClientSite(nullptr);
        }
        object.Reset();
        container.reset();
        ComTest::TearDown();
    }

    std::unique_ptr<TestContainer> container;
    com::Ptr<IOleObject> object;
    com::Ptr<TestSite> site;
    TestControl* control = nullptr;
};

#endif
