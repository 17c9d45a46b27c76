/*
 * Builds the design once in the constructor and keeps it for the control's life, while the OpenGL
 * context comes and goes with the window and its size. The first OnDraw creates the context and
 * starts the timer; each tick only invalidates the control, and the repaint that follows runs
 * OnDraw again, which advances the design, draws it and swaps buffers. A change of size drops the
 * context and builds another with a fitting projection. Button handlers take the mouse capture and
 * pass events on to the design, except while a report's box is open.
 */
#include "demo_ctrl.h"

#include "afx_registration.h"
#include "control_module.h"
#include "demo_ids.h"
#include "error_reporter.h"
#include "input_event.h"
#include "qro_class.h"
#include "timer.h"

#include <GL/gl.h>

namespace {

constexpr UINT kFrameTimerId = 1;
constexpr UINT kFramePeriodMs = 33;

// Double-buffered RGBA with 24 colour and 32 depth bits.
// clang-format off
const PIXELFORMATDESCRIPTOR kPixelFormat = {
    sizeof(PIXELFORMATDESCRIPTOR), 1, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
    PFD_TYPE_RGBA, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, PFD_MAIN_PLANE, 0, 0, 0, 0};
// clang-format on

const BYTE kRamp1[2] = {0, 255};
const BYTE kRamp2[4] = {0, 85, 170, 255};
// Each ramp spreads its levels evenly over 0 to 255, rounded: level 3 of 7 is 3 * 255 / 7 = 109.3,
// so 109.
const BYTE kRamp3[8] = {0, 36, 73, 109, 146, 182, 219, 255};

struct SystemColour {
    int index;
    BYTE red, green, blue;
};

// The system colours that the 8-bit 3-3-2 palette keeps, in this order.
const SystemColour kSystemColours[12] = {
    {3, 128, 0, 0},       {24, 0, 128, 0},      {27, 128, 128, 0},    {64, 0, 0, 128},
    {67, 128, 0, 128},    {88, 0, 128, 128},    {173, 192, 192, 192}, {181, 192, 220, 192},
    {236, 166, 202, 240}, {247, 255, 251, 240}, {164, 160, 160, 164}, {91, 128, 128, 128},
};

// Palettes are for formats of at most 8 colour bits.
constexpr int kMaxPaletteBits = 8;

// True only for red in bits 0 to 2, green in 3 to 5 and blue in 6 to 7, the layout that the
// indices of kSystemColours refer to.
bool IsSystemPaletteFormat(const PIXELFORMATDESCRIPTOR& pfd)
{
    return pfd.cColorBits == 8 && pfd.cRedBits == 3 && pfd.cRedShift == 0 && pfd.cGreenBits == 3 &&
           pfd.cGreenShift == 3 && pfd.cBlueBits == 2 && pfd.cBlueShift == 6;
}

CdemoCtrl::CdemoCtrlFactory controlFactory;

} // namespace

CdemoCtrl::CdemoCtrlFactory::CdemoCtrlFactory()
    : COleObjectFactory(CLSID_demo, com::CreateInstanceOf<CdemoCtrl>, kDemoCtrlProgId)
{}

BOOL CdemoCtrl::CdemoCtrlFactory::UpdateRegistry(BOOL registering)
{
    if (!registering)
        return AfxOleUnregisterClass(GetClassID(), GetProgID());
    return AfxOleRegisterControlClass(AfxGetInstanceHandle(), GetClassID(), GetProgID(), IDS_DEMO, IDB_DEMO,
                                      afxRegApartmentThreading, kDemoMiscStatus, LIBID_KALVORINACTIVEXLib,
                                      kDemoLibraryMajor, kDemoLibraryMinor);
}

CdemoCtrl::CdemoCtrl()
{
    InitializeIIDs(&DIID__Ddemo, &DIID__DdemoEvents);
    EnableDispatchMap(DispatchMap());

    m_pDesign = new qro_class;
    m_pDesign->CreateObjects();
    m_pDesign->PostCreate();
    m_pDesign->NormalizeOrigin();
    // Keeps the unscrolled coordinates of at most four vertices; entries past the ball's count
    // stay 0.
    const Vertex* ballCoords = m_pDesign->R58_ADI_ball->TexCoords();
    for (int i = 0; i < 4 && i < m_pDesign->R58_ADI_ball->TexCoordCount(); ++i)
        m_ballBaseT[i] = ballCoords[i].y;

    // Measured after NormalizeOrigin, since InitGLContext's projection starts at 0, 0 and would
    // cut off whatever lies at negative coordinates. The initial size drops fractions: an extent
    // of 300.7 gives 300.
    float minX, minY, minZ, maxX, maxY, maxZ;
    m_pDesign->GetExtents(&minX, &minY, &minZ, &maxX, &maxY, &maxZ);
    SetInitialSize(static_cast<int>(maxX - minX), static_cast<int>(maxY - minY));
}

