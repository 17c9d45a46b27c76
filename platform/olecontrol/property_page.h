#ifndef KVR_OLECONTROL_PROPERTY_PAGE_H
#define KVR_OLECONTROL_PROPERTY_PAGE_H

// The base class of a property page: a COM object (IPropertyPage) whose
// window is a dialog of the module's resources, built from FLTK widgets
// (check buttons for BS_AUTOCHECKBOX buttons, boxes for static text). Its
// data exchange (DoDataExchange) moves values between the dialog's items,
// the page's members and the named properties of the objects it edits.

#include "dialog_template.h"
#include "property_page_interfaces.h"

#include "com/dispatch.h"
#include "com/object.h"
#include "com/ptr.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class COlePropertyPage;
class Fl_Group;
class Fl_Widget;

class CDataExchange {
public:
    CDataExchange(COlePropertyPage* page, BOOL saveAndValidate) : m_pDlgWnd(page), m_bSaveAndValidate(saveAndValidate)
    {}

    COlePropertyPage* m_pDlgWnd;
    // TRUE: from the dialog to the members (and, on Apply, the properties).
    BOOL m_bSaveAndValidate;
};

// The check box id and the member.
void DDX_Check(CDataExchange* dx, int id, BOOL& value);
// Binds the check box id to the objects' property: when the page opens the
// member takes the property's value; when the page is applied a changed
// value is written to the property of every object.
void DDP_Check(CDataExchange* dx, int id, BOOL& member, const char* propertyName);
// Ends an exchange: on Apply the changed properties are written.
void DDP_PostProcessing(CDataExchange* dx);

class COlePropertyPage : public com::Object<IPropertyPage> {
public:
    COlePropertyPage(UINT dialogId, UINT captionId);

    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT Show(UINT command) override;
    HRESULT Move(const RECT* rect) override;
    HRESULT IsPageDirty() override;
    HRESULT Apply() override;

    // The widget of a dialog item, or null (also while the page is not active).
    Fl_Widget* GetDlgItem(int id) const;
    BOOL IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, BOOL checked);
    // The dialog's size in pixels.
    SIZEL DialogSize() const;

protected:
    ~COlePropertyPage() override;

    virtual void DoDataExchange(CDataExchange* dx);
    // A dialog item's notification; the derived class's command map.
    virtual BOOL OnCommand(int id, UINT notifyCode);
    // Runs the data exchange; FALSE when it could not run.
    BOOL UpdateData(BOOL saveAndValidate);
    // Clicks on the item do not make the page modified.
    void IgnoreApply(int id);
    // The objects the page edits, as IDispatch; count receives their number.
    IDispatch** GetObjectArray(ULONG* count);
    void SetModifiedFlag(BOOL modified = TRUE);
    BOOL IsModified() const { return modified; }

private:
    friend void DDP_Check(CDataExchange* dx, int id, BOOL& member, const char* propertyName);
    friend void DDP_PostProcessing(CDataExchange* dx);
    friend void ItemClicked(Fl_Widget* widget, void* page);

    struct PropertyBinding {
        std::string name;
        BOOL loaded = FALSE; // the value the objects had, or last got
        BOOL* member = nullptr;
        bool pending = false; // to be written by DDP_PostProcessing
    };

    void BuildDialog(Fl_Group* parent, const RECT& rect);
    void OnItemClicked(Fl_Widget* widget);
    BOOL ReadProperty(const std::string& name, BOOL* value);
    void WriteProperty(const std::string& name, BOOL value);

    UINT dialogId;
    UINT captionId;
    com::Ptr<IPropertyPageSite> site;
    std::vector<com::Ptr<IDispatch>> objects;
    std::vector<IDispatch*> objectArray;
    Fl_Group* dialog = nullptr; // the page's window while active
    std::map<int, Fl_Widget*> items;
    std::set<int> ignoredForApply;
    std::map<int, PropertyBinding> bindings;
    BOOL modified = FALSE;
};

#endif
