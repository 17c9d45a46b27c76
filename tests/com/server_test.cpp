/*
 * Tests a component server from registration to unloading. Before each gauge test the registration
 * tool, run as a program of its own, enters the test library in the registry; the test then
 * creates the gauge through CoCreateInstance and talks to it only through its interfaces. The
 * first tests cover what a client and a container do with a working object. The later ones cover
 * library lifetime and break one step of activation at a time: the registration, the library path,
 * the requested class or the registry file itself.
 */
#include "com_test_support.h"
#include "test_files.h"

#include "test_gauge_ids.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

bool IsLoaded(const std::string& path)
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process, but that handle
    // counts as a reference. Without the dlclose this probe would itself keep the library loaded
    // and spoil the unloading tests.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

HWND FakeWindow()
{
    // The address of a static is a distinct value that is not null. The gauge only stores it and
    // hands it back, so no real window is needed.
    static int widget;
    return reinterpret_cast<HWND>(&widget);
}

// A container's site for one control: records the conversation.
class Site : public com::Object<IOleClientSite, IOleInPlaceSite> {
public:
    HRESULT SaveObject() override { return S_OK; }
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

    HRESULT GetWindow(HWND* window) override
    {
        calls.push_back("GetWindow");
        *window = FakeWindow();
        return S_OK;
    }
    HRESULT CanInPlaceActivate() override
    {
        calls.push_back("CanInPlaceActivate");
        return S_OK;
    }
    HRESULT OnInPlaceActivate() override
    {
        calls.push_back("OnInPlaceActivate");
        return S_OK;
    }
    HRESULT OnInPlaceDeactivate() override
    {
        calls.push_back("OnInPlaceDeactivate");
        return S_OK;
    }
    HRESULT GetWindowContext(RECT* position, RECT* clip) override
    {
        // The clip equals the position, and the gauge must take its placement from here, since it
        // ignores the rectangle passed to DoVerb.
        calls.push_back("GetWindowContext");
        *position = RECT{80, 48, 369, 361};
        *clip = *position;
        return S_OK;
    }

    // Method names in the order the control called them; tests compare the whole sequence, so a
    // new recorded call changes their expectations.
    std::vector<std::string> calls;
};

// Starts each test with the gauge registered and no object created, so that a test can decide when
// the library is first loaded.
class GaugeServerTest : public ComTest {
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        ToolResult registered = RunProgram({KVR_REGSVR_PATH, KVR_TEST_GAUGE_PATH});
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs against
        // a class that was not registered.
        ASSERT_EQ(registered.exitStatus, 0) << registered.output;
    }

    void TearDown() override
    {
        // The object's code lives in the loaded library, and a member would otherwise be released
        // only when the fixture is destroyed, after the base has been torn down.
        gauge.Reset();
        ComTest::TearDown();
    }

    void CreateGauge()
    {
        void* object = nullptr;
        ASSERT_EQ(CoCreateInstance(kTestGaugeClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object), S_OK)
            << Messages();
        // CoCreateInstance hands over a reference that is already counted. Adopt takes it as it
        // is; adding another would keep the gauge, and with it the library, alive for good.
        gauge = com::Ptr<IDispatch>::Adopt(static_cast<IDispatch*>(object));
    }

    double Level()
    {
        com::ScopedVariant level;
        EXPECT_EQ(com::GetProperty(gauge.Get(), kLevelId, &level), S_OK);
        // The fallback is a number that no test expects, so a result of the wrong type also fails
        // the comparison in the caller.
        return level.vt == VT_R8 ? level.dblVal : -999;
    }

    template <class T>
    com::Ptr<T> Query()
    {
        // The pointer returned holds its own reference to the gauge. A test that wants the object
        // gone must drop it as well as the fixture's pointer.
        com::Ptr<T> result;
        EXPECT_EQ(result.QueryFrom(gauge.Get()), S_OK);
        return result;
    }

    std::string GaugePath() const { return RealPath(KVR_TEST_GAUGE_PATH); }

    com::Ptr<IDispatch> gauge;
};