CdemoCtrl::~CdemoCtrl()
{
    delete m_pDesign;
    m_pDesign = nullptr;
    m_logPaletteBlock.reset();
    // This pointer looks into m_logPaletteBlock and owns nothing, so it is cleared along with the
    // block.
    m_pLogPalette = nullptr;
    if (m_hPalette)
        DeleteObject(m_hPalette);
}

HRESULT CdemoCtrl::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_demo;
    return S_OK;
}

UINT CdemoCtrl::GetUserTypeNameID() const
{
    return IDS_DEMO;
}

DWORD CdemoCtrl::GetMiscStatus() const
{
    return kDemoMiscStatus;
}

HRESULT CdemoCtrl::GetTypeLib(LCID lcid, ITypeLib** library)
{
    return LoadRegTypeLib(LIBID_KALVORINACTIVEXLib, kDemoLibraryMajor, kDemoLibraryMinor, lcid, library);
}

// OpenGL set-up.

BOOL CdemoCtrl::SetGLPixelFormat(HDC hdc)
{
    // The format chosen is the nearest the device offers, not necessarily the one asked for, which
    // is why SetupGLPalette reads the actual format back.
    int index = ChoosePixelFormat(hdc, &kPixelFormat);
    if (index == 0)
        return FALSE;
    return SetPixelFormat(hdc, index, &kPixelFormat) ? TRUE : FALSE;
}

// With the 3-3-2 layout, index 44 (binary 00 101 100) has red 4, green 5 and blue 0, giving 146,
// 182 and 0. Widths other than 1 to 3 bits give 0.
BYTE CdemoCtrl::PaletteLevel(int index, int bits, int shift)
{
    BYTE value = static_cast<BYTE>(index >> shift);
    switch (bits) {
    case 1: return kRamp1[value & 0x1];
    case 2: return kRamp2[value & 0x3];
    case 3: return kRamp3[value & 0x7];
    default: return 0;
    }
}

void CdemoCtrl::SetupGLPalette(HDC hdc)
{
    // The palette is built once and outlives the contexts; later calls leave it as it is. When the
    // format needs none, m_hPalette stays null.
    if (m_pLogPalette)
        return;
    PIXELFORMATDESCRIPTOR pfd{};
    if (!DescribePixelFormat(hdc, GetPixelFormat(hdc), sizeof pfd, &pfd) || !(pfd.dwFlags & PFD_NEED_PALETTE) ||
        pfd.cColorBits > kMaxPaletteBits)
        return;
    int n = 1 << pfd.cColorBits;
    // LOGPALETTE already holds one entry, so 256 colours need room for 255 more.
    m_logPaletteBlock = std::make_unique<BYTE[]>(sizeof(LOGPALETTE) + (n - 1) * sizeof(PALETTEENTRY));
    m_pLogPalette = reinterpret_cast<LOGPALETTE*>(m_logPaletteBlock.get());
    m_pLogPalette->palVersion = 0x300;
    m_pLogPalette->palNumEntries = static_cast<WORD>(n);
    for (int i = 0; i < n; ++i) {
        m_pLogPalette->palPalEntry[i] = {PaletteLevel(i, pfd.cRedBits, pfd.cRedShift),
                                         PaletteLevel(i, pfd.cGreenBits, pfd.cGreenShift),
                                         PaletteLevel(i, pfd.cBlueBits, pfd.cBlueShift), 0};
    }
    // Overwrites ramp entries: index 3 would be 109, 0, 0 by the ramps and becomes 128, 0, 0.
    if (IsSystemPaletteFormat(pfd)) {
        for (const SystemColour& colour : kSystemColours)
            m_pLogPalette->palPalEntry[colour.index] = {colour.red, colour.green, colour.blue, 0};
    }
    m_hPalette = CreatePalette(m_pLogPalette);
    SelectPalette(hdc, m_hPalette, FALSE);
    RealizePalette(hdc);
}

