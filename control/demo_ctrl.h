#ifndef KVR_DEMO_CTRL_H
#define KVR_DEMO_CTRL_H

// The ADI control: draws its design (qro_class) with OpenGL in its own
// window every 33 ms, turns the ball and the roll pointers with roll,
// scrolls the ball's tape with pitch, shows or hides the three off flags and
// the vertical indicator, and forwards mouse input to the design.

#include "object_factory.h"
#include "ole_control.h"

#include <memory>

class qro_class;

class CdemoCtrl : public COleControl {
public:
    CdemoCtrl();

    static const com::DispatchTable<CdemoCtrl>& DispatchMap();

    // Automation.
    void Calculate(double time);
    void SetADIRollPitch(double roll, double pitch);
    void Flag1visable(BOOL visable);
    void Flag2visable(BOOL visable);
    void Flag3visable(BOOL visable);
    void OnR58verticalChanged(BOOL visable);
    BOOL GetVisibility();
    void SetVisibility(BOOL value);
    // Draws one frame at once: 1, or 0 without a window to draw in.
    short FrameAnimate();
    // Asks for a repaint of the whole control.
    void SetRedraw();
    // The modal property frame with the control's pages; the frame's result.
    HRESULT ShowProperty();

    HRESULT GetClassID(CLSID* clsid) override;
    const CLSID* GetPropPageIDs(ULONG& count) override;
    using COleControl::GetMiscStatus;

    // The design, for the property pages and for inspection.
    qro_class* Design() const { return m_pDesign; }
    BOOL Flag1Member() const { return m_flag1visable; }
    BOOL Flag2Member() const { return m_flag2visable; }
    BOOL Flag3Member() const { return m_flag3visable; }
    BOOL VerticalMember() const { return m_vertical; }
    bool MouseCaptured() const { return m_bMouseCaptured != FALSE; }

    // The palette entry level of component bits at shift within index.
    static BYTE PaletteLevel(int index, int bits, int shift);

    class CdemoCtrlFactory : public COleObjectFactory {
    public:
        CdemoCtrlFactory();
        BOOL UpdateRegistry(BOOL registering) override;
    };

protected:
    ~CdemoCtrl() override;

    UINT GetUserTypeNameID() const override;
    DWORD GetMiscStatus() const override;
    HRESULT GetTypeLib(LCID lcid, ITypeLib** library) override;
    void DoPropExchange(CPropExchange* px) override;
    void OnResetState() override;

    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    int OnCreate(LPCREATESTRUCT create) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT id) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMButtonDown(UINT flags, CPoint point) override;
    void OnMButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnCaptureChanged(HWND newCapture) override;

private:
    void InitGLContext(HDC hdc, const RECT* area);
    BOOL SetGLPixelFormat(HDC hdc);
    void SetupGLPalette(HDC hdc);
    void ReleaseGLContext();
    BOOL ForwardMouseEvent(int kind, int subtype, int button, UINT flags, int x, int y);
    void ButtonDown(int button, UINT flags, CPoint point);
    void ButtonUp(int button, UINT flags, CPoint point);
    void ApplyFlags();

    qro_class* m_pDesign = nullptr;
    HGLRC m_hGLRC = nullptr;
    HPALETTE m_hPalette = nullptr;
    std::unique_ptr<BYTE[]> m_logPaletteBlock;
    LOGPALETTE* m_pLogPalette = nullptr;
    BOOL m_bGLInitialised = FALSE;
    BOOL m_bMouseCaptured = FALSE;
    CRect m_rcFirstBounds;
    // Until the exchange gives them their values, the flags are their defaults.
    BOOL m_flag1visable = TRUE;
    BOOL m_flag2visable = TRUE;
    BOOL m_flag3visable = TRUE;
    BOOL m_vertical = TRUE;
    // The ball's texture-coordinate t as built: the base of the pitch scroll.
    float m_ballBaseT[4] = {0, 0, 0, 0};
};

#endif
