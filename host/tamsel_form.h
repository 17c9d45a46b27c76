#ifndef KVR_HOST_TAMSEL_FORM_H
#define KVR_HOST_TAMSEL_FORM_H

#include "com/dispatch.h"
#include "com/ole_site.h"
#include "com/ptr.h"
#include "com/variant.h"

#include <string>

class Fl_Window;
class ControlSite;
class EventSink;
class IConnectionPoint;

// The host's one form, Form1: the ADI control demo1 sited on it and the
// 50 ms timer Timer1 that animates it.
class TamselForm {
public:
    // Form1's client area, 7230 x 5655 twips, and demo1's place on it, at
    // 15 twips a pixel.
    static constexpr int kWidth = 482;
    static constexpr int kHeight = 377;
    static constexpr RECT kControlPosition = {80, 48, 80 + 289, 48 + 313};
    static constexpr int kTimerInterval = 50; // ms

    TamselForm();
    ~TamselForm();

    TamselForm(const TamselForm&) = delete;
    TamselForm& operator=(const TamselForm&) = delete;

    // Creates demo1 from its class identifier, hands it its stored record,
    // connects to its events and activates it on the form.
    HRESULT CreateControl();
    // Form_Load, Timer1_Timer and demo1_DblClick.
    void Load();
    HRESULT Tick();
    HRESULT DblClick();

    // Shows the form and runs until it is closed or a call fails; answers
    // the failure of the call that ended the run, else S_OK.
    HRESULT Run();
    // Releases the control (also when the form goes).
    void ReleaseControl();

    Fl_Window* Window() const { return window; }
    const VARIANT& TickCount() const { return tickCount; }
    double RollAngle() const;
    double PitchAngle() const { return pitchAngle; }
    // The member whose call failed last, for the report.
    const std::string& FailedCall() const { return failedCall; }

    // The stored property record of demo1: version 1.0, its extent in
    // HIMETRIC, no stock properties, the four flags TRUE.
    static const unsigned char kStoredRecord[20];

private:
    static void OnTimer(void* form);
    static void OnClose(Fl_Window* window, void* form);
    HRESULT Call(const char* name, DISPID id, std::initializer_list<VARIANT> arguments);

    Fl_Window* window;
    com::Ptr<IOleObject> control;
    com::Ptr<IDispatch> dispatch;
    com::Ptr<IConnectionPoint> events;
    DWORD eventCookie = 0;
    ControlSite* site = nullptr;
    EventSink* sink = nullptr;

    VARIANT rollAngle;
    double pitchAngle = 0.0;
    VARIANT tickCount;
    HRESULT runResult = S_OK;
    std::string failedCall;
};

#endif