// Callers release the old context first, because m_hGLRC is overwritten here. On an early return
// before the context is created it stays null, and OnDraw then draws nothing.
void CdemoCtrl::InitGLContext(HDC hdc, const RECT* area)
{
    if (!SetGLPixelFormat(hdc) || !m_pDesign || !area)
        return;
    int w = area->right - area->left, h = area->bottom - area->top;
    float minX, minY, minZ, maxX, maxY, maxZ;
    m_pDesign->GetExtents(&minX, &minY, &minZ, &maxX, &maxY, &maxZ);
    float dx = maxX - minX, dy = maxY - minY;
    // An empty area (or design) has no projection.
    if (w <= 0 || h <= 0 || !(dx > 0) || !(dy > 0))
        return;
    SetupGLPalette(hdc);
    SelectPalette(hdc, m_hPalette, FALSE);
    RealizePalette(hdc);
    m_hGLRC = wglCreateContext(hdc);
    if (!m_hGLRC || !wglMakeCurrent(hdc, m_hGLRC))
        return;
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Design units per pixel on each axis. The larger one serves both, so the whole design fits
    // undistorted and spare room falls at the right or the top. A 300 x 300 design in a 600 x 300
    // window has sx 0.5 and sy 1, so the view is 600 x 300 units and the design fills its left
    // half.
    float sx = dx / static_cast<float>(w), sy = dy / static_cast<float>(h);
    if (sx > sy)
        glOrtho(0, dx, 0, h * sx, -50000, 50000);
    else
        glOrtho(0, w * sy, 0, dy, -50000, 50000);
    glMatrixMode(GL_MODELVIEW);
}

void CdemoCtrl::ReleaseGLContext()
{
    // A context is made non-current before it is deleted. Calling this without a context is fine.
    wglMakeCurrent(nullptr, nullptr);
    if (m_hGLRC) {
        wglDeleteContext(m_hGLRC);
        m_hGLRC = nullptr;
    }
}

// The paint loop.

void CdemoCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&)
{
    if (!m_pDesign || !dc)
        return;
    HDC hdc = dc->GetSafeHdc();
    // OnDestroy clears this flag, so a window created anew gets its own context and timer at its
    // first paint.
    if (!m_bGLInitialised) {
        m_rcFirstBounds = bounds;
        ReleaseGLContext();
        InitGLContext(hdc, &bounds);
        SetTimer(kFrameTimerId, kFramePeriodMs);
        m_bGLInitialised = TRUE;
    }
    // Despite its name, m_rcFirstBounds holds the bounds last used to build the context, so an
    // unchanged size costs no rebuild.
    if (bounds != m_rcFirstBounds) {
        ReleaseGLContext();
        InitGLContext(hdc, &bounds);
        m_rcFirstBounds = bounds;
    }
    // A report's box runs the event loop while the design may be in the
    // middle of a frame: no frame is drawn inside it (the window keeps the
    // last one) and the ticks draw again once it is closed.
    if (ReportBoxOpen())
        return;
    SelectPalette(hdc, m_hPalette, FALSE);
    RealizePalette(hdc);
    // Without a context the flags still reach the design, ready for the next frame that can be
    // drawn.
    if (!m_hGLRC || !wglMakeCurrent(hdc, m_hGLRC)) {
        ApplyFlags();
        return;
    }

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Texture rows uploaded from here on are read as tightly packed, without padding to four
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glClearColor(0.0f, 0.0f, 0.0f, 10.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    static Timer s_frameTimer;
    m_pDesign->Calculate(s_frameTimer.Elapsed());

    glPushMatrix();
    m_pDesign->Draw();
    glPopMatrix();

    // Applied after Draw, so visibility set here shows from the next frame on.
    ApplyFlags();

    glFinish();
    SwapBuffers(wglGetCurrentDC());
}

// Needs a design; OnDraw has already returned when there is none.
void CdemoCtrl::ApplyFlags()
{
    m_pDesign->R58_vertical_indicator->SetVisible(m_vertical != 0);
    m_pDesign->R58_off_flag3->SetVisible(m_flag3visable != 0);
    m_pDesign->R58_off_flag2->SetVisible(m_flag2visable != 0);
    m_pDesign->R58_off_flag1->SetVisible(m_flag1visable != 0);
}

void CdemoCtrl::OnSize(UINT type, int cx, int cy)
{
    COleControl::OnSize(type, cx, cy);
    ReleaseGLContext();
    CDC* dc = GetDC(nullptr, OLEDC_PAINTBKGND);
    if (!dc)
        return;
    CRect area;
    GetClientRect(&area);
    InitGLContext(dc->GetSafeHdc(), &area);
    // Recorded so that the next OnDraw, given the same bounds, does not build the context a second
    // time.
    m_rcFirstBounds = area;
}

void CdemoCtrl::OnTimer(UINT)
{
    InvalidateControl(nullptr, TRUE);
}

// Fills nothing: each frame clears the whole buffer itself, and a background painted in between
// would flicker.
BOOL CdemoCtrl::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

int CdemoCtrl::OnCreate(LPCREATESTRUCT)
{
    return 0;
}

void CdemoCtrl::OnDestroy()
{
    // The design stays; only what belongs to the window goes.
    m_bGLInitialised = FALSE;
    KillTimer(kFrameTimerId);
    ReleaseGLContext();
}

// Mouse input.

void CdemoCtrl::ButtonDown(int button, UINT flags, CPoint point)
{
    // With the capture held, a drag goes on reporting moves outside the window.
    SetCapture();
    m_bMouseCaptured = TRUE;
    ForwardMouseEvent(EVENT_MOUSE, MOUSE_PRESS, button, flags, point.x, point.y);
}

void CdemoCtrl::ButtonUp(int button, UINT flags, CPoint point)
{
    // Cleared before ReleaseCapture, which itself triggers OnCaptureChanged. Releasing one button
    // ends the drag even if another is still down.
    m_bMouseCaptured = FALSE;
    ReleaseCapture();
    ForwardMouseEvent(EVENT_MOUSE, MOUSE_RELEASE, button, flags, point.x, point.y);
}

void CdemoCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    ButtonDown(MOUSE_BUTTON_LEFT, flags, point);
}

void CdemoCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    ButtonUp(MOUSE_BUTTON_LEFT, flags, point);
}

void CdemoCtrl::OnMButtonDown(UINT flags, CPoint point)
{
    ButtonDown(MOUSE_BUTTON_MIDDLE, flags, point);
}

void CdemoCtrl::OnMButtonUp(UINT flags, CPoint point)
{
    ButtonUp(MOUSE_BUTTON_MIDDLE, flags, point);
}

void CdemoCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    ButtonDown(MOUSE_BUTTON_RIGHT, flags, point);
}

void CdemoCtrl::OnRButtonUp(UINT flags, CPoint point)
{
    ButtonUp(MOUSE_BUTTON_RIGHT, flags, point);
}

void CdemoCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_bMouseCaptured)
        return;
    // With several buttons held, left wins over right and right over middle; 0 means none of them.
    int button = 0;
    if (flags & MK_LBUTTON)
        button = MOUSE_BUTTON_LEFT;
    else if (flags & MK_RBUTTON)
        button = MOUSE_BUTTON_RIGHT;
    else if (flags & MK_MBUTTON)
        button = MOUSE_BUTTON_MIDDLE;
    ForwardMouseEvent(EVENT_MOUSE, MOUSE_DRAG, button, flags, point.x, point.y);
}

void CdemoCtrl::OnCaptureChanged(HWND)
{
    // Ends the drag when the capture goes elsewhere; the design gets no release event from here.
    m_bMouseCaptured = FALSE;
}

BOOL CdemoCtrl::ForwardMouseEvent(int kind, int subtype, int button, UINT flags, int x, int y)
{
    // While a report's box is open the design's routing may be in use.
    if (!m_pDesign || kind != EVENT_MOUSE || ReportBoxOpen())
        return FALSE;
    CRect area;
    GetClientRect(&area);
    InputEvent event{};
    event.kind = static_cast<uint16_t>(kind);
    event.subtype = static_cast<uint16_t>(subtype);
    event.x = x;
    // Window y grows downwards and the projection's upwards: in a client area 300 high, y 20
    // becomes 280. The position stays in pixels, not design units.
    event.y = area.bottom - y;
    event.z = 0.5f;
    event.button = static_cast<uint8_t>(button);
    event.modifiers = 0;
    if (flags & MK_CONTROL)
        event.modifiers |= MODIFIER_CONTROL;
    if (flags & MK_SHIFT)
        event.modifiers |= MODIFIER_SHIFT;
    event.objectX = event.objectY = event.objectZ = 0.0f;
    return m_pDesign->HandleEvent(&event) != 0 ? TRUE : FALSE;
}
