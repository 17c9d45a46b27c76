/*
 * Checks what the framework's registration functions write to and remove from the registry, and
 * how the module hands out class objects. Two factories at namespace scope take part in
 * COleObjectFactory::UpdateRegistryAll, and one of them can be told to fail, which shows how a
 * partial registration is undone. The fixture enters the module before each test and resets that
 * switch afterwards, because the factories are shared by all tests.
 */
#include "afx_registration.h"
#include "com_test_support.h"
#include "control_module.h"
#include "framework_test_support.h"
#include "object_factory.h"

namespace {

constexpr CLSID kPlainClsid = {0x7C2E5A20, 0x3B4D, 0x4E6F, {0x90, 0x12, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0x01}};
constexpr CLSID kFailingClsid = {0x7C2E5A21, 0x3B4D, 0x4E6F, {0x90, 0x12, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0x01}};

// A factory whose registration fails while failing is set.
class FailingFactory : public COleObjectFactory {
public:
    FailingFactory() : COleObjectFactory(kFailingClsid, com::CreateInstanceOf<TestControl>, "Kalvorin.Failing.1") {}
    BOOL UpdateRegistry(BOOL registering) override
    {
        // Returns before the base class touches the registry, and does so for unregistering as
        // well as registering.
        return failing ? FALSE : COleObjectFactory::UpdateRegistry(registering);
    }
    bool failing = false;
};

// These live as long as the test program, so UpdateRegistryAll meets them in whichever test calls
// it.
COleObjectFactory plainFactory(kPlainClsid, com::CreateInstanceOf<TestControl>, "Kalvorin.Plain.1");
FailingFactory failingFactory;

class FrameworkRegistrationTest : public ComTest {
protected:
    void SetUp() override
    {
        AfxModuleEntry();
        ComTest::SetUp();
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion would otherwise leave the switch on for the next
        // one.
        failingFactory.failing = false;
        ComTest::TearDown();
    }
};

TEST_F(FrameworkRegistrationTest, AControlClassGetsTheKeysActivationReads)
{
    ASSERT_TRUE(AfxOleRegisterControlClass(AfxGetInstanceHandle(), kTestControlClsid, "Kalvorin.TestControl.1",
                                           kTestTypeNameId, 1, afxRegApartmentThreading, 0x20191, kTestLibid, 1, 0))
        << Messages();
    std::string key = ClassKey(kTestControlClsid);
    EXPECT_EQ(Value(key), "Test Control");
    EXPECT_EQ(Value(key + "\\InprocServer32"), com::ThisModulePath());
    EXPECT_EQ(Value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Value(key + "\\ProgID"), "Kalvorin.TestControl.1");
    EXPECT_TRUE(Exists(key + "\\Control"));
    // The status flags are stored as decimal text: 0x20191 is 131072 + 401 = 131473.
    EXPECT_EQ(Value(key + "\\MiscStatus"), "131473");
    EXPECT_EQ(Value(key + "\\TypeLib"), com::GuidToString(kTestLibid));
    // Joined from the last two arguments, major 1 and minor 0.
    EXPECT_EQ(Value(key + "\\Version"), "1.0");
    // The module's path followed by the bitmap's resource number, the 1 passed after the type
    // name.
    EXPECT_EQ(Value(key + "\\ToolboxBitmap32"), com::ThisModulePath() + ", 1");
    EXPECT_EQ(Value("HKEY_CLASSES_ROOT\\Kalvorin.TestControl.1\\CLSID"), com::GuidToString(kTestControlClsid));

    ASSERT_TRUE(AfxOleRegisterPropertyPageClass(AfxGetInstanceHandle(), kTestPageClsid, kTestPageCaptionId,
                                                afxRegApartmentThreading, "Kalvorin.TestPage.1"));
    // The caption comes from the string resource kTestPageCaptionId, not from the ProgID.
    EXPECT_EQ(Value(ClassKey(kTestPageClsid)), "Lights");
    // A property page must not carry the key that marks a class as a control.
    EXPECT_FALSE(Exists(ClassKey(kTestPageClsid) + "\\Control"));
    EXPECT_EQ(Value("HKEY_CLASSES_ROOT\\Kalvorin.TestPage.1\\CLSID"), com::GuidToString(kTestPageClsid));

    ASSERT_TRUE(AfxOleUnregisterClass(kTestControlClsid, "Kalvorin.TestControl.1"));
    ASSERT_TRUE(AfxOleUnregisterClass(kTestPageClsid, "Kalvorin.TestPage.1"));
    // The ProgID keys are checked as well as the class key, since they lie outside it and have to
    // be removed separately.
    EXPECT_FALSE(Exists(key));
    EXPECT_FALSE(Exists("HKEY_CLASSES_ROOT\\Kalvorin.TestControl.1"));
    EXPECT_FALSE(Exists("HKEY_CLASSES_ROOT\\Kalvorin.TestPage.1"));
}

TEST_F(FrameworkRegistrationTest, TheModulesTypeLibrary)
{
    ASSERT_TRUE(AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kTestLibid)) << Messages();
    EXPECT_TRUE(Exists("HKEY_CLASSES_ROOT\\TypeLib\\" + com::GuidToString(kTestLibid) + "\\1.0"));
    // A class identifier is not the identifier of the module's type library, so the call fails and
    // the message names the one that was asked for.
    EXPECT_FALSE(AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kTestControlClsid));
    EXPECT_NE(Messages().find("not " + com::GuidToString(kTestControlClsid)), std::string::npos) << Messages();
    EXPECT_TRUE(AfxOleUnregisterTypeLib(kTestLibid, 1, 0));
    // Nothing is left to remove the second time, and that is reported as a failure.
    EXPECT_FALSE(AfxOleUnregisterTypeLib(kTestLibid, 1, 0));
}

