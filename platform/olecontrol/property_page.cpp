/*
 * Builds a property page's dialog from FLTK widgets and carries check box values between the
 * widgets, the page's members and the edited objects' properties. Activate ends with a loading
 * exchange, so SetObjects has to come first for the properties to be read. A click marks the page
 * modified and tells the site; Apply then runs a saving exchange. In both directions the derived
 * class's DoDataExchange makes the calls, and the bindings, keyed by item id, remember between
 * exchanges what the objects held.
 */
#include "property_page.h"

#include "control_module.h"
#include "window_handle.h"

#include "com/bstr.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>

namespace {

// The dialog font's size in pixels for its point size at 96 dpi.
int FontPixels(int pointSize)
{
    // Points are 1/72 inch, so 8 points give 8 * 96 / 72 = 10 pixels, the fraction cut off.
    return pointSize > 0 ? pointSize * 96 / 72 : 11;
}

Fl_Widget* MakeItem(const DialogItem& item, int left, int top, int fontSize)
{
    // FLTK places widgets relative to the window, not to their group, so the page's corner is
    // added to each item.
    int x = left + DialogUnitsToPixelsX(item.x), y = top + DialogUnitsToPixelsY(item.y);
    int w = DialogUnitsToPixelsX(item.cx), h = DialogUnitsToPixelsY(item.cy);
    Fl_Widget* widget = nullptr;
    // The low four bits of a button's style hold its kind; the mask drops flags such as WS_VISIBLE
    // that share the word.
    if (item.itemClass == DialogItemClass::Button && (item.style & 0xF) == BS_AUTOCHECKBOX) {
        widget = new Fl_Check_Button(x, y, w, h);
    } else {
        widget = new Fl_Box(x, y, w, h);
        widget->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    }
    widget->copy_label(item.text.c_str());
    widget->labelsize(fontSize);
    if (!(item.style & WS_VISIBLE))
        widget->hide();
    return widget;
}

} // namespace

void ItemClicked(Fl_Widget* widget, void* page)
{
    static_cast<COlePropertyPage*>(page)->OnItemClicked(widget);
}

void DDX_Check(CDataExchange* dx, int id, BOOL& value)
{
    if (!dx || !dx->m_pDlgWnd)
        return;
    if (dx->m_bSaveAndValidate)
        value = dx->m_pDlgWnd->IsDlgButtonChecked(id);
    else
        dx->m_pDlgWnd->CheckDlgButton(id, value);
}

// When loading, this must run before DDX_Check for the same member, or the box shows the member's
// former value. When saving, it only marks the binding; the write waits for DDP_PostProcessing, by
// which time DDX_Check has filled the member, whichever of the two came first.
void DDP_Check(CDataExchange* dx, int id, BOOL& member, const char* propertyName)
{
    if (!dx || !dx->m_pDlgWnd || !propertyName)
        return;
    COlePropertyPage::PropertyBinding& binding = dx->m_pDlgWnd->bindings[id];
    binding.name = propertyName;
    // The address is kept, not the value, so the member must outlive the exchange, as a field of
    // the page does.
    binding.member = &member;
    if (dx->m_bSaveAndValidate) {
        binding.pending = true;
        return;
    }
    BOOL value = FALSE;
    // Without a readable property the member keeps its own value, which then becomes the one later
    // changes are measured against.
    if (dx->m_pDlgWnd->ReadProperty(binding.name, &value))
        member = value;
    binding.loaded = member;
}

// Writes a pending value only if it differs from the loaded one. With FALSE loaded and the box now
// checked, TRUE is written and becomes the loaded value, so a second Apply without a click writes
// nothing.
void DDP_PostProcessing(CDataExchange* dx)
{
    if (!dx || !dx->m_pDlgWnd || !dx->m_bSaveAndValidate)
        return;
    for (auto& entry : dx->m_pDlgWnd->bindings) {
        COlePropertyPage::PropertyBinding& binding = entry.second;
        if (!binding.pending)
            continue;
        binding.pending = false;
        BOOL value = *binding.member ? TRUE : FALSE;
        if (value == binding.loaded)
            continue;
        dx->m_pDlgWnd->WriteProperty(binding.name, value);
        binding.loaded = value;
    }
}

