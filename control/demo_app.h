#ifndef KVR_DEMO_APP_H
#define KVR_DEMO_APP_H

// The module of the demo server, and the bodies of its registration
// exports.

#include "control_module.h"

#include "com/hresult.h"

class CdemoApp : public COleControlModule {
public:
    CdemoApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
};

// Both report nothing but their result code.
// The type library first, then every class. S_OK; SELFREG_E_TYPELIB when
// the type library cannot be registered (no class is touched);
// SELFREG_E_CLASS when a class cannot, and then nothing stays registered.
HRESULT DemoRegisterServer();
// The type library, then every class, each step whatever the other did.
// S_OK; SELFREG_E_TYPELIB when the type library was not registered (the
// classes are removed all the same); SELFREG_E_CLASS when a class fails.
HRESULT DemoUnregisterServer();

#endif
