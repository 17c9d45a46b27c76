#ifndef KVR_MY_PROPERTY_H
#define KVR_MY_PROPERTY_H

// The second property page, "MyPage": one line of text, nothing to edit.

#include "object_factory.h"
#include "property_page.h"

class CMyProperty : public COlePropertyPage {
public:
    CMyProperty();

    class CMyPropertyFactory : public COleObjectFactory {
    public:
        CMyPropertyFactory();
        BOOL UpdateRegistry(BOOL registering) override;
    };

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

#endif
