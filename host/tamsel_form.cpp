/*
 * Sites the control on a window, feeds it from a repeating timer and takes it down again.
 * CreateControl has to succeed before Run, because Call goes through the dispatch pointer it
 * fills, and Load sets the starting values in between. A tick computes two angles from a counter,
 * passes them to the control and schedules the next tick only after success. A failure is kept in
 * runResult and hides the window, which lets the loop in Run end.
 */
#include "tamsel_form.h"

#include "control_ids.h"
#include "control_site.h"
#include "form_variant.h"

#include "com/activation.h"
#include "com/connection_points.h"
#include "com/error.h"
#include "com/persist.h"
#include "com/stream.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cmath>

const CLSID CLSID_demo = {0x42DB1F3D, 0x461B, 0x48CF, {0x84, 0x34, 0xB5, 0x73, 0xD2, 0xA5, 0x3F, 0x61}};
const IID DIID__DdemoEvents = {0xDC428844, 0x85EC, 0x4CD3, {0xB1, 0x3E, 0x60, 0xA0, 0x7E, 0xF3, 0xE9, 0x57}};

const unsigned char TamselForm::kStoredRecord[20] = {
    0x00, 0x00, 0x01, 0x00, // version 0x00010000
    0xDE, 0x1D, 0x00, 0x00, // extent width 7646
    0x59, 0x20, 0x00, 0x00, // extent height 8281
    0x00, 0x00, 0x00, 0x00, // no stock properties
    1,    1,    1,    1,    // Flag1visable, Flag2visable, Flag3visable, R58vertical
};

TamselForm::TamselForm() : window(new Fl_Window(kWidth, kHeight, "Form1"))
{
    // A new FLTK window makes itself the current group; ending it keeps widgets created later from
    // becoming its children unasked.
    window->end();
    window->callback(reinterpret_cast<Fl_Callback*>(&TamselForm::OnClose), this);
    // VariantClear reads the type tag to decide what to free, so both variants need a valid tag
    // before Load, Tick or the destructor clears them.
    VariantInit(&rollAngle);
    VariantInit(&tickCount);
}

TamselForm::~TamselForm()
{
    // The timer holds a bare pointer to this form, so it goes first. The control goes before the
    // window, which its site was given as parent.
    Fl::remove_timeout(&TamselForm::OnTimer, this);
    ReleaseControl();
    delete window;
    VariantClear(&rollAngle);
    VariantClear(&tickCount);
}

HRESULT TamselForm::CreateControl()
{
    com::ClearLastError();
    HRESULT hr = CoCreateInstance(CLSID_demo, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  reinterpret_cast<void**>(control.Out()));
    if (FAILED(hr)) {
        failedCall = "creating demo1";
        return hr;
    }
    site = new ControlSite(window, kControlPosition);
    // This is the form's own reference, given back in ReleaseControl; the same holds for the sink
    // below.
    site->AddRef();
    sink = new EventSink(DIID__DdemoEvents, [this](DISPID id) {
        if (id == DISPID_DBLCLICK)
            DblClick();
    });
    sink->AddRef();

    com::Ptr<IPersistStreamInit> persist;
    com::Ptr<IConnectionPointContainer> points;
    // HIMETRIC units, 2540 to the inch: at 96 dpi, 7646 x 8281 comes to the 289 x 313 pixels of
    // kControlPosition.
    const SIZEL extent = {7646, 8281};
    RECT position = kControlPosition;
    // The chain stops at the first failure with its code in hr. Activation stands last, so the
    // record is loaded and the events are connected by then.
    if (FAILED(hr = control->SetClientSite(site)) || FAILED(hr = persist.QueryFrom(control.Get())) ||
        FAILED(hr = com::LoadFromBytes(persist.Get(), kStoredRecord, sizeof kStoredRecord)) ||
        FAILED(hr = control->SetExtent(DVASPECT_CONTENT, &extent)) || FAILED(hr = dispatch.QueryFrom(control.Get())) ||
        FAILED(hr = points.QueryFrom(control.Get())) ||
        FAILED(hr = points->FindConnectionPoint(DIID__DdemoEvents, events.Out())) ||
        FAILED(hr = events->Advise(sink, &eventCookie)) ||
        FAILED(hr = control->DoVerb(OLEIVERB_INPLACEACTIVATE, site, 0, reinterpret_cast<HWND>(window), &position))) {
        failedCall = "siting demo1";
        ReleaseControl();
        return hr;
    }
    return S_OK;
}

