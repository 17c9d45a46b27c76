/*
 * Shows a set of property pages as tabs of one modal window and returns when that window is
 * closed. OleCreatePropertyFrame keeps a Frame on its stack and takes it through CreatePages, Show
 * and Run in that order; the Frame's destructor then takes the pages and the window down. Pages
 * report back through their PageSite, which makes the frame ask the pages again whether Apply
 * should be enabled. The buttons and the PropertyFrame interface share the same Press methods, so
 * a hook drives the frame just as a user does.
 */
#include "property_frame.h"

#include "property_page.h"
#include "window_handle.h"

#include "com/activation.h"
#include "com/bstr.h"
#include "com/object.h"
#include "com/ptr.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Tabs.H>

#include <algorithm>
#include <vector>

namespace {

constexpr int kMargin = 8;
constexpr int kTabHeight = 25;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// The function-local static is constructed on first use, so a hook can be set even while other
// globals are still being initialised.
PropertyFrameHook& FrameHook()
{
    static PropertyFrameHook hook;
    return hook;
}

// Counts UTF-16 units up to the terminator, as the text carries no length; null gives an empty
// string.
std::string Utf8(LPCOLESTR text)
{
    if (!text)
        return std::string();
    size_t length = 0;
    while (text[length])
        ++length;
    return com::Utf8FromUtf16(text, length);
}

class Frame;

// Holds a plain pointer back to the frame. A page may keep its reference to the site for longer
// than the frame lives, so the frame must call Detach before it goes; later status changes then do
// nothing.
class PageSite : public com::Object<IPropertyPageSite> {
public:
    PageSite(Frame* frame, LCID lcid) : frame(frame), lcid(lcid) {}

