#ifndef KVR_OLECONTROL_OBJECT_FACTORY_H
#define KVR_OLECONTROL_OBJECT_FACTORY_H

// The class factory of one class of a control server, usually a static
// object. Every factory joins the module's list when it is built (in that
// order) and leaves it when destroyed; its class object is a factory of the
// component layer, so DllGetClassObject and activation find it there.

#include "com/factory.h"

#include <string>

class COleObjectFactory {
public:
    COleObjectFactory(REFCLSID clsid, com::CreateFunction create, const char* progId);
    virtual ~COleObjectFactory();
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;

    REFCLSID GetClassID() const { return classFactory.Info().clsid; }
    // null when the class has no ProgID.
    const char* GetProgID() const;

    // Registers the class (TRUE) or removes it (FALSE). The default writes
    // an in-process class with its ProgID.
    virtual BOOL UpdateRegistry(BOOL registering);

    // Every factory of the module. A registration that fails removes the
    // registrations made before it, and answers FALSE; an unregistration
    // goes through all factories and answers FALSE when one failed.
    static BOOL UpdateRegistryAll(BOOL registering);

private:
    // The layer's factory, whose registration step is this factory's.
    class ClassObject : public com::ClassFactory {
    public:
        ClassObject(COleObjectFactory& owner, com::ClassInfo info, com::CreateFunction create);
        HRESULT UpdateRegistry(bool registering) override;
        HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;

    private:
        COleObjectFactory& owner;
    };

    ClassObject classFactory;
};

// The bodies of DllGetClassObject and DllCanUnloadNow.
HRESULT AfxDllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
HRESULT AfxDllCanUnloadNow();

#endif
