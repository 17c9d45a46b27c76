/*
 * Builds the one control that the inputs share, on first use, and hands out its dispatch
 * interface, its C++ object and its default record. The scratch registry is set before the module
 * starts, and reports are quieted after it. DefaultRecord resets the shared control when first
 * called, so that call must not fall between loading an input and checking it.
 */
#include "fuzz_control.h"

#include "oracle.h"
#include "scratch_directory.h"

#include "control_module.h"
#include "demo_app.h"
#include "demo_ctrl.h"
#include "demo_ids.h"

#include <unistd.h>

IDispatch* FuzzControlDispatch()
{
    // Deliberately never released: the control would outlive the module's
    // statics at exit.
    static IDispatch* dispatch = [] {
        UseScratchRegistry();
        AfxModuleEntry();
        // The module's start routes the layer's messages to the reporter.
        QuietReports();
        IDispatch* made = nullptr;
        FUZZ_CHECK(CoCreateInstance(CLSID_demo, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                    reinterpret_cast<void**>(&made)) == S_OK,
                   "the control cannot be made");
        return made;
    }();
    return dispatch;
}

CdemoCtrl* FuzzControl()
{
    // The dynamic cast gives null if the object behind the interface is of another class.
    return dynamic_cast<CdemoCtrl*>(COleControl::FromIDispatch(FuzzControlDispatch()));
}

const std::vector<uint8_t>& DefaultRecord()
{
    static const std::vector<uint8_t> record = [] {
        com::Ptr<IPersistStreamInit> persist;
        FUZZ_CHECK(persist.QueryFrom(FuzzControlDispatch()) == S_OK && persist->InitNew() == S_OK,
                   "the control does not start afresh");
        std::vector<uint8_t> bytes;
        FUZZ_CHECK(com::SaveToBytes(persist.Get(), &bytes) == S_OK, "the control cannot save its record");
        return bytes;
    }();
    return record;
}

std::string RegisteredEntries()
{
    const std::string& path = UseScratchRegistry();
    // Removing the file first keeps entries of an earlier call out of the text returned.
    unlink(path.c_str());
    AfxModuleEntry();
    QuietReports();
    FUZZ_CHECK(DemoRegisterServer() == S_OK, "the control's server does not register");
    std::string entries = ReadWholeFile(path);
    unlink(path.c_str());
    return entries;
}