void TamselForm::ReleaseControl()
{
    // Events are disconnected first, while the sink and the form behind it still exist. Everything
    // is reset afterwards, so this also copes with a half-finished CreateControl and with a second
    // call from the destructor.
    if (events && eventCookie)
        events->Unadvise(eventCookie);
    eventCookie = 0;
    events.Reset();
    dispatch.Reset();
    if (control) {
        control->Close(OLECLOSE_NOSAVE);
        control->SetClientSite(nullptr);
    }
    control.Reset();
    if (sink)
        sink->Release();
    if (site)
        site->Release();
    sink = nullptr;
    site = nullptr;
}

void TamselForm::Load()
{
    VariantClear(&rollAngle);
    rollAngle = com::MakeI2(0);
    pitchAngle = 0.0;
    VariantClear(&tickCount);
    tickCount = com::MakeI2(1);
}

double TamselForm::RollAngle() const
{
    return VariantToDouble(rollAngle);
}

HRESULT TamselForm::Call(const char* name, DISPID id, std::initializer_list<VARIANT> arguments)
{
    if (!dispatch) {
        failedCall = name;
        return E_POINTER;
    }
    // Drops the message of an earlier call, so that a report does not pair it with this call's
    // failure.
    com::ClearLastError();
    HRESULT hr = com::CallMethod(dispatch.Get(), id, arguments, nullptr);
    if (FAILED(hr))
        failedCall = name;
    return hr;
}

HRESULT TamselForm::Tick()
{
    const double count = VariantToDouble(tickCount);
    VariantClear(&rollAngle);
    // Roll swings between -20 and 380, repeating after about 419 ticks (21 s at 50 ms); pitch
    // swings between -30 and 30, repeating after about 180 ticks (9 s). With the count at 1, roll
    // is about 183.0 and pitch about 1.05.
    rollAngle = com::MakeR8(std::sin(count * 0.015) * 200 + 180);
    pitchAngle = std::sin(count * 0.035) * 30;
    HRESULT hr = Call("Calculate", DISPID_Calculate, {com::MakeR8(static_cast<double>(kTimerInterval))});
    // Pitch is passed by reference, so the control gets the address of the member itself; roll is
    // passed as a value.
    if (SUCCEEDED(hr))
        hr = Call("SetADIRollPitch", DISPID_SetADIRollPitch, {com::MakeR8(RollAngle()), com::MakeR8Ref(&pitchAngle)});
    if (FAILED(hr))
        return hr;
    // The count advances only when both calls succeeded, so a failed tick leaves it unchanged.
    VariantAddOne(tickCount);
    return S_OK;
}

HRESULT TamselForm::DblClick()
{
    HRESULT hr = Call("ShowProperty", DISPID_ShowProperty, {});
    // Only the first failure is kept; a later one does not replace the result Run will answer.
    if (FAILED(hr) && SUCCEEDED(runResult)) {
        runResult = hr;
        window->hide();
    }
    return hr;
}

void TamselForm::OnTimer(void* data)
{
    TamselForm* form = static_cast<TamselForm*>(data);
    HRESULT hr = form->Tick();
    if (FAILED(hr)) {
        // A failing call ends the program, as the form runtime's default
        // handling of a run-time error does.
        form->runResult = hr;
        form->window->hide();
        return;
    }
    // repeat_timeout counts from the previous expiry rather than from now, so the time a tick
    // takes does not add up as drift.
    Fl::repeat_timeout(kTimerInterval / 1000.0, &TamselForm::OnTimer, data);
}

void TamselForm::OnClose(Fl_Window* window, void*)
{
    window->hide();
}

HRESULT TamselForm::Run()
{
    runResult = S_OK;
    window->show();
    Fl::add_timeout(kTimerInterval / 1000.0, &TamselForm::OnTimer, this);
    while (window->shown())
        Fl::wait();
    // After a close by the user a timeout is still pending and would tick a form that has stopped
    // running.
    Fl::remove_timeout(&TamselForm::OnTimer, this);
    return runResult;
}
