#ifndef KVR_OLECONTROL_CONTROL_MODULE_H
#define KVR_OLECONTROL_CONTROL_MODULE_H

// The module object of a control server: one global instance per server
// binary, built at load. Its resources (string table, dialogs, the type
// library text) are given by the derived class. The first entry into the
// module (an export, a class factory) runs InitInstance; ExitInstance runs
// when the binary is unloaded, while the module object still exists.

#include "afx_types.h"
#include "dialog_template.h"

#include <string>
#include <vector>

struct StringResource {
    UINT id;
    const char* text;
};

struct ModuleResources {
    std::vector<StringResource> strings;
    std::vector<DialogTemplate> dialogs;
    const char* typeLibrary; // com/type_library.h text, or null
};

class COleControlModule {
public:
    // resources lives as long as the module.
    explicit COleControlModule(const ModuleResources& resources);
    virtual ~COleControlModule();
    COleControlModule(const COleControlModule&) = delete;
    COleControlModule& operator=(const COleControlModule&) = delete;

    // The module's own set-up and tear-down; nothing here.
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // The string of that identifier; "" when there is none.
    std::string LoadString(UINT id) const;
    // The dialog of that identifier, or null.
    const DialogTemplate* FindDialog(UINT id) const;
    const char* TypeLibText() const { return resources.typeLibrary; }

private:
    const ModuleResources& resources;
};

// The module object of this binary, or null before it is built.
COleControlModule* AfxGetModule();
HINSTANCE AfxGetInstanceHandle();
// Selects the module on entry: runs InitInstance on the first entry.
void AfxModuleEntry();
// A string of the module's table; "" without a module or string.
std::string AfxLoadString(UINT id);

#endif