TEST_F(GaugeServerTest, RegistrationWritesTheClassAndItsTypeLibrary)
{
    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK);
    std::string key = "HKEY_CLASSES_ROOT\\CLSID\\" + com::GuidToString(kTestGaugeClsid);
    struct Expected {
        std::string key;
        std::string name;
        std::string value;
    };
    // MiscStatus is stored as decimal text: 131473 is 0x20191, the value of kTestGaugeMiscStatus.
    // The toolbox bitmap has the form "path, identifier", the one ParseResourceReference takes
    // apart. Paths are expected in absolute form.
    const Expected expected[] = {
        {key, "", "Kalvorin Test Gauge"},
        {key + "\\InprocServer32", "", GaugePath()},
        {key + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {key + "\\ProgID", "", kTestGaugeProgId},
        {key + "\\MiscStatus", "", "131473"},
        {key + "\\TypeLib", "", com::GuidToString(kTestGaugeLibid)},
        {key + "\\Version", "", "1.0"},
        {key + "\\ToolboxBitmap32", "", GaugePath() + ", 1"},
        {std::string("HKEY_CLASSES_ROOT\\") + kTestGaugeProgId + "\\CLSID", "", com::GuidToString(kTestGaugeClsid)},
        {"HKEY_CLASSES_ROOT\\TypeLib\\" + com::GuidToString(kTestGaugeLibid) + "\\1.0", "", "Kalvorin test server"},
        {"HKEY_CLASSES_ROOT\\TypeLib\\" + com::GuidToString(kTestGaugeLibid) + "\\1.0\\0\\linux", "", GaugePath()},
        {"HKEY_CLASSES_ROOT\\Interface\\" + com::GuidToString(kTestGaugeDispatchIid), "", "_DTestGauge"},
    };
    for (const Expected& e : expected) {
        std::string value;
        EXPECT_EQ(registry.GetString(e.key, e.name, &value), S_OK) << e.key;
        EXPECT_EQ(value, e.value) << e.key;
    }
    EXPECT_TRUE(registry.KeyExists(key + "\\Control"));
}

