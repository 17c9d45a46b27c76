#ifndef KVR_PLATFORM_COM_FACTORY_H
#define KVR_PLATFORM_COM_FACTORY_H

// The class objects of a server. A server defines one ClassFactory object
// (usually static) per class; each enters the module's list when it is
// built and leaves it when destroyed. The list answers DllGetClassObject
// (GetClassObject) and registration (UpdateRegistryAll). References that
// clients hold on a factory count as locks of the module, as LockServer's
// locks do, so a server is not unloaded while a client holds one of its
// class objects.
//
//   static com::ClassFactory gaugeFactory(GaugeClassInfo(), com::CreateInstanceOf<Gauge>);
//   KVR_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
//   {
//       return com::ClassFactory::GetClassObject(clsid, iid, object);
//   }

#include "com/class_factory.h"
#include "com/registration.h"

namespace com {

// Makes an instance and answers its interface iid; outer is always null.
using CreateFunction = HRESULT (*)(IUnknown* outer, REFIID iid, void** object);

class ClassFactory : public IClassFactory {
public:
    ClassFactory(ClassInfo info, CreateFunction create);
    virtual ~ClassFactory();
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    const ClassInfo& Info() const { return info; }

    // Registers the class for the library this factory belongs to (true) or
    // removes it (false).
    virtual HRESULT UpdateRegistry(bool registering);

    // The factory of the module for clsid, as interface iid;
    // CLASS_E_CLASSNOTAVAILABLE when the module has none.
    static HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);
    // Every factory of the module, in the order they were built; all are run,
    // the first failure is answered.
    static HRESULT UpdateRegistryAll(bool registering);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

private:
    ClassInfo info;
    CreateFunction create;
    ULONG references = 0;
    ULONG serverLocks = 0;
};

} // namespace com

#endif
