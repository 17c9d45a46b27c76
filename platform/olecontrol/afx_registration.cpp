/*
 * Collects a class's identifiers, strings and flags into a com::ClassInfo and passes it to the
 * component layer, which adds or removes the registry entries. A type library is first built from
 * the module's text, so that its identifier can be checked before it is registered. Result codes
 * are reduced to TRUE or FALSE for the caller.
 */
#include "afx_registration.h"

#include "control_module.h"

#include "com/error.h"
#include "com/ptr.h"
#include "com/registration.h"
#include "com/server_module.h"
#include "com/type_library.h"

namespace {

// Looks at one bit only: flags 0x3 give "Apartment", 0x1 gives "Single".
const char* ThreadingModel(int flags)
{
    return (flags & afxRegApartmentThreading) ? "Apartment" : "Single";
}

BOOL RegisterClass(const com::ClassInfo& info)
{
    return SUCCEEDED(com::RegisterInprocClass(info, com::ThisModulePath()));
}

// A null instance or an unknown identifier gives an empty name, and registration still goes ahead.
std::string TypeName(HINSTANCE instance, UINT typeNameId)
{
    return instance ? instance->LoadString(typeNameId) : std::string();
}

} // namespace

BOOL AfxOleRegisterTypeLib(HINSTANCE instance, REFGUID libid, const char*, const char*)
{
    const char* text = instance ? instance->TypeLibText() : nullptr;
    if (!text) {
        com::Fail(TYPE_E_CANTLOADLIBRARY, "the module carries no type library");
        return FALSE;
    }
    com::Ptr<ITypeLib> library;
    TLIBATTR attributes;
    // The order matters: library is only dereferenced once the load has succeeded.
    if (FAILED(com::LoadTypeLibFromText(text, library.Out())) || FAILED(library->GetLibAttr(&attributes)))
        return FALSE;
    // Compared before registering, so a mismatch leaves the registry untouched.
    if (attributes.guid != libid) {
        com::Fail(TYPE_E_CANTLOADLIBRARY, "the module's type library is %s, not %s",
                  com::GuidToString(attributes.guid).c_str(), com::GuidToString(libid).c_str());
        return FALSE;
    }
    std::string path = com::ThisModulePath();
    return SUCCEEDED(RegisterTypeLib(library.Get(), path.c_str()));
}

BOOL AfxOleUnregisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid)
{
    return SUCCEEDED(UnRegisterTypeLib(libid, major, minor, lcid));
}

BOOL AfxOleRegisterControlClass(HINSTANCE instance, REFCLSID clsid, const char* progId, UINT typeNameId, UINT bitmapId,
                                int flags, DWORD miscStatus, REFGUID libid, WORD major, WORD minor)
{
    com::ClassInfo info;
    info.clsid = clsid;
    info.progId = progId ? progId : "";
    info.typeName = TypeName(instance, typeNameId);
    info.threadingModel = ThreadingModel(flags);
    info.control = true;
    info.miscStatus = miscStatus;
    info.typeLib = libid;
    info.typeLibMajor = major;
    info.typeLibMinor = minor;
    info.toolboxBitmap = static_cast<int>(bitmapId);
    return RegisterClass(info);
}

BOOL AfxOleRegisterPropertyPageClass(HINSTANCE instance, REFCLSID clsid, UINT typeNameId, int flags, const char* progId)
{
    // The control, MiscStatus, type library and bitmap fields keep their ClassInfo defaults.
    com::ClassInfo info;
    info.clsid = clsid;
    info.progId = progId ? progId : "";
    info.typeName = TypeName(instance, typeNameId);
    info.threadingModel = ThreadingModel(flags);
    return RegisterClass(info);
}

BOOL AfxOleUnregisterClass(REFCLSID clsid, const char* progId)
{
    // Removal needs no more than the two identifiers; a null progId becomes "".
    com::ClassInfo info;
    info.clsid = clsid;
    info.progId = progId ? progId : "";
    return SUCCEEDED(com::UnregisterInprocClass(info));
}