TEST_F(FrameworkRegistrationTest, AFailingFactoryUndoesTheRegistrationsBeforeIt)
{
    // First a full round with no failure, so that the missing keys further down can only come from
    // the undoing.
    ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll(TRUE)) << Messages();
    EXPECT_TRUE(Exists(ClassKey(kPlainClsid)));
    EXPECT_TRUE(Exists(ClassKey(kFailingClsid)));
    EXPECT_EQ(Value("HKEY_CLASSES_ROOT\\Kalvorin.Plain.1\\CLSID"), com::GuidToString(kPlainClsid));
    ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll(FALSE));
    EXPECT_FALSE(Exists(ClassKey(kPlainClsid)));

    failingFactory.failing = true;
    EXPECT_FALSE(COleObjectFactory::UpdateRegistryAll(TRUE));
    // The list includes the test page, whose factory is not one of the two above: the undoing
    // covers the module's other factories too.
    for (const CLSID& clsid : {kPlainClsid, kFailingClsid, kTestPageClsid})
        EXPECT_FALSE(Exists(ClassKey(clsid))) << com::GuidToString(clsid);
    EXPECT_FALSE(Exists("HKEY_CLASSES_ROOT\\Kalvorin.Plain.1"));
    // Unregistration goes through every factory even when one fails.
    failingFactory.failing = false;
    ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll(TRUE));
    failingFactory.failing = true;
    // The overall result is FALSE, yet the plain class must be gone. The failing factory's own
    // keys are not checked, as its UpdateRegistry returned without removing them.
    EXPECT_FALSE(COleObjectFactory::UpdateRegistryAll(FALSE));
    EXPECT_FALSE(Exists(ClassKey(kPlainClsid)));
}

TEST_F(FrameworkRegistrationTest, ClassObjectsAndUnloading)
{
    com::Ptr<IClassFactory> factory;
    ASSERT_EQ(AfxDllGetClassObject(kTestPageClsid, IID_IClassFactory, reinterpret_cast<void**>(factory.Out())), S_OK);
    // The factory held here keeps the module in use.
    EXPECT_EQ(AfxDllCanUnloadNow(), S_FALSE);
    com::Ptr<IPropertyPage> page;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(page.Out())), S_OK);
    // Both references have to go before the module may be unloaded; the page counts as well as its
    // factory.
    page.Reset();
    factory.Reset();
    EXPECT_EQ(AfxDllCanUnloadNow(), S_OK);
    void* none = nullptr;
    // A type library identifier serves as a class that no factory knows.
    EXPECT_EQ(AfxDllGetClassObject(kTestLibid, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(FrameworkRegistrationTest, TheModuleStartsOnItsFirstEntry)
{
    // The fixture's AfxModuleEntry has already run, so the module's own initialisation must be
    // done by now.
    EXPECT_TRUE(TestModuleInitialised());
    EXPECT_EQ(AfxLoadString(kTestPageCaptionId), "Lights");
    // An unknown string number gives an empty text, while an unknown dialog number gives null.
    EXPECT_EQ(AfxLoadString(999), "");
    ASSERT_NE(AfxGetModule()->FindDialog(kTestDialogId), nullptr);
    EXPECT_EQ(AfxGetModule()->FindDialog(1), nullptr);
}

} // namespace
