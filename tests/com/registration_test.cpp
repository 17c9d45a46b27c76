/*
 * Exercises registration and object creation with the test program acting as its own server. Two
 * factories at namespace scope supply the classes, and one of them can be told to fail. The tests
 * call the server or class functions, then check the return codes, the registry keys left behind
 * and the module's object and lock counts. Factories and module outlive the single test, so the
 * failure flag is reset after each one and counts are compared with values read at the start.
 */
#include "com_test_support.h"

namespace {

constexpr CLSID kLocalClass = {0x5A0C3E11, 0x7B2D, 0x4F90, {0x8C, 0x41, 0x0E, 0x6B, 0x9D, 0x23, 0xA7, 0x5F}};
constexpr CLSID kFussyClass = {0x5A0C3E12, 0x7B2D, 0x4F90, {0x8C, 0x41, 0x0E, 0x6B, 0x9D, 0x23, 0xA7, 0x5F}};
constexpr GUID kLocalLibrary = {0x5A0C3E13, 0x7B2D, 0x4F90, {0x8C, 0x41, 0x0E, 0x6B, 0x9D, 0x23, 0xA7, 0x5F}};

// The two GUIDs repeat kLocalLibrary and kLocalClass as text, and 1.0 agrees with typeLibMajor.
// They have to change together, since the TypeLib key is looked up by the constant and the
// version.
const char kLocalTypeLibrary[] = R"(library LocalLib {5A0C3E13-7B2D-4F90-8C41-0E6B9D23A75F} 1.0
coclass Local {5A0C3E11-7B2D-4F90-8C41-0E6B9D23A75F}
end
)";

// A class that this test program serves itself.
class LocalThing : public com::Object<IPersist> {
public:
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = kLocalClass;
        return S_OK;
    }
};

com::ClassInfo LocalClass()
{
    com::ClassInfo info;
    info.clsid = kLocalClass;
    info.progId = "Kalvorin.LocalThing.1";
    info.typeName = "Local thing";
    info.typeLib = kLocalLibrary;
    info.typeLibMajor = 1;
    return info;
}

// A factory whose registration fails while failing is set.
class FussyFactory : public com::ClassFactory {
public:
    FussyFactory() : ClassFactory(Info(), com::CreateInstanceOf<LocalThing>) {}

    // The flag is tested before the direction is looked at, so it fails registering and
    // unregistering alike.
    HRESULT UpdateRegistry(bool registering) override
    {
        return failing ? E_FAIL : ClassFactory::UpdateRegistry(registering);
    }

    bool failing = false;

private:
    // Static because its result is an argument of the base class constructor, which runs before
    // this object may be used. No progId is set, which is why no ProgID key is expected for this
    // class.
    static com::ClassInfo Info()
    {
        com::ClassInfo info;
        info.clsid = kFussyClass;
        info.typeName = "Fussy thing";
        return info;
    }
};

// The tests never pass these objects to RegisterServer or CoCreateInstance; that they exist is
// enough for both classes to be found.
com::ClassFactory localFactory(LocalClass(), com::CreateInstanceOf<LocalThing>);
FussyFactory fussyFactory;

class RegistrationTest : public ComTest {
protected:
    // The factory is still there for the next test, where a flag left set would turn a normal
    // registration into SELFREG_E_CLASS.
    void TearDown() override
    {
        fussyFactory.failing = false;
        ComTest::TearDown();
    }
};

TEST_F(RegistrationTest, RegistersTheTypeLibraryThenEveryClass)
{
    ASSERT_EQ(com::RegisterServer(kLocalTypeLibrary), S_OK) << Messages();
    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK);
    std::string path;
    ASSERT_EQ(registry.GetString(ClassKey(kLocalClass) + "\\InprocServer32", "", &path), S_OK);
    EXPECT_EQ(path, com::ThisModulePath());
    EXPECT_EQ(path[0], '/');
    EXPECT_TRUE(registry.KeyExists(ClassKey(kFussyClass)));
    EXPECT_FALSE(registry.KeyExists(ClassKey(kLocalClass) + "\\Control")) << "not a control";
    EXPECT_FALSE(registry.KeyExists(ClassKey(kLocalClass) + "\\MiscStatus"));
    EXPECT_FALSE(registry.KeyExists(ClassKey(kFussyClass) + "\\ProgID"));
    EXPECT_TRUE(registry.KeyExists("HKEY_CLASSES_ROOT\\TypeLib\\" + com::GuidToString(kLocalLibrary) + "\\1.0"));

    ASSERT_EQ(com::UnregisterServer(kLocalTypeLibrary), S_OK);
    // Opening again reads the file as the removal left it.
    ASSERT_EQ(registry.Open(), S_OK);
    EXPECT_FALSE(registry.KeyExists(ClassKey(kLocalClass)));
    EXPECT_FALSE(registry.KeyExists(ClassKey(kFussyClass)));
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\Kalvorin.LocalThing.1"));
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\TypeLib\\" + com::GuidToString(kLocalLibrary)));
    EXPECT_EQ(com::UnregisterServer(kLocalTypeLibrary), SELFREG_E_TYPELIB) << "nothing left to remove";
}

TEST_F(RegistrationTest, BrokenTypeLibraryRegistersNoClass)
{
    // The header has neither a GUID nor a version. The type library step has to fail before the
    // class step starts, or classes would be registered that refer to a library which is not.
    EXPECT_EQ(com::RegisterServer("library Broken\n"), SELFREG_E_TYPELIB);
    EXPECT_NE(Messages().find("type library line 1"), std::string::npos) << Messages();
    EXPECT_FALSE(Exists(ClassKey(kLocalClass)));
    EXPECT_FALSE(Exists(ClassKey(kFussyClass)));
}

