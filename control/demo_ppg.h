#ifndef KVR_DEMO_PPG_H
#define KVR_DEMO_PPG_H

// The "General" property page: four boxes for the control's flags. A click
// changes the control at once; the page reads the box, so box and flag
// always agree.

#include "object_factory.h"
#include "property_page.h"

class CdemoCtrl;

class CdemoPropPage : public COlePropertyPage {
public:
    CdemoPropPage();

    class CdemoPropPageFactory : public COleObjectFactory {
    public:
        CdemoPropPageFactory();
        BOOL UpdateRegistry(BOOL registering) override;
    };

    BOOL m_flag1visable = 1;
    BOOL m_flag2visable = 1;
    BOOL m_flag3visable = 1;
    BOOL m_vertical = 1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(int id, UINT notifyCode) override;

private:
    void OnCheckFlag1();
    void OnCheckFlag2();
    void OnCheckFlag3();
    void OnCheckVertical();
    // The control the page edits, or null when its object is not a control
    // of this server.
    CdemoCtrl* GetControl();
    IDispatch* FirstObjectDispatch();
};

#endif
