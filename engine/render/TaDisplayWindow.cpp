#include "render/TaDisplayWindow.h"

#include "core/TaLog.h"
#include "platform/window/TaWindow.h"
#include "render/TaRenderBackEnd.h"

namespace
{

constexpr unsigned kDefaultWidth = 1280;
constexpr unsigned kDefaultHeight = 720;

// The primary screen's size: the display's, or the headless back-ends' fixed
// screen. False when a windowed back-end finds no display.
bool PrimaryScreenSize(int32_t& width, int32_t& height)
{
    if (TaRenderIsHeadless())
    {
        width = int32_t(TA_RENDER_HEADLESS_SCREEN_WIDTH);
        height = int32_t(TA_RENDER_HEADLESS_SCREEN_HEIGHT);
        return true;
    }
    return TaWindowGetScreenSize(width, height);
}

}  // namespace

CTaDisplayWindow::~CTaDisplayWindow() { Release(); }

void CTaDisplayWindow::Initialize(const TTaString<char>& title, void* instance)
{
    (void)instance;  // icons and classes come from no module on this platform
    m_sTitle = title;
    if (m_hWindow != 0)
    {
        // A host's window: it keeps its own procedure; the slot lets the
        // host's code find this object.
        TaWindowSetUserData(m_hWindow, this);
        return;
    }
    if (m_uWidth == 0 || m_uHeight == 0)
    {
        m_uWidth = kDefaultWidth;
        m_uHeight = kDefaultHeight;
    }
    int32_t screenWidth = 0, screenHeight = 0;
    const bool haveScreen = PrimaryScreenSize(screenWidth, screenHeight);
    // With both ids chosen the stored size is taken as the mode's: the ids
    // are not looked up.
    if (m_bFullscreen && (m_iVideoAdapterId < 0 || m_iVideoModeId < 0) && haveScreen)
    {
        m_uWidth = unsigned(screenWidth);
        m_uHeight = unsigned(screenHeight);
    }
    if (TaRenderIsHeadless())
    {
        // No window to gain the focus: the application is told at once that
        // it is active, as a focused window would tell it.
        TaWindowPostMessage(m_hParentWindow, TA_WM_DISPLAY_ACTIVATE, 0, 0);
        return;
    }

    const uint32_t style = m_bFullscreen         ? TA_WINDOW_STYLE_POPUP
                           : m_hParentWindow != 0 ? TA_WINDOW_STYLE_CHILD
                                                  : TA_WINDOW_STYLE_CAPTION;
    TTaString<char> error;
    const TaWindowHandle window = TaWindowCreate(m_sTitle, 0, 0, int32_t(m_uWidth), int32_t(m_uHeight), style,
                                                 m_bFullscreen ? 0 : m_hParentWindow, error);
    if (window == 0)
    {
        // The handle stays null: the display driver's device creation then
        // fails with its own message.
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "CTaDisplayWindow::Initialize: %s", error.GetText());
        return;
    }
    m_hWindow = window;
    m_hInputWindow = window;
    m_hCreatedWindow = window;
    TaWindowSetProcedure(window, WindowProcedure);
    TaWindowSetUserData(window, this);

    // Grow the outer rectangle so that the client area is exactly the
    // drawing area, whatever frame the window manager adds.
    STaWindowRect outer, client;
    TaWindowGetRect(window, outer);
    TaWindowGetClientRect(window, client);
    STaWindowRect placed = outer;
    placed.Right = outer.Right + int32_t(m_uWidth) - client.Right;
    placed.Bottom = outer.Bottom + int32_t(m_uHeight) - client.Bottom;
    if (!m_bFullscreen && haveScreen)
    {
        // Centre on the primary screen, keeping the outer size; the division
        // truncates toward zero.
        const int32_t dx = (screenWidth + outer.Left - placed.Right) / 2;
        const int32_t dy = (screenHeight + outer.Top - placed.Bottom) / 2;
        placed.Left += dx;
        placed.Right += dx;
        placed.Top += dy;
        placed.Bottom += dy;
    }
    TaWindowMove(window, placed);
    TaWindowShow(window);
}

void CTaDisplayWindow::Release()
{
    m_sTitle = "";
    if (m_hCreatedWindow != 0)
    {
        TaWindowDestroy(m_hCreatedWindow);
        if (m_hWindow == m_hCreatedWindow)
            m_hWindow = 0;
        if (m_hInputWindow == m_hCreatedWindow)
            m_hInputWindow = 0;
        m_hCreatedWindow = 0;
    }
}

CTaVector2 CTaDisplayWindow::GetCursorPosition() const
{
    int32_t x = 0, y = 0;
    if (m_hWindow == 0 || !TaWindowGetCursorPos(x, y) || !TaWindowScreenToClient(m_hWindow, x, y))
        return CTaVector2(0.0f, 0.0f);
    return CTaVector2(float(x), float(y));
}

STaGpuWindow CTaDisplayWindow::GetGpuWindow() const
{
    STaGpuWindow window;
    if (TaRenderIsHeadless())
        return window;
    if (void* sdl = TaWindowGetSdlWindow(m_hWindow))
    {
        window.Kind = TA_GPU_WINDOW_SDL;
        window.Handle = sdl;
        return window;
    }
    // A host's window; a window that could not be made stays 0, which the
    // GPU layer refuses.
    window.Kind = TA_GPU_WINDOW_X11;
    window.Native = m_hWindow;
    return window;
}

int64_t CTaDisplayWindow::WindowProcedure(TaWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    CTaDisplayWindow* self = static_cast<CTaDisplayWindow*>(TaWindowGetUserData(window));
    if (message == TA_WM_DESTROY)
    {
        TaWindowPostQuitMessage(0);
        return 0;
    }
    if (message == TA_WM_ACTIVATE)
    {
        // Never handed to the default procedure. A minimised window carries
        // its state in the high word and posts nothing.
        if (self)
        {
            if (wParam == TA_WA_ACTIVE || wParam == TA_WA_CLICKACTIVE)
                TaWindowPostMessage(self->m_hParentWindow, TA_WM_DISPLAY_ACTIVATE, 0, 0);
            else if (wParam == TA_WA_INACTIVE)
                TaWindowPostMessage(self->m_hParentWindow, TA_WM_DISPLAY_DEACTIVATE, 0, 0);
        }
        return 0;
    }
    if (message >= TA_WM_MOUSEFIRST && message <= TA_WM_MOUSELAST)
    {
        // Without a parent this reaches no window: the main loop reads the
        // mouse messages from the queue itself.
        if (self)
            TaWindowSendMessage(self->m_hParentWindow, message, wParam, lParam);
        return 0;
    }
    return TaWindowDefaultProcedure(window, message, wParam, lParam);
}
