/*
 * Keeps one pointer to the binary's module object, set by its constructor and cleared by its
 * destructor, and the free functions work through it. The first AfxModuleEntry call builds a
 * static object that runs InitInstance, and that object's destruction runs ExitInstance. The
 * module must exist before that call, because the pointer is captured just once.
 */
#include "control_module.h"

namespace {

COleControlModule* theModule = nullptr;

// InitInstance on construction (the module's first entry), ExitInstance on
// destruction: a function-local object built after the module object goes
// before it.
class ModuleRun {
public:
    explicit ModuleRun(COleControlModule* module) : module(module)
    {
        if (module)
            module->InitInstance();
    }
    ~ModuleRun()
    {
        // A module already destroyed no longer matches theModule, so no call reaches a dead
        // object.
        if (module && module == theModule)
            module->ExitInstance();
    }
    ModuleRun(const ModuleRun&) = delete;
    ModuleRun& operator=(const ModuleRun&) = delete;

private:
    COleControlModule* module;
};

} // namespace

COleControlModule::COleControlModule(const ModuleResources& resources) : resources(resources)
{
    theModule = this;
}

COleControlModule::~COleControlModule()
{
    // A module built later may have taken the pointer over; it is then left alone.
    if (theModule == this)
        theModule = nullptr;
}

BOOL COleControlModule::InitInstance()
{
    return TRUE;
}

int COleControlModule::ExitInstance()
{
    return 0;
}

std::string COleControlModule::LoadString(UINT id) const
{
    for (const StringResource& string : resources.strings) {
        if (string.id == id)
            return string.text;
    }
    return std::string();
}

const DialogTemplate* COleControlModule::FindDialog(UINT id) const
{
    for (const DialogTemplate& dialog : resources.dialogs) {
        // The result points into the module's resources; with duplicate identifiers the first
        // wins.
        if (dialog.id == id)
            return &dialog;
    }
    return nullptr;
}

COleControlModule* AfxGetModule()
{
    return theModule;
}

HINSTANCE AfxGetInstanceHandle()
{
    return theModule;
}

void AfxModuleEntry()
{
    static ModuleRun run(theModule);
}

std::string AfxLoadString(UINT id)
{
    return theModule ? theModule->LoadString(id) : std::string();
}
