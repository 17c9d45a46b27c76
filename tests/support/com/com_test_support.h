#ifndef KVR_TESTS_COM_COM_TEST_SUPPORT_H
#define KVR_TESTS_COM_COM_TEST_SUPPORT_H

// Shared pieces of the component layer's tests: a private registry per test,
// the layer's captured messages, running the registration tool, and small
// objects that record what is done to them.

#include "com/com.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// Each test gets a fresh directory with KALVORIN_REGISTRY pointing at
// "registry" inside it; the layer's messages are collected instead of printed.
class ComTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& Directory() const { return directory; }
    std::string RegistryPath() const { return directory + "/registry"; }
    void WriteRegistryFile(const std::string& text, mode_t mode = 0600) const;
    std::string ReadRegistryFile() const;
    // A string value of the registry, or "<missing>".
    std::string Value(const std::string& key, const std::string& name = "") const;
    bool Exists(const std::string& key) const;
    static std::string ClassKey(const CLSID& clsid);
    // The messages the layer reported, joined by newlines.
    static std::string Messages();
    static void ClearMessages();

private:
    std::string directory;
};

// The text of a BSTR, which is freed.
std::string TakeText(BSTR text);

// The standard OLE library that type libraries import, stdole 2.0.
constexpr GUID kStandardOleLibid = {0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct ToolResult {
    int exitStatus;
    std::string output; // standard output and error together
};

// Runs the program with the arguments in this process's environment, in the
// working directory given (or this process's).
ToolResult RunProgram(const std::vector<std::string>& arguments, const std::string& directory = "");

// The exit status of a program that had to be killed.
constexpr int kTimedOut = -2;

// Runs the program as RunProgram does, but with KALVORIN_CONSOLE unset, so
// that a report would open a dialog on the display; kills it (kTimedOut)
// when it has not ended after limit.
ToolResult RunProgramWithDialogs(const std::vector<std::string>& arguments, std::chrono::milliseconds limit);

// An object that only counts references and never deletes itself.
class CountedUnknown : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    ULONG references = 1;
};

// A sink of property-change notices that answers OnRequestEdit with allow.
class NoticeSink : public com::Object<IPropertyNotifySink> {
public:
    HRESULT OnChanged(DISPID id) override;
    HRESULT OnRequestEdit(DISPID id) override;

    std::vector<DISPID> changed;
    std::vector<DISPID> requested;
    HRESULT allow = S_OK;
};

// A sink of an outgoing dispinterface that records each call's DISPID and
// its arguments converted to LONG (first to last).
class RecordingSink : public com::Object<IDispatch> {
public:
    explicit RecordingSink(const IID& events) : events(events) {}

    struct Call {
        DISPID id;
        std::vector<LONG> arguments;
    };

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, const OLECHAR* const*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argError) override;

    std::vector<Call> calls;

protected:
    void* QueryExtraInterface(REFIID iid) override;

private:
    IID events;
};

#endif
