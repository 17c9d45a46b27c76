/*
 * Plays the host's side of the control protocol: a form creates, drives and releases a recording
 * control, and the tests compare the calls that control logged with the expected sequence. Each
 * test gets a temporary directory with its own registry, loads the recording library and registers
 * it there before the form looks the class up. The log lives in the library and is emptied
 * whenever it is read, so a test reads it once to discard the creation calls and again for those
 * it is about. Other cases check the error texts for failed calls and failed creation, and how the
 * form's counter widens.
 */
#include "control_ids.h"
#include "form_variant.h"
#include "host_messages.h"
#include "tamsel_form.h"

#include "com/activation.h"
#include "com/error.h"
#include "com/registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ServerCall = HRESULT (*)();

// Each test registers the recording stand-in for the control in a registry
// of its own.
class HostProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kalvorin-host-XXXXXX";
        // mkdtemp replaces the Xs in place, which is why the pattern is a writable array and not a
        // pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        // Has to be set before the library registers itself below, or the entries would go to a
        // registry outside this test's directory.
        setenv("KALVORIN_REGISTRY", (directory + "/registry").c_str(), 1);
        com::SetErrorHandler([](const char*) {});
        // The test holds a handle of its own next to the one the form gets through the registry,
        // so it can reach the recorder's exports even when no control exists.
        library = dlopen(KVR_RECORDING_DEMO_PATH, RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        ASSERT_EQ(Export<ServerCall>("DllRegisterServer")(), S_OK);
        Export<void (*)()>("RecordingDemoClear")();
    }

    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp has failed, and one test closes the
        // library itself, so the handle may be null here.
        if (library)
            dlclose(library);
        CoFreeUnusedLibraries();
        com::SetErrorHandler(nullptr);
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed removal cannot fail the
        // test.
        std::filesystem::remove_all(directory, ignored);
    }

    template <typename F>
    F Export(const char* name)
    {
        // The result is called straight away, so the name must be one the library exports and F
        // must match its real signature.
        return reinterpret_cast<F>(dlsym(library, name));
    }

    std::vector<std::string> Calls()
    {
        std::vector<std::string> lines;
        // The stream takes a copy of the text, so clearing the log before returning does not touch
        // the lines.
        std::istringstream in(Export<const char* (*)()>("RecordingDemoCalls")());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        Export<void (*)()>("RecordingDemoClear")();
        return lines;
    }

    static std::string SetRollPitch(double roll, double pitch)
    {
        std::ostringstream out;
        // Expected and recorded lines are compared as text, so the digits here have to match the
        // recorder's formatting.
        out.precision(12);
        out << "Invoke 9 flags 1 [R8 " << roll << ", R8|BYREF " << pitch << "]";
        return out.str();
    }

    std::string directory;
    void* library = nullptr;
};

} // namespace

TEST_F(HostProtocolTest, SitingHandsOverTheStoredRecord)
{
    TamselForm form;
    ASSERT_EQ(form.CreateControl(), S_OK);
    // The order is part of the check: the site comes first, then the stored state, then the size,
    // and the control is activated only when it has all of them.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "SetClientSite",
                           "Load 00 00 01 00 de 1d 00 00 59 20 00 00 00 00 00 00 01 01 01 01",
                           "SetExtent 7646x8281",
                           "DoVerb -5 parent 80,48,369,361",
                       }));
}

TEST_F(HostProtocolTest, EachTickCallsCalculateThenSetADIRollPitch)
{
    TamselForm form;
    ASSERT_EQ(form.CreateControl(), S_OK);
    // Throws away the calls made by creation, so the list compared below holds those of the ticks
    // alone.
    Calls();
    form.Load();
    EXPECT_EQ(form.TickCount().vt, VT_I2);
    std::vector<std::string> expected;
    for (int tick = 1; tick <= 3; ++tick) {
        ASSERT_EQ(form.Tick(), S_OK);
        // The tick number goes straight into the angles: tick 1 gives sin(0.015) * 200 + 180,
        // about 183. Roll swings between -20 and 380, pitch between -30 and 30.
        double roll = std::sin(tick * 0.015) * 200 + 180;
        double pitch = std::sin(tick * 0.035) * 30;
        EXPECT_DOUBLE_EQ(form.RollAngle(), roll);
        EXPECT_DOUBLE_EQ(form.PitchAngle(), pitch);
        expected.push_back("Invoke 6 flags 1 [R8 50]");
        expected.push_back(SetRollPitch(roll, pitch));
    }
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(form.TickCount().vt, VT_I2);
    // The counter starts at 1 and is raised after use, so three ticks leave it at 4, still a
    // 16-bit value.
    EXPECT_EQ(form.TickCount().iVal, 4);
    EXPECT_NEAR(std::sin(0.015) * 200 + 180, 183.0, 0.01);
}