TEST_F(GaugeServerTest, CreatesByProgIdAndByClassIdentifier)
{
    CLSID clsid = GUID_NULL;
    ASSERT_EQ(CLSIDFromProgID(kTestGaugeProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, kTestGaugeClsid);
    // Lookup ignores case, while the way back from the class identifier gives the spelling that
    // was registered.
    ASSERT_EQ(CLSIDFromProgID("KALVORIN.testgauge.1", &clsid), S_OK) << "ProgIDs are keys: any case";
    std::string progId;
    ASSERT_EQ(ProgIDFromCLSID(kTestGaugeClsid, &progId), S_OK);
    EXPECT_EQ(progId, kTestGaugeProgId);

    CreateGauge();
    com::Ptr<IPersistStreamInit> persist = Query<IPersistStreamInit>();
    CLSID reported = GUID_NULL;
    ASSERT_EQ(persist->GetClassID(&reported), S_OK);
    EXPECT_EQ(reported, kTestGaugeClsid);
    com::Ptr<IPersist> base;
    EXPECT_EQ(base.QueryFrom(gauge.Get()), S_OK) << "the base interface of IPersistStreamInit";
    // COM asks that a query for IUnknown give the same pointer whichever interface it starts from;
    // comparing those pointers is how a client tells whether two interfaces belong to one object.
    com::Ptr<IUnknown> first;
    com::Ptr<IUnknown> second;
    ASSERT_EQ(first.QueryFrom(gauge.Get()), S_OK);
    ASSERT_EQ(second.QueryFrom(persist.Get()), S_OK);
    EXPECT_EQ(first.Get(), second.Get()) << "one identity";
}

TEST_F(GaugeServerTest, CallsByDispatchIdAndByName)
{
    CreateGauge();
    ASSERT_EQ(com::PutProperty(gauge.Get(), kLevelId, com::MakeR8(2)), S_OK);
    // Arguments are given in declared order: (2 + 3) * 2 = 10.
    ASSERT_EQ(com::CallMethod(gauge.Get(), kAdjustId, {com::MakeR8(3), com::MakeR8(2)}), S_OK);
    EXPECT_DOUBLE_EQ(Level(), 10);

    UINT count = 0;
    ASSERT_EQ(gauge->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u) << "names are looked up in the type library";
    DISPID adjust = 0;
    DISPID ring = 0;
    ASSERT_EQ(com::GetDispatchId(gauge.Get(), "ADJUST", &adjust), S_OK);
    ASSERT_EQ(com::GetDispatchId(gauge.Get(), "ring", &ring), S_OK);
    EXPECT_EQ(adjust, kAdjustId);
    EXPECT_EQ(ring, kRingId);
    // The call leaves the string with its caller, which therefore clears it afterwards.
    VARIANT half = com::MakeBstr("0.5");
    // Neither argument has the declared type: an integer and a text are both converted to double
    // before Adjust runs, which gives (10 - 4) * 0.5 = 3.
    EXPECT_EQ(com::CallMethod(gauge.Get(), adjust, {com::MakeI4(-4), half}), S_OK);
    VariantClear(&half);
    EXPECT_DOUBLE_EQ(Level(), 3);
    com::ScopedVariant rings;
    ASSERT_EQ(com::CallMethod(gauge.Get(), ring, {com::MakeI2(2)}, &rings), S_OK);
    EXPECT_EQ(rings.vt, VT_I4);
    EXPECT_EQ(rings.lVal, 2);
}

TEST_F(GaugeServerTest, WrongCountsAndTypesAreRefused)
{
    CreateGauge();
    EXPECT_EQ(com::CallMethod(gauge.Get(), kAdjustId, {com::MakeR8(1)}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(com::CallMethod(gauge.Get(), kAdjustId, {com::MakeR8(1), com::MakeR8(1), com::MakeR8(1)}),
              DISP_E_BADPARAMCOUNT);
    VARIANT words = com::MakeBstr("a lot");
    // DISPPARAMS holds the arguments last to first, so the text at index 1 is delta, the first
    // parameter.
    VARIANT arguments[] = {com::MakeR8(1), words}; // Adjust("a lot", 1)
    DISPPARAMS params = {arguments, nullptr, 2, 0};
    // Preset to a value that is no index here, so the check below proves that Invoke wrote it. The
    // index refers to the reversed array, hence 1 for the first parameter.
    UINT argError = 9;
    EXPECT_EQ(gauge->Invoke(kAdjustId, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &argError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 1u);
    VariantClear(&words);
    // 70000 does not fit the declared 16-bit count, whose limit is 32767. It must be refused, not
    // cut down to 4464.
    EXPECT_EQ(com::CallMethod(gauge.Get(), kRingId, {com::MakeI4(70000)}), DISP_E_OVERFLOW);
    EXPECT_EQ(com::CallMethod(gauge.Get(), 99, {}), DISP_E_MEMBERNOTFOUND);
    // Adjust exists only as a method, and the kind is part of the lookup, so a property put with
    // its identifier finds no member.
    EXPECT_EQ(com::PutProperty(gauge.Get(), kAdjustId, com::MakeR8(1)), DISP_E_MEMBERNOTFOUND);
    EXPECT_DOUBLE_EQ(Level(), 0) << "nothing changed";

    // -1 is a valid SHORT and gets past the type conversion, so the refusal comes from Ring
    // itself. Its text travels in the EXCEPINFO, whose strings the caller has to free.
    VARIANT negative = com::MakeI2(-1);
    DISPPARAMS ringParams = {&negative, nullptr, 1, 0};
    EXCEPINFO info;
    EXPECT_EQ(gauge->Invoke(kRingId, IID_NULL, 0, DISPATCH_METHOD, &ringParams, nullptr, &info, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(com::Utf8FromBstr(info.bstrDescription), "Ring needs a count of 0 or more");
    com::ClearExcepInfo(&info);
}

TEST_F(GaugeServerTest, ByReferenceArgumentsAreReadThroughTheirPointer)
{
    CreateGauge();
    double factor = 3;
    SHORT delta = 2;
    // Only the type and the pointer matter; the 0 is replaced. The variable pointed to has to
    // outlive the call.
    VARIANT deltaReference = com::MakeI2(0);
    deltaReference.vt = VT_I2 | VT_BYREF;
    deltaReference.piVal = &delta;
    // The delta is read through its pointer and also widened from SHORT to double: (0 + 2) * 3 =
    // 6. The checks that follow make sure that the caller's variables are not written to.
    ASSERT_EQ(com::CallMethod(gauge.Get(), kAdjustId, {deltaReference, com::MakeR8Ref(&factor)}), S_OK);
    EXPECT_DOUBLE_EQ(Level(), 6);
    EXPECT_DOUBLE_EQ(factor, 3);
    EXPECT_EQ(delta, 2);
}

TEST_F(GaugeServerTest, EventsReachAnAdvisedSink)
{
    CreateGauge();
    com::Ptr<IConnectionPointContainer> container = Query<IConnectionPointContainer>();
    com::Ptr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(kTestGaugeEventsIid, point.Out()), S_OK);
    com::Ptr<RecordingSink> sink(new RecordingSink(kTestGaugeEventsIid));
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);
    // The running total is sent with each event, so three rings on a new gauge report 1, 2 and 3.
    ASSERT_EQ(com::CallMethod(gauge.Get(), kRingId, {com::MakeI2(3)}), S_OK);
    ASSERT_EQ(sink->calls.size(), 3u);
    for (LONG i = 0; i < 3; ++i) {
        EXPECT_EQ(sink->calls[static_cast<size_t>(i)].id, kRangId);
        EXPECT_EQ(sink->calls[static_cast<size_t>(i)].arguments, std::vector<LONG>{i + 1});
    }
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    // The gauge still rings a fourth time, but after Unadvise the sink must not hear of it, so its
    // count stays at 3.
    ASSERT_EQ(com::CallMethod(gauge.Get(), kRingId, {com::MakeI2(1)}), S_OK);
    EXPECT_EQ(sink->calls.size(), 3u);
}

TEST_F(GaugeServerTest, PropertyChangesAreNoticed)
{
    CreateGauge();
    com::Ptr<IConnectionPointContainer> container = Query<IConnectionPointContainer>();
    com::Ptr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, point.Out()), S_OK);
    com::Ptr<NoticeSink> sink(new NoticeSink());
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);
    ASSERT_EQ(com::PutProperty(gauge.Get(), kLevelId, com::MakeR8(4)), S_OK);
    // The level goes from 4 to (4 + 1) * 1 = 5. Put and method each send one notice, and both name
    // the Level property, because that is what changed.
    ASSERT_EQ(com::CallMethod(gauge.Get(), kAdjustId, {com::MakeR8(1), com::MakeR8(1)}), S_OK);
    EXPECT_EQ(sink->changed, (std::vector<DISPID>{kLevelId, kLevelId}));
    point->Unadvise(cookie);
}

TEST_F(GaugeServerTest, StoredRecordSavesAndLoads)
{
    CreateGauge();
    com::Ptr<IPersistStreamInit> persist = Query<IPersistStreamInit>();
    ASSERT_EQ(persist->InitNew(), S_OK);
    // S_FALSE is the answer for unchanged and is a success code too, so the test compares exact
    // values.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    ASSERT_EQ(com::PutProperty(gauge.Get(), kLevelId, com::MakeR8(7.25)), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ULARGE_INTEGER size = {0};
    ASSERT_EQ(persist->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, kTestGaugeRecordSize);

    com::Ptr<IStream> stream;
    ASSERT_EQ(com::CreateMemoryStream(nullptr, 0, stream.Out()), S_OK);
    ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    std::vector<uint8_t> record;
    ASSERT_EQ(com::ReadStreamContents(stream.Get(), &record), S_OK);
    ASSERT_EQ(record.size(), kTestGaugeRecordSize);
    // The version 0x00010000 is stored lowest byte first, which gives 0, 0, 1, 0. The remaining 8
    // bytes are the level.
    EXPECT_EQ((std::vector<uint8_t>(record.begin(), record.begin() + 4)), (std::vector<uint8_t>{0, 0, 1, 0}));

    // Both pointers refer to the same gauge, and both must go for it to end. The 7.25 read later
    // can then only have come from the stream.
    gauge.Reset();
    persist.Reset();
    CreateGauge();
    persist = Query<IPersistStreamInit>();
    com::Ptr<IStream> stored;
    ASSERT_EQ(com::CreateMemoryStream(record.data(), record.size(), stored.Out()), S_OK);
    ASSERT_EQ(persist->Load(stored.Get()), S_OK);
    EXPECT_DOUBLE_EQ(Level(), 7.25);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);

    // Seven bytes hold the whole version but only three bytes of the level, so the load fails
    // halfway through the record.
    std::vector<uint8_t> shortRecord(record.begin(), record.begin() + 7);
    std::vector<uint8_t> otherVersion = record;
    // Byte 2 turns the version from 0x00010000 into 0x00020000; the length stays right, so the
    // version check alone must refuse it.
    otherVersion[2] = 2;
    for (const auto& broken : {shortRecord, otherVersion}) {
        com::Ptr<IStream> bad;
        ASSERT_EQ(com::CreateMemoryStream(broken.data(), broken.size(), bad.Out()), S_OK);
        EXPECT_TRUE(FAILED(persist->Load(bad.Get())));
        EXPECT_DOUBLE_EQ(Level(), 7.25) << "a broken record changes nothing";
    }
    EXPECT_EQ(persist->Load(nullptr), E_POINTER);
}

