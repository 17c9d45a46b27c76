/*
 * Registers and unregisters the control's server and looks in the registry for what is left when
 * one step fails. An additional class factory, defined here, supplies the failure on demand, and
 * the fixture resets it after each test.
 */
#include "demo_app.h"
#include "demo_test_support.h"
#include "object_factory.h"

namespace {

constexpr CLSID kExtraClsid = {0x1E3F5A70, 0x2B4C, 0x4D6E, {0x8F, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76}};

// A class of this test program whose registration can be made to fail.
class ExtraFactory : public COleObjectFactory {
public:
    ExtraFactory() : COleObjectFactory(kExtraClsid, com::CreateInstanceOf<CdemoCtrl>, "Kalvorin.Extra.1") {}
    BOOL UpdateRegistry(BOOL registering) override
    {
        // Fails for unregistering as well as for registering, so the flag has to be off when the
        // class is meant to be removed.
        return failing ? FALSE : COleObjectFactory::UpdateRegistry(registering);
    }
    bool failing = false;
};

// Shared by all tests in the program, which is why a failure switched on in one has to be switched
// off again in TearDown.
ExtraFactory extraFactory;

class ServerRegistrationTest : public ComTest {
protected:
    void SetUp() override
    {
        AfxModuleEntry();
        ComTest::SetUp();
    }
    void TearDown() override
    {
        extraFactory.failing = false;
        ComTest::TearDown();
    }
    // Opens the registry afresh for each question; one that cannot be opened counts as not holding
    // the key.
    bool Exists(const std::string& key) const
    {
        com::Registry registry;
        return SUCCEEDED(registry.Open()) && registry.KeyExists(key);
    }
    static std::string ClassKey(const CLSID& clsid) { return "HKEY_CLASSES_ROOT\\CLSID\\" + com::GuidToString(clsid); }
    static std::string LibraryKey()
    {
        return "HKEY_CLASSES_ROOT\\TypeLib\\" + com::GuidToString(LIBID_KALVORINACTIVEXLib);
    }
};

TEST_F(ServerRegistrationTest, AFailingClassLeavesNothingRegistered)
{
    extraFactory.failing = true;
    // One failing class undoes the whole registration: the type library, the three other classes
    // and the control's program name must all be absent.
    EXPECT_EQ(DemoRegisterServer(), SELFREG_E_CLASS);
    EXPECT_FALSE(Exists(LibraryKey()));
    for (const CLSID& clsid : {CLSID_demo, CLSID_demoPropPage, CLSID_MyProperty})
        EXPECT_FALSE(Exists(ClassKey(clsid))) << com::GuidToString(clsid);
    EXPECT_FALSE(Exists("HKEY_CLASSES_ROOT\\DEMO.demoCtrl.1"));
}

TEST_F(ServerRegistrationTest, UnregistrationRemovesTheClassesWhenTheLibraryIsGone)
{
    ASSERT_EQ(DemoRegisterServer(), S_OK) << Messages();
    EXPECT_TRUE(Exists(LibraryKey() + "\\1.0"));
    // Takes the library away first, so that the server's own attempt to remove it fails.
    ASSERT_TRUE(UnRegisterTypeLib(LIBID_KALVORINACTIVEXLib, 1, 0, 0) == S_OK);
    // The missing library is reported, yet the classes, the additional one included, are still
    // removed.
    EXPECT_EQ(DemoUnregisterServer(), SELFREG_E_TYPELIB);
    for (const CLSID& clsid : {CLSID_demo, CLSID_demoPropPage, CLSID_MyProperty, kExtraClsid})
        EXPECT_FALSE(Exists(ClassKey(clsid))) << com::GuidToString(clsid);
    EXPECT_FALSE(Exists("HKEY_CLASSES_ROOT\\DEMO.demoPropPage.1"));
}

} // namespace