TEST_F(RegistrationTest, FailingClassFailsTheClassStep)
{
    fussyFactory.failing = true;
    EXPECT_EQ(com::RegisterServer(kLocalTypeLibrary), SELFREG_E_CLASS);
    EXPECT_TRUE(Exists(ClassKey(kLocalClass))) << "the other classes are still registered";
    // The flag is still set, so the removal meets the same failure. It too has to go on to the
    // other class and report the error at the end.
    EXPECT_EQ(com::UnregisterServer(kLocalTypeLibrary), SELFREG_E_CLASS);
    EXPECT_FALSE(Exists(ClassKey(kLocalClass)));
}

TEST_F(RegistrationTest, ServerWithoutTypeLibraryRegistersItsClasses)
{
    EXPECT_EQ(com::RegisterServer(nullptr), S_OK);
    EXPECT_TRUE(Exists(ClassKey(kLocalClass)));
    EXPECT_EQ(com::UnregisterServer(nullptr), S_OK);
    EXPECT_FALSE(Exists(ClassKey(kLocalClass)));
}

TEST_F(RegistrationTest, ClassRegistrationChecksItsData)
{
    com::ClassInfo info = LocalClass();
    EXPECT_EQ(com::RegisterInprocClass(info, "libthing.so"), E_INVALIDARG);
    EXPECT_NE(Messages().find("absolute path"), std::string::npos) << Messages();
    // With an absolute path given, the ProgID is the only fault left. Its backslash separates key
    // names, so it would create a key Bad with a subkey ProgID.
    info.progId = "Bad\\ProgID";
    EXPECT_EQ(com::RegisterInprocClass(info, "/opt/libthing.so"), E_INVALIDARG);
    EXPECT_FALSE(Exists(ClassKey(kLocalClass)));
}

TEST_F(RegistrationTest, ReRegistrationReplacesAndProgIdsOfOthersStay)
{
    com::ClassInfo info = LocalClass();
    info.control = true;
    info.miscStatus = 0x20191;
    ASSERT_EQ(com::RegisterInprocClass(info, "/opt/old/libthing.so"), S_OK);
    // The second registration has to drop the Control key made by the first; overwriting values
    // alone would leave it behind.
    info.control = false;
    ASSERT_EQ(com::RegisterInprocClass(info, "/opt/new/libthing.so"), S_OK);
    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK);
    std::string path;
    ASSERT_EQ(registry.GetString(ClassKey(kLocalClass) + "\\InprocServer32", "", &path), S_OK);
    EXPECT_EQ(path, "/opt/new/libthing.so");
    EXPECT_FALSE(registry.KeyExists(ClassKey(kLocalClass) + "\\Control"));

    com::ClassInfo other = info;
    other.clsid = kFussyClass;
    ASSERT_EQ(com::RegisterInprocClass(other, "/opt/other/libthing.so"), S_OK); // takes the ProgID over
    // The ProgID now leads to kFussyClass, so removing kLocalClass has to check whose it is before
    // deleting it.
    ASSERT_EQ(com::UnregisterInprocClass(info), S_OK);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID("Kalvorin.LocalThing.1", &clsid), S_OK);
    EXPECT_EQ(clsid, kFussyClass);
}

TEST_F(RegistrationTest, ClassesOfThisBinaryAreCreatedWithoutTheRegistry)
{
    void* object = nullptr;
    ASSERT_EQ(CoCreateInstance(kLocalClass, nullptr, CLSCTX_INPROC_SERVER, IID_IPersist, &object), S_OK);
    // Adopt takes over the reference already counted for the caller, so the pointer's release is
    // the only one needed.
    auto thing = com::Ptr<IPersist>::Adopt(static_cast<IPersist*>(object));
    CLSID clsid;
    ASSERT_EQ(thing->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, kLocalClass);
    EXPECT_FALSE(Exists(ClassKey(kLocalClass)));
}

TEST_F(RegistrationTest, ModuleCountsObjectsAndLocks)
{
    com::Module& module = com::ThisModule();
    long objects = module.Objects();
    long locks = module.Locks();
    void* object = nullptr;
    ASSERT_EQ(com::ClassFactory::GetClassObject(kLocalClass, IID_IClassFactory, &object), S_OK);
    auto factory = com::Ptr<IClassFactory>::Adopt(static_cast<IClassFactory*>(object));
    EXPECT_EQ(module.Locks(), locks + 1) << "a held class object locks the module";
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPersist, &object), S_OK);
    EXPECT_EQ(module.Objects(), objects + 1);
    EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
    static_cast<IPersist*>(object)->Release();
    EXPECT_EQ(module.Objects(), objects);

    // The held factory already counts for one lock, so TRUE brings the count to locks + 2 and the
    // first FALSE back to locks + 1. The second FALSE has no matching TRUE and must not use up the
    // lock of the held factory.
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(module.Locks(), locks + 2);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), E_UNEXPECTED);
    EXPECT_EQ(module.Locks(), locks + 1);

    // The variable still holds the address of the instance released above, so the null check
    // proves that a refused call clears its output.
    CountedUnknown outer;
    EXPECT_EQ(factory->CreateInstance(&outer, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IStream, &object), E_NOINTERFACE);
    EXPECT_EQ(module.Objects(), objects) << "the refused instance is gone";
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
    factory.Reset();
    EXPECT_EQ(module.Locks(), locks);

    const CLSID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(com::ClassFactory::GetClassObject(unknown, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    // The class is known but the interface is not; this failure must not leave a lock behind.
    EXPECT_EQ(com::ClassFactory::GetClassObject(kLocalClass, IID_IDispatch, &object), E_NOINTERFACE);
    EXPECT_EQ(module.Locks(), locks);
}

} // namespace