TEST_F(GaugeServerTest, ContainerSitesAndActivatesInPlace)
{
    CreateGauge();
    com::Ptr<IOleObject> object = Query<IOleObject>();
    com::Ptr<Site> site(new Site());
    DWORD status = 0;
    ASSERT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    EXPECT_EQ(status, kTestGaugeMiscStatus);
    // The flag tells a container to set the client site before anything else, which the next step
    // does.
    EXPECT_TRUE(status & OLEMISC_SETCLIENTSITEFIRST);
    ASSERT_EQ(object->SetClientSite(site.Get()), S_OK);
    com::Ptr<IOleClientSite> answered;
    ASSERT_EQ(object->GetClientSite(answered.Out()), S_OK);
    EXPECT_EQ(answered.Get(), static_cast<IOleClientSite*>(site.Get()));
    // This reference would otherwise still be counted when the test checks at its end who holds
    // the site.
    answered.Reset();

    // HIMETRIC units are hundredths of a millimetre, 2540 to the inch. At 96 pixels to the inch,
    // 289 pixels are 7646.46 units and 313 are 8281.46; both are rounded to whole numbers.
    SIZEL extent = {com::HimetricFromPixels(289), com::HimetricFromPixels(313)};
    EXPECT_EQ(extent.cx, 7646);
    EXPECT_EQ(extent.cy, 8281);
    ASSERT_EQ(object->SetExtent(DVASPECT_CONTENT, &extent), S_OK);
    SIZEL back = {0, 0};
    ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &back), S_OK);
    EXPECT_EQ(back.cx, 7646);
    EXPECT_EQ(back.cy, 8281);

    RECT position = {80, 48, 369, 361};
    ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, site.Get(), 0, FakeWindow(), &position), S_OK);
    // The order matters: the gauge asks for permission first, then learns window and placement,
    // and announces itself only once nothing more can fail.
    EXPECT_EQ(site->calls,
              (std::vector<std::string>{"CanInPlaceActivate", "GetWindow", "GetWindowContext", "OnInPlaceActivate"}));
    com::Ptr<IOleInPlaceObject> inPlace = Query<IOleInPlaceObject>();
    HWND window = nullptr;
    ASSERT_EQ(inPlace->GetWindow(&window), S_OK);
    EXPECT_EQ(window, FakeWindow());
    EXPECT_EQ(inPlace->SetObjectRects(&position, &position), S_OK);
    EXPECT_EQ(object->DoVerb(99, site.Get(), 0, FakeWindow(), &position), OLEOBJ_E_INVALIDVERB);
    ASSERT_EQ(object->Close(OLECLOSE_NOSAVE), S_OK);
    // Close ends the activation but keeps the client site, so the container still has to take that
    // back with a null site.
    EXPECT_EQ(site->calls.back(), "OnInPlaceDeactivate");
    ASSERT_EQ(object->SetClientSite(nullptr), S_OK);
    Site* raw = site.Get();
    raw->AddRef();
    // Release answers the number of references left. The extra AddRef makes it possible to read
    // the count without giving up the test's own reference, the one that should remain.
    EXPECT_EQ(raw->Release(), 1u) << "the control let the site go";
}