    HRESULT OnStatusChange(DWORD flags) override;
    HRESULT GetLocaleID(LCID* locale) override
    {
        if (!locale)
            return E_POINTER;
        *locale = lcid;
        return S_OK;
    }
    void Detach() { frame = nullptr; }

private:
    Frame* frame;
    LCID lcid;
};

// The tab stays null until Show makes it, and it belongs to the window, which deletes it with its
// other children.
struct FramePage {
    com::Ptr<IPropertyPage> page;
    com::Ptr<PageSite> site;
    std::string title;
    SIZEL size = {0, 0};
    Fl_Group* tab = nullptr;
};

// Not copyable, since the page sites and the FLTK callbacks hold this object's address.
class Frame : public PropertyFrame {
public:
    explicit Frame(LPCOLESTR caption) : caption(Utf8(caption)) {}
    ~Frame() override { Close(); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    HRESULT CreatePages(ULONG count, const CLSID* classes, ULONG objectCount, IUnknown** objects, LCID lcid);
    HRESULT Show(HWND owner, UINT x, UINT y);
    void Run();
    void UpdateApply();

    std::string Caption() const override { return caption; }
    ULONG PageCount() const override { return static_cast<ULONG>(pages.size()); }
    std::string PageTitle(ULONG page) const override { return page < pages.size() ? pages[page].title : ""; }
    COlePropertyPage* Page(ULONG page) const override
    {
        return page < pages.size() ? dynamic_cast<COlePropertyPage*>(pages[page].page.Get()) : nullptr;
    }
    void SelectPage(ULONG page) override
    {
        if (page < pages.size() && tabs)
            tabs->value(pages[page].tab);
    }
    bool ApplyEnabled() const override { return apply && apply->active(); }
    void Click(ULONG page, int id) override;
    // The pages are applied first, while they are still active; hiding the window then ends the
    // loop in Run.
    void PressOk() override
    {
        ApplyDirtyPages();
        Hide();
    }
    void PressCancel() override { Hide(); }
    void PressApply() override { ApplyDirtyPages(); }

private:
    static void OnOk(Fl_Widget*, void* frame) { static_cast<Frame*>(frame)->PressOk(); }
    static void OnCancel(Fl_Widget*, void* frame) { static_cast<Frame*>(frame)->PressCancel(); }
    static void OnApply(Fl_Widget*, void* frame) { static_cast<Frame*>(frame)->PressApply(); }

    SIZEL PageArea() const;
    void ApplyDirtyPages();
    // Only hides: this runs inside callbacks of the window's own buttons, so deleting the widgets
    // is left to Close.
    void Hide()
    {
        if (window)
            window->hide();
    }
    void Close();

    std::string caption;
    std::vector<FramePage> pages;
    Fl_Double_Window* window = nullptr;
    Fl_Tabs* tabs = nullptr;
    Fl_Button* apply = nullptr;
};

HRESULT PageSite::OnStatusChange(DWORD)
{
    if (frame)
        frame->UpdateApply();
    return S_OK;
}

// Stops at the first page that fails. The pages stored before it stay in the list, where Close
// finds them.
HRESULT Frame::CreatePages(ULONG count, const CLSID* classes, ULONG objectCount, IUnknown** objects, LCID lcid)
{
    for (ULONG i = 0; i < count; ++i) {
        FramePage entry;
        HRESULT hr = CoCreateInstance(classes[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                      reinterpret_cast<void**>(entry.page.Out()));
        if (FAILED(hr))
            return hr;
        entry.site = com::Ptr<PageSite>(new PageSite(this, lcid));
        PROPPAGEINFO info = {nullptr, {0, 0}};
        if (FAILED(hr = entry.page->SetPageSite(entry.site.Get())) ||
            FAILED(hr = entry.page->SetObjects(objectCount, objects)) || FAILED(hr = entry.page->GetPageInfo(&info)))
            return hr;
        entry.title = com::Utf8FromBstr(info.title);
        entry.size = info.size;
        SysFreeString(info.title);
        pages.push_back(std::move(entry));
    }
    return S_OK;
}

// The largest width and the largest height are taken separately, with a floor of 200 by 100: pages
// of 260x90 and 220x150 give 260x150.
SIZEL Frame::PageArea() const
{
    SIZEL area = {200, 100};
    for (const FramePage& page : pages) {
        area.cx = std::max(area.cx, page.size.cx);
        area.cy = std::max(area.cy, page.size.cy);
    }
    return area;
}

HRESULT Frame::Show(HWND owner, UINT x, UINT y)
{
    SIZEL area = PageArea();
    int width = area.cx + 2 * kMargin;
    // For a page area 200 high this is 8 + 25 + 200 + 16 + 25 = 274: the area ends at 233, the
    // buttons run from 241 to 266, and a margin of 8 remains.
    int height = kMargin + kTabHeight + area.cy + 2 * kMargin + kButtonHeight;
    // The caller may be in the middle of building a group of its own. Making groups moves FLTK's
    // current group, so the caller's is kept here and put back after the window is ended.
    Fl_Group* current = Fl_Group::current();
    Fl_Group::current(nullptr);
    window = new Fl_Double_Window(width, height, caption.c_str());
    // Closing the window by its title bar or with Escape counts as Cancel.
    window->callback(OnCancel, this);
    tabs = new Fl_Tabs(kMargin, kMargin, area.cx, kTabHeight + area.cy);
    for (FramePage& page : pages) {
        // FLTK keeps the label's pointer and does not copy the text, so the page list must not
        // grow or move once the tabs exist.
        page.tab = new Fl_Group(kMargin, kMargin + kTabHeight, area.cx, area.cy, page.title.c_str());
        page.tab->end();
    }
    tabs->end();
    int buttonY = height - kMargin - kButtonHeight;
    int buttonX = width - kMargin - 3 * kButtonWidth - 2 * kMargin;
    auto* ok = new Fl_Return_Button(buttonX, buttonY, kButtonWidth, kButtonHeight, "OK");
    ok->callback(OnOk, this);
    auto* cancel = new Fl_Button(buttonX + kButtonWidth + kMargin, buttonY, kButtonWidth, kButtonHeight, "Cancel");
    cancel->callback(OnCancel, this);
    apply = new Fl_Button(buttonX + 2 * (kButtonWidth + kMargin), buttonY, kButtonWidth, kButtonHeight, "Apply");
    apply->callback(OnApply, this);
    window->end();
    Fl_Group::current(current);

    // Pages are activated only once all the widgets exist, because a page may report a status
    // change at once and UpdateApply then needs the button. A failure returns before the window
    // was ever shown.
    for (FramePage& page : pages) {
        RECT rect = {page.tab->x(), page.tab->y(), page.tab->x() + area.cx, page.tab->y() + area.cy};
        HRESULT hr = page.page->Activate(HwndFromGroup(page.tab), &rect, TRUE);
        if (FAILED(hr))
            return hr;
    }
    UpdateApply();

    // The cast lets a negative offset passed as UINT come out negative again: 0xFFFFFFF6 becomes
    // -10.
    int left = static_cast<int>(x), top = static_cast<int>(y);
    if (Fl_Group* ownerGroup = GroupFromHwnd(owner)) {
        // The owner may be a plain group inside a window; its enclosing window then gives the
        // origin.
        Fl_Window* ownerWindow = ownerGroup->as_window() ? ownerGroup->as_window() : ownerGroup->window();
        if (ownerWindow) {
            left += ownerWindow->x_root();
            top += ownerWindow->y_root();
        }
    }
    window->position(left, top);
    window->set_modal();
    window->show();
    return S_OK;
}

void Frame::Run()
{
    if (FrameHook())
        FrameHook()(*this);
    // The hook may already have closed the frame, in which case the loop never waits.
    while (window && window->shown())
        Fl::wait();
}

// Does nothing until Show has made the button, as pages can report changes while they are being
// created. The test is for S_OK exactly, because the S_FALSE of an unchanged page is a success
// code too.
void Frame::UpdateApply()
{
    if (!apply)
        return;
    bool dirty =
        std::any_of(pages.begin(), pages.end(), [](const FramePage& page) { return page.page->IsPageDirty() == S_OK; });
    if (dirty)
        apply->activate();
    else
        apply->deactivate();
}

// Clean pages are skipped. A page that still calls itself dirty afterwards keeps Apply enabled.
void Frame::ApplyDirtyPages()
{
    for (FramePage& page : pages) {
        if (page.page->IsPageDirty() == S_OK)
            page.page->Apply();
    }
    UpdateApply();
}

void Frame::Click(ULONG page, int id)
{
    COlePropertyPage* object = Page(page);
    Fl_Widget* item = object ? object->GetDlgItem(id) : nullptr;
    if (!item)
        return;
    // Setting the value in code does not run an FLTK callback, so the box is toggled first and the
    // callback, run next, sees the new state.
    if (auto* button = dynamic_cast<Fl_Check_Button*>(item))
        button->value(button->value() ? 0 : 1);
    item->do_callback();
}

// Pages are deactivated while the window still exists, since their widgets sit inside its tabs. A
// second call finds no pages and no window and does nothing.
void Frame::Close()
{
    for (FramePage& page : pages) {
        page.page->Deactivate();
        page.page->SetObjects(0, nullptr);
        page.page->SetPageSite(nullptr);
        page.site->Detach();
    }
    pages.clear();
    apply = nullptr;
    tabs = nullptr;
    if (window) {
        window->hide();
        delete window;
        window = nullptr;
    }
}

} // namespace

// The result does not tell OK from Cancel: both give S_OK.
HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount, IUnknown** objects,
                               ULONG pageCount, const CLSID* pages, LCID lcid, DWORD, void*)
{
    if ((objectCount > 0 && !objects) || (pageCount > 0 && !pages))
        return E_POINTER;
    Frame frame(caption);
    HRESULT hr = frame.CreatePages(pageCount, pages, objectCount, objects, lcid);
    if (SUCCEEDED(hr))
        hr = frame.Show(owner, x, y);
    if (FAILED(hr))
        return hr;
    frame.Run();
    return S_OK;
}

void SetPropertyFrameHook(PropertyFrameHook hook)
{
    FrameHook() = std::move(hook);
}