TEST_F(HostProtocolTest, ADoubleClickShowsThePropertiesOnce)
{
    TamselForm form;
    ASSERT_EQ(form.CreateControl(), S_OK);
    Calls();
    ASSERT_TRUE(Export<bool (*)()>("RecordingDemoFireDblClick")());
    // The event travels from the control to the form, and the log shows the form's answer: a
    // single call without arguments. A sink connected twice would log two.
    EXPECT_EQ(Calls(), std::vector<std::string>{"Invoke 10 flags 1 []"});
}

TEST_F(HostProtocolTest, ReleasingTheControlLetsItsLibraryGo)
{
    {
        TamselForm form;
        ASSERT_EQ(form.CreateControl(), S_OK);
        Calls();
    }
    // The inner scope has destroyed the form. "Destroyed" is logged only if it gave up its last
    // reference, and the site must be taken away before that.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Close", "SetClientSite null", "Destroyed"}));
    dlclose(library);
    // Keeps TearDown from closing the same handle twice.
    library = nullptr;
    CoFreeUnusedLibraries();
    // RTLD_NOLOAD finds a library only if it is still in memory, so null shows that nobody holds
    // it any more.
    EXPECT_EQ(dlopen(KVR_RECORDING_DEMO_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(HostProtocolTest, AFailingCallNamesItself)
{
    TamselForm form;
    ASSERT_EQ(form.CreateControl(), S_OK);
    form.Load();
    Export<void (*)(DISPID)>("RecordingDemoFailOn")(DISPID_SetADIRollPitch);
    EXPECT_EQ(form.Tick(), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(form.FailedCall(), "SetADIRollPitch");
    // The failure ends the tick before the counter is raised, so it still reads 1.
    EXPECT_EQ(form.TickCount().iVal, 1);
    std::string text = RuntimeErrorText(DISP_E_MEMBERNOTFOUND, form.FailedCall());
    EXPECT_NE(text.find("SetADIRollPitch"), std::string::npos);
    EXPECT_NE(text.find("DISP_E_MEMBERNOTFOUND"), std::string::npos);
}

TEST_F(HostProtocolTest, AnUnregisteredControlTellsHowToRegisterIt)
{
    ASSERT_EQ(Export<ServerCall>("DllUnregisterServer")(), S_OK);
    TamselForm form;
    HRESULT hr = form.CreateControl();
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
    std::string text = CreationErrorText(hr);
    EXPECT_NE(text.find("kvr-regsvr"), std::string::npos);
    EXPECT_NE(text.find(directory + "/registry"), std::string::npos);
}

TEST_F(HostProtocolTest, ALibraryThatCannotBeLoadedIsNamedWithTheReason)
{
    const std::string notALibrary = directory + "/notes.so";
    // The file can be opened but is no library. Its 200 characters are more than an ELF header
    // takes, so the loader complains about the header and not about a file that is too short.
    std::ofstream(notALibrary) << std::string(200, '#') << "\nnot a library\n";
    struct Case {
        std::string library;
        std::string reason;
    };
    for (const Case& c :
         {Case{directory + "/libgone.so", "No such file or directory"}, Case{notALibrary, "invalid ELF header"}}) {
        SCOPED_TRACE(c.library);
        {
            // The inner scope closes the registry after the commit, before the form reads it.
            com::Registry registry;
            ASSERT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
            ASSERT_EQ(
                registry.SetString("HKEY_CLASSES_ROOT\\CLSID\\" + com::GuidToString(CLSID_demo) + "\\InprocServer32",
                                   "", c.library),
                S_OK);
            ASSERT_EQ(registry.Commit(), S_OK);
        }
        TamselForm form;
        HRESULT hr = form.CreateControl();
        EXPECT_EQ(hr, CO_E_DLLNOTFOUND);
        std::string text = CreationErrorText(hr);
        EXPECT_NE(text.find("cannot be loaded"), std::string::npos) << text;
        EXPECT_NE(text.find(c.library), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // The class is registered here, so advice to register it would send the user the wrong
        // way.
        EXPECT_EQ(text.find("not registered"), std::string::npos) << text;
    }
}

TEST(FormVariantTest, TheCounterWidensInsteadOfOverflowing)
{
    VARIANT counter = com::MakeI2(32766);
    VariantAddOne(counter);
    EXPECT_EQ(counter.vt, VT_I2);
    EXPECT_EQ(counter.iVal, 32767);
    VariantAddOne(counter);
    EXPECT_EQ(counter.vt, VT_I4);
    EXPECT_EQ(counter.lVal, 32768);
    // Jumps to the next limit: one more than the largest 32-bit integer no longer fits, so the
    // counter goes on as a double, which holds 2147483648 exactly.
    counter = com::MakeI4(INT32_MAX);
    VariantAddOne(counter);
    EXPECT_EQ(counter.vt, VT_R8);
    EXPECT_DOUBLE_EQ(VariantToDouble(counter), 2147483648.0);
}