TEST_F(GaugeServerTest, UnregisteredClassCannotBeCreated)
{
    ToolResult unregistered = RunProgram({KVR_REGSVR_PATH, "-u", KVR_TEST_GAUGE_PATH});
    ASSERT_EQ(unregistered.exitStatus, 0) << unregistered.output;
    EXPECT_NE(unregistered.output.find("DllUnregisterServer"), std::string::npos);
    // Starts as a pointer that is not null, so the later check shows that the failed creation
    // cleared it.
    void* object = &object;
    EXPECT_EQ(CoCreateInstance(kTestGaugeClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    EXPECT_NE(Messages().find("is not registered"), std::string::npos) << Messages();
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(kTestGaugeProgId, &clsid), CO_E_CLASSSTRING);

    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK);
    std::vector<std::string> left;
    ASSERT_EQ(registry.EnumSubkeys("HKEY_CLASSES_ROOT", &left), S_OK);
    // The top keys may stay behind, but nothing may be left below them. This also catches entries
    // that registration gains and unregistration does not remove.
    for (const std::string& root : left) {
        std::vector<std::string> below;
        registry.EnumSubkeys("HKEY_CLASSES_ROOT\\" + root, &below);
        EXPECT_TRUE(below.empty()) << root << " keeps " << below.size() << " keys";
    }

    // The second attempt finds no type library to remove, and the tool has to report that as a
    // failure instead of passing over it.
    ToolResult again = RunProgram({KVR_REGSVR_PATH, "-u", KVR_TEST_GAUGE_PATH});
    EXPECT_EQ(again.exitStatus, 1);
    EXPECT_NE(again.output.find("SELFREG_E_TYPELIB"), std::string::npos) << again.output;
}

