#ifndef KVR_OLECONTROL_AFX_REGISTRATION_H
#define KVR_OLECONTROL_AFX_REGISTRATION_H

// Registration of a control server's type library and classes in the
// component layer's registry, for the server binary the module belongs to
// (its absolute path, as found by the layer). Each answers TRUE on success;
// failures of the registry are reported by the layer.

#include "afx_types.h"

#include "com/guid.h"

// Registration flags of the class helpers.
constexpr int afxRegInsertable = 0x1;
constexpr int afxRegApartmentThreading = 0x2;

// The module's own type library (its ModuleResources text), which must
// carry the identifier libid.
BOOL AfxOleRegisterTypeLib(HINSTANCE instance, REFGUID libid, const char* fileName = nullptr,
                           const char* helpDirectory = nullptr);
BOOL AfxOleUnregisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid = 0);

// A control class: the CLSID keys with InprocServer32, ThreadingModel,
// ProgID, Control, MiscStatus, TypeLib, Version and ToolboxBitmap32, and the
// ProgID keys. The type name is string typeNameId of the module.
BOOL AfxOleRegisterControlClass(HINSTANCE instance, REFCLSID clsid, const char* progId, UINT typeNameId, UINT bitmapId,
                                int flags, DWORD miscStatus, REFGUID libid, WORD major, WORD minor);
// A property page class; with a ProgID its keys are written too.
BOOL AfxOleRegisterPropertyPageClass(HINSTANCE instance, REFCLSID clsid, UINT typeNameId,
                                     int flags = afxRegApartmentThreading, const char* progId = nullptr);
// Removes a class, and its ProgID's keys when they name it.
BOOL AfxOleUnregisterClass(REFCLSID clsid, const char* progId);

#endif