COlePropertyPage::COlePropertyPage(UINT dialogId, UINT captionId) : dialogId(dialogId), captionId(captionId) {}

COlePropertyPage::~COlePropertyPage()
{
    // The widgets' callbacks hold a bare pointer to this page, so the widgets must not outlive it.
    Deactivate();
}

HRESULT COlePropertyPage::SetPageSite(IPropertyPageSite* pageSite)
{
    site = com::Ptr<IPropertyPageSite>(pageSite);
    return S_OK;
}

HRESULT COlePropertyPage::Activate(HWND parent, const RECT* rect, BOOL)
{
    if (!parent || !rect)
        return E_POINTER;
    // Checked before the old dialog is torn down, so a failure here leaves an active page as it
    // was. BuildDialog relies on this check when it dereferences the template.
    if (!AfxGetModule() || !AfxGetModule()->FindDialog(dialogId))
        return E_UNEXPECTED;
    Deactivate();
    BuildDialog(GroupFromHwnd(parent), *rect);
    UpdateData(FALSE);
    return S_OK;
}

void COlePropertyPage::BuildDialog(Fl_Group* parent, const RECT& rect)
{
    const DialogTemplate& dialogTemplate = *AfxGetModule()->FindDialog(dialogId);
    Fl_Group* current = Fl_Group::current();
    // FLTK adds a new widget to the current group. Clearing it keeps the dialog out of any group
    // still open; the dialog's constructor then makes itself current and so collects the items.
    // The former group is restored at the end.
    Fl_Group::current(nullptr);
    dialog = new Fl_Group(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    int fontSize = FontPixels(dialogTemplate.pointSize);
    for (const DialogItem& item : dialogTemplate.items) {
        Fl_Widget* widget = MakeItem(item, rect.left, rect.top, fontSize);
        // Items with IDC_STATIC share that id, so they cannot be looked up by it and get no
        // callback.
        if (item.id != IDC_STATIC) {
            items[item.id] = widget;
            widget->callback(ItemClicked, this);
        }
    }
    dialog->end();
    parent->add(dialog);
    Fl_Group::current(current);
    dialog->redraw();
}

HRESULT COlePropertyPage::Deactivate()
{
    if (!dialog)
        return S_OK;
    if (Fl_Group* parent = dialog->parent())
        parent->remove(dialog);
    delete dialog;
    dialog = nullptr;
    // Deleting an Fl_Group deletes its children, so these pointers would dangle.
    items.clear();
    return S_OK;
}

SIZEL COlePropertyPage::DialogSize() const
{
    const DialogTemplate* dialogTemplate = AfxGetModule() ? AfxGetModule()->FindDialog(dialogId) : nullptr;
    if (!dialogTemplate)
        return SIZEL{0, 0};
    return SIZEL{DialogUnitsToPixelsX(dialogTemplate->cx), DialogUnitsToPixelsY(dialogTemplate->cy)};
}

HRESULT COlePropertyPage::GetPageInfo(PROPPAGEINFO* info)
{
    if (!info)
        return E_POINTER;
    info->title = com::BstrFromUtf8(AfxLoadString(captionId));
    info->size = DialogSize();
    return S_OK;
}

// Replaces the whole list. Entries that are null or lack IDispatch are skipped, so three objects
// may leave two. The bare pointers in objectArray match objects index by index, and both must
// change together.
HRESULT COlePropertyPage::SetObjects(ULONG count, IUnknown** unknowns)
{
    if (count > 0 && !unknowns)
        return E_POINTER;
    objects.clear();
    objectArray.clear();
    for (ULONG i = 0; i < count; ++i) {
        com::Ptr<IDispatch> dispatch;
        if (unknowns[i] && SUCCEEDED(dispatch.QueryFrom(unknowns[i]))) {
            objectArray.push_back(dispatch.Get());
            objects.push_back(dispatch);
        }
    }
    return S_OK;
}

HRESULT COlePropertyPage::Show(UINT command)
{
    if (!dialog)
        return E_UNEXPECTED;
    if (command == SW_HIDE)
        dialog->hide();
    else
        dialog->show();
    return S_OK;
}

HRESULT COlePropertyPage::Move(const RECT* rect)
{
    if (!rect)
        return E_POINTER;
    if (!dialog)
        return E_UNEXPECTED;
    dialog->resize(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return S_OK;
}

HRESULT COlePropertyPage::IsPageDirty()
{
    return modified ? S_OK : S_FALSE;
}

HRESULT COlePropertyPage::Apply()
{
    // This fails only while no dialog exists, and the modified flag then stays as it was.
    if (!UpdateData(TRUE))
        return E_UNEXPECTED;
    SetModifiedFlag(FALSE);
    return S_OK;
}

Fl_Widget* COlePropertyPage::GetDlgItem(int id) const
{
    auto found = items.find(id);
    return found == items.end() ? nullptr : found->second;
}

BOOL COlePropertyPage::IsDlgButtonChecked(int id) const
{
    auto* button = dynamic_cast<Fl_Check_Button*>(GetDlgItem(id));
    return button && button->value() ? TRUE : FALSE;
}

void COlePropertyPage::CheckDlgButton(int id, BOOL checked)
{
    if (auto* button = dynamic_cast<Fl_Check_Button*>(GetDlgItem(id)))
        button->value(checked ? 1 : 0);
}

void COlePropertyPage::DoDataExchange(CDataExchange*) {}

BOOL COlePropertyPage::OnCommand(int, UINT)
{
    return FALSE;
}

BOOL COlePropertyPage::UpdateData(BOOL saveAndValidate)
{
    if (!dialog)
        return FALSE;
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void COlePropertyPage::IgnoreApply(int id)
{
    ignoredForApply.insert(id);
}

// The array belongs to the page and is valid until the next SetObjects.
IDispatch** COlePropertyPage::GetObjectArray(ULONG* count)
{
    if (count)
        *count = static_cast<ULONG>(objectArray.size());
    return objectArray.empty() ? nullptr : objectArray.data();
}

void COlePropertyPage::SetModifiedFlag(BOOL changed)
{
    modified = changed;
    if (site)
        site->OnStatusChange(changed ? PROPPAGESTATUS_DIRTY : 0);
}

void COlePropertyPage::OnItemClicked(Fl_Widget* widget)
{
    for (const auto& item : items) {
        if (item.second != widget)
            continue;
        // The page is marked before the handler runs, so the handler finds the flag already set.
        if (!ignoredForApply.count(item.first))
            SetModifiedFlag(TRUE);
        com::Ptr<IPropertyPage> keepAlive(this);
        OnCommand(item.first, BN_CLICKED);
        // Leaving at once matters: a handler that deactivates the page clears items, and the
        // loop's iterator would be invalid.
        return;
    }
}

// Only the first object is read, while WriteProperty writes to all. With FALSE in the first and
// TRUE in the second the box opens unchecked, and both change only once the user changes it. On
// failure value is untouched.
BOOL COlePropertyPage::ReadProperty(const std::string& name, BOOL* value)
{
    if (objects.empty())
        return FALSE;
    DISPID id;
    com::ScopedVariant result, converted;
    if (FAILED(com::GetDispatchId(objects[0].Get(), name.c_str(), &id)) ||
        FAILED(com::GetProperty(objects[0].Get(), id, &result)) ||
        FAILED(VariantChangeType(&converted, &result, 0, VT_BOOL)))
        return FALSE;
    *value = converted.boolVal ? TRUE : FALSE;
    return TRUE;
}

void COlePropertyPage::WriteProperty(const std::string& name, BOOL value)
{
    for (const com::Ptr<IDispatch>& object : objects) {
        // The id is looked up for each object, since objects of different classes may number the
        // same name differently. One without the name is passed over.
        DISPID id;
        if (SUCCEEDED(com::GetDispatchId(object.Get(), name.c_str(), &id)))
            com::PutProperty(object.Get(), id, com::MakeBool(value != FALSE));
    }
}