// Three things keep the library loaded: a living object, a held class object and a server lock.
// Each is tried alone, with CoFreeUnusedLibraries called while it is held.
TEST_F(GaugeServerTest, LibraryIsUnloadedWhenNothingIsAlive)
{
    const std::string path = GaugePath();
    CreateGauge();
    ASSERT_TRUE(IsLoaded(path));
    CoFreeUnusedLibraries();
    EXPECT_TRUE(IsLoaded(path)) << "an object is alive";
    gauge.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded(path));

    void* object = nullptr;
    ASSERT_EQ(CoGetClassObject(kTestGaugeClsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &object), S_OK);
    auto factory = com::Ptr<IClassFactory>::Adopt(static_cast<IClassFactory*>(object));
    CoFreeUnusedLibraries();
    EXPECT_TRUE(IsLoaded(path)) << "a class object is held";
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    factory.Reset();
    CoFreeUnusedLibraries();
    EXPECT_TRUE(IsLoaded(path)) << "the server is locked";
    // The lock belongs to the server and not to the factory that set it, so it outlives that
    // factory and can be undone through a new one.
    ASSERT_EQ(CoGetClassObject(kTestGaugeClsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &object), S_OK);
    factory = com::Ptr<IClassFactory>::Adopt(static_cast<IClassFactory*>(object));
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    // A surplus unlock is refused; a count that went below zero would cancel a later lock.
    EXPECT_EQ(factory->LockServer(FALSE), E_UNEXPECTED) << "no lock left";
    factory.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded(path));

    CreateGauge(); // loads again
    EXPECT_DOUBLE_EQ(Level(), 0);
}

TEST_F(GaugeServerTest, ServerKeepsItsOwnModule)
{
    // Program and server library each count their own objects. A gauge counted here instead would
    // let its library be unloaded while the gauge is alive.
    long objects = com::ThisModule().Objects();
    CreateGauge();
    EXPECT_EQ(com::ThisModule().Objects(), objects) << "the gauge counts in its own module";
    void* object = nullptr;
    EXPECT_EQ(com::ClassFactory::GetClassObject(kTestGaugeClsid, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE)
        << "the gauge's class factory is not one of this program's";
}

TEST_F(GaugeServerTest, LastUninitializeFreesUnusedLibraries)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE says that COM was already initialized. The call counts all the same and needs its
    // own CoUninitialize.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CreateGauge();
    gauge.Reset();
    CoUninitialize();
    EXPECT_TRUE(IsLoaded(GaugePath())) << "one initialization is still open";
    // CoFreeUnusedLibraries is not called in this test; closing the last initialization has to
    // unload the library by itself.
    CoUninitialize();
    EXPECT_FALSE(IsLoaded(GaugePath()));
}

