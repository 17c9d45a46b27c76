/*
 * Checks the control's library as a COM server, from registration to unloading. Some tests run the
 * registration tool on it and read the registry back, others open the library and call its four
 * exports directly, and two read its bitmap and version resources. Failing registrations are
 * judged by result code, exit status and printed text together. Tests that expect keys register
 * them first, and objects must be released before the server can report that it may unload.
 */
#include "com_test_support.h"
#include "demo_ids.h"

#include "com/bitmap_resource.h"
#include "com/version_info.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace {

// Registry values are compared with the resolved path, so links or relative parts in the
// configured path don't matter. If the path can't be resolved, it is used as it stands.
std::string DemoPath()
{
    char resolved[PATH_MAX];
    return realpath(KVR_DEMO_PATH, resolved) ? std::string(resolved) : std::string(KVR_DEMO_PATH);
}

// RTLD_NOLOAD yields a handle only when the library is already in the process, so asking doesn't
// load it. A handle obtained this way still counts as a reference and has to be closed, or the
// question itself would keep the library loaded.
bool Loaded()
{
    void* handle = dlopen(KVR_DEMO_PATH, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

using DemoServerTest = ComTest;

// The server's exports, called directly.
class Exports {
public:
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call. After a failed
    // open the function pointers keep their null defaults and Valid() is false, so tests assert
    // Valid() before calling anything.
    Exports() : handle(dlopen(KVR_DEMO_PATH, RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle)
            return;
        registerServer = reinterpret_cast<com::DllRegisterServerFunction>(dlsym(handle, "DllRegisterServer"));
        unregisterServer = reinterpret_cast<com::DllRegisterServerFunction>(dlsym(handle, "DllUnregisterServer"));
        getClassObject = reinterpret_cast<com::DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
        canUnloadNow = reinterpret_cast<com::DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    }
    // The function pointers are dead once the handle is closed, and so is any interface whose code
    // lives in the library. Such interfaces must be released before this object goes.
    ~Exports()
    {
        if (handle)
            dlclose(handle);
    }
    // A copy would close the same handle a second time.
    Exports(const Exports&) = delete;
    Exports& operator=(const Exports&) = delete;

    bool Valid() const { return registerServer && unregisterServer && getClassObject && canUnloadNow; }

    void* handle;
    com::DllRegisterServerFunction registerServer = nullptr;
    com::DllRegisterServerFunction unregisterServer = nullptr;
    com::DllGetClassObjectFunction getClassObject = nullptr;
    com::DllCanUnloadNowFunction canUnloadNow = nullptr;
};

TEST_F(DemoServerTest, TheToolRegistersTheServerAndContainersCreateTheControl)
{
    // Everything below depends on the keys written by this run, so a failure ends the test here
    // with the tool's output.
    ToolResult registered = RunProgram({KVR_REGSVR_PATH, KVR_DEMO_PATH});
    ASSERT_EQ(registered.exitStatus, 0) << registered.output;

    std::string control = ClassKey(CLSID_demo);
    EXPECT_EQ(Value(control), "demo Control");
    EXPECT_EQ(Value(control + "\\InprocServer32"), DemoPath());
    EXPECT_EQ(Value(control + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Value(control + "\\ProgID"), "DEMO.demoCtrl.1");
    EXPECT_TRUE(Exists(control + "\\Control"));
    // Decimal text of 0x20191, the status the live object reports further down; the two have to
    // change together.
    EXPECT_EQ(Value(control + "\\MiscStatus"), "131473");
    EXPECT_EQ(Value(control + "\\TypeLib"), "{3C92947E-35BB-4C5F-BB36-02460A646EE3}");
    EXPECT_EQ(Value(control + "\\Version"), "1.0");
    EXPECT_EQ(Value(control + "\\ToolboxBitmap32"), DemoPath() + ", 1");
    EXPECT_EQ(Value("HKEY_CLASSES_ROOT\\DEMO.demoCtrl.1\\CLSID"), com::GuidToString(CLSID_demo));
    EXPECT_EQ(Value(ClassKey(CLSID_demoPropPage)), "demo Property Page");
    EXPECT_EQ(Value(ClassKey(CLSID_demoPropPage) + "\\InprocServer32"), DemoPath());
    // The Control key marks the control's class alone; the property page is a plain in-process
    // class.
    EXPECT_FALSE(Exists(ClassKey(CLSID_demoPropPage) + "\\Control"));
    EXPECT_EQ(Value(ClassKey(CLSID_MyProperty)), "My Page 2");
    EXPECT_EQ(Value("HKEY_CLASSES_ROOT\\DEMO.demoPropPage.1\\CLSID"), com::GuidToString(CLSID_demoPropPage));
    EXPECT_EQ(Value("HKEY_CLASSES_ROOT\\demo.CMyProperty\\CLSID"), com::GuidToString(CLSID_MyProperty));
    std::string library = "HKEY_CLASSES_ROOT\\TypeLib\\{3C92947E-35BB-4C5F-BB36-02460A646EE3}\\1.0";
    EXPECT_EQ(Value(library), "demo ActiveX Control module");
    EXPECT_EQ(Value(library + "\\0\\linux"), DemoPath());
    EXPECT_TRUE(Exists("HKEY_CLASSES_ROOT\\Interface\\" + com::GuidToString(DIID__Ddemo)));

    // By ProgID and by class identifier.
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID("DEMO.demoCtrl.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_demo);
    // Both property pages must be creatable by themselves, without a control.
    for (const CLSID& page : {CLSID_demoPropPage, CLSID_MyProperty}) {
        com::Ptr<IUnknown> made;
        EXPECT_EQ(
            CoCreateInstance(page, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(made.Out())),
            S_OK);
    }
    {
        // The block ends the life of every interface pointer taken in it. One left over would keep
        // the server in use and make the unload check below fail.
        com::Ptr<IDispatch> dispatch;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(dispatch.Out())),
                  S_OK);
        // Passed by reference below, so the variable has to outlive the call. It shows that the
        // method takes a pointer to a double as well as a plain one.
        double pitch = 1.05;
        EXPECT_EQ(com::CallMethod(dispatch.Get(), dispidCalculate, {com::MakeR8(50.0)}), S_OK);
        EXPECT_EQ(com::CallMethod(dispatch.Get(), dispidSetADIRollPitch, {com::MakeR8(183.0), com::MakeR8Ref(&pitch)}),
                  S_OK);
        // The registered type library describes the dispatch interface; its
        // name lookup finds the flag methods.
        com::Ptr<ITypeInfo> info;
        ASSERT_EQ(dispatch->GetTypeInfo(0, 0x0409, info.Out()), S_OK);
        TYPEATTR attributes;
        ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
        EXPECT_EQ(attributes.guid, DIID__Ddemo);
        std::u16string flag = u"Flag1visable";
        // The array borrows the string's buffer, so the string must stay alive and unchanged until
        // the lookup is done.
        const OLECHAR* names[] = {flag.c_str()};
        MEMBERID id = 0;
        ASSERT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
        EXPECT_EQ(id, dispidFlag1visable);
        com::Ptr<IOleObject> object;
        ASSERT_EQ(object.QueryFrom(dispatch.Get()), S_OK);
        DWORD status = 0;
        EXPECT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
        EXPECT_EQ(status, 0x20191u);
    }
    // Released, the server unloads.
    CoFreeUnusedLibraries();
    // Depends on the block above having released everything and on the call just made, which
    // unloads only servers that agree to it.
    EXPECT_FALSE(Loaded());

    ToolResult unregistered = RunProgram({KVR_REGSVR_PATH, "-u", KVR_DEMO_PATH});
    ASSERT_EQ(unregistered.exitStatus, 0) << unregistered.output;
    EXPECT_FALSE(Exists(control));
    EXPECT_FALSE(Exists("HKEY_CLASSES_ROOT\\DEMO.demoCtrl.1"));
    EXPECT_FALSE(Exists("HKEY_CLASSES_ROOT\\demo.CMyProperty"));
    EXPECT_FALSE(Exists("HKEY_CLASSES_ROOT\\TypeLib\\{3C92947E-35BB-4C5F-BB36-02460A646EE3}"));
    com::Ptr<IDispatch> none;
    // With the keys gone, both routes to the control must fail: creation by class identifier here
    // and the ProgID lookup after it.
    EXPECT_EQ(CoCreateInstance(CLSID_demo, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(none.Out())),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CLSIDFromProgID("DEMO.demoCtrl.1", &clsid), CO_E_CLASSSTRING);
}

TEST_F(DemoServerTest, TheExportsAnswerTheirResults)
{
    Exports server;
    ASSERT_TRUE(server.Valid()) << dlerror();
    EXPECT_EQ(server.registerServer(), S_OK);
    EXPECT_EQ(server.registerServer(), S_OK) << "registering again replaces the keys";
    EXPECT_EQ(server.unregisterServer(), S_OK);
    // Without the type library, unregistration says so and still removes
    // the classes.
    ASSERT_EQ(server.registerServer(), S_OK);
    // Takes the type library's entry away behind the server's back, so that the server's own
    // attempt to remove it fails.
    ASSERT_EQ(UnRegisterTypeLib(LIBID_KALVORINACTIVEXLib, 1, 0, 0), S_OK);
    EXPECT_EQ(server.unregisterServer(), static_cast<HRESULT>(0x80040200));
    EXPECT_FALSE(Exists(ClassKey(CLSID_demo)));
    EXPECT_FALSE(Exists(ClassKey(CLSID_MyProperty)));

    void* object = nullptr;
    // A type library's identifier names no class, so it serves as an identifier the server has to
    // turn down.
    EXPECT_EQ(server.getClassObject(LIBID_KALVORINACTIVEXLib, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    // Declared after the exports and therefore destroyed before them, which matters if an
    // assertion leaves the test early: the release still runs while the library is open.
    com::Ptr<IClassFactory> factory;
    ASSERT_EQ(server.getClassObject(CLSID_demo, IID_IClassFactory, reinterpret_cast<void**>(factory.Out())), S_OK);
    // The class factory alone is enough to hold the server; no control has been created. Releasing
    // it turns the answer from S_FALSE to S_OK.
    EXPECT_EQ(server.canUnloadNow(), S_FALSE);
    factory.Reset();
    EXPECT_EQ(server.canUnloadNow(), S_OK);
}

TEST_F(DemoServerTest, ARegistryThatCannotBeWrittenFailsAtTheTypeLibrary)
{
    // The content is a valid empty registry, so only the mode stands in the way; the same text
    // with mode 0600 is accepted in a later test.
    WriteRegistryFile("Kalvorin registry 1\n", 0666);
    std::string before = ReadRegistryFile();
    Exports server;
    ASSERT_TRUE(server.Valid()) << dlerror();
    EXPECT_EQ(server.registerServer(), static_cast<HRESULT>(0x80040200));
    // An unchanged file shows that the failure came before any key was written, not halfway
    // through the classes.
    EXPECT_EQ(ReadRegistryFile(), before);
}

// As a container's toolbox finds it: through the registered reference.
TEST_F(DemoServerTest, TheToolboxBitmapIsAResourceOfTheLibrary)
{
    ToolResult registered = RunProgram({KVR_REGSVR_PATH, KVR_DEMO_PATH});
    ASSERT_EQ(registered.exitStatus, 0) << registered.output;
    // The value has the form path, comma, resource number, and it goes to the loader exactly as
    // registered.
    const std::string reference = Value(ClassKey(CLSID_demo) + "\\ToolboxBitmap32");
    com::Bitmap bitmap;
    ASSERT_EQ(com::LoadBitmapResource(reference, &bitmap), S_OK) << Messages();
    EXPECT_EQ(bitmap.width, 16);
    EXPECT_EQ(bitmap.height, 15);
    EXPECT_EQ(bitmap.bitsPerPixel, 4);
    EXPECT_EQ(bitmap.palette.size(), 16u);
    // Gathers the distinct colours of the picture. The linear search is cheap, as 240 pixels share
    // a palette of 16.
    std::vector<com::BitmapColour> colours;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if (std::find(colours.begin(), colours.end(), bitmap.At(x, y)) == colours.end())
                colours.push_back(bitmap.At(x, y));
    EXPECT_GE(colours.size(), 4u) << "the picture is blank";
    // Compares a corner with the centre of the 16 x 15 picture, which catches a drawing that
    // touches only the border.
    EXPECT_FALSE(bitmap.At(0, 0) == bitmap.At(8, 7)) << "nothing drawn in the middle";
    EXPECT_FALSE(Loaded()) << "read as data, not loaded";
}

TEST_F(DemoServerTest, TheVersionInformationSaysTheLibraryRegistersItself)
{
    com::VersionInfo version;
    ASSERT_EQ(com::GetFileVersionInfo(DemoPath(), &version), S_OK) << Messages();
    const WORD expectedVersion[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(version.fileVersion[i], expectedVersion[i]);
        EXPECT_EQ(version.productVersion[i], expectedVersion[i]);
    }
    ASSERT_EQ(version.translations.size(), 1u);
    EXPECT_EQ(version.translations[0].language, 0x0409);
    EXPECT_EQ(version.translations[0].codePage, 1200);
    const std::pair<const char*, const char*> strings[] = {
        {"FileDescription", "demo ActiveX Control Module"},
        {"ProductName", "demo ActiveX Control Module"},
        {"FileVersion", "1, 0, 0, 1"},
        {"ProductVersion", "1, 0, 0, 1"},
        {"InternalName", "demo"},
        {"OriginalFilename", "demo.OCX"},
        {"OLESelfRegister", ""},
    };
    for (const auto& [name, value] : strings) {
        const std::string* found = version.Find(name);
        // Stops at a missing name, because the pointer is dereferenced next.
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(*found, value) << name;
    }
}

TEST_F(DemoServerTest, RegistrationFailuresReportNothingButTheirCode)
{
    // Nothing has been registered in this test, so there is no type library to remove and the tool
    // has to fail.
    ToolResult unregistered = RunProgram({KVR_REGSVR_PATH, "-u", KVR_DEMO_PATH});
    EXPECT_EQ(unregistered.exitStatus, 1);
    EXPECT_NE(unregistered.output.find("SELFREG_E_TYPELIB"), std::string::npos) << unregistered.output;
    // The tool prints "Error:" ahead of a message raised by the server, as the alerting server's
    // test shows. Its absence means the server raised none.
    EXPECT_EQ(unregistered.output.find("Error:"), std::string::npos) << unregistered.output;

    WriteRegistryFile("Kalvorin registry 1\n", 0666);
    ToolResult registered = RunProgram({KVR_REGSVR_PATH, KVR_DEMO_PATH});
    EXPECT_EQ(registered.exitStatus, 1);
    EXPECT_NE(registered.output.find("SELFREG_E_TYPELIB"), std::string::npos) << registered.output;
    EXPECT_EQ(registered.output.find("Error:"), std::string::npos) << registered.output;
}

// The exports answer a code alone; the tool adds what is wrong with the
// registry file when that is why they failed.
TEST_F(DemoServerTest, TheToolSaysWhatIsWrongWithTheRegistryFile)
{
    struct Case {
        const char* content;
        int mode;
        const char* said; // empty: the file is sound and nothing more is said
    };
    const Case cases[] = {
        {"not a registry\n", 0600, "is corrupt at line 1"},
        {"Kalvorin registry 1\n", 0666, "refusing to use it"},
        {"Kalvorin registry 1\n", 0600, ""},
    };
    for (const Case& c : cases) {
        // Written once for each case, not for each command, so the unregistering run sees what the
        // registering run left.
        WriteRegistryFile(c.content, c.mode);
        // The order matters for the sound file: unregistering succeeds only because registering
        // came first.
        for (bool registering : {true, false}) {
            std::vector<std::string> command{KVR_REGSVR_PATH, KVR_DEMO_PATH};
            // The switch goes between the program and the library, giving the tool's path, -u,
            // then the library's path.
            if (!registering)
                command.insert(command.begin() + 1, "-u");
            const ToolResult result = RunProgram(command);
            // The mode appears in decimal in a failure message: 0600 as 384 and 0666 as 438.
            const std::string shown = std::string(c.content) + " " + std::to_string(c.mode) + ": " + result.output;
            if (!*c.said) {
                EXPECT_EQ(result.exitStatus, 0) << shown;
                EXPECT_EQ(result.output.find("registry file"), std::string::npos) << shown;
                continue;
            }
            EXPECT_EQ(result.exitStatus, 1) << shown;
            EXPECT_NE(result.output.find("SELFREG_E_TYPELIB"), std::string::npos) << shown;
            EXPECT_NE(result.output.find(std::string("kvr-regsvr: registry ")), std::string::npos) << shown;
            EXPECT_NE(result.output.find(c.said), std::string::npos) << shown;
            EXPECT_EQ(result.output.find("Error:"), std::string::npos) << shown;
        }
    }
}

// With a display and without console output a report would wait on its
// alert; the tool must end all the same.
TEST_F(DemoServerTest, TheToolNeverWaitsOnADialog)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no display";
    using namespace std::chrono_literals;
    // Fails for want of a registered type library, which is a case where a dialog might be raised.
    ToolResult unregistered = RunProgramWithDialogs({KVR_REGSVR_PATH, "-u", KVR_DEMO_PATH}, 20s);
    EXPECT_EQ(unregistered.exitStatus, 1) << unregistered.output;
    EXPECT_NE(unregistered.output.find("SELFREG_E_TYPELIB"), std::string::npos) << unregistered.output;

    // This server does raise a message when it refuses. The text has to arrive in the output,
    // followed by the class error code, instead of waiting for someone to close an alert.
    ToolResult alerting = RunProgramWithDialogs({KVR_REGSVR_PATH, KVR_ALERTING_SERVER_PATH}, 20s);
    EXPECT_EQ(alerting.exitStatus, 1) << alerting.output;
    EXPECT_NE(alerting.output.find("Error: the alerting test server refuses to register"), std::string::npos)
        << alerting.output;
    EXPECT_NE(alerting.output.find("SELFREG_E_CLASS"), std::string::npos) << alerting.output;
}

} // namespace