TEST_F(GaugeServerTest, ActivationFailuresGiveTheirCodes)
{
    // A class identifier that the gauge library does not serve. In the last case the library loads
    // and exports the entry point, and its own answer must reach the caller unchanged.
    const GUID unserved = {0x0BADC0DE, 0x0001, 0x0002, {0, 1, 2, 3, 4, 5, 6, 7}};
    struct Case {
        const char* label;
        std::string library;
        HRESULT expected;
        const char* message;
    };
    const Case cases[] = {
        {"relative library path", "tests/com/libkvr_test_gauge.so", E_ACCESSDENIED, "only absolute paths"},
        {"bare library name", "libkvr_test_gauge.so", E_ACCESSDENIED, "only absolute paths"},
        {"missing library", Directory() + "/libnothing.so", CO_E_DLLNOTFOUND, "cannot load the library"},
        {"not a library", RegistryPath(), CO_E_DLLNOTFOUND, "cannot load the library"},
        {"library without exports", KVR_TEST_NOEXPORTS_PATH, CO_E_ERRORINDLL, "does not export DllGetClassObject"},
        {"server without the class", GaugePath(), CLASS_E_CLASSNOTAVAILABLE, nullptr},
    };
    for (const Case& c : cases) {
        {
            // The inner block ends the update and destroys the registry object before the
            // activation reads the entry. Each case overwrites the path of the one before.
            com::Registry registry;
            ASSERT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
            registry.SetString("HKEY_CLASSES_ROOT\\CLSID\\" + com::GuidToString(unserved) + "\\InprocServer32", "",
                               c.library);
            ASSERT_EQ(registry.Commit(), S_OK);
        }
        ClearMessages();
        void* object = &object;
        EXPECT_EQ(CoCreateInstance(unserved, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), c.expected)
            << c.label;
        EXPECT_EQ(object, nullptr) << c.label;
        if (c.message) {
            EXPECT_NE(Messages().find(c.message), std::string::npos) << c.label << ": " << Messages();
        }
    }

    CountedUnknown outer;
    void* object = &object;
    // The gauge does not support being part of another object, so an outer unknown is refused even
    // though the class is registered.
    EXPECT_EQ(CoCreateInstance(kTestGaugeClsid, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(CoCreateInstance(kTestGaugeClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IStream, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // The class is registered only as an in-process server, so asking for a local one counts as
    // not registered.
    EXPECT_EQ(CoCreateInstance(kTestGaugeClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(kTestGaugeClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_POINTER);
    // The third parameter of CoGetClassObject is reserved and must be null.
    EXPECT_EQ(CoGetClassObject(kTestGaugeClsid, CLSCTX_ALL, &outer, IID_IUnknown, &object), E_INVALIDARG);
    CoFreeUnusedLibraries();
    // The request for IStream fails only once there is an object to ask. A reference lost on that
    // path would keep the library loaded.
    EXPECT_FALSE(IsLoaded(GaugePath())) << "failed creations leave nothing alive";
}

TEST_F(GaugeServerTest, UnsafeOrCorruptRegistryStopsActivation)
{
    std::string good = ReadRegistryFile();
    void* object = nullptr;
    // Write permission for the group is enough for refusal, though the contents are still valid.
    // Both the creation and the ProgID lookup have to notice it.
    chmod(RegistryPath().c_str(), 0660);
    EXPECT_EQ(CoCreateInstance(kTestGaugeClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), E_ACCESSDENIED);
    EXPECT_NE(Messages().find("writable by group or others"), std::string::npos) << Messages();
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(kTestGaugeProgId, &clsid), E_ACCESSDENIED);

    // The mode goes back to 0600 so that the permission check passes and the contents are reached:
    // half the file, then a name whose quote is not closed.
    WriteRegistryFile(good.substr(0, good.size() / 2) + "\n\"broken", 0600);
    ClearMessages();
    EXPECT_EQ(CoCreateInstance(kTestGaugeClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_READREGDB);
    EXPECT_NE(Messages().find("corrupt"), std::string::npos) << Messages();
    ToolResult registering = RunProgram({KVR_REGSVR_PATH, KVR_TEST_GAUGE_PATH});
    EXPECT_EQ(registering.exitStatus, 1) << registering.output;
    EXPECT_NE(registering.output.find("corrupt"), std::string::npos) << registering.output;
    // Registering reads the registry before changing it. On corrupt contents it must stop there,
    // because writing back only what could be parsed would lose the other entries.
    EXPECT_EQ(ReadRegistryFile(), good.substr(0, good.size() / 2) + "\n\"broken") << "never overwritten";
}

TEST_F(GaugeServerTest, RegistrationToolChecksItsArguments)
{
    // The tool ends with 2 for a wrong command line, 1 for a failed operation and 0 for success.
    ToolResult usage = RunProgram({KVR_REGSVR_PATH});
    EXPECT_EQ(usage.exitStatus, 2);
    EXPECT_NE(usage.output.find("usage"), std::string::npos);
    EXPECT_EQ(RunProgram({KVR_REGSVR_PATH, "-x", KVR_TEST_GAUGE_PATH}).exitStatus, 2);

    ToolResult missing = RunProgram({KVR_REGSVR_PATH, Directory() + "/libmissing.so"});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.output.find("cannot load the library"), std::string::npos) << missing.output;

    ToolResult notServer = RunProgram({KVR_REGSVR_PATH, KVR_TEST_NOEXPORTS_PATH});
    EXPECT_EQ(notServer.exitStatus, 1);
    EXPECT_NE(notServer.output.find("not a self-registering server"), std::string::npos) << notServer.output;

    std::string directory = GaugePath().substr(0, GaugePath().rfind('/'));
    std::string name = GaugePath().substr(GaugePath().rfind('/') + 1);
    // Run from the library's directory with the bare file name. The tool must store the absolute
    // path, since activation refuses a relative one.
    ToolResult relative = RunProgram({KVR_REGSVR_PATH, name}, directory);
    EXPECT_EQ(relative.exitStatus, 0) << relative.output;
    EXPECT_NE(relative.output.find("succeeded"), std::string::npos);
    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK);
    std::string registered;
    ASSERT_EQ(registry.GetString("HKEY_CLASSES_ROOT\\CLSID\\" + com::GuidToString(kTestGaugeClsid) + "\\InprocServer32",
                                 "", &registered),
              S_OK);
    EXPECT_EQ(registered, GaugePath()) << "registered with its absolute path";
}

using RegistrationToolTest = ComTest;

// Registering needs the version information's "OLESelfRegister"; the server
// without it is not asked to register.
TEST_F(RegistrationToolTest, OnlyLibrariesThatSayTheyRegisterThemselvesAreRegistered)
{
    ToolResult refused = RunProgram({KVR_REGSVR_PATH, KVR_TEST_GAUGE_UNVERSIONED_PATH});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_NE(refused.output.find("not a self-registering server"), std::string::npos) << refused.output;
    EXPECT_NE(refused.output.find("no version information"), std::string::npos) << refused.output;
    // The output must not mention the entry point either, which shows that the tool stopped at the
    // version check.
    EXPECT_EQ(refused.output.find("DllRegisterServer"), std::string::npos) << refused.output;
    EXPECT_FALSE(Exists(ClassKey(kTestGaugeClsid)));

    ToolResult registered = RunProgram({KVR_REGSVR_PATH, KVR_TEST_GAUGE_PATH});
    EXPECT_EQ(registered.exitStatus, 0) << registered.output;
    EXPECT_TRUE(Exists(ClassKey(kTestGaugeClsid)));
    // Unregistering asks for nothing.
    ToolResult unregistered = RunProgram({KVR_REGSVR_PATH, "-u", KVR_TEST_GAUGE_UNVERSIONED_PATH});
    // The library without version information is accepted here and removes the class that the
    // other one registered, so both builds serve the same class identifier.
    EXPECT_EQ(unregistered.exitStatus, 0) << unregistered.output;
    EXPECT_FALSE(Exists(ClassKey(kTestGaugeClsid)));
}

} // namespace
